// Person fragments of the registration and update bodies: the schedule member,
// card codes in their three encodings, and the note2, custom_info and
// welcome_pic members.
#include "FaceCmdParser.h"

#include "AppGlobals.h"
#include "Base64.h"
#include "CardDigits.h"
#include "CardEncode.h"
#include "JsonParser.h"
#include "PersonWrite.h"
#include "ScheduleDbLock.h"
#include "TextConv.h"
#include "ZLEnrollData.h"
#include "ZLEnrollUI.h"

#include <cstdio>
#include <cstring>

namespace {

// Leading decimal digits as a signed 64-bit number (blanks and a sign first; saturating).
INT64 ReadInt64(const CString& s) {
  int i = 0, n = s.GetLength();
  while (i < n && (s[i] == u' ' || s[i] == u'\t')) ++i;
  bool neg = false;
  if (i < n && (s[i] == u'+' || s[i] == u'-')) neg = s[i++] == u'-';
  uint64_t v = 0;
  bool over = false;
  for (; i < n && s[i] >= u'0' && s[i] <= u'9'; ++i) {
    unsigned d = static_cast<unsigned>(s[i] - u'0');
    if (v > (0x7FFFFFFFFFFFFFFFull - d) / 10) over = true;
    else v = v * 10 + d;
  }
  if (over) return neg ? INT64(-0x7FFFFFFFFFFFFFFFLL - 1) : INT64(0x7FFFFFFFFFFFFFFFLL);
  return neg ? -static_cast<INT64>(v) : static_cast<INT64>(v);
}

int HexDigit(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

uint16_t Crc16Modbus(const BYTE* p, size_t n) {
  uint16_t crc = 0xFFFF;
  for (size_t i = 0; i < n; ++i) {
    crc ^= p[i];
    for (int b = 0; b < 8; ++b) crc = (crc & 1) ? static_cast<uint16_t>((crc >> 1) ^ 0xA001) : static_cast<uint16_t>(crc >> 1);
  }
  return crc;
}

CString Range(int from, int to) {
  CString s;
  s.Format(u"%02d%02d-%02d%02d", from / 12, (from % 12) * 5, to / 12, (to % 12) * 5);
  return s;
}

}  // namespace

// ------------------------------------------------------------------ schedule

CString CFaceCmdParser::BuildScheduleJson(strUserFaces* pNode) {
  static const char16_t* const kDays[7] = {u"Mon", u"Tue", u"Wed", u"Thu", u"Fri", u"Sat", u"Sun"};
  int type = m_Conn.nDeviceType;
  if (!pNode || !(type == 1 || type == 3 || type == 4 || type == 5 || type == 7 || type == 8)) return CString();
  const strFaceUser& u = pNode->user;
  if (u.nScheduleNo < 0) return CString();
  CString days[7];
  if (u.nScheduleNo == 0) {
    for (int d = 0; d < 7; ++d) days[d] = u.strSchedule[d];
  } else {
    CScheduleDbLock lock;
    void* db = ZLEnrollUI_GetScheduleDB();
    ZLEnrollData_New(db);
    bool ok = false;
    int idx = u.nScheduleNo - 1;
    if (m_nScheduleSetCount > 0 && idx < m_nScheduleSetCount && idx < 256) {
      int dayCount = 0;
      BYTE* codes = nullptr;
      WCHAR name[260] = {};
      if (ZLEnrollData_GetTimeScheduleData(m_pScheduleSetNo[idx], &dayCount, &codes, name) && dayCount >= 7 && codes) {
        ok = true;
        for (int d = 0; d < 7; ++d) {
          int segments = ZLEnrollData_GetRectNumber(1, codes[d], -1);
          int slot = 0;
          for (int k = 0; k < segments; ++k) {
            int kind = 0;
            float fraction = 0;
            ZLEnrollData_GetRectPercent(k, &kind, &fraction);
            int end = static_cast<int>(static_cast<float>(slot) + fraction * 288.0f);
            if (end > 288) end = 288;
            if (end < slot) end = slot;
            if (kind == 1) {
              if (!days[d].IsEmpty()) days[d] += u",";
              days[d] += Range(slot, end);
            }
            slot = end;
          }
        }
      }
    }
    ZLEnrollData_Delete();
    ZLEnrollUI_ReleaseScheduleDB(db);
    if (!ok) return CString();
  }
  CString s = u"\"schedule\":{";
  for (int d = 0; d < 7; ++d) {
    if (d) s += u",";
    s += u"\"";
    s += kDays[d];
    s += u"\":";
    s += personwrite::JsonQuoted(days[d]);
  }
  s += u"}";
  return s;
}

// ------------------------------------------------------------------ card codes

BOOL BuildCardCode(const strFaceUser* pUser, strCardCode* pCard) {
  if (!pUser || !pCard || pUser->strCardNo.IsEmpty() || pUser->nCardType == 0 || pUser->strCardNo.Find(u'_') >= 0)
    return FALSE;
  CString number = pUser->strCardNo;
  int n = number.GetLength() > 31 ? 31 : number.GetLength();
  std::memcpy(pCard->szCardNumber, number.GetString(), static_cast<size_t>(n) * sizeof(WCHAR));
  pCard->szCardNumber[n] = 0;
  pCard->nCardType = pUser->nCardType;
  std::memset(pCard->byCardCode, 0, 8);
  if (IsPlain64Card(GetCustomizeCard(pUser->nCardType))) {
    CString hex = number;
    hex.Remove(u' ');
    for (int i = 0; i < 8; ++i) {
      int hi = 2 * i < hex.GetLength() ? HexDigit(hex[2 * i]) : -1;
      int lo = 2 * i + 1 < hex.GetLength() ? HexDigit(hex[2 * i + 1]) : -1;
      pCard->byCardCode[7 - i] = (hi < 0 || lo < 0) ? 0 : static_cast<BYTE>(hi * 16 + lo);
    }
    return TRUE;
  }
  int dash = number.Find(u'-');
  INT64 facility = dash < 0 ? 0 : ReadInt64(number.Left(dash));
  INT64 card = ReadInt64(dash < 0 ? number : number.Mid(dash + 1));
  // A card the encoder cannot take gives no card code at all.
  return CardEncode(static_cast<BYTE>(pUser->nCardType & 0xFF), pCard->byCardCode, facility, card) ? TRUE : FALSE;
}

CString EncodeCardCodeBase64(const strCardCode* pCard) {
  if (!pCard || pCard->nCardType == 0) return CString();
  BYTE block[19] = {};
  block[0] = static_cast<BYTE>(pCard->nCardType & 0xFF);
  for (int i = 0; i < 8; ++i) block[1 + i] = pCard->byCardCode[7 - i];
  return FromAnsi(Base64Encode(block, sizeof block));
}

CString CFaceCmdParser::EncodeWiegandCode(strCardCode* pCard) {
  int type = m_Conn.nDeviceType;
  if (!pCard || pCard->nCardType == 0 || !(type == 3 || type == 8 || type == 7)) return CString();
  BYTE f[19] = {0xF0, 0xFF, 0x00, 0xFF, 0xFF, 0x20, 0x09};
  f[7] = static_cast<BYTE>(pCard->nCardType & 0xFF);
  for (int i = 0; i < 8; ++i) f[8 + i] = pCard->byCardCode[7 - i];
  uint16_t crc = Crc16Modbus(f + 1, 15);
  f[16] = static_cast<BYTE>(crc >> 8);
  f[17] = static_cast<BYTE>(crc & 0xFF);
  f[18] = 0xF2;
  return FromAnsi(Base64Encode(f, sizeof f));
}

void FormatCardCode(int nCardType, const BYTE* pCardCode, CString& strOut) {
  strOut.Empty();
  if (!pCardCode) return;
  char buf[96];
  if (nCardType == 64) {
    INT64 fac = 0, num = 0;
    CardDecode(64, &fac, &num, pCardCode);
    auto v = static_cast<uint64_t>(num);
    int n = 0;
    for (int g = 3; g >= 0; --g)
      n += std::snprintf(buf + n, sizeof buf - static_cast<size_t>(n), "%x ", static_cast<unsigned>((v >> (16 * g)) & 0xFFFF));
    strOut = FromAnsi(CStringA(buf));
    strOut.MakeUpper();
    return;
  }
  int facDigits = -1, numDigits = -1;
  if (const strCustomizeCard* fmt = GetCustomizeCard(nCardType)) {
    facDigits = CardFacilityDigits(fmt);
    numDigits = CardNumberDigits(fmt);
  }
  INT64 fac = 0, num = 0;
  int form = CardDecode(nCardType, &fac, &num, pCardCode);
  char fmt[64];
  switch (form) {
    case 1:
      std::snprintf(fmt, sizeof fmt, "%%0%dlld-%%0%dlld", facDigits, numDigits);
      std::snprintf(buf, sizeof buf, fmt, static_cast<long long>(fac), static_cast<long long>(num));
      break;
    case 2:
      std::snprintf(fmt, sizeof fmt, "%%0%dlld", facDigits);
      std::snprintf(buf, sizeof buf, fmt, static_cast<long long>(fac));
      break;
    case 3:
      std::snprintf(fmt, sizeof fmt, "%%0%dlld", numDigits);
      std::snprintf(buf, sizeof buf, fmt, static_cast<long long>(num));
      break;
    default:
      return;
  }
  strOut = FromAnsi(CStringA(buf));
}

CString FormatCardHex(strCardCode* pCard) {
  if (!pCard || pCard->nCardType <= 0) return CString();
  char buf[64];
  int n = std::snprintf(buf, sizeof buf, "%.2X", static_cast<unsigned>(pCard->nCardType));
  for (int i = 7; i >= 0; --i) n += std::snprintf(buf + n, sizeof buf - static_cast<size_t>(n), "%.2X", pCard->byCardCode[i]);
  CString text;
  FormatCardCode(pCard->nCardType, pCard->byCardCode, text);
  int len = text.GetLength() > 31 ? 31 : text.GetLength();
  std::memcpy(pCard->szCardNumber, text.GetString(), static_cast<size_t>(len) * sizeof(WCHAR));
  pCard->szCardNumber[len] = 0;
  return FromAnsi(CStringA(buf));
}

// ------------------------------------------------------------------ members

CString CFaceCmdParser::AppendWelcomePicJson(strUserFaces* pNode) {
  int type = m_Conn.nDeviceType;
  if (!pNode || !(type == 3 || type == 8)) return CString();
  strFaceImage* w = pNode->pWelcome;
  if (!w || w->nState == 0 || !w->pImage.HasImage()) return CString();
  CString value = w->nState == 3 ? FromAnsi(w->strImage) : CString();
  return u"\"welcome_pic\":" + personwrite::JsonQuoted(value);
}

namespace {
// The card value of a member: the caller's record on an enrollment connection,
// else a record built from the person.
template <class Encode>
CString CardValue(const strHostLink& link, const strFaceUser* pUser, strCardCode* pCard, Encode encode) {
  if (link.nMode == 2) return pCard ? encode(pCard) : CString();
  strCardCode card;
  std::memset(&card, 0, sizeof card);
  if (!BuildCardCode(pUser, &card)) return CString();
  return encode(&card);
}
}  // namespace

CString CFaceCmdParser::AppendNote2Json(strFaceUser* pUser, strCardCode* pCard) {
  if (!pUser) return CString();
  CString card = CardValue(m_HostLink, pUser, pCard, [](strCardCode* c) { return EncodeCardCodeBase64(c); });
  return u"\"note2\":[{\"Card\":" + personwrite::JsonQuoted(card) + u"},{\"ID1\":" + personwrite::JsonQuoted(pUser->strID1) + u"},{\"ID2\":" +
         personwrite::JsonQuoted(pUser->strID2) + u"}]";
}

CString CFaceCmdParser::AppendCustomInfoJson(strFaceUser* pUser, strCardCode* pCard) {
  if (!pUser) return CString();
  CString wiegand = CardValue(m_HostLink, pUser, pCard, [this](strCardCode* c) { return EncodeWiegandCode(c); });
  CString s = u"\"custom_info\": {\"id\":" + personwrite::JsonQuoted(pUser->strID1) + u",\"id2\":" + personwrite::JsonQuoted(pUser->strID2) +
              u",\"email\":" + personwrite::JsonQuoted(pUser->strEmail) + u",\"wiegand_code\":" + personwrite::JsonQuoted(wiegand);
  if (m_Conn.nDeviceType == 7) s += u",\"pincode\":" + personwrite::JsonQuoted(pUser->strPinCode);
  s += u"}";
  return s;
}
