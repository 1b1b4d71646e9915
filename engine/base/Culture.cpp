/*
 * Builds separator sets by culture name and keeps one process-wide current set, which SetCurrent
 * replaces under a mutex.
 */
#include "engine/base/Culture.h"

#include <mutex>

namespace engine {
namespace {
std::mutex g_mutex;
NumberCulture& Slot() {
  static NumberCulture current;
  return current;
}
}  // namespace

NumberCulture NumberCulture::ByName(const std::string& name) {
  NumberCulture c;
  c.name = name.empty() ? "en-US" : name;
  if (name == "de-DE" || name == "pt-BR" || name == "es-ES" || name == "id-ID" || name == "it-IT" || name == "tr-TR" ||
      name == "vi-VN") {
    c.decimalSeparator = ",";
    c.groupSeparator = ".";
  } else if (name == "fr-FR" || name == "ru-RU") {
    c.decimalSeparator = ",";
    // A no-break space, which takes two bytes in UTF-8 and would not fit a single char.
    c.groupSeparator = "\u00A0";
  } else if (name != "en-US" && name != "invariant" && !name.empty()) {
    // The separators still hold their en-US defaults here, so only the name has to be put back.
    c.name = "en-US";
  }
  return c;
}

const NumberCulture& NumberCulture::Current() {
  std::lock_guard lock(g_mutex);
  return Slot();
}

void NumberCulture::SetCurrent(const NumberCulture& culture) {
  std::lock_guard lock(g_mutex);
  Slot() = culture;
}

}  // namespace engine
