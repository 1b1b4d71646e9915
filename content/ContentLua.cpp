#include "content/ContentLua.h"

#include "content/AESHelper.h"
#include "content/DownLoadFileUnit.h"
#include "content/DownloadManager.h"
#include "content/DownloadTaskItem.h"
#include "content/FileManager.h"
#include "content/FileMaster.h"
#include "content/GameEncryption.h"
#include "content/MD5Helper.h"
#include "content/StaticData.h"
#include "engine/lua/Lua.h"

namespace {

using engine::lua::overload;
using UnitQueue = std::deque<DownLoadFileUnit>;
using DM = DownloadManager;
using Entries = std::map<std::string, std::string>;

void RegisterStaticData(engine::lua::Api& api) {
  api.Class<StaticData>("StaticData")
      .StaticProperty("downloadPath", &StaticData::downloadPath, &StaticData::SetDownloadPath)
      .StaticProperty("localABPath", &StaticData::localABPath, &StaticData::SetLocalABPath)
      .StaticProperty("resPath", &StaticData::resPath, &StaticData::SetResPath)
      .StaticProperty("luaABPath", &StaticData::luaABPath, &StaticData::SetLuaABPath);
}

void RegisterFileMaster(engine::lua::Api& api) {
  api.Class<FileMaster>("FileMaster")
      .Base<engine::Behaviour>()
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
      .Method("IsDirectoryExists", &FileMaster::IsDirectoryExists, {"path"})
      .Method("AddDownloadTaskItem", &FileMaster::AddDownloadTaskItem, {"taskItem"})
      .Method("RemoveDownloadTaskWithId", &FileMaster::RemoveDownloadTaskWithId, {"taskId"})
      .Method("ClearDDownloadTaskList", &FileMaster::ClearDDownloadTaskList)
      .Method("StopDownload", &FileMaster::StopDownload)
      .Property("isDownloading", &FileMaster::isDownloading)
      .Property("downloadTaskList", [](const FileMaster& f) {
        return std::vector<std::shared_ptr<DownloadTaskItem>>(f.downloadTaskList().begin(), f.downloadTaskList().end());
      })
      .Field("isPriorityIsDirty", &FileMaster::isPriorityIsDirty)
      .StaticField("_globalTaskId", &FileMaster::_globalTaskId);
}

void RegisterDownloadTaskItem(engine::lua::Api& api) {
  api.Class<DownloadTaskItem>("DownloadTaskItem")
      .Constructor<>()
      .Field("taskId", &DownloadTaskItem::taskId)
      .Field("index", &DownloadTaskItem::index)
      .Field("groupName", &DownloadTaskItem::groupName)
      .Field("fileName", &DownloadTaskItem::fileName)
      .Field("downloadUrl", &DownloadTaskItem::downloadUrl)
      .Field("downloadPath", &DownloadTaskItem::downloadPath)
      .Field("hash", &DownloadTaskItem::hash)
      .Field("fileSize", &DownloadTaskItem::fileSize)
      .Field("onDownloadStart", &DownloadTaskItem::onDownloadStart)
      .Field("onDownloadFinish", &DownloadTaskItem::onDownloadFinish)
      .Field("onDownloadError", &DownloadTaskItem::onDownloadError)
      .Field("onWaiting", &DownloadTaskItem::onWaiting)
      .Field("onDownloadUpdate", &DownloadTaskItem::onDownloadUpdate)
      .Field("state", &DownloadTaskItem::state)
      .Field("errorMsg", &DownloadTaskItem::errorMsg)
      .Field("requestCount", &DownloadTaskItem::requestCount)
      .Field("isDead", &DownloadTaskItem::isDead)
      .Field("priority", &DownloadTaskItem::priority);
}

void RegisterDownLoadFileUnit(engine::lua::Api& api) {
  api.Class<DownLoadFileUnit>("DownLoadFileUnit")
      .StaticMethod("New",
                    [](std::string url, std::string fileName, std::string groupName, std::string savePath, std::string hash,
                       int64_t length, std::string msg) {
                      return DownLoadFileUnit(std::move(url), std::move(fileName), std::move(groupName), std::move(savePath),
                                              std::move(hash), length, std::move(msg));
                    },
                    {"downloadUrl", "fileName", "groupName", "savePath", "hash", "length", "msg"})
      .Property("DownLoadUrl", &DownLoadFileUnit::DownLoadUrl)
      .Property("FilePath", &DownLoadFileUnit::FilePath)
      .Property("GroupName", &DownLoadFileUnit::GroupName)
      .Property("FileName", &DownLoadFileUnit::FileName)
      .Property("Length", &DownLoadFileUnit::Length)
      .Property("Hash", &DownLoadFileUnit::Hash)
      .Property("Msg", &DownLoadFileUnit::Msg);
}

void RegisterDownLoadFileUnitQueue(engine::lua::Api& api) {
  api.Class<UnitQueue>("DownLoadFileUnitQueue")
      .Method("Enqueue", [](UnitQueue& q, const DownLoadFileUnit& u) { q.push_back(u); }, {"unit"})
      .Method("Dequeue", [](UnitQueue& q) {
        std::optional<DownLoadFileUnit> u;
        if (!q.empty()) {
          u = std::move(q.front());
          q.pop_front();
        }
        return u;
      })
      .Method("Peek", [](const UnitQueue& q) { return q.empty() ? std::nullopt : std::optional<DownLoadFileUnit>(q.front()); })
      .Method("Clear", [](UnitQueue& q) { q.clear(); })
      .Property("Count", [](const UnitQueue& q) { return static_cast<int64_t>(q.size()); });
}

void RegisterDownloadGroupValue(engine::lua::Api& api) {
  api.Class<DownloadGroupValue>("DownloadGroupValue")
      .Constructor<>()
      .Field("groupName", &DownloadGroupValue::groupName)
      .Field("dgCallback", &DownloadGroupValue::dgCallback);
}

// Routines start on the manager; the scripts get the running routine.
void RegisterDownloadManager(engine::lua::Api& api) {
  api.Class<DM>("DownloadManager")
      .Base<engine::Behaviour>()
      .StaticProperty("Instance", &DM::Instance)
      .Field("ftp", &DM::ftp)
      .Field("version", &DM::version)
      .Field("m_downLoadList", &DM::m_downLoadList)
      .Field("m_downloadSize", &DM::m_downloadSize)
      .Field("m_curDownloadSize", &DM::m_curDownloadSize)
      .Field("downLoadLine", &DM::downLoadLine)
      .Field("curDownLoadLine", &DM::curDownLoadLine)
      .Field("m_downloadGroupsSize", &DM::m_downloadGroupsSize)
      .Field("m_currentGroupsSize", &DM::m_currentGroupsSize)
      .Field("m_fileDownLoadSize", &DM::m_fileDownLoadSize)
      .Property("localMsgDic",
                [](const DM& m) {
                  std::map<std::string, Entries> out;
                  for (const auto& [group, entries] : m.localMsgDic) out.emplace(group, entries.ToMap());
                  return out;
                },
                [](DM& m, const std::map<std::string, Entries>& value) {
                  m.localMsgDic.clear();
                  for (const auto& [group, entries] : value) m.localMsgDic.emplace(group, VersionEntries::FromMap(entries));
                })
      .Field("downloadGroupCallBack", &DM::downloadGroupCallBack)
      .Field("allDownloadFinishCallBack", &DM::allDownloadFinishCallBack)
      .Field("allDownloadTextCallBack", &DM::allDownloadTextCallBack)
      .Field("allDownloadPressCallBack", &DM::allDownloadPressCallBack)
      .Field("startDownloadGroupsCount", &DM::startDownloadGroupsCount)
      .Method("GetURL", &DM::GetURL, {"group"})
      .Method("GetVersionFileURL", &DM::GetVersionFileURL, {"group"})
      .StaticMethod("LocalVersionFile", &DM::LocalVersionFile, {"groupName"})
      .Method("CheckDownLoadGroup",
              [](DM& m, const std::string& groupName, DM::BoolCallback callBack, std::optional<bool> useLoading) {
                return m.StartCoroutine(m.CheckDownLoadGroup(groupName, std::move(callBack), useLoading.value_or(true)));
              },
              {"groupName", "callBack", "useLoading"})
      .Method("IsHaveLocalGroup", &DM::IsHaveLocalGroup, {"groupName"})
      .Method("GetLocalGroupMsg", &DM::GetLocalGroupMsg, {"groupName"})
      // SaveFileVer(groupName, entries) or SaveFileVer({Key = groupName, Value = entries}).
      .Method("SaveFileVer",
              [](DM& m, const engine::lua::LuaRef& group, std::optional<Entries> groupMsgs) {
                if (group.IsTable()) {
                  m.SaveFileVer(group.Get<std::string>("Key"), VersionEntries::FromMap(group.Get<Entries>("Value")));
                } else {
                  m.SaveFileVer(group.As<std::string>(), VersionEntries::FromMap(groupMsgs.value_or(Entries())));
                }
              },
              {"groupName", "groupMsgs"})
      .Method("DownLoading",
              [](DM& m, DownLoadFileUnit unit, std::function<void()> onSuccess, std::function<void()> onProgress,
                 DM::UnitCallback onFailure) {
                return m.StartCoroutine(m.DownLoading(std::move(unit), std::move(onSuccess), std::move(onProgress), std::move(onFailure)));
              },
              {"unit", "onSuccess", "onProgress", "onFailure"})
      .Method("StartDownLoad", &DM::StartDownLoad)
      .Method("SaveFile", [](DM& m, const DownLoadFileUnit& unit, const std::string& data) { m.SaveFile(unit, data); }, {"unit", "data"})
      .Method("UpdateWebRequestProgress", &DM::UpdateWebRequestProgress, {"size"})
      .Method("ChangeDownloadCallback", &DM::ChangeDownloadCallback, {"groupName", "dgCallback"})
      .Method("CheckIsDownLoadGroup", &DM::CheckIsDownLoadGroup, {"groupName"})
      .Method("StopAllDownload", &DM::StopAllDownload)
      .Method("DownLoadGroup",
              [](DM& m, std::vector<DownloadGroupValue> groups) { return m.StartCoroutine(m.DownLoadGroup(std::move(groups))); },
              {"groups"});
}

void RegisterFileManager(engine::lua::Api& api) {
  api.Class<FileManager>("FileManager")
      .StaticProperty("GB", [] { return FileManager::GB; })
      .StaticProperty("MB", [] { return FileManager::MB; })
      .StaticProperty("KB", [] { return FileManager::KB; })
      .StaticMethod("KBConversionMB", &FileManager::KBConversionMB, {"KSize"})
      .StaticMethod("FileLength", &FileManager::FileLength, {"path"});
}

void RegisterGameEncryption(engine::lua::Api& api) {
  api.Class<GameEncryption>("GameEncryption")
      .StaticMethod("AesEncryptor_Base64", [](const std::string& s, const std::string& k) { return GameEncryption::AesEncryptor_Base64(s, k); },
                    {"EncryptStr", "Key"})
      .StaticMethod("AesDecryptor_Base64", [](const std::string& s, const std::string& k) { return GameEncryption::AesDecryptor_Base64(s, k); },
                    {"DecryptStr", "Key"})
      .StaticMethod("MD5EncryptString", [](const std::string& s) { return GameEncryption::MD5EncryptString(s); }, {"str"})
      .StaticMethod("UrlEncode", [](const std::string& s) { return GameEncryption::UrlEncode(s); }, {"str"})
      .StaticMethod("RandomStr", &GameEncryption::RandomStr);
}

void RegisterMD5Helper(engine::lua::Api& api) {
  api.Class<MD5Helper>("MD5Helper").StaticMethod("CreateMD5", [](const std::string& s) { return MD5Helper::CreateMD5(s); }, {"input"});
}

void RegisterAESHelper(engine::lua::Api& api) {
  api.Class<AESHelper>("AESHelper")
      .Overloads("Encrypt", {overload([](const std::string& s, const std::string& k, const std::string& iv) { return AESHelper::Encrypt(s, k, iv); }),
                             overload([](const std::string& s, const std::string& iv) { return AESHelper::Encrypt(s, iv); })})
      .Overloads("Decrypt", {overload([](const std::string& s, const std::string& k, const std::string& iv) { return AESHelper::Decrypt(s, k, iv); }),
                             overload([](const std::string& s, const std::string& iv) { return AESHelper::Decrypt(s, iv); }),
                             overload([](const std::string& s) { return AESHelper::Decrypt(s); })})
      .StaticMethod("GenerateIV", &AESHelper::GenerateIV, {"keyLength"});
}

}  // namespace

void RegisterContentLua(engine::lua::Api& api) {
  RegisterStaticData(api);
  RegisterFileMaster(api);
  RegisterDownloadTaskItem(api);
  RegisterDownLoadFileUnit(api);
  RegisterDownLoadFileUnitQueue(api);
  RegisterDownloadGroupValue(api);
  RegisterDownloadManager(api);
  RegisterFileManager(api);
  RegisterGameEncryption(api);
  RegisterMD5Helper(api);
  RegisterAESHelper(api);
}
