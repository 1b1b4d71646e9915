// A group download killed half-way (SIGKILL) and run again from the start.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <optional>
#include <set>

#include "DownloadFixture.h"

using namespace test;

namespace {

class DownloadCrashTest : public DownloadTest {
 protected:
  // The scripts' whole download of a group at the manager's version; false on a time-out.
  bool Download(const std::string& versionText, double realSeconds = 20) {
    int finished = 0;
    dm->allDownloadFinishCallBack = [&] { ++finished; };
    QueueChanged("base", versionText);
    StartLines();
    return Until([&] { return finished > 0; }, realSeconds);
  }
  std::set<std::string> LocalEntrySet() {
    std::set<std::string> out;
    for (const auto& e : ParseVersionFile(ReadAll(DownloadManager::LocalVersionFile("base")))) out.insert(e.entry);
    return out;
  }
  static std::set<std::string> EntrySet(const std::string& versionText) {
    std::set<std::string> out;
    for (const auto& e : ParseVersionFile(versionText)) out.insert(e.entry);
    return out;
  }
};

TEST_F(DownloadCrashTest, AKilledDownloadLeavesOnlyVerifiedFilesAndFinishesWhenRunAgain) {
  TempDir src, cdn;
  for (int i = 0; i < 12; ++i)
    WriteAll(src / ("file" + std::to_string(i) + ".txt"), "version one of file " + std::to_string(i));
  WriteAll(src / "slow.bin", std::string(512 * 1024, '1'));
  WriteAll(src / "lua/main.lua", "return 'one'");
  const std::string v12 = BuildGroup(src.path(), cdn.path(), "base", "12");
  server.PutFolder("Android/version_12/", v12);
  const std::string ver12 = ReadAll(v12 + "/base.ver.txt");
  ASSERT_TRUE(Download(ver12));
  ASSERT_EQ(LocalEntrySet(), EntrySet(ver12));

  // Version 13 changes half of the files; one of them comes slowly.
  for (int i = 0; i < 12; i += 2)
    WriteAll(src / ("file" + std::to_string(i) + ".txt"), "version two of file " + std::to_string(i));
  WriteAll(src / "slow.bin", std::string(512 * 1024, '2'));
  WriteAll(src / "lua/main.lua", "return 'two'");
  const std::string v13 = BuildGroup(src.path(), cdn.path(), "base", "13");
  server.PutFolder("Android/version_13/", v13);
  const std::string ver13 = ReadAll(v13 + "/base.ver.txt");
  server.SetFault("Android/version_13/slow.bin", ContentServer::Fault::Hold, 1, 64 * 1024);
  dm->version = "13";
  std::vector<std::string> others;  // changed files other than slow.bin
  for (const auto& e : ParseVersionFile(ver13))
    if (EntrySet(ver12).count(e.entry) == 0 && e.key != "slow.bin") others.push_back(e.key);
  ASSERT_EQ(others.size(), 7u);

  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    bool done = Download(ver13, 60);
    _exit(done ? 0 : 3);
  }
  // Kill it once the other files are in place and slow.bin is half-way.
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  auto othersIn = [&] {
    for (const auto& key : others)
      if (ReadAll(SavePath(key)) != ReadAll(v13 + "/" + key)) return false;
    return true;
  };
  while (!(server.HeldNow() == 1 && othersIn()) && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  const bool midWay = server.HeldNow() == 1 && othersIn();
  ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);
  server.Release();
  ASSERT_TRUE(midWay) << "the child did not get half-way";
  ASSERT_TRUE(WIFSIGNALED(status));

  // Every file in place is a whole version of itself; the local version file is still 12's.
  for (const auto& e : ParseVersionFile(ver13)) {
    std::string have = ReadAll(SavePath(e.key));
    EXPECT_TRUE(have == ReadAll(v12 + "/" + e.key) || have == ReadAll(v13 + "/" + e.key)) << e.key;
  }
  EXPECT_EQ(ReadAll(SavePath("slow.bin")), ReadAll(v12 + "/slow.bin"));
  EXPECT_EQ(LocalEntrySet(), EntrySet(ver12));

  // Started again: the check still sees the change, and the download completes.
  std::optional<bool> changed;
  dm->StartCoroutine(dm->CheckDownLoadGroup("base", [&](bool b) { changed = b; }));
  ASSERT_TRUE(Until([&] { return changed.has_value(); }));
  EXPECT_TRUE(*changed);
  ASSERT_TRUE(Download(ver13));
  EXPECT_EQ(LocalEntrySet(), EntrySet(ver13));
  for (const auto& e : ParseVersionFile(ver13))
    EXPECT_EQ(ReadAll(SavePath(e.key)), ReadAll(v13 + "/" + e.key)) << e.key;
  for (const auto& f : std::filesystem::recursive_directory_iterator(StaticData::downloadPath()))
    EXPECT_NE(f.path().extension(), ".download") << f.path();
}

}  // namespace
