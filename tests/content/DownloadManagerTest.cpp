/*
 * Drives the download manager against the fault server and checks what it answers, what it counts
 * and what it leaves on disk. The version check runs through Check, as a coroutine stepped until
 * its callback comes. Downloads are queued either from a version text with QueueChanged or by hand
 * with Unit and Queue, which also keep the totals the progress figures rest on; then lines are
 * started and frames stepped until the finish callback fires. Throughout, a save path must hold
 * either its old file or a verified new one, and the local version file must appear only when its
 * group is in.
 */
#include "content/DownloadManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "DownloadFixture.h"
#include "content/FileManager.h"
#include "content/FileMaster.h"
#include "engine/base/Platform.h"
#include "engine/base/Settings.h"
#include "engine/core/Time.h"

using namespace test;
using Fault = ContentServer::Fault;

namespace {

// Repeatable bytes: the same size and seed give the same body. The 32-bit state wraps on overflow,
// which is defined for unsigned numbers, and its top byte is taken: seed 7 steps to 3429651764,
// whose top byte is 204.
std::string Pattern(size_t size, uint32_t seed) {
  std::string s(size, '\0');
  for (auto& c : s) {
    seed = seed * 1103515245u + 12345u;
    c = static_cast<char>(seed >> 24);
  }
  return s;
}

class DownloadManagerTest : public DownloadTest {
 protected:
  // Runs CheckDownLoadGroup to its answer; nullopt when the callback never came.
  std::optional<bool> Check(const std::string& group, bool useLoading = true) {
    std::optional<bool> answer;
    dm->StartCoroutine(dm->CheckDownLoadGroup(
        group, [&](bool b) { answer = b; }, useLoading));
    // The result is dropped on purpose: after a time-out the answer is still nullopt, which equals
    // neither true nor false, so a callback that never came fails the caller's comparison.
    Until([&] { return answer.has_value(); }, 5);
    return answer;
  }
  void WriteLocal(const std::string& group, const std::string& text) {
    // Written as given, so a test supplies the empty first line itself.
    FileMaster::Instance()->SaveFileWithText(DownloadManager::LocalVersionFile(group), text);
  }
  // One unit of a file served at version 12.
  DownLoadFileUnit Unit(const std::string& key, const std::string& body, const std::string& group = "g") {
    // Built like a line of the version file, since the manager writes this text to the local
    // version file once the group is in. A body "one" under the key "one" gives "one|", its hash
    // and "|3".
    std::string entry = key + "|" + Sha1Base64(body) + "|" + std::to_string(body.size());
    return DownLoadFileUnit(FileUrl(key), key, group, SavePath(key), Sha1Base64(body),
                            static_cast<int64_t>(body.size()), entry);
  }
  // Adds to the group's total and leaves a running count alone, so it can be called again for a
  // group; QueueChanged sets both anew.
  void Queue(const std::vector<DownLoadFileUnit>& units, const std::string& group = "g") {
    int64_t total = 0;
    for (const auto& u : units) {
      dm->m_downLoadList.push_back(u);
      total += u.Length();
    }
    dm->m_downloadSize += total;
    dm->m_downloadGroupsSize[group] += total;
    dm->m_currentGroupsSize.emplace(group, 0);
  }
  // Keeps the empty first line but adds nothing for a final line break: "\nq|0\n" gives an empty
  // string and "q|0".
  std::vector<std::string> LocalEntries(const std::string& group) {
    std::string text = ReadAll(DownloadManager::LocalVersionFile(group));
    std::vector<std::string> out;
    size_t start = 0;
    while (start < text.size()) {
      size_t end = text.find('\n', start);
      if (end == std::string::npos) end = text.size();
      out.push_back(text.substr(start, end - start));
      start = end + 1;
    }
    return out;
  }
};

TEST_F(DownloadManagerTest, UrlsAndTheVersionFileRequest) {
  EXPECT_EQ(dm->GetURL("base"), server.Base() + "Android/version_12/base");
  // The blanks around "=" are part of the URL as the manager builds it.
  EXPECT_EQ(dm->GetVersionFileURL("base"), server.Base() + "Android/version_12/base.ver.txt?ver = 12");
  server.Put("Android/version_12/base.ver.txt", "base|12|0|0");
  EXPECT_EQ(Check("base"), false);
  // libcurl takes no blank in a URL: it goes out as %20.
  ASSERT_EQ(server.Targets().size(), 1u);
  EXPECT_EQ(server.Targets()[0],
            "/cdn/Android/version_12/base.ver.txt?ver%20=%20"
            "12");
  // One pair for the check: the overlay goes up for the request and comes down again.
  EXPECT_EQ(ui->loading, (std::vector<bool>{true, false}));
}

TEST_F(DownloadManagerTest, VersionCheckComparesWholeEntries) {
  struct Case {
    const char* name;
    std::string server;
    std::optional<std::string> local;
    bool expected;
  };
  // The server text is split at line breaks and tabs and its first piece is a header. Entries are
  // compared as whole strings, so "a|x|1 " differs from "a|x|1" by its blank alone, and a carriage
  // return counts unless both sides have it. Entries with an empty key are passed over.
  const std::vector<Case> cases = {
      {"header only", "base|12|0|0", std::nullopt, false},
      {"header and a blank line", "base|12|0|0\n", std::nullopt, false},
      {"no local file", "h\na|x|1\nb|y|2", std::nullopt, true},
      {"no local file, empty keys skipped", "h\n|x|1\n@y\n", std::nullopt, false},
      {"same entries", "h\na|x|1\nb|y|2\n", "\na|x|1\nb|y|2\n", false},
      {"a trailing blank", "h\na|x|1 \nb|y|2", "\na|x|1\nb|y|2\n", true},
      {"a carriage return stays in the entry", "h\r\na|x|1\r\nb|y|2\r\n", "\na|x|1\nb|y|2\n", true},
      {"carriage returns on both sides", "h\r\na|x|1\r\n", "\na|x|1\r\n", false},
      {"tabs separate entries", "h\ta|x|1\tb|y|2", "\na|x|1\nb|y|2\n", false},
      {"@ separates fields", "h\na@x@1", "\na@x@1\n", false},
      {"a new key", "h\na|x|1\nc|z|3", "\na|x|1\n", true},
      {"a later local entry wins", "h\na|x|1", "\na|old|1\na|x|1\n", false},
  };
  for (const auto& c : cases) {
    // Forgets the local entries the case before loaded; together with the emptied folder below,
    // each case sees only its own local text.
    dm->StopAllDownload();
    std::filesystem::remove_all(StaticData::resPath());
    if (c.local) WriteLocal("base", *c.local);
    server.Put("Android/version_12/base.ver.txt", c.server);
    EXPECT_EQ(Check("base"), c.expected) << c.name;
  }
}

TEST_F(DownloadManagerTest, VersionCheckTakesAFramePerEntryAndStopsAtTheFirstChange) {
  WriteLocal("base", "\na|1\nb|2\nc|3\nd|4\ne|5\n");
  std::vector<int> loadingFrames;
  // Notes the frame in which the overlay goes away, which is the point the frames of the
  // comparison are counted from.
  struct FrameUi : FakeUi {
    std::vector<int>* frames;
    void ShowInGameLoading(bool show) override {
      if (!show) frames->push_back(engine::Time::frameCount());
    }
  };
  auto frameUi = std::make_shared<FrameUi>();
  frameUi->frames = &loadingFrames;
  IDownloadUi::Set(frameUi);
  // Five equal entries take five frames. With "c|9" against the local "c|3" the third entry ends
  // the check after three, and a lone header needs none.
  for (auto [body, expected, frames] : {std::tuple{"h\na|1\nb|2\nc|3\nd|4\ne|5", false, 5},
                                        std::tuple{"h\na|1\nb|2\nc|9\nd|4\ne|5", true, 3}, std::tuple{"h", false, 0}}) {
    server.Put("Android/version_12/base.ver.txt", body);
    std::optional<bool> answer;
    int answeredAt = -1;
    dm->StartCoroutine(dm->CheckDownLoadGroup("base", [&](bool b) {
      answer = b;
      answeredAt = engine::Time::frameCount();
    }));
    ASSERT_TRUE(Until([&] { return answer.has_value(); }, 5));
    EXPECT_EQ(*answer, expected) << body;
    // The last note belongs to this case, because the overlay is hidden before the entries are
    // compared.
    EXPECT_EQ(answeredAt - loadingFrames.back(), frames) << body;
  }
}

TEST_F(DownloadManagerTest, VersionCheckFailuresAnswerFalse) {
  server.Put("Android/version_12/empty.ver.txt", "");
  server.Put("Android/version_12/err.ver.txt", "h\na|1");
  server.SetFault("Android/version_12/err.ver.txt", Fault::Status500);
  EXPECT_EQ(Check("empty"), false);
  EXPECT_EQ(Check("err"), false);
  // No body was put for this name, so the server answers 404.
  EXPECT_EQ(Check("missing", false), false);
  // Two pairs for three checks; the one without useLoading adds nothing.
  EXPECT_EQ(ui->loading, (std::vector<bool>{true, false, true, false})) << "no overlay without useLoading";

  // An empty group name ends at once without an answer or a request.
  int before = server.TotalRequests();
  bool called = false;
  auto co = dm->StartCoroutine(dm->CheckDownLoadGroup("", [&](bool) { called = true; }));
  // Done within StartCoroutine itself, before any frame has run.
  EXPECT_TRUE(co.IsDone());
  Frames(3, 1.0);
  EXPECT_FALSE(called);
  // The frames above give a stray request time to reach the server before the count is compared.
  EXPECT_EQ(server.TotalRequests(), before);

  // Stopped while waiting: the overlay goes away all the same.
  server.Put("Android/version_12/slow.ver.txt", "h\na|1");
  // No opening bytes, so the answer is held before any of its body is out.
  server.SetFault("Android/version_12/slow.ver.txt", Fault::Hold);
  dm->StartCoroutine(dm->CheckDownLoadGroup("slow", nullptr));
  ASSERT_TRUE(Until([&] { return server.HeldNow() == 1; }, 5));
  dm->StopAllDownload();
  // The check is cut off before its answer, so hiding the overlay has to be part of stopping.
  EXPECT_EQ(ui->loading.back(), false);
  server.Release();
}

TEST_F(DownloadManagerTest, LocalVersionFilesKeepEntryOrder) {
  EXPECT_FALSE(dm->IsHaveLocalGroup("base"));
  dm->GetLocalGroupMsg("base");
  EXPECT_EQ(dm->localMsgDic.count("base"), 0u) << "no file, no group";

  // Packs the odd cases in one text: a tab as separator, a carriage return, an entry without a key
  // and "z" twice.
  WriteLocal("base", "\nz|1\ta|2\r\n|skipped\nm|3\nz|4\n");
  EXPECT_TRUE(dm->IsHaveLocalGroup("base"));
  // Put in before the file is read, to show that loading adds to a group already in memory instead
  // of replacing it.
  dm->localMsgDic["base"].Set("q", "q|0");
  dm->GetLocalGroupMsg("base");
  std::vector<std::pair<std::string, std::string>> got(dm->localMsgDic["base"].begin(), dm->localMsgDic["base"].end());
  // The second "z" overwrites the value but keeps the first one's place, ahead of "a" and "m".
  EXPECT_EQ(got, (std::vector<std::pair<std::string, std::string>>{
                     {"q", "q|0"}, {"z", "z|4"}, {"a", "a|2\r"}, {"m", "m|3"}}));

  dm->SaveFileVer(*dm->localMsgDic.find("base"));
  // The carriage return read with "a|2" is written back as part of the entry, so a saved file
  // compares equal when loaded again.
  EXPECT_EQ(ReadAll(DownloadManager::LocalVersionFile("base")), "\nq|0\nz|4\na|2\r\nm|3\n");
  dm->SaveFileVer("other", VersionEntries());
  // A group without entries still gets the empty first line.
  EXPECT_EQ(ReadAll(DownloadManager::LocalVersionFile("other")), "\n");
  EXPECT_FALSE(std::filesystem::exists(DownloadManager::LocalVersionFile("other") + ".tmp"));
}

// A group built by reelpack: a fresh install fetches everything, a changed file only itself.
TEST_F(DownloadManagerTest, FreshInstallThenOneChangedFile) {
  TempDir src, cdn;
  WriteAll(src / "readme.txt", "first readme");
  WriteAll(src / "data.bin", Pattern(300 * 1024, 7));
  WriteAll(src / "lua/game/main.lua", "return 1");
  WriteAll(src / "ui/Main.template.json", R"({"name": "Main"})");
  const std::string v12 = BuildGroup(src.path(), cdn.path(), "base", "12");
  server.PutFolder("Android/version_12/", v12);
  const std::string ver12 = ReadAll(v12 + "/base.ver.txt");
  const auto entries12 = ParseVersionFile(ver12);
  ASSERT_EQ(entries12.size(), 4u);

  ASSERT_EQ(Check("base"), true);
  std::vector<std::string> keys = QueueChanged("base", ver12);
  EXPECT_EQ(keys.size(), 4u);
  // Takes down, at the moment of each report, whether the local version file exists; checking
  // after the download would not show when it was written.
  struct Report {
    float fraction;
    std::string text;
    bool versionFileThere;
  };
  std::vector<Report> reports;
  dm->ChangeDownloadCallback("base", [&](float f, std::string text) {
    reports.push_back({f, std::move(text), dm->IsHaveLocalGroup("base")});
  });
  std::vector<float> overall;
  dm->allDownloadPressCallBack = [&](float f) { overall.push_back(f); };
  int finished = 0;
  dm->allDownloadFinishCallBack = [&] { ++finished; };
  LogCapture log;
  StartLines();
  ASSERT_TRUE(Until([&] { return finished > 0; }));

  for (const auto& e : entries12) EXPECT_EQ(ReadAll(SavePath(e.key)), ReadAll(v12 + "/" + e.key)) << e.key;
  // One report for each of the four files.
  ASSERT_EQ(reports.size(), 4u);
  // Leaves out the last report: only when the fourth file is in may the version file exist.
  // Written earlier, it would make a broken-off download look complete to the next check.
  for (size_t i = 0; i + 1 < reports.size(); ++i)
    EXPECT_FALSE(reports[i].versionFileThere) << "written before the group was in";
  EXPECT_TRUE(reports.back().versionFileThere);
  EXPECT_FLOAT_EQ(reports.back().fraction, 1.0f);
  int64_t total = 0;
  for (const auto& e : entries12) total += e.size;
  const std::string size = FileManager::KBConversionMB(static_cast<float>(total));
  // At the end both sides of the text are the group's full size, so the same string stands twice.
  EXPECT_EQ(reports.back().text, "base : " + size + "/" + size);
  EXPECT_TRUE(log.Contains("下载完成:base = " + size));
  EXPECT_TRUE(log.Contains("所有资源下载完成"));
  EXPECT_TRUE(std::all_of(overall.begin(), overall.end(), [](float f) { return f >= 0 && f <= 1; }));
  // The local copy: an empty first line, then every server entry.
  auto local = LocalEntries("base");
  ASSERT_FALSE(local.empty());
  EXPECT_EQ(local[0], "");
  std::vector<std::string> want;
  for (const auto& e : entries12) want.push_back(e.entry);
  std::vector<std::string> have(local.begin() + 1, local.end());
  // Files finish in any order over several lines and the local file needn't follow the server's,
  // so the local entries are sorted. The server's are compared as they come, which also expects
  // reelpack to write them in sorted order.
  std::sort(have.begin(), have.end());
  EXPECT_EQ(have, want);
  EXPECT_EQ(dm->m_downloadSize, 0) << "everything forgotten after the download";
  EXPECT_EQ(dm->curDownLoadLine, 0);
  EXPECT_EQ(finished, 1);
  // The entries just saved equal the server's, so nothing is left to fetch.
  EXPECT_EQ(Check("base"), false);

  // Version 13 changes one file.
  WriteAll(src / "readme.txt", "second readme");
  const std::string v13 = BuildGroup(src.path(), cdn.path(), "base", "13");
  server.PutFolder("Android/version_13/", v13);
  // Comes before the check and the queueing, as both build their URLs from it.
  dm->version = "13";
  ASSERT_EQ(Check("base"), true);
  const std::string ver13 = ReadAll(v13 + "/base.ver.txt");
  // The other three entries are the same in both versions and stay out of the queue.
  EXPECT_EQ(QueueChanged("base", ver13), std::vector<std::string>{"readme.txt"});
  dm->allDownloadFinishCallBack = [&] { ++finished; };
  StartLines();
  ASSERT_TRUE(Until([&] { return finished == 2; }));
  EXPECT_EQ(ReadAll(SavePath("readme.txt")), "second readme");
  int fileRequests = 0;
  for (const auto& t : server.Targets())
    if (t.find("/version_13/") != std::string::npos && t.find(".ver.txt") == std::string::npos) ++fileRequests;
  // Version files are left out of the count, so this shows that no unchanged file was fetched
  // again.
  EXPECT_EQ(fileRequests, 1);
  EXPECT_EQ(server.Requests("Android/version_13/readme.txt"), 1);
  local = LocalEntries("base");
  have.assign(local.begin() + 1, local.end());
  std::sort(have.begin(), have.end());
  want.clear();
  for (const auto& e : ParseVersionFile(ver13)) want.push_back(e.entry);
  EXPECT_EQ(have, want);
  EXPECT_EQ(Check("base"), false);
}

TEST_F(DownloadManagerTest, BadBodiesAreRetriedAndNeverSaved) {
  struct Case {
    const char* name;
    Fault fault;
    // Added to the unit's length while body and hash stay right, so the length check is tested by
    // itself.
    int64_t unitLengthDelta;
  };
  const std::vector<Case> cases = {
      {"HTTP 500", Fault::Status500, 0},           {"truncated body", Fault::Truncated, 0},
      {"wrong bytes", Fault::WrongBytes, 0},       {"longer body", Fault::Longer, 0},
      {"dropped mid-body", Fault::DropMidBody, 0}, {"right hash, other length", Fault::None, 1},
  };
  int n = 0;
  for (const auto& c : cases) {
    const std::string key = "f" + std::to_string(n++) + ".bin";
    const std::string body = Pattern(200 * 1024, static_cast<uint32_t>(n));
    server.Put("Android/version_12/" + key, body);
    // The length case gets a count of 0, which means true bodies throughout; the others get three
    // bad answers.
    server.SetFault("Android/version_12/" + key, c.fault, c.unitLengthDelta != 0 ? 0 : 3);
    // An old file in place shows whether a bad body ever reaches the save path.
    WriteAll(SavePath(key), "old good file");
    DownLoadFileUnit good = Unit(key, body);
    DownLoadFileUnit unit(good.DownLoadUrl(), good.FileName(), "g", good.FilePath(), good.Hash(),
                          good.Length() + c.unitLengthDelta, good.Msg());
    Queue({unit});
    int finished = 0;
    dm->allDownloadFinishCallBack = [&] { ++finished; };
    StartLines();
    if (c.unitLengthDelta != 0) {
      // Never right: tried again and again, never saved.
      ASSERT_TRUE(Until([&] { return server.Requests("Android/version_12/" + key) >= 3; })) << c.name;
      // A third request means that two answers were already turned down, and neither may have
      // touched the file.
      EXPECT_EQ(ReadAll(SavePath(key)), "old good file") << c.name;
      EXPECT_FALSE(dm->IsHaveLocalGroup("g")) << c.name;
      // This unit can never match and would be fetched again without end.
      dm->StopAllDownload();
      continue;
    }
    // Three bad answers, then the right one.
    ASSERT_TRUE(Until([&] {
      if (server.Requests("Android/version_12/" + key) <= 3) {
        EXPECT_EQ(ReadAll(SavePath(key)), "old good file") << c.name;
      }
      return finished == 1;
    })) << c.name;
    // Three bad answers and the good one.
    EXPECT_EQ(server.Requests("Android/version_12/" + key), 4) << c.name;
    EXPECT_EQ(ReadAll(SavePath(key)), body) << c.name;
    // The temporary file must not stay behind beside the saved one.
    EXPECT_FALSE(std::filesystem::exists(SavePath(key) + ".download")) << c.name;
    EXPECT_EQ(LocalEntries("g"), (std::vector<std::string>{"", unit.Msg()})) << c.name;
    // The last case expects that the group has no version file, so this one must not be left over.
    std::filesystem::remove(DownloadManager::LocalVersionFile("g"));
  }
}

// The digest is closed where the last byte of the unit arrives; a unit with no bytes has none
// and is closed once its transfer ends. Both kinds, and a body of many pieces, are verified and
// saved, and a wrong hash on a long body still sends the unit back to the queue.
TEST_F(DownloadManagerTest, EmptyAndManyPieceBodiesAreVerifiedAndSaved) {
  // The 7 extra bytes make 3145735 in all, so the body doesn't end on a round piece size.
  const std::string empty, big = Pattern(3 * 1024 * 1024 + 7, 11);
  server.Put("Android/version_12/empty.bin", empty);
  server.Put("Android/version_12/big.bin", big);
  server.Put("Android/version_12/bad.bin", big);
  server.SetFault("Android/version_12/bad.bin", Fault::WrongBytes, 1);
  WriteAll(SavePath("empty.bin"), "old");
  Queue({Unit("empty.bin", empty), Unit("big.bin", big), Unit("bad.bin", big)});
  int finished = 0;
  dm->allDownloadFinishCallBack = [&] { ++finished; };
  StartLines();
  ASSERT_TRUE(Until([&] { return finished == 1; }));
  // Asked separately, because an empty string read back doesn't prove that the file is there.
  EXPECT_TRUE(std::filesystem::exists(SavePath("empty.bin")));
  EXPECT_EQ(ReadAll(SavePath("empty.bin")), "");
  // Compared inside EXPECT_TRUE so that a failure doesn't print megabytes of binary data.
  EXPECT_TRUE(ReadAll(SavePath("big.bin")) == big);
  EXPECT_TRUE(ReadAll(SavePath("bad.bin")) == big);
  // The wrong body first, then the right one.
  EXPECT_EQ(server.Requests("Android/version_12/bad.bin"), 2);
  EXPECT_EQ(dm->m_curDownloadSize, 0);  // counted to the end, then forgotten for the next download
}

// A server that stops sending mid-body: the transfer fails on the low-speed time-out and the
// unit goes back to the retry queue, which fetches it whole the next time.
TEST_F(DownloadManagerTest, AStalledTransferTimesOutIntoTheRetryQueue) {
  engine::Settings::Set("web.low_speed_time", "1");
  const std::string key = "stall.bin";
  const std::string body = Pattern(300 * 1024, 77);
  server.Put("Android/version_12/" + key, body);
  // Sends 64 KiB of 300 and then nothing, for the first request only; the second gets the whole
  // file.
  server.SetFault("Android/version_12/" + key, Fault::Hold, 1, 64 * 1024);
  Queue({Unit(key, body)});
  int finished = 0;
  std::vector<std::string> failed;
  dm->allDownloadFinishCallBack = [&] { ++finished; };
  StartLines();
  auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(Until([&] { return finished == 1; }, 10));
  // Virtual time doesn't hurry the transfer, so real time is measured: the short limit set above,
  // and not some longer one, has to end it.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  EXPECT_EQ(server.Requests("Android/version_12/" + key), 2);
  EXPECT_EQ(ReadAll(SavePath(key)), body);
  // The first answer still waits on the server side although its client has given up.
  server.Release();
  engine::Settings::Set("web.low_speed_time", "");
}

TEST_F(DownloadManagerTest, ConnectionLostWaitsForRetryWhichRefillsEveryFreeLine) {
  // Only what the engine reports changes; the local server still answers, so the failures come
  // from the faults set below.
  engine::Platform::SetInternetReachability(engine::NetworkReachability::NotReachable);
  std::vector<DownLoadFileUnit> units;
  // With ten lines the first ten units start at once: these seven fail and the three held ones
  // keep their lines. The twenty after them wait in the queue.
  for (int i = 0; i < 7; ++i) {  // fail once each
    std::string key = "fail" + std::to_string(i);
    server.Put("Android/version_12/" + key, "body of " + key);
    server.SetFault("Android/version_12/" + key, Fault::Status500, 1);
    units.push_back(Unit(key, "body of " + key));
  }
  for (int i = 0; i < 3; ++i) {  // keep three lines busy
    std::string key = "hold" + std::to_string(i);
    server.Put("Android/version_12/" + key, "body of " + key);
    server.SetFault("Android/version_12/" + key, Fault::Hold, 1);
    units.push_back(Unit(key, "body of " + key));
  }
  for (int i = 0; i < 20; ++i) {
    std::string key = "more" + std::to_string(i);
    server.Put("Android/version_12/" + key, "body of " + key);
    units.push_back(Unit(key, "body of " + key));
  }
  Queue(units);
  int finished = 0;
  dm->allDownloadFinishCallBack = [&] { ++finished; };
  LogCapture log;
  StartLines();
  ASSERT_TRUE(Until([&] { return ui->dialogs.size() == 7 && server.HeldNow() == 3; }));
  // Some more frames, in which a retry without the button would show up.
  Frames(3, 1.0);
  EXPECT_EQ(ui->dialogs.size(), 7u) << "nothing retried until RETRY";
  const auto& d = ui->dialogs[0];
  EXPECT_EQ(d.titleStyle, 2);
  EXPECT_EQ(d.text, "CONNECTION LOST! PLEASE CHECK YOUR INTERNET CONNECTION AND TRY AGAIN!");
  EXPECT_FALSE(d.showClose);
  EXPECT_EQ(d.buttonText, "RETRY");
  EXPECT_TRUE(log.Contains("下载失败:" + FileUrl("fail0"), engine::LogType::Error));
  // The seven failed lines have ended and only the held ones count.
  EXPECT_EQ(dm->curDownLoadLine, 3);
  // The 20 units not yet started plus the 7 that failed.
  EXPECT_EQ(dm->m_downLoadList.size(), 27u) << "the failed units wait at the back";
  // The failed units are at 20 to 26, behind the waiting ones, so they don't hold up the rest.
  for (size_t i = 20; i < 27; ++i) EXPECT_EQ(dm->m_downLoadList[i].FileName().substr(0, 4), "fail");

  engine::Platform::SetInternetReachability(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
  ui->PressRetry();
  // A press on one of the seven dialogs is enough: 3 busy lines and 7 new ones make 10, and the
  // queue drops from 27 to 20.
  EXPECT_EQ(dm->curDownLoadLine, 10) << "seven free lines, seven starts";
  EXPECT_EQ(dm->m_downLoadList.size(), 20u);
  server.Release();
  ASSERT_TRUE(Until([&] { return finished == 1; }));
  for (const auto& u : units) EXPECT_EQ(ReadAll(u.FilePath()), "body of " + u.FileName());
  // The empty first line and 30 entries.
  EXPECT_EQ(LocalEntries("g").size(), 31u);

  // Without a UI a lost connection just ends the line.
  IDownloadUi::Set(nullptr);
  engine::Platform::SetInternetReachability(engine::NetworkReachability::NotReachable);
  server.SetFault("Android/version_12/fail0", Fault::Status500, 1);
  Queue({units[0]});
  dm->StartDownLoad();
  // The line count is back to 0 and the failed unit is in the queue again, waiting for someone to
  // start a line.
  ASSERT_TRUE(Until([&] { return dm->curDownLoadLine == 0 && dm->m_downLoadList.size() == 1; }));
}

TEST_F(DownloadManagerTest, ProgressTextsAndFractions) {
  std::vector<std::string> texts;
  std::vector<float> fractions;
  dm->allDownloadTextCallBack = [&](std::string t) { texts.push_back(std::move(t)); };
  dm->allDownloadPressCallBack = [&](float f) { fractions.push_back(f); };
  // With a total of 0 the fraction must come out as 0 and not as a division by zero.
  dm->UpdateWebRequestProgress(0);  // nothing to download yet
  EXPECT_EQ(texts.back(), "0.00Byte/0.00Byte");
  EXPECT_EQ(fractions.back(), 0.0f);
  EXPECT_TRUE(ui->phases.empty()) << "no Download phase";

  ui->hasPhase = true;
  dm->m_downloadSize = 3 * FileManager::MB;
  dm->m_curDownloadSize = FileManager::MB;
  // The bytes of running transfers are added to those already counted: 1 MB and 0.5 MB of 3 MB
  // make 0.5.
  dm->UpdateWebRequestProgress(FileManager::MB / 2);
  EXPECT_EQ(texts.back(), "1.50MB/3.00MB");
  EXPECT_FLOAT_EQ(fractions.back(), 0.5f);
  ASSERT_EQ(ui->phases.size(), 1u);
  EXPECT_FLOAT_EQ(ui->phases[0].first, 0.5f);
  EXPECT_EQ(ui->phases[0].second, "DownLoading Resources 1.50MB/3.00MB");

  // A group listener with no total gets 0.
  std::vector<float> group;
  dm->ChangeDownloadCallback("g", [&](float f, std::string) { group.push_back(f); });
  server.Put("Android/version_12/one", "one");
  // Pushed directly, because Queue would also set the group's total, which has to be absent here.
  dm->m_downLoadList.push_back(Unit("one", "one"));
  dm->m_currentGroupsSize["g"] = 0;
  dm->StartDownLoad();
  ASSERT_TRUE(Until([&] { return !group.empty(); }));
  EXPECT_EQ(group[0], 0.0f);
}

TEST_F(DownloadManagerTest, TransferProgressTruncatesTheFloatPercentage) {
  // 29 of 100 bytes: 0.29f * 100 is 29 in float arithmetic (28.99999... in double).
  const std::string body = Pattern(100, 3);
  server.Put("Android/version_12/p.bin", body);
  server.SetFault("Android/version_12/p.bin", Fault::Hold, 1, 29);
  Queue({Unit("p.bin", body)});
  std::vector<int64_t> seen;
  std::vector<std::string> texts;
  dm->allDownloadTextCallBack = [&](std::string t) { texts.push_back(std::move(t)); };
  dm->StartDownLoad();
  ASSERT_TRUE(Until([&] {
    auto it = dm->m_fileDownLoadSize.find(FileUrl("p.bin"));
    // Entries still at 0 are passed over, so the first value kept is the first real progress.
    if (it != dm->m_fileDownLoadSize.end() && it->second > 0) seen.push_back(it->second);
    return !seen.empty();
  }));
  EXPECT_EQ(seen[0], 29);
  EXPECT_EQ(texts.back(), "29.00Byte/100.00Byte");
  server.Release();
  ASSERT_TRUE(Until([&] { return dm->curDownLoadLine == 0; }));
  // A file's running count goes when its transfer ends; left in place, its bytes would be counted
  // twice.
  EXPECT_TRUE(dm->m_fileDownLoadSize.empty());
}

TEST_F(DownloadManagerTest, ASavePathOutsideItsFolderIsRefused) {
  server.Put("Android/version_12/a", "a body");
  DownLoadFileUnit good = Unit("a", "a body");
  // From the download folder the path goes down into x and up twice, which ends one level above
  // it, beside the folder.
  DownLoadFileUnit bad(FileUrl("a"), "a", "g", StaticData::downloadPath() + "/x/../../escaped", good.Hash(),
                       good.Length(), good.Msg());
  // The bad unit goes first, so the single line started below has to get past it to reach the good
  // one.
  dm->m_downLoadList.push_back(bad);
  dm->m_downLoadList.push_back(good);
  LogCapture log;
  dm->StartDownLoad();
  ASSERT_TRUE(Until([&] { return std::filesystem::exists(good.FilePath()); }));
  EXPECT_TRUE(log.Contains("refused save path", engine::LogType::Error));
  EXPECT_TRUE(log.Contains("下载失败:" + FileUrl("a")));
  // Both units have the same URL, so one request in all means that the path was refused before any
  // transfer.
  EXPECT_EQ(server.Requests("Android/version_12/a"), 1) << "the refused unit was not fetched";
  EXPECT_FALSE(std::filesystem::exists(data / "escaped"));
  EXPECT_TRUE(dm->m_downLoadList.empty()) << "and is not tried again";
}

TEST_F(DownloadManagerTest, StopAllDownloadForgetsEverythingAndTheNextDownloadCountsAfresh) {
  const std::string body = Pattern(50 * 1024, 9);
  server.Put("Android/version_12/s", body);
  server.SetFault("Android/version_12/s", Fault::Hold, 1, 1000);
  WriteAll(SavePath("s"), "old good file");
  // One unit is caught in mid-transfer and the other still waits in the queue, so stopping has
  // both kinds to clear.
  Queue({Unit("s", body), Unit("s", body)});
  dm->ChangeDownloadCallback("g", [](float, std::string) {});
  dm->StartDownLoad();
  ASSERT_TRUE(Until([&] { return server.HeldNow() == 1; }));
  dm->StopAllDownload();
  EXPECT_EQ(dm->curDownLoadLine, 0);
  EXPECT_EQ(dm->m_downloadSize, 0);
  EXPECT_EQ(dm->m_curDownloadSize, 0);
  EXPECT_TRUE(dm->m_downLoadList.empty() && dm->m_downloadGroupsSize.empty() && dm->m_currentGroupsSize.empty() &&
              dm->downloadGroupCallBack.empty() && dm->localMsgDic.empty() && dm->m_fileDownLoadSize.empty());
  server.Release();
  Frames(3, 1.0);
  // The held rest is sent only after the stop, and must not find its way into the file.
  EXPECT_EQ(ReadAll(SavePath("s")), "old good file");

  // Two downloads one after the other both finish.
  for (int round = 0; round < 2; ++round) {
    // The held answer is used up, so both rounds get the true body. Counts left over from the stop
    // or from round 0 would keep a later round from finishing properly.
    Queue({Unit("s", body)});
    int finished = 0;
    dm->allDownloadFinishCallBack = [&] { ++finished; };
    dm->StartDownLoad();
    ASSERT_TRUE(Until([&] { return finished == 1; })) << "round " << round;
    EXPECT_EQ(ReadAll(SavePath("s")), body);
  }
}

TEST_F(DownloadManagerTest, GroupHelpers) {
  EXPECT_FALSE(dm->CheckIsDownLoadGroup("g"));
  dm->m_downloadGroupsSize["g"] = 10;
  // A total without a running count reads as still downloading; only a count that has reached the
  // total, 10 of 10, ends it.
  EXPECT_TRUE(dm->CheckIsDownLoadGroup("g"));
  dm->m_currentGroupsSize["g"] = 9;
  EXPECT_TRUE(dm->CheckIsDownLoadGroup("g"));
  dm->m_currentGroupsSize["g"] = 10;
  EXPECT_FALSE(dm->CheckIsDownLoadGroup("g"));

  int finished = 0;
  dm->allDownloadFinishCallBack = [&] { ++finished; };
  auto co = dm->StartCoroutine(dm->DownLoadGroup({DownloadGroupValue{"g", nullptr}}));
  // Nothing is queued, so the finish callback comes during StartCoroutine, yet the coroutine
  // itself needs one more frame to end.
  EXPECT_EQ(finished, 1);
  EXPECT_FALSE(co.IsDone());
  Frames(1);
  EXPECT_TRUE(co.IsDone());

  // SaveFile goes through a temporary file and refuses to leave its folder.
  dm->SaveFile(Unit("saved/one.bin", "x"), "bytes");
  EXPECT_EQ(ReadAll(SavePath("saved/one.bin")), "bytes");
  // The path steps out of dl into the folder above it, so nothing may be written there.
  dm->SaveFile(DownLoadFileUnit("u", "k", "g", data / "dl/../out.bin", "", 0, ""), "bytes");
  EXPECT_FALSE(std::filesystem::exists(data / "out.bin"));
}

}  // namespace
