// Memory streams: SHCreateMemStream (a private byte buffer) and CreateStreamOnHGlobal
// (the bytes live in a moveable global block that GetHGlobalFromStream hands out).
#include "windows.h"
#include "objidl.h"
#include "shlwapi.h"

#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

// Implements IStream over bytes held in a shared Store, with one Store kind backed by a vector and
// the other by a global memory block. The two create functions build a Store and wrap it in a
// MemStream, which calls Reserve to make room and brackets its copies with Lock and Unlock. Clones
// share the Store, so a write through one is visible through the others, while each keeps its own
// position. The Store's mutex is held while bytes, size or a position are used in reads, writes
// and seeks. The Store goes away with the last stream that holds it.
const IID IID_IUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
const IID IID_ISequentialStream = {0x0C733A30, 0x2A1C, 0x11CE, {0xAD, 0xE5, 0x00, 0xAA, 0x00, 0x44, 0x77, 0x3D}};
const IID IID_IStream = {0x0000000C, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

namespace {

// The bytes shared by a stream and its clones.
class Store {
 public:
  // Virtual because a derived store may own more than the base knows about, such as a global
  // block.
  virtual ~Store() = default;
  std::mutex mutex;
  // The stream's logical length. The storage behind it may be larger, after a shrink or after
  // Reserve has grown ahead, so reads are bounded by this and not by capacity.
  size_t size = 0;
  // Makes room for at least n bytes (contents kept, new bytes zero). False when out of memory.
  virtual bool Reserve(size_t n) = 0;
  // The pointer is good only until Unlock or the next Reserve, since growing may move the bytes.
  // Callers hold the mutex across the whole Lock, copy, Unlock sequence.
  virtual BYTE* Lock() = 0;
  virtual void Unlock() {}
  virtual HGLOBAL Handle() const { return nullptr; }
};

class VectorStore : public Store {
 public:
  std::vector<BYTE> bytes;
  bool Reserve(size_t n) override {
    // The vector never shrinks, so bytes.size() stays at or above size.
    if (n <= bytes.size()) return true;
    try {
      bytes.resize(n, 0);
    } catch (const std::bad_alloc&) {
      return false;
    } catch (const std::length_error&) {
      return false;
    }
    return true;
  }
  // data() may be null for an empty vector, but Read and Grow lock only when there is at least one
  // byte to touch.
  BYTE* Lock() override { return bytes.data(); }
};

class GlobalStore : public Store {
 public:
  GlobalStore(HGLOBAL h, bool deleteOnRelease) : handle_(h), delete_(deleteOnRelease) {}
  ~GlobalStore() override {
    if (delete_ && handle_) GlobalFree(handle_);
  }
  bool Reserve(size_t n) override {
    size_t have = GlobalSize(handle_);
    if (n <= have) return true;
    // Growing by half keeps a run of small writes from reallocating each time. With 100 bytes
    // held, a request for 120 reserves 150, and a request for 400 reserves exactly 400.
    size_t grown = have + have / 2;
    if (grown < n) grown = n;
    HGLOBAL h = GlobalReAlloc(handle_, grown, GMEM_MOVEABLE);
    if (!h) {
      // The generous size may fail where the exact one still fits, so try again with only what was
      // asked.
      grown = n;
      h = GlobalReAlloc(handle_, grown, GMEM_MOVEABLE);
      if (!h) return false;
    }
    // The handle may differ after a reallocation. It is replaced only on success, so a failed
    // Reserve leaves the store on its old block.
    handle_ = h;
    BYTE* p = static_cast<BYTE*>(GlobalLock(handle_));
    if (p) std::memset(p + have, 0, grown - have);
    GlobalUnlock(handle_);
    return true;
  }
  BYTE* Lock() override { return static_cast<BYTE*>(GlobalLock(handle_)); }
  void Unlock() override { GlobalUnlock(handle_); }
  HGLOBAL Handle() const override { return handle_; }

 private:
  HGLOBAL handle_;
  bool delete_;
};

// One reader/writer position over a Store. The count starts at 1, so the creator already owns a
// reference, and the private destructor leaves Release as the way to destroy a stream.
class MemStream final : public IStream {
 public:
  // shortReadIsFalse: Read answers S_FALSE when it delivers fewer bytes than asked.
  MemStream(std::shared_ptr<Store> store, bool shortReadIsFalse, ULONGLONG pos = 0)
      : store_(std::move(store)), shortReadFalse_(shortReadIsFalse), pos_(pos) {}

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_ISequentialStream || riid == IID_IStream) {
      *ppv = static_cast<IStream*>(this);
      AddRef();
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
  ULONG STDMETHODCALLTYPE Release() override {
    // Kept in a local because no member may be touched once the object has deleted itself.
    ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
  }

  HRESULT STDMETHODCALLTYPE Read(void* pv, ULONG cb, ULONG* pcbRead) override {
    if (pcbRead) *pcbRead = 0;
    if (!pv && cb) return STG_E_INVALIDPOINTER;
    std::lock_guard<std::mutex> lock(store_->mutex);
    ULONG n = 0;
    // A position at or beyond the end is legal and reads nothing; testing first also keeps the
    // unsigned subtraction from wrapping. With size 10 and position 7, a request for 5 delivers 3.
    if (pos_ < store_->size) {
      ULONGLONG left = store_->size - pos_;
      n = left < cb ? static_cast<ULONG>(left) : cb;
    }
    if (n) {
      BYTE* p = store_->Lock();
      if (!p) return STG_E_READFAULT;
      std::memcpy(pv, p + pos_, n);
      store_->Unlock();
    }
    pos_ += n;
    if (pcbRead) *pcbRead = n;
    return (n < cb && shortReadFalse_) ? S_FALSE : S_OK;
  }

  HRESULT STDMETHODCALLTYPE Write(const void* pv, ULONG cb, ULONG* pcbWritten) override {
    if (pcbWritten) *pcbWritten = 0;
    if (!pv && cb) return STG_E_INVALIDPOINTER;
    if (!cb) return S_OK;
    std::lock_guard<std::mutex> lock(store_->mutex);
    if (pos_ > kMaxSize - cb) return STG_E_MEDIUMFULL;
    size_t end = static_cast<size_t>(pos_ + cb);
    // Grow zeroes the gap left by an earlier seek past the end. With size 4 and position 10,
    // writing 2 bytes makes the size 12 and leaves bytes 4 to 9 zero.
    if (!Grow(end)) return STG_E_MEDIUMFULL;
    BYTE* p = store_->Lock();
    if (!p) return STG_E_WRITEFAULT;
    std::memcpy(p + pos_, pv, cb);
    store_->Unlock();
    pos_ = end;
    if (pcbWritten) *pcbWritten = cb;
    return S_OK;
  }

  HRESULT STDMETHODCALLTYPE Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* newPos) override {
    std::lock_guard<std::mutex> lock(store_->mutex);
    long double base;
    switch (origin) {
      case STREAM_SEEK_SET: base = 0; break;
      case STREAM_SEEK_CUR: base = static_cast<long double>(pos_); break;
      case STREAM_SEEK_END: base = static_cast<long double>(store_->size); break;
      default: return STG_E_INVALIDFUNCTION;
    }
    // Added in floating point so that a negative or huge sum shows up as out of range instead of
    // wrapping. From position 4, a move of -10 gives -6, which is refused with the position
    // unchanged.
    long double target = base + static_cast<long double>(move.QuadPart);
    if (target < 0 || target > static_cast<long double>(kMaxSize)) return STG_E_INVALIDFUNCTION;
    pos_ = static_cast<ULONGLONG>(target);
    if (newPos) newPos->QuadPart = pos_;
    return S_OK;
  }

  HRESULT STDMETHODCALLTYPE SetSize(ULARGE_INTEGER newSize) override {
    if (newSize.QuadPart > kMaxSize) return STG_E_MEDIUMFULL;
    std::lock_guard<std::mutex> lock(store_->mutex);
    size_t n = static_cast<size_t>(newSize.QuadPart);
    if (n > store_->size) {
      if (!Grow(n)) return STG_E_MEDIUMFULL;
    } else {
      // Shrinking only lowers the length. The cut bytes stay in storage, and positions, including
      // those of clones, may now lie past the end.
      store_->size = n;
    }
    return S_OK;
  }

  HRESULT STDMETHODCALLTYPE CopyTo(IStream* dest, ULARGE_INTEGER cb, ULARGE_INTEGER* pcbRead,
                                   ULARGE_INTEGER* pcbWritten) override {
    if (pcbRead) pcbRead->QuadPart = 0;
    if (pcbWritten) pcbWritten->QuadPart = 0;
    if (!dest) return STG_E_INVALIDPOINTER;
    ULONGLONG total = cb.QuadPart, read = 0, written = 0;
    BYTE chunk[16384];
    while (read < total) {
      ULONG want = static_cast<ULONG>(total - read < sizeof chunk ? total - read : sizeof chunk);
      ULONG got = 0;
      // Read takes and releases the mutex for each chunk, so it is free again when dest->Write
      // runs. Holding it across both would deadlock when dest is a clone on the same Store.
      HRESULT hr = Read(chunk, want, &got);
      if (FAILED(hr)) return hr;
      // The source ran out before cb bytes, which still counts as success; the totals tell the
      // caller how much moved.
      if (!got) break;
      read += got;
      ULONG put = 0;
      hr = dest->Write(chunk, got, &put);
      written += put;
      // A destination that takes less than it was given ends the copy. The read total then exceeds
      // the written one, and this stream's position is already past the bytes that were not taken.
      if (FAILED(hr) || put < got) {
        if (pcbRead) pcbRead->QuadPart = read;
        if (pcbWritten) pcbWritten->QuadPart = written;
        return FAILED(hr) ? hr : STG_E_MEDIUMFULL;
      }
    }
    if (pcbRead) pcbRead->QuadPart = read;
    if (pcbWritten) pcbWritten->QuadPart = written;
    return S_OK;
  }

  // Writes go straight to the Store, so there is nothing to flush here and nothing that Revert
  // could undo.
  HRESULT STDMETHODCALLTYPE Commit(DWORD) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE Revert() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override {
    return STG_E_INVALIDFUNCTION;
  }
  HRESULT STDMETHODCALLTYPE UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override {
    return STG_E_INVALIDFUNCTION;
  }

  HRESULT STDMETHODCALLTYPE Stat(STATSTG* st, DWORD flag) override {
    if (!st) return STG_E_INVALIDPOINTER;
    if (flag > STATFLAG_NOOPEN) return STG_E_INVALIDFLAG;
    // Clearing everything leaves the name pointer null whichever flag was passed.
    std::memset(st, 0, sizeof *st);
    st->type = STGTY_STREAM;
    std::lock_guard<std::mutex> lock(store_->mutex);
    st->cbSize.QuadPart = store_->size;
    st->grfMode = STGM_READWRITE;
    return S_OK;
  }

  HRESULT STDMETHODCALLTYPE Clone(IStream** out) override {
    if (!out) return STG_E_INVALIDPOINTER;
    ULONGLONG pos;
    {
      // The position is guarded by the Store's mutex too, so it is copied under the lock; the
      // clone starts there and then moves on its own.
      std::lock_guard<std::mutex> lock(store_->mutex);
      pos = pos_;
    }
    *out = new (std::nothrow) MemStream(store_, shortReadFalse_, pos);
    return *out ? S_OK : E_OUTOFMEMORY;
  }

  HGLOBAL Handle() const { return store_->Handle(); }

 private:
  ~MemStream() override = default;
  static constexpr ULONGLONG kMaxSize = 0x7FFFFFFFull;  // 2 GB, the width of a ULONG count

  // Extends the logical size to end; call it with the mutex held. The size changes only after
  // every step has succeeded.
  bool Grow(size_t end) {
    if (end <= store_->size) return true;
    if (!store_->Reserve(end)) return false;
    // Bytes between the old end and the new one read as zero.
    BYTE* p = store_->Lock();
    if (!p) return false;
    // Needed even when no storage was added: after shrinking from 10 bytes to 4, growing to 8
    // would otherwise bring the old bytes 4 to 7 back.
    std::memset(p + store_->size, 0, end - store_->size);
    store_->Unlock();
    store_->size = end;
    return true;
  }

  std::shared_ptr<Store> store_;
  bool shortReadFalse_;
  ULONGLONG pos_;
  std::atomic<ULONG> refs_{1};
};

}  // namespace

// Copies the initial bytes, so the caller's buffer is not needed afterwards. A null pointer or
// zero count gives an empty stream, and running out of memory gives null.
IStream* WINAPI SHCreateMemStream(const BYTE* pInit, UINT cbInit) {
  try {
    auto store = std::make_shared<VectorStore>();
    if (pInit && cbInit) {
      store->bytes.assign(pInit, pInit + cbInit);
      store->size = cbInit;
    }
    return new MemStream(std::move(store), true);
  } catch (const std::exception&) {
    return nullptr;
  }
}

HRESULT WINAPI CreateStreamOnHGlobal(HGLOBAL hGlobal, BOOL fDeleteOnRelease, LPSTREAM* ppstm) {
  if (!ppstm) return E_INVALIDARG;
  *ppstm = nullptr;
  size_t size = 0;
  bool made = false;
  if (hGlobal) {
    // The whole block counts as stream content, so a caller's 64-byte block starts as a 64-byte
    // stream with the position at 0.
    size = GlobalSize(hGlobal);
  } else {
    hGlobal = GlobalAlloc(GMEM_MOVEABLE, 0);
    if (!hGlobal) return E_OUTOFMEMORY;
    made = true;
  }
  try {
    auto store = std::make_shared<GlobalStore>(hGlobal, fDeleteOnRelease != FALSE);
    store->size = size;
    *ppstm = new MemStream(std::move(store), false);
  } catch (const std::exception&) {
    if (made && !fDeleteOnRelease) GlobalFree(hGlobal);
    return E_OUTOFMEMORY;
  }
  return S_OK;
}

// Works only for a MemStream backed by a global block; a null stream, a foreign IStream or one
// from SHCreateMemStream gets E_INVALIDARG. The handle still belongs to the stream's Store, and a
// later write that grows the block may replace it, so fetch it after writing.
HRESULT WINAPI GetHGlobalFromStream(LPSTREAM pstm, HGLOBAL* phglobal) {
  if (!phglobal) return E_INVALIDARG;
  *phglobal = nullptr;
  auto* mem = dynamic_cast<MemStream*>(pstm);
  if (!mem || !mem->Handle()) return E_INVALIDARG;
  *phglobal = mem->Handle();
  return S_OK;
}
