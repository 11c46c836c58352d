// Database files assembled in a test from bytes written out by hand: the
// container follows its header layout here, independently of handheld/pdb
// and of the fixture builders, so that tests of the record layouts share
// nothing with the code they check.
#pragma once

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace hand_written {

using Bytes = std::vector<std::uint8_t>;

struct Record {
  std::uint8_t attributes;  // the lower half is the handheld category
  std::uint32_t unique_id;  // 24 bits
  Bytes data;
};

inline void Put(Bytes& file, std::size_t at, std::uint32_t value, int width) {
  for (int i = 0; i < width; ++i) file[at + i] = static_cast<std::uint8_t>(value >> (8 * (width - 1 - i)));
}

// A record database: the name in the first 32 bytes, the 32-bit record
// count at 74, the 8-byte list entries (offset, attributes, 24-bit unique
// ID) from 78, then the records.
inline Bytes Database(const std::string& name, const std::vector<Record>& records) {
  Bytes file(78 + 8 * records.size(), 0);
  std::memcpy(file.data(), name.data(), name.size());
  Put(file, 74, static_cast<std::uint32_t>(records.size()), 4);
  std::size_t entry = 78;
  for (const Record& r : records) {
    Put(file, entry, static_cast<std::uint32_t>(file.size()), 4);
    file[entry + 4] = r.attributes;
    Put(file, entry + 5, r.unique_id, 3);
    file.insert(file.end(), r.data.begin(), r.data.end());
    entry += 8;
  }
  return file;
}

// A resource database holding one resource: attribute bit 0 set at 32, the
// 16-bit count at 76, 10-byte entries (type, 16-bit ID, offset) from 78.
inline Bytes ResourceDatabase(const std::string& name, const char (&type)[5], std::uint16_t id,
                              const Bytes& data) {
  Bytes file(78 + 10, 0);
  std::memcpy(file.data(), name.data(), name.size());
  Put(file, 32, 0x0001, 2);
  Put(file, 76, 1, 2);
  std::memcpy(file.data() + 78, type, 4);
  Put(file, 82, id, 2);
  Put(file, 84, static_cast<std::uint32_t>(file.size()), 4);
  file.insert(file.end(), data.begin(), data.end());
  return file;
}

// `text` and its NUL.
inline Bytes Text(const char* text) {
  Bytes bytes(text, text + std::strlen(text));
  bytes.push_back(0);
  return bytes;
}

inline Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

inline void Write(const std::filesystem::path& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Bytes that no field should be read from: a reader one byte off picks them up.
inline constexpr std::uint8_t kUnread = 0xEE;

}  // namespace hand_written
