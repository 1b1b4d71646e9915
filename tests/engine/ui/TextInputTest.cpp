// Typing into an input through engine::Input: focus by touch, limits, editing keys, events.
#include "UiFixture.h"
#include "engine/ui/GTextInput.h"

namespace {

using namespace engine;
using namespace engine::ui;
using test::Node;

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
  EXPECT_EQ(log, (std::vector<std::string>{"changed:ab[color", "changed:币ab", "changed:ab", "submit", "changed:xyz",
                                           "out"}));
}

}  // namespace
