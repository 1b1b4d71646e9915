#pragma once
// The device's number culture: decimal and group separators used by number formatting.
// A setting of the engine so that a decimal-comma device can be simulated.
#include <string>

namespace engine {

struct NumberCulture {
  std::string name = "en-US";
  std::string decimalSeparator = ".";
  std::string groupSeparator = ",";

  // Known names: "en-US" (and "" / "invariant"), "de-DE", "pt-BR", "es-ES", "id-ID", "fr-FR", "ru-RU".
  // An unknown name falls back to en-US.
  static NumberCulture ByName(const std::string& name);
  static const NumberCulture& Current();
  static void SetCurrent(const NumberCulture& culture);
};

}  // namespace engine
