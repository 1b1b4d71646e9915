/*
 * Answers bridge calls from constants, settings, the derived class's tables and two counters. Show
 * requests also play the ad callbacks to the registered OnAction listeners, synchronously and on
 * the calling thread, so those listeners have run before Do or Is returns. Keys that are not
 * recognised get a default answer. The _on flag changes only the ShowOrLoad result, the host and
 * the header; the other differences between the derived bridges come from their tables.
 */
#include "sdk/bridge/LocalProxy.h"

#include <exception>

#include "engine/base/Clock.h"
#include "engine/base/Settings.h"
#include "sdk/SdkConst.h"
#include "sdk/bridge/DefaultProxy.h"
#include "sdk/bridge/SdkLog.h"

namespace sdk::bridge {

namespace {

// The order is the one listeners see: the reward arrives after the video completes and before the
// close.
const char* const kRewardSequence[] = {SdkConst::AD_ON_AD_SHOW, SdkConst::AD_ON_AD_VIDEO_STARTED,
                                       SdkConst::AD_ON_AD_VIDEO_COMPLETE, SdkConst::AD_ON_AD_REWARD_VERIFY,
                                       SdkConst::AD_ON_AD_CLOSED};

// The A/B member as an integer, if present and integral.
std::optional<int64_t> AbInt(const nlohmann::json& table, const std::string& name) {
  auto it = table.find(name);
  // Only JSON integers count: true, 1.0 and "1" are all treated as absent.
  if (it == table.end() || !it->is_number_integer()) return std::nullopt;
  return it->get<int64_t>();
}

}  // namespace

bool LocalProxy::Fire(std::initializer_list<const char*> keys, int32_t position) {
  bool ok = true;
  auto listeners = _listeners->Get<OnAction>();  // keep the snapshot alive for the walk
  // Each listener gets the full key sequence before the next one starts: with A and B and the keys
  // show, closed, the calls are A show, A closed, B show, B closed. A listener added or removed
  // during the walk changes only later walks.
  for (auto& entry : *listeners) {
    for (const char* key : keys) {
      // The try is inside the key loop, so a listener that throws on one key still gets the
      // remaining keys, and the listeners after it are still called.
      try {
        entry.action(key, position, "");
      } catch (const std::exception& e) {
        SdkLog::LogError(true, TypeName(), ".On(", key, ",", position, ",) listener failed :", e.what());
        ok = false;
      } catch (...) {
        SdkLog::LogError(true, TypeName(), ".On(", key, ",", position, ",) listener failed");
        ok = false;
      }
    }
  }
  return ok;
}

void LocalProxy::On(const std::string&, int32_t, const std::string&) {}

void LocalProxy::Do(const std::string& key, int32_t intValue, bool, const std::string&) {
  if (key == SdkConst::AD_LOAD_2_SHOW_REWARD) {
    // Counted before the callbacks, so a listener that asks for the count already sees this ad
    // included.
    ++_rewardAdTimes;
    Fire({kRewardSequence[0], kRewardSequence[1], kRewardSequence[2], kRewardSequence[3], kRewardSequence[4]},
         intValue);
  }
}

bool LocalProxy::Is(const std::string& key, int32_t intValue, const std::string& strValue) {
  if (key == SdkConst::AD_SHOW_OR_LOAD_AD) {
    ++_fullAdTimes;
    bool ok = Fire({SdkConst::AD_ON_AD_SHOW, SdkConst::AD_ON_AD_CLOSED}, intValue);
    // The inert bridge also counts and fires the callbacks, but then answers false.
    return ok && _on;
  }
  // These two fire the same callbacks as ShowOrLoad but leave the full-ad count unchanged.
  if (key == SdkConst::AD_SHOW_OPEN_AD || key == SdkConst::AD_SHOW_AD)
    return Fire({SdkConst::AD_ON_AD_SHOW, SdkConst::AD_ON_AD_CLOSED}, intValue);
  if (key == SdkConst::AD_SHOW_REWARD_AD) {
    ++_rewardAdTimes;
    return Fire({kRewardSequence[0], kRewardSequence[1], kRewardSequence[2], kRewardSequence[3], kRewardSequence[4]},
                intValue);
  }
  // True on both kinds of bridge, whatever _on says.
  if (key == SdkConst::AD_HAD_CACHE || key == SdkConst::NETWORK_OK || key == SdkConst::SDK_READY ||
      key == SdkConst::AB_HAS_INIT_NTP_TIME || key == SdkConst::ALLOW_GAME_FUN)
    return true;
  // An absent name gives an empty optional, which never equals 1, so it reads as false, as do 0
  // and 2.
  if (key == SdkConst::AB_BOOLEAN_VALUE) return AbInt(TestJson(), strValue) == 1;
  return false;
}

bool LocalProxy::Jump(const std::string&, const std::string&, int32_t) { return true; }

void LocalProxy::Set(const std::string&, int32_t, bool, const std::string&, const SdkObject&) {}

int32_t LocalProxy::GetInt(const std::string& key, int32_t, const std::string& strValue) {
  if (key == SdkConst::AD_REWARD_AD_TIMES) return _rewardAdTimes;
  if (key == SdkConst::AD_FULL_AD_TIMES) return _fullAdTimes;
  if (key == SdkConst::AB_INT_VALUE) {
    auto v = AbInt(TestJson(), strValue);
    // Values outside 32 bits fall through to the default instead of being cut: 3000000000 yields
    // DEFAULT_INT.
    if (v && *v >= INT32_MIN && *v <= INT32_MAX) return static_cast<int32_t>(*v);
  }
  return SdkConst::DEFAULT_INT;
}

std::string LocalProxy::GetString(const std::string& key, int32_t, const std::string& strValue) {
  if (key == SdkConst::TEST_CONFIG) return TestConfigJson().dump(2);
  if (key == SdkConst::SYS_LANGUAGE_CODE) return "en";
  if (key == SdkConst::SYS_COUNTRY_CODE || key == SdkConst::AB_NTP_COUNTRY_CODE) return "US";
  if (key == SdkConst::APP_NAME) return engine::Settings::GetString("sdk.test_app_name", "Lucky Reels");
  if (key == SdkConst::EMAIL) return engine::Settings::GetString("sdk.test_email", "support@example.com");
  if (key == SdkConst::HOST)
    return _on ? engine::Settings::GetString("sdk.test_host", "https://api-test.example.com") : "";
  // The header comes straight from DefaultProxy, not through a virtual, so any derived bridge that
  // is on answers with the same one.
  if (key == SdkConst::HEADER) return _on ? DefaultProxy::TestHeader().dump() : "";
  if (key == SdkConst::AB_STRING_VALUE) {
    // The copy needs a name: an iterator into the temporary returned by TestJson() would dangle on
    // the next line.
    auto table = TestJson();
    auto it = table.find(strValue);
    if (it == table.end()) return SdkConst::DEFAULT_STRING;
    // Strings are returned without JSON quotes, other values as their JSON text: 2 becomes "2".
    return it->is_string() ? it->get<std::string>() : it->dump();
  }
  return SdkConst::DEFAULT_STRING;
}

int64_t LocalProxy::GetLong(const std::string& key, int32_t, const std::string&) {
  // The machine's own clock answers here; no time server is asked.
  if (key == SdkConst::AB_NTP_TIME) return engine::Clock::UnixMillis();
  return SdkConst::DEFAULT_LONG;
}

float LocalProxy::GetFloat(const std::string& key, int32_t, const std::string& strValue) {
  if (key == SdkConst::AB_FLOAT_VALUE) {
    auto table = TestJson();
    auto it = table.find(strValue);
    // Integers are accepted too, so a stored 2 is returned as 2.0.
    if (it != table.end() && it->is_number()) return it->get<float>();
  }
  return SdkConst::DEFAULT_FLOAT;
}

double LocalProxy::GetDouble(const std::string&, int32_t, const std::string&) { return SdkConst::DEFAULT_DOUBLE; }

SdkObject LocalProxy::GetObject(const std::string&, int32_t, const std::string&) { return {}; }

}  // namespace sdk::bridge
