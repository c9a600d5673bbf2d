#pragma once
// Helpers over reply texts: jsoncpp parsing that never throws, a light scan for a
// top-level member, and the status verdict of an XML reply.
#include "afx.h"

#include <json/json.h>

#include <string>
#include <string_view>

// Parses a reply into an object; false when it is not JSON or its root is no object.
bool ParseJsonText(const char* p, size_t n, Json::Value& root);
inline bool ParseJsonObject(const CStringA& s, Json::Value& root) {
  return ParseJsonText(s.GetString(), static_cast<size_t>(s.GetLength()), root) && root.isObject();
}

enum class JsonMember { NotObject, Absent, Text, Other };
// Finds a member of the top-level object without building the document.
JsonMember FindTopLevelString(std::string_view text, const char* key, std::string& value);

// 1 success, 0 failure when the XML reply has a status element; -1 when it has none.
int XmlStatusVerdict(std::string_view text);

// JSON string content of a UTF-8 text: quote, backslash and control characters escaped.
std::string JsonEscapeUtf8(const std::string& strText);

// TRUE when the text is not exactly "SUCCESS".
BOOL IsNotSuccessText(const CString& strText);
