// Collections with POSITION walks, removal while walking, and MFC's edge rules;
// CObject run-time classes.
#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "afx.h"

namespace {

template <class L>
std::vector<int> Values(const L& list) {
  std::vector<int> v;
  for (POSITION pos = list.GetHeadPosition(); pos;) v.push_back(list.GetNext(pos));
  return v;
}

struct Record {
  int id;
  CString name;
};

}  // namespace

TEST(CArray, GrowsInsertsRemovesAndChecksIndexes) {
  CArray<int, int> a;
  EXPECT_TRUE(a.IsEmpty());
  EXPECT_EQ(a.GetData(), nullptr);
  EXPECT_EQ(a.Add(1), 0);
  EXPECT_EQ(a.Add(2), 1);
  a.InsertAt(1, 9, 2);  // 1 9 9 2
  a.InsertAt(6, 7);     // beyond the end: grows with zeros first
  ASSERT_EQ(a.GetSize(), 7);
  EXPECT_EQ(a[4], 0);
  EXPECT_EQ(a[6], 7);
  a.RemoveAt(1, 2);  // 1 2 0 0 7
  EXPECT_EQ(a.GetCount(), 5);
  EXPECT_EQ(a.GetUpperBound(), 4);
  a.SetAtGrow(7, 5);
  EXPECT_EQ(a.GetSize(), 8);
  a.ElementAt(0) = 10;
  EXPECT_EQ(a.GetAt(0), 10);
  EXPECT_EQ(a.GetData()[1], 2);

  EXPECT_THROW(a.GetAt(8), std::out_of_range);
  EXPECT_THROW(a[-1], std::out_of_range);
  EXPECT_THROW(a.RemoveAt(7, 2), std::out_of_range);
  EXPECT_THROW(a.SetSize(-1), std::invalid_argument);

  EXPECT_EQ(a.Append(a), 8);  // appending itself doubles it
  EXPECT_EQ(a.GetSize(), 16);
  CArray<int, int> b;
  b.Copy(a);
  EXPECT_EQ(b.GetSize(), 16);
  b.SetSize(2);
  EXPECT_EQ(b[1], 2);
  b.RemoveAll();
  EXPECT_EQ(b.GetSize(), 0);
}

TEST(CArray, StringAndRecordArrays) {
  CStringArray names;
  names.Add(u"IP Camera");
  names.Add(CString(u"ZL-Kestrel"));
  names.SetSize(3);
  EXPECT_TRUE(names[2].IsEmpty());
  EXPECT_EQ(names.GetAt(1), u"ZL-Kestrel");

  CArray<Record, const Record&> records;
  records.SetSize(3);  // value-initialized entries
  records[2].id = 7;
  records[2].name = u"seven";
  EXPECT_EQ(records[0].id, 0);
  EXPECT_EQ(records.GetAt(2).name, u"seven");

  CDWordArray dw;
  dw.Add(0xFFFFFFFFu);
  CByteArray bytes;
  bytes.SetSize(4);
  EXPECT_EQ(dw[0], 0xFFFFFFFFu);
  EXPECT_EQ(bytes[3], 0);
}

TEST(CList, WalksAndEditsByPosition) {
  CList<int, int> l;
  EXPECT_EQ(l.GetHeadPosition(), nullptr);
  l.AddTail(2);
  l.AddTail(3);
  l.AddHead(1);
  POSITION p3 = l.Find(3);
  ASSERT_NE(p3, nullptr);
  l.InsertBefore(p3, 25);
  l.InsertAfter(p3, 4);
  l.InsertBefore(nullptr, 0);  // NULL: at the head
  l.InsertAfter(nullptr, 5);   // NULL: at the tail
  EXPECT_EQ(Values(l), (std::vector<int>{0, 1, 2, 25, 3, 4, 5}));
  EXPECT_EQ(l.GetCount(), 7);
  EXPECT_EQ(l.GetHead(), 0);
  EXPECT_EQ(l.GetTail(), 5);
  EXPECT_EQ(l.GetAt(l.FindIndex(3)), 25);
  EXPECT_EQ(l.FindIndex(7), nullptr);
  EXPECT_EQ(l.FindIndex(-1), nullptr);
  l.SetAt(l.FindIndex(3), 26);
  EXPECT_EQ(l.Find(26, l.FindIndex(3)), nullptr);  // the search starts after the position
  EXPECT_EQ(l.Find(3, l.FindIndex(1)), p3);

  std::vector<int> backwards;
  for (POSITION pos = l.GetTailPosition(); pos;) backwards.push_back(l.GetPrev(pos));
  EXPECT_EQ(backwards, (std::vector<int>{5, 4, 3, 26, 2, 1, 0}));

  EXPECT_EQ(l.RemoveHead(), 0);
  EXPECT_EQ(l.RemoveTail(), 5);
  EXPECT_EQ(Values(l), (std::vector<int>{1, 2, 26, 3, 4}));
  l.RemoveAll();
  EXPECT_TRUE(l.IsEmpty());
  EXPECT_THROW(l.RemoveHead(), std::out_of_range);
}

TEST(CList, RemovingTheElementJustWalkedIsSafe) {
  CList<int, int> l;
  for (int i = 0; i < 10; ++i) l.AddTail(i);
  for (POSITION pos = l.GetHeadPosition(); pos;) {
    POSITION here = pos;
    if (l.GetNext(pos) % 2 == 0) l.RemoveAt(here);
  }
  EXPECT_EQ(Values(l), (std::vector<int>{1, 3, 5, 7, 9}));
  // Removing the head and the tail while walking.
  for (POSITION pos = l.GetHeadPosition(); pos;) {
    POSITION here = pos;
    const int v = l.GetNext(pos);
    if (v == 1 || v == 9) l.RemoveAt(here);
  }
  EXPECT_EQ(Values(l), (std::vector<int>{3, 5, 7}));
  EXPECT_EQ(l.GetHead(), 3);
  EXPECT_EQ(l.GetTail(), 7);
}

TEST(CList, OwnedPointerListsAndCopies) {
  CTypedPtrList<CPtrList, Record*> owned;
  owned.AddTail(new Record{1, u"one"});
  owned.AddTail(new Record{2, u"two"});
  owned.AddHead(new Record{0, u"zero"});
  std::vector<int> ids;
  for (POSITION pos = owned.GetHeadPosition(); pos;) ids.push_back(owned.GetNext(pos)->id);
  EXPECT_EQ(ids, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(owned.GetTail()->name, u"two");
  while (!owned.IsEmpty()) delete owned.RemoveHead();

  CList<CString, const CString&> a;
  a.AddTail(CString(u"x"));
  a.AddTail(CString(u"y"));
  CList<CString, const CString&> b(a);
  b.AddTail(&a);
  b.AddTail(&b);  // itself: appended once
  EXPECT_EQ(b.GetCount(), 8);
  a = b;
  EXPECT_EQ(a.GetCount(), 8);
  EXPECT_NE(a.Find(CString(u"y")), nullptr);
}

TEST(CMap, LookupSetRemoveAndWalk) {
  CMap<DWORD, DWORD, int, int> m;
  m.InitHashTable(997);
  for (DWORD id = 0x5B080001; id <= 0x5B08000A; ++id) m[id] = static_cast<int>(id & 0xFF);
  m.SetAt(0x5B080101, 101);
  m.SetAt(0x5B080101, 102);  // replaces
  EXPECT_EQ(m.GetCount(), 11);
  EXPECT_EQ(m.GetHashTableSize(), 997u);
  int v = 0;
  EXPECT_TRUE(m.Lookup(0x5B080003, v));
  EXPECT_EQ(v, 3);
  EXPECT_TRUE(m.Lookup(0x5B080101, v));
  EXPECT_EQ(v, 102);
  EXPECT_FALSE(m.Lookup(0x5B080102, v));
  EXPECT_EQ(v, 102);  // untouched on a miss
  EXPECT_TRUE(m.RemoveKey(0x5B080005));
  EXPECT_FALSE(m.RemoveKey(0x5B080005));

  // Remove every odd value while walking: each key is seen once.
  std::map<DWORD, int> seen;
  for (POSITION pos = m.GetStartPosition(); pos;) {
    DWORD key;
    int value;
    m.GetNextAssoc(pos, key, value);
    seen[key] = value;
    if (value % 2) m.RemoveKey(key);
  }
  EXPECT_EQ(seen.size(), 10u);
  EXPECT_EQ(m.GetCount(), 6);  // 2 4 6 8 10 102
  m.InitHashTable(3);  // rehashing keeps the entries
  EXPECT_EQ(m.GetCount(), 6);
  EXPECT_TRUE(m.Lookup(0x5B080004, v));
  m.RemoveAll();
  EXPECT_EQ(m.GetStartPosition(), nullptr);
}

namespace {
struct Handler {
  int On1(int x) { return x + 1; }
  int On2(int x) { return x * 2; }
};
typedef int (Handler::*PFN)(int);
}  // namespace

TEST(CMap, MemberHandlerTable) {
  CMap<DWORD, DWORD, PFN, PFN> table(10);
  table.InitHashTable(997);
  table.SetAt(0x5B080001, &Handler::On1);
  table.SetAt(0x5B080002, &Handler::On2);
  Handler h;
  PFN fn = nullptr;
  ASSERT_TRUE(table.Lookup(0x5B080002, fn));
  EXPECT_EQ((h.*fn)(21), 42);
  EXPECT_EQ(table[0x5B080003], nullptr);  // operator[] adds an empty entry
  EXPECT_EQ(table.GetCount(), 3);
}

TEST(CMap, StringKeys) {
  CMapStringToString m;
  m[u"Runtime"] = u"1";
  m.SetAt(CString(u"Style"), u"2");
  CString value;
  EXPECT_TRUE(m.Lookup(u"Style", value));
  EXPECT_EQ(value, u"2");
  EXPECT_FALSE(m.Lookup(u"style", value));  // keys are case-sensitive
  CMapStringToPtr p;
  int x = 0;
  p[u"x"] = &x;
  void* got = nullptr;
  EXPECT_TRUE(p.Lookup(u"x", got));
  EXPECT_EQ(got, &x);
  CMap<CString, const CString&, int, int> byName;
  byName[CString(u"a")] = 1;
  const CMap<CString, const CString&, int, int> copy(byName);
  int n = 0;
  EXPECT_TRUE(copy.Lookup(CString(u"a"), n));
  EXPECT_EQ(n, 1);
}

namespace {
class CShape : public CObject {
  DECLARE_DYNCREATE(CShape)
};
class CCircle : public CShape {
  DECLARE_DYNAMIC(CCircle)
};
IMPLEMENT_DYNCREATE(CShape, CObject)
IMPLEMENT_DYNAMIC(CCircle, CShape)
}  // namespace

TEST(CObject, RunTimeClasses) {
  CCircle circle;
  CObject* obj = &circle;
  EXPECT_TRUE(obj->IsKindOf(RUNTIME_CLASS(CShape)));
  EXPECT_TRUE(obj->IsKindOf(RUNTIME_CLASS(CObject)));
  EXPECT_STREQ(obj->GetRuntimeClass()->m_lpszClassName, "CCircle");
  CShape shape;
  EXPECT_FALSE(shape.IsKindOf(RUNTIME_CLASS(CCircle)));
  EXPECT_EQ(DYNAMIC_DOWNCAST(CCircle, static_cast<CObject*>(&shape)), nullptr);
  EXPECT_EQ(DYNAMIC_DOWNCAST(CCircle, obj), &circle);
  CObject* made = RUNTIME_CLASS(CShape)->CreateObject();
  ASSERT_NE(made, nullptr);
  EXPECT_TRUE(made->IsKindOf(RUNTIME_CLASS(CShape)));
  delete made;
  EXPECT_EQ(RUNTIME_CLASS(CCircle)->CreateObject(), nullptr);
}

TEST(CObject, DiagnosticMacros) {
  int evaluated = 0;
  ASSERT(++evaluated > 100);  // not evaluated, never fails
  VERIFY(++evaluated == 1);   // evaluated
  EXPECT_EQ(evaluated, 1);
  EXPECT_TRUE(AfxIsValidString(u"x"));
  EXPECT_FALSE(AfxIsValidString(static_cast<LPCWSTR>(nullptr)));
  EXPECT_FALSE(AfxIsValidAddress(nullptr, 4));
}
