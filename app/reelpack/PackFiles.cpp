/*
 * Reads, writes and lists files for the pack commands, and checks relative paths. ReadFile and
 * WriteFile work on POSIX descriptors, while folders go through std::filesystem. WriteFile fills a
 * temporary file and then gives it the final name, so readers of that name do not see a
 * half-written file. Failures come back as false or an empty optional with a message in *error.
 */
#include "app/reelpack/PackFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

std::string Errno(const std::string& what, const std::string& path) {
  return what + " " + path + ": " + std::strerror(errno);
}

bool WriteAllFd(int fd, std::string_view bytes) {
  const char* p = bytes.data();
  size_t left = bytes.size();
  // A single write may take just part of the bytes, so the loop goes on from where it stopped. A
  // call interrupted by a signal is tried again.
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

bool PackFiles::ReadFile(const std::string& path, std::string* out, std::string* error) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    *error = Errno("cannot open", path);
    return false;
  }
  struct stat st {};
  // Folders, pipes and devices are refused, since st_size gives the length of the content just for
  // a regular file.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    *error = "not a regular file: " + path;
    ::close(fd);
    return false;
  }
  out->assign(static_cast<size_t>(st.st_size), '\0');
  size_t got = 0;
  while (got < out->size()) {
    ssize_t n = ::read(fd, out->data() + got, out->size() - got);
    if (n < 0 && errno == EINTR) continue;
    // Zero means the file ended early, for example because it shrank after fstat; the size check
    // below then reports a failure.
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  ::close(fd);
  if (got != out->size()) {
    *error = "cannot read " + path;
    return false;
  }
  return true;
}

bool PackFiles::WriteFile(const std::string& path, std::string_view bytes, unsigned mode, bool overwrite,
                          std::string* error) {
  fs::path target(path);
  std::error_code ec;
  if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
  if (ec) {
    *error = "cannot create the folder of " + path + ": " + ec.message();
    return false;
  }
  // Placed beside the target because rename and link work within one file system.
  std::string tmp = path + ".tmp-XXXXXX";
  int fd = ::mkstemp(tmp.data());  // created with mode 0600
  if (fd < 0) {
    *error = Errno("cannot create", tmp);
    return false;
  }
  // The content is flushed before the file gets its final name, so a crash should not leave that
  // name on missing data. fchmod sets the requested mode, unaffected by the umask.
  bool ok = WriteAllFd(fd, bytes) && ::fchmod(fd, static_cast<mode_t>(mode)) == 0 && ::fsync(fd) == 0;
  ok = (::close(fd) == 0) && ok;
  if (!ok) {
    *error = Errno("cannot write", path);
    ::unlink(tmp.c_str());
    return false;
  }
  if (overwrite) {
    ok = ::rename(tmp.c_str(), path.c_str()) == 0;
    if (!ok) *error = Errno("cannot write", path);
  } else {
    // Unlike rename, link does not replace an existing name, so the check and the creation are one
    // step.
    ok = ::link(tmp.c_str(), path.c_str()) == 0;  // fails when the file exists
    if (!ok) *error = errno == EEXIST ? path + " already exists" : Errno("cannot write", path);
  }
  ::unlink(tmp.c_str());
  return ok;
}

// Accepts "a/b.lua"; refuses "/a", "a//b", "a/" and "../a", as well as backslashes and control
// characters. It looks at the text alone and does not touch the disk.
bool PackFiles::IsSafeRelative(std::string_view path) {
  if (path.empty() || path.front() == '/') return false;
  size_t start = 0;
  while (true) {
    size_t end = path.find('/', start);
    std::string_view part = path.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    if (part.empty() || part == "." || part == "..") return false;
    for (char c : part)
      if (c == '\\' || static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return false;
    if (end == std::string_view::npos) return true;
    start = end + 1;
  }
}

std::optional<std::vector<std::string>> PackFiles::ListFiles(const std::string& dir, std::string* error) {
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) {
    *error = "not a folder: " + dir;
    return std::nullopt;
  }
  std::vector<std::string> out;
  fs::recursive_directory_iterator it(dir, fs::directory_options::none, ec), end;
  for (; !ec && it != end; it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    // Relative to dir and with forward slashes: for dir "src", the file src/ui/a.png is listed as
    // "ui/a.png".
    out.push_back(fs::relative(it->path(), dir, ec).generic_string());
  }
  if (ec) {
    *error = "cannot list " + dir + ": " + ec.message();
    return std::nullopt;
  }
  std::sort(out.begin(), out.end());
  return out;
}
