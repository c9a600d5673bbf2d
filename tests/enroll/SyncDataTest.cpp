#include <gtest/gtest.h>

#include "FaceCmdParser.h"
#include "SyncData.h"

namespace {

TEST(SyncRecords, OpenReplacesTheEarlierConnectionAndCloseFreesAll) {
  strSyncData d;
  EXPECT_EQ(d.m_HostLink.nTargetId, -1);
  d.m_Device.nDeviceType = 3;
  d.m_Device.strAddress = "127.0.0.1";
  d.m_Device.nPort = 81;
  d.OpenConnection();
  ASSERT_NE(d.m_pConnection, nullptr);
  ASSERT_NE(d.m_pUserList, nullptr);
  EXPECT_EQ(d.m_pConnection->m_Conn.nPort, 81);
  strFaceUser u;
  u.strName = u"Ann";
  d.m_pUserList->push_back(new strUserFaces(&u, 1));

  d.m_Device.nPort = 82;
  d.OpenConnection();  // the first connection and its people are freed (leak check)
  EXPECT_EQ(d.m_pConnection->m_Conn.nPort, 82);
  EXPECT_TRUE(d.m_pUserList->empty());

  d.CloseConnection();
  EXPECT_EQ(d.m_pConnection, nullptr);
  EXPECT_EQ(d.m_pUserList, nullptr);
  d.CloseConnection();
}

TEST(SyncRecords, UserOwnsItsRows) {
  auto* u = new strSyncUser;
  EXPECT_TRUE(u->m_strName.IsEmpty());
  EXPECT_EQ(u->m_nOrdinal, 0);
  u->m_Rows.AddTail(new strLog);
  u->m_Rows.AddTail(new strLog);
  delete u;  // rows go with it (leak check)
}

}  // namespace
