/*
 * Compares content groups with the server's version files and downloads their files with a length
 * and SHA-1 check. StartDownLoad takes the front unit and runs DownLoading as a coroutine; success
 * is counted in OnUnitSucceeded and starts the next unit, while failure puts the unit back at the
 * end and OnLineFailed decides whether to go on. They share the waiting list, localMsgDic and the
 * byte totals; list and totals have to be filled before the first StartDownLoad. StopAllDownload
 * clears them and raises _generation, by which a coroutine that called a listener can tell that it
 * was stopped.
 */
#include "content/DownloadManager.h"

#include "engine/base/Settings.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "content/BackgroundHash.h"
#include "content/BackgroundReplace.h"
#include "content/DownloadUi.h"
#include "content/FileManager.h"
#include "content/FileMaster.h"
#include "content/StaticData.h"
#include "engine/base/Debug.h"
#include "engine/base/Platform.h"
#include "engine/base/Settings.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/crypto/Base64.h"
#include "engine/web/WebRequest.h"
#include "host/StartScene.h"

namespace fs = std::filesystem;
using engine::Debug;

namespace {

std::string SizeText(int64_t bytes) { return FileManager::KBConversionMB(static_cast<float>(bytes)); }

// a / b in floating point; 0 for a total of 0.
float Fraction(int64_t part, int64_t total) {
  if (total == 0) return 0.0f;
  return static_cast<float>(static_cast<double>(part) / static_cast<double>(total));
}

// Writes the file through a temporary beside it, so that a killed process leaves the old or the
// new one. No fsync: on a frame it could wait for all the data just downloaded.
bool WriteReplacing(const std::string& path, const std::string& bytes, std::string* error) {
  try {
    fs::path folder = fs::path(path).parent_path();
    if (!folder.empty()) fs::create_directories(folder);
  } catch (const std::exception& e) {
    *error = e.what();
    return false;
  }
  // The temporary file is in the target's own folder so that the rename stays on one file system.
  const std::string tmp = path + ".tmp";
  FILE* f = std::fopen(tmp.c_str(), "wb");
  if (f == nullptr) {
    *error = "cannot write " + tmp;
    return false;
  }
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // fclose writes out the last buffered bytes, so its result counts as much as fwrite's. It stands
  // first in the && so that the file is closed even after a short write.
  ok = std::fclose(f) == 0 && ok;
  if (!ok) {
    *error = "cannot write " + tmp;
    std::remove(tmp.c_str());
    return false;
  }
  return downloads::ReplaceFile(tmp, path, error);
}

// Hides the in-game loading overlay when the check ends, however it ends.
struct LoadingOverlay {
  // Set only when a UI was there to show the overlay, so Hide does nothing without a matching Show
  // and acts once however often it is called.
  bool shown = false;
  void Show() {
    if (IDownloadUi* ui = IDownloadUi::Get()) {
      ui->ShowInGameLoading(true);
      shown = true;
    }
  }
  void Hide() {
    if (!shown) return;
    shown = false;
    if (IDownloadUi* ui = IDownloadUi::Get()) ui->ShowInGameLoading(false);
  }
  ~LoadingOverlay() { Hide(); }
};

}  // namespace

// DownloadManager.

DownloadManager* DownloadManager::instance = nullptr;

DownloadManager::DownloadManager() : ftp(engine::Settings::GetString("content.url", "http://127.0.0.1:8700/cdn/")) {
  if (!engine::Object::IsAlive(instance)) instance = this;
}

DownloadManager::~DownloadManager() {
  // A surplus manager being destroyed must not clear the slot of the one in use.
  if (instance == this) instance = nullptr;
}

DownloadManager* DownloadManager::Instance() { return engine::Object::IsAlive(instance) ? instance : nullptr; }

void DownloadManager::Awake() {
  if (instance != this && engine::Object::IsAlive(instance)) engine::Object::Destroy(this);  // one manager
}

// No separator is put after ftp, so it must end in "/": version "7" and group "ui" add
// "Android/version_7/ui".
std::string DownloadManager::GetURL(const std::string& group) const {
  return ftp + "Android/version_" + version + "/" + group;
}

std::string DownloadManager::GetVersionFileURL(const std::string& group) const {
  return GetURL(group) + ".ver.txt?ver = " + version;
}

std::string DownloadManager::LocalVersionFile(const std::string& groupName) {
  return StaticData::resPath() + "/" + groupName + ".ver.txt";
}

engine::Routine DownloadManager::CheckDownLoadGroup(std::string groupName, BoolCallback callBack, bool useLoading) {
  if (groupName.empty()) co_return;
  LoadingOverlay overlay;
  if (useLoading) overlay.Show();
  auto request = engine::WebRequest::Get(downloads::RequestUrl(GetVersionFileURL(groupName)));
  request->SendWebRequest();
  co_await request;
  // Hidden before the comparison, which takes a frame for each entry; the destructor covers an
  // earlier end of the coroutine.
  overlay.Hide();
  if (request->result() != engine::WebRequest::Result::Success || request->text().empty()) {
    request->Dispose();
    downloads::Call(callBack, false);
    co_return;
  }
  GetLocalGroupMsg(groupName);
  const std::vector<std::string> entries = version_file::SplitEntries(request->text());
  // Entry 0 is skipped and one entry is compared per frame, so 301 entries without a difference
  // take 300 frames. Entries that exist only locally are not looked at and do not count as an
  // update.
  for (size_t i = 1; i < entries.size(); ++i) {
    co_await engine::NextFrame{};
    std::string key = version_file::EntryKey(entries[i]);
    if (key.empty()) continue;
    // Looked up anew after each wait, because localMsgDic can change between frames.
    auto group = localMsgDic.find(groupName);
    const std::string* local = group == localMsgDic.end() ? nullptr : group->second.Find(key);
    if (local == nullptr || *local != entries[i]) {
      request->Dispose();
      downloads::Call(callBack, true);
      co_return;
    }
  }
  request->Dispose();
  downloads::Call(callBack, false);
}

bool DownloadManager::IsHaveLocalGroup(const std::string& groupName) const {
  return FileMaster::Instance()->IsFileExists(LocalVersionFile(groupName));
}

void DownloadManager::GetLocalGroupMsg(const std::string& groupName) {
  const std::string path = LocalVersionFile(groupName);
  FileMaster* files = FileMaster::Instance();
  // Returning here keeps localMsgDic[groupName] below from creating an empty group for a missing
  // file.
  if (!files->IsFileExists(path)) return;
  version_file::ReadInto(files->ReadFileText(path), localMsgDic[groupName]);
}

void DownloadManager::SaveFileVer(const std::string& groupName, const VersionEntries& groupMsgs) {
  std::string error;
  if (!WriteReplacing(LocalVersionFile(groupName), version_file::Write(groupMsgs), &error))
    Debug::LogError("DownloadManager->SaveFileVer " + groupName + ": " + error);
}

void DownloadManager::SaveFileVer(const std::pair<const std::string, VersionEntries>& group) {
  SaveFileVer(group.first, group.second);
}

engine::Routine DownloadManager::DownLoading(DownLoadFileUnit unit, std::function<void()> onSuccess,
                                             std::function<void()> onProgress, UnitCallback onFailure) {
  const std::string url = unit.DownLoadUrl();
  const std::string target = unit.FilePath();
  if (target.empty() || downloads::HasParentSegment(target)) {
    // Not queued again: it would fail the same way on every try.
    Debug::LogError("DownloadManager->refused save path '" + target + "' of " + url);
    // The wait keeps onFailure from running inside StartDownLoad, so a run of refused units does
    // not nest calls.
    co_await engine::NextFrame{};
    downloads::Call(onFailure, unit);
    co_return;
  }
  try {
    fs::path folder = fs::path(target).parent_path();
    if (!folder.empty()) fs::create_directories(folder);
  } catch (const std::exception& e) { Debug::LogError(e.what()); }
  const std::string part = target + ".download";
  const uint64_t generation = _generation;
  // Length and SHA-1 are taken as the bytes arrive, so the finished file is never read again
  // and the main thread hashes nothing: the hashing thread reads the temporary file back from
  // the system's cache while it grows (the transfer thread only says how much is in, and copies
  // nothing), and the last byte of the unit's length closes the digest there, so it is ready
  // when the main thread sees the end. A body longer than the unit fails as soon as it passes
  // the length.
  auto check = std::make_shared<downloads::BackgroundSha1>(part);
  auto request = engine::WebRequest::Get(downloads::RequestUrl(url));
  request->SetDownloadFile(part);
  request->SetMaxBodyBytes(unit.Length());
  const int64_t expected = unit.Length();
  // The observer holds its own reference to `check`, which therefore lives as long as the request
  // may report to it.
  request->SetStoredObserver([check, expected](int64_t stored) {
    check->Stored(stored);
    if (stored == expected) check->Finish();
  });
  request->SendWebRequest();
  curDownLoadLine += 1;
  while (!request->IsDone()) {
    // Progress goes out once a second; a transfer that ends in between goes on at once, so a
    // small file does not hold its line for a whole second.
    const double until = engine::Time::time() + 1.0;
    co_await engine::WaitUntil{[&request, until] { return request->IsDone() || engine::Time::time() >= until; }};
    if (request->IsDone()) break;
    if (onProgress) {
      const float progress = request->downloadProgress();
      // Whole percent, rounded down: 2,000 bytes at a progress of 0.579 count as 2000 * 57 / 100 =
      // 1140.
      const auto percent = static_cast<int64_t>(std::trunc(progress * 100.0f));
      m_fileDownLoadSize[url] = unit.Length() * percent / 100;
      downloads::Call(onProgress);
      // StopAllDownload has already zeroed curDownLoadLine, so going on to the decrement below
      // would take it to -1.
      if (generation != _generation) co_return;  // the listener stopped the download
    }
  }
  curDownLoadLine -= 1;
  // The partial bytes are dropped before OnUnitSucceeded adds the full length to
  // m_curDownloadSize; otherwise the progress sum would count them twice.
  m_fileDownLoadSize.erase(url);

  std::string why;
  bool ok = request->result() == engine::WebRequest::Result::Success;
  if (!ok) why = request->error();
  request->Dispose();
  if (ok && check->length() != unit.Length()) {
    ok = false;
    why = "length " + std::to_string(check->length()) + " != " + std::to_string(unit.Length());
  }
  if (ok && !check->done()) {
    // The hashing thread is still on the last pieces (an empty unit never started it).
    check->Finish();
    while (!check->done()) co_await engine::NextFrame{};
  }
  if (ok && !check->error().empty()) {
    ok = false;
    why = check->error();
  }
  if (ok) {
    std::string digest = engine::crypto::Base64Encode(check->digest());
    if (digest != unit.Hash()) {
      ok = false;
      why = "hash " + digest + " != " + unit.Hash();
    }
  }
  if (ok) {
    // A large file off the main thread: renaming over a large old file takes milliseconds.
    downloads::BackgroundReplace replace(part, target, unit.Length());
    while (!replace.done()) co_await engine::NextFrame{};
    why = replace.error();
    ok = why.empty();
  }
  if (!ok) {
    Debug::LogWarning("DownloadManager->" + url + ": " + why);
    std::error_code ec;
    fs::remove(part, ec);
    // Queued before the callback, because OnLineFailed calls StartDownLoad, which does nothing on
    // an empty list. At the end, so that the other waiting units go first.
    m_downLoadList.push_back(unit);
    downloads::Call(onFailure, unit);
    co_return;
  }
  OnUnitSucceeded(unit);
  // After a stop the list is empty and both totals are 0, so onSuccess would take 0 == 0 for a
  // finished download and call allDownloadFinishCallBack.
  if (generation != _generation) co_return;  // a group listener stopped the download
  downloads::Call(onSuccess);
}

void DownloadManager::OnUnitSucceeded(const DownLoadFileUnit& unit) {
  const std::string& group = unit.GroupName();
  // Set before the save below, so that the written version file includes this file's entry.
  localMsgDic[group].Set(unit.FileName(), unit.Msg());
  m_curDownloadSize += unit.Length();
  auto current = m_currentGroupsSize.find(group);
  if (current != m_currentGroupsSize.end()) {
    current->second += unit.Length();
    auto total = m_downloadGroupsSize.find(group);
    // Equality comes with the group's last file: with files of 100 and 200 bytes and a total of
    // 300, the second one writes the version file. A group stopped earlier has nothing saved here.
    if (total != m_downloadGroupsSize.end() && current->second == total->second) {
      SaveFileVer(group, localMsgDic[group]);
      Debug::Log("下载完成:" + group + " = " + SizeText(total->second));
    }
  }
  current = m_currentGroupsSize.find(group);
  auto listener = downloadGroupCallBack.find(group);
  if (listener != downloadGroupCallBack.end() && listener->second && current != m_currentGroupsSize.end()) {
    auto total = m_downloadGroupsSize.find(group);
    int64_t all = total == m_downloadGroupsSize.end() ? 0 : total->second;
    int64_t done = current->second;
    downloads::Call(listener->second, Fraction(done, all), group + " : " + SizeText(done) + "/" + SizeText(all));
  }
}

// Each call opens one line, and onSuccess keeps it going until the list is empty. With several
// lines, one that finds the list empty while others still transfer sees the totals differ and just
// ends; the line that completes the last file sees them equal and reports the end.
void DownloadManager::StartDownLoad() {
  if (m_downLoadList.empty()) return;
  DownLoadFileUnit unit = std::move(m_downLoadList.front());
  m_downLoadList.pop_front();
  auto onSuccess = [this] {
    if (!m_downLoadList.empty()) {
      StartDownLoad();
    } else if (m_downloadSize == m_curDownloadSize) {
      downloads::Call(allDownloadFinishCallBack);
      Debug::Log("所有资源下载完成");
      StopAllDownload();
    }
  };
  auto onProgress = [this] {
    int64_t size = 0;
    for (const auto& [url, bytes] : m_fileDownLoadSize) size += bytes;
    UpdateWebRequestProgress(size);
  };
  auto onFailure = [this](const DownLoadFileUnit& failed) { OnLineFailed(failed); };
  StartCoroutine(DownLoading(std::move(unit), onSuccess, onProgress, onFailure));
}

void DownloadManager::OnLineFailed(const DownLoadFileUnit& unit) {
  Debug::LogError("下载失败:" + unit.DownLoadUrl());
  // While the network is reachable the line goes straight on with the front unit; otherwise it
  // ends, and RETRY in the dialog opens the free lines again.
  if (engine::Platform::InternetReachability() != engine::NetworkReachability::NotReachable) {
    StartDownLoad();
    return;
  }
  IDownloadUi* ui = IDownloadUi::Get();
  if (ui == nullptr) return;
  // The dialog can outlast the manager; the Ref lets the RETRY handler notice that it is gone.
  engine::Ref<DownloadManager> self(this);
  ui->ShowConnectionLost(2, "CONNECTION LOST! PLEASE CHECK YOUR INTERNET CONNECTION AND TRY AGAIN!", false, "RETRY",
                         [self] {
                           if (DownloadManager* m = self.get()) m->RetryFreeLines();
                         });
}

void DownloadManager::RetryFreeLines() {
  // Taken once, since StartDownLoad can raise curDownLoadLine during the loop: with 4 lines and 1
  // in flight, 3 are opened. Calls beyond the end of the list do nothing, and neither does a
  // second RETRY while all lines are busy.
  const int32_t free = downLoadLine - curDownLoadLine;
  for (int32_t i = 0; i < free; ++i) StartDownLoad();
}

void DownloadManager::SaveFile(const DownLoadFileUnit& unit, const std::string& data) {
  const std::string& path = unit.FilePath();
  if (path.empty() || downloads::HasParentSegment(path)) {
    Debug::LogError("DownloadManager->refused save path '" + path + "'");
    return;
  }
  std::string error;
  if (!WriteReplacing(path, data, &error)) Debug::LogError("DownloadManager->SaveFile: " + error);
}

// `size` is the sum over the transfers in flight: with 100 bytes completed, 100 in flight and 400
// in all, the fraction is 0.5.
void DownloadManager::UpdateWebRequestProgress(int64_t size) {
  const int64_t done = size + m_curDownloadSize;
  const std::string text = SizeText(done) + "/" + SizeText(m_downloadSize);
  Debug::Log(text);
  const float fraction = Fraction(done, m_downloadSize);
  downloads::Call(allDownloadTextCallBack, text);
  downloads::Call(allDownloadPressCallBack, fraction);
  IDownloadUi* ui = IDownloadUi::Get();
  if (ui != nullptr && ui->HasDownloadPhase()) ui->SetDownloadPhase(fraction, "DownLoading Resources " + text);
}

void DownloadManager::ChangeDownloadCallback(const std::string& groupName, GroupCallback dgCallback) {
  downloadGroupCallBack[groupName] = std::move(dgCallback);
}

bool DownloadManager::CheckIsDownLoadGroup(const std::string& groupName) const {
  auto total = m_downloadGroupsSize.find(groupName);
  if (total == m_downloadGroupsSize.end()) return false;
  auto current = m_currentGroupsSize.find(groupName);
  // A group with a total but no completed entry counts as 0 bytes done.
  int64_t done = current == m_currentGroupsSize.end() ? 0 : current->second;
  return done < total->second;
}

// Clears the state of one download; ftp, version, downLoadLine and the allDownload callbacks stay
// set for the next.
void DownloadManager::StopAllDownload() {
  StopAllCoroutines();
  // A listener can call this from inside DownLoading; that routine still has code to run and
  // learns of the stop from this number.
  ++_generation;
  downloadGroupCallBack.clear();
  m_downloadGroupsSize.clear();
  m_currentGroupsSize.clear();
  m_fileDownLoadSize.clear();
  localMsgDic.clear();
  m_downLoadList.clear();
  m_downloadSize = 0;
  // Nothing is in flight any more, and the next download counts from zero.
  curDownLoadLine = 0;
  m_curDownloadSize = 0;
}

engine::Routine DownloadManager::DownLoadGroup(std::vector<DownloadGroupValue> /*groups*/) {
  downloads::Call(allDownloadFinishCallBack);
  co_await engine::NextFrame{};
}

// DownloadManager::Instance() creates nothing, so a manager has to be added to an object, as the
// second function does.
void RegisterContentManagers() {
  // A component made while another lives removes itself.
  StartScene::AddManager("FileMaster", [](engine::GameObject& root) { root.AddComponent<FileMaster>(); });
  StartScene::AddManager("DownloadManager", [](engine::GameObject& root) { root.AddComponent<DownloadManager>(); });
}
