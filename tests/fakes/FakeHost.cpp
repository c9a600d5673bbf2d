// The fake host application: answers pass-through packets from its own store.
#include "FakeHost.h"

#include <thread>

#include <cstring>

namespace zlfake {
namespace {

// Packet fields sit at byte offsets that need not be aligned, so the value is copied out rather
// than read through a cast pointer.
int32_t I32(const uint8_t* p) {
  int32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

// Grows the buffer with zero bytes when the four bytes at `at` would not fit, then overwrites them
// in place.
void PutI32(std::vector<uint8_t>& b, size_t at, int32_t v) {
  if (b.size() < at + 4) b.resize(at + 4);
  std::memcpy(b.data() + at, &v, 4);
}

// A field filled to its full width may have no NUL; strnlen then stops at cap and the whole field
// is taken.
std::string Text(const uint8_t* p, size_t cap) {
  size_t n = strnlen(reinterpret_cast<const char*>(p), cap);
  return std::string(reinterpret_cast<const char*>(p), n);
}

void AppendUtf8(std::string& out, uint32_t c) {
  if (c < 0x80) out += static_cast<char>(c);
  else if (c < 0x800) { out += static_cast<char>(0xC0 | (c >> 6)); out += static_cast<char>(0x80 | (c & 0x3F)); }
  else if (c < 0x10000) { out += static_cast<char>(0xE0 | (c >> 12)); out += static_cast<char>(0x80 | ((c >> 6) & 0x3F)); out += static_cast<char>(0x80 | (c & 0x3F)); }
  else { out += static_cast<char>(0xF0 | (c >> 18)); out += static_cast<char>(0x80 | ((c >> 12) & 0x3F)); out += static_cast<char>(0x80 | ((c >> 6) & 0x3F)); out += static_cast<char>(0x80 | (c & 0x3F)); }
}

}  // namespace

// Reads little-endian units up to the first zero unit or the end of the field, whichever comes
// first.
std::string FixedUtf16ToUtf8(const uint8_t* p, size_t units) {
  std::string out;
  for (size_t i = 0; i < units; ++i) {
    uint32_t c = static_cast<uint32_t>(p[2 * i] | (p[2 * i + 1] << 8));
    if (c == 0) break;
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < units) {
      uint32_t lo = static_cast<uint32_t>(p[2 * i + 2] | (p[2 * i + 3] << 8));
      if (lo >= 0xDC00 && lo <= 0xDFFF) {
        // Joins a surrogate pair: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The
        // extra ++i skips the low half so that it is not read again as a character.
        c = 0x10000 + ((c - 0xD800) << 10) + (lo - 0xDC00);
        ++i;
      }
    }
    AppendUtf8(out, c);
  }
  return out;
}

void PutUtf16(uint8_t* dst, size_t units, const std::string& s) {
  std::memset(dst, 0, units * 2);
  size_t n = 0;
  // Stops one unit short of the field, so text that is too long is cut and the last unit stays the
  // zero written by memset.
  for (size_t i = 0; i < s.size() && n + 1 < units;) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    uint32_t cp = c;
    int len = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    // Strips the length bits from the lead byte. For C3 A9, len is 2 and the mask 0x1F leaves 3;
    // the next byte then gives (3 << 6) | 0x29 = 0xE9.
    if (len > 1) cp = c & (0xFF >> (len + 1));
    for (int k = 1; k < len && i + static_cast<size_t>(k) < s.size(); ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    i += static_cast<size_t>(len);
    auto put = [&](uint32_t u) {
      dst[2 * n] = static_cast<uint8_t>(u & 0xFF);
      dst[2 * n + 1] = static_cast<uint8_t>(u >> 8);
      ++n;
    };
    if (cp >= 0x10000) {
      // Both halves of a pair and the closing zero must fit. In a field of 260 units the last pair
      // can start at unit 257, filling 257 and 258 and leaving 259 zero.
      if (n + 2 >= units) break;
      cp -= 0x10000;
      put(0xD800 + (cp >> 10));
      put(0xDC00 + (cp & 0x3FF));
    } else {
      put(cp);
    }
  }
}

FakeHost::FakeHost() {
  mutex_ = ::CreateMutexW(nullptr, FALSE, nullptr);
  // Link() hands out a pointer to a handle, so the handle gets its own heap cell. Links are
  // therefore usable only as long as this object lives.
  mutexPtr_ = new HANDLE(mutex_);
}

FakeHost::~FakeHost() {
  if (mutex_) ::CloseHandle(mutex_);
  delete mutexPtr_;
}

strHostLink FakeHost::Link(int targetId) {
  strHostLink l;
  l.nMode = 1;
  l.pHostCmd = this;
  l.phMutex = mutexPtr_;
  l.nTargetId = targetId;
  return l;
}

void FakeHost::SetFault(const HostFault& f, int times) {
  std::lock_guard<std::mutex> l(mu_);
  fault_ = f;
  faultTimes_ = times;
}

void FakeHost::ClearFault() {
  std::lock_guard<std::mutex> l(mu_);
  fault_.reset();
}

std::vector<HostPacket> FakeHost::Packets() {
  std::lock_guard<std::mutex> l(mu_);
  return packets_;
}

void FakeHost::ClearPackets() {
  std::lock_guard<std::mutex> l(mu_);
  packets_.clear();
}

std::vector<std::vector<uint8_t>> FakeHost::ImportedArchives() {
  std::lock_guard<std::mutex> l(mu_);
  return imported_;
}

namespace {

// True when the mutex is held (by the caller): another thread cannot take it.
bool Held(HANDLE m) {
  bool taken = false;
  std::thread probe([&] {
    if (::WaitForSingleObject(m, 0) == WAIT_OBJECT_0) {
      taken = true;
      ::ReleaseMutex(m);
    }
  });
  probe.join();
  return !taken;
}

}  // namespace

int FakeHost::OnCommand(ZL_CMD* pCmd) {
  if (!pCmd || pCmd->nCmdID != ZLFACE_CMD_BYPASS) return 0;
  auto* cmd = static_cast<strZLFace_BypassCmd*>(pCmd);
  if (!cmd->pPacket || cmd->nPacketLen < 884) return 0;
  const uint8_t* pk = cmd->pPacket;
  HostPacket p;
  p.requestId = I32(pk + 4);
  p.deviceType = I32(pk + 8);
  p.address = Text(pk + 12, 260);
  p.user = Text(pk + 272, 260);
  p.password = Text(pk + 532, 260);
  p.port = I32(pk + 792);
  p.commandPath = Text(pk + 796, 40);
  p.subCommand = I32(pk + 836);
  int len = I32(pk + 840);
  p.option = I32(pk + 844);
  p.targetId = cmd->nTargetId;
  p.packetLength = cmd->nPacketLen;
  // Checks the declared length against what follows the 884-byte head: a packet of 900 bytes may
  // declare at most 16. Subtracting from the packet length keeps a huge len from overflowing the
  // sum.
  if (len < 0 || len > cmd->nPacketLen - 884) return 0;
  p.data.assign(pk + 884, pk + 884 + len);
  p.raw.assign(pk, pk + cmd->nPacketLen);
  p.mutexHeld = Held(mutex_);
  // The host application's requests start with their kind word: one that does not
  // match its sub-command is refused, as the host does.
  static const int kKinds[] = {1, 2, 3, 4, 5};  // sub-commands 4 to 8
  if (p.subCommand >= 4 && p.subCommand <= 8) {
    // The kind word is the first two data bytes, little-endian; sub-command 4 expects 1 and
    // sub-command 8 expects 5. Data too short to hold it gives -1, which matches no kind.
    const int kind = p.data.size() >= 2 ? p.data[0] | (p.data[1] << 8) : -1;
    if (kind != kKinds[p.subCommand - 4]) {
      // The refused packet is still recorded, but it returns before the fault lookup and so uses
      // up none of the fault's count.
      std::lock_guard<std::mutex> l(mu_);
      packets_.push_back(p);
      return 0;
    }
  }

  // The fault is copied out and mu_ released before Answer runs, because Answer locks mu_ itself
  // for sub-commands 1 and 8 and std::mutex cannot be locked twice by one thread.
  std::optional<HostFault> f;
  {
    std::lock_guard<std::mutex> l(mu_);
    packets_.push_back(p);
    if (fault_) {
      f = fault_;
      // With a count of 2, the first call lowers it to 1 and the second clears the fault after
      // taking its copy. A count of zero or below keeps the fault until ClearFault.
      if (faultTimes_ > 0 && --faultTimes_ == 0) fault_.reset();
    }
  }
  if (f && f->refuse) return 0;
  // Data supplied by a fault replaces the call to Answer, so the store stays unchanged for that
  // packet.
  std::vector<uint8_t> data = f && f->data ? *f->data : Answer(p);
  // Built in a member because the caller reads pReply after this call returns. The head is 56
  // bytes and the data length at offset 12 excludes it, while nReplyLen includes it: 9 data bytes
  // give 9 and 65.
  reply_.assign(56, 0);
  PutI32(reply_, 0, 1);
  PutI32(reply_, 4, f && f->wrongRequestId ? p.requestId + 1 : p.requestId);
  PutI32(reply_, 8, f && f->wrongSubCommand ? p.subCommand + 1 : p.subCommand);
  PutI32(reply_, 12, f && f->dataLength ? *f->dataLength : static_cast<int32_t>(data.size()));
  reply_.insert(reply_.end(), data.begin(), data.end());
  cmd->bReply = f && f->noReplyFlag ? 0 : 1;
  cmd->nReplyLen = f && f->replyLength ? *f->replyLength : static_cast<INT32>(reply_.size());
  cmd->pReply = reply_.data();
  return 1;
}

std::vector<uint8_t> FakeHost::Answer(const HostPacket& p) {
  std::vector<uint8_t> out;
  switch (p.subCommand) {
    case 0: {
      // A command body: UTF-16LE with its NUL, without braces.
      std::string body = "{" + FixedUtf16ToUtf8(p.data.data(), p.data.size() / 2) + "}";
      std::string reply = RunJsonCommand(store_, p.deviceType ? p.deviceType : jsonType_, body);
      out.assign(reply.begin(), reply.end());
      out.push_back(0);  // the relay ends the text with a NUL that the length counts
      return out;
    }
    case 1: {
      std::lock_guard<std::mutex> l(mu_);
      imported_.push_back(p.data);
      std::string r = "import_ok";
      return std::vector<uint8_t>(r.begin(), r.end());
    }
    case 2: {
      std::lock_guard<std::mutex> l(store_.mu);
      return std::vector<uint8_t>(store_.exportArchive.begin(), store_.exportArchive.end());
    }
    case 4: {
      if (p.data.size() < 8) return out;
      int32_t countOnly = I32(p.data.data() + 4);
      std::lock_guard<std::mutex> l(store_.mu);
      // The first value is the total number of people, sent even when only the count is asked for.
      // Each person adds 2124 bytes, so two people make 44 + 2 * 2124 = 4292.
      out.assign(44, 0);
      PutI32(out, 0, static_cast<int32_t>(store_.people.size()));
      if (countOnly) return out;
      for (const auto& person : store_.people) {
        // Kept as an offset, since resize may move the buffer and leave an older pointer dangling.
        size_t at = out.size();
        out.resize(at + 2124, 0);
        PutUtf16(out.data() + at, 260, person.uuid);
        PutUtf16(out.data() + at + 520, 260, person.name);
        PutI32(out, at + 1040, std::atoi(person.adv_group.c_str()));
        PutUtf16(out.data() + at + 1044, 260, person.custom_info.get("id", "").asString());
        PutUtf16(out.data() + at + 1564, 260, person.custom_info.get("id2", "").asString());
      }
      return out;
    }
    case 5:
    case 6: {
      // 522 bytes are the kind word plus 260 UTF-16 units of uuid.
      if (p.data.size() < 522) return out;
      std::string uuid = FixedUtf16ToUtf8(p.data.data() + 2, 260);
      std::lock_guard<std::mutex> l(store_.mu);
      out.assign(44, 0);
      for (size_t i = 0; i < store_.people.size(); ++i) {
        if (store_.people[i].uuid != uuid) continue;
        if (p.subCommand == 5) {
          store_.people.erase(store_.people.begin() + static_cast<long>(i));
          PutI32(out, 0, 1);
          return out;
        }
        const auto& pics = store_.people[i].pictures;
        // Ten is the limit because the count and ten sizes, 4 + 10 * 4, fill the 44-byte head
        // exactly. The sizes count the stored Base64 text, which is sent as it stands.
        int n = static_cast<int>(pics.size() > 10 ? 10 : pics.size());
        PutI32(out, 0, n);
        for (int k = 0; k < n; ++k) {
          PutI32(out, 4 + 4 * static_cast<size_t>(k), static_cast<int32_t>(pics[k].size()));
        }
        for (int k = 0; k < n; ++k) out.insert(out.end(), pics[k].begin(), pics[k].end());
        return out;
      }
      return out;  // value 0: not found / no faces
    }
    case 7: {
      out.assign(44, 0);
      // The fixed part ends at 2136 + 10 * 4 = 2176, where the first picture begins.
      if (p.data.size() < 2176) {
        PutI32(out, 0, 1);
        return out;
      }
      const uint8_t* h = p.data.data();
      Person person;
      person.uuid = FixedUtf16ToUtf8(h + 8, 260);
      person.name = FixedUtf16ToUtf8(h + 528, 260);
      person.adv_group = std::to_string(I32(h + 1048));
      person.custom_info["id"] = FixedUtf16ToUtf8(h + 1052, 260);
      person.custom_info["id2"] = FixedUtf16ToUtf8(h + 1572, 260);
      int32_t update = I32(h + 4);
      int32_t faces = I32(h + 2132);
      size_t pos = 2176;
      for (int k = 0; k < faces && k < 10; ++k) {
        int32_t size = I32(h + 2136 + 4 * static_cast<size_t>(k));
        // A size that is not positive or runs past the data ends the list; pictures read before it
        // are kept.
        if (size <= 0 || pos + static_cast<size_t>(size) > p.data.size()) break;
        person.pictures.push_back(Base64Encode(std::string(reinterpret_cast<const char*>(h + pos), static_cast<size_t>(size))));
        pos += static_cast<size_t>(size);
      }
      std::lock_guard<std::mutex> l(store_.mu);
      // A known uuid is updated whatever the update flag says, and its old pictures stay when none
      // were sent. The flag matters only for an unknown uuid, which then yields 1 instead of a new
      // person.
      for (auto& q : store_.people) {
        if (q.uuid != person.uuid) continue;
        q.name = person.name;
        q.adv_group = person.adv_group;
        q.custom_info = person.custom_info;
        if (!person.pictures.empty()) q.pictures = person.pictures;
        return out;
      }
      if (update) {
        PutI32(out, 0, 1);
        return out;
      }
      // A new person needs at least one picture; result 2 reports that none was read.
      if (person.pictures.empty()) {
        PutI32(out, 0, 2);
        return out;
      }
      store_.people.push_back(person);
      return out;
    }
    case 8: {
      std::lock_guard<std::mutex> l(mu_);
      // Goes into the same list as sub-command 1, here with the kind word still in front.
      imported_.push_back(p.data);
      out.assign(44, 0);
      PutI32(out, 0, 1);
      return out;
    }
    case 9: {
      std::lock_guard<std::mutex> l(store_.mu);
      out.assign(16, 0);
      out[0] = 6;
      PutI32(out, 4, 1);
      PutI32(out, 8, 1);
      size_t at = out.size();
      // One file entry: 16 bytes that hold the 64-bit size at offset 8, then a path of 260 units,
      // 16 + 520 = 536. The archive bytes follow at offset 552.
      out.resize(at + 536, 0);
      PutI32(out, at, 0);
      uint64_t size = store_.exportArchive.size();
      std::memcpy(out.data() + at + 8, &size, 8);
      PutUtf16(out.data() + at + 16, 260, "db\\faces.db");
      out.insert(out.end(), store_.exportArchive.begin(), store_.exportArchive.end());
      return out;
    }
    default:
      return out;
  }
}

}  // namespace zlfake
