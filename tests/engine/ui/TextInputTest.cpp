// Typing into an input through engine::Input: focus by touch, limits, editing keys, events.
#include <cmath>

#include "UiFixture.h"
#include "engine/ui/GTextInput.h"

namespace {

using namespace engine;
using namespace engine::ui;
using test::Node;

// Drives a GTextInput through engine::Input the way a player would: a tap gives it the focus,
// Type, Key and Compose queue input, and Frames(1) delivers it before the expectations read the
// state back. Direct calls such as SetText, Insert and ReleaseFocus need no frame. Positions for
// dragging and for the drawn underline come from the input's own layout, so no glyph width is
// written down here.
class TextInputTest : public test::UiTest {};

TEST_F(TextInputTest, TypingGoesToTheTouchedInput) {
  auto input = Node<GTextInput>("input", 10, 10, 300, 40);
  input->SetSingleLine(true);
  input->SetMaxLength(8);
  input->SetPromptText("Enter your PayPal");
  root()->AddChild(input);
  std::vector<std::string> log;
  input->onChanged.Add([&](EventContext&) { log.push_back("changed:" + input->text()); });
  input->onSubmit.Add([&](EventContext&) { log.push_back("submit"); });
  input->onFocusOut.Add([&](EventContext&) { log.push_back("out"); });

  Input::Type("ignored");  // nothing has the focus
  Frames(1);
  EXPECT_EQ(input->text(), "");
  EXPECT_EQ(input->shownText(), "Enter your PayPal");
  Tap(50, 20);
  EXPECT_TRUE(input->focused());
  EXPECT_TRUE(Input::isTextInputActive());
  Input::Type("ab[color=#FF0000]");
  Frames(1);
  EXPECT_EQ(input->text(), "ab[color");  // cut at 8 characters, shown as typed
  EXPECT_EQ(input->shownText(), "ab[color");
  input->SetText("");
  Input::Type("币a\nb");  // no line breaks in a single line
  // With the line break dropped there are three characters and the caret is at 3. Two Lefts put it
  // at 1, so Backspace removes 币 as one character, though it is several bytes in UTF-8, and the
  // caret ends at 0.
  Input::Key("Left");
  Input::Key("Left");
  Input::Key("Backspace");
  Input::Key("Return");
  Frames(1);
  EXPECT_EQ(input->text(), "ab");
  EXPECT_EQ(input->caret(), 0u);
  input->SetSelection(0, 2);
  EXPECT_EQ(input->selectedText(), "ab");
  input->Insert("xyz");
  EXPECT_EQ(input->text(), "xyz");
  Tap(500, 600);  // elsewhere: focus out
  EXPECT_FALSE(input->focused());
  EXPECT_FALSE(Input::isTextInputActive());
  // SetText leaves no entry, so setting text from code does not raise onChanged, while Insert
  // does. A Type call into the focused input gives one entry, however many characters it holds.
  EXPECT_EQ(log, (std::vector<std::string>{"changed:ab[color", "changed:币ab", "changed:ab", "submit", "changed:xyz",
                                           "out"}));
}

TEST_F(TextInputTest, ImeCompositionShowsUnderlinedUntilCommitted) {
  auto input = Node<GTextInput>("input", 0, 0, 400, 40);
  root()->AddChild(input);
  int changes = 0;
  input->onChanged.Add([&](EventContext&) { ++changes; });
  Tap(20, 20);
  Input::Type("ab");
  // Puts the caret between a and b, so the composition shows in the middle: a + ni + b.
  Input::Key("Left");
  Input::Compose("ni");
  Frames(1);
  EXPECT_EQ(input->text(), "ab");  // not typed yet
  EXPECT_EQ(input->composition(), "ni");
  EXPECT_EQ(input->shownText(), "anib");
  EXPECT_EQ(changes, 1);
  // Drawn: the text, an underline under each composed character, the caret after them.
  render::DrawList list;
  Canvas canvas(list);
  input->Draw(canvas, {}, 1);
  const auto& chars = input->layout().characters();
  ASSERT_EQ(chars.size(), 4u);
  int underlines = 0;
  bool caretAfter = false;
  // Four vertices make a quad, with v and v + 2 at opposite corners. An underline is a quad under
  // 2 units high near the bottom of the line; the caret is 2 units wide at the left edge of
  // character 3, the b after ni.
  for (size_t v = 0; v + 3 < list.vertices().size(); v += 4) {
    const auto& q = list.vertices()[v];
    if (list.vertices()[v + 2].y - q.y < 2 && q.y > chars[1].rect.bottom() - 3) ++underlines;
    if (std::fabs(q.x - chars[3].rect.x) < 0.5f && std::fabs(list.vertices()[v + 2].x - q.x - 2) < 0.01f)
      caretAfter = true;
  }
  EXPECT_EQ(underlines, 2);
  EXPECT_TRUE(caretAfter);
  Input::Compose("你");
  Input::Type("你");  // the IME commits
  Frames(1);
  EXPECT_EQ(input->composition(), "");
  EXPECT_EQ(input->text(), "a你b");
  EXPECT_EQ(changes, 2);
  // Losing the focus drops a composition.
  Input::Compose("x");
  Frames(1);
  input->ReleaseFocus();
  EXPECT_EQ(input->composition(), "");
  EXPECT_EQ(input->shownText(), "a你b");
}

TEST_F(TextInputTest, DraggingThePointerSelects) {
  auto input = Node<GTextInput>("input", 0, 0, 600, 40);
  input->SetText("hello world");
  root()->AddChild(input);
  const auto& chars = input->layout().characters();
  ASSERT_EQ(chars.size(), 11u);
  // 30% into a character is left of its middle, so the caret lands before it: mid(2) gives 2 and
  // mid(7) gives 7, which selects characters 2 to 6.
  auto mid = [&](int i) { return chars[size_t(i)].rect.x + chars[size_t(i)].rect.w * 0.3f; };
  Touch(TouchPhase::Began, mid(2), 15);  // before "l"
  Frames(1);
  EXPECT_TRUE(input->focused());
  EXPECT_EQ(input->caret(), 2u);
  Touch(TouchPhase::Moved, mid(7), 15);
  Frames(1);
  EXPECT_EQ(input->selectedText(), "llo w");
  Touch(TouchPhase::Moved, mid(0), 30);  // back past the start point
  Frames(1);
  EXPECT_EQ(input->selectedText(), "he");
  EXPECT_EQ(input->caret(), 0u);
  Touch(TouchPhase::Moved, 590, 15);  // beyond the last character
  Touch(TouchPhase::Ended, 590, 15);
  Frames(1);
  EXPECT_EQ(input->selectedText(), "llo world");
  // Typing replaces the selection: he + p.
  Input::Type("p");
  Frames(1);
  EXPECT_EQ(input->text(), "hep");
  EXPECT_EQ(input->OffsetAt({-50, 15}), 0u);
}

}  // namespace
