/*
 * Checks how a resource path without an extension is turned into a file under the Resources folder
 * of the streaming assets path. The fixture points that process-wide path at a temporary package
 * folder, and Put fills it with the files a test needs. Load returns the file with its name, type
 * and bytes, while LoadText accepts only kinds that count as text.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/base/Paths.h"
#include "engine/base/Resources.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

using engine::Resources;

namespace {

class ResourcesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The path is shared by the whole process, so it is saved here and put back in TearDown.
    saved_ = engine::Paths::StreamingAssetsPath();
    engine::Paths::SetStreamingAssetsPath(dir_.path() + "/package");
  }
  void TearDown() override { engine::Paths::SetStreamingAssetsPath(saved_); }
  void Put(const std::string& rel, const std::string& bytes) {
    test::WriteAll(dir_.path() + "/package/Resources/" + rel, bytes);
  }

  test::TempDir dir_;
  std::string saved_;
};

}  // namespace

TEST_F(ResourcesTest, LooksUpByPathWithoutExtensionInOrder) {
  Put("boot/EnterGate.lua.txt", "return 1");
  Put("ui/logo.png", "PNG");
  Put("ui/logo.json", "{}");
  // The explicit length keeps the leading NUL, which would otherwise end the literal at once.
  Put("cfg/table.bytes", std::string("\x00\x01", 2));
  Put("sfx/click.ogg", "OGG");
  Put("plain", "no extension");

  struct Case {
    const char *path, *name, *type, *bytes, *file;
  } cases[] = {
      {"boot/EnterGate", "EnterGate", "text", "return 1", "boot/EnterGate.lua.txt"},
      {"ui/logo", "logo", "json", "{}", "ui/logo.json"},  // .json comes before .png
      {"ui/logo.png", "logo", "texture", "PNG", "ui/logo.png"},
      {"sfx/click", "click", "audio", "OGG", "sfx/click.ogg"},
      {"plain", "plain", "bytes", "no extension", "plain"},
  };
  for (const auto& c : cases) {
    auto a = Resources::Load(c.path);
    ASSERT_TRUE(a) << c.path;
    // The name drops the folder and the whole chain of extensions: "boot/EnterGate.lua.txt" gives
    // "EnterGate".
    EXPECT_EQ(a->name, c.name);
    EXPECT_EQ(a->type, c.type);
    EXPECT_EQ(a->bytes, c.bytes);
    EXPECT_EQ(a->path, dir_.path() + "/package/Resources/" + c.file);
  }
  auto bin = Resources::Load("cfg/table");
  ASSERT_TRUE(bin);
  EXPECT_EQ(bin->type, "bytes");
  EXPECT_EQ(bin->bytes.size(), 2u);

  EXPECT_EQ(Resources::Load("missing"), nullptr);
  EXPECT_EQ(Resources::Load("ui"), nullptr) << "a folder is not a resource";
  EXPECT_EQ(Resources::Load(""), nullptr);
}

TEST_F(ResourcesTest, LoadTextSkipsNonTextKinds) {
  Put("a.png", "PNG");
  Put("a.bytes", "BYTES");
  Put("b.wav", "RIFF");
  // Both a.png and a.bytes fit the path. The image is passed over instead of ending the search.
  EXPECT_EQ(Resources::LoadText("a"), "BYTES");
  EXPECT_FALSE(Resources::LoadText("a.png")) << "an image is not text";
  EXPECT_FALSE(Resources::LoadText("b"));
  EXPECT_FALSE(Resources::LoadText("missing"));
}

TEST_F(ResourcesTest, PathsLeavingTheTreeAreRejected) {
  // These files really exist outside Resources, so a null result below cannot come from a file
  // that is simply absent.
  test::WriteAll(dir_.path() + "/package/secret.txt", "outside");
  test::WriteAll(dir_.path() + "/abs.txt", "outside");
  Put("inside/ok.txt", "in");
  test::LogCapture log;
  for (const std::string& p :
       std::vector<std::string>{"../secret", "inside/../../secret", "..\\secret", dir_.path() + "/abs"}) {
    EXPECT_EQ(Resources::Load(p), nullptr) << p;
    EXPECT_FALSE(Resources::LoadText(p)) << p;
  }
  // Four paths, each tried with Load and LoadText, log one error per call.
  EXPECT_EQ(log.Count(engine::LogType::Error), 8);
  EXPECT_TRUE(log.Contains("Resources->Load rejected a path outside the resources: ../secret"));
  // Dots inside names are fine.
  Put("v1..2/notes.txt", "dots");
  // Only a whole ".." segment counts as leaving the tree, not two dots within a name.
  EXPECT_EQ(Resources::LoadText("v1..2/notes"), "dots");
  EXPECT_EQ(Resources::LoadText("inside/./ok"), "in");
}
