#pragma once
// File helpers of reelpack: whole-file reads, atomic writes with a mode, safe relative paths,
// folder listings.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class PackFiles {
 public:
  static bool ReadFile(const std::string& path, std::string* out, std::string* error);
  // Writes through a temporary file in the same folder, so a reader never sees half a file.
  // Creates the parent folders. Without overwrite an existing file is an error.
  static bool WriteFile(const std::string& path, std::string_view bytes, unsigned mode, bool overwrite,
                        std::string* error);
  // A "/"-separated path that stays inside its base: not empty, not absolute, no "." or ".."
  // part, no backslash or control character.
  static bool IsSafeRelative(std::string_view path);
  // The regular files under dir, as sorted "/"-separated paths relative to it.
  static std::optional<std::vector<std::string>> ListFiles(const std::string& dir, std::string* error);
};
