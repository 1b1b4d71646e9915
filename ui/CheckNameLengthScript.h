#pragma once
// Trims the name typed into a text input to 10 weight units by one of four character-weight
// rules (NameSplit.h); characters are code points.
#include <string>

#include "engine/classic_ui/InputField.h"
#include "engine/classic_ui/UIBehaviour.h"

enum class SplitType { ASCII = 1, GB = 2, Unicode = 3, UTF8 = 4 };

class CheckNameLengthScript : public engine::classic::UIBehaviour {
 public:
  static constexpr int CHARACTER_LIMIT = 10;
  CheckNameLengthScript() : UIBehaviour("CheckNameLengthScript") {}
  engine::Ref<engine::classic::InputField> input;
  SplitType m_SplitType = SplitType::ASCII;

  // Sets the input's text to GetSplitName(m_SplitType).
  void Check();
  void Awake() override;  // input: the text input on this node when unset
  // The first 11 characters of the input's text, trimmed by the rule of type; "" for an
  // unknown type or without an input.
  std::string GetSplitName(SplitType type) const;
  static std::string SplitNameByASCII(const std::string& text);
  static std::string SplitNameByGB(const std::string& text);
  static std::string SplitNameByUnicode(const std::string& text);
  static std::string SplitNameByUTF8(const std::string& text);

  void CopyTo(engine::GameObject& target, engine::classic::CloneMap& map) const override;
  void Remap(const engine::classic::CloneMap& map) override { input = map.Map(input); }
};
