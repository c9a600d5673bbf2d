// XML path editing over tinyxml2.
#include "XmlPath.h"

#include <tinyxml2.h>

#include <cstdio>
#include <string_view>

std::vector<std::string> SplitXmlPath(const std::string& path) {
  std::vector<std::string> names;
  if (path.empty()) return names;
  size_t pos = 0;
  for (;;) {
    size_t slash = path.find('/', pos);
    if (slash == std::string::npos) {
      if (pos < path.size()) names.push_back(path.substr(pos));
      break;
    }
    names.push_back(path.substr(pos, slash - pos));
    pos = slash + 1;
  }
  return names;
}

namespace {

tinyxml2::XMLElement* Walk(tinyxml2::XMLDocument& doc, const CStringA& xml, const std::string& path) {
  if (doc.Parse(xml.GetString(), static_cast<size_t>(xml.GetLength())) != tinyxml2::XML_SUCCESS) {
    std::printf("Error parsing XML content\n");
    return nullptr;
  }
  tinyxml2::XMLElement* e = doc.RootElement();
  if (!e) {
    std::printf("Error parsing XML content\n");
    return nullptr;
  }
  std::vector<std::string> names = SplitXmlPath(path);
  for (size_t i = 1; i < names.size(); ++i) {
    tinyxml2::XMLElement* c = e->FirstChildElement(names[i].c_str());
    if (!c) {
      std::printf("Error: Element not found: %s\n", names[i].c_str());
      return nullptr;
    }
    e = c;
  }
  return e;
}

CStringA Print(tinyxml2::XMLDocument& doc) {
  tinyxml2::XMLPrinter printer;
  doc.Print(&printer);
  int n = printer.CStrSize() - 1;  // without the terminating zero
  return n > 0 ? CStringA(printer.CStr(), n) : CStringA();
}

}  // namespace

CStringA SetXmlElementText(const CStringA& xml, const std::string& path, const CStringA& value, bool cdata) {
  tinyxml2::XMLDocument doc;
  tinyxml2::XMLElement* e = Walk(doc, xml, path);
  if (!e) return CStringA();
  e->DeleteChildren();
  std::string v(value.GetString(), static_cast<size_t>(value.GetLength()));
  if (cdata) {
    // A value holding "]]>" goes over two sections, split inside the marker.
    size_t pos = 0;
    for (;;) {
      size_t at = v.find("]]>", pos);
      std::string part = v.substr(pos, at == std::string::npos ? std::string::npos : at + 2 - pos);
      tinyxml2::XMLText* t = doc.NewText(part.c_str());
      t->SetCData(true);
      e->InsertEndChild(t);
      if (at == std::string::npos) break;
      pos = at + 2;
    }
  } else {
    e->SetText(v.c_str());
  }
  return Print(doc);
}

CStringA SetXmlValue(const CStringA& xml, const std::string& path, const std::string& attribute,
                     const CStringA& value) {
  tinyxml2::XMLDocument doc;
  tinyxml2::XMLElement* e = Walk(doc, xml, path);
  if (!e) return CStringA();
  if (!e->Attribute(attribute.c_str()))
    std::printf("Warning: Attribute '%s' not found. Creating new attribute.\n", attribute.c_str());
  e->SetAttribute(attribute.c_str(), value.GetString());
  return Print(doc);
}
