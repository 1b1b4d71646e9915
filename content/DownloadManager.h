#pragma once
// Hot update of content groups: the version check against the content server, the local
// version files under StaticData::resPath(), verified single-file downloads on up to
// downLoadLine parallel lines with a retry queue, and the progress texts. The scripts decide
// which groups to fetch and fill the queue; everything here runs on the main thread except the
// body intake (the web transfer thread) and its SHA-1 (the hashing thread of BackgroundHash).
//
// A body streams into "<save path>.download", hashed as it arrives, and replaces the save path
// only once its length and SHA-1 (standard Base64) match the unit; a group's local version file is written once the
// group's bytes are all in.
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "content/DownLoadFileUnit.h"
#include "content/VersionFile.h"
#include "engine/core/Behaviour.h"
#include "engine/crypto/Digest.h"

class DownloadManager : public engine::Behaviour {
 public:
  using GroupCallback = std::function<void(float, std::string)>;
  using BoolCallback = std::function<void(bool)>;
  using UnitCallback = std::function<void(const DownLoadFileUnit&)>;

  DownloadManager();
  ~DownloadManager() override;
  static DownloadManager* Instance();

  static DownloadManager* instance;
  std::string ftp;      // content server base URL
  std::string version;  // content version
  engine::crypto::Sha1 osha1;
  std::deque<DownLoadFileUnit> m_downLoadList;  // waiting for a line; failed units come back here
  int64_t m_downloadSize = 0;                   // bytes of the whole download
  int64_t m_curDownloadSize = 0;                // bytes of the files completed
  int32_t downLoadLine = 10;
  int32_t curDownLoadLine = 0;  // transfers in flight
  std::map<std::string, int64_t> m_downloadGroupsSize;
  std::map<std::string, int64_t> m_currentGroupsSize;
  std::map<std::string, int64_t> m_fileDownLoadSize;  // URL -> bytes so far of a transfer in flight
  std::map<std::string, VersionEntries> localMsgDic;
  std::map<std::string, GroupCallback> downloadGroupCallBack;
  std::function<void()> allDownloadFinishCallBack;
  std::function<void(std::string)> allDownloadTextCallBack;
  std::function<void(float)> allDownloadPressCallBack;
  int32_t startDownloadGroupsCount = 0;

  // ftp + "Android/version_" + version + "/" + group.
  std::string GetURL(const std::string& group) const;
  // The group's version file on the content server.
  std::string GetVersionFileURL(const std::string& group) const;
  // The local version file: resPath + "/" + group + ".ver.txt".
  static std::string LocalVersionFile(const std::string& groupName);

  // callBack(true) as soon as a server entry is new or changed (one entry a frame);
  // callBack(false) when none is, and on any failure. An empty name ends at once, silently.
  engine::Routine CheckDownLoadGroup(std::string groupName, BoolCallback callBack = nullptr, bool useLoading = true);
  bool IsHaveLocalGroup(const std::string& groupName) const;
  // Adds the local version file's entries to localMsgDic[groupName].
  void GetLocalGroupMsg(const std::string& groupName);
  // Writes "\n" + each entry + "\n", replacing the file.
  void SaveFileVer(const std::string& groupName, const VersionEntries& groupMsgs);
  void SaveFileVer(const std::pair<const std::string, VersionEntries>& group);

  // One verified transfer; a failed unit goes back to the end of m_downLoadList.
  engine::Routine DownLoading(DownLoadFileUnit unit, std::function<void()> onSuccess, std::function<void()> onProgress,
                              UnitCallback onFailure);
  // Runs the next queued unit on a new line.
  void StartDownLoad();
  // Stores bytes at the unit's save path (through a temporary file).
  void SaveFile(const DownLoadFileUnit& unit, const std::string& data);
  void UpdateWebRequestProgress(int64_t size);
  void ChangeDownloadCallback(const std::string& groupName, GroupCallback dgCallback);
  // The group has a total and its completed bytes are below it.
  bool CheckIsDownLoadGroup(const std::string& groupName) const;
  // Stops every routine of the manager and forgets all download state.
  void StopAllDownload();
  // Calls allDownloadFinishCallBack, waits a frame; the groups are not used.
  engine::Routine DownLoadGroup(std::vector<DownloadGroupValue> groups);

  void Awake() override;

 private:
  void OnUnitSucceeded(const DownLoadFileUnit& unit);
  void OnLineFailed(const DownLoadFileUnit& unit);
  void RetryFreeLines();

  uint64_t _generation = 0;  // counts StopAllDownload calls
};

// Adds FileMaster and DownloadManager to the start scene's bootstrap object.
void RegisterContentManagers();
