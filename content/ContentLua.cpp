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
  api.Class<StaticData>("StaticData", "The app's storage paths. All settable; each takes its platform default on first read.")
      .StaticProperty("downloadPath", &StaticData::downloadPath, &StaticData::SetDownloadPath, "The download path: writable data folder for downloads: engine::Paths::PersistentDataPath() with one trailing \"/\" removed.")
      .StaticProperty("localABPath", &StaticData::localABPath, &StaticData::SetLocalABPath, "The local ab path: packaged read-only data folder: engine::Paths::StreamingAssetsPath() with one trailing \"/\" removed.")
      .StaticProperty("resPath", &StaticData::resPath, &StaticData::SetResPath, "The res path: writable data folder as the platform gives it.")
      .StaticProperty("luaABPath", &StaticData::luaABPath, &StaticData::SetLuaABPath, "The lua ab path: writable data folder as the platform gives it.");
}

void RegisterFileMaster(engine::lua::Api& api) {
  api.Class<FileMaster>("FileMaster", "Guarded file and text helpers, SHA-1 hashing and the download task queue.")
      .Base<engine::Behaviour>()
      .StaticProperty("Instance", &FileMaster::Instance, "The live FileMaster; without one, a \"FileMaster\" object (kept across scene loads) is made.")
      .Method("SaveFileWithText", [](FileMaster& f, const std::string& path, const std::string& str) { f.SaveFileWithText(path, str); }, "Creates the file's folder if missing and writes the text, replacing the file.",
              {"path", "str"})
      .Method("ReadFileBytes", &FileMaster::ReadFileBytes, "Reads file bytes: nullopt for an empty path or a missing file.", {"filePath"})
      .Method("ReadFileText", &FileMaster::ReadFileText, "Reads file text: \"\" for an empty path or a missing file.", {"filePath"})
      .Method("LoadResourcesText", &FileMaster::LoadResourcesText, "The built-in text resource, \"\" when there is none.", {"filePath"})
      .Method("ComputeFileHash", &FileMaster::ComputeFileHash, "Computes file hash: SHA-1 of the file as 40 lower-case hex digits.", {"filePath"})
      .Method("ComputeHash", [](FileMaster& f, std::optional<std::string> data) {
        return data ? f.ComputeHash(std::string_view(*data)) : f.ComputeHash(std::nullopt);
      }, "Computes hash: SHA-1 of the bytes in lower-case hex.", {"data"})
      .Method("ComputeFileHashBytes", &FileMaster::ComputeFileHashBytes, "Computes file hash bytes: raw 20-byte SHA-1 of the file / of the bytes.", {"filePath"})
      .Method("ComputeHashBytes", [](FileMaster& f, std::optional<std::string> data) {
        return data ? f.ComputeHashBytes(std::string_view(*data)) : f.ComputeHashBytes(std::nullopt);
      }, "Compute hash bytes.", {"data"})
      .StaticMethod("BytesToHexString", [](const std::string& b) { return FileMaster::BytesToHexString(b); }, "Bytes to hex string: two lower-case hex digits a byte, high nibble first.", {"bytes"})
      .Method("GetFileLength", &FileMaster::GetFileLength, "Returns the file length: length in bytes; 0 for an empty path or a missing file.", {"path"})
      .Method("DeleteFile", &FileMaster::DeleteFile, "Deletes file.", {"path"})
      .Method("CreateDirectory", &FileMaster::CreateDirectory, "Creates directory.", {"path"})
      .Method("GetDirectoryName", &FileMaster::GetDirectoryName, "The folder part (\"\" when there is none) / the file-name part of a path.", {"path"})
      .Method("GetFileNameWithPath", &FileMaster::GetFileNameWithPath, "Returns the file name with path.", {"path"})
      .Method("IsFileExists", &FileMaster::IsFileExists, "Whether file exists: false for an empty path.", {"path"})
      .Method("IsDirectoryExists", &FileMaster::IsDirectoryExists, "Whether directory exists.", {"path"})
      .Method("AddDownloadTaskItem", &FileMaster::AddDownloadTaskItem, "Adds download task item: download queue. Queues the item under the next task id and starts the queue if idle.", {"taskItem"})
      .Method("RemoveDownloadTaskWithId", &FileMaster::RemoveDownloadTaskWithId, "Marks the first queued item with that id dead (dropped once it reaches the head).", {"taskId"})
      .Method("ClearDDownloadTaskList", &FileMaster::ClearDDownloadTaskList, "Clears d download task list.")
      .Method("StopDownload", &FileMaster::StopDownload, "Stops the queue and its transfer.")
      .Property("isDownloading", &FileMaster::isDownloading, "Whether downloading")
      .Property("downloadTaskList", [](const FileMaster& f) {
        return std::vector<std::shared_ptr<DownloadTaskItem>>(f.downloadTaskList().begin(), f.downloadTaskList().end());
      }, "The download task list.")
      .Field("isPriorityIsDirty", &FileMaster::isPriorityIsDirty, "The is priority is dirty: set to re-sort the queue by priority after the current item")
      .StaticField("_globalTaskId", &FileMaster::_globalTaskId, "The global task id: last id given");
}

void RegisterDownloadTaskItem(engine::lua::Api& api) {
  api.Class<DownloadTaskItem>("DownloadTaskItem", "One entry of FileMaster's download queue.")
      .Constructor<>("A new DownloadTaskItem.")
      .Field("taskId", &DownloadTaskItem::taskId, "The task id: assigned when queued")
      .Field("index", &DownloadTaskItem::index, "The index.")
      .Field("groupName", &DownloadTaskItem::groupName, "The group name.")
      .Field("fileName", &DownloadTaskItem::fileName, "The file name.")
      .Field("downloadUrl", &DownloadTaskItem::downloadUrl, "The download url.")
      .Field("downloadPath", &DownloadTaskItem::downloadPath, "The download path.")
      .Field("hash", &DownloadTaskItem::hash, "The hash: expected SHA-1, 40 lower-case hex digits")
      .Field("fileSize", &DownloadTaskItem::fileSize, "The file size.")
      .Field("onDownloadStart", &DownloadTaskItem::onDownloadStart, "The on download start.")
      .Field("onDownloadFinish", &DownloadTaskItem::onDownloadFinish, "The on download finish.")
      .Field("onDownloadError", &DownloadTaskItem::onDownloadError, "The on download error.")
      .Field("onWaiting", &DownloadTaskItem::onWaiting, "The on waiting.")
      .Field("onDownloadUpdate", &DownloadTaskItem::onDownloadUpdate, "The on download update: bytes received so far", {"bytes"})
      .Field("state", &DownloadTaskItem::state, "The state.")
      .Field("errorMsg", &DownloadTaskItem::errorMsg, "The error msg.")
      .Field("requestCount", &DownloadTaskItem::requestCount, "The request count.")
      .Field("isDead", &DownloadTaskItem::isDead, "Whether dead")
      .Field("priority", &DownloadTaskItem::priority, "The priority: higher runs first");
}

void RegisterDownLoadFileUnit(engine::lua::Api& api) {
  api.Class<DownLoadFileUnit>("DownLoadFileUnit", "One file of a content group to download: where from, where to, and what it must be.")
      .StaticMethod("New",
                    [](std::string url, std::string fileName, std::string groupName, std::string savePath, std::string hash,
                       int64_t length, std::string msg) {
                      return DownLoadFileUnit(std::move(url), std::move(fileName), std::move(groupName), std::move(savePath),
                                              std::move(hash), length, std::move(msg));
                    }, "New.",
                    {"downloadUrl", "fileName", "groupName", "savePath", "hash", "length", "msg"})
      .Property("DownLoadUrl", &DownLoadFileUnit::DownLoadUrl, "The down load url.")
      .Property("FilePath", &DownLoadFileUnit::FilePath, "The file path.")
      .Property("GroupName", &DownLoadFileUnit::GroupName, "The group name.")
      .Property("FileName", &DownLoadFileUnit::FileName, "The file key in the group's version file.")
      .Property("Length", &DownLoadFileUnit::Length, "The length.")
      .Property("Hash", &DownLoadFileUnit::Hash, "The hash: SHA-1 of the content, standard Base64.")
      .Property("Msg", &DownLoadFileUnit::Msg, "The file's version-file entry, stored in the local copy once the file is in.");
}

void RegisterDownLoadFileUnitQueue(engine::lua::Api& api) {
  api.Class<UnitQueue>("DownLoadFileUnitQueue", "A queue of files to download, first in first out.")
      .Method("Enqueue", [](UnitQueue& q, const DownLoadFileUnit& u) { q.push_back(u); }, "Enqueue.", {"unit"})
      .Method("Dequeue", [](UnitQueue& q) {
        std::optional<DownLoadFileUnit> u;
        if (!q.empty()) {
          u = std::move(q.front());
          q.pop_front();
        }
        return u;
      }, "Dequeue.")
      .Method("Peek", [](const UnitQueue& q) { return q.empty() ? std::nullopt : std::optional<DownLoadFileUnit>(q.front()); }, "Peek.")
      .Method("Clear", [](UnitQueue& q) { q.clear(); }, "Clears.")
      .Property("Count", [](const UnitQueue& q) { return static_cast<int64_t>(q.size()); }, "The count.");
}

void RegisterDownloadGroupValue(engine::lua::Api& api) {
  api.Class<DownloadGroupValue>("DownloadGroupValue", "A group and its progress listener (fraction, text).")
      .Constructor<>("A new DownloadGroupValue.")
      .Field("groupName", &DownloadGroupValue::groupName, "The group name.")
      .Field("dgCallback", &DownloadGroupValue::dgCallback, "The dg callback.", {"fraction", "text"});
}

// Routines start on the manager; the scripts get the running routine.
void RegisterDownloadManager(engine::lua::Api& api) {
  api.Class<DM>("DownloadManager", "Hot update of content groups: the version check against the content server, the local version files under StaticData::resPath(), verified single-file...")
      .Base<engine::Behaviour>()
      .StaticProperty("Instance", &DM::Instance, "The instance.")
      .Field("ftp", &DM::ftp, "The ftp: content server base URL")
      .Field("version", &DM::version, "The version.")
      .Field("m_downLoadList", &DM::m_downLoadList, "The m down load list: waiting for a line; failed units come back here")
      .Field("m_downloadSize", &DM::m_downloadSize, "The m download size: bytes of the whole download")
      .Field("m_curDownloadSize", &DM::m_curDownloadSize, "The m cur download size: bytes of the files completed")
      .Field("downLoadLine", &DM::downLoadLine, "The down load line.")
      .Field("curDownLoadLine", &DM::curDownLoadLine, "Transfers in flight")
      .Field("m_downloadGroupsSize", &DM::m_downloadGroupsSize, "The m download groups size.")
      .Field("m_currentGroupsSize", &DM::m_currentGroupsSize, "The m current groups size.")
      .Field("m_fileDownLoadSize", &DM::m_fileDownLoadSize, "The m file down load size: URL -> bytes so far of a transfer in flight")
      .Property("localMsgDic",
                [](const DM& m) {
                  std::map<std::string, Entries> out;
                  for (const auto& [group, entries] : m.localMsgDic) out.emplace(group, entries.ToMap());
                  return out;
                },
                [](DM& m, const std::map<std::string, Entries>& value) {
                  m.localMsgDic.clear();
                  for (const auto& [group, entries] : value) m.localMsgDic.emplace(group, VersionEntries::FromMap(entries));
                }, "The local msg dic.")
      .Field("downloadGroupCallBack", &DM::downloadGroupCallBack, "The download group call back.", {"fraction", "text"})
      .Field("allDownloadFinishCallBack", &DM::allDownloadFinishCallBack, "The all download finish call back.")
      .Field("allDownloadTextCallBack", &DM::allDownloadTextCallBack, "The all download text call back.", {"text"})
      .Field("allDownloadPressCallBack", &DM::allDownloadPressCallBack, "The all download press call back.", {"fraction"})
      .Field("startDownloadGroupsCount", &DM::startDownloadGroupsCount, "The start download groups count.")
      .Method("GetURL", &DM::GetURL, "Returns the url: ftp + \"Android/version_\" + version + \"/\" + group.", {"group"})
      .Method("GetVersionFileURL", &DM::GetVersionFileURL, "The group's version file on the content server.", {"group"})
      .StaticMethod("LocalVersionFile", &DM::LocalVersionFile, "The local version file: resPath + \"/\" + group + \".ver.txt\".", {"groupName"})
      .Method("CheckDownLoadGroup",
              [](DM& m, const std::string& groupName, DM::BoolCallback callBack, std::optional<bool> useLoading) {
                return m.StartCoroutine(m.CheckDownLoadGroup(groupName, std::move(callBack), useLoading.value_or(true)));
              }, "Checks down load group: CallBack(true) as soon as a server entry is new or changed (one entry a frame).",
              {"groupName", "callBack(hasUpdate)", "useLoading"})
      .Method("IsHaveLocalGroup", &DM::IsHaveLocalGroup, "Whether have local group.", {"groupName"})
      .Method("GetLocalGroupMsg", &DM::GetLocalGroupMsg, "Adds the local version file's entries to localMsgDic[groupName].", {"groupName"})
      // SaveFileVer(groupName, entries) or SaveFileVer({Key = groupName, Value = entries}).
      .Method("SaveFileVer",
              [](DM& m, const engine::lua::LuaRef& group, std::optional<Entries> groupMsgs) {
                if (group.IsTable()) {
                  m.SaveFileVer(group.Get<std::string>("Key"), VersionEntries::FromMap(group.Get<Entries>("Value")));
                } else {
                  m.SaveFileVer(group.As<std::string>(), VersionEntries::FromMap(groupMsgs.value_or(Entries())));
                }
              }, "Writes \"\\n\" + each entry + \"\\n\", replacing the file.",
              {"groupName", "groupMsgs"})
      .Method("DownLoading",
              [](DM& m, DownLoadFileUnit unit, std::function<void()> onSuccess, std::function<void()> onProgress,
                 DM::UnitCallback onFailure) {
                return m.StartCoroutine(m.DownLoading(std::move(unit), std::move(onSuccess), std::move(onProgress), std::move(onFailure)));
              }, "One verified transfer; a failed unit goes back to the end of m_downLoadList.",
              {"unit", "onSuccess", "onProgress", "onFailure(unit)"})
      .Method("StartDownLoad", &DM::StartDownLoad, "Runs the next queued unit on a new line.")
      .Method("SaveFile", [](DM& m, const DownLoadFileUnit& unit, const std::string& data) { m.SaveFile(unit, data); }, "Stores bytes at the unit's save path (through a temporary file).", {"unit", "data"})
      .Method("UpdateWebRequestProgress", &DM::UpdateWebRequestProgress, "Updates web request progress.", {"size"})
      .Method("ChangeDownloadCallback", &DM::ChangeDownloadCallback, "Change download callback.", {"groupName", "dgCallback(fraction, text)"})
      .Method("CheckIsDownLoadGroup", &DM::CheckIsDownLoadGroup, "The group has a total and its completed bytes are below it.", {"groupName"})
      .Method("StopAllDownload", &DM::StopAllDownload, "Stops every routine of the manager and forgets all download state.")
      .Method("DownLoadGroup",
              [](DM& m, std::vector<DownloadGroupValue> groups) { return m.StartCoroutine(m.DownLoadGroup(std::move(groups))); }, "Calls allDownloadFinishCallBack, waits a frame.",
              {"groups"});
}

void RegisterFileManager(engine::lua::Api& api) {
  api.Class<FileManager>("FileManager", "Human-readable sizes and a guarded file length.")
      .StaticProperty("GB", [] { return FileManager::GB; }, "The gb.")
      .StaticProperty("MB", [] { return FileManager::MB; }, "The mb.")
      .StaticProperty("KB", [] { return FileManager::KB; }, "The kb.")
      .StaticMethod("KBConversionMB", &FileManager::KBConversionMB, "Kb conversion mb: \"1.50KB\", \"2.00MB\", \"1023.00Byte\": the size in the largest unit it reaches, rounded to 2 decimals (halves to even), no space before the unit.", {"KSize"})
      .StaticMethod("FileLength", &FileManager::FileLength, "File length: length in bytes; 0 for an empty path or a missing file (an error is logged at ordinary level).", {"path"});
}

void RegisterGameEncryption(engine::lua::Api& api) {
  api.Class<GameEncryption>("GameEncryption", "Cipher and digest helpers of the HTTP envelope.")
      .StaticMethod("AesEncryptor_Base64", [](const std::string& s, const std::string& k) { return GameEncryption::AesEncryptor_Base64(s, k); }, "Aes encryptor base64: AES-ECB with PKCS#7 under the key's bytes (16 give AES-128), standard Base64 out.",
                    {"EncryptStr", "Key"})
      .StaticMethod("AesDecryptor_Base64", [](const std::string& s, const std::string& k) { return GameEncryption::AesDecryptor_Base64(s, k); }, "Aes decryptor base64: base64 in, AES-ECB with PKCS#7.",
                    {"DecryptStr", "Key"})
      .StaticMethod("MD5EncryptString", [](const std::string& s) { return GameEncryption::MD5EncryptString(s); }, "Md5 encrypt string: MD5 as 32 lower-case hex digits.", {"str"})
      .StaticMethod("UrlEncode", [](const std::string& s) { return GameEncryption::UrlEncode(s); }, "Every byte as \"%\" + lower-case hex without a leading zero (\"\\t\" -> \"%9\", \"A\" -> \"%41\").", {"str"})
      .StaticMethod("RandomStr", &GameEncryption::RandomStr, "Random str: 16 characters: the Base64 of a fresh random (version 4) GUID's bytes, \"=\" and \"+\" removed.");
}

void RegisterMD5Helper(engine::lua::Api& api) {
  api.Class<MD5Helper>("MD5Helper", "MD5 of text read as ASCII.").StaticMethod("CreateMD5", [](const std::string& s) { return MD5Helper::CreateMD5(s); }, "Create md5: MD5 of the ASCII bytes of input as 32 upper-case hex digits.", {"input"});
}

void RegisterAESHelper(engine::lua::Api& api) {
  api.Class<AESHelper>("AESHelper", "AES-CBC helpers of the signed API.")
      .Overloads("Encrypt", "Encrypt: AES-CBC with PKCS#7 under the bytes of key and iv (16 characters each), standard Base64 out.", {overload([](const std::string& s, const std::string& k, const std::string& iv) { return AESHelper::Encrypt(s, k, iv); }, {"text", "key", "iv"}),
                             overload([](const std::string& s, const std::string& iv) { return AESHelper::Encrypt(s, iv); }, {"text", "iv"})})
      .Overloads("Decrypt", "Decrypt: base64 in, AES-CBC with PKCS#7, the plaintext bytes out.", {overload([](const std::string& s, const std::string& k, const std::string& iv) { return AESHelper::Decrypt(s, k, iv); }, {"base64", "key", "iv"}),
                             overload([](const std::string& s, const std::string& iv) { return AESHelper::Decrypt(s, iv); }, {"base64", "iv"}),
                             overload([](const std::string& s) { return AESHelper::Decrypt(s); }, {"base64"})})
      .StaticMethod("GenerateIV", &AESHelper::GenerateIV, "Generate iv: KeyLength characters drawn uniformly from A-Z, a-z, 0-9 by the secure random generator.", {"keyLength"});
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
