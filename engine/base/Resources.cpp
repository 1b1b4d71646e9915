/*
 * Turns an extensionless resource path into a file on disk and reads it whole. Find checks the
 * path, tries it as given and then with each suffix; ReadAll throws on an I/O failure, and Load
 * and LoadText turn that into an error line and an empty result. A path that matches no file gives
 * the empty result without a log line.
 */
#include "engine/base/Resources.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "engine/base/Ascii.h"
#include "engine/base/Debug.h"
#include "engine/base/Paths.h"

namespace engine {
namespace fs = std::filesystem;

namespace {

// The order is the priority: with both a.txt and a.json present, "a" gives a.txt.
constexpr const char* kSuffixes[] = {".txt", ".bytes", ".json", ".lua", ".lua.txt", ".png", ".jpg", ".wav", ".ogg"};

bool IsTextKind(const std::string& type) { return type == "text" || type == "bytes" || type == "json"; }

// False for a path that could reach outside the tree.
bool IsInsideTree(const std::string& path) {
  // front() needs a non-empty path; Find has returned before this for an empty one.
  if (path.front() == '/' || path.front() == '\\') return false;
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find_first_of("/\\", start);
    if (end == std::string::npos) end = path.size();
    // Only a whole segment counts: "a/../b" is refused, "a..b" is accepted.
    if (path.compare(start, end - start, "..") == 0 && end - start == 2) return false;
    start = end + 1;
  }
  return true;
}

bool IsFile(const fs::path& p) {
  // The error_code overload makes a missing or unreachable file simply false instead of an
  // exception.
  std::error_code ec;
  return fs::is_regular_file(p, ec);
}

struct Found {
  fs::path file;
  std::string name;
  std::string type;
};

std::optional<Found> Find(const std::string& path, bool textOnly) {
  if (path.empty()) return std::nullopt;
  if (!IsInsideTree(path)) {
    Debug::LogError("Resources->Load rejected a path outside the resources: " + path);
    return std::nullopt;
  }
  fs::path base = fs::path(Paths::ResourcesPath()) / path;
  if (IsFile(base)) {
    std::string type = Resources::TypeOf(base.filename().string());
    // A file of another kind does not end a text lookup; the suffixes are still tried.
    if (!textOnly || IsTextKind(type)) return Found{base, base.stem().string(), type};
  }
  for (const char* suffix : kSuffixes) {
    fs::path candidate = base;
    // Appended, not replaced: "ui/panel.v2" becomes "ui/panel.v2.txt", and the asset keeps the
    // name "panel.v2".
    candidate += suffix;
    std::string type = Resources::TypeOf(suffix);
    if (textOnly && !IsTextKind(type)) continue;
    if (IsFile(candidate)) return Found{candidate, base.filename().string(), type};
  }
  return std::nullopt;
}

std::string ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("Resources->cannot open " + file.string());
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) throw std::runtime_error("Resources->cannot read " + file.string());
  return bytes;
}

}  // namespace

std::string Resources::TypeOf(const std::string& fileName) {
  // The last "."-part of the name; a bare suffix such as ".json" counts as its own extension.
  size_t slash = fileName.find_last_of("/\\");
  size_t dot = fileName.rfind('.');
  // A dot before the last slash belongs to a folder: "v1.2/readme" has no extension and is
  // "bytes".
  std::string ext = (dot == std::string::npos || (slash != std::string::npos && dot < slash))
                        ? std::string()
                        : AsciiToLower(fileName.substr(dot));
  if (ext == ".txt" || ext == ".lua") return "text";
  if (ext == ".json") return "json";
  if (ext == ".png" || ext == ".jpg" || ext == ".jpeg") return "texture";
  if (ext == ".wav" || ext == ".ogg" || ext == ".mp3") return "audio";
  return "bytes";
}

std::shared_ptr<Asset> Resources::Load(const std::string& path) {
  try {
    auto found = Find(path, false);
    if (!found) return nullptr;
    auto asset = std::make_shared<Asset>();
    asset->bytes = ReadAll(found->file);
    asset->name = std::move(found->name);
    asset->path = found->file.string();
    asset->type = std::move(found->type);
    return asset;
  } catch (const std::exception& e) {
    Debug::LogError(e.what());
    return nullptr;
  }
}

std::optional<std::string> Resources::LoadText(const std::string& path) {
  try {
    auto found = Find(path, true);
    if (!found) return std::nullopt;
    return ReadAll(found->file);
  } catch (const std::exception& e) {
    Debug::LogError(e.what());
    return std::nullopt;
  }
}

}  // namespace engine
