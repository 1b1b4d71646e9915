#pragma once
// Human-readable sizes and a guarded file length.
#include <cstdint>
#include <string>

class FileManager {
 public:
  static constexpr int64_t GB = 1073741824;
  static constexpr int64_t MB = 1048576;
  static constexpr int64_t KB = 1024;

  // "1.50KB", "2.00MB", "1023.00Byte": the size in the largest unit it reaches, rounded to
  // 2 decimals (halves to even), no space before the unit.
  static std::string KBConversionMB(float KSize);
  // Length in bytes; 0 for an empty path or a missing file (an error is logged at ordinary level).
  static int64_t FileLength(const std::string& path);
};
