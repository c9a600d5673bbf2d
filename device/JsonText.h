#pragma once
// Helpers over reply texts: jsoncpp parsing that never throws, a light scan for a
// top-level member, and the status verdict of an XML reply.
#include "afx.h"

#include <json/json.h>

#include <functional>
#include <string>
#include <string_view>

// Parses a reply into an object; false when it is not JSON or its root is no object.
bool ParseJsonText(const char* p, size_t n, Json::Value& root);
inline bool ParseJsonObject(const CStringA& s, Json::Value& root) {
  return ParseJsonText(s.GetString(), static_cast<size_t>(s.GetLength()), root) && root.isObject();
}

// The verdict members of a reply, read without building the document: whether it is
// JSON as ParseJsonText takes it (a UTF-8 byte-order mark, comments and text after
// the value allowed), whether that is an object, and its top-level "status" and
// "command" members (escapes undone) with the number of times each appears.
struct strJsonVerdict {
  bool bJson = false;
  bool bObject = false;
  int nStatus = 0;
  bool bStatusText = false;  // the last "status" is a text
  std::string strStatus;
  int nCommand = 0;
  bool bCommandText = false;
  std::string strCommand;
  // One "status", a text equal to the word.
  bool StatusIs(const char* pszWord) const { return bObject && nStatus == 1 && bStatusText && strStatus == pszWord; }
  // A duplicated "status" or "command" makes the reply a failure whatever it says.
  bool Ambiguous() const { return nStatus > 1 || nCommand > 1; }
};
strJsonVerdict ReadReplyVerdict(std::string_view text);
// A device reply as an object to read a verdict from: false when it is no JSON
// object, or names its "status" or "command" twice.
inline bool ParseJsonReply(const CStringA& s, Json::Value& root) {
  return ParseJsonObject(s, root) &&
         !ReadReplyVerdict(std::string_view(s.GetString(), static_cast<size_t>(s.GetLength()))).Ambiguous();
}

// 1 success, 0 failure when the XML reply has a status element (its whole text is
// "success" and its error code, when given, is 0); -1 when it has none.
int XmlStatusVerdict(std::string_view text);
// An XML reply's success: its status element's verdict when it has one, else the
// word "success" in it. Parses the text only when a quick scan cannot tell.
bool XmlReplySucceeds(std::string_view text);
// The word "success" in the text, not as part of a longer word ("unsuccessful").
bool HasSuccessWord(std::string_view text);

// JSON string content of a UTF-8 text: quote, backslash and control characters escaped.
std::string JsonEscapeUtf8(const std::string& strText);

struct strFaceUser;
// One value of a person's JSON text into the person record, by its parent key, key
// and the device type (the mapping of the person readers; escapes already undone).
void MapUserValue(int nDeviceType, std::string_view parent, std::string_view key, std::string_view value,
                  strFaceUser* pUser);

// The people of a namelist reply as ParseUserList reads them, each handed to
// fnRecord (which may take its texts) instead of being kept in an array. The reply
// is consumed: it shrinks while it is read and is empty afterwards. Returns the
// number of records; nCount gets ParseUserList's count.
int ReadUserListInto(int nDeviceType, CStringA& strReply, int& nCount,
                     const std::function<void(strFaceUser& user)>& fnRecord);

// TRUE when the text is not exactly "SUCCESS".
BOOL IsNotSuccessText(const CString& strText);
