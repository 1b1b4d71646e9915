#pragma once
// Listener types for callbacks from the SDK layer, one per bridge operation.
// Result-bearing listeners answer std::nullopt to decline.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "sdk/SdkObject.h"

namespace sdk {

using OnAction = std::function<void(const std::string& key, int32_t intValue, const std::string& strValue)>;
using DoAction =
    std::function<void(const std::string& key, int32_t intValue, bool boolValue, const std::string& strValue)>;
using IsAction =
    std::function<std::optional<bool>(const std::string& key, int32_t intValue, const std::string& strValue)>;
using JumpAction =
    std::function<std::optional<bool>(const std::string& key, const std::string& strValue, int32_t intValue)>;
using SetAction = std::function<void(const std::string& key, int32_t intValue, bool boolValue,
                                     const std::string& strValue, const SdkObject& anyObject)>;
using GetIntAction =
    std::function<std::optional<int32_t>(const std::string& key, int32_t intValue, const std::string& strValue)>;
using GetStringAction =
    std::function<std::optional<std::string>(const std::string& key, int32_t intValue, const std::string& strValue)>;
using GetLongAction =
    std::function<std::optional<int64_t>(const std::string& key, int32_t intValue, const std::string& strValue)>;
using GetFloatAction =
    std::function<std::optional<float>(const std::string& key, int32_t intValue, const std::string& strValue)>;
using GetDoubleAction =
    std::function<std::optional<double>(const std::string& key, int32_t intValue, const std::string& strValue)>;
// A none object declines.
using GetObjectAction = std::function<SdkObject(const std::string& key, int32_t intValue, const std::string& strValue)>;

// Listeners are registered and removed by id (std::function has no equality).
using ActionId = uint64_t;

}  // namespace sdk
