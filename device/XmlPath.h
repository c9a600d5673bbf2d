#pragma once
// Edits of single elements and attributes of an XML text, addressed by
// slash-separated element paths ("config/personInfo/name"; the first name stands
// for the root element). Each gives the whole edited text, or an empty text.
#include "afx.h"

#include <string>
#include <vector>

std::vector<std::string> SplitXmlPath(const std::string& strPath);
CStringA SetXmlElementText(const CStringA& strXml, const std::string& strPath, const CStringA& strValue, bool bCData);
CStringA SetXmlValue(const CStringA& strXml, const std::string& strPath, const std::string& strAttribute,
                     const CStringA& strValue);
