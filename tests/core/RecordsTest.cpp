// Person, face and group records and the user list.
#include "FaceRecords.h"
#include "UserList.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

strFaceUser Person(LPCWSTR uuid, LPCWSTR name) {
  strFaceUser u;
  u.strUUID = uuid;
  u.strName = name;
  return u;
}

// Gives each field that Same compares a value other than a new record's. A field added to the
// record belongs in both functions, or a copy that loses it would go unnoticed.
void Fill(strFaceUser& u) {
  u.strUUID = u"id-1";
  u.strName = u"Ann";
  u.strOrg = u"Org";
  u.nGroup = 3;
  u.strCardNo = u"123";
  u.nCardType = 26;
  u.strWiegand = u"AAEC";
  u.nScheduleNo = 2;
  for (int i = 0; i < 7; ++i) u.strSchedule[i] = u"0800-1700";
  u.nScheduleEdited = 1;
  u.strID1 = u"n1";
  u.strID2 = u"n2";
  u.strEmail = u"a@b.c";
  u.strPinCode = u"1234";
  // The explicit length carries the zero byte in the middle, where a plain C string would end. It
  // counts ten bytes of text plus the literal's closing zero, and the copy test expects the same
  // 11.
  u.strDeviceData = CStringA("<p>\x01\x00\xff</p>", 11);
}

bool Same(const strFaceUser& a, const strFaceUser& b) {
  for (int i = 0; i < 7; ++i)
    if (a.strSchedule[i] != b.strSchedule[i]) return false;
  return a.strUUID == b.strUUID && a.strName == b.strName && a.strOrg == b.strOrg && a.nGroup == b.nGroup &&
         a.strCardNo == b.strCardNo && a.nCardType == b.nCardType && a.strWiegand == b.strWiegand &&
         a.nScheduleNo == b.nScheduleNo && a.nScheduleEdited == b.nScheduleEdited && a.strID1 == b.strID1 &&
         a.strID2 == b.strID2 && a.strEmail == b.strEmail && a.strPinCode == b.strPinCode &&
         a.strDeviceData == b.strDeviceData;
}

std::vector<int> FaceNumbers(const strUserFaces& n) {
  std::vector<int> v;
  for (const strFaceImage* f : n.faces) v.push_back(f->nFaceNo);
  return v;
}

}  // namespace

TEST(FaceUser, NewClearedAndCopiedRecords) {
  const strFaceUser blank;
  strFaceUser u;
  Fill(u);
  EXPECT_FALSE(Same(u, blank));
  strFaceUser copy;
  copy = &u;
  EXPECT_TRUE(Same(copy, u));
  EXPECT_EQ(11, copy.strDeviceData.GetLength());
  // Assigning a null pointer leaves the record as it was; it does not clear it. The cast selects
  // the pointer overload.
  copy = static_cast<const strFaceUser*>(nullptr);
  EXPECT_TRUE(Same(copy, u));
  u.Clear();
  EXPECT_TRUE(Same(u, blank));
  EXPECT_EQ(0, blank.nGroup);
  EXPECT_EQ(0, blank.nScheduleNo);
}

TEST(GroupRecords, Defaults) {
  const strGroup g;
  const strGroupMapping m;
  const strLog l;
  EXPECT_EQ(-1, g.nNo);
  EXPECT_EQ(0x123456u, g.crColor);
  EXPECT_EQ(0, g.bEnable);
  EXPECT_EQ(-1, m.nNo);
  EXPECT_EQ(0x123456u, m.crColor);
  EXPECT_EQ(0, m.nFlag);
  EXPECT_EQ(0, l.nResult);
  EXPECT_TRUE(l.strMessage.IsEmpty());
}

TEST(UserList, FindOrAddByFlag) {
  UserFacesList* list = new UserFacesList;
  const strFaceUser a = Person(u"1", u"A");
  EXPECT_EQ(nullptr, FindOrAddUser(list, nullptr, 0));
  strUserFaces* first = FindOrAddUser(list, &a, 0);
  ASSERT_NE(nullptr, first);
  EXPECT_EQ(0, first->bFromDevice);
  // A user is matched by id together with the origin flag: the same pair returns the existing
  // node, while the same id with flag 1 adds a second one.
  EXPECT_EQ(first, FindOrAddUser(list, &a, 0));
  EXPECT_EQ(1u, list->size());
  strUserFaces* second = FindOrAddUser(list, &a, 1);
  EXPECT_NE(first, second);
  EXPECT_EQ(2u, list->size());
  // This search goes by name, is case-sensitive, and returns the first of the two nodes named A.
  EXPECT_EQ(first, FindUserNode(list, CString(u"A")));
  EXPECT_EQ(nullptr, FindUserNode(list, CString(u"a")));
  // The list itself came from new and is released here along with its nodes. Lists on the stack
  // use ClearUserList instead, which only empties them.
  FreeUserList(list);
}

TEST(UserList, FaceNumbersNeverRepeatAndRemovalFollowsOrigin) {
  UserFacesList list;
  const strFaceUser a = Person(u"1", u"A");
  strUserFaces* n = FindOrAddUser(&list, &a, 1);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(1, AddOrRemoveFace(&list, CString(u"1"), 1, 0, 0, CStringA(), CString(u"f")));
  // The third argument chooses adding (1) or removing (0). The face number passed when adding is 0
  // each time, yet the node hands out 0, 1 and 2.
  EXPECT_EQ((std::vector<int>{0, 1, 2}), FaceNumbers(*n));
  EXPECT_EQ(1, AddOrRemoveFace(&list, CString(u"1"), 0, 1, 0, CStringA(), CString()));  // local: deleted
  EXPECT_EQ(1, n->AddFace(1, CString(), CStringA()));                                    // from the device
  // Number 1 is free again but not reused; the new face gets 3.
  EXPECT_EQ((std::vector<int>{0, 2, 3}), FaceNumbers(*n));
  EXPECT_EQ(1, AddOrRemoveFace(&list, CString(u"1"), 0, 3, 0, CStringA(), CString()));
  // Face 3 came from the device, so removing it only marks it with state 2 and it stays in the
  // list, unlike the local face 1.
  EXPECT_EQ((std::vector<int>{0, 2, 3}), FaceNumbers(*n));
  EXPECT_EQ(2, n->faces.back()->nState);
  // An unknown face number and, on the next line, an unknown user id both return 0.
  EXPECT_EQ(0, AddOrRemoveFace(&list, CString(u"1"), 0, 9, 0, CStringA(), CString()));
  EXPECT_EQ(0, AddOrRemoveFace(&list, CString(u"2"), 1, 0, 0, CStringA(), CString()));
  n->bFacesLoaded = 1;
  n->ClearFaces();
  EXPECT_EQ(0, n->bFacesLoaded);
  n->AddFace(0, CString(), CStringA());
  // Clearing the faces resets the loaded flag but not the counter, so numbering goes on at 4.
  EXPECT_EQ((std::vector<int>{4}), FaceNumbers(*n));
  ClearUserList(&list);
  EXPECT_TRUE(list.empty());
}

TEST(UserList, SortsByCodeUnitsStably) {
  UserFacesList list;
  struct {
    const char16_t* uuid;
    const char16_t* name;
  } people[] = {{u"1", u"b"},       {u"2", u"B"},   {u"3", u"a"},   {u"4", u"b"},
                {u"5", u"\U0001F600"}, {u"6", u"\uFF21"}, {u"7", u"ab"}, {u"8", u""}};
  for (auto& p : people) {
    const strFaceUser u = Person(p.uuid, p.name);
    FindOrAddUser(&list, &u, 1);
  }
  SortUserList(&list);
  std::vector<CString> order;
  for (const strUserFaces* n : list) order.push_back(n->user.strUUID);
  // Surrogates (D83D...) sort below U+FF21 by code unit, unlike by code point.
  const std::vector<CString> expect = {u"8", u"2", u"3", u"7", u"1", u"4", u"5", u"6"};
  EXPECT_EQ(expect, order);
  ClearUserList(&list);
}

TEST(UserList, MergeUserTakesEditedFieldsOnly) {
  strFaceUser base;
  Fill(base);
  struct Case {
    const char* what;
    void (*edit)(strFaceUser&);
    int state;
  } cases[] = {
      {"pin only", [](strFaceUser& u) { u.strPinCode = u"9"; }, 0},
      {"wiegand only", [](strFaceUser& u) { u.strWiegand = u"x"; }, 0},
      {"name", [](strFaceUser& u) { u.strName = u"Bob"; }, 1},
      {"group", [](strFaceUser& u) { u.nGroup = 4; }, 1},
      {"email", [](strFaceUser& u) { u.strEmail = u"x"; }, 1},
      {"schedule selector", [](strFaceUser& u) { u.nScheduleNo = 5; }, 1},
      {"card number", [](strFaceUser& u) { u.strCardNo = u"999"; }, 1},
  };
  for (const auto& c : cases) {
    // A fresh node for each case, because a state of 1 left by one edit would hide the result of
    // the next.
    strUserFaces node(&base, 1);
    strFaceUser edited = base;
    c.edit(edited);
    EXPECT_EQ(1, node.MergeUser(&edited)) << c.what;
    EXPECT_EQ(c.state, node.nState) << c.what;
    // The PIN and Wiegand values are not taken over, so editing only these returns 1 but leaves
    // the state at 0.
    EXPECT_EQ(base.strPinCode, node.user.strPinCode) << c.what;
    EXPECT_EQ(base.strWiegand, node.user.strWiegand) << c.what;
  }
  strUserFaces node(&base, 1);
  strFaceUser other = base;
  other.strUUID = u"id-2";
  other.strName = u"X";
  // A different id makes the merge refuse the whole record, so the name stays Ann.
  EXPECT_EQ(0, node.MergeUser(&other));
  EXPECT_EQ(u"Ann", node.user.strName);
  // Card type 0 empties the card number.
  strFaceUser noCard = base;
  noCard.nCardType = 0;
  EXPECT_EQ(1, node.MergeUser(&noCard));
  EXPECT_TRUE(node.user.strCardNo.IsEmpty());
  EXPECT_EQ(1, node.nState);
  // Own weekday texts edited in place.
  strFaceUser own = base;
  own.nScheduleNo = 0;
  strUserFaces ownNode(&own, 1);
  // Selector 0 stands for the person's own weekday texts. They are equal in both records, so only
  // the edited flag on the node can tell the merge that they changed.
  ownNode.user.nScheduleEdited = 1;
  EXPECT_EQ(1, ownNode.MergeUser(&own));
  EXPECT_EQ(1, ownNode.nState);
}
