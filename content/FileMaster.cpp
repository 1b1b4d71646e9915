#include "content/FileMaster.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "engine/base/Debug.h"
#include "engine/crypto/Digest.h"
#include "engine/crypto/Hex.h"

namespace fs = std::filesystem;

namespace {

bool IsFile(const std::string& path) {
  std::error_code ec;
  return !path.empty() && fs::is_regular_file(path, ec);
}

// The whole file; throws on a read error.
std::string ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot open file " + path);
  std::string bytes;
  bytes.resize(static_cast<size_t>(fs::file_size(path)));
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (static_cast<size_t>(in.gcount()) != bytes.size()) throw std::runtime_error("cannot read file " + path);
  return bytes;
}

}  // namespace

FileMaster* FileMaster::Instance() {
  static FileMaster instance;
  return &instance;
}

FileMaster::FileMaster() = default;
FileMaster::~FileMaster() = default;

engine::crypto::Sha1& FileMaster::Sha1Engine() {
  if (!_sha1) _sha1 = std::make_unique<engine::crypto::Sha1>();
  return *_sha1;
}

void FileMaster::SaveFileWithText(const std::string& path, std::string_view str) {
  fs::path folder = fs::path(path).parent_path();
  if (!folder.empty()) fs::create_directories(folder);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) throw std::runtime_error("cannot write file " + path);
  out.write(str.data(), static_cast<std::streamsize>(str.size()));
  out.close();
  if (!out) throw std::runtime_error("cannot write file " + path);
}

std::optional<std::string> FileMaster::ReadFileBytes(const std::string& filePath) {
  try {
    if (!IsFile(filePath)) return std::nullopt;
    return ReadWhole(filePath);
  } catch (const std::exception& e) {
    engine::Debug::LogError(e.what());
    return std::nullopt;
  }
}

std::string FileMaster::ReadFileText(const std::string& filePath) {
  try {
    if (!IsFile(filePath)) return "";
    std::string text = ReadWhole(filePath);
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);
    return text;
  } catch (const std::exception& e) {
    engine::Debug::LogError(e.what());
    return "";
  }
}

std::string FileMaster::LoadResourcesText(const std::string& filePath) {
  try {
    return engine::Resources::LoadText(filePath).value_or("");
  } catch (const std::exception& e) {
    engine::Debug::LogError(e.what());
    return "";
  }
}

std::shared_ptr<engine::Asset> FileMaster::LoadResourcesAsset(const std::string& filePath) {
  try {
    return engine::Resources::Load(filePath);
  } catch (const std::exception& e) {
    engine::Debug::LogError(e.what());
    return nullptr;
  }
}

std::optional<std::string> FileMaster::HashFile(const std::string& filePath) {
  if (!IsFile(filePath)) return std::nullopt;
  engine::crypto::Sha1& sha = Sha1Engine();
  sha.Reset();
  try {
    std::ifstream in(filePath, std::ios::binary);
    if (!in) throw std::runtime_error("cannot open file " + filePath);
    std::string buf(64 * 1024, '\0');
    while (in) {
      in.read(buf.data(), static_cast<std::streamsize>(buf.size()));
      sha.Update(std::string_view(buf.data(), static_cast<size_t>(in.gcount())));
    }
    if (in.bad()) throw std::runtime_error("cannot read file " + filePath);
  } catch (...) {
    sha.Reset();  // leave the shared engine clean for the next hash
    throw;
  }
  std::string digest = sha.Final();
  if (digest.empty()) return std::nullopt;
  return digest;
}

std::string FileMaster::ComputeFileHash(const std::string& filePath) {
  try {
    auto digest = HashFile(filePath);
    return digest ? BytesToHexString(*digest) : "";
  } catch (const std::exception& e) {
    engine::Debug::LogError(e.what());
    return "";
  }
}

std::optional<std::string> FileMaster::ComputeFileHashBytes(const std::string& filePath) {
  try {
    return HashFile(filePath);
  } catch (const std::exception& e) {
    engine::Debug::LogError(e.what());
    return std::nullopt;
  }
}

std::optional<std::string> FileMaster::ComputeHashBytes(std::optional<std::string_view> data) {
  if (!data) return std::nullopt;
  engine::crypto::Sha1& sha = Sha1Engine();
  sha.Reset();
  sha.Update(*data);
  std::string digest = sha.Final();
  if (digest.empty()) return std::nullopt;
  return digest;
}

std::string FileMaster::ComputeHash(std::optional<std::string_view> data) {
  auto digest = ComputeHashBytes(data);
  return digest ? BytesToHexString(*digest) : "";
}

std::string FileMaster::BytesToHexString(std::string_view bytes) { return engine::crypto::HexEncode(bytes); }

int64_t FileMaster::GetFileLength(const std::string& path) {
  try {
    if (!IsFile(path)) return 0;
    return static_cast<int64_t>(fs::file_size(path));
  } catch (const std::exception& e) {
    engine::Debug::LogError(e.what());
    return 0;
  }
}

void FileMaster::DeleteFile(const std::string& path) {
  try {
    if (path.empty()) return;
    std::error_code ec;
    auto st = fs::symlink_status(path, ec);
    if (ec || !fs::exists(st) || fs::is_directory(st)) return;  // only files are deleted
    fs::remove(path);
  } catch (const std::exception& e) {
    engine::Debug::LogError(e.what());
  }
}

void FileMaster::CreateDirectory(const std::string& path) {
  try {
    if (path.empty() || IsDirectoryExists(path)) return;
    fs::create_directories(path);
  } catch (const std::exception& e) {
    engine::Debug::LogError(e.what());
  }
}

std::string FileMaster::GetDirectoryName(const std::string& path) {
  fs::path p(path);
  fs::path parent = p.parent_path();
  if (parent == p) return "";  // a root has no folder part
  return parent.string();
}

std::string FileMaster::GetFileNameWithPath(const std::string& path) { return fs::path(path).filename().string(); }

bool FileMaster::IsFileExists(const std::string& path) { return IsFile(path); }

bool FileMaster::IsDirectoryExists(const std::string& path) {
  std::error_code ec;
  return !path.empty() && fs::is_directory(path, ec);
}
