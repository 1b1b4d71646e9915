#pragma once
// Texts of the scripts' language table (SPlayer::LanguageConfig), "en" column only.
#include <string>

#include "framework/master/SEventDispatch.h"

namespace Language {

class LanguageMgr {
 public:
  enum class EventType { OnLanguageChange = 0 };

  class Listener : public Master::SEventDispatch<EventType> {
   public:
    void OnLanguageChange(const Master::ObjKey& objKey, Action callback) {
      Add(objKey, EventType::OnLanguageChange, std::move(callback));
    }
  };

  static LanguageMgr* Instance();
  static inline std::string curLanguageKey = "en";

  // Entry "S_" + key with a non-empty "en" text: text is that, true. Otherwise text = "S_" + key.
  static bool GetTextByKey(const std::string& key, std::string& text);
  // Kept for the scripts' calls; does nothing.
  static void AddObserver(const void* component);

  Listener listener;
};

}  // namespace Language
