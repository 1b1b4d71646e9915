/*
 * Runs a Lua script against the live game and turns its outcome into the process's exit code.
 * Start loads the step library, hands it the C++ primitives, compiles the script and hooks Resume
 * into the frame loop. Each frame Resume calls the Lua tick, which answers with a status string;
 * anything but "running" leads to End, which logs and asks the application to quit. Once the loop
 * is over, Finish settles the exit code and clears the single global run that all of these share.
 */
#include "Playthrough.h"

#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>

#include "FrameReport.h"
#include "PlaythroughNodes.h"
#include "PlaythroughSteps.h"
#include "engine/base/Debug.h"
#include "engine/core/Application.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/lua/LuaError.h"
#include "engine/lua/State.h"
#include "engine/render/RenderSystem.h"

namespace playthrough {
namespace {

enum class State { Idle, Running, Passed, Failed };

struct Run {
  // The tick reference points into this Lua state, so it has to be dropped before the state is
  // closed or destroyed.
  std::unique_ptr<engine::lua::State> lua;
  engine::lua::LuaRef tick;
  std::string file, outDir;
  State state = State::Idle;
  int hook = 0;
  int shots = 0;
};
Run g_run;

// A screenshot name is a file name of letters, digits, '-' and '_' (no folders).
bool GoodName(const std::string& name) {
  // Since '.' and '/' are refused as well, a name cannot leave outDir or bring its own extension.
  if (name.empty() || name.size() > 64) return false;
  for (char c : name)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_') return false;
  return true;
}

void End(State state, const std::string& message) {
  // Set before Quit, so that Resume does nothing if more frames run before the loop stops.
  g_run.state = state;
  if (state == State::Passed) {
    engine::Debug::Log("reelhost->playthrough " + g_run.file + " passed: " + message);
    engine::Application::Instance().Quit(0);
  } else {
    engine::Debug::LogError("reelhost->playthrough " + g_run.file + " failed: " + message);
    // The frame the step saw, beside the named ones.
    engine::render::RenderSystem::Get().RequestCapture((std::filesystem::path(g_run.outDir) / "failed.png").string());
    engine::Application::Instance().Quit(1);
  }
}

// The library raises its count when a step begins, so the step in progress is included. Needs a
// live Lua state; a Lua error gives 0, as the number only serves log lines.
int Steps() {
  try {
    return g_run.lua->Globals().Get<engine::lua::LuaRef>("step_count").Call<int>();
  } catch (const engine::lua::LuaError&) { return 0; }
}

void Resume() {
  if (g_run.state != State::Running) return;
  std::string status;
  try {
    status = g_run.tick.Call<std::string>();
  } catch (const engine::lua::LuaError& e) { status = std::string("failed:") + e.what(); }
  if (status == "running") return;
  if (status == "passed") {
    End(State::Passed,
        std::to_string(Steps()) + " steps, " + std::to_string(g_run.shots) + " screenshots in " + g_run.outDir);
    return;
  }
  // Cuts at the first colon only: "failed:step 2, tap("a"): no node" keeps everything from "step
  // 2" on. A status without a colon is kept whole, because npos + 1 wraps to 0.
  End(State::Failed, status.substr(status.find(':') + 1));
}

// The primitives the step library is written on.
void AddPrimitives(engine::lua::State& lua, engine::lua::LuaRef& library) {
  // The raw pointer stays valid when Start moves the unique_ptr into g_run, as the state itself
  // does not move.
  engine::lua::State* L = &lua;
  // The arguments are matched by position with the first line of kSteps; a change of order or
  // number must be made in both places.
  library.Call(std::function<double()>([] { return engine::Time::unscaledTime(); }),
               std::function<engine::lua::LuaRef(std::string)>([L](std::string path) {
                 // Lua tells the two results apart by type: a string is the reason for failure, a
                 // table is the node.
                 std::string why;
                 auto node = FindVisibleNode(path, why);
                 if (!node) return L->MakeValue(why);
                 engine::lua::LuaRef t = L->NewTable();
                 t.Set("x", static_cast<double>(node->screen.x));
                 t.Set("y", static_cast<double>(node->screen.y));
                 t.Set("text", node->text);
                 return t;
               }),
               std::function<bool(std::string)>([](std::string text) { return AnyVisibleText(text); }),
               std::function<void(int, double, double)>([](int phase, double x, double y) {
                 engine::Input::Touch(static_cast<engine::TouchPhase>(phase), static_cast<float>(x),
                                      static_cast<float>(y));
               }),
               std::function<void(std::string)>([](std::string text) { engine::Input::Type(text); }),
               std::function<void(std::string)>([](std::string key) {
                 // Press and release are both injected in the same frame.
                 engine::Input::Key(key, true);
                 engine::Input::Key(key, false);
               }),
               std::function<std::string(std::string)>([](std::string name) -> std::string {
                 if (!GoodName(name)) return "a screenshot name is 1 to 64 letters, digits, '-' or '_'";
                 engine::render::RenderSystem::Get().RequestCapture(
                     (std::filesystem::path(g_run.outDir) / (name + ".png")).string());
                 // Counts requests, made before the picture is written.
                 ++g_run.shots;
                 return "";
               }),
               std::function<void(bool)>([](bool on) { frames::SetMeasuring(on); }));
}

}  // namespace

bool Start(const std::string& file, const std::string& outDir, std::string& error) {
  // A failed Start therefore leaves no earlier playthrough running.
  Reset();
  std::error_code ec;
  // Opening a folder for reading can succeed on Linux, so the stream test below would not catch
  // it.
  if (std::filesystem::is_directory(file, ec)) {
    error = file + " is a folder, not a Lua file";
    return false;
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = "cannot read " + file;
    return false;
  }
  std::ostringstream text;
  text << in.rdbuf();
  std::filesystem::create_directories(outDir, ec);
  if (!std::filesystem::is_directory(outDir, ec)) {
    error = "cannot make the folder " + outDir;
    return false;
  }
  auto lua = std::make_unique<engine::lua::State>();
  try {
    // The library runs first, because it removes globals such as io and os that the script must
    // not find.
    engine::lua::LuaRef library = lua->LoadChunk(kSteps, "=playthrough steps");
    AddPrimitives(*lua, library);
    // This only compiles the script; its first step runs at the first tick. The "@" makes Lua name
    // the file and line in error messages.
    engine::lua::LuaRef chunk = lua->LoadChunk(text.str(), "@" + file);
    lua->Globals().Get<engine::lua::LuaRef>("__playthrough_start").Call(chunk);
    g_run.tick = lua->Globals().Get<engine::lua::LuaRef>("__playthrough_tick");
  } catch (const engine::lua::LuaError& e) {
    error = e.what();
    // Dropped here because the local Lua state is destroyed on return.
    g_run.tick = {};
    return false;
  }
  g_run.lua = std::move(lua);
  g_run.file = file;
  g_run.outDir = outDir;
  g_run.state = State::Running;
  g_run.hook = engine::Application::Instance().AddFrameHook(&Resume);
  engine::Debug::Log("reelhost->playthrough " + file + ", screenshots into " + outDir);
  return true;
}

// A passed or never started playthrough leaves the given exit code as it is.
int Finish(int exitCode) {
  if (g_run.state == State::Running) {
    engine::Debug::LogError("reelhost->playthrough " + g_run.file + " did not finish: the run ended during step " +
                            std::to_string(Steps()));
    exitCode = 1;
  } else if (g_run.state == State::Failed) {
    exitCode = 1;
  }
  Reset();
  return exitCode;
}

void Reset() {
  if (g_run.hook != 0) engine::Application::Instance().RemoveFrameHook(g_run.hook);
  // The order matters: the reference is released while its state is still open, then the state is
  // closed.
  g_run.tick = {};
  if (g_run.lua) g_run.lua->Close();
  g_run = Run{};
}

}  // namespace playthrough
