/*
 * Formats byte counts as short texts and reads file lengths, turning failures into a length of 0.
 */
#include "content/FileManager.h"

#include <charconv>
#include <cmath>
#include <filesystem>

#include "engine/base/Debug.h"

namespace {

// Exactly two decimals, '.' whatever the locale.
std::string TwoDecimals(double value) {
  // The longest float has 39 integer digits, so sign, point and two decimals fit in 64 bytes.
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, 2);
  return std::string(buf, r.ptr);
}

// Round to 2 decimals, halves to even (the default rounding mode).
double Round2(double value) { return std::nearbyint(value * 100.0) / 100.0; }

}  // namespace

std::string FileManager::KBConversionMB(float KSize) {
  // The unit is chosen before rounding: 1536 gives 1.50KB, while 1048575 is still below one MB and
  // comes out as 1024.00KB.
  if (float v = KSize / static_cast<float>(GB); v >= 1.0f) return TwoDecimals(Round2(v)) + "GB";
  if (float v = KSize / static_cast<float>(MB); v >= 1.0f) return TwoDecimals(Round2(v)) + "MB";
  if (float v = KSize / static_cast<float>(KB); v >= 1.0f) return TwoDecimals(Round2(v)) + "KB";
  return TwoDecimals(KSize) + "Byte";
}

int64_t FileManager::FileLength(const std::string& path) {
  try {
    std::error_code ec;
    if (path.empty() || !std::filesystem::is_regular_file(path, ec)) return 0;
    return static_cast<int64_t>(std::filesystem::file_size(path));
  } catch (const std::exception& e) {
    engine::Debug::Log(e.what());
    return 0;
  }
}
