/*
 * Gives a downloader test its server, its folders and its clock. DownloadTest hangs a
 * DownloadManager on a game object, points it at a ContentServer and at a temp folder, and
 * installs a FakeUi. A test puts bodies and faults in the server, queues units with their totals,
 * starts the lines and then steps frames through Until, while the server answers on threads of its
 * own. One mutex guards the server's files, fault plans and counters, as both sides use them. The
 * version must be set before units are queued, because FileUrl builds it into their URLs.
 */
#pragma once
// Downloader tests: a content server on 127.0.0.1 with faults per file, a fake download UI,
// and the steps the scripts take to queue a group.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "content/DownloadManager.h"
#include "content/DownloadUi.h"
#include "content/StaticData.h"
#include "engine/base/Paths.h"
#include "engine/core/GameObject.h"
#include "engine/crypto/Base64.h"
#include "engine/crypto/Digest.h"
#include "engine/web/WebTestServers.h"
#include "support/EngineFixture.h"
#include "support/ListenBacklog.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace test {

// Unit hashes and version entries made by hand go through here, so the result must have the form
// the downloader compares a body's digest with.
inline std::string Sha1Base64(const std::string& bytes) {
  return engine::crypto::Base64Encode(engine::crypto::Sha1Digest(bytes));
}

// Serves files under /cdn/<path>; a fault can be set per path for a number of requests.
class ContentServer {
 public:
  // Truncated, WrongBytes and Longer are complete HTTP answers whose length fits the body sent, so
  // only the unit's hash or length shows them up. DropMidBody announces the full length and then
  // breaks the connection. Hold waits for Release.
  enum class Fault { None, Status500, Truncated, WrongBytes, Longer, DropMidBody, Hold };

  ContentServer() {
    auto& s = http_.server();
    // A held answer blocks its worker thread, so the pool has to be larger than the number of
    // answers held at once, or other requests would wait behind them.
    s.new_task_queue = [] { return new httplib::ThreadPool(32); };
    // The pattern is matched against the path without its query, so a version file asked for with
    // "?ver" is still found under its plain name.
    s.Get(R"(/cdn/(.*))", [this](const httplib::Request& req, httplib::Response& res) { Serve(req, res); });
    http_.Start();
    test::WidenBacklog(http_.port());
  }
  ~ContentServer() {
    Release();
    {
      // Set under the mutex so that a provider between testing its condition and going to sleep
      // can't miss it. An answer that starts to wait later sees stopping_ and returns at once.
      std::lock_guard<std::mutex> lock(mutex_);
      stopping_ = true;
    }
    cv_.notify_all();
    // Comes after the waits are ended, since a provider still asleep would keep its worker thread
    // busy. It also has to happen here: http_ is declared first and so destroyed last, after the
    // maps its handlers use.
    http_.Stop();
  }

  // The content server base URL (DownloadManager::ftp).
  std::string Base() const { return http_.Url("/cdn/"); }
  void Put(const std::string& path, std::string body) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Replaces an earlier body; an answer already under way keeps the copy Serve took.
    files_[path] = std::move(body);
  }
  // Every file under dir, served under prefix + its relative path.
  void PutFolder(const std::string& prefix, const std::string& dir) {
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir))
      if (e.is_regular_file())
        Put(prefix + std::filesystem::relative(e.path(), dir).string(), ReadAll(e.path().string()));
  }
  // times < 0: every request.
  void SetFault(const std::string& path, Fault fault, int times = -1, size_t holdBytes = 0) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Replaces the whole plan, with its remaining count; times 0 means no fault. Only Hold reads
    // holdBytes, which must not exceed the body's length.
    faults_[path] = {fault, times, holdBytes};
  }
  // Lets the answers held now go on.
  void Release() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      // A count rather than a flag: an answer waits for it to differ from the value it saw, so a
      // release frees those waiting now and a later hold needs a new one.
      ++releases_;
    }
    cv_.notify_all();
  }
  int Requests(const std::string& path) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Counts unknown paths and faulty answers too, and gives 0 for a path not asked for yet. The
    // path is the part after /cdn/.
    return counts_[path];
  }
  // Request targets as they reached the server, in order.
  std::vector<std::string> Targets() {
    std::lock_guard<std::mutex> lock(mutex_);
    return targets_;
  }
  int TotalRequests() {
    std::lock_guard<std::mutex> lock(mutex_);
    return static_cast<int>(targets_.size());
  }
  // Answers of a held file that have sent their first part.
  int HeldNow() {
    std::lock_guard<std::mutex> lock(mutex_);
    // Raised when the provider begins to wait, which is after the first part was written; with
    // holdBytes 0 that is its first call.
    return held_;
  }

 private:
  struct FaultPlan {
    Fault fault = Fault::None;
    int times = 0;
    size_t holdBytes = 0;
  };

  // Takes copies of the body and the plan under the lock and answers outside it, so a long or held
  // answer doesn't block the other requests or the test thread.
  void Serve(const httplib::Request& req, httplib::Response& res) {
    std::string path = req.matches[1];
    std::string body;
    FaultPlan f;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      targets_.push_back(req.target);
      ++counts_[path];
      auto it = files_.find(path);
      if (it == files_.end()) {
        res.status = 404;
        res.set_content("not found", "text/plain");
        return;
      }
      body = it->second;
      auto ft = faults_.find(path);
      if (ft != faults_.end() && ft->second.times != 0) {
        f = ft->second;
        // Used up per request: with times 3, requests one to three get the fault and the fourth
        // finds 0 and gets the true body. A negative count is left alone and so lasts.
        if (ft->second.times > 0) --ft->second.times;
      }
    }
    switch (f.fault) {
      case Fault::None: res.set_content(body, "application/octet-stream"); return;
      case Fault::Status500:
        res.status = 500;
        res.set_content("server error", "text/plain");
        return;
      case Fault::Truncated: res.set_content(body.substr(0, body.size() / 2), "application/octet-stream"); return;
      case Fault::WrongBytes:
        // The length stays right, so only the hash can tell. Needs a body of at least one byte.
        body[0] = static_cast<char>(body[0] ^ 0x5a);
        res.set_content(body, "application/octet-stream");
        return;
      case Fault::Longer: res.set_content(body + "x", "application/octet-stream"); return;
      case Fault::DropMidBody:
        res.set_content_provider(body.size(), "application/octet-stream",
                                 [body](size_t offset, size_t, httplib::DataSink& sink) {
                                   // The provider is called again with the offset reached until
                                   // the full length is out; returning false ends the transfer
                                   // early.
                                   if (offset > 0) return false;  // the connection goes down after the first half
                                   sink.write(body.data(), body.size() / 2);
                                   return true;
                                 });
        return;
      case Fault::Hold: {
        size_t first = f.holdBytes;
        res.set_content_provider(body.size(), "application/octet-stream",
                                 [this, body, first](size_t offset, size_t, httplib::DataSink& sink) {
                                   // The first call sends the opening part and returns, so the
                                   // client has those bytes before the second call starts to wait.
                                   // With no opening part the first call waits itself.
                                   if (offset == 0 && first > 0) {
                                     sink.write(body.data(), first);
                                     return true;
                                   }
                                   std::unique_lock<std::mutex> lock(mutex_);
                                   const int gen = releases_;
                                   ++held_;
                                   cv_.wait(lock, [this, gen] { return releases_ != gen || stopping_; });
                                   --held_;
                                   if (stopping_) return false;
                                   // The rest can be large and the client slow; writing it under
                                   // the lock would stop every other request.
                                   lock.unlock();
                                   sink.write(body.data() + offset, body.size() - offset);
                                   return true;
                                 });
        return;
      }
    }
  }

  HttpServer http_;
  std::mutex mutex_;
  std::condition_variable cv_;
  std::map<std::string, std::string> files_;
  std::map<std::string, FaultPlan> faults_;
  std::map<std::string, int> counts_;
  std::vector<std::string> targets_;
  int releases_ = 0;
  bool stopping_ = false;
  int held_ = 0;
};

// Records what the downloaders show.
class FakeUi : public IDownloadUi {
 public:
  struct Dialog {
    int titleStyle;
    std::string text;
    bool showClose;
    std::string buttonText;
    std::function<void()> action;
  };
  void ShowConnectionLost(int titleStyle, const std::string& text, bool showClose, const std::string& buttonText,
                          std::function<void()> action) override {
    // The action is only stored, so nothing is retried until the test presses the button.
    dialogs.push_back({titleStyle, text, showClose, buttonText, std::move(action)});
  }
  bool HasDownloadPhase() override { return hasPhase; }
  void SetDownloadPhase(float progress, const std::string& valueText) override {
    phases.emplace_back(progress, valueText);
  }
  void ShowInGameLoading(bool show) override { loading.push_back(show); }
  // Presses the button of the last dialog.
  void PressRetry() { dialogs.back().action(); }

  std::vector<Dialog> dialogs;
  bool hasPhase = false;
  std::vector<std::pair<float, std::string>> phases;
  std::vector<bool> loading;
};

// Server entry of a version file: key|hash|size.
struct ServerEntry {
  // The whole line is kept beside its fields because changes are found by comparing whole entries.
  std::string entry, key, hash;
  int64_t size = 0;
};

// Starts at the first line break, so the header line is skipped and a text without a break gives
// no entries. For "h\na|x|1\nb|y|2" the breaks are at 1 and 7: the first entry is the 5 characters
// from 2, the second runs to the end.
inline std::vector<ServerEntry> ParseVersionFile(const std::string& text) {
  std::vector<ServerEntry> out;
  size_t start = text.find('\n');
  while (start != std::string::npos && start < text.size()) {
    size_t end = text.find('\n', start + 1);
    std::string line = text.substr(start + 1, end == std::string::npos ? std::string::npos : end - start - 1);
    // Moved on before the checks below, so a skipped line can't be read again for ever.
    start = end;
    size_t a = line.find('|'), b = line.find('|', a + 1);
    if (line.empty() || a == std::string::npos || b == std::string::npos) continue;
    out.push_back({line, line.substr(0, a), line.substr(a + 1, b - a - 1), std::stoll(line.substr(b + 1))});
  }
  return out;
}

// Runs the built reelpack tool; its output goes to *log.
inline int RunReelpack(const std::string& args, std::string* log) {
  const std::string tool = std::string(REEL_BINARY_DIR) + "/app/reelpack";
  // The process id keeps test processes that run side by side from writing to the same log.
  const std::string out = std::filesystem::temp_directory_path() / ("reelpack-" + std::to_string(::getpid()) + ".log");
  int status = std::system(("'" + tool + "' " + args + " > '" + out + "' 2>&1").c_str());
  if (log != nullptr) *log = ReadAll(out);
  std::filesystem::remove(out);
  // A tool ended by a signal has no exit code and gives -1, which can't pass for success.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Builds group `name` of version `version` from src into <cdn>/Android/version_<version>.
inline std::string BuildGroup(const std::string& src, const std::string& cdn, const std::string& name,
                              const std::string& version) {
  const std::string out = cdn + "/Android/version_" + version;
  std::string log;
  int rc = RunReelpack("group --src '" + src + "' --out '" + out + "' --group " + name + " --version " + version +
                           " --key Hd3uFz8mTc6jWs1N",
                       &log);
  // EXPECT rather than ASSERT, since ASSERT returns without a value and this function has one to
  // return.
  EXPECT_EQ(rc, 0) << log;
  return out;
}

class DownloadTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // Read before the next line changes it; the path is static and would otherwise carry over to
    // later tests.
    savedRes = StaticData::resPath();
    StaticData::SetResPath(data / "res");
    StaticData::SetDownloadPath(data / "dl");
    root = engine::GameObject::Create("GameMaster");
    dm = root->AddComponent<DownloadManager>();
    dm->ftp = server.Base();
    dm->version = "12";
    ui = std::make_shared<FakeUi>();
    IDownloadUi::Set(ui);
  }
  void TearDown() override {
    IDownloadUi::Set(nullptr);
    EngineTest::TearDown();
    StaticData::SetResPath(savedRes);
    StaticData::SetDownloadPath("");
  }

  // Frames of one virtual second until cond holds or the real-time limit passes.
  bool Until(const std::function<bool()>& cond, double realSeconds = 20) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(realSeconds);
    // Tested before each step, so a condition that already holds costs no frame.
    while (!cond()) {
      if (std::chrono::steady_clock::now() > end) return false;
      app().Step(1.0);
      // Virtual time leaps a second per frame, but sockets need real time; the pause lets the
      // transfer and server threads run.
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
  }

  std::string FileUrl(const std::string& key) const { return dm->ftp + "Android/version_" + dm->version + "/" + key; }
  std::string SavePath(const std::string& key) const { return StaticData::downloadPath() + "/" + key; }

  // What the scripts do for a group: queue every server entry that differs from the local
  // one and set the totals. Returns the keys queued.
  std::vector<std::string> QueueChanged(const std::string& group, const std::string& versionText) {
    dm->GetLocalGroupMsg(group);
    std::vector<std::string> keys;
    int64_t total = 0;
    for (const auto& e : ParseVersionFile(versionText)) {
      auto g = dm->localMsgDic.find(group);
      const std::string* local = g == dm->localMsgDic.end() ? nullptr : g->second.Find(e.key);
      // Any difference in the entry, be it hash or size, queues the file; with no local file every
      // entry is queued.
      if (local != nullptr && *local == e.entry) continue;
      dm->m_downLoadList.emplace_back(FileUrl(e.key), e.key, group, SavePath(e.key), e.hash, e.size, e.entry);
      keys.push_back(e.key);
      total += e.size;
    }
    dm->m_downloadSize += total;
    // Set, not added to, unlike the overall total above, which sums over several groups.
    dm->m_downloadGroupsSize[group] = total;
    dm->m_currentGroupsSize[group] = 0;
    return keys;
  }
  void StartLines() {
    // Starts as many lines as the manager allows, even when fewer units are queued.
    for (int i = 0; i < dm->downLoadLine; ++i) dm->StartDownLoad();
  }

  TempDir data;
  ContentServer server;
  std::string savedRes;
  std::shared_ptr<engine::GameObject> root;
  // A component of root, which has to stay alive as long as this pointer is used.
  DownloadManager* dm = nullptr;
  std::shared_ptr<FakeUi> ui;
};

}  // namespace test
