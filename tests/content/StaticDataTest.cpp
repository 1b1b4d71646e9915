/*
 * Exercises StaticData's path settings: defaults drawn from the engine paths, explicit values, and
 * the way back to a default. Both classes keep these paths process-wide, so the engine's values
 * are saved at the start and put back at the end for the tests that follow.
 */
#include <gtest/gtest.h>

#include "content/StaticData.h"
#include "engine/base/Paths.h"

TEST(StaticData, DefaultsComeFromTheEnginePathsAndAreSettable) {
  std::string savedPersistent = engine::Paths::PersistentDataPath();
  std::string savedStreaming = engine::Paths::StreamingAssetsPath();
  engine::Paths::SetPersistentDataPath("/data/app/files/");
  engine::Paths::SetStreamingAssetsPath("/data/app/package//");

  StaticData::SetDownloadPath("");  // take the default again
  StaticData::SetLocalABPath("");
  EXPECT_EQ(StaticData::downloadPath(), "/data/app/files");
  EXPECT_EQ(StaticData::localABPath(), "/data/app/package/") << "only one trailing slash goes";
  StaticData::SetResPath("/data/app/files/");
  EXPECT_EQ(StaticData::resPath(), "/data/app/files/") << "kept as given";

  // The default is taken once; later changes of the engine path do not move it.
  engine::Paths::SetPersistentDataPath("/elsewhere");
  EXPECT_EQ(StaticData::downloadPath(), "/data/app/files");

  StaticData::SetDownloadPath("/sd/dl");
  StaticData::SetLuaABPath("/sd/lua");
  EXPECT_EQ(StaticData::downloadPath(), "/sd/dl");
  EXPECT_EQ(StaticData::luaABPath(), "/sd/lua");

  // The engine paths go back before the empty strings are set, so a default taken later comes from
  // the restored paths and not from "/elsewhere".
  engine::Paths::SetPersistentDataPath(savedPersistent);
  engine::Paths::SetStreamingAssetsPath(savedStreaming);
  StaticData::SetDownloadPath("");
  StaticData::SetLocalABPath("");
  StaticData::SetResPath(savedPersistent);
  StaticData::SetLuaABPath(savedPersistent);
}
