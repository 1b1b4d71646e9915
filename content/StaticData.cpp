/*
 * Keeps four storage paths in file-level variables that fill in from engine::Paths on first read,
 * so a non-empty path set earlier wins over the platform default.
 */
#include "content/StaticData.h"

#include <optional>

#include "engine/base/Paths.h"

namespace {

std::string _downloadPath;
std::string _localABPath;
// An optional tells "never set" from "set to empty", so SetResPath("") sticks and the default
// isn't taken again.
std::optional<std::string> _resPath;
std::optional<std::string> _luaABPath;

std::string WithoutTrailingSlash(std::string path) {
  // "/data//" becomes "/data/"; an empty path must skip this, as back() needs a character.
  if (!path.empty() && path.back() == '/') path.pop_back();
  return path;
}

}  // namespace

std::string StaticData::downloadPath() {
  if (_downloadPath.empty()) _downloadPath = WithoutTrailingSlash(engine::Paths::PersistentDataPath());
  return _downloadPath;
}
void StaticData::SetDownloadPath(const std::string& value) { _downloadPath = value; }

std::string StaticData::localABPath() {
  if (_localABPath.empty()) _localABPath = WithoutTrailingSlash(engine::Paths::StreamingAssetsPath());
  return _localABPath;
}
void StaticData::SetLocalABPath(const std::string& value) { _localABPath = value; }

std::string StaticData::resPath() {
  if (!_resPath) _resPath = engine::Paths::PersistentDataPath();
  return *_resPath;
}
void StaticData::SetResPath(const std::string& value) { _resPath = value; }

std::string StaticData::luaABPath() {
  if (!_luaABPath) _luaABPath = engine::Paths::PersistentDataPath();
  return *_luaABPath;
}
void StaticData::SetLuaABPath(const std::string& value) { _luaABPath = value; }
