// Host list files: the entries, the login block, the search settings and the consent
// block of the device-list window, one file per host mode.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "DlgCamSearch.h"
#include "FaceGroupConfig.h"  // GetConfigDir
#include "HostFileSecrets.h"
#include "LanguageFrame.h"
#include "Utf8Text.h"

namespace {

// A text of a fixed ANSI field that may lack its NUL.
CString FieldText(const char* p, size_t cap) {
  std::string s(p, strnlen(p, cap));
  return AnsiToWide(s.c_str());
}

CStringA FieldAnsi(const char* p, size_t cap) {
  std::string s(p, strnlen(p, cap));
  return CStringA(s.c_str());
}

CString WideField(const WCHAR* p, size_t cap) {
  size_t n = 0;
  while (n < cap && p[n]) ++n;
  return CString(p, static_cast<int>(n));
}

void CopyWideField(WCHAR* dst, size_t cap, const CString& s) {
  std::memset(dst, 0, cap * sizeof(WCHAR));
  int n = std::min(s.GetLength(), static_cast<int>(cap) - 1);
  // A surrogate pair is not split.
  if (n > 0 && n < s.GetLength() && s[n - 1] >= 0xD800 && s[n - 1] <= 0xDBFF) --n;
  std::memcpy(dst, s.GetString(), static_cast<size_t>(n) * sizeof(WCHAR));
}

// The UTF-8 form of a text cut on a character boundary to at most max bytes.
std::string Utf8Cut(const CString& s, size_t max) {
  std::string u = Utf8FromWide(s);
  if (u.size() <= max) return u;
  size_t n = max;
  while (n > 0 && (static_cast<unsigned char>(u[n]) & 0xC0) == 0x80) --n;
  u.resize(n);
  return u;
}

// Length (16-bit little-endian) and the sealed bytes, in a field of cap bytes.
bool PutSealed(BYTE* field, size_t cap, const std::string& plain) {
  std::memset(field, 0, cap);
  if (plain.empty()) return true;
  std::vector<BYTE> sealed;
  if (!SealSecret(plain, sealed) || sealed.size() + 2 > cap) return false;
  field[0] = static_cast<BYTE>(sealed.size() & 0xFF);
  field[1] = static_cast<BYTE>(sealed.size() >> 8);
  std::memcpy(field + 2, sealed.data(), sealed.size());
  return true;
}

std::string GetSealed(const BYTE* field, size_t cap) {
  const size_t n = field[0] | (static_cast<size_t>(field[1]) << 8);
  std::string plain;
  if (n == 0 || n + 2 > cap || !OpenSecret(field + 2, n, plain)) return std::string();
  return plain;
}

std::string PathOf(const CString& name) { return Utf8FromWide(GetConfigDir() + u"/" + name); }

// Writes the bytes to a temporary file beside the target and renames it over it.
bool ReplaceFile(const std::string& path, const std::vector<BYTE>& bytes) {
  std::string tmp = path + ".XXXXXX";
  int fd = ::mkstemp(tmp.data());
  if (fd < 0) return false;
  bool ok = true;
  size_t done = 0;
  while (ok && done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) ok = false; else done += static_cast<size_t>(n);
  }
  ok = ok && ::fsync(fd) == 0;
  ok = (::close(fd) == 0) && ok;
  ok = ok && ::rename(tmp.c_str(), path.c_str()) == 0;
  if (!ok) ::unlink(tmp.c_str());
  return ok;
}

template <class T>
void Append(std::vector<BYTE>& out, const T& rec) {
  const BYTE* p = reinterpret_cast<const BYTE*>(&rec);
  out.insert(out.end(), p, p + sizeof rec);
}

}  // namespace

CString CDlgCamSearch::HostFileName(int nHostMode) {
  switch (nHostMode) {
    case 0: return u"STVMS.dat";
    case 1: return u"STKE.dat";
    case 3: case 4: case 5: return u"ST.dat";
    case 6: return u"STCCS.dat";
    case 7: return u"STAll.dat";
    default: return CString();
  }
}

BOOL CDlgCamSearch::SaveHostFile() {
  const CString name = HostFileName(m_nHostMode);
  if (name.IsEmpty()) return FALSE;

  const bool serversOnly = m_nHostMode == 0;
  bool sealedAll = true;
  std::vector<BYTE> out;
  out.reserve(528 + 3576 * 4 + 2060 + 1548 + 404);
  strHostFileHeader head{};
  head.nVersion = HOST_FILE_VERSION;
  Append(out, head);
  int count = 0;
  {
    CHostListLock lock(m_hHostListMutex);
    if (m_nHostMode != 6) {
      for (POSITION pos = m_HostList.GetHeadPosition(); pos;) {
        CDeviceInfo_Search* e = m_HostList.GetNext(pos);
        if (serversOnly && e->nDeviceType != 3 && e->nDeviceType != 5 && e->nDeviceType != 8) continue;
        auto rec = std::make_unique<strHostFileEntry>();
        std::memset(rec.get(), 0, sizeof *rec);
        WideToAnsiField(e->m_strName, rec->szName, sizeof rec->szName);
        WideToAnsiField(e->m_strNote, rec->szNote, sizeof rec->szNote);
        AnsiToField(e->strAddress, rec->szAddress, sizeof rec->szAddress);
        AnsiToField(e->strUser, rec->szUser, sizeof rec->szUser);
        WideToAnsiField(e->m_strMac, rec->szMac, sizeof rec->szMac);
        rec->nPort = e->nPort;
        rec->nDeviceType = e->nDeviceType;
        rec->nServerNo = e->m_nServerNo;
        char pw[260];
        AnsiToField(e->strPassword, pw, sizeof pw);
        std::string plain(pw);
        if (!PutSealed(reinterpret_cast<BYTE*>(&rec->nSealedLength), 2 + sizeof rec->bySealed, plain))
          sealedAll = false;
        SecureZeroMemory(pw, sizeof pw);
        Append(out, *rec);
        ++count;
      }
    }
  }
  reinterpret_cast<strHostFileHeader*>(out.data())->nCount = count;

  if (m_nHostMode != 0 && m_nHostMode != 6) {
    strHostFileLogin login{};
    std::memcpy(login.szID, m_Login.szID, sizeof login.szID);
    std::memcpy(login.szHint, m_Login.szHint, sizeof login.szHint);
    const CString plain = WideField(m_Login.szPassword, 260);
    if (!plain.IsEmpty()) {
      if (!HashLoginPassword(plain, m_LoginHash)) sealedAll = false;
    }
    if (!m_LoginHash.empty())
      std::memcpy(login.szPassword, m_LoginHash.data(), std::min(m_LoginHash.size(), sizeof login.szPassword));
    Append(out, login);
  }
  strHostFileSearch search{};
  CopyWideField(search.szID, 260, m_SearchSetting.strID);
  if (!PutSealed(reinterpret_cast<BYTE*>(search.szPassword), sizeof search.szPassword,
                 Utf8Cut(m_SearchSetting.strPassword, sizeof search.szPassword - 2 - 28)))
    sealedAll = false;
  search.nPort = m_SearchSetting.nPort;
  search.nSearchTime = m_SearchSetting.nSearchTime;
  CopyWideField(search.szAdapter, 32, m_SearchSetting.strAdapterAddress);
  Append(out, search);
  Append(out, m_Consent);

  const bool ok = sealedAll && ReplaceFile(PathOf(name), out);
  SecureZeroMemory(out.data(), out.size());
  if (!ok) {
    CString text;
    text.Format(u"%s (%s)", static_cast<LPCWSTR>(GetLangText(u"SaveHostListFail", u"The host list could not be saved.")),
                static_cast<LPCWSTR>(name));
    ::MessageBoxW(nullptr, text, GetLangText(u"Orvanel", u"Orvanel"), MB_OK | MB_ICONWARNING);
    return FALSE;
  }
  return TRUE;
}

BOOL CDlgCamSearch::LoadHostFile(int nHostMode) {
  const CString name = HostFileName(nHostMode);
  if (name.IsEmpty()) return FALSE;
  std::ifstream in(PathOf(name), std::ios::binary);
  if (!in) return FALSE;
  std::vector<BYTE> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (data.size() < sizeof(strHostFileHeader)) return FALSE;
  strHostFileHeader head;
  std::memcpy(&head, data.data(), sizeof head);
  const int version = head.nVersion;
  const size_t entrySize = version == 0 ? static_cast<size_t>(HOST_FILE_ENTRY_V0) : sizeof(strHostFileEntry);
  if (head.nCount < 0) return FALSE;
  const size_t left = data.size() - sizeof head;
  if (left / entrySize < static_cast<size_t>(head.nCount)) return FALSE;

  size_t at = sizeof head;
  {
    CHostListLock lock(m_hHostListMutex);
    for (int i = 0; i < head.nCount; ++i, at += entrySize) {
      strHostFileEntry rec;
      std::memset(&rec, 0, sizeof rec);
      std::memcpy(&rec, data.data() + at, entrySize);
      if (nHostMode == 6) continue;
      if (nHostMode == 0 && version >= 1 && rec.nDeviceType != 3 && rec.nDeviceType != 5 && rec.nDeviceType != 8)
        continue;
      auto* e = new CDeviceInfo_Search;
      e->m_strName = FieldText(rec.szName, sizeof rec.szName);
      e->m_strNote = FieldText(rec.szNote, sizeof rec.szNote);
      e->m_strMac = FieldText(rec.szMac, sizeof rec.szMac);
      e->strAddress = FieldAnsi(rec.szAddress, sizeof rec.szAddress);
      e->strUser = FieldAnsi(rec.szUser, sizeof rec.szUser);
      if (version > 2) {
        std::string pw = GetSealed(reinterpret_cast<const BYTE*>(&rec.nSealedLength), 2 + sizeof rec.bySealed);
        e->strPassword = pw.c_str();
        SecureZeroMemory(pw.data(), pw.size());
      } else {
        e->strPassword = FieldAnsi(rec.szPassword, sizeof rec.szPassword);
      }
      e->nPort = rec.nPort;
      if (version >= 1) {
        e->nDeviceType = rec.nDeviceType;
        e->m_nServerNo = rec.nServerNo;
      } else if (nHostMode >= 1 && nHostMode <= 5) {
        e->nDeviceType = nHostMode;
      }
      SecureZeroMemory(&rec, sizeof rec);
      m_HostList.AddTail(e);
    }
  }

  auto take = [&](void* dst, size_t size) {
    if (data.size() - at < size) return false;
    std::memcpy(dst, data.data() + at, size);
    at += size;
    return true;
  };
  if (nHostMode != 0 && nHostMode != 6) {
    strHostFileLogin login;
    if (!take(&login, sizeof login)) return TRUE;
    if (version > 2) {
      const BYTE* stored = reinterpret_cast<const BYTE*>(login.szPassword);
      m_LoginHash.clear();
      if (IsLoginHash(stored, sizeof login.szPassword)) m_LoginHash.assign(stored, stored + LOGIN_HASH_SIZE);
      std::memset(login.szPassword, 0, sizeof login.szPassword);
    } else {
      m_LoginHash.clear();
    }
    login.szID[259] = login.szPassword[259] = login.szHint[259] = 0;
    m_Login = login;
    SecureZeroMemory(&login, sizeof login);
  }
  if (version >= 2 || (nHostMode != 0 && nHostMode != 6)) {
    strHostFileSearch search;
    if (!take(&search, sizeof search)) return TRUE;
    m_SearchSetting.strID = WideField(search.szID, 260);
    if (version > 2) {
      std::string pw = GetSealed(reinterpret_cast<const BYTE*>(search.szPassword), sizeof search.szPassword);
      m_SearchSetting.strPassword = WideFromUtf8(pw);
      SecureZeroMemory(pw.data(), pw.size());
    } else {
      m_SearchSetting.strPassword = WideField(search.szPassword, 260);
    }
    m_SearchSetting.nPort = search.nPort;
    m_SearchSetting.nSearchTime = search.nSearchTime;
    m_SearchSetting.strAdapterAddress = WideField(search.szAdapter, 32);
    SelectStoredAdapter();
    SecureZeroMemory(&search, sizeof search);
  }
  take(&m_Consent, sizeof m_Consent);
  return TRUE;
}
