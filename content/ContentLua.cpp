#include "content/ContentLua.h"

#include "content/AESHelper.h"
#include "content/FileManager.h"
#include "content/FileMaster.h"
#include "content/GameEncryption.h"
#include "content/MD5Helper.h"
#include "content/StaticData.h"
#include "engine/lua/Lua.h"

void RegisterContentLua(engine::lua::Api& api) {
  using engine::lua::overload;
  api.Class<StaticData>("StaticData")
      .StaticProperty("downloadPath", &StaticData::downloadPath, &StaticData::SetDownloadPath)
      .StaticProperty("localABPath", &StaticData::localABPath, &StaticData::SetLocalABPath)
      .StaticProperty("resPath", &StaticData::resPath, &StaticData::SetResPath)
      .StaticProperty("luaABPath", &StaticData::luaABPath, &StaticData::SetLuaABPath);

  api.Class<FileMaster>("FileMaster")
      .StaticProperty("Instance", &FileMaster::Instance)
      .Method("SaveFileWithText", [](FileMaster& f, const std::string& path, const std::string& str) { f.SaveFileWithText(path, str); },
              {"path", "str"})
      .Method("ReadFileBytes", &FileMaster::ReadFileBytes, {"filePath"})
      .Method("ReadFileText", &FileMaster::ReadFileText, {"filePath"})
      .Method("LoadResourcesText", &FileMaster::LoadResourcesText, {"filePath"})
      .Method("ComputeFileHash", &FileMaster::ComputeFileHash, {"filePath"})
      .Method("ComputeHash", [](FileMaster& f, std::optional<std::string> data) {
        return data ? f.ComputeHash(std::string_view(*data)) : f.ComputeHash(std::nullopt);
      }, {"data"})
      .Method("ComputeFileHashBytes", &FileMaster::ComputeFileHashBytes, {"filePath"})
      .Method("ComputeHashBytes", [](FileMaster& f, std::optional<std::string> data) {
        return data ? f.ComputeHashBytes(std::string_view(*data)) : f.ComputeHashBytes(std::nullopt);
      }, {"data"})
      .StaticMethod("BytesToHexString", [](const std::string& b) { return FileMaster::BytesToHexString(b); }, {"bytes"})
      .Method("GetFileLength", &FileMaster::GetFileLength, {"path"})
      .Method("DeleteFile", &FileMaster::DeleteFile, {"path"})
      .Method("CreateDirectory", &FileMaster::CreateDirectory, {"path"})
      .Method("GetDirectoryName", &FileMaster::GetDirectoryName, {"path"})
      .Method("GetFileNameWithPath", &FileMaster::GetFileNameWithPath, {"path"})
      .Method("IsFileExists", &FileMaster::IsFileExists, {"path"})
      .Method("IsDirectoryExists", &FileMaster::IsDirectoryExists, {"path"});

  api.Class<FileManager>("FileManager")
      .StaticProperty("GB", [] { return FileManager::GB; })
      .StaticProperty("MB", [] { return FileManager::MB; })
      .StaticProperty("KB", [] { return FileManager::KB; })
      .StaticMethod("KBConversionMB", &FileManager::KBConversionMB, {"KSize"})
      .StaticMethod("FileLength", &FileManager::FileLength, {"path"});

  api.Class<GameEncryption>("GameEncryption")
      .StaticMethod("AesEncryptor_Base64", [](const std::string& s, const std::string& k) { return GameEncryption::AesEncryptor_Base64(s, k); },
                    {"EncryptStr", "Key"})
      .StaticMethod("AesDecryptor_Base64", [](const std::string& s, const std::string& k) { return GameEncryption::AesDecryptor_Base64(s, k); },
                    {"DecryptStr", "Key"})
      .StaticMethod("MD5EncryptString", [](const std::string& s) { return GameEncryption::MD5EncryptString(s); }, {"str"})
      .StaticMethod("UrlEncode", [](const std::string& s) { return GameEncryption::UrlEncode(s); }, {"str"})
      .StaticMethod("RandomStr", &GameEncryption::RandomStr);

  api.Class<MD5Helper>("MD5Helper").StaticMethod("CreateMD5", [](const std::string& s) { return MD5Helper::CreateMD5(s); }, {"input"});

  api.Class<AESHelper>("AESHelper")
      .Overloads("Encrypt", {overload([](const std::string& s, const std::string& k, const std::string& iv) { return AESHelper::Encrypt(s, k, iv); }),
                             overload([](const std::string& s, const std::string& iv) { return AESHelper::Encrypt(s, iv); })})
      .Overloads("Decrypt", {overload([](const std::string& s, const std::string& k, const std::string& iv) { return AESHelper::Decrypt(s, k, iv); }),
                             overload([](const std::string& s, const std::string& iv) { return AESHelper::Decrypt(s, iv); }),
                             overload([](const std::string& s) { return AESHelper::Decrypt(s); })})
      .StaticMethod("GenerateIV", &AESHelper::GenerateIV, {"keyLength"});
}
