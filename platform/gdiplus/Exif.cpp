// The EXIF block of JPEG files: a small TIFF directory reader. Every offset and count is
// checked against the block before it is followed.
#include <algorithm>
#include <cstring>
#include <set>

#include "GdiplusPrivate.h"

namespace zlgdiplus {
namespace {

// Turns the EXIF block of a JPEG into a list of properties and builds such a block from the list
// again. FindExifSegment locates the block, and ParseExif walks its main directory, then the
// sub-directories, then the thumbnail directory, through one TiffReader. BuildExif sorts the
// properties into directories, lays them out with TiffBuilder and patches the offsets once they
// are known. Values in the list are in the machine's byte order, whatever order the file used.
constexpr uint16_t kExifIfdPointer = 0x8769;
constexpr uint16_t kGpsIfdPointer = 0x8825;
constexpr uint16_t kInteropIfdPointer = 0xA005;
constexpr uint16_t kJpegInterchangeFormat = 0x0201;
constexpr uint16_t kJpegInterchangeLength = 0x0202;

// Tags of the thumbnail directory (IFD1) and the ids they are given.
struct ThumbTag { uint16_t tag; PROPID id; };
// The thumbnail directory reuses the main directory's tag numbers, so its entries need ids of
// their own or AddProperty would drop them as duplicates. Orientation 0x0112, for one, becomes
// 0x5029.
constexpr ThumbTag kThumbTags[] = {
    {0x0100, 0x5020}, {0x0101, 0x5021}, {0x0102, 0x5022}, {0x0103, 0x5023}, {0x0106, 0x5024},
    {0x010E, 0x5025}, {0x010F, 0x5026}, {0x0110, 0x5027}, {0x0111, 0x5028}, {0x0112, 0x5029},
    {0x0115, 0x502A}, {0x0116, 0x502B}, {0x0117, 0x502C}, {0x011A, 0x502D}, {0x011B, 0x502E},
    {0x011C, 0x502F}, {0x0128, 0x5030}, {0x012D, 0x5031}, {0x0131, 0x5032}, {0x0132, 0x5033},
    {0x013B, 0x5034}, {0x013E, 0x5035}, {0x013F, 0x5036}, {0x0211, 0x5037}, {0x0212, 0x5038},
    {0x0213, 0x5039}, {0x0214, 0x503A}, {0x8298, 0x503B},
};

// Bytes per value of each TIFF field type (0 for unknown types).
unsigned TypeSize(uint16_t type) {
  switch (type) {
    case 1: case 2: case 6: case 7: return 1;
    case 3: case 8: return 2;
    case 4: case 9: case 11: case 13: return 4;
    case 5: case 10: case 12: return 8;
    default: return 0;
  }
}

// Reads from a block it does not own, which must outlive it. U16 and U32 do no checking
// themselves, so call Has, or otherwise know the size, before using them.
class TiffReader {
 public:
  TiffReader(const uint8_t* d, size_t n, bool bigEndian) : d_(d), n_(n), big_(bigEndian) {}

  // Written as a subtraction so that a huge len cannot wrap around and pass.
  bool Has(size_t off, size_t len) const { return off <= n_ && len <= n_ - off; }
  uint16_t U16(size_t off) const {
    return big_ ? static_cast<uint16_t>(d_[off] << 8 | d_[off + 1])
                : static_cast<uint16_t>(d_[off + 1] << 8 | d_[off]);
  }
  uint32_t U32(size_t off) const {
    return big_ ? (uint32_t(d_[off]) << 24 | uint32_t(d_[off + 1]) << 16 | uint32_t(d_[off + 2]) << 8 | d_[off + 3])
                : (uint32_t(d_[off + 3]) << 24 | uint32_t(d_[off + 2]) << 16 | uint32_t(d_[off + 1]) << 8 | d_[off]);
  }

  // Reads one directory; returns the offset of the next one (0 when none or bad).
  uint32_t ReadIfd(uint32_t off, int kind, std::vector<Property>& out) {
    // An offset seen before is refused, which stops directories that point to each other from
    // looping forever.
    if (!visited_.insert(off).second || !Has(off, 2)) return 0;
    unsigned count = U16(off);
    if (!Has(off + 2, size_t(count) * 12 + 4)) {
      // A directory cut short: read the whole entries that are there.
      count = static_cast<unsigned>((n_ - off - 2) / 12);
    }
    uint32_t thumbOffset = 0, thumbLength = 0;
    bool haveThumbOffset = false, haveThumbLength = false;
    for (unsigned i = 0; i < count; ++i) {
      size_t e = off + 2 + size_t(i) * 12;
      uint16_t tag = U16(e), type = U16(e + 2);
      uint32_t n = U32(e + 4);
      unsigned unit = TypeSize(type);
      if (!unit) continue;
      // Bounding the count first keeps n * unit from overflowing: in an 800-byte block, more than
      // 100 rationals cannot be real.
      if (n > n_ / unit) continue;
      size_t total = size_t(n) * unit;
      // Values of up to 4 bytes sit in the entry itself; longer ones are reached through an
      // offset. Two shorts are inline, three shorts (6 bytes) are not.
      size_t valueOff = total <= 4 ? e + 8 : U32(e + 8);
      if (!Has(valueOff, total)) continue;

      // Kind 0 is the main directory, 1 the thumbnail's and 2 a sub-directory. Pointers are
      // gathered only from the main one, so sub-directories cannot add more to the list.
      if (kind == 0 && (tag == kExifIfdPointer || tag == kGpsIfdPointer) && n == 1 && (type == 4 || type == 13)) {
        children_.push_back(U32(e + 8));
        continue;
      }
      if (tag == kInteropIfdPointer) continue;
      if (kind == 1) {
        if (tag == kJpegInterchangeFormat && n == 1) { thumbOffset = Scalar(type, valueOff); haveThumbOffset = true; continue; }
        if (tag == kJpegInterchangeLength && n == 1) { thumbLength = Scalar(type, valueOff); haveThumbLength = true; continue; }
      }
      PROPID id = tag;
      if (kind == 1) {
        id = 0;
        for (const ThumbTag& t : kThumbTags) {
          if (t.tag == tag) id = t.id;
        }
        // Thumbnail tags with no entry in the table are dropped.
        if (!id) continue;
      }
      Add(out, id, type, valueOff, n, unit);
    }
    // Offset and length may come in either order, so the thumbnail is copied only after all
    // entries are read and its range is checked.
    if (haveThumbOffset && haveThumbLength && thumbLength > 0 && Has(thumbOffset, thumbLength)) {
      Property p;
      p.id = PropertyTagThumbnailData;
      p.type = PropertyTagTypeByte;
      p.value.assign(d_ + thumbOffset, d_ + thumbOffset + thumbLength);
      AddProperty(out, std::move(p));
    }
    size_t next = off + 2 + size_t(count) * 12;
    return Has(next, 4) ? U32(next) : 0;
  }

  std::vector<uint32_t> children_;

 private:
  uint32_t Scalar(uint16_t type, size_t off) const { return type == 3 ? U16(off) : U32(off); }

  void Add(std::vector<Property>& out, PROPID id, uint16_t type, size_t off, uint32_t n, unsigned unit) {
    Property p;
    p.id = id;
    // Signed byte, short and float/double types are given as GDI+ gives them.
    p.type = type == 6 ? 1 : type == 8 ? 3 : type == 11 || type == 12 ? 7 : type;
    p.value.resize(size_t(n) * unit);
    uint8_t* v = p.value.data();
    // Single bytes and doubles are copied as they stand, and big-endian doubles then have their 8
    // bytes reversed. Shorts and longs go through U16 and U32, which already settle byte order.
    if (unit == 1 || type == 12) {
      std::memcpy(v, d_ + off, p.value.size());
      if (type == 12 && big_) {
        for (size_t i = 0; i + 8 <= p.value.size(); i += 8) {
          for (int k = 0; k < 4; ++k) std::swap(v[i + k], v[i + 7 - k]);
        }
      }
    } else if (unit == 2) {
      for (uint32_t i = 0; i < n; ++i) {
        uint16_t x = U16(off + 2 * size_t(i));
        std::memcpy(v + 2 * size_t(i), &x, 2);
      }
    } else {
      // Longs, and rationals as two longs.
      size_t words = p.value.size() / 4;
      for (size_t i = 0; i < words; ++i) {
        uint32_t x = U32(off + 4 * i);
        std::memcpy(v + 4 * i, &x, 4);
      }
    }
    AddProperty(out, std::move(p));
  }

  static void AddProperty(std::vector<Property>& out, Property&& p) {
    // The first property with an id wins, so the main directory, read first, takes precedence over
    // the sub-directories.
    for (const Property& q : out) {
      if (q.id == p.id) return;
    }
    out.push_back(std::move(p));
  }

  const uint8_t* d_;
  size_t n_;
  bool big_;
  // Offsets of directories already read, shared by all ReadIfd calls on this reader.
  std::set<uint32_t> visited_;
};

}  // namespace

void ParseExif(const uint8_t* data, size_t size, std::vector<Property>& out) {
  if (!data || size < 8) return;
  bool big;
  if (data[0] == 'I' && data[1] == 'I') big = false;
  else if (data[0] == 'M' && data[1] == 'M') big = true;
  else return;
  TiffReader r(data, size, big);
  // The number 42 follows the byte-order mark in a TIFF header; reading it in the chosen order
  // also confirms that mark.
  if (r.U16(2) != 42) return;
  uint32_t ifd0 = r.U32(4);
  uint32_t ifd1 = r.ReadIfd(ifd0, 0, out);
  // At most eight sub-directories are followed, however many pointers the main directory repeats.
  for (size_t i = 0; i < r.children_.size() && i < 8; ++i) r.ReadIfd(r.children_[i], 2, out);
  if (ifd1) r.ReadIfd(ifd1, 1, out);
}

// Walks the JPEG markers up to the image data. On success body points into the caller's data, just
// past the "Exif" signature, where the TIFF header starts and from which its offsets count.
bool FindExifSegment(const uint8_t* data, size_t size, const uint8_t** body, size_t* bodySize) {
  if (!data || size < 4 || data[0] != 0xFF || data[1] != 0xD8) return false;
  size_t pos = 2;
  while (pos + 4 <= size) {
    if (data[pos] != 0xFF) return false;
    uint8_t marker = data[pos + 1];
    // Extra 0xFF bytes may pad a marker, so step one byte and look again.
    if (marker == 0xFF) { ++pos; continue; }
    if (marker == 0xD9 || marker == 0xDA) return false;
    // These markers stand alone with no length field, so only their two bytes are skipped.
    if ((marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) { pos += 2; continue; }
    size_t len = size_t(data[pos + 2]) << 8 | data[pos + 3];
    // The length counts its own two bytes, so anything under 2 is malformed and would make segLen
    // wrap around.
    if (len < 2 || pos + 2 + len > size) return false;
    const uint8_t* seg = data + pos + 4;
    size_t segLen = len - 2;
    if (marker == 0xE1 && segLen >= 6 && std::memcmp(seg, "Exif\0\0", 6) == 0) {
      *body = seg + 6;
      *bodySize = segLen - 6;
      return true;
    }
    pos += 2 + len;
  }
  return false;
}

namespace {

// Which directory a property goes to when written back.
enum class Dir { Skip, Ifd0, Exif, Gps };

Dir DirFor(PROPID id) {
  switch (id) {
    // Layout of the old pixel data, and our own pointers: meaningless in a new file.
    case 0x0100: case 0x0101: case 0x0102: case 0x0103: case 0x0106: case 0x0111: case 0x0115:
    case 0x0116: case 0x0117: case 0x011C: case 0x0201: case 0x0202: case 0x8769: case 0x8825:
    case 0xA005:
      return Dir::Skip;
    default: break;
  }
  if (id <= 0x001F) return Dir::Gps;
  // These ids include the ones given to thumbnail entries on reading; BuildExif writes a fresh
  // thumbnail directory instead.
  if (id >= 0x5000 && id <= 0x50FF) return Dir::Skip;
  // A TIFF tag has 16 bits, so a larger id cannot be written.
  if (id > 0xFFFF) return Dir::Skip;
  if (id >= 0x829A && id != 0x8298 && id < 0xC000) return Dir::Exif;
  return Dir::Ifd0;
}

// Writes a little-endian TIFF block into a growing buffer. Grow may move the buffer, so positions
// are kept as offsets, not pointers.
class TiffBuilder {
 public:
  void U16(size_t at, uint16_t v) { b[at] = v & 0xff; b[at + 1] = v >> 8; }
  void U32(size_t at, uint32_t v) { U16(at, v & 0xffff); U16(at + 2, v >> 16); }
  size_t Grow(size_t n) {
    size_t at = b.size();
    b.resize(at + n, 0);
    return at;
  }
  // Appends a directory of the entries, sorted by tag, with the values that do not fit in
  // an entry after it; returns the offset of its "next directory" field.
  struct Entry { uint16_t tag; uint16_t type; uint32_t count; std::vector<uint8_t> value; };
  size_t Directory(std::vector<Entry>& entries) {
    // TIFF wants entries in ascending tag order, so pointer entries may be appended last and still
    // land in the right place.
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& c) { return a.tag < c.tag; });
    size_t at = Grow(2 + 12 * entries.size() + 4);
    U16(at, static_cast<uint16_t>(entries.size()));
    for (size_t i = 0; i < entries.size(); ++i) {
      size_t e = at + 2 + 12 * i;
      const Entry& en = entries[i];
      U16(e, en.tag);
      U16(e + 2, en.type);
      U32(e + 4, en.count);
      if (en.value.size() <= 4) {
        std::memcpy(&b[e + 8], en.value.data(), en.value.size());
      } else {
        // An odd length is padded by one zero byte so that the next value starts on an even
        // offset; the entry's count still gives the true length.
        size_t v = Grow(en.value.size() + (en.value.size() & 1));
        std::memcpy(&b[v], en.value.data(), en.value.size());
        U32(e + 8, static_cast<uint32_t>(v));
      }
    }
    return at + 2 + 12 * entries.size();
  }
  std::vector<uint8_t> b;
};

// One 32-bit value, stored inline. BuildExif also uses it with 0 as a placeholder to be patched
// later.
TiffBuilder::Entry LongEntry(uint16_t tag, uint32_t v) {
  TiffBuilder::Entry e{tag, 4, 1, std::vector<uint8_t>(4)};
  std::memcpy(e.value.data(), &v, 4);
  return e;
}

}  // namespace

// Returns an empty vector when there is nothing to write. The caller may try again without the
// thumbnail if the result is too large.
std::vector<uint8_t> BuildExif(const std::vector<Property>& props, bool withThumbnail) {
  using Entry = TiffBuilder::Entry;
  std::vector<Entry> ifd0, exif, gps;
  const Property* thumb = nullptr;
  for (const Property& p : props) {
    if (p.id == PropertyTagThumbnailData) {
      if (withThumbnail && !p.value.empty()) thumb = &p;
      continue;
    }
    Dir d = DirFor(p.id);
    unsigned unit = TypeSize(p.type);
    // Skips values that are not a whole number of units, such as 6 bytes of type long, and those
    // too long for a segment.
    if (d == Dir::Skip || !unit || p.value.empty() || p.value.size() % unit || p.value.size() > 0xFFFF) continue;
    Entry e{static_cast<uint16_t>(p.id), p.type, static_cast<uint32_t>(p.value.size() / unit), p.value};
    (d == Dir::Exif ? exif : d == Dir::Gps ? gps : ifd0).push_back(std::move(e));
  }
  if (ifd0.empty() && exif.empty() && gps.empty() && !thumb) return {};

  TiffBuilder t;
  t.Grow(8);
  t.b[0] = 'I'; t.b[1] = 'I';
  // The 8-byte header is the mark II, the number 42 and the offset of the first directory, which
  // follows at once at 8.
  t.U16(2, 42);
  t.U32(4, 8);
  // Sub-directory pointers are patched once the sub-directories are placed.
  if (!exif.empty()) ifd0.push_back(LongEntry(0x8769, 0));
  if (!gps.empty()) ifd0.push_back(LongEntry(0x8825, 0));
  size_t next0 = t.Directory(ifd0);
  // Finds the pointer by its tag, since sorting may have moved it, and writes the offset into its
  // value field. It counts on the main directory starting at offset 8.
  auto patch = [&t](uint16_t tag, uint32_t off) {
    size_t count = t.b[8] | t.b[9] << 8;
    for (size_t i = 0; i < count; ++i) {
      size_t e = 8 + 2 + 12 * i;
      if ((t.b[e] | t.b[e + 1] << 8) == tag) t.U32(e + 8, off);
    }
  };
  if (!exif.empty()) {
    uint32_t at = static_cast<uint32_t>(t.b.size());
    t.Directory(exif);
    patch(0x8769, at);
  }
  if (!gps.empty()) {
    uint32_t at = static_cast<uint32_t>(t.b.size());
    t.Directory(gps);
    patch(0x8825, at);
  }
  if (thumb) {
    // Links the thumbnail directory from the main one; without a thumbnail this field stays 0,
    // which ends the chain.
    t.U32(next0, static_cast<uint32_t>(t.b.size()));
    std::vector<Entry> ifd1;
    // Compression 6 marks the thumbnail as JPEG data.
    Entry compression{0x0103, 3, 1, {6, 0}};
    ifd1.push_back(compression);
    ifd1.push_back(LongEntry(0x0201, 0));
    ifd1.push_back(LongEntry(0x0202, static_cast<uint32_t>(thumb->value.size())));
    size_t ifd1At = t.b.size();
    t.Directory(ifd1);
    size_t data = t.Grow(thumb->value.size());
    std::memcpy(&t.b[data], thumb->value.data(), thumb->value.size());
    // After sorting, the offset entry 0x0201 is second, hence index 1. All three values are
    // inline, so the directory takes 2 + 36 + 4 = 42 bytes: placed at 100, it has its pointer
    // field at 122 and the data at 142.
    t.U32(ifd1At + 2 + 12 * 1 + 8, static_cast<uint32_t>(data));
  }
  // The signature goes in front only now, because the offsets inside the block count from the TIFF
  // header after it.
  std::vector<uint8_t> out = {'E', 'x', 'i', 'f', 0, 0};
  out.insert(out.end(), t.b.begin(), t.b.end());
  return out;
}

}  // namespace zlgdiplus
