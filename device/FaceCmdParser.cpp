// CFaceCmdParser: construction, the protocol object of the device type, and the
// reading of a device's people and faces.
#include "FaceCmdParser.h"

#include "AppGlobals.h"
#include "Base64.h"
#include "CardEncode.h"
#include "JsonParser.h"
#include "JsonText.h"
#include "LanguageFrame.h"
#include "PersonWrite.h"
#include "ScheduleDbLock.h"
#include "TextConv.h"
#include "VMSParser.h"
#include "ZLEnrollData.h"
#include "ZLEnrollUI.h"
#include "ZelHumanHeadDetection.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <utility>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace {

const char16_t kEngineDll[] = u"ZelHumanHeadDetection.dll";

// The most people an XML device's list is read for.
constexpr int kXmlPersonLimit = 100000;

// A number in decimal, as %d writes it.
void AppendDecimal(CString& s, int n) {
  for (char c : std::to_string(n)) s += static_cast<char16_t>(c);
}

CString XmlPageQuery(int nPage, int nSize) {
  static const CString head = personwrite::XmlBodyHead() +
                              u"<queryAction>\r\n"
                              u"<queryType type=\"queryType\">byPageNum</queryType>\r\n"
                              u"<queryType type=\"queryType\">PseronIDNameList</queryType>\r\n"
                              u"<PageNum type=\"uint32\">";
  CString s = head;
  AppendDecimal(s, nPage);
  s += u"</PageNum>\r\n<PageSize type=\"uint32\">";
  AppendDecimal(s, nSize);
  s += u"</PageSize>\r\n</queryAction>\r\n</config>\r\n";
  return s;
}

void Trace(const CString& s) { ::OutputDebugStringW(s.GetString()); }

// Moves a parsed person into a list node without copying its texts (a namelist
// can hold many thousands). Every field of the record is listed here.
static_assert(sizeof(strFaceUser) == 16 * sizeof(CString) + sizeof(CStringA) + 4 * 8,
              "strFaceUser changed: update TakeOver");
void TakeOver(strFaceUser& to, strFaceUser& from) {
  std::swap(to.strUUID, from.strUUID);
  std::swap(to.strName, from.strName);
  std::swap(to.strOrg, from.strOrg);
  to.nGroup = from.nGroup;
  std::swap(to.strCardNo, from.strCardNo);
  to.nCardType = from.nCardType;
  std::swap(to.strWiegand, from.strWiegand);
  to.nScheduleNo = from.nScheduleNo;
  for (int d = 0; d < 7; ++d) std::swap(to.strSchedule[d], from.strSchedule[d]);
  to.nScheduleEdited = from.nScheduleEdited;
  std::swap(to.strID1, from.strID1);
  std::swap(to.strID2, from.strID2);
  std::swap(to.strEmail, from.strEmail);
  std::swap(to.strPinCode, from.strPinCode);
  std::swap(to.strDeviceData, from.strDeviceData);
}

}  // namespace

// ------------------------------------------------------------------ construction

CFaceCmdParser::CFaceCmdParser(const strDeviceConn* pConn, const strHostLink* pHostLink) {
  if (pConn) m_Conn = *pConn;
  if (pHostLink) m_HostLink = *pHostLink;
  m_pScheduleSetNo = new int[256];
  for (int i = 0; i < 256; ++i) m_pScheduleSetNo[i] = -1;

  {
    CScheduleDbLock lock;
    void* db = ZLEnrollUI_GetScheduleDB();
    ZLEnrollData_New(db);
    ZLEnrollData_GetTimeZoneOrScheduleSetNo(2, &m_nScheduleSetCount, &m_pScheduleSetNo, 256);
    ZLEnrollData_Delete();
    ZLEnrollUI_ReleaseScheduleDB(db);
  }
  if (m_nScheduleSetCount < 0) m_nScheduleSetCount = 0;
  if (m_nScheduleSetCount > 256) m_nScheduleSetCount = 256;

  CString ini = GetModuleDir() + u"/CardType.ini";
  std::vector<WCHAR> buf(2048, 0);
  ::GetPrivateProfileStringW(u"Setting", u"CardEncodeType", u"", buf.data(), 2048, ini.GetString());
  CStringA ansi = ToAnsi(CString(buf.data()));
  if (ansi.GetLength() > 2047) ansi.Truncate(2047);
  LoadCardBitsData(ansi.GetString());

  LoadFaceEngine();
}

void CFaceCmdParser::LoadFaceEngine() {
  switch (m_Conn.nDeviceType) {
    case 1: case 3: case 4: case 5: case 7: case 8: case 10: case 11:
      m_pJsonParser = new CJsonParser();
      m_pJsonParser->SetDeviceInfo(m_Conn.nDeviceType, &m_HostLink);
      m_pParser = m_pJsonParser;
      break;
    case 9:
      m_pVMSParser = new CVMSParser();
      m_pVMSParser->m_nDeviceType = m_Conn.nDeviceType;
      m_pVMSParser->m_HostLink = m_HostLink;
      break;
    case 2: {
      HMODULE h = ::GetModuleHandleW(kEngineDll);
      if (!h) {
        CString path = GetModuleDir() + u"/" + kEngineDll;
        h = ::LoadLibraryW(path.GetString());
        if (!h) {
          CString t;
          t.Format(u"ZLFace Load Dll = %s, Err=%d\n", path.GetString(), static_cast<int>(::GetLastError()));
          Trace(t);
          return;
        }
      }
      m_hEngineModule = h;
      m_pfnCreateHumanDetection =
          reinterpret_cast<PFN_CreateHumanDetectionFn>(::GetProcAddress(h, "CreateHumanDetection"));
      m_pfnReleaseHumanDetection =
          reinterpret_cast<PFN_ReleaseHumanDetectionFn>(::GetProcAddress(h, "ReleaseHumanDetection"));
      if (!m_pfnCreateHumanDetection) return;
      m_pEngine = m_pfnCreateHumanDetection();
      if (!m_pEngine) return;
      CString folder = GetHeadDetectionDllFolder();
      CStringA model = ToAnsi(folder + u"/dlib_face_recognition_resnet_model_v1.dat");
      CStringA gender = ToAnsi(folder + u"/gender_net_sync_with_zel_trainset.dat");
      CStringA age = ToAnsi(folder + u"/age_net_sync_cost 0.45_12x512x512x7.dat");
      CStringA dir = ToAnsi(folder);
      if (!m_pEngine->CreateFR(m_Conn.nCamera, 0, 0, model.GetString(), dir.GetString(), gender.GetString(),
                               age.GetString()))
        Trace(CString(u"CreateFR fail"));
      break;
    }
    default:
      break;
  }
}

CFaceCmdParser::~CFaceCmdParser() {
  m_pParser = nullptr;
  delete m_pJsonParser;
  m_pJsonParser = nullptr;
  if (m_Conn.nDeviceType == 9) {
    delete m_pVMSParser;
    m_pVMSParser = nullptr;
  }
  if (m_Conn.nDeviceType == 2 && m_pEngine && m_pfnReleaseHumanDetection) {
    m_pEngine->ReleaseFR();
    m_pfnReleaseHumanDetection(m_pEngine);
  }
  m_pEngine = nullptr;
  delete[] m_pScheduleSetNo;
  m_pScheduleSetNo = nullptr;
}

CString GetHeadDetectionDllFolder() {
  HMODULE h = ::GetModuleHandleW(kEngineDll);
  WCHAR path[520] = {};
  DWORD n = ::GetModuleFileNameW(h, path, 520);
  if (n >= 520) n = 519;
  path[n] = 0;
  CString s(path);
  int cut = s.ReverseFind(u'/');
  return cut < 0 ? CString() : s.Left(cut);
}

int WideToUtf8(const CString& strText, CStringA& strOut) {
  if (strText.IsEmpty()) return 0;
  std::string u = ToUtf8(strText);
  size_t n = strnlen(u.c_str(), u.size());
  strOut = CStringA(u.data(), static_cast<int>(n));
  return 1;
}

// ------------------------------------------------------------------ local store

CString CFaceCmdParser::StoreIndexPath() const {
  CString s;
  s.Format(u"%s/FRenroll/cam%d/FaceName.ini", GetHeadDetectionDllFolder().GetString(), m_Conn.nCamera + 1);
  return s;
}

CString CFaceCmdParser::StorePicturePath(int nEntry) const {
  CString s;
  s.Format(u"%s/FRenroll/cam%d/enroll (%d).JPG", GetHeadDetectionDllFolder().GetString(), m_Conn.nCamera + 1, nEntry);
  return s;
}

namespace {

bool ReadWholeFile(const CString& path, std::string& bytes) {
  std::ifstream f(ToUtf8(path), std::ios::binary);
  if (!f) return false;
  bytes.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
  return true;
}

}  // namespace

// ------------------------------------------------------------------ people

int CFaceCmdParser::DB_GetUserList(int bWantList, int* pnCount, UserFacesList* pList, strDeviceVersionInfo* pVersion) {
  int dummy = 0;
  int& count = pnCount ? *pnCount : dummy;
  count = -1;
  const int type = m_Conn.nDeviceType;
  const char* addr = m_Conn.strAddress.GetString();
  const char* user = m_Conn.strUser.GetString();
  const char* pwd = m_Conn.strPassword.GetString();

  switch (type) {
    case 1: case 3: case 4: case 5: case 7: case 8: {
      if (!m_pParser) return 0;
      CString body = u"\"command\":\"namelist\"";
      if (!bWantList && (type == 3 || type == 8)) body += u",\"only_count\":true";
      CStringA reply;
      if (m_pParser->SendCommand(reply, addr, m_Conn.nPort, user, pwd, body, -1, nullptr) != 0) return 0;
      if (!m_pParser->HasSuccess(reply)) return 0;
      if ((type == 3 || type == 8) && pVersion) {
        std::memset(pVersion, 0, sizeof *pVersion);
        std::string_view t(reply.GetString(), static_cast<size_t>(reply.GetLength()));
        size_t key = t.find("engine_ver");
        if (key != std::string_view::npos) {
          size_t colon = t.find(':', key);
          size_t q1 = colon == std::string_view::npos ? colon : t.find('"', colon);
          size_t q2 = q1 == std::string_view::npos ? q1 : t.find('"', q1 + 1);
          size_t stop = t.find_first_of(",}", key);
          if (q2 != std::string_view::npos && (stop == std::string_view::npos || q2 < stop)) {
            size_t n = q2 - q1 - 1;
            if (n > 259) {
              n = 259;
              // Never half of a UTF-8 sequence at the end.
              while (n > 0 && (static_cast<unsigned char>(t[q1 + 1 + n]) & 0xC0) == 0x80) --n;
            }
            std::memcpy(pVersion->szDeviceVersion, t.data() + q1 + 1, n);
          }
        }
      }
      int records = 0;
      int n = 0;
      if (bWantList && pList && dynamic_cast<CJsonParser*>(m_pParser)) {
        // Each person goes straight into the list while the reply is read and given back.
        ClearUserList(pList);
        const strFaceUser empty;
        ReadUserListInto(type, reply, n, [&](strFaceUser& u) {
          strUserFaces* node = FindOrAddUser(pList, &empty, 1);
          if (node) TakeOver(node->user, u);
        });
        count = n;
        return 1;
      }
      strFaceUser* users = m_pParser->ParseUserList(reply, n, &records, bWantList);
      count = n;
      reply.Empty();
      reply.FreeExtra();  // a namelist can be large: keep one copy of the people at a time
      if (bWantList && pList) {
        // The list mirrors the device: a device without people empties it.
        ClearUserList(pList);
        const strFaceUser empty;
        for (int i = 0; i < records; ++i) {
          strUserFaces* node = FindOrAddUser(pList, &empty, 1);
          if (node) TakeOver(node->user, users[i]);
        }
      }
      delete[] users;
      return 1;
    }
    case 10: {
      if (!m_pParser) return 0;
      CStringA reply;
      if (m_pParser->SendCommand(reply, addr, m_Conn.nPort, user, pwd, XmlPageQuery(0, 10), -1, "GetTargetFace") != 0)
        return 0;
      if (!m_pParser->HasSuccess(reply)) return 0;
      count = m_pParser->GetXmlCount(reply);
      if (!bWantList || count <= 0) {
        if (bWantList && pList) ClearUserList(pList);  // no people on the device
        return 1;
      }
      if (!pList) return 0;
      ClearUserList(pList);
      // The device's count is not trusted: reading ends at a short page, at a page
      // that repeats the one before, and at the type's person limit.
      const int pages = (std::min(count, kXmlPersonLimit) + 9) / 10;
      std::vector<CString> previous;
      for (int page = 0; page < pages; ++page) {
        if (page > 0 && (m_pParser->SendCommand(reply, addr, m_Conn.nPort, user, pwd, XmlPageQuery(page, 10), -1,
                                                "GetTargetFace") != 0 ||
                         !m_pParser->HasSuccess(reply)))
          break;
        strXmlIdName pairs[10];
        int got = 0;
        if (!m_pParser->GetXmlItemName(reply, 10, pairs, got) || got <= 0) break;
        bool repeated = static_cast<int>(previous.size()) == got;
        for (int i = 0; repeated && i < got; ++i) repeated = previous[static_cast<size_t>(i)] == pairs[i].strID;
        if (repeated) break;
        previous.clear();
        const strFaceUser empty;
        for (int i = 0; i < got; ++i) {
          strUserFaces* node = FindOrAddUser(pList, &empty, 1);
          if (node) {
            node->user.strUUID = pairs[i].strID;
            std::swap(node->user.strName, pairs[i].strName);
          }
          previous.push_back(std::move(pairs[i].strID));
        }
        if (got < 10) break;
      }
      return 1;
    }
    case 9: {
      if (!m_pVMSParser) return 0;
      strVMSUserQuery q{};
      q.wKind = 1;
      q.bCountOnly = pList ? 0 : 1;
      const BYTE* data = nullptr;
      int len = 0;
      if (!m_pVMSParser->QueryUsers(&q, &data, &len) || len < 44) return 0;
      strVMSReplyHead head;
      std::memcpy(&head, data, sizeof head);
      count = head.nValue;
      if (!pList) return 1;
      ClearUserList(pList);
      if (count > 0) {
        for (int pos = 44; len - pos >= static_cast<int>(sizeof(strVMSUserEntry)); pos += sizeof(strVMSUserEntry)) {
          strVMSUserEntry e;
          std::memcpy(&e, data + pos, sizeof e);
          strFaceUser u;
          u.strUUID = FixedWideText(e.szUUID, 260);
          u.strName = FixedWideText(e.szName, 260);
          u.nGroup = e.nGroup;
          u.strID1 = FixedWideText(e.szID1, 260);
          u.strID2 = FixedWideText(e.szID2, 260);
          FindOrAddUser(pList, &u, 1);
        }
      }
      return 1;
    }
    case 2: {
      CString ini = StoreIndexPath();
      if (!bWantList) {
        count = personwrite::StoreEntryCount(ini);
        return 1;
      }
      const personwrite::StoreIndex index(ini);
      // One person per distinct name, in the order of their first entries.
      std::vector<CString> names;
      std::unordered_set<std::u16string> seen;
      // Entries past the last name key all read as "null": one more look covers them.
      const int last = index.Count() > index.KeyedCount() ? index.KeyedCount() + 1 : index.Count();
      for (int n = 1; n <= last; ++n) {
        const CString& name = index.Name(n);
        if (seen.emplace(name.GetString(), static_cast<size_t>(name.GetLength())).second) names.push_back(name);
      }
      if (pList) {
        ClearUserList(pList);
        for (size_t i = 0; i < names.size(); ++i) {
          strFaceUser u;
          u.strUUID = names[i];
          u.strName = names[i];
          u.strOrg.Format(u"%d", static_cast<int>(i + 1));
          FindOrAddUser(pList, &u, 1);
        }
      }
      return 1;
    }
    default:
      return 0;
  }
}

int CFaceCmdParser::DB_GetUserFaces(strUserFaces* pNode, int nLimit) {
  if (!pNode) return 0;
  const int type = m_Conn.nDeviceType;
  const char* addr = m_Conn.strAddress.GetString();
  const char* user = m_Conn.strUser.GetString();
  const char* pwd = m_Conn.strPassword.GetString();

  switch (type) {
    case 1: case 3: case 4: case 5: case 7: case 8: {
      if (!m_pParser) return 0;
      CString body;
      body.Format(u"\"command\":\"face_images\",\"UUID\":\"%s\",\"limit\":%d",
                  JsonEscape(pNode->user.strUUID).GetString(), nLimit);
      CStringA reply;
      if (m_pParser->SendCommand(reply, addr, m_Conn.nPort, user, pwd, body, -1, nullptr) != 0) return 0;
      std::string_view t(reply.GetString(), static_cast<size_t>(reply.GetLength()));
      if (!ReadReplyVerdict(t).StatusIs("SUCCESS")) return 0;
      int n = m_pParser->ParseFaceImages(reply, 0, nullptr);
      if (n > 0) {
        std::vector<CStringA> pics(static_cast<size_t>(n));
        int got = m_pParser->ParseFaceImages(reply, n, pics.data());
        for (int i = 0; i < got && i < n; ++i)
          if (!pics[static_cast<size_t>(i)].IsEmpty()) pNode->AddFace(1, CString(), pics[static_cast<size_t>(i)]);
      }
      pNode->bFacesLoaded = 1;
      CStringA welcome;
      if (m_pParser->ParseWelcomePic(reply, welcome)) pNode->SetWelcomeImage(0, welcome);
      return 1;
    }
    case 10: {
      if (!m_pParser) return 0;
      CString body = personwrite::XmlBodyHead();
      body += u"<queryAction>\r\n<queryType type=\"queryType\">byPersonID</queryType>\r\n";
      body += u"<personID type=\"uint32\">";
      body += personwrite::XmlText(pNode->user.strUUID);
      body += u"</personID>\r\n</queryAction>\r\n</config>\r\n";
      CStringA reply;
      if (m_pParser->SendCommand(reply, addr, m_Conn.nPort, user, pwd, body, -1, "GetTargetFace") != 0) return 0;
      std::string_view t(reply.GetString(), static_cast<size_t>(reply.GetLength()));
      if (XmlStatusVerdict(t) == 0) return 0;
      strFaceUser parsed = pNode->user;
      if (!m_pParser->ParseXmlPersonInfo(reply, &parsed)) return 0;
      parsed.strDeviceData = reply;
      pNode->user = parsed;
      int n = 0;
      int r = m_pParser->ParseXmlFaceImages(reply, 0, nullptr, n);
      if (r > 0 && n > 0) {
        std::vector<CStringA> pics(static_cast<size_t>(n));
        int got = 0;
        if (m_pParser->ParseXmlFaceImages(reply, n, pics.data(), got) == 1)
          for (int i = 0; i < n; ++i)
            if (!pics[static_cast<size_t>(i)].IsEmpty()) pNode->AddFace(1, CString(), pics[static_cast<size_t>(i)]);
      }
      pNode->bFacesLoaded = 1;
      return 1;
    }
    case 9: {
      if (!m_pVMSParser) return 0;
      // As for removal: a cut UUID could name someone else.
      if (pNode->user.strUUID.GetLength() > 259) return 0;
      strVMSUserKey key{};
      key.wKind = 3;
      CopyWideText(key.szUUID, 260, pNode->user.strUUID);
      const BYTE* data = nullptr;
      int len = 0;
      if (!m_pVMSParser->QueryFaces(&key, &data, &len) || !data || len < 44) return 0;
      pNode->bFacesLoaded = 1;
      strVMSFaceList head;
      std::memcpy(&head, data, sizeof head);
      int faces = head.nCount < 0 ? 0 : head.nCount > 10 ? 10 : head.nCount;
      long long pos = 44;
      for (int i = 0; i < faces; ++i) {
        int size = head.nSize[i];
        if (size <= 0) continue;
        if (pos + size > len) break;  // never past the reply
        pNode->AddFace(1, CString(), CStringA(reinterpret_cast<const char*>(data) + pos, size));
        pos += size;
      }
      return 1;
    }
    case 2: {
      const personwrite::StoreIndex index(StoreIndexPath());
      for (int n = 1; n <= index.Count(); ++n) {
        if (index.Name(n) != pNode->user.strUUID) continue;
        std::string bytes;
        if (!ReadWholeFile(StorePicturePath(n), bytes) || bytes.empty()) continue;
        pNode->AddFace(1, CString(), Base64Encode(reinterpret_cast<const BYTE*>(bytes.data()),
                                                  static_cast<unsigned int>(bytes.size())));
      }
      pNode->bFacesLoaded = 1;
      return 1;
    }
    default:
      return 0;
  }
}
