/*
 * Reads little-endian numbers, byte blocks and length-prefixed strings from the buffer data_,
 * moving pos_ forward. Fixed-size reads go through ReadLittle to Take, which checks the remaining
 * bytes before it moves. A read that would pass the end, or meets a malformed length, throws
 * std::out_of_range and leaves the position where it was, so a caller can catch it and try again
 * from the same place.
 */
#include "net/BinaryReader.h"

#include <bit>
#include <stdexcept>

namespace {
[[noreturn]] void PastEnd(const char* what, size_t need, size_t have) {
  throw std::out_of_range(std::string("BinaryReader->") + what + ": reading past the end (" + std::to_string(need) +
                          " bytes wanted, " + std::to_string(have) + " left)");
}
}  // namespace

// The end itself is a valid position. Keeping pos_ at or below the size stops the unsigned
// subtraction in Take from wrapping.
void BinaryReader::SetPosition(int64_t position) {
  if (position < 0 || position > length())
    throw std::out_of_range("BinaryReader->position " + std::to_string(position) + " outside 0.." +
                            std::to_string(length()));
  pos_ = static_cast<size_t>(position);
}

const char* BinaryReader::Take(size_t n, const char* what) {
  size_t have = data_.size() - pos_;
  if (n > have) PastEnd(what, n, have);
  const char* p = data_.data() + pos_;
  pos_ += n;
  return p;
}

template <class T>
T BinaryReader::ReadLittle(const char* what) {
  const auto* p = reinterpret_cast<const uint8_t*>(Take(sizeof(T), what));
  uint64_t v = 0;
  // Builds the value byte by byte, so the host's byte order does not matter: 2C 01 gives 0x2C +
  // 0x100 = 300.
  for (size_t i = 0; i < sizeof(T); ++i) v |= static_cast<uint64_t>(p[i]) << (8 * i);
  if constexpr (sizeof(T) == 1) return std::bit_cast<T>(static_cast<uint8_t>(v));
  if constexpr (sizeof(T) == 2) return std::bit_cast<T>(static_cast<uint16_t>(v));
  if constexpr (sizeof(T) == 4) return std::bit_cast<T>(static_cast<uint32_t>(v));
  if constexpr (sizeof(T) == 8) return std::bit_cast<T>(v);
}

uint8_t BinaryReader::ReadByte() { return ReadLittle<uint8_t>("ReadByte"); }
int8_t BinaryReader::ReadSByte() { return ReadLittle<int8_t>("ReadSByte"); }
bool BinaryReader::ReadBoolean() { return ReadLittle<uint8_t>("ReadBoolean") != 0; }
int16_t BinaryReader::ReadInt16() { return ReadLittle<int16_t>("ReadInt16"); }
uint16_t BinaryReader::ReadUInt16() { return ReadLittle<uint16_t>("ReadUInt16"); }
int32_t BinaryReader::ReadInt32() { return ReadLittle<int32_t>("ReadInt32"); }
uint32_t BinaryReader::ReadUInt32() { return ReadLittle<uint32_t>("ReadUInt32"); }
int64_t BinaryReader::ReadInt64() { return ReadLittle<int64_t>("ReadInt64"); }
uint64_t BinaryReader::ReadUInt64() { return ReadLittle<uint64_t>("ReadUInt64"); }
float BinaryReader::ReadSingle() { return ReadLittle<float>("ReadSingle"); }
double BinaryReader::ReadDouble() { return ReadLittle<double>("ReadDouble"); }

std::string BinaryReader::ReadBytes(int64_t count) {
  if (count < 0) throw std::out_of_range("BinaryReader->ReadBytes: negative count " + std::to_string(count));
  size_t have = data_.size() - pos_;
  // Compared in 64 bits before the cast, which could shorten the count where size_t is 32 bits.
  if (static_cast<uint64_t>(count) > have) PastEnd("ReadBytes", static_cast<size_t>(count), have);
  return std::string(Take(static_cast<size_t>(count), "ReadBytes"), static_cast<size_t>(count));
}

// Each byte adds seven bits, lowest first, and a set high bit means another follows: AC 02 gives
// 44 + (2 << 7) = 300.
int32_t BinaryReader::Read7BitEncodedInt() {
  size_t start = pos_;
  uint32_t value = 0;
  for (int shift = 0; shift < 35; shift += 7) {
    if (pos_ >= data_.size()) {
      pos_ = start;
      PastEnd("Read7BitEncodedInt", 1, 0);
    }
    uint8_t b = static_cast<uint8_t>(data_[pos_++]);
    // The fifth byte has room for only the top four of 32 bits; FF FF FF FF 0F is accepted and
    // gives -1.
    if (shift == 28 && b > 0x0F) {
      pos_ = start;
      throw std::out_of_range("BinaryReader->Read7BitEncodedInt: more than 32 bits");
    }
    value |= static_cast<uint32_t>(b & 0x7F) << shift;
    if ((b & 0x80) == 0) return static_cast<int32_t>(value);
  }
  pos_ = start;
  throw std::out_of_range("BinaryReader->Read7BitEncodedInt: more than 5 bytes");
}

// The prefix counts bytes, not characters. On failure pos_ goes back to the start of the prefix,
// not just past it.
std::string BinaryReader::ReadString() {
  size_t start = pos_;
  int32_t n = Read7BitEncodedInt();
  if (n < 0) {
    pos_ = start;
    throw std::out_of_range("BinaryReader->ReadString: negative length " + std::to_string(n));
  }
  size_t have = data_.size() - pos_;
  if (static_cast<size_t>(n) > have) {
    pos_ = start;
    PastEnd("ReadString", static_cast<size_t>(n), have);
  }
  return std::string(Take(static_cast<size_t>(n), "ReadString"), static_cast<size_t>(n));
}

std::string BinaryReader::ReadToEnd() {
  std::string out = data_.substr(pos_);
  pos_ = data_.size();
  return out;
}
