// FileMaster's download task queue against a loopback content server.
#include <gtest/gtest.h>

#include "DownloadFixture.h"
#include "content/FileMaster.h"
#include "engine/base/Settings.h"
#include "engine/core/Scene.h"
#include "engine/crypto/Hex.h"

using namespace test;
using Fault = ContentServer::Fault;
using Item = std::shared_ptr<DownloadTaskItem>;

namespace {

// Hashes the body the same way the queue's check does, giving lower-case hex; the text compare is
// case-sensitive, as the upper-case test below shows.
std::string HexSha1(const std::string& body) { return engine::crypto::HexEncode(engine::crypto::Sha1Digest(body)); }

// Frames advance only when a test steps the app, so between two calls the queue cannot move on by
// itself. The item callbacks write into this fixture's events, lastBytes and waits, so an item
// must not fire once its fixture is gone.
class DownloadQueueTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    fm = FileMaster::Instance();
  }
  // An item for /cdn/<name> saved under the temp folder, recording its events.
  Item Make(const std::string& name, const std::string& body, int32_t priority = 0) {
    server.Put(name, body);
    auto item = std::make_shared<DownloadTaskItem>();
    item->fileName = name;
    item->downloadUrl = server.Base() + name;
    item->downloadPath = dir / ("files/" + name);
    item->hash = HexSha1(body);
    item->priority = priority;
    // The callbacks are stored inside the item, so capturing the shared_ptr there would make the
    // item own itself and leak. The raw pointer is good as long as the item lives.
    DownloadTaskItem* raw = item.get();
    item->onDownloadStart = [this, raw] {
      for (const auto& other : fm->downloadTaskList()) {
        // The starting item is itself Downloading or about to be, so only the others are checked.
        if (other.get() == raw) continue;
        EXPECT_NE(other->state, DownloadTaskItem::Downloading) << "one at a time";
      }
      events.push_back("start " + raw->fileName);
      // A retry counts its bytes from zero again; without this reset the growth check below would
      // compare it with the total of the previous attempt.
      lastBytes[raw] = 0;
    };
    item->onDownloadFinish = [this, raw] { events.push_back("finish " + raw->fileName); };
    item->onDownloadError = [this, raw] { events.push_back("error " + raw->fileName); };
    item->onWaiting = [this] { ++waits; };
    item->onDownloadUpdate = [this, raw](int64_t bytes) {
      // Equal counts pass, so a repeated update without new data is fine; only a drop fails.
      EXPECT_GE(bytes, lastBytes[raw]);
      lastBytes[raw] = bytes;
    };
    return item;
  }
  // Tests the condition before the first step, so one that already holds costs no frame. The limit
  // is real time, while each pass advances the engine by 1/60 s and sleeps at least 200
  // microseconds, so engine time can run up to about 83 times faster than the clock. Gives false
  // on timeout, which callers turn into a failure with ASSERT_TRUE.
  bool Until(const std::function<bool()>& cond, double realSeconds = 10) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(realSeconds);
    while (!cond()) {
      if (std::chrono::steady_clock::now() > end) return false;
      app().Step(1.0 / 60.0);
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
  }

  TempDir dir;
  ContentServer server;
  FileMaster* fm = nullptr;
  std::vector<std::string> events;
  std::map<DownloadTaskItem*, int64_t> lastBytes;
  int waits = 0;
};

TEST_F(DownloadQueueTest, OneAtATimeHighestPriorityFirstEqualOnesInQueueOrder) {
  Item a = Make("a", std::string(100 * 1024, 'a'));
  // The server sends 1000 bytes of a and then holds, which keeps a in flight while the other four
  // are queued behind it.
  server.SetFault("a", Fault::Hold, 1, 1000);
  // The id counter is static and may have been moved by earlier tests, so ids are checked relative
  // to its present value.
  const int32_t first = FileMaster::_globalTaskId + 1;
  fm->AddDownloadTaskItem(a);
  // Adding to an idle queue starts the item within the call; no frame has been stepped yet.
  EXPECT_TRUE(fm->isDownloading());
  EXPECT_EQ(a->state, DownloadTaskItem::Downloading);
  // Expected order is c, d (both 5), then b, e (both 1). Item a has the lowest priority, 0, but is
  // already running and is not pushed aside.
  Item b = Make("b", "bb", 1), c = Make("c", "cc", 5), d = Make("d", "dd", 5), e = Make("e", "ee", 1);
  for (const Item& i : {b, c, d, e}) fm->AddDownloadTaskItem(i);
  EXPECT_EQ(a->taskId, first);
  EXPECT_EQ(e->taskId, first + 4);
  EXPECT_EQ(FileMaster::_globalTaskId, first + 4);
  // Raised by hand; the check after the run shows that the queue has lowered it again.
  fm->isPriorityIsDirty = true;
  // An exact match is reliable here because the transfer stands still at 1000 bytes until Release.
  ASSERT_TRUE(Until([&] { return lastBytes[a.get()] == 1000; })) << "updates while the body comes in";
  server.Release();
  ASSERT_TRUE(Until([&] { return !fm->isDownloading(); }));

  EXPECT_EQ(events, (std::vector<std::string>{"start a", "finish a", "start c", "finish c", "start d", "finish d",
                                              "start b", "finish b", "start e", "finish e"}));
  EXPECT_FALSE(fm->isPriorityIsDirty);
  EXPECT_TRUE(fm->downloadTaskList().empty());
  for (const Item& i : {a, b, c, d, e}) {
    EXPECT_EQ(i->state, DownloadTaskItem::Done);
    EXPECT_EQ(i->requestCount, 1);
    // The small bodies are the name doubled, for example "bb" for b.
    EXPECT_EQ(ReadAll(i->downloadPath), i->fileName == "a" ? std::string(100 * 1024, 'a') : i->fileName + i->fileName);
    EXPECT_FALSE(std::filesystem::exists(i->downloadPath + ".download"));
  }
}

TEST_F(DownloadQueueTest, AFailedHeadHoldsTheQueueUntilTheScriptsActOnIt) {
  const std::string body = "verified body";
  Item bad = Make("bad", body);
  const std::string upper = engine::crypto::HexEncode(engine::crypto::Sha1Digest(body));
  std::string upperHex;
  // Moves a to f up to A to F (97 - 32 = 65) and leaves digits alone. The body is right, so the
  // letter case alone makes the hash check fail; this needs at least one letter in the digest.
  for (char ch : upper) upperHex += static_cast<char>(ch >= 'a' && ch <= 'f' ? ch - 32 : ch);
  bad->hash = upperHex;
  WriteAll(bad->downloadPath, "old good file");
  Item next = Make("next", "next body");
  fm->AddDownloadTaskItem(bad);
  fm->AddDownloadTaskItem(next);
  ASSERT_TRUE(Until([&] { return bad->state == DownloadTaskItem::Failed; }));
  // The message gives the wanted hash first, then the one computed from the received body.
  EXPECT_EQ(bad->errorMsg, "FileDownloadError, HASH Error:" + upperHex + " != " + HexSha1(body));
  EXPECT_EQ(ReadAll(bad->downloadPath), "old good file") << "an unverified body never replaces the file";
  EXPECT_EQ(ReadAll(bad->downloadPath + ".download"), body) << "it stays in the temporary file";

  // All items share this counter, so it is cleared after the failure to count just the next five
  // frames.
  waits = 0;
  Frames(5);
  EXPECT_EQ(waits, 5) << "onWaiting once a frame";
  EXPECT_EQ(next->state, DownloadTaskItem::Waiting);
  EXPECT_TRUE(fm->isDownloading());

  // Set waiting again: fetched again.
  bad->hash = HexSha1(body);
  // Going back to Waiting is what triggers the retry. The hash is mended first, or the second
  // fetch would fail like the first.
  bad->state = DownloadTaskItem::Waiting;
  ASSERT_TRUE(Until([&] { return !fm->isDownloading(); }));
  EXPECT_EQ(bad->requestCount, 2);
  EXPECT_EQ(ReadAll(bad->downloadPath), body);
  EXPECT_EQ(next->state, DownloadTaskItem::Done);

  // Waiting and dead: dropped untried.
  Item broken = Make("broken", "x");
  server.SetFault("broken", Fault::Status500);
  Item last = Make("last", "last body");
  fm->AddDownloadTaskItem(broken);
  fm->AddDownloadTaskItem(last);
  ASSERT_TRUE(Until([&] { return broken->state == DownloadTaskItem::Failed; }));
  // Waiting alone would fetch the item again, as above. With isDead also set before the next
  // frame, the head is dropped instead, its request count stays 1, and the queue moves on to last.
  broken->isDead = true;
  broken->state = DownloadTaskItem::Waiting;
  ASSERT_TRUE(Until([&] { return !fm->isDownloading(); }));
  EXPECT_EQ(broken->requestCount, 1);
  EXPECT_EQ(server.Requests("broken"), 1);
  EXPECT_EQ(last->state, DownloadTaskItem::Done);
}

TEST_F(DownloadQueueTest, BadAnswersFailTheItemAndLeaveTheFileAlone) {
  struct Case {
    Fault fault;
    std::string errorStart;
  };
  // An HTTP error is reported by its status line, while bodies of wrong length or content are
  // caught by the hash. For DropMidBody no text is fixed: an empty prefix matches anything, so the
  // check for a non-empty message does the work.
  const std::vector<Case> cases = {{Fault::Status500, "HTTP/1.1 500 Internal Server Error"},
                                   {Fault::Truncated, "FileDownloadError, HASH Error:"},
                                   {Fault::WrongBytes, "FileDownloadError, HASH Error:"},
                                   {Fault::Longer, "FileDownloadError, HASH Error:"},
                                   {Fault::DropMidBody, ""}};
  int n = 0;
  for (const auto& c : cases) {
    // A fresh name per case keeps one case's fault and files from touching the next.
    const std::string name = "bad" + std::to_string(n++);
    Item item = Make(name, std::string(100 * 1024, 'q'));
    server.SetFault(name, c.fault);
    WriteAll(item->downloadPath, "old good file");
    fm->AddDownloadTaskItem(item);
    ASSERT_TRUE(Until([&] { return item->state == DownloadTaskItem::Failed; })) << name;
    // With start position 0, rfind can match only at the beginning, which makes this a prefix
    // test.
    EXPECT_EQ(item->errorMsg.rfind(c.errorStart, 0), 0u) << item->errorMsg;
    EXPECT_FALSE(item->errorMsg.empty());
    EXPECT_EQ(ReadAll(item->downloadPath), "old good file") << item->errorMsg;
    // A failed head blocks the queue, so without this the next case's item would never start.
    fm->ClearDDownloadTaskList();
  }
}

TEST_F(DownloadQueueTest, AStalledTransferFailsTheItemOnTheLowSpeedTimeOut) {
  // Set before the item is added, since adding starts the transfer at once.
  engine::Settings::Set("web.low_speed_time", "1");
  Item item = Make("stall", std::string(200 * 1024, 's'));
  server.SetFault("stall", Fault::Hold, -1, 32 * 1024);
  WriteAll(item->downloadPath, "old good file");
  fm->AddDownloadTaskItem(item);
  auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(Until([&] { return item->state == DownloadTaskItem::Failed; }));
  // Five seconds of real time leaves room above the 1 second limit, yet is below the 10 seconds
  // Until would wait.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  EXPECT_NE(item->errorMsg.find("no data for 1 seconds"), std::string::npos) << item->errorMsg;
  EXPECT_EQ(ReadAll(item->downloadPath), "old good file");
  fm->ClearDDownloadTaskList();
  server.Release();
  engine::Settings::Set("web.low_speed_time", "");
}

TEST_F(DownloadQueueTest, ClearingTheListNeverDropsANewItemOrStallsTheQueue) {
  Item a = Make("a", "a body");
  server.SetFault("a", Fault::Hold, 1);
  fm->AddDownloadTaskItem(a);
  // Waits until the request has reached the server, so the clear below happens in mid-transfer.
  ASSERT_TRUE(Until([&] { return server.HeldNow() == 1; }));
  // Clearing does not cut the running transfer: a still ends as Done and fires its finish event,
  // and b starts only after that.
  fm->ClearDDownloadTaskList();
  Item b = Make("b", "b body");
  fm->AddDownloadTaskItem(b);
  server.Release();
  ASSERT_TRUE(Until([&] { return !fm->isDownloading(); }));
  EXPECT_EQ(a->state, DownloadTaskItem::Done);
  EXPECT_EQ(b->state, DownloadTaskItem::Done) << "the item queued during the transfer still runs";
  EXPECT_EQ(events, (std::vector<std::string>{"start a", "finish a", "start b", "finish b"}));

  // A failed head that was cleared away is not waited for.
  Item failing = Make("failing", "f");
  // Four digits cannot equal a 40-digit SHA-1 text, so the item is sure to fail.
  failing->hash = "0000";
  fm->AddDownloadTaskItem(failing);
  ASSERT_TRUE(Until([&] { return failing->state == DownloadTaskItem::Failed; }));
  fm->ClearDDownloadTaskList();
  Item c = Make("c", "c body");
  fm->AddDownloadTaskItem(c);
  // The item being Done and the queue being idle are waited for separately, as the second may come
  // some frames after the first.
  ASSERT_TRUE(Until([&] { return c->state == DownloadTaskItem::Done; }));
  ASSERT_TRUE(Until([&] { return !fm->isDownloading(); }));
}

TEST_F(DownloadQueueTest, RemovedItemsAreDroppedUntried) {
  Item a = Make("a", "a body"), b = Make("b", "b body"), c = Make("c", "c body");
  server.SetFault("a", Fault::Hold, 1);
  for (const Item& i : {a, b, c}) fm->AddDownloadTaskItem(i);
  // Item a holds the queue, so b is still waiting when it is removed. It is marked dead within the
  // call, gets no start event and sends no request.
  fm->RemoveDownloadTaskWithId(b->taskId);
  fm->RemoveDownloadTaskWithId(12345678);  // no such id
  EXPECT_TRUE(b->isDead);
  ASSERT_TRUE(Until([&] { return server.HeldNow() == 1; }));
  server.Release();
  ASSERT_TRUE(Until([&] { return !fm->isDownloading(); }));
  EXPECT_EQ(events, (std::vector<std::string>{"start a", "finish a", "start c", "finish c"}));
  EXPECT_EQ(server.Requests("b"), 0);
}

TEST_F(DownloadQueueTest, StopDownloadPutsTheCutItemBackToWaiting) {
  Item a = Make("a", std::string(64 * 1024, 'z'));
  server.SetFault("a", Fault::Hold, 1, 100);
  WriteAll(a->downloadPath, "old good file");
  fm->AddDownloadTaskItem(a);
  ASSERT_TRUE(Until([&] { return server.HeldNow() == 1; }));
  // Takes effect within the call, with no frame stepped: the queue reads as idle, and the cut item
  // stays in the list as Waiting.
  fm->StopDownload();
  EXPECT_FALSE(fm->isDownloading());
  EXPECT_EQ(a->state, DownloadTaskItem::Waiting);
  EXPECT_EQ(ReadAll(a->downloadPath), "old good file");
  ASSERT_EQ(fm->downloadTaskList().size(), 1u);
  server.Release();

  Item b = Make("b", "b body");
  // Adding b sets the stopped queue going again. Item a is fetched a second time, and its file
  // must hold the full 64 KiB body, not what remained after the first 100 bytes.
  fm->AddDownloadTaskItem(b);
  ASSERT_TRUE(Until([&] { return !fm->isDownloading(); }));
  EXPECT_EQ(a->requestCount, 2);
  EXPECT_EQ(ReadAll(a->downloadPath), std::string(64 * 1024, 'z'));
  EXPECT_EQ(b->state, DownloadTaskItem::Done);
}

TEST_F(DownloadQueueTest, PathsOutsideTheirFolderAreRefused) {
  Item a = Make("a", "a body");
  // The two steps up leave "files" and then the temp folder itself, so the target lies beside the
  // temp folder.
  a->downloadPath = dir / "files/../../escaped";
  // Must exist before the add, which already starts the item. The refusal comes after the start
  // event but before any request is sent.
  LogCapture log;
  fm->AddDownloadTaskItem(a);
  ASSERT_TRUE(Until([&] { return a->state == DownloadTaskItem::Failed; }));
  EXPECT_EQ(a->errorMsg, "FileDownloadError, invalid path:" + a->downloadPath);
  EXPECT_TRUE(log.Contains("refused download path", engine::LogType::Error));
  EXPECT_EQ(server.Requests("a"), 0);
  EXPECT_EQ(events, (std::vector<std::string>{"start a", "error a"}));
}

TEST_F(DownloadQueueTest, InstanceLivesAcrossScenesAndIsRemadeWhenGone) {
  ASSERT_NE(fm, nullptr);
  EXPECT_EQ(fm->gameObject()->name(), "FileMaster");
  EXPECT_EQ(fm->gameObject()->scene(), engine::SceneManager::DontDestroyOnLoadScene());
  EXPECT_EQ(FileMaster::Instance(), fm);
  auto other = engine::GameObject::Create("Other");
  other->AddComponent<FileMaster>();
  // The duplicate is gone as soon as AddComponent returns, and the first instance stays the one in
  // use.
  EXPECT_EQ(other->GetComponent<FileMaster>(), nullptr) << "a second one removes itself";
  EXPECT_EQ(FileMaster::Instance(), fm);
  // From here on fm must not be used; the next Instance call has to supply a live object.
  engine::Object::Destroy(fm->gameObject());
  FileMaster* again = FileMaster::Instance();
  ASSERT_NE(again, nullptr);
  EXPECT_FALSE(again->IsDestroyed());
}

}  // namespace
