/*
 * Checks that tweens can drive a classic Text component through its ClassicTextNode adapter, from
 * C++ and from Lua. A test makes a text, gets the adapter with Of, starts a count on it and steps
 * frames with Run, then reads the result from the text itself. The adapter's life is tied to the
 * text, so the live counts are checked after the object is destroyed.
 */
#include <gtest/gtest.h>

#include "TwFixture.h"
#include "engine/classic_ui/ClassicLua.h"
#include "engine/classic_ui/Text.h"
#include "engine/core/GameObject.h"
#include "engine/lua/Api.h"
#include "engine/lua/EngineLua.h"
#include "engine/lua/State.h"
#include "ui/ClassicTextNode.h"
#include "ui/TweenLua.h"

namespace {
using engine::GameObject;
using engine::classic::Text;
using ui::ClassicTextNode;
using ui::tw;

class ClassicTextNodeTest : public test::TwTest {};

TEST_F(ClassicTextNodeTest, CountsAClassicTextAndStopsWhenItGoes) {
  auto go = GameObject::Create("balance");
  Text* text = go->AddComponent<Text>();
  text->SetText("0");
  ClassicTextNode* node = ClassicTextNode::Of(text);
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(ClassicTextNode::Of(text), node);  // one adapter per text
  EXPECT_EQ(ClassicTextNode::Of(nullptr), nullptr);

  bool done = false;
  tw::RunNumber(node, 0, 1234, ui::TWNumberMode::Thousand, "", " coins", 0.5f, [&] { done = true; });
  // Halfway through the 0.5 s the text must be neither the start nor the end value.
  Run(0.25);
  const std::string mid = text->text();
  EXPECT_NE(mid, "0 coins");
  EXPECT_NE(mid, "1,234 coins");
  Run(0.5);
  EXPECT_EQ(text->text(), "1,234 coins");
  EXPECT_TRUE(done);
  EXPECT_FLOAT_EQ(go->transform().localScale.x, 1);  // the pop is over
  EXPECT_EQ(Live(), 0u);

  // Alpha is the text colour's; template variables fill "{key}" in the text as first seen.
  node->SetAlpha(0.5f);
  // Half of 255 is 127.5, stored as 128; reading it back gives 128 / 255, about 0.502, hence the
  // tolerance below.
  EXPECT_EQ(text->color().a, 128);
  EXPECT_NEAR(node->alpha(), 0.5, 0.01);
  text->SetText("Win {n} of {max}");
  node->SetVar("n", "3");
  node->FlushVars();
  EXPECT_EQ(text->text(), "Win 3 of {max}");
  node->SetVar("n", "4");
  node->SetVar("max", "9");
  // The flush has to start from the remembered template: the shown text "Win 3 of {max}" no longer
  // contains {n}.
  node->FlushVars();
  EXPECT_EQ(text->text(), "Win 4 of 9");

  // A count running when the text's object goes stops, and the adapter goes with it.
  tw::RunNumber(node, 0, 100, ui::TWNumberMode::Normal, "", "", 1.0f, nullptr);
  EXPECT_GT(Live(), 0u);
  const size_t before = ClassicTextNode::liveCount();
  engine::Object::Destroy(go.get());
  Run(0.05);
  EXPECT_EQ(ClassicTextNode::liveCount(), before - 1);
  Run(0.1);
  EXPECT_EQ(Live(), 0u);
}

TEST_F(ClassicTextNodeTest, ScriptsCountClassicTexts) {
  engine::lua::Api api;
  engine::lua::State L;
  engine::lua::RegisterEngineLua(api);
  engine::classic::RegisterClassicLua(api);
  ui::RegisterTweenLua(api);
  api.Install(L);
  // text, adapter and finished are Lua globals, so the later DoString calls can still read them.
  L.DoString(R"(
    local C, tw = host.classic, host.tw
    local go = host.engine.GameObject.Create("coins")
    text = C.Text.Add(go)
    adapter = host.ClassicTextNode.Of(text)
    tw.RunNumber(adapter, 100, 2500, tw.NumberMode.Thousand, "", "", 0.4, function() finished = true end)
  )");
  Run(0.6);
  EXPECT_EQ(L.DoString("return text.text")[0].As<std::string>(), "2,500");
  EXPECT_TRUE(L.DoString("return finished == true and adapter.target == text")[0].As<bool>());
  L.Close();
}

}  // namespace
