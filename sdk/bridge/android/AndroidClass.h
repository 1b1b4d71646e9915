#pragma once
// The bridge description read from the SDK layer at start: the bridge object's class, static
// field and method names, and the callback interface with its method names.
#include <nlohmann/json.hpp>
#include <string>

namespace sdk::bridge::android {

class AndroidClass {
 public:
  // Reads the description from the current activity's toString(). Throws std::runtime_error
  // when there is no activity, the text is not a JSON object or a member is missing.
  static void Load();
  // Parses a description text into the fields (same failures as Load).
  static void Parse(const std::string& text);
  static bool IsParsed() { return _parsed; }
  // "clazz: " + the description; a forced warning with the raw text when it did not parse.
  static void Log();

  // The class whose static field "currentActivity" holds the activity (the player class).
  static void SetActivityClass(const std::string& className);
  static const std::string& ActivityClass();

  static nlohmann::json jObject;
  static std::string _jsonString;
  static std::string _BridgeClass;
  static std::string _BridgeInstance;
  static std::string _BridgeOnMethod, _BridgeDoMethod, _BridgeIsMethod, _BridgeJumpMethod, _BridgeSetMethod,
      _BridgeGetIntMethod, _BridgeGetStringMethod, _BridgeGetLongMethod, _BridgeGetFloatMethod, _BridgeGetDoubleMethod,
      _BridgeGetObjectMethod;
  static std::string _ILaneClass;
  static std::string _ILaneOnMethod, _ILaneDoMethod, _ILaneIsMethod, _ILaneJumpMethod, _ILaneSetMethod,
      _ILaneGetIntMethod, _ILaneGetStringMethod, _ILaneGetLongMethod, _ILaneGetFloatMethod, _ILaneGetDoubleMethod,
      _ILaneGetObjectMethod;

 private:
  static bool _parsed;
  static std::string _activityClass;
};

}  // namespace sdk::bridge::android
