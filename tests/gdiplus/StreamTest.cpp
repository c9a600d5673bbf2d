// Memory streams: SHCreateMemStream and streams on HGLOBAL.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "objidl.h"
#include "shlwapi.h"
#include "windows.h"

namespace {

// Seek takes a LARGE_INTEGER, and this lets a test write the distance inside the call.
LARGE_INTEGER Move(LONGLONG v) {
  LARGE_INTEGER li;
  li.QuadPart = v;
  return li;
}

// Asking for the default statistics can return a name the caller must free. The check for a null
// name shows there is none, so nothing leaks here.
ULONGLONG SizeOf(IStream* s) {
  STATSTG st;
  EXPECT_EQ(s->Stat(&st, STATFLAG_DEFAULT), S_OK);
  EXPECT_EQ(st.type, static_cast<DWORD>(STGTY_STREAM));
  EXPECT_EQ(st.pwcsName, nullptr);
  return st.cbSize.QuadPart;
}

TEST(MemStream, ReadsCopyOfInitialBytesAndStopsAtEnd) {
  BYTE init[] = {1, 2, 3, 4, 5};
  IStream* s = SHCreateMemStream(init, sizeof init);
  ASSERT_NE(s, nullptr);
  init[0] = 99;  // the stream holds its own copy
  BYTE buf[8] = {};
  ULONG got = 0;
  EXPECT_EQ(s->Read(buf, 3, &got), S_OK);
  EXPECT_EQ(got, 3u);
  EXPECT_EQ(buf[0], 1);
  // Short read at the end: the bytes that are there, then nothing.
  EXPECT_EQ(s->Read(buf, 8, &got), S_FALSE);
  // The second read starts at buf[0] again, so 4 and 5 end up at indices 0 and 1.
  EXPECT_EQ(got, 2u);
  EXPECT_EQ(buf[1], 5);
  EXPECT_EQ(s->Read(buf, 8, &got), S_FALSE);
  EXPECT_EQ(got, 0u);
  EXPECT_EQ(SizeOf(s), 5u);
  // A remaining count of zero shows that the reads and Stat left no reference behind.
  EXPECT_EQ(s->Release(), 0u);
}

TEST(MemStream, SeekFromEachOriginAndRefusesBeforeStart) {
  BYTE init[] = {10, 11, 12, 13};
  IStream* s = SHCreateMemStream(init, sizeof init);
  ULARGE_INTEGER pos;
  // From size 4, one back from the end is 3, then two back is 1. Reading one byte moves on to 2,
  // the position that must survive the refused seeks.
  EXPECT_EQ(s->Seek(Move(-1), STREAM_SEEK_END, &pos), S_OK);
  EXPECT_EQ(pos.QuadPart, 3u);
  EXPECT_EQ(s->Seek(Move(-2), STREAM_SEEK_CUR, &pos), S_OK);
  EXPECT_EQ(pos.QuadPart, 1u);
  BYTE b = 0;
  s->Read(&b, 1, nullptr);
  EXPECT_EQ(b, 11);
  EXPECT_EQ(s->Seek(Move(-1), STREAM_SEEK_SET, &pos), STG_E_INVALIDFUNCTION);
  // 7 is none of the three seek origins.
  EXPECT_EQ(s->Seek(Move(0), 7, &pos), STG_E_INVALIDFUNCTION);
  // The position stays where it was after a refused seek.
  EXPECT_EQ(s->Seek(Move(0), STREAM_SEEK_CUR, &pos), S_OK);
  EXPECT_EQ(pos.QuadPart, 2u);
  s->Release();
}

TEST(MemStream, WritePastEndGrowsWithZeroGapAndSetSizeTruncates) {
  IStream* s = SHCreateMemStream(nullptr, 0);
  EXPECT_EQ(SizeOf(s), 0u);
  // Seeking past the end is allowed. Writing two bytes at 4 makes the size 6 and leaves bytes 0 to
  // 3 as a gap to be zeroed.
  s->Seek(Move(4), STREAM_SEEK_SET, nullptr);
  ULONG put = 0;
  EXPECT_EQ(s->Write("ab", 2, &put), S_OK);
  EXPECT_EQ(put, 2u);
  EXPECT_EQ(SizeOf(s), 6u);
  s->Seek(Move(0), STREAM_SEEK_SET, nullptr);
  char buf[6];
  ULONG got = 0;
  s->Read(buf, 6, &got);
  ASSERT_EQ(got, 6u);
  // Compared by length because the expected bytes begin with zeros, where a string compare would
  // stop.
  EXPECT_EQ(std::memcmp(buf, "\0\0\0\0ab", 6), 0);
  ULARGE_INTEGER n;
  n.QuadPart = 5;
  EXPECT_EQ(s->SetSize(n), S_OK);
  EXPECT_EQ(SizeOf(s), 5u);
  s->Release();
}

TEST(MemStream, CloneSharesBytesWithOwnPositionAndCopyToCopies) {
  BYTE init[] = {1, 2, 3};
  IStream* s = SHCreateMemStream(init, sizeof init);
  s->Seek(Move(1), STREAM_SEEK_SET, nullptr);
  // The clone starts at the original's position, 1, and so reads 2. That read moves only the
  // clone, so the write below still lands at 1.
  IStream* c = nullptr;
  ASSERT_EQ(s->Clone(&c), S_OK);
  BYTE b = 0;
  c->Read(&b, 1, nullptr);
  EXPECT_EQ(b, 2);
  s->Write("\x09", 1, nullptr);  // at position 1 of the original
  c->Seek(Move(1), STREAM_SEEK_SET, nullptr);
  c->Read(&b, 1, nullptr);
  EXPECT_EQ(b, 9);

  IStream* dest = SHCreateMemStream(nullptr, 0);
  c->Seek(Move(0), STREAM_SEEK_SET, nullptr);
  ULARGE_INTEGER cb, rd, wr;
  // More than the stream holds: the copy stops after its 3 bytes and still answers S_OK.
  cb.QuadPart = 100;
  EXPECT_EQ(c->CopyTo(dest, cb, &rd, &wr), S_OK);
  EXPECT_EQ(rd.QuadPart, 3u);
  EXPECT_EQ(wr.QuadPart, 3u);
  EXPECT_EQ(SizeOf(dest), 3u);

  void* unk = nullptr;
  EXPECT_EQ(s->QueryInterface(IID_IStream, &unk), S_OK);
  EXPECT_EQ(unk, static_cast<void*>(s));
  // A successful query adds a reference, which has to be given back for the final Release to free
  // the stream.
  static_cast<IStream*>(unk)->Release();
  GUID other{1, 2, 3, {4}};
  EXPECT_EQ(s->QueryInterface(other, &unk), E_NOINTERFACE);
  // unk still held the old pointer, so null here shows that a failed query clears it.
  EXPECT_EQ(unk, nullptr);
  dest->Release();
  c->Release();
  s->Release();
}

TEST(HGlobalStream, WrittenBytesAreInTheHandle) {
  IStream* s = nullptr;
  // With no handle given the stream allocates its own block, and TRUE ties the block's life to the
  // stream.
  ASSERT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, &s), S_OK);
  std::string text(10000, 'x');
  text[9999] = 'y';
  ULONG put = 0;
  EXPECT_EQ(s->Write(text.data(), static_cast<ULONG>(text.size()), &put), S_OK);
  EXPECT_EQ(SizeOf(s), 10000u);
  HGLOBAL h = nullptr;
  // Fetched after the write, since growing the block may change the handle. It may not be used
  // once the stream is released.
  ASSERT_EQ(GetHGlobalFromStream(s, &h), S_OK);
  ASSERT_NE(h, nullptr);
  // The heap may round a block up, so only the stream gives the exact size.
  EXPECT_GE(GlobalSize(h), 10000u);
  const char* p = static_cast<const char*>(GlobalLock(h));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p[0], 'x');
  EXPECT_EQ(p[9999], 'y');
  GlobalUnlock(h);
  // Reads on HGLOBAL streams answer S_OK also when short.
  s->Seek(Move(9998), STREAM_SEEK_SET, nullptr);
  char buf[4];
  ULONG got = 0;
  EXPECT_EQ(s->Read(buf, 4, &got), S_OK);
  EXPECT_EQ(got, 2u);
  s->Release();

  // A stream from SHCreateMemStream has no handle to give.
  IStream* mem = SHCreateMemStream(nullptr, 0);
  EXPECT_EQ(GetHGlobalFromStream(mem, &h), E_INVALIDARG);
  mem->Release();
}

TEST(HGlobalStream, OverExistingBlockKeptAfterRelease) {
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, 3);
  std::memcpy(GlobalLock(h), "abc", 3);
  GlobalUnlock(h);
  IStream* s = nullptr;
  // FALSE leaves the block to the caller when the stream goes.
  ASSERT_EQ(CreateStreamOnHGlobal(h, FALSE, &s), S_OK);
  EXPECT_EQ(SizeOf(s), 3u);
  char buf[3];
  ULONG got = 0;
  s->Read(buf, 3, &got);
  EXPECT_EQ(std::string(buf, got), "abc");
  HGLOBAL now = nullptr;
  // The read left the position at 3, so this byte is appended and the block has to grow beyond its
  // 3 bytes.
  s->Write("d", 1, nullptr);
  // The handle is asked for again because growing may have replaced h. From here on only now is
  // used and freed.
  GetHGlobalFromStream(s, &now);
  s->Release();
  // Not freed with the stream: the caller still owns it.
  EXPECT_GE(GlobalSize(now), 4u);
  EXPECT_EQ(std::memcmp(GlobalLock(now), "abcd", 4), 0);
  GlobalUnlock(now);
  GlobalFree(now);
}

}  // namespace
