#pragma once
// The tween facade's view of a classic UI text (engine/classic_ui): a UINode that reads and
// writes the text's object transform (position, scale, rotation), the text colour's alpha, the
// text and its template variables ("{coins}" in the text as it was when the first variable was
// set). One adapter per text, made on first use; the adapters of destroyed texts are disposed
// (their tweens stop) by the next Of, Find or liveCount, and their setters do nothing meanwhile.
//
//   tw::RunNumber(ClassicTextNode::Of(text), 0, 500, TWNumberMode::Normal, "", "", 0.8f, nullptr);
#include <cstddef>
#include <map>
#include <string>

#include "engine/classic_ui/Text.h"
#include "ui/UINode.h"

namespace ui {

class ClassicTextNode : public UINode {
 public:
  // The text's adapter; null for a null or destroyed text.
  static ClassicTextNode* Of(engine::classic::Text* text);
  // The adapter when one exists (no new one is made).
  static ClassicTextNode* Find(const engine::classic::Text* text);
  // Live adapters (tests, diagnostics).
  static size_t liveCount();

  explicit ClassicTextNode(engine::classic::Text* text);

  // The text, or null once it is gone.
  engine::classic::Text* target() const { return text_.get(); }

  engine::Vector3 position() const override;
  void SetPosition(const engine::Vector3& p) override;
  engine::Vector2 scale() const override;
  void SetScale(const engine::Vector2& s) override;
  float rotation() const override;
  void SetRotation(float degrees) override;
  float alpha() const override;
  void SetAlpha(float a) override;
  std::string text() const override;
  void SetText(const std::string& text) override;
  void SetVar(const std::string& key, const std::string& value) override;
  void FlushVars() override;

 protected:
  void OnDispose() override;

 private:
  engine::Transform* transform() const;
  engine::Ref<engine::classic::Text> text_;
  uint64_t textId_ = 0;
  bool haveTemplate_ = false;
  std::string template_;
  std::map<std::string, std::string> vars_;
};

}  // namespace ui
