/*
 * Cuts the text of an input field to the permitted length. Check reads the field through
 * GetSplitName, which shortens the text and hands it to the chosen rule, and writes the result
 * back.
 */
#include "ui/CheckNameLengthScript.h"

#include "engine/base/Debug.h"
#include "ui/NameSplit.h"

void CheckNameLengthScript::Check() {
  engine::Debug::Log("Check");
  auto* field = input.get();
  if (field == nullptr) {
    engine::Debug::LogError("CheckNameLengthScript.Check: no input");
    return;
  }
  // A type outside the enum gives "", so the field is then emptied.
  field->SetText(GetSplitName(m_SplitType));
}

std::string CheckNameLengthScript::GetSplitName(SplitType type) const {
  auto* field = input.get();
  if (field == nullptr) return "";
  // One character more than the limit is passed on, and the rule does the final cut: 14 letters
  // become 11 here and 10 under a rule where each weighs 1.
  const std::string head = namesplit::FirstCharacters(field->text(), CHARACTER_LIMIT + 1);
  switch (type) {
    case SplitType::ASCII: return SplitNameByASCII(head);
    case SplitType::GB: return SplitNameByGB(head);
    case SplitType::Unicode: return SplitNameByUnicode(head);
    case SplitType::UTF8: return SplitNameByUTF8(head);
  }
  return "";
}

std::string CheckNameLengthScript::SplitNameByASCII(const std::string& text) { return namesplit::ByASCII(text); }
std::string CheckNameLengthScript::SplitNameByGB(const std::string& text) { return namesplit::ByGB(text); }
std::string CheckNameLengthScript::SplitNameByUnicode(const std::string& text) { return namesplit::ByUnicode(text); }
std::string CheckNameLengthScript::SplitNameByUTF8(const std::string& text) { return namesplit::ByUTF8(text); }

void CheckNameLengthScript::CopyTo(engine::GameObject& target, engine::classic::CloneMap& map) const {
  auto* c = target.AddComponent<CheckNameLengthScript>();
  // Still points at the source's input; Remap later exchanges it for the copied one through the
  // map.
  c->input = input;
  c->m_SplitType = m_SplitType;
  map.Add(this, c);
}

void CheckNameLengthScript::Awake() {
  UIBehaviour::Awake();
  // An input that was assigned beforehand is kept. If the node has none either, the reference
  // stays empty and Check logs an error.
  if (!input)
    input = engine::Ref<engine::classic::InputField>(gameObject()->GetComponent<engine::classic::InputField>());
}
