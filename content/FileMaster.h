#pragma once
// Guarded file and text helpers and SHA-1 hashing. The file helpers never throw: an error is
// logged with its message and the neutral result returned. One SHA-1 engine, created on first
// use, serves every hash (main thread only).
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/base/Resources.h"

namespace engine::crypto {
class Sha1;
}

class FileMaster {
 public:
  static FileMaster* Instance();

  FileMaster();
  ~FileMaster();
  FileMaster(const FileMaster&) = delete;
  FileMaster& operator=(const FileMaster&) = delete;

  // Creates the file's folder if missing and writes the text, replacing the file. Unguarded:
  // a failure throws (std::filesystem::filesystem_error or std::runtime_error).
  void SaveFileWithText(const std::string& path, std::string_view str);
  // Nullopt for an empty path or a missing file.
  std::optional<std::string> ReadFileBytes(const std::string& filePath);
  // "" for an empty path or a missing file; a leading UTF-8 byte-order mark is dropped.
  std::string ReadFileText(const std::string& filePath);
  // The built-in text resource, "" when there is none.
  std::string LoadResourcesText(const std::string& filePath);
  // The built-in resource at that path, null when there is none.
  std::shared_ptr<engine::Asset> LoadResourcesAsset(const std::string& filePath);

  // SHA-1 of the file as 40 lower-case hex digits; "" for an empty path or a missing file.
  std::string ComputeFileHash(const std::string& filePath);
  // SHA-1 of the bytes in lower-case hex; "" for none.
  std::string ComputeHash(std::optional<std::string_view> data);
  // Raw 20-byte SHA-1 of the file / of the bytes; nullopt for none or a missing file.
  std::optional<std::string> ComputeFileHashBytes(const std::string& filePath);
  std::optional<std::string> ComputeHashBytes(std::optional<std::string_view> data);
  // Two lower-case hex digits a byte, high nibble first.
  static std::string BytesToHexString(std::string_view bytes);

  // Length in bytes; 0 for an empty path or a missing file.
  int64_t GetFileLength(const std::string& path);
  void DeleteFile(const std::string& path);
  void CreateDirectory(const std::string& path);
  // The folder part ("" when there is none) / the file-name part of a path.
  std::string GetDirectoryName(const std::string& path);
  std::string GetFileNameWithPath(const std::string& path);
  // False for an empty path.
  bool IsFileExists(const std::string& path);
  bool IsDirectoryExists(const std::string& path);

 private:
  engine::crypto::Sha1& Sha1Engine();
  // Streams the file through the engine; nullopt for a missing file.
  std::optional<std::string> HashFile(const std::string& filePath);

  std::unique_ptr<engine::crypto::Sha1> _sha1;
};
