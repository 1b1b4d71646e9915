/*
 * Maps a requested version and path to a regular file under the content root. The text is checked
 * first, then the file system follows the links and the result is compared with the root. A
 * missing file or root gives NotFound, a broken rule Refused.
 */
#include "app/reeldev/ContentFolder.h"

#include <system_error>

namespace fs = std::filesystem;

bool ContentFolder::IsSafeRelative(std::string_view path) {
  if (path.empty() || path.front() == '/') return false;
  for (char c : path)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F || c == '\\') return false;
  while (true) {
    auto slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    // A trailing or doubled slash leaves an empty part, so "a/" and "a//b" fail here.
    if (part.empty() || part == "." || part == "..") return false;
    if (slash == std::string_view::npos) return true;
    path.remove_prefix(slash + 1);
  }
}

ContentFolder::Resolved ContentFolder::Resolve(std::string_view version, std::string_view relative) const {
  Resolved r;
  // A slash in version is refused in both layouts, which keeps it to one folder name.
  if (!IsSafeRelative(relative) || (versioned_ && !IsSafeRelative(version)) ||
      version.find('/') != std::string_view::npos) {
    r.status = Status::Refused;
    return r;
  }
  std::error_code ec;
  fs::path root = fs::canonical(root_, ec);
  if (ec) return r;
  fs::path base = versioned_ ? root / "Android" / ("version_" + std::string(version)) : root;
  fs::path file = fs::canonical(base / fs::path(std::string(relative)), ec);
  if (ec) return r;
  // After symbolic links are followed the file must still be below the root.
  fs::path inside = file.lexically_relative(root);
  // With root /srv/c, the file /srv/c/a gives "a" but /srv/x gives "../x".
  if (inside.empty() || *inside.begin() == "..") {
    r.status = Status::Refused;
    return r;
  }
  if (!fs::is_regular_file(file, ec)) return r;
  r.status = Status::Found;
  r.file = file;
  return r;
}
