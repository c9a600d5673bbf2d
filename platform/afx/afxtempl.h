/*
 * Supplies a growable array, a doubly linked list, a chained hash map and a typed pointer list,
 * together with the hash and equality helpers they share. The array wraps a std::vector, while the
 * list and the map allocate one node per element and hand out the node's address as a POSITION, so
 * a position lives as long as its node. Iteration starts from a head or start position and passes
 * it by reference through the "next" calls until it becomes NULL. Map lookups first select a
 * bucket with HashKey and then confirm the match with CompareElements, so the two must agree:
 * equal keys need equal hashes.
 */
#pragma once
// MFC's collection templates: CArray, CList, CMap, CTypedPtrList.
// Positions stay valid while other elements are removed, so removing the element
// just returned by GetNext/GetNextAssoc is safe. Out-of-range array indexes
// throw std::out_of_range, as MFC throws its invalid-argument exception.
#include <cstring>
#include <functional>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

#include "afxbase.h"
#include "afxstr.h"

// ---- helpers ----

template <class T1, class T2>
inline BOOL CompareElements(const T1* p1, const T2* p2) {
  // Equality is whatever operator== means for the two types, which may differ: a CStringW key
  // against an LPCWSTR argument compares text.
  return (*p1 == *p2) ? TRUE : FALSE;
}

namespace zlafx {
// Computes h * 33 + character with unsigned wraparound: "ab" gives 97, then 97 * 33 + 98 = 3299. A
// null pointer hashes to 0, just like an empty string.
template <class C>
inline UINT HashChars(const C* p) {
  UINT h = 0;
  if (p) {
    // The cast to the unsigned character type keeps a negative char from being sign-extended into
    // the upper bits.
    for (; *p; ++p) h = (h << 5) + h + static_cast<UINT>(static_cast<std::make_unsigned_t<C>>(*p));
  }
  return h;
}
}  // namespace zlafx

// The map passes ARG_KEY explicitly, so a specialization below applies only when the map's ARG_KEY
// is exactly that type. Any other pointer type, including one to non-const characters, is hashed
// by address.
template <class ARG_KEY>
inline UINT HashKey(ARG_KEY key) {
  typedef std::remove_cv_t<std::remove_reference_t<ARG_KEY>> K;
  if constexpr (std::is_integral_v<K> || std::is_enum_v<K>) {
    // Folds the upper half into the lower so that wide keys differing only in high bits still
    // differ: 0x100000002 gives 2 ^ 1 = 3. A signed -1 becomes all ones and folds to 0, the same
    // hash as key 0; CompareElements then tells them apart.
    const uint64_t v = static_cast<uint64_t>(key);
    return static_cast<UINT>(v ^ (v >> 32));
  } else if constexpr (std::is_pointer_v<K>) {
    // The low address bits are often equal because of alignment, so they are dropped to spread
    // pointers over the buckets.
    return static_cast<UINT>(reinterpret_cast<uintptr_t>(key) >> 4);
  } else {
    // Other key types need a std::hash specialization, or the map does not compile.
    return static_cast<UINT>(std::hash<K>()(key));
  }
}
template <> inline UINT HashKey<LPCWSTR>(LPCWSTR key) { return zlafx::HashChars(key); }
template <> inline UINT HashKey<LPCSTR>(LPCSTR key) { return zlafx::HashChars(key); }
template <> inline UINT HashKey<const CStringW&>(const CStringW& key) { return zlafx::HashChars(key.GetString()); }
template <> inline UINT HashKey<const CStringA&>(const CStringA& key) { return zlafx::HashChars(key.GetString()); }
template <> inline UINT HashKey<CStringW>(CStringW key) { return zlafx::HashChars(key.GetString()); }
template <> inline UINT HashKey<CStringA>(CStringA key) { return zlafx::HashChars(key.GetString()); }

// ---- CArray ----

template <class TYPE, class ARG_TYPE = const TYPE&>
class CArray : public CObject {
 public:
  CArray() = default;
  // Declaring the copy operations and the destructor suppresses the implicit moves, so std::move
  // on an array still copies its elements.
  CArray(const CArray&) = default;
  CArray& operator=(const CArray&) = default;
  ~CArray() override = default;

  INT_PTR GetSize() const { return static_cast<INT_PTR>(m_v.size()); }
  INT_PTR GetCount() const { return GetSize(); }
  BOOL IsEmpty() const { return m_v.empty(); }
  // Gives -1 for an empty array, so a loop running up to and including this signed bound does not
  // execute.
  INT_PTR GetUpperBound() const { return GetSize() - 1; }
  // New elements are default-constructed (value-initialized).
  void SetSize(INT_PTR nNewSize, INT_PTR nGrowBy = -1) {
    (void)nGrowBy;
    if (nNewSize < 0) throw std::invalid_argument("CArray::SetSize");
    // Shrinking destroys the elements at the end; the capacity stays until FreeExtra.
    m_v.resize(static_cast<size_t>(nNewSize));
  }
  void FreeExtra() { m_v.shrink_to_fit(); }
  void RemoveAll() { m_v.clear(); }

  const TYPE& GetAt(INT_PTR i) const { return m_v.at(Check(i)); }
  // The reference stays usable only until an operation reallocates the storage or shifts this
  // element.
  TYPE& GetAt(INT_PTR i) { return m_v.at(Check(i)); }
  void SetAt(INT_PTR i, ARG_TYPE e) { m_v.at(Check(i)) = e; }
  TYPE& ElementAt(INT_PTR i) { return m_v.at(Check(i)); }
  const TYPE& ElementAt(INT_PTR i) const { return m_v.at(Check(i)); }
  const TYPE& operator[](INT_PTR i) const { return GetAt(i); }
  TYPE& operator[](INT_PTR i) { return GetAt(i); }
  const TYPE* GetData() const { return m_v.empty() ? nullptr : m_v.data(); }
  TYPE* GetData() { return m_v.empty() ? nullptr : m_v.data(); }

  // Grows the array when i lies beyond its end.
  void SetAtGrow(INT_PTR i, ARG_TYPE e) {
    if (i < 0) throw std::out_of_range("CArray::SetAtGrow");
    // With 2 elements and i = 5 the size becomes 6, and elements 2 to 4 are value-initialized.
    if (static_cast<size_t>(i) >= m_v.size()) m_v.resize(static_cast<size_t>(i) + 1);
    m_v[static_cast<size_t>(i)] = e;
  }
  INT_PTR Add(ARG_TYPE e) { m_v.push_back(e); return GetSize() - 1; }
  // Returns the index of the first appended element.
  INT_PTR Append(const CArray& src) {
    const INT_PTR old = GetSize();
    // A vector must not insert a range of its own iterators, so self-append goes through a copy.
    if (&src == this) {
      std::vector<TYPE> copy(src.m_v);
      m_v.insert(m_v.end(), copy.begin(), copy.end());
    } else {
      m_v.insert(m_v.end(), src.m_v.begin(), src.m_v.end());
    }
    return old;
  }
  void Copy(const CArray& src) { if (&src != this) m_v = src.m_v; }
  // Inserting beyond the end grows the array first, as MFC does.
  void InsertAt(INT_PTR i, ARG_TYPE e, INT_PTR nCount = 1) {
    if (i < 0 || nCount < 0) throw std::out_of_range("CArray::InsertAt");
    // Copied first because e may refer to an element of this array, which the resize below could
    // relocate.
    TYPE value(e);
    // With 2 elements, i = 4 and nCount = 2, the array first grows to 4 and ends with 6. The
    // growth happens even when nCount is 0.
    if (static_cast<size_t>(i) > m_v.size()) m_v.resize(static_cast<size_t>(i));
    m_v.insert(m_v.begin() + i, static_cast<size_t>(nCount), value);
  }
  void InsertAt(INT_PTR iStart, const CArray* pNew) {
    if (iStart < 0 || pNew == nullptr) throw std::out_of_range("CArray::InsertAt");
    // The copy also covers pNew being this array, whose storage changes during the insertion.
    std::vector<TYPE> copy(pNew->m_v);
    if (static_cast<size_t>(iStart) > m_v.size()) m_v.resize(static_cast<size_t>(iStart));
    m_v.insert(m_v.begin() + iStart, copy.begin(), copy.end());
  }
  void RemoveAt(INT_PTR i, INT_PTR nCount = 1) {
    // For 5 elements, i = 3 with nCount = 2 is accepted and nCount = 3 throws. Removing 0 elements
    // at the end index is allowed.
    if (i < 0 || nCount < 0 || i + nCount > GetSize()) throw std::out_of_range("CArray::RemoveAt");
    m_v.erase(m_v.begin() + i, m_v.begin() + i + nCount);
  }

 private:
  size_t Check(INT_PTR i) const {
    if (i < 0 || static_cast<size_t>(i) >= m_v.size()) throw std::out_of_range("CArray index");
    return static_cast<size_t>(i);
  }
  std::vector<TYPE> m_v;
};

// ---- CList ----

template <class TYPE, class ARG_TYPE = const TYPE&>
class CList : public CObject {
 private:
  // The node's address is what callers hold as a POSITION, so nodes are relinked but never
  // relocated.
  struct CNode {
    CNode* pNext;
    CNode* pPrev;
    TYPE data;
  };

 public:
  // The block size is accepted for compatibility; nodes are allocated one by one.
  explicit CList(INT_PTR nBlockSize = 10) { (void)nBlockSize; }
  CList(const CList& other) { AddTail(&other); }
  CList& operator=(const CList& other) {
    if (this != &other) {
      // The copy is complete before anything changes, so a throwing element copy leaves this list
      // as it was. The old nodes go away with the temporary, which ends all positions into them.
      CList copy(other);
      Swap(copy);
    }
    return *this;
  }
  CList(CList&& other) noexcept { Swap(other); }
  // The source receives this list's former elements instead of becoming empty; they live until it
  // is cleared or destroyed.
  CList& operator=(CList&& other) noexcept { Swap(other); return *this; }
  ~CList() override { RemoveAll(); }

  INT_PTR GetCount() const { return m_nCount; }
  INT_PTR GetSize() const { return m_nCount; }
  BOOL IsEmpty() const { return m_nCount == 0; }

  // Head and tail of a non-empty list (std::out_of_range on an empty one).
  TYPE& GetHead() { return NonEmpty(m_pHead)->data; }
  const TYPE& GetHead() const { return NonEmpty(m_pHead)->data; }
  TYPE& GetTail() { return NonEmpty(m_pTail)->data; }
  const TYPE& GetTail() const { return NonEmpty(m_pTail)->data; }
  TYPE RemoveHead() {
    CNode* n = NonEmpty(m_pHead);
    // The value must be moved out before FreeNode deletes the node that holds it.
    TYPE v(std::move(n->data));
    FreeNode(n);
    return v;
  }
  TYPE RemoveTail() {
    CNode* n = NonEmpty(m_pTail);
    TYPE v(std::move(n->data));
    FreeNode(n);
    return v;
  }

  POSITION AddHead(ARG_TYPE e) { return ToPos(Link(NewNode(e), nullptr, m_pHead)); }
  POSITION AddTail(ARG_TYPE e) { return ToPos(Link(NewNode(e), m_pTail, nullptr)); }
  void AddHead(const CList* pNew) {
    if (!pNew) return;
    CList copy(*pNew);
    // Walking backwards while adding at the head preserves order: putting {1, 2} before {3} adds
    // 2, then 1, giving {1, 2, 3}.
    for (CNode* n = copy.m_pTail; n; n = n->pPrev) AddHead(n->data);
  }
  void AddTail(const CList* pNew) {
    if (!pNew) return;
    // Without the copy, the loop below would keep reaching the nodes it had just appended and
    // never end.
    if (pNew == this) {
      CList copy(*pNew);
      AddTail(&copy);
      return;
    }
    for (CNode* n = pNew->m_pHead; n; n = n->pNext) AddTail(n->data);
  }
  void RemoveAll() {
    CNode* n = m_pHead;
    while (n) {
      CNode* next = n->pNext;
      delete n;
      n = next;
    }
    m_pHead = m_pTail = nullptr;
    m_nCount = 0;
  }

  POSITION GetHeadPosition() const { return ToPos(m_pHead); }
  POSITION GetTailPosition() const { return ToPos(m_pTail); }
  // The element at rPosition; rPosition moves to the next (or previous) one, NULL at the end.
  TYPE& GetNext(POSITION& rPosition) {
    CNode* n = FromPos(rPosition);
    // The position advances before the caller sees the element. Removing the node that rPosition
    // now names, rather than the one returned, would leave it pointing at a deleted node.
    rPosition = ToPos(n->pNext);
    return n->data;
  }
  const TYPE& GetNext(POSITION& rPosition) const {
    CNode* n = FromPos(rPosition);
    rPosition = ToPos(n->pNext);
    return n->data;
  }
  TYPE& GetPrev(POSITION& rPosition) {
    CNode* n = FromPos(rPosition);
    rPosition = ToPos(n->pPrev);
    return n->data;
  }
  const TYPE& GetPrev(POSITION& rPosition) const {
    CNode* n = FromPos(rPosition);
    rPosition = ToPos(n->pPrev);
    return n->data;
  }
  TYPE& GetAt(POSITION pos) { return FromPos(pos)->data; }
  const TYPE& GetAt(POSITION pos) const { return FromPos(pos)->data; }
  void SetAt(POSITION pos, ARG_TYPE e) { FromPos(pos)->data = e; }
  void RemoveAt(POSITION pos) { FreeNode(FromPos(pos)); }
  // A NULL position inserts at the head (InsertBefore) or the tail (InsertAfter).
  POSITION InsertBefore(POSITION pos, ARG_TYPE e) {
    if (pos == nullptr) return AddHead(e);
    CNode* at = FromPos(pos);
    return ToPos(Link(NewNode(e), at->pPrev, at));
  }
  POSITION InsertAfter(POSITION pos, ARG_TYPE e) {
    if (pos == nullptr) return AddTail(e);
    CNode* at = FromPos(pos);
    return ToPos(Link(NewNode(e), at, at->pNext));
  }
  // The first element equal to the value after startAfter (from the head when NULL).
  POSITION Find(ARG_TYPE searchValue, POSITION startAfter = nullptr) const {
    // The search excludes startAfter itself, so passing back the last result visits duplicates: in
    // {5, 7, 5}, searching for 5 gives the first node, then the third, then NULL.
    CNode* n = startAfter ? FromPos(startAfter)->pNext : m_pHead;
    for (; n; n = n->pNext) {
      if (CompareElements(&n->data, &searchValue)) return ToPos(n);
    }
    return nullptr;
  }
  // The position of the element at the zero-based index; NULL when out of range.
  POSITION FindIndex(INT_PTR nIndex) const {
    if (nIndex < 0 || nIndex >= m_nCount) return nullptr;
    CNode* n = m_pHead;
    while (nIndex-- > 0) n = n->pNext;
    return ToPos(n);
  }

 private:
  static POSITION ToPos(CNode* n) { return reinterpret_cast<POSITION>(n); }
  // Rejects only the two special values. The caller must supply a position of a node still in this
  // list, since a stale or foreign one is not detected.
  static CNode* FromPos(POSITION p) {
    if (p == nullptr || p == BEFORE_START_POSITION) throw std::out_of_range("CList position");
    return reinterpret_cast<CNode*>(p);
  }
  static CNode* NonEmpty(CNode* n) {
    if (n == nullptr) throw std::out_of_range("CList is empty");
    return n;
  }
  // The element is copied before Link touches any pointer, so a throwing copy leaves the list
  // unchanged.
  static CNode* NewNode(ARG_TYPE e) { return new CNode{nullptr, nullptr, TYPE(e)}; }
  // prev and next must be neighbours, with null standing for the list's end on that side. In an
  // empty list both are null, and n becomes head and tail.
  CNode* Link(CNode* n, CNode* prev, CNode* next) {
    n->pPrev = prev;
    n->pNext = next;
    if (prev) prev->pNext = n; else m_pHead = n;
    if (next) next->pPrev = n; else m_pTail = n;
    ++m_nCount;
    return n;
  }
  // A missing neighbour means the node was at that end, so the head or tail moves instead;
  // removing the only node sets both to null.
  void FreeNode(CNode* n) {
    if (n->pPrev) n->pPrev->pNext = n->pNext; else m_pHead = n->pNext;
    if (n->pNext) n->pNext->pPrev = n->pPrev; else m_pTail = n->pPrev;
    --m_nCount;
    delete n;
  }
  void Swap(CList& o) noexcept {
    std::swap(m_pHead, o.m_pHead);
    std::swap(m_pTail, o.m_pTail);
    std::swap(m_nCount, o.m_nCount);
  }

  CNode* m_pHead = nullptr;
  CNode* m_pTail = nullptr;
  INT_PTR m_nCount = 0;
};

// ---- CMap ----

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
class CMap : public CObject {
 public:
  // PLookup exposes this part of the entry. The value may be changed through it, but a changed key
  // would leave the entry filed under its old hash.
  struct CPair {
    KEY key;
    VALUE value;
  };

 private:
  struct CAssoc : CPair {
    CAssoc* pNext = nullptr;
    // Holds the full hash, not the bucket number, so entries can be rebucketed without hashing
    // again and most unequal keys are rejected without a comparison.
    UINT nHashValue = 0;
  };

 public:
  // The block size is accepted for compatibility.
  explicit CMap(INT_PTR nBlockSize = 10) { (void)nBlockSize; }
  CMap(const CMap& other) { CopyFrom(other); }
  CMap& operator=(const CMap& other) {
    if (this != &other) {
      // Needed because CopyFrom adds to what is there: InitHashTable keeps existing entries.
      RemoveAll();
      CopyFrom(other);
    }
    return *this;
  }
  ~CMap() override { RemoveAll(); }

  INT_PTR GetCount() const { return m_nCount; }
  INT_PTR GetSize() const { return m_nCount; }
  BOOL IsEmpty() const { return m_nCount == 0; }
  UINT GetHashTableSize() const { return m_nHashTableSize; }

  // Sets the bucket count; existing entries are kept.
  void InitHashTable(UINT nHashSize, BOOL bAllocNow = TRUE) {
    (void)bAllocNow;
    // Zero would make the modulo below divide by zero.
    if (nHashSize == 0) nHashSize = 17;
    std::vector<CAssoc*> old;
    old.swap(m_buckets);
    m_nHashTableSize = nHashSize;
    m_buckets.assign(nHashSize, nullptr);
    for (CAssoc* a : old) {
      while (a) {
        CAssoc* next = a->pNext;
        // Hash 20 sits in bucket 3 of 17 but in bucket 6 of 7. The entries are relinked, not
        // reallocated, so pointers to them survive, but iteration order changes; avoid this call
        // in the middle of an iteration.
        const UINT b = a->nHashValue % m_nHashTableSize;
        a->pNext = m_buckets[b];
        m_buckets[b] = a;
        a = next;
      }
    }
  }

  BOOL Lookup(ARG_KEY key, VALUE& rValue) const {
    const CAssoc* a = Find(key);
    // On a miss rValue keeps its previous content.
    if (!a) return FALSE;
    rValue = a->value;
    return TRUE;
  }
  CPair* PLookup(ARG_KEY key) { return Find(key); }
  const CPair* PLookup(ARG_KEY key) const { return Find(key); }
  VALUE& operator[](ARG_KEY key) {
    if (CAssoc* a = Find(key)) return a->value;
    // The table is allocated on the first insertion and must exist before a bucket is indexed. It
    // does not grow with the entry count, so call InitHashTable with a larger size before loading
    // many entries.
    if (m_buckets.empty()) InitHashTable(m_nHashTableSize);
    // The parentheses value-initialize the entry, so a new int or pointer value reads as zero.
    CAssoc* a = new CAssoc();
    a->key = key;
    a->nHashValue = HashKey<ARG_KEY>(key);
    const UINT b = a->nHashValue % m_nHashTableSize;
    a->pNext = m_buckets[b];
    m_buckets[b] = a;
    ++m_nCount;
    // Entries are separate allocations, so this reference survives later insertions and lasts
    // until its entry is removed.
    return a->value;
  }
  void SetAt(ARG_KEY key, ARG_VALUE newValue) { (*this)[key] = newValue; }
  BOOL RemoveKey(ARG_KEY key) {
    if (m_buckets.empty()) return FALSE;
    const UINT h = HashKey<ARG_KEY>(key);
    // link addresses the pointer that leads to the current entry, either the bucket head or the
    // previous pNext, so unlinking needs no special case for the first entry.
    CAssoc** link = &m_buckets[h % m_nHashTableSize];
    for (CAssoc* a = *link; a; link = &a->pNext, a = a->pNext) {
      if (a->nHashValue == h && CompareElements(&a->key, &key)) {
        *link = a->pNext;
        delete a;
        --m_nCount;
        return TRUE;
      }
    }
    return FALSE;
  }
  void RemoveAll() {
    // Taking each head by reference leaves every bucket null, and the table stays ready for new
    // insertions.
    for (CAssoc*& head : m_buckets) {
      while (head) {
        CAssoc* next = head->pNext;
        delete head;
        head = next;
      }
    }
    m_nCount = 0;
  }

  POSITION GetStartPosition() const { return reinterpret_cast<POSITION>(const_cast<CAssoc*>(FirstFrom(0))); }
  // Gives the entry at rNextPosition and moves it to the next entry (NULL at the end).
  void GetNextAssoc(POSITION& rNextPosition, KEY& rKey, VALUE& rValue) const {
    const CAssoc* a = reinterpret_cast<const CAssoc*>(rNextPosition);
    if (a == nullptr || rNextPosition == BEFORE_START_POSITION) throw std::out_of_range("CMap position");
    rKey = a->key;
    rValue = a->value;
    // After the end of a chain the scan resumes at the following bucket: hash 20 of 17 buckets is
    // in bucket 3, so it continues at 4. After bucket 16 nothing remains and the result is NULL.
    const CAssoc* next = a->pNext ? a->pNext : FirstFrom(a->nHashValue % m_nHashTableSize + 1);
    rNextPosition = reinterpret_cast<POSITION>(const_cast<CAssoc*>(next));
  }

 private:
  CAssoc* Find(ARG_KEY key) const {
    if (m_buckets.empty()) return nullptr;
    const UINT h = HashKey<ARG_KEY>(key);
    for (CAssoc* a = m_buckets[h % m_nHashTableSize]; a; a = a->pNext) {
      if (a->nHashValue == h && CompareElements(&a->key, &key)) return a;
    }
    return nullptr;
  }
  const CAssoc* FirstFrom(size_t bucket) const {
    for (size_t b = bucket; b < m_buckets.size(); ++b) {
      if (m_buckets[b]) return m_buckets[b];
    }
    return nullptr;
  }
  void CopyFrom(const CMap& other) {
    InitHashTable(other.m_nHashTableSize);
    for (const CAssoc* head : other.m_buckets) {
      // Each insertion goes to the front of its chain, so entries sharing a bucket come out in the
      // reverse of the source's order.
      for (const CAssoc* a = head; a; a = a->pNext) (*this)[a->key] = a->value;
    }
  }

  std::vector<CAssoc*> m_buckets;
  // Equals m_buckets.size() whenever the table is allocated; InitHashTable sets both together.
  UINT m_nHashTableSize = 17;
  INT_PTR m_nCount = 0;
};

// ---- CTypedPtrList ----

// A pointer list over CPtrList or CObList whose elements come back as TYPE.
template <class BASE_CLASS, class TYPE>
class CTypedPtrList : public BASE_CLASS {
 public:
  explicit CTypedPtrList(INT_PTR nBlockSize = 10) : BASE_CLASS(nBlockSize) {}

  // The static_cast checks nothing at run time, so pointers stored through the base class must
  // really be of TYPE. Naming BASE_CLASS keeps the call from recursing into this method.
  TYPE GetHead() const { return static_cast<TYPE>(BASE_CLASS::GetHead()); }
  TYPE GetTail() const { return static_cast<TYPE>(BASE_CLASS::GetTail()); }
  TYPE RemoveHead() { return static_cast<TYPE>(BASE_CLASS::RemoveHead()); }
  TYPE RemoveTail() { return static_cast<TYPE>(BASE_CLASS::RemoveTail()); }
  TYPE GetNext(POSITION& rPosition) const { return static_cast<TYPE>(BASE_CLASS::GetNext(rPosition)); }
  TYPE GetPrev(POSITION& rPosition) const { return static_cast<TYPE>(BASE_CLASS::GetPrev(rPosition)); }
  TYPE GetAt(POSITION pos) const { return static_cast<TYPE>(BASE_CLASS::GetAt(pos)); }
  void SetAt(POSITION pos, TYPE p) { BASE_CLASS::SetAt(pos, p); }
  POSITION AddHead(TYPE p) { return BASE_CLASS::AddHead(p); }
  POSITION AddTail(TYPE p) { return BASE_CLASS::AddTail(p); }
  // Declared again because the AddHead above hides the base class overloads.
  void AddHead(const CTypedPtrList* pNew) { BASE_CLASS::AddHead(pNew); }
  void AddTail(const CTypedPtrList* pNew) { BASE_CLASS::AddTail(pNew); }
};
