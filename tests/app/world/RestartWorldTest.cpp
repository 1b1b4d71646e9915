// The demo world as `make run` starts it (its settings, reeldev beside it, the runner's own start
// path, the stepped clock), with the game's socket to a peer on 127.0.0.1, restarted ten times:
// every count of the world is what it was after the first boot, and the cash-out records are
// what they were when the old world went.
#include <gtest/gtest.h>

#include <dirent.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "app/reelhost/Runner.h"
#include "cashout/SRedeemPresenter.h"
#include "content/AESHelper.h"
#include "engine/base/Clock.h"
#include "engine/base/Paths.h"
#include "engine/base/Platform.h"
#include "engine/base/Settings.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/lua/RefCount.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/tween/Tween.h"
#include "framework/dialog/SDialogManager.h"
#include "framework/master/LanguageMgr.h"
#include "framework/master/SDataManager.h"
#include "host/GameMaster.h"
#include "host/StartScene.h"
#include "host/TimeManager.h"
#include "lua/LuaManager.h"
#include "net/NetworkManager.h"
#include "net/SocketClient.h"
#include "sdk/bridge/Mgr.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "engine/ui/GRoot.h"
#include "ui/Curtain.h"
#include "ui/PoolManager.h"
#include "ui/Restart.h"
#include "ui/Tw.h"
#include "ui/UIManager.h"

namespace {

using namespace std::chrono_literals;

// A TCP peer on 127.0.0.1 that accepts connections and holds them until the other side closes.
class Peer {
 public:
  Peer() {
    listen_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(listen_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    listen(listen_, 8);
    socklen_t len = sizeof a;
    getsockname(listen_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
    thread_ = std::thread([this] { Loop(); });
  }
  ~Peer() {
    stop_ = true;
    thread_.join();
    for (int fd : open_) close(fd);
    close(listen_);
  }
  int port() const { return port_; }
  // Connections open now, once the peer has seen everything that has arrived (at most 2 s).
  int Open() {
    const int seen = idle_.load();
    for (auto until = std::chrono::steady_clock::now() + 2s; idle_.load() < seen + 2;) {
      if (std::chrono::steady_clock::now() > until) break;
      std::this_thread::sleep_for(1ms);
    }
    std::lock_guard lock(lock_);
    return int(open_.size());
  }
  // The peer's own descriptors (the listener and the connections it holds).
  std::set<int> Fds() {
    std::lock_guard lock(lock_);
    std::set<int> fds(open_.begin(), open_.end());
    fds.insert(listen_);
    return fds;
  }

 private:
  void Loop() {
    while (!stop_) {
      std::vector<pollfd> fds{{listen_, POLLIN, 0}};
      {
        std::lock_guard lock(lock_);
        for (int fd : open_) fds.push_back({fd, POLLIN, 0});
      }
      if (poll(fds.data(), fds.size(), 10) <= 0) {
        ++idle_;
        continue;
      }
      std::lock_guard lock(lock_);
      if (fds[0].revents & POLLIN)
        if (int fd = accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC); fd >= 0) open_.insert(fd);
      for (size_t i = 1; i < fds.size(); ++i) {
        if (fds[i].revents == 0) continue;
        char buf[4096];
        if (recv(fds[i].fd, buf, sizeof buf, 0) <= 0) {
          close(fds[i].fd);
          open_.erase(fds[i].fd);
        }
      }
    }
  }
  int listen_ = -1;
  int port_ = 0;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::atomic<int> idle_{0};
  std::mutex lock_;
  std::set<int> open_;
};

// Sockets this process has open, the peer's own left out.
int OsSockets(const std::set<int>& except) {
  int n = 0;
  DIR* dir = opendir("/proc/self/fd");
  if (dir == nullptr) return -1;
  while (dirent* e = readdir(dir)) {
    if (e->d_name[0] == '.') continue;
    const int fd = std::atoi(e->d_name);
    char target[64] = {};
    std::string link = std::string("/proc/self/fd/") + e->d_name;
    if (readlink(link.c_str(), target, sizeof target - 1) > 0 && std::string(target).rfind("socket:", 0) == 0 &&
        except.count(fd) == 0)
      ++n;
  }
  closedir(dir);
  return n;
}

int GameObjects(const engine::GameObject& go) {
  int n = 1;
  for (const auto& child : go.children()) n += GameObjects(*child);
  return n;
}

// The restart's own furniture, made by the first restart and kept for the next: the curtain and
// "login_view" under it.
std::vector<const engine::GameObject*> Furniture() {
  std::vector<const engine::GameObject*> out;
  if (Curtain* c = Curtain::Existing()) out.push_back(c->gameObject());
  if (UIManager* ui = UIManager::Instance())
    if (auto* login = ui->GetUI(restart::kLoginView)) out.push_back(login);
  return out;
}

int Behaviours(const engine::GameObject& go) {
  int n = 0;
  for (const auto& c : go.components())
    if (auto* b = dynamic_cast<engine::Behaviour*>(c.get()); b != nullptr && !b->IsDestroyed()) ++n;
  for (const auto& child : go.children()) n += Behaviours(*child);
  return n;
}

int SceneObjects() {
  int n = 0;
  for (const auto* f : Furniture()) n -= GameObjects(*f);
  std::vector<engine::Scene*> scenes{engine::SceneManager::DontDestroyOnLoadScene()};
  if (auto* s = engine::SceneManager::GetActiveScene(); s != scenes[0]) scenes.push_back(s);
  for (engine::Scene* s : scenes)
    if (s != nullptr)
      for (auto* root : s->GetRootGameObjects()) n += GameObjects(*root);
  return n;
}

// Every record of the record store as JSON text, by record name.
std::map<std::string, std::string> Records() {
  std::map<std::string, std::string> out;
  for (const auto& option : Master::SDataManager::options()) out[option->name] = option->storeObject();
  return out;
}

// The settings `make run` reads, relative folders taken from the settings file's folder (as the
// runner's main does), with a fresh data folder.
void UseMakeRunSettings(const std::string& dataDir) {
  using engine::Settings;
  const std::filesystem::path src = REEL_SOURCE_DIR;
  std::string error;
  ASSERT_TRUE(Settings::LoadFile((src / "reelhost.toml").string(), &error)) << error;
  for (const char* key : {"paths.data_dir", "paths.package_dir", "log.file", "reeldev.config", "reeldev.binary"}) {
    std::string v = Settings::GetString(key);
    if (!v.empty() && std::filesystem::path(v).is_relative()) Settings::Set(key, (src / v).lexically_normal().string());
  }
  Settings::Set("paths.data_dir", dataDir);
  Settings::Set("reeldev.binary", std::string(REEL_BINARY_DIR) + "/app/reeldev");
  engine::Paths::SetPersistentDataPath(dataDir);
  engine::Paths::SetStreamingAssetsPath(Settings::GetString("paths.package_dir"));
  engine::Platform::SetAppVersion(Settings::GetString("app.version", "1.0.0"));
  if (Settings::Has("crypto.aes_key")) AESHelper::SetDefaultKey(Settings::GetString("crypto.aes_key"));
  if (Settings::Has("crypto.aes_iv")) AESHelper::SetDefaultIV(Settings::GetString("crypto.aes_iv"));
  engine::Clock::UseVirtual();
}

struct Counter {
  const char* name;
  std::function<int64_t()> read;
};

int64_t PresenterListeners() {
  auto* p = SRedeem::SRedeemPresenter::Current();
  if (p == nullptr) return -1;
  int64_t n = 0;
  for (int e = 0; e <= int(SRedeem::SRedeemPresenter::EventType::OnLimitBonusNewRound); ++e)
    n += p->listener.items.Count(SRedeem::SRedeemPresenter::EventType(e));
  return n;
}

int64_t PoolCopies() {
  int64_t n = 0;
  if (PoolManager* pools = PoolManager::Instance())
    for (const auto& [poolName, items] : pools->pool)
      for (const auto& [itemName, item] : items) n += int64_t(item->liveCount());
  return n;
}

// What the world holds, read right after a boot (before its first frame of play).
std::vector<Counter> WorldCounters() {
  auto& app = engine::Application::Instance();
  return {
      {"game objects in the scenes", [] { return SceneObjects(); }},
      {"behaviours",
       [&app] {
         int64_t n = int64_t(app.BehaviourCount());
         for (const auto* f : Furniture()) n -= Behaviours(*f);
         return n;
       }},
      {"Lua references held by the host", [] { return int64_t(engine::lua::LiveRefCount()); }},
      {"running tweens", [] { return int64_t(engine::tween::TweenEngine::Get().activeCount()); }},
      {"tween facade registrations",
       [] {
         auto c = ui::tw::counts();
         return int64_t(c.nodesA + c.nodesX + c.listX + c.objectsB + c.objectsY);
       }},
      {"routines", [&app] { return int64_t(app.Routines().Count()); }},
      {"presenter timers",
       [] {
         auto* p = SRedeem::SRedeemPresenter::Current();
         return p ? int64_t(p->timer.Count()) : -1;
       }},
      {"script timers",
       [] { return TimeManager::Instance() ? int64_t(TimeManager::Instance()->dicTimeMsgs.size()) : -1; }},
      {"pool copies", [] { return PoolCopies(); }},
      {"queued pop-ups", [] { return int64_t(UIManager::Instance()->uiNames.size()); }},
      {"registered screens",
       [] {
         const auto& uis = UIManager::Instance()->uis;
         return int64_t(uis.size() - uis.count(restart::kLoginView));
       }},
      {"toolkit nodes on the root",
       [] { return engine::ui::GRoot::exists() ? int64_t(engine::ui::GRoot::inst()->numChildren()) : 0; }},
      {"open dialogs", [] { return int64_t(Master::SDialogManager::instance()->registeredCount()); }},
      {"sockets in the registry", [] { return int64_t(NetworkManager::Instance()->sockets.size()); }},
      {"socket clients alive", [] { return int64_t(SocketClient::liveCount()); }},
      {"socket clients alive, as the scripts read it",
       [] { return LuaManager::Instance()->DoString("return host.SocketClient.liveCount")[0].As<int64_t>(); }},
      {"SDK listeners", [] { return int64_t(sdk::bridge::Mgr::Listeners().Total()); }},
      {"presenter listeners", [] { return PresenterListeners(); }},
      {"language listeners",
       [] {
         return int64_t(Language::LanguageMgr::Instance()->listener.items.Count(
             Language::LanguageMgr::EventType::OnLanguageChange));
       }},
  };
}

class RestartWorldTest : public ::testing::Test {
 protected:
  static constexpr double kStep = 0.05;  // make run's frame

  bool Booted() {
    LuaManager* lm = LuaManager::Instance();
    return lm != nullptr && lm->luaEnv &&
           lm->luaEnv->Globals().Get<engine::lua::LuaRef>("game").type() != engine::lua::Type::Nil;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine::Application::Instance().Step(kStep);
  }
  void Seconds(double s) { Frames(int(s / kStep + 0.5)); }
  // Steps until the game's socket reports its connection (at most 200 frames).
  bool UntilConnected() {
    for (int i = 0; i < 200; ++i) {
      auto s = NetworkManager::Instance()->GetSocket("game");
      if (s && s->connected()) return true;
      Frames(1);
    }
    return false;
  }
};

// What differs between two readings of the counters, one line a counter ("" when nothing does).
std::string Differences(const std::vector<Counter>& counters, const std::vector<int64_t>& first,
                        const std::vector<int64_t>& now) {
  std::string out;
  for (size_t i = 0; i < counters.size(); ++i)
    if (first[i] != now[i])
      out += std::string(counters[i].name) + ": " + std::to_string(first[i]) + " after the first boot, " +
             std::to_string(now[i]) + " now\n";
  return out;
}

std::vector<int64_t> Read(const std::vector<Counter>& counters) {
  std::vector<int64_t> out;
  for (const auto& c : counters) out.push_back(c.read());
  return out;
}

// The records that differ between two readings of the store, by name.
std::string Changed(const std::map<std::string, std::string>& before, const std::map<std::string, std::string>& now) {
  std::string out;
  for (const auto& [name, text] : now) {
    auto it = before.find(name);
    if (it == before.end()) out += name + " is new: " + text + "\n";
    else if (it->second != text) out += name + " was " + it->second + "\n  now " + text + "\n";
  }
  for (const auto& [name, text] : before)
    if (now.count(name) == 0) out += name + " is gone\n";
  return out;
}

int64_t CashOutRecords() {
  auto* p = SRedeem::SRedeemPresenter::Current();
  return p ? int64_t(p->data().recordList.size()) : -1;
}

TEST_F(RestartWorldTest, TenRestartsLeaveNothingOfTheOldWorld) {
  test::TempDir dir;
  test::LogCapture log;
  Peer peer;
  UseMakeRunSettings(dir / "data");
  // The demo's own start-up script, and then the game's connection to its server.
  const std::string gate = dir / "EnterGate.lua";
  test::WriteAll(gate, test::ReadAll(std::string(REEL_SOURCE_DIR) + "/games/demo/Resources/EnterGate.txt") +
                           "\nlocal net = host.NetworkManager.Instance\n"
                           "net:AddSocket(\"game\", function(id, msg) end)\n"
                           "net:SendConnect(\"game\", \"127.0.0.1\", " +
                           std::to_string(peer.port()) + ")\n");
  RunnerOptions options;
  options.screen = "360x640";
  options.enterGateFile = gate;
  ASSERT_EQ(PrepareRunner(options), -1);
  // The store as the restart leaves it, just before the new world boots.
  auto beforeBoot = std::make_shared<std::map<std::string, std::string>>();
  GameMaster::SetRestartSteps([beforeBoot]() -> engine::Routine {
    co_await restart::RestartWorld();
    *beforeBoot = Records();
  });
  StartScene::Register();
  engine::SceneManager::LoadScene(StartScene::kName);

  for (int i = 0; i < 100 && !Booted(); ++i) Frames(1);
  ASSERT_TRUE(Booted());
  GameMaster* gm = GameMaster::Instance();
  const auto counters = WorldCounters();
  const std::vector<int64_t> first = Read(counters);
  ASSERT_TRUE(UntilConnected());
  const int firstPeer = peer.Open();
  const int firstOs = OsSockets(peer.Fds());
  EXPECT_EQ(firstPeer, 1);

  for (int round = 1; round <= 10; ++round) {
    SCOPED_TRACE("restart " + std::to_string(round));
    // The player wins cash and the game cashes out what it can; a pop-up waits in the queue.
    Seconds(3);
    LuaManager::Instance()->DoString("game:AddValue('Dollar', 2) require('game.cashout').TryCashOut()", "round");
    Seconds(0.5);
    UIManager::Instance()->ShowUIList(1, "", "", nullptr, [](engine::GameObject*) {});
    const int64_t records = CashOutRecords();
    const int restarts = gm->restartCount();
    gm->ReStart();
    for (int i = 0; i < 200 && gm->restartCount() == restarts; ++i) Frames(1);
    ASSERT_EQ(gm->restartCount(), restarts + 1);
    ASSERT_TRUE(Booted());
    EXPECT_EQ(Changed(*beforeBoot, Records()), "");
    EXPECT_EQ(CashOutRecords(), records) << "cash-out records before the restart and after";
    EXPECT_EQ(Differences(counters, first, Read(counters)), "");
    ASSERT_TRUE(UntilConnected());
    EXPECT_EQ(peer.Open(), firstPeer) << "connections the peer holds";
    EXPECT_EQ(OsSockets(peer.Fds()), firstOs) << "sockets open in this process";
  }
  const int64_t kept = CashOutRecords();
  EXPECT_GT(kept, 0);
  std::string errors;
  for (const auto& e : log.entries())
    if (e.type == engine::LogType::Error || e.type == engine::LogType::Exception) errors += e.text + "\n";
  EXPECT_EQ(errors, "") << "no old world's callback is called once it is over";
  // The run ends as the runner's own does: reeldev stopped, every object gone, records written.
  EXPECT_EQ(FinishRunner(0, options), 0);
  engine::Application::Instance().Reset();
  engine::Application::Instance().RunSaveHooks(engine::SaveMoment::Quit);
  engine::PlayerPrefs::Close();
}

}  // namespace
