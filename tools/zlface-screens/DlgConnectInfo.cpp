// The host connection window: a new host and an existing one.
#include <memory>

#include "DlgConnectInfo.h"
#include "Screens.h"

namespace {

std::unique_ptr<CWnd> ConnectInfo(const zlscreens::Variant& v, bool editing) {
  const UINT id = v.rtl ? IDD_DLG_CONNECTINFO_RTL : IDD_DLG_CONNECTINFO;
  auto dlg = std::make_unique<CDlgConnectInfo>(id);
  strDeviceConn conn;
  CString name, note;
  int mode = 0;
  if (editing) {
    conn.nDeviceType = 7;
    conn.strAddress = "192.168.10.24";
    conn.strUser = "admin";
    conn.strPassword = "admin";
    conn.nPort = 8080;
    name = u"Staff door panel";
    note = u"Level 2, east wing";
    mode = 7;
  } else {
    conn.nDeviceType = CDlgConnectInfo::DefaultDeviceType(0);
  }
  dlg->SetConnectInfo(conn, name, note, mode);
  dlg->m_bEditing = editing;
  if (!dlg->Create(id, nullptr)) return nullptr;
  return dlg;
}

}  // namespace

ZL_SCREEN(ConnectInfoAdd, "Host connection: a new host") { return ConnectInfo(v, false); }
ZL_SCREEN(ConnectInfoEdit, "Host connection: editing a host") { return ConnectInfo(v, true); }
