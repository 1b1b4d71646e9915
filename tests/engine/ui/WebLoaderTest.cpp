// Loaders showing http pictures: fetched from a real server on 127.0.0.1, shared and kept per
// URL, the placeholder while loading and after a failure.
#include <atomic>
#include <fstream>

#include "UiFixture.h"
#include "engine/image/Texture2D.h"
#include "engine/ui/GLoader.h"
#include "engine/web/WebRequest.h"
#include "engine/web/WebTestServers.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace {

using namespace engine;
using namespace engine::ui;

std::string Png(int w, int h) {
  std::string px(size_t(w * h * 4), '\xff');
  return Texture2D(w, h, px).EncodePng();
}

class WebLoaderTest : public test::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    GLoader::ClearWebCache();
    GLoader::SetDefaultPlaceholder("");
    server_.server().Get("/logo.png", [this](const httplib::Request&, httplib::Response& res) {
      ++hits_;
      res.set_content(Png(12, 6), "image/png");
    });
    server_.server().Get("/broken.png", [this](const httplib::Request&, httplib::Response& res) {
      ++hits_;
      res.set_content("<html>not a picture</html>", "text/html");
    });
    server_.Start();
  }
  void TearDown() override {
    GLoader::ClearWebCache();
    server_.Stop();
    UiTest::TearDown();
  }
  test::HttpServer server_;
  std::atomic<int> hits_{0};
};

TEST_F(WebLoaderTest, PicturesArriveOnceAndAreSharedPerURL) {
  auto a = std::make_shared<GLoader>(), b = std::make_shared<GLoader>();
  std::vector<std::string> events;
  a->onLoaded.Add([&](EventContext& c) { events.push_back(c.text); });
  a->SetURL(server_.Url("/logo.png"));
  b->SetURL(server_.Url("/logo.png"));
  // Asynchronous: the engine's placeholder shows until the picture is there.
  EXPECT_TRUE(a->isLoading());
  ASSERT_TRUE(a->hasPicture());
  EXPECT_TRUE(a->texture()->isPlaceholder());
  ASSERT_TRUE(StepUntil([&] { return !a->isLoading() && !b->isLoading(); }));
  EXPECT_EQ(a->texture()->width(), 12);
  EXPECT_EQ(a->texture(), b->texture());
  EXPECT_EQ(events, (std::vector<std::string>{"ok"}));
  // Kept for the run: a third loader shows it at once, without asking the server again.
  GLoader c;
  c.SetURL(server_.Url("/logo.png"));
  EXPECT_FALSE(c.isLoading());
  EXPECT_EQ(c.texture(), a->texture());
  EXPECT_EQ(hits_.load(), 1);
  // A loader disposed or moved on while loading is left alone.
  GLoader::ClearWebCache();
  auto gone = std::make_shared<GLoader>();
  gone->SetURL(server_.Url("/logo.png"));
  gone->Dispose();
  b->SetURL(server_.Url("/logo.png?again"));
  b->SetURL("");
  EXPECT_FALSE(b->isLoading());
  EXPECT_FALSE(b->hasPicture());
  Frames(1);
  ASSERT_TRUE(StepUntil([&] { return hits_.load() == 3 && WebRequest::InFlightCount() == 0; }));
  Frames(1);
  EXPECT_FALSE(b->hasPicture());
}

TEST_F(WebLoaderTest, FailuresShowThePlaceholderWithAnErrorLine) {
  test::LogCapture log;
  auto l = std::make_shared<GLoader>();
  std::string error;
  l->onLoaded.Add([&](EventContext& c) { error = c.text; });
  l->SetURL(server_.Url("/missing.png"));
  ASSERT_TRUE(StepUntil([&] { return !l->isLoading(); }));
  EXPECT_TRUE(l->texture()->isPlaceholder());
  EXPECT_NE(error.find("404"), std::string::npos) << error;
  EXPECT_TRUE(log.Contains("GLoader: could not load " + server_.Url("/missing.png"), LogType::Error));
  // The loader's own placeholder (a file here) stands in while loading and after a failure.
  test::TempDir dir;
  std::string file = dir.path() + "/wait.png";
  { std::ofstream(file, std::ios::binary) << Png(3, 3); }
  auto m = std::make_shared<GLoader>();
  m->SetPlaceholder(file);
  m->SetURL(server_.Url("/broken.png"));
  EXPECT_EQ(m->texture()->width(), 3);
  ASSERT_TRUE(StepUntil([&] { return !m->isLoading(); }));
  EXPECT_EQ(m->texture()->width(), 3);
  EXPECT_TRUE(log.Contains("could not load " + server_.Url("/broken.png") + ": not a PNG or JPEG picture"));
  // A failure is not kept: the next loader asks again.
  int before = hits_.load();
  auto n = std::make_shared<GLoader>();
  n->SetURL(server_.Url("/broken.png"));
  ASSERT_TRUE(StepUntil([&] { return !n->isLoading(); }));
  EXPECT_EQ(hits_.load(), before + 1);
  // A loader not held by a shared pointer cannot wait: it says so and keeps its placeholder.
  GLoader onStack;
  onStack.SetURL(server_.Url("/other.png"));
  EXPECT_FALSE(onStack.isLoading());
  EXPECT_TRUE(log.Contains("web pictures need a loader made with make_shared", LogType::Error));
  // Nothing listens on a closed port.
  int port = 0;
  int fd = test::ListenLoopback(&port, 0);
  ::close(fd);
  auto o = std::make_shared<GLoader>();
  o->SetURL("http://127.0.0.1:" + std::to_string(port) + "/x.png");
  ASSERT_TRUE(StepUntil([&] { return !o->isLoading(); }));
  EXPECT_TRUE(o->texture()->isPlaceholder());
}

}  // namespace
