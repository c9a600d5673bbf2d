// CJsonParser: the readers of the XML device type's replies.
#include "JsonParser.h"

#include "FaceRecords.h"
#include "TextConv.h"
#include "windows.h"

#include <tinyxml2.h>

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

std::string_view View(const CStringA& s) { return std::string_view(s.GetString(), static_cast<size_t>(s.GetLength())); }

// The next item text from `pos`: between the nearest ">" before "</item>" and "</item>".
bool NextItem(std::string_view t, size_t& pos, std::string_view& item) {
  size_t end = t.find("</item>", pos);
  if (end == std::string_view::npos) return false;
  size_t gt = end == 0 ? std::string_view::npos : t.rfind('>', end - 1);
  if (gt == std::string_view::npos) return false;
  item = gt + 1 <= end ? t.substr(gt + 1, end - gt - 1) : std::string_view();
  pos = end + 7;
  return true;
}

// Bytes as FromAnsi reads them; ASCII under the UTF-8 code page is only widened.
CString AnsiText(std::string_view bytes, bool bUtf8CodePage) {
  if (bUtf8CodePage) {
    bool ascii = true;
    for (char c : bytes) ascii &= static_cast<unsigned char>(c) < 0x80;
    if (ascii) return CString(std::u16string(bytes.begin(), bytes.end()));
  }
  return FromAnsi(CStringA(bytes.data(), static_cast<int>(bytes.size())));
}

CString ElementText(const tinyxml2::XMLElement* e, bool utf8) {
  const char* t = e->GetText();
  if (!t) return CString();
  return utf8 ? FromUtf8(CStringA(t)) : FromAnsi(CStringA(t));
}

}  // namespace

int CJsonParser::GetXmlCount(const CStringA& strReply) {
  std::string_view t = View(strReply);
  size_t at = t.find("count=\"");
  if (at == std::string_view::npos) return 0;
  size_t start = at + 7;
  size_t end = t.find('"', start);
  if (end == std::string_view::npos) return 0;
  return std::atoi(std::string(t.substr(start, end - start)).c_str());
}

int CJsonParser::GetXmlItem(const CStringA& strReply, int nCapacity, int& nCount, CStringA* pItems) {
  nCount = 0;
  std::string_view t = View(strReply), item;
  size_t pos = 0;
  while (nCount < nCapacity && pItems && NextItem(t, pos, item)) {
    pItems[nCount++] = CStringA(item.data(), static_cast<int>(item.size()));
  }
  return 1;
}

BOOL CJsonParser::GetXmlItemName(const CStringA& strReply, int nCapacity, strXmlIdName* pPairs, int& nCount) {
  if (nCapacity <= 0) {
    nCount = 0;  // no room: no items and no names
    return TRUE;
  }
  if (!pPairs) return FALSE;
  std::string_view t = View(strReply), item;
  size_t pos = 0;
  int k = 0;
  const bool utf8 = ::GetACP() == CP_UTF8;
  while (k < nCapacity && NextItem(t, pos, item)) pPairs[k++].strID = AnsiText(item, utf8);
  int m = 0;
  pos = 0;
  while (m < nCapacity) {
    size_t open = t.find("![CDATA[", pos);
    if (open == std::string_view::npos) break;
    size_t start = open + 8;
    size_t close = t.find("]]></name>", start);
    if (close == std::string_view::npos) break;
    pPairs[m++].strName = Utf8ToWide(t.data() + start, close - start);
    pos = close + 10;
  }
  if (k != m) return FALSE;
  nCount = k;
  return TRUE;
}

BOOL CJsonParser::ParseXmlPersonInfo(const CStringA& strReply, strFaceUser* pUser) {
  if (!pUser) return FALSE;
  tinyxml2::XMLDocument doc;
  if (doc.Parse(strReply.GetString(), static_cast<size_t>(strReply.GetLength())) != tinyxml2::XML_SUCCESS) return FALSE;
  const tinyxml2::XMLElement* root = doc.RootElement();
  if (!root) {
    std::printf("No root element found\n");
    return FALSE;
  }
  const auto* id = root->FirstChildElement("personID");
  if (!id) return FALSE;
  pUser->strUUID = ElementText(id, false);
  const auto* info = root->FirstChildElement("personInfo");
  const auto* name = info ? info->FirstChildElement("name") : nullptr;
  if (!name) return FALSE;
  pUser->strName = ElementText(name, true);
  if (const auto* e = info->FirstChildElement("identifyNumber")) pUser->strOrg = ElementText(e, false);
  if (const auto* e = info->FirstChildElement("comment")) pUser->strID1 = ElementText(e, true);
  return TRUE;
}

int CJsonParser::ParseXmlFaceImages(const CStringA& strReply, int nCapacity, CStringA* pPictures, int& nCount) {
  nCount = 0;
  tinyxml2::XMLDocument doc;
  if (doc.Parse(strReply.GetString(), static_cast<size_t>(strReply.GetLength())) != tinyxml2::XML_SUCCESS) return 0;
  const tinyxml2::XMLElement* root = doc.RootElement();
  if (!root) return 0;
  const auto* imgs = root->FirstChildElement("faceImgs");
  if (!imgs) return 0;
  int count = imgs->IntAttribute("count", 0);
  if (count < 1) count = 0;
  nCount = count;
  if (count > nCapacity) return count;
  const auto* item = imgs->FirstChildElement("item");
  if (!item) return 1;
  int stored = 0;
  for (; item; item = item->NextSiblingElement()) {
    const auto* data = item->FirstChildElement("pictureData");
    if (!data) return 0;
    if (stored < nCapacity && pPictures) {
      const char* text = data->GetText();
      pPictures[stored++] = CStringA(text ? text : "");
    }
  }
  return 1;
}
