/*
 * Polls a folder tree from a frame hook and restarts the Lua world when its scripts change and
 * compile. Start records a first snapshot, then registers Poll and a drawing layer; Stop removes
 * both and clears the state. Poll compares a new snapshot with the stored one, compiles what
 * differs and either calls ReStart or stores a message that DrawRefused paints. They all share the
 * single State returned by S().
 */
#include "Watch.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <system_error>

#include "engine/base/Clock.h"
#include "engine/base/Debug.h"
#include "engine/core/Application.h"
#include "engine/lua/State.h"
#include "engine/render/DrawList.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"
#include "engine/render/Text.h"
#include "host/GameMaster.h"

namespace watch {
namespace {

namespace fs = std::filesystem;

// Two stamps are equal when both time and size match, so an edit that keeps the size still counts
// through its time.
struct Stamp {
  fs::file_time_type time;
  uintmax_t size = 0;
  bool operator==(const Stamp&) const = default;
};
using Snapshot = std::map<std::string, Stamp>;

constexpr int kLayerOrder = 100001;  // above the log overlay and the curtain
constexpr int kFontSize = 22;
constexpr float kMargin = 8;

struct State {
  std::string folder;
  Snapshot files;
  std::set<std::string> broken;  // files whose last version did not compile
  double nextPoll = 0;
  int hook = 0;
  int layer = 0;
  std::string refused;
  // The message that layout was built from; DrawRefused compares it with refused to see whether
  // the layout is out of date.
  std::string laidOut;
  engine::render::TextLayout layout;
};

State& S() {
  static State s;
  return s;
}

Snapshot Scan(const std::string& folder) {
  Snapshot out;
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) return out;
  for (fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec), end;
       !ec && it != end; it.increment(ec)) {
    // Kept apart from the walk's own error code, so trouble with one file does not end the scan.
    std::error_code fileEc;
    if (it->path().extension() != ".lua" || !it->is_regular_file(fileEc)) continue;
    Stamp stamp{it->last_write_time(fileEc), it->file_size(fileEc)};
    if (!fileEc) out[it->path().string()] = stamp;
  }
  return out;
}

// Compiles the file without running it; the Lua message ("file:line: message") when it fails.
std::string CompileError(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return path + ": cannot be read";
  std::ostringstream text;
  text << in.rdbuf();
  std::string code = text.str();
  try {
    engine::lua::State compiler;
    // The leading "@" makes Lua treat the chunk name as a file name, which gives messages their
    // "file:line:" start.
    compiler.LoadChunk(code, "@" + path);  // compiled, never run
  } catch (const std::exception& e) { return e.what(); }
  return {};
}

void DrawRefused(engine::render::DrawList& list) {
  State& s = S();
  if (s.refused.empty()) return;
  float width = static_cast<float>(engine::Screen::width());
  if (s.laidOut != s.refused) {
    engine::render::TextStyle style;
    style.font.size = kFontSize;
    style.wrapWidth = width - 2 * kMargin;
    style.color = engine::render::Color::Rgba(255, 40, 40);
    s.layout = engine::render::TextLayout::Build(s.refused, style);
    s.laidOut = s.refused;
  }
  float height = s.layout.height() + 2 * kMargin;
  list.AddRect({0, 0, width, height}, engine::render::Color::Rgba(0, 0, 0, 200));
  list.AddText(s.layout, kMargin, kMargin, engine::render::Color::Rgba(255, 40, 40));
}

void Poll() {
  State& s = S();
  double now = engine::Clock::Realtime();
  if (now < s.nextPoll) return;
  // Set before the checks below, so a pass that returns early also waits a full interval.
  s.nextPoll = now + kPollSeconds;
  GameMaster* master = GameMaster::Instance();
  // While a restart runs, changes wait: the next look after it sees them.
  if (master == nullptr || master->restarting()) return;
  Snapshot current = Scan(s.folder);
  if (current == s.files) return;
  // Broken files are compiled again even when unchanged. If a.lua is broken and b.lua is then
  // edited, both are compiled, and the reload stays refused until a.lua is mended or deleted.
  std::set<std::string> toCompile = s.broken;
  for (const auto& [path, stamp] : current) {
    auto old = s.files.find(path);
    if (old == s.files.end() || !(old->second == stamp)) toCompile.insert(path);
  }
  // Deleted files leave the set. A change that is just a deletion compiles nothing and still
  // restarts.
  for (auto it = toCompile.begin(); it != toCompile.end();)
    it = current.count(*it) != 0 ? std::next(it) : toCompile.erase(it);
  // Stored before compiling, so a refused version is not compiled again at each poll; the next
  // change to the folder triggers the next attempt.
  s.files = std::move(current);
  s.broken.clear();
  std::string firstError;
  for (const std::string& path : toCompile) {
    std::string error = CompileError(path);
    if (error.empty()) continue;
    s.broken.insert(path);
    engine::Debug::LogError("reelhost->reload refused: " + error);
    if (firstError.empty()) firstError = error;
  }
  if (!firstError.empty()) {
    s.refused = "reload refused: " + firstError;
    return;
  }
  s.refused.clear();
  engine::Debug::Log("reelhost->reload: " + std::to_string(toCompile.size()) + " changed file(s) under " + s.folder);
  master->ReStart();
}

}  // namespace

void Start(const std::string& folder) {
  Stop();
  State& s = S();
  s.folder = folder;
  // The files present now are the baseline, so the first poll does not restart for them.
  s.files = Scan(folder);
  s.nextPoll = engine::Clock::Realtime() + kPollSeconds;
  std::error_code ec;
  if (!fs::is_directory(folder, ec))
    engine::Debug::LogWarning("reelhost->--watch: " + folder + " is not a folder yet; watching for it");
  else engine::Debug::Log("reelhost->watching " + std::to_string(s.files.size()) + " Lua files under " + folder);
  s.hook = engine::Application::Instance().AddFrameHook(&Poll);
  s.layer = engine::render::RenderSystem::Get().AddLayer(kLayerOrder, &DrawRefused);
}

void Stop() {
  State& s = S();
  if (s.hook != 0) engine::Application::Instance().RemoveFrameHook(s.hook);
  if (s.layer != 0) engine::render::RenderSystem::Get().RemoveLayer(s.layer);
  // The zeroed ids make a second Stop, or the one at the head of Start, do nothing.
  s = State{};
}

const std::string& RefusedMessage() { return S().refused; }

}  // namespace watch
