// The downloaders from the scripts: a version check, a group download and a queue item.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "content/DownloadManager.h"
#include "content/FileMaster.h"
#include "content/StaticData.h"
#include "engine/crypto/Base64.h"
#include "engine/crypto/Digest.h"
#include "engine/crypto/Hex.h"
#include "engine/web/WebTestServers.h"
#include "lua/LuaFixture.h"

namespace {

// Builds a whole HTTP answer whose length header is taken from the body. The connection closes
// after it, so each answer serves one connection.
std::string Answer(const std::string& body) {
  return "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

class DownloadLuaTest : public test::LuaTest {
 protected:
  void SetUp() override {
    LuaTest::SetUp();
    // The paths are static and shared with other tests, so the resource path is saved before both
    // are pointed into this test's own data folder. This happens before Boot, so the scripts start
    // with the new paths.
    savedRes = StaticData::resPath();
    StaticData::SetResPath(data / "res");
    StaticData::SetDownloadPath(data / "dl");
    lm = Boot();
    root->AddComponent<DownloadManager>();
  }
  void TearDown() override {
    // The base teardown runs first, while the paths still point at the test's folder.
    LuaTest::TearDown();
    StaticData::SetResPath(savedRes);
    StaticData::SetDownloadPath("");
  }
  // The chunk has to return true as its first value. A failed ASSERT leaves only this helper, so
  // the test itself goes on to its next step.
  void Check(const std::string& code) {
    auto r = lm->DoString(code, "check");
    ASSERT_FALSE(r.empty());
    EXPECT_EQ(r[0].ToString(), "true") << code;
  }
  // Steps frames of one virtual second until the Lua condition holds.
  bool Until(const std::string& condition) {
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (lm->DoString("return " + condition, "until")[0].ToString() != "true") {
      if (std::chrono::steady_clock::now() > end) return false;
      app().Step(1.0);
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
  }
  std::string savedRes;
  LuaManager* lm = nullptr;
};

TEST_F(DownloadLuaTest, CheckDownloadAndQueueFromLua) {
  const std::string body = "hello";
  // An entry holds the file name, the Base64 SHA-1 of its content and its length, which is 5 for
  // "hello". The version answer and the file unit below share it, so both describe what the file
  // server sends.
  const std::string entry = "a.txt|" + engine::crypto::Base64Encode(engine::crypto::Sha1Digest(body)) + "|5";
  test::RawServer versionServer(Answer("base|7|1|5\n" + entry));
  test::RawServer fileServer(Answer(body));
  test::RawServer queueServer(Answer("queued"));
  auto& env = *lm->luaEnv;
  env.SetGlobal("ftp", versionServer.Url("/cdn/"));
  env.SetGlobal("fileUrl", fileServer.Url("/cdn/Android/version_7/a.txt"));
  env.SetGlobal("queueUrl", queueServer.Url("/q"));
  env.SetGlobal("dl", StaticData::downloadPath());
  env.SetGlobal("entry", entry);
  env.SetGlobal("hash", engine::crypto::Base64Encode(engine::crypto::Sha1Digest(body)));
  // The queue item takes its SHA-1 as hex, unlike the Base64 used for group files.
  env.SetGlobal("hex", engine::crypto::HexEncode(engine::crypto::Sha1Digest("queued")));

  Check(R"(
local dm = host.DownloadManager.Instance
dm.ftp = ftp
dm.version = "7"
assert(dm:GetURL("base") == ftp .. "Android/version_7/base")
assert(dm.downLoadLine == 10 and dm.curDownLoadLine == 0)
assert(not dm:IsHaveLocalGroup("base"))
check = dm:CheckDownLoadGroup("base", function(b) changed = b end, false)
return not check:IsDone())");
  // The variable changed is nil until the callback sets it, so any other value means that the
  // check has answered.
  ASSERT_TRUE(Until("changed ~= nil"));
  Check(R"(return changed == true and check:IsDone())");
  // The query is written with spaces around the equals sign, and they must arrive encoded as %20.
  EXPECT_NE(versionServer.Received().find("GET /cdn/Android/version_7/base.ver.txt?ver%20=%207 HTTP/1.1"),
            std::string::npos);

  // The queue and the size counters are filled by hand, so they have to agree: 5 bytes in all, 5
  // for the group and 0 received. The loop calls StartDownLoad for all ten free lines, but with
  // one file queued only one line becomes busy.
  Check(R"(
local dm = host.DownloadManager.Instance
local u = host.DownLoadFileUnit.New(fileUrl, "a.txt", "base", dl .. "/a.txt", hash, 5, entry)
assert(u.DownLoadUrl == fileUrl and u.FileName == "a.txt" and u.GroupName == "base" and u.Length == 5 and u.Msg == entry)
dm.m_downLoadList:Enqueue(u)
assert(dm.m_downLoadList.Count == 1 and dm.m_downLoadList:Peek().Hash == hash)
dm.m_downloadSize = 5
dm.m_downloadGroupsSize = {base = 5}
dm.m_currentGroupsSize = {base = 0}
assert(dm:CheckIsDownLoadGroup("base"))
dm:ChangeDownloadCallback("base", function(f, text) fraction, groupText = f, text end)
dm.allDownloadTextCallBack = function(t) overall = t end
dm.allDownloadFinishCallBack = function() finished = true end
for i = 1, dm.downLoadLine - dm.curDownLoadLine do dm:StartDownLoad() end
return dm.curDownLoadLine == 1)");
  ASSERT_TRUE(Until("finished == true"));
  // All 5 of 5 bytes arrived, so the fraction is 1 and the pending size is back at 0. SaveFileVer
  // takes a name with a table or a single Key and Value pair, and both write a leading newline.
  // The group is local by now, so DownLoadGroup finishes inside the call and groupsDone is already
  // true at the return.
  Check(R"(
local dm = host.DownloadManager.Instance
local fm = host.FileMaster.Instance
assert(fm:ReadFileText(dl .. "/a.txt") == "hello")
assert(fraction == 1 and groupText == "base : 5.00Byte/5.00Byte", groupText)
assert(dm:IsHaveLocalGroup("base") and dm.m_downloadSize == 0)
dm:GetLocalGroupMsg("base")
assert(dm.localMsgDic.base["a.txt"] == entry)
dm:SaveFileVer("other", {k = "k|1"})
dm:SaveFileVer({Key = "third", Value = {z = "z|2"}})
assert(fm:ReadFileText(host.DownloadManager.LocalVersionFile("other")) == "\nk|1\n")
assert(fm:ReadFileText(host.DownloadManager.LocalVersionFile("third")) == "\nz|2\n")
local g = host.DownloadGroupValue.New()
g.groupName = "base"
groupsDone = false
dm.allDownloadFinishCallBack = function() groupsDone = true end
dm:DownLoadGroup({g})
return groupsDone)");

  // Adding the item starts it at once: it has its id, state 1 and one request before the call
  // returns. The finish callback copies the state it sees, which must be 2.
  Check(R"(
local fm = host.FileMaster.Instance
local item = host.DownloadTaskItem.New()
item.downloadUrl = queueUrl
item.downloadPath = dl .. "/queue/q.txt"
item.hash = hex
item.priority = 3
item.onDownloadFinish = function() queued = item.state end
fm:AddDownloadTaskItem(item)
assert(item.taskId == host.FileMaster._globalTaskId and item.state == 1 and item.requestCount == 1)
assert(fm.isDownloading and #fm.downloadTaskList == 1)
return true)");
  ASSERT_TRUE(Until("queued ~= nil"));
  Check(R"(return queued == 2 and host.FileMaster.Instance:ReadFileText(dl .. "/queue/q.txt") == "queued")");
}

}  // namespace
