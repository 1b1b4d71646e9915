/*
 * Resolves the app's folders on first use and caches the result, so later changes to the
 * environment have no effect. An empty cached string means "not set": setting an empty path brings
 * the default back at the next read. One mutex guards both cached paths.
 */
#include "engine/base/Paths.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>

namespace engine {
namespace {

std::mutex g_mutex;
std::string g_persistent;
std::string g_streaming;

std::string DefaultPersistent() {
  // A variable that is set but empty counts as unset.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && *xdg != '\0')
    return std::string(xdg) + "/reelhost";
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0')
    return std::string(home) + "/.local/share/reelhost";
  return "/tmp/reelhost";
}

}  // namespace

std::string Paths::ExecutableDir() {
  std::error_code ec;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  // The working directory stands in when the link cannot be read.
  if (ec) return ".";
  return exe.parent_path().string();
}

std::string Paths::PersistentDataPath() {
  std::lock_guard lock(g_mutex);
  if (g_persistent.empty()) g_persistent = DefaultPersistent();
  return g_persistent;
}

void Paths::SetPersistentDataPath(const std::string& path) {
  std::lock_guard lock(g_mutex);
  g_persistent = path;
}

std::string Paths::StreamingAssetsPath() {
  std::lock_guard lock(g_mutex);
  // ExecutableDir takes no lock, so calling it with g_mutex held cannot deadlock.
  if (g_streaming.empty()) g_streaming = ExecutableDir() + "/package";
  return g_streaming;
}

void Paths::SetStreamingAssetsPath(const std::string& path) {
  std::lock_guard lock(g_mutex);
  g_streaming = path;
}

std::string Paths::ResourcesPath() { return StreamingAssetsPath() + "/Resources"; }

}  // namespace engine
