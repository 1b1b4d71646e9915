/*
 * Learns the Java class, field and method names that the bridge and its callback object use, from
 * a JSON description. Load takes the text form of the current activity as that description and
 * gives it to Parse, which checks it completely before filling the static fields. AndroidBridge
 * and AndroidCall read these fields while being constructed, so Load has to succeed first. The
 * fields have no lock, so loading must not overlap with reading them.
 */
#include "sdk/bridge/android/AndroidClass.h"

#include <stdexcept>

#include "engine/java/Java.h"
#include "sdk/bridge/SdkLog.h"

namespace sdk::bridge::android {

nlohmann::json AndroidClass::jObject;
std::string AndroidClass::_jsonString;
std::string AndroidClass::_BridgeClass;
std::string AndroidClass::_BridgeInstance;
std::string AndroidClass::_BridgeOnMethod, AndroidClass::_BridgeDoMethod, AndroidClass::_BridgeIsMethod,
    AndroidClass::_BridgeJumpMethod, AndroidClass::_BridgeSetMethod, AndroidClass::_BridgeGetIntMethod,
    AndroidClass::_BridgeGetStringMethod, AndroidClass::_BridgeGetLongMethod, AndroidClass::_BridgeGetFloatMethod,
    AndroidClass::_BridgeGetDoubleMethod, AndroidClass::_BridgeGetObjectMethod;
std::string AndroidClass::_ILaneClass;
std::string AndroidClass::_ILaneOnMethod, AndroidClass::_ILaneDoMethod, AndroidClass::_ILaneIsMethod,
    AndroidClass::_ILaneJumpMethod, AndroidClass::_ILaneSetMethod, AndroidClass::_ILaneGetIntMethod,
    AndroidClass::_ILaneGetStringMethod, AndroidClass::_ILaneGetLongMethod, AndroidClass::_ILaneGetFloatMethod,
    AndroidClass::_ILaneGetDoubleMethod, AndroidClass::_ILaneGetObjectMethod;
// True only after a complete Parse; Log uses it to choose between a plain line and a warning.
bool AndroidClass::_parsed = false;
// Default for Load; SetActivityClass has an effect only if called before it.
std::string AndroidClass::_activityClass = "com.reelhost.engine.ReelPlayer";

namespace {

std::string Member(const nlohmann::json& section, const char* sectionName, const char* key) {
  // Absent and non-string members are treated alike, and the error names the full path, such as
  // "bridge"."getInt".
  auto it = section.find(key);
  if (it == section.end() || !it->is_string())
    throw std::runtime_error(std::string("AndroidClass->missing \"") + sectionName + "\".\"" + key + "\"");
  return it->get<std::string>();
}

// Returns a reference into root, so root must stay in place while the section is read.
const nlohmann::json& Section(const nlohmann::json& root, const char* name) {
  auto it = root.find(name);
  if (it == root.end() || !it->is_object())
    throw std::runtime_error(std::string("AndroidClass->missing \"") + name + "\"");
  return *it;
}

}  // namespace

void AndroidClass::SetActivityClass(const std::string& className) { _activityClass = className; }
const std::string& AndroidClass::ActivityClass() { return _activityClass; }

void AndroidClass::Load() {
  // Reset before the Java calls, so if one of them throws, Log reports "null" instead of an
  // earlier description.
  _parsed = false;
  _jsonString = "null";
  engine::java::Object player = engine::java::FindClass(_activityClass);
  engine::java::Object activity = engine::java::GetStaticObjectField(player, "currentActivity");
  Parse(engine::java::ToString(activity));  // "null" when there is none
}

void AndroidClass::Parse(const std::string& text) {
  _parsed = false;
  _jsonString = text;
  // With exceptions turned off, malformed text yields a discarded value. The text "null" parses
  // but is no object, so both end in the same error.
  nlohmann::json root = nlohmann::json::parse(text, nullptr, false);
  if (root.is_discarded() || !root.is_object())
    throw std::runtime_error("AndroidClass->description is not a JSON object");
  const nlohmann::json& bridge = Section(root, "bridge");
  const nlohmann::json& lane = Section(root, "ILane");
  // Read everything before touching the fields, so a failure leaves no half description.
  std::string b[13], l[12];
  const char* keys[] = {"on",        "do",      "is",       "jump",      "set",      "getInt",
                        "getString", "getLong", "getFloat", "getDouble", "getObject"};
  b[0] = Member(bridge, "bridge", "clazz");
  b[1] = Member(bridge, "bridge", "instance");
  l[0] = Member(lane, "ILane", "clazz");
  // Offsets differ because b starts with class and instance, l with the class only. For "getInt",
  // i is 5, so the names land in b[7] and l[6].
  for (int i = 0; i < 11; ++i) {
    b[i + 2] = Member(bridge, "bridge", keys[i]);
    l[i + 1] = Member(lane, "ILane", keys[i]);
  }
  _BridgeClass = b[0];
  _BridgeInstance = b[1];
  // Both pointer tables follow the order of keys; a new operation needs an entry at the same
  // position in all three.
  std::string* bridgeMethods[] = {&_BridgeOnMethod,        &_BridgeDoMethod,       &_BridgeIsMethod,
                                  &_BridgeJumpMethod,      &_BridgeSetMethod,      &_BridgeGetIntMethod,
                                  &_BridgeGetStringMethod, &_BridgeGetLongMethod,  &_BridgeGetFloatMethod,
                                  &_BridgeGetDoubleMethod, &_BridgeGetObjectMethod};
  std::string* laneMethods[] = {&_ILaneOnMethod,        &_ILaneDoMethod,       &_ILaneIsMethod,
                                &_ILaneJumpMethod,      &_ILaneSetMethod,      &_ILaneGetIntMethod,
                                &_ILaneGetStringMethod, &_ILaneGetLongMethod,  &_ILaneGetFloatMethod,
                                &_ILaneGetDoubleMethod, &_ILaneGetObjectMethod};
  _ILaneClass = l[0];
  for (int i = 0; i < 11; ++i) {
    *bridgeMethods[i] = b[i + 2];
    *laneMethods[i] = l[i + 1];
  }
  // Moved only now, because bridge and lane point into root and are read above.
  jObject = std::move(root);
  _parsed = true;
}

void AndroidClass::Log() {
  if (_jsonString.empty()) return;  // no description was read: not the Android bridge
  if (_parsed) SdkLog::Log("clazz: ", _jsonString);
  else SdkLog::LogWarning(true, "clazz: ", _jsonString);
}

}  // namespace sdk::bridge::android
