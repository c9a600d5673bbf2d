#pragma once
// Database archives of the fake devices: a small zip writer and reader (stored
// entries with CRC-32, every offset and length bounds-checked) and the store's
// people packed into one archive and loaded back from one.
//
// Layout of a people archive: "people.json" (an array of the people without their
// pictures, each naming its picture entries) and one "faces/<n>_<k>.jpg" per
// picture, holding the JPEG bytes.
#include "FakeDevice.h"

#include <cstdint>
#include <string>
#include <vector>

namespace zlfake {

struct ZipEntry {
  std::string name;
  std::string data;
};

uint32_t Crc32(const void* data, size_t size, uint32_t crc = 0);

// A zip archive of the entries, stored without compression; empty when the entries
// do not fit the format (65535 entries, 4 GB).
std::string ZipWrite(const std::vector<ZipEntry>& entries);
// Reads a stored-entries archive. False for anything malformed: a structure or
// entry outside the bytes, a compressed or encrypted entry, a CRC mismatch, or a
// name that would leave the archive's folder (absolute, "..", backslash, empty).
bool ZipRead(const std::string& bytes, std::vector<ZipEntry>& entries);

// The store's people as an archive (the caller holds store.mu).
std::string BuildPeopleArchive(const Store& store);
// Replaces the store's people with an archive's (the caller holds store.mu);
// false, with the store unchanged, when the archive is not a people archive.
bool LoadPeopleArchive(Store& store, const std::string& bytes);

}  // namespace zlfake
