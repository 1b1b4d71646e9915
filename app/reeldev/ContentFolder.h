#pragma once
// The served content folder: turns a request's version and relative path into a file that is
// really inside the folder. ".." or "." parts, empty parts, absolute paths, backslashes, control
// characters and symbolic links that lead out of the folder are refused.
#include <filesystem>
#include <string>
#include <string_view>

class ContentFolder {
 public:
  ContentFolder(std::string root, bool versioned) : root_(std::move(root)), versioned_(versioned) {}

  enum class Status { Found, NotFound, Refused };
  struct Resolved {
    Status status = Status::NotFound;
    std::filesystem::path file;
  };

  static bool IsSafeRelative(std::string_view path);
  Resolved Resolve(std::string_view version, std::string_view relative) const;

 private:
  std::string root_;
  bool versioned_;
};
