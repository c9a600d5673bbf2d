#pragma once
// Helpers of the device-list tests: entries, host list file bytes, the sibling
// libraries in the test's module folder, and a fixture that checks the prompts.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "DlgCamSearch.h"
#include "GDPRForm.h"
#include "HostFileRecords.h"
#include "TestEnv.h"
#include "testing.h"

namespace hoststest {

namespace zt = zlui::testing;

inline void InstallSibling(const std::string& name) {
  std::filesystem::copy_file(zltest::BinDir() + "/lib" + name + ".so", zltest::ModuleDir() + "/lib" + name + ".so",
                             std::filesystem::copy_options::overwrite_existing);
}

inline std::string ConfigPath(const std::string& file) { return zltest::CommonAppData() + "/Zelvantor/" + file; }

inline CDeviceInfo_Search* AddEntry(CDlgCamSearch& dlg, int type, const char16_t* name, int port = 80,
                                    const char* address = "127.0.0.1", const char* user = "admin",
                                    const char* password = "admin") {
  auto* e = new CDeviceInfo_Search;
  e->nDeviceType = type;
  e->m_strName = name;
  e->nPort = port;
  e->strAddress = address;
  e->strUser = user;
  e->strPassword = password;
  CHostListLock lock(dlg.m_hHostListMutex);
  dlg.m_HostList.AddTail(e);
  return e;
}

inline std::vector<CDeviceInfo_Search*> Entries(CDlgCamSearch& dlg) {
  std::vector<CDeviceInfo_Search*> out;
  for (POSITION pos = dlg.m_HostList.GetHeadPosition(); pos;) out.push_back(dlg.m_HostList.GetNext(pos));
  return out;
}

// Byte builders of host list files.
struct FileBytes {
  std::string bytes;
  template <class T>
  FileBytes& Add(const T& rec, size_t size = sizeof(T)) {
    bytes.append(reinterpret_cast<const char*>(&rec), size);
    return *this;
  }
  FileBytes& Zeros(size_t n) {
    bytes.append(n, '\0');
    return *this;
  }
};

inline strHostFileHeader Header(int version, int count) {
  strHostFileHeader h{};
  h.nVersion = version;
  h.nCount = count;
  return h;
}

inline strHostFileEntry Entry(const char* name, int type, const char* password = "pw", int serverNo = -1) {
  strHostFileEntry e{};
  std::strncpy(e.szName, name, 259);
  std::strncpy(e.szAddress, "10.0.0.1", 259);
  std::strncpy(e.szUser, "admin", 259);
  std::strncpy(e.szPassword, password, 259);
  e.nPort = 8080;
  e.nDeviceType = type;
  e.nServerNo = serverNo;
  return e;
}

inline void PutWide(WCHAR* dst, const char16_t* s) {
  for (int i = 0; s[i] && i < 259; ++i) dst[i] = s[i];
}

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GDPR_SetCheckResult(GDPR_NOT_NEEDED);
    GDPR_SetAnswer(-1);
    GDPR_ResetRecord();
    zt::SetDpi(96);
  }
  void TearDown() override {
    zt::Verify();
    GDPR_SetCheckResult(-1);
    GDPR_SetAnswer(-1);
  }
};

}  // namespace hoststest
