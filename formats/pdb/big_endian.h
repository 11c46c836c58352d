// Numbers as the handheld stores them: unsigned big-endian integers and
// big-endian IEEE 754 doubles. Callers check bounds; these only decode.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace pdb {

// Returns 32 bits like the wider readers, so that values of different field sizes mix without
// casts.
inline std::uint32_t ReadBE8(const std::uint8_t* p) { return p[0]; }

// Bytes 12 34 give 0x1234. The bytes are widened to unsigned before shifting here and below; a
// plain byte would become an int, and in ReadBE32 a first byte of 0x80 or more would be shifted
// into its sign bit.
inline std::uint32_t ReadBE16(const std::uint8_t* p) {
  return (std::uint32_t{p[0]} << 8) | p[1];
}

inline std::uint32_t ReadBE24(const std::uint8_t* p) {
  return (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2];
}

inline std::uint32_t ReadBE32(const std::uint8_t* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) |
         (std::uint32_t{p[2]} << 8) | p[3];
}

// The high half is widened first, because shifting a 32-bit value by 32 is undefined.
inline std::uint64_t ReadBE64(const std::uint8_t* p) {
  return (std::uint64_t{ReadBE32(p)} << 32) | ReadBE32(p + 4);
}

// Reinterprets the bits without converting the number: 3F F0 and six zero bytes give 1.0.
inline double ReadBEDouble(const std::uint8_t* p) {
  return std::bit_cast<double>(ReadBE64(p));
}

// Bits above the 16th are dropped silently: 0x12345 is stored as 23 45.
inline void WriteBE16(std::uint8_t* p, std::uint32_t v) {
  p[0] = static_cast<std::uint8_t>(v >> 8);
  p[1] = static_cast<std::uint8_t>(v);
}

// Keeps the low 24 bits; the top byte of v is lost.
inline void WriteBE24(std::uint8_t* p, std::uint32_t v) {
  p[0] = static_cast<std::uint8_t>(v >> 16);
  p[1] = static_cast<std::uint8_t>(v >> 8);
  p[2] = static_cast<std::uint8_t>(v);
}

inline void WriteBE32(std::uint8_t* p, std::uint32_t v) {
  p[0] = static_cast<std::uint8_t>(v >> 24);
  p[1] = static_cast<std::uint8_t>(v >> 16);
  p[2] = static_cast<std::uint8_t>(v >> 8);
  p[3] = static_cast<std::uint8_t>(v);
}

// Writes the high half first, so ReadBEDouble gets back the same bits.
inline void WriteBEDouble(std::uint8_t* p, double v) {
  const auto bits = std::bit_cast<std::uint64_t>(v);
  WriteBE32(p, static_cast<std::uint32_t>(bits >> 32));
  WriteBE32(p + 4, static_cast<std::uint32_t>(bits));
}

// A four-character code such as a creator ID, first character most significant.
constexpr std::uint32_t FourCC(const char (&code)[5]) {
  // The array of 5 is four characters and the NUL. The unsigned char casts stop a character of
  // 0x80 or more from being sign-extended over the others. "ABCD" gives 0x41424344.
  return (std::uint32_t{static_cast<unsigned char>(code[0])} << 24) |
         (std::uint32_t{static_cast<unsigned char>(code[1])} << 16) |
         (std::uint32_t{static_cast<unsigned char>(code[2])} << 8) |
         std::uint32_t{static_cast<unsigned char>(code[3])};
}

}  // namespace pdb
