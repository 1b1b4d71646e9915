#include "Playthrough.h"

#include <cctype>
#include <cstring>
#include <filesystem>
#include <lua.hpp>

#include "PlaythroughNodes.h"
#include "PlaythroughSteps.h"
#include "engine/base/Debug.h"
#include "engine/core/Application.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/RenderSystem.h"

namespace playthrough {
namespace {

enum class State { Idle, Running, Passed, Failed };

struct Run {
  lua_State* L = nullptr;
  lua_State* co = nullptr;
  std::string file, outDir;
  State state = State::Idle;
  int hook = 0;
  int shots = 0;
};
Run g_run;

int Frame(lua_State* L) { return lua_yield(L, 0); }

int Now(lua_State* L) {
  lua_pushnumber(L, engine::Time::unscaledTime());
  return 1;
}

int Find(lua_State* L) {
  std::string why;
  auto node = FindVisibleNode(luaL_checkstring(L, 1), why);
  if (!node) {
    lua_pushnil(L);
    lua_pushstring(L, why.c_str());
    return 2;
  }
  lua_pushnumber(L, node->screen.x);
  lua_pushnumber(L, node->screen.y);
  lua_pushstring(L, node->text.c_str());
  return 3;
}

int AnyText(lua_State* L) {
  lua_pushboolean(L, AnyVisibleText(luaL_checkstring(L, 1)));
  return 1;
}

int Touch(lua_State* L) {
  auto phase = static_cast<engine::TouchPhase>(luaL_checkinteger(L, 1));
  engine::Input::Touch(phase, static_cast<float>(luaL_checknumber(L, 2)), static_cast<float>(luaL_checknumber(L, 3)));
  return 0;
}

int TypeIn(lua_State* L) {
  engine::Input::Type(luaL_checkstring(L, 1));
  return 0;
}

int Key(lua_State* L) {
  std::string key = luaL_checkstring(L, 1);
  engine::Input::Key(key, true);
  engine::Input::Key(key, false);
  return 0;
}

// A screenshot name is a file name of letters, digits, '-' and '_' (no folders).
bool GoodName(const std::string& name) {
  if (name.empty() || name.size() > 64) return false;
  for (char c : name)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_') return false;
  return true;
}

int Shot(lua_State* L) {
  std::string name = luaL_checkstring(L, 1);
  if (!GoodName(name)) {
    lua_pushnil(L);
    lua_pushstring(L, "a screenshot name is 1 to 64 letters, digits, '-' or '_'");
    return 2;
  }
  engine::render::RenderSystem::Get().RequestCapture((std::filesystem::path(g_run.outDir) / (name + ".png")).string());
  ++g_run.shots;
  lua_pushboolean(L, 1);
  return 1;
}

void End(State state, const std::string& message) {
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

int Steps(lua_State* L) {
  lua_getglobal(L, "step_count");
  int steps = 0;
  if (lua_pcall(L, 0, 1, 0) == LUA_OK) steps = static_cast<int>(lua_tointeger(L, -1));
  lua_pop(L, 1);
  return steps;
}

void Resume() {
  if (g_run.state != State::Running) return;
  int results = 0;
  int status = lua_resume(g_run.co, g_run.L, 0, &results);
  if (status == LUA_YIELD) {
    lua_pop(g_run.co, results);
    return;
  }
  if (status == LUA_OK) {
    End(State::Passed,
        std::to_string(Steps(g_run.L)) + " steps, " + std::to_string(g_run.shots) + " screenshots in " + g_run.outDir);
    return;
  }
  const char* msg = lua_tostring(g_run.co, -1);
  End(State::Failed, msg != nullptr ? msg : "an error without a message");
}

}  // namespace

bool Start(const std::string& file, const std::string& outDir, std::string& error) {
  Reset();
  std::error_code ec;
  std::filesystem::create_directories(outDir, ec);
  if (!std::filesystem::is_directory(outDir, ec)) {
    error = "cannot make the folder " + outDir;
    return false;
  }
  lua_State* L = luaL_newstate();
  // The base, string, table and math libraries: a playthrough reads no files and runs no commands.
  luaL_requiref(L, "_G", luaopen_base, 1);
  luaL_requiref(L, LUA_STRLIBNAME, luaopen_string, 1);
  luaL_requiref(L, LUA_TABLIBNAME, luaopen_table, 1);
  luaL_requiref(L, LUA_MATHLIBNAME, luaopen_math, 1);
  lua_settop(L, 0);
  for (const char* unsafe : {"dofile", "loadfile", "load", "require"}) {
    lua_pushnil(L);
    lua_setglobal(L, unsafe);
  }
  if (luaL_loadbufferx(L, kSteps, std::strlen(kSteps), "=playthrough steps", "t") != LUA_OK) {
    error = lua_tostring(L, -1);
    lua_close(L);
    return false;
  }
  for (lua_CFunction f : {Frame, Now, Find, AnyText, Touch, TypeIn, Key, Shot}) lua_pushcfunction(L, f);
  if (lua_pcall(L, 8, 0, 0) != LUA_OK) {
    error = lua_tostring(L, -1);
    lua_close(L);
    return false;
  }
  lua_State* co = lua_newthread(L);
  lua_setfield(L, LUA_REGISTRYINDEX, "playthrough.thread");  // keeps the thread alive
  if (luaL_loadfilex(co, file.c_str(), "t") != LUA_OK) {
    error = lua_tostring(co, -1);
    lua_close(L);
    return false;
  }
  g_run.L = L;
  g_run.co = co;
  g_run.file = file;
  g_run.outDir = outDir;
  g_run.state = State::Running;
  g_run.hook = engine::Application::Instance().AddFrameHook(&Resume);
  engine::Debug::Log("reelhost->playthrough " + file + ", screenshots into " + outDir);
  return true;
}

int Finish(int exitCode) {
  if (g_run.state == State::Running) {
    engine::Debug::LogError("reelhost->playthrough " + g_run.file + " did not finish: the run ended during step " +
                            std::to_string(Steps(g_run.L)));
    exitCode = 1;
  } else if (g_run.state == State::Failed) {
    exitCode = 1;
  }
  Reset();
  return exitCode;
}

void Reset() {
  if (g_run.hook != 0) engine::Application::Instance().RemoveFrameHook(g_run.hook);
  if (g_run.L != nullptr) lua_close(g_run.L);
  g_run = Run{};
}

}  // namespace playthrough
