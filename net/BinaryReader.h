#pragma once
// Reads little-endian values from an owned byte buffer, as the usual binary reader does: bytes,
// integers, IEEE floats, length-prefixed UTF-8 strings. Reading past the end throws
// std::out_of_range and leaves the position where it was; nothing is read out of bounds.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

class BinaryReader {
 public:
  BinaryReader() = default;
  explicit BinaryReader(std::string bytes) : data_(std::move(bytes)) {}
  BinaryReader(const uint8_t* data, size_t size) : data_(reinterpret_cast<const char*>(data), size) {}

  // Reads these bytes from the start instead (the buffer is reused).
  void Assign(std::string_view bytes) {
    data_.assign(bytes.data(), bytes.size());
    pos_ = 0;
  }
  int64_t position() const { return static_cast<int64_t>(pos_); }
  // 0 .. length; anything else throws std::out_of_range.
  void SetPosition(int64_t position);
  int64_t length() const { return static_cast<int64_t>(data_.size()); }
  int64_t remaining() const { return static_cast<int64_t>(data_.size() - pos_); }
  const std::string& bytes() const { return data_; }

  uint8_t ReadByte();
  int8_t ReadSByte();
  bool ReadBoolean();
  int16_t ReadInt16();
  uint16_t ReadUInt16();
  int32_t ReadInt32();
  uint32_t ReadUInt32();
  int64_t ReadInt64();
  uint64_t ReadUInt64();
  float ReadSingle();
  double ReadDouble();
  // Exactly count bytes (count < 0 or past the end throws).
  std::string ReadBytes(int64_t count);
  // A 7-bit encoded length (at most 5 bytes), then that many bytes of UTF-8.
  std::string ReadString();
  // Every unread byte.
  std::string ReadToEnd();
  // The 7-bit encoded int32 that prefixes a string.
  int32_t Read7BitEncodedInt();

 private:
  const char* Take(size_t n, const char* what);
  template <class T>
  T ReadLittle(const char* what);

  std::string data_;
  size_t pos_ = 0;
};
