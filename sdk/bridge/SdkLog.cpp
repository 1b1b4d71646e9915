/*
 * Routes finished lines to the engine's debug output by level and decides whether they are
 * written.
 */
#include "sdk/bridge/SdkLog.h"

#include "engine/base/Debug.h"
#include "sdk/bridge/SdkTest.h"

namespace sdk::bridge {

std::string SdkLog::Text(float v) { return sdk::FloatText(v); }
std::string SdkLog::Text(double v) { return sdk::FloatText(v); }

// Force is tested first, so forced lines appear whatever the switch says.
bool SdkLog::Enabled(bool force) { return force || SdkTest::IsNeedLog(); }

void SdkLog::WriteLine(Level level, const std::string& line) {
  switch (level) {
    case Level::Plain: engine::Debug::Log(line); break;
    case Level::Warning: engine::Debug::LogWarning(line); break;
    case Level::Error: engine::Debug::LogError(line); break;
  }
}

}  // namespace sdk::bridge
