#pragma once
// Shared pieces of the fuzz targets: private folders for the process, whole-file
// writes, and cutting one input into parts.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace zlfuzz {

// Points the module, application-data, Windows and temp folders at a fresh folder of
// this process (once). Returns its path.
const std::string& Root();

// Writes the bytes to <Root()>/<name>; returns the full path.
std::string WriteFile(const std::string& name, const uint8_t* data, size_t size);
std::string WriteFile(const std::string& name, std::string_view bytes);

// Splits at the first n-1 occurrences of sep; always n parts (missing ones empty).
std::vector<std::string_view> Split(std::string_view in, std::string_view sep, size_t n);

// Reads one byte from the front (0 when empty).
inline uint8_t TakeByte(const uint8_t*& data, size_t& size) {
  if (!size) return 0;
  uint8_t b = *data++;
  --size;
  return b;
}

// A JSON-family device type from a byte.
inline int JsonDeviceType(uint8_t b) {
  static const int kTypes[] = {1, 3, 4, 5, 7, 8, 10};
  return kTypes[b % 7];
}

}  // namespace zlfuzz
