/*
 * Publishes the content and download classes to Lua. RegisterContentLua calls one function per
 * class, which gives the script API names, member pointers or small lambdas along with the help
 * text. Lambdas bridge the places where C++ and Lua shapes differ: they turn nil into std::nullopt
 * or a default, copy containers into plain vectors and maps, and start DownloadManager's
 * coroutines so that a script receives a running routine. No state is kept here; what a script
 * reads or sets lives in the bound classes.
 */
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

// DownloadManager::LocalVersionFile builds its path from resPath on each call, so set resPath
// before the first version check, or the local entries are looked for in the old folder. It adds
// the "/" itself: "/data" and group "ui" give "/data/ui.ver.txt", while "/data/" would give a
// double slash.
void RegisterStaticData(engine::lua::Api& api) {
  api.Class<StaticData>("StaticData",
                        "The app's storage paths. All settable; each takes its platform default on first read.")
      .StaticProperty("downloadPath", &StaticData::downloadPath, &StaticData::SetDownloadPath,
                      "The download path: writable data folder for downloads: engine::Paths::PersistentDataPath() with "
                      "one trailing \"/\" removed.")
      .StaticProperty("localABPath", &StaticData::localABPath, &StaticData::SetLocalABPath,
                      "The local ab path: packaged read-only data folder: engine::Paths::StreamingAssetsPath() with "
                      "one trailing \"/\" removed.")
      .StaticProperty("resPath", &StaticData::resPath, &StaticData::SetResPath,
                      "The res path: writable data folder as the platform gives it.")
      .StaticProperty("luaABPath", &StaticData::luaABPath, &StaticData::SetLuaABPath,
                      "The Lua A/B path: writable data folder as the platform gives it.");
}

// Reading Instance can create an object, unlike DownloadManager.Instance, which gives null while
// no manager lives. ReadFileText gives "" and GetFileLength 0 for a missing file and for an empty
// one alike, so ask IsFileExists where the difference matters.
void RegisterFileMaster(engine::lua::Api& api) {
  api.Class<FileMaster>("FileMaster", "Guarded file and text helpers, SHA-1 hashing and the download task queue.")
      .Base<engine::Behaviour>()
      .StaticProperty("Instance", &FileMaster::Instance,
                      "The live FileMaster; without one, a \"FileMaster\" object (kept across scene loads) is made.")
      .Method("SaveFileWithText",
              [](FileMaster& f, const std::string& path, const std::string& str) { f.SaveFileWithText(path, str); },
              "Creates the file's folder if missing and writes the text, replacing the file.", {"path", "str"})
      .Method("ReadFileBytes", &FileMaster::ReadFileBytes, "The file's bytes; nil for an empty path or a missing file.",
              {"filePath"})
      .Method("ReadFileText", &FileMaster::ReadFileText, "The file's text; \"\" for an empty path or a missing file.",
              {"filePath"})
      .Method("LoadResourcesText", &FileMaster::LoadResourcesText,
              "The built-in text resource, \"\" when there is none.", {"filePath"})
      .Method("ComputeFileHash", &FileMaster::ComputeFileHash, "SHA-1 of the file as 40 lower-case hex digits.",
              {"filePath"})
      .Method("ComputeHash",
              [](FileMaster& f, std::optional<std::string> data) {
                // nil and "" are kept apart: nil goes on as std::nullopt, "" as a view of zero
                // bytes. The view points into `data`, which this lambda owns, so it is valid only
                // until the lambda returns.
                return data ? f.ComputeHash(std::string_view(*data)) : f.ComputeHash(std::nullopt);
              },
              "SHA-1 of the bytes in lower-case hex.", {"data"})
      .Method("ComputeFileHashBytes", &FileMaster::ComputeFileHashBytes, "Raw 20-byte SHA-1 of the file.", {"filePath"})
      .Method("ComputeHashBytes",
              [](FileMaster& f, std::optional<std::string> data) {
                return data ? f.ComputeHashBytes(std::string_view(*data)) : f.ComputeHashBytes(std::nullopt);
              },
              "Raw 20-byte SHA-1 of the bytes.", {"data"})
      .StaticMethod("BytesToHexString", [](const std::string& b) { return FileMaster::BytesToHexString(b); },
                    "Two lower-case hex digits a byte, high nibble first.", {"bytes"})
      .Method("GetFileLength", &FileMaster::GetFileLength,
              "Length of the file in bytes; 0 for an empty path or a missing file.", {"path"})
      .Method("DeleteFile", &FileMaster::DeleteFile, "Deletes the file if it exists.", {"path"})
      .Method("CreateDirectory", &FileMaster::CreateDirectory, "Creates the folder and its parents.", {"path"})
      .Method("GetDirectoryName", &FileMaster::GetDirectoryName, "The folder part of a path (\"\" when there is none).",
              {"path"})
      .Method("GetFileNameWithPath", &FileMaster::GetFileNameWithPath, "The file-name part of a path.", {"path"})
      .Method("IsFileExists", &FileMaster::IsFileExists, "Whether the file exists (false for an empty path).", {"path"})
      .Method("IsDirectoryExists", &FileMaster::IsDirectoryExists, "Whether the folder exists.", {"path"})
      .Method("AddDownloadTaskItem", &FileMaster::AddDownloadTaskItem,
              "Queues the item under the next task id and starts the queue if idle.", {"taskItem"})
      .Method("RemoveDownloadTaskWithId", &FileMaster::RemoveDownloadTaskWithId,
              "Marks the first queued item with that id dead (dropped once it reaches the head).", {"taskId"})
      .Method("ClearDDownloadTaskList", &FileMaster::ClearDDownloadTaskList, "Drops every queued download.")
      .Method("StopDownload", &FileMaster::StopDownload, "Stops the queue and its transfer.")
      .Property("isDownloading", &FileMaster::isDownloading, "Whether the queue is transferring.")
      .Property(
          "downloadTaskList",
          [](const FileMaster& f) {
            // A new vector is built on each read, so inserting into or removing from it leaves the
            // queue as it was. The elements are shared pointers to the queued items themselves, so
            // writing a field such as priority does reach the queue.
            return std::vector<std::shared_ptr<DownloadTaskItem>>(f.downloadTaskList().begin(),
                                                                  f.downloadTaskList().end());
          },
          "The queued downloads.")
      .Field("isPriorityIsDirty", &FileMaster::isPriorityIsDirty,
             "Set to re-sort the queue by priority after the current item.")
      .StaticField("_globalTaskId", &FileMaster::_globalTaskId, "The last task id given.");
}

// An item is made empty, filled field by field and then given to AddDownloadTaskItem, which
// assigns taskId, so read the id only after that. hash is hex here: a SHA-1 takes 40 characters,
// but 28 in DownLoadFileUnit, which holds Base64, so the two cannot be exchanged without
// converting.
void RegisterDownloadTaskItem(engine::lua::Api& api) {
  api.Class<DownloadTaskItem>("DownloadTaskItem", "One entry of FileMaster's download queue.")
      .Constructor<>("A new DownloadTaskItem.")
      .Field("taskId", &DownloadTaskItem::taskId, "The task id: assigned when queued.")
      .Field("index", &DownloadTaskItem::index, "Position in the queue.")
      .Field("groupName", &DownloadTaskItem::groupName, "The content group of the file.")
      .Field("fileName", &DownloadTaskItem::fileName, "The file's name.")
      .Field("downloadUrl", &DownloadTaskItem::downloadUrl, "Where the file is downloaded from.")
      .Field("downloadPath", &DownloadTaskItem::downloadPath, "Where the file is saved.")
      .Field("hash", &DownloadTaskItem::hash, "The hash: expected SHA-1, 40 lower-case hex digits.")
      .Field("fileSize", &DownloadTaskItem::fileSize, "Expected size in bytes.")
      .Field("onDownloadStart", &DownloadTaskItem::onDownloadStart, "Called when the transfer starts.")
      .Field("onDownloadFinish", &DownloadTaskItem::onDownloadFinish, "Called when the file is saved.")
      .Field("onDownloadError", &DownloadTaskItem::onDownloadError, "Called when the transfer fails.")
      .Field("onWaiting", &DownloadTaskItem::onWaiting, "Called while the item waits in the queue.")
      .Field("onDownloadUpdate", &DownloadTaskItem::onDownloadUpdate, "The on download update: bytes received so far.",
             {"bytes"})
      .Field("state", &DownloadTaskItem::state, "Progress of the item (waiting, running, done, failed).")
      .Field("errorMsg", &DownloadTaskItem::errorMsg, "Why the transfer failed.")
      .Field("requestCount", &DownloadTaskItem::requestCount, "Attempts made.")
      .Field("isDead", &DownloadTaskItem::isDead, "Whether the item was removed from the queue.")
      .Field("priority", &DownloadTaskItem::priority, "The priority: higher runs first.");
}

// The class offers only getters, so correcting a unit means making a new one. DownloadManager
// needs Length to equal the bytes received and Hash to equal the Base64 SHA-1 character for
// character; if either is wrong, each try fails and the unit returns to the waiting list. FileName
// and Msg become key and value in localMsgDic[GroupName].
void RegisterDownLoadFileUnit(engine::lua::Api& api) {
  api.Class<DownLoadFileUnit>("DownLoadFileUnit",
                              "One file of a content group to download: where from, where to, and what it must be.")
      .StaticMethod("New",
                    [](std::string url, std::string fileName, std::string groupName, std::string savePath,
                       std::string hash, int64_t length, std::string msg) {
                      return DownLoadFileUnit(std::move(url), std::move(fileName), std::move(groupName),
                                              std::move(savePath), std::move(hash), length, std::move(msg));
                    },
                    "A file to download: where from, where to and what it must be.",
                    {"downloadUrl", "fileName", "groupName", "savePath", "hash", "length", "msg"})
      .Property("DownLoadUrl", &DownLoadFileUnit::DownLoadUrl, "Where the file is downloaded from.")
      .Property("FilePath", &DownLoadFileUnit::FilePath, "Where the file is saved.")
      .Property("GroupName", &DownLoadFileUnit::GroupName, "The content group of the file.")
      .Property("FileName", &DownLoadFileUnit::FileName, "The file key in the group's version file.")
      .Property("Length", &DownLoadFileUnit::Length, "The file's size in bytes.")
      .Property("Hash", &DownLoadFileUnit::Hash, "The hash: SHA-1 of the content, standard Base64.")
      .Property("Msg", &DownLoadFileUnit::Msg,
                "The file's version-file entry, stored in the local copy once the file is in.");
}

// This is the order in which DownloadManager treats m_downLoadList: StartDownLoad takes the front
// unit and a failed one is appended. With a, b, c queued on one line and a failing, the next tries
// are b, c, a.
void RegisterDownLoadFileUnitQueue(engine::lua::Api& api) {
  api.Class<UnitQueue>("DownLoadFileUnitQueue", "A queue of files to download, first in first out.")
      .Method("Enqueue", [](UnitQueue& q, const DownLoadFileUnit& u) { q.push_back(u); }, "Adds a unit at the end.",
              {"unit"})
      .Method(
          "Dequeue",
          [](UnitQueue& q) {
            std::optional<DownLoadFileUnit> u;
            // front() on an empty deque is undefined, so emptiness is tested first and leaves `u`
            // unset, which becomes nil. The unit must be moved out before pop_front destroys it.
            if (!q.empty()) {
              u = std::move(q.front());
              q.pop_front();
            }
            return u;
          },
          "Takes the first unit, or nil when empty.")
      .Method(
          "Peek",
          [](const UnitQueue& q) { return q.empty() ? std::nullopt : std::optional<DownLoadFileUnit>(q.front()); },
          "The first unit, or nil when empty.")
      .Method(
          "Clear", [](UnitQueue& q) { q.clear(); }, "Removes every unit.")
      .Property(
          "Count", [](const UnitQueue& q) { return static_cast<int64_t>(q.size()); }, "How many units wait.");
}

// DownloadManager::OnUnitSucceeded supplies the listener's arguments after a file is in: with 1 MB
// of a 4 MB group "ui" done, fraction is 0.25 and text is "ui : 1.00MB/4.00MB". It finds the
// listener by group name in downloadGroupCallBack, where ChangeDownloadCallback puts it.
void RegisterDownloadGroupValue(engine::lua::Api& api) {
  api.Class<DownloadGroupValue>("DownloadGroupValue", "A group and its progress listener (fraction, text).")
      .Constructor<>("A new DownloadGroupValue.")
      .Field("groupName", &DownloadGroupValue::groupName, "The content group.")
      .Field("dgCallback", &DownloadGroupValue::dgCallback, "Told the group's progress (fraction, text).",
             {"fraction", "text"});
}

// Routines start on the manager; the scripts get the running routine.
void RegisterDownloadManager(engine::lua::Api& api) {
  // The plain fields are the working state of a download, and whoever starts one has to fill them
  // first. m_downloadSize must hold the sum of all unit lengths, and each group needs its total in
  // m_downloadGroupsSize and a starting entry, normally 0, in m_currentGroupsSize. Without the
  // latter, OnUnitSucceeded neither saves the group's version file nor calls its listener. Then
  // call StartDownLoad once per wanted line; each line fetches its next unit by itself.
  api.Class<DM>("DownloadManager",
                "Hot update of content groups: the version check against the content server, the local version files "
                "and verified downloads.")
      .Base<engine::Behaviour>()
      .StaticProperty("Instance", &DM::Instance, "The live DownloadManager.")
      .Field("ftp", &DM::ftp, "The content server's base URL.")
      .Field("version", &DM::version, "The content version the groups are fetched for.")
      .Field("m_downLoadList", &DM::m_downLoadList, "Files waiting for a download line; failed ones come back here.")
      .Field("m_downloadSize", &DM::m_downloadSize, "Bytes of the whole download.")
      .Field("m_curDownloadSize", &DM::m_curDownloadSize, "Bytes of the files completed.")
      .Field("downLoadLine", &DM::downLoadLine, "How many transfers may run at once.")
      .Field("curDownLoadLine", &DM::curDownLoadLine, "Transfers in flight.")
      .Field("m_downloadGroupsSize", &DM::m_downloadGroupsSize, "Bytes to download, per group.")
      .Field("m_currentGroupsSize", &DM::m_currentGroupsSize, "Bytes completed, per group.")
      .Field("m_fileDownLoadSize", &DM::m_fileDownLoadSize, "Bytes so far of each transfer in flight, by URL.")
      .Property(
          "localMsgDic",
          [](const DM& m) {
            // The script gets a full copy as plain maps. Changing it does nothing to the manager
            // until the whole table is assigned back, and each read converts all groups again, so
            // read the property once before a loop.
            std::map<std::string, Entries> out;
            for (const auto& [group, entries] : m.localMsgDic) out.emplace(group, entries.ToMap());
            return out;
          },
          [](DM& m, const std::map<std::string, Entries>& value) {
            // Assignment replaces everything: a group absent from the new table is forgotten. The
            // clear is needed because emplace leaves an existing key alone; if "ui" were still
            // present, its old entries would win over the new ones.
            m.localMsgDic.clear();
            for (const auto& [group, entries] : value) m.localMsgDic.emplace(group, VersionEntries::FromMap(entries));
          },
          "The local version-file entries, per group.")
      .Field("downloadGroupCallBack", &DM::downloadGroupCallBack, "Progress listeners (fraction, text), per group.",
             {"fraction", "text"})
      .Field("allDownloadFinishCallBack", &DM::allDownloadFinishCallBack, "Called when every group is downloaded.")
      .Field("allDownloadTextCallBack", &DM::allDownloadTextCallBack, "Told the progress text of the whole download.",
             {"text"})
      .Field("allDownloadPressCallBack", &DM::allDownloadPressCallBack,
             "Told the progress fraction of the whole download.", {"fraction"})
      .Field("startDownloadGroupsCount", &DM::startDownloadGroupsCount, "Groups in the download started last.")
      .Method("GetURL", &DM::GetURL,
              "The URL of a group's files: ftp + \"Android/version_\" + version + \"/\" + group.", {"group"})
      .Method("GetVersionFileURL", &DM::GetVersionFileURL, "The group's version file on the content server.", {"group"})
      .StaticMethod("LocalVersionFile", &DM::LocalVersionFile,
                    "The local version file: resPath + \"/\" + group + \".ver.txt\".", {"groupName"})
      .Method(
          "CheckDownLoadGroup",
          [](DM& m, const std::string& groupName, DM::BoolCallback callBack, std::optional<bool> useLoading) {
            // The routine belongs to the manager, so StopAllDownload also ends a check that is
            // still waiting, and callBack is then not called. An empty groupName ends it without a
            // callback too. An omitted useLoading counts as true and shows the loading overlay.
            return m.StartCoroutine(m.CheckDownLoadGroup(groupName, std::move(callBack), useLoading.value_or(true)));
          },
          "Compares the group's version files; callBack(true) as soon as a server entry is new or changed.",
          {"groupName", "callBack(hasUpdate)", "useLoading"})
      .Method("IsHaveLocalGroup", &DM::IsHaveLocalGroup, "Whether the group has a local version file.", {"groupName"})
      .Method("GetLocalGroupMsg", &DM::GetLocalGroupMsg,
              "Adds the local version file's entries to localMsgDic[groupName].", {"groupName"})
      // SaveFileVer(groupName, entries) or SaveFileVer({Key = groupName, Value = entries}).
      .Method("SaveFileVer",
              [](DM& m, const engine::lua::LuaRef& group, std::optional<Entries> groupMsgs) {
                // The type of the first argument decides the form: a table is the Key/Value pair,
                // and a second argument is then ignored.
                if (group.IsTable()) {
                  m.SaveFileVer(group.Get<std::string>("Key"), VersionEntries::FromMap(group.Get<Entries>("Value")));
                } else {
                  // Omitted entries count as an empty set and the file is still replaced, so
                  // SaveFileVer("ui") leaves a version file without entries.
                  m.SaveFileVer(group.As<std::string>(), VersionEntries::FromMap(groupMsgs.value_or(Entries())));
                }
              },
              "Writes the group's version-file entries, replacing the file.", {"groupName", "groupMsgs"})
      .Method("DownLoading",
              [](DM& m, DownLoadFileUnit unit, std::function<void()> onSuccess, std::function<void()> onProgress,
                 DM::UnitCallback onFailure) {
                // This runs one unit outside StartDownLoad's chain, so nothing follows it unless a
                // callback starts it. When onFailure runs, the unit is already back in
                // m_downLoadList and must not be queued again; only one with a refused save path
                // is left out. onProgress gets no arguments: the amounts are in
                // m_fileDownLoadSize, by URL.
                return m.StartCoroutine(
                    m.DownLoading(std::move(unit), std::move(onSuccess), std::move(onProgress), std::move(onFailure)));
              },
              "One verified transfer; a failed unit goes back to the end of the waiting list.",
              {"unit", "onSuccess", "onProgress", "onFailure(unit)"})
      .Method("StartDownLoad", &DM::StartDownLoad, "Runs the next queued unit on a new line.")
      .Method("SaveFile", [](DM& m, const DownLoadFileUnit& unit, const std::string& data) { m.SaveFile(unit, data); },
              "Stores bytes at the unit's save path (through a temporary file).", {"unit", "data"})
      .Method("UpdateWebRequestProgress", &DM::UpdateWebRequestProgress,
              "Records the progress of a transfer in flight.", {"size"})
      .Method("ChangeDownloadCallback", &DM::ChangeDownloadCallback, "Replaces a group's progress listener.",
              {"groupName", "dgCallback(fraction, text)"})
      .Method("CheckIsDownLoadGroup", &DM::CheckIsDownLoadGroup,
              "Whether the group has a download total and its completed bytes are below it.", {"groupName"})
      .Method("StopAllDownload", &DM::StopAllDownload,
              "Stops every routine of the manager and forgets all download state.")
      .Method("DownLoadGroup",
              [](DM& m, std::vector<DownloadGroupValue> groups) {
                // The routine can outlast this call, so the list is moved into it. A script
                // waiting for the routine resumes after allDownloadFinishCallBack has run.
                return m.StartCoroutine(m.DownLoadGroup(std::move(groups)));
              },
              "Reports the groups' download complete: calls allDownloadFinishCallBack, then waits a frame.",
              {"groups"});
}

// The three sizes have no setter and are read-only. With a KB of 1024 bytes, KBConversionMB(1536)
// gives "1.50KB"; 1152 is exactly 1.125 KB and, halves going to the even digit, gives "1.12KB",
// not "1.13KB".
void RegisterFileManager(engine::lua::Api& api) {
  api.Class<FileManager>("FileManager", "Human-readable sizes and a guarded file length.")
      .StaticProperty(
          "GB", [] { return FileManager::GB; }, "Bytes in a gigabyte.")
      .StaticProperty(
          "MB", [] { return FileManager::MB; }, "Bytes in a megabyte.")
      .StaticProperty(
          "KB", [] { return FileManager::KB; }, "Bytes in a kilobyte.")
      .StaticMethod("KBConversionMB", &FileManager::KBConversionMB,
                    "Kb conversion mb: \"1.50KB\", \"2.00MB\", \"1023.00Byte\": the size in the largest unit it "
                    "reaches, rounded to 2 decimals (halves to even), no space before the unit.",
                    {"KSize"})
      .StaticMethod(
          "FileLength", &FileManager::FileLength,
          "File length: length in bytes; 0 for an empty path or a missing file (an error is logged at ordinary level).",
          {"path"});
}

// PKCS#7 adds 1 to 16 bytes, even to a full block: a 5-byte text becomes 16 bytes and 24 Base64
// characters, a 16-byte text 32 bytes and 44 characters. UrlEncode escapes letters too, and a byte
// below 16 yields a single digit, so its pieces are two or three characters long. RandomStr does
// not remove "/", which can appear in the result.
void RegisterGameEncryption(engine::lua::Api& api) {
  api.Class<GameEncryption>("GameEncryption", "Cipher and digest helpers of the HTTP envelope.")
      .StaticMethod(
          "AesEncryptor_Base64",
          [](const std::string& s, const std::string& k) { return GameEncryption::AesEncryptor_Base64(s, k); },
          "Aes encryptor base64: AES-ECB with PKCS#7 under the key's bytes (16 give AES-128), standard Base64 out.",
          {"EncryptStr", "Key"})
      .StaticMethod(
          "AesDecryptor_Base64",
          [](const std::string& s, const std::string& k) { return GameEncryption::AesDecryptor_Base64(s, k); },
          "Aes decryptor base64: base64 in, AES-ECB with PKCS#7.", {"DecryptStr", "Key"})
      .StaticMethod("MD5EncryptString", [](const std::string& s) { return GameEncryption::MD5EncryptString(s); },
                    "Md5 encrypt string: MD5 as 32 lower-case hex digits.", {"str"})
      .StaticMethod(
          "UrlEncode", [](const std::string& s) { return GameEncryption::UrlEncode(s); },
          "Every byte as \"%\" + lower-case hex without a leading zero (\"\\t\" -> \"%9\", \"A\" -> \"%41\").", {"str"})
      .StaticMethod(
          "RandomStr", &GameEncryption::RandomStr,
          "Random str: 16 characters: the Base64 of a fresh random (version 4) GUID's bytes, \"=\" and \"+\" removed.");
}

// The digits are upper case here but lower case in GameEncryption's MD5EncryptString, so bring
// both to one case before comparing them.
void RegisterMD5Helper(engine::lua::Api& api) {
  api.Class<MD5Helper>("MD5Helper", "MD5 of text read as ASCII.")
      .StaticMethod("CreateMD5", [](const std::string& s) { return MD5Helper::CreateMD5(s); },
                    "Create md5: MD5 of the ASCII bytes of input as 32 upper-case hex digits.", {"input"});
}

// The number of arguments picks the overload. In the two-argument forms the second is the iv, not
// the key, so Encrypt(text, key) would use the key's bytes as iv. Decrypting needs the key and iv
// of the encryption, so an iv made with GenerateIV has to be kept or sent with the text; the
// keyLength that fits is 16, AES's block size in bytes.
void RegisterAESHelper(engine::lua::Api& api) {
  api.Class<AESHelper>("AESHelper", "AES-CBC helpers of the signed API.")
      .Overloads(
          "Encrypt",
          "Encrypt: AES-CBC with PKCS#7 under the bytes of key and iv (16 characters each), standard Base64 out.",
          {overload([](const std::string& s, const std::string& k,
                       const std::string& iv) { return AESHelper::Encrypt(s, k, iv); },
                    {"text", "key", "iv"}),
           overload([](const std::string& s, const std::string& iv) { return AESHelper::Encrypt(s, iv); },
                    {"text", "iv"})})
      .Overloads("Decrypt", "Decrypt: base64 in, AES-CBC with PKCS#7, the plaintext bytes out.",
                 {overload([](const std::string& s, const std::string& k,
                              const std::string& iv) { return AESHelper::Decrypt(s, k, iv); },
                           {"base64", "key", "iv"}),
                  overload([](const std::string& s, const std::string& iv) { return AESHelper::Decrypt(s, iv); },
                           {"base64", "iv"}),
                  overload([](const std::string& s) { return AESHelper::Decrypt(s); }, {"base64"})})
      .StaticMethod(
          "GenerateIV", &AESHelper::GenerateIV,
          "Generate iv: KeyLength characters drawn uniformly from A-Z, a-z, 0-9 by the secure random generator.",
          {"keyLength"});
}

}  // namespace

// The functions above are in an unnamed namespace, so a class added to this file reaches the
// scripts only if its function is called here.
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
