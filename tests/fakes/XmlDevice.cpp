// The XML protocol of the fake mini device (type 10): one path per command.
#include "FakeDevice.h"

#include <tinyxml2.h>

#include <cstdlib>

namespace zlfake {
namespace {

// Answers one recorded request with one reply: check authorization, parse the body as XML, then
// act on the request path against the shared store. Replies are built by joining strings onto this
// opening, so each builder has to close the config element itself. A refused command shows as a
// non-zero errorCode in the document while the answer's status keeps its default; only failed
// authorization and an unknown path change that status. People added by one request stay in the
// store, where later queries, edits and deletes find them.
const char kHead[] =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
    "<config xmlns=\"http://www.zelvantor.com/ver10/XMLSchema\" version=\"1.0\">\r\n";

// A success reports errorCode 0 whatever code is passed, and a failure without a code reports 1,
// so "fail" never comes with 0.
std::string StatusDoc(bool ok, int code = 0) {
  std::string s = kHead;
  s += "<status errorCode=\"" + std::to_string(ok ? 0 : (code ? code : 1)) + "\">";
  s += ok ? "success" : "fail";
  s += "</status>\r\n</config>\r\n";
  return s;
}

// The text may itself hold the CDATA end mark, so that mark is split over two sections: a]]>b
// becomes <![CDATA[a]]]]><![CDATA[>b]]>, which a parser reads back as a]]>b.
std::string Cdata(const std::string& v) {
  std::string out = "<![CDATA[";
  size_t pos = 0;
  for (;;) {
    size_t at = v.find("]]>", pos);
    if (at == std::string::npos) break;
    out += v.substr(pos, at - pos + 2) + "]]><![CDATA[";
    // Only the two brackets have been written; the ">" opens the next section, and the search
    // cannot find the same mark again.
    pos = at + 2;
  }
  out += v.substr(pos) + "]]>";
  return out;
}

// All text of an element (a value split over several CDATA sections comes whole).
std::string Text(const tinyxml2::XMLElement* e) {
  std::string out;
  // CDATA sections are text nodes in tinyxml2, so this joins plain and CDATA children alike. A
  // null element gives an empty string, the same as an empty element.
  for (const tinyxml2::XMLNode* n = e ? e->FirstChild() : nullptr; n; n = n->NextSibling())
    if (const tinyxml2::XMLText* t = n->ToText()) out += t->Value();
  return out;
}

// Null passes through, so lookups can be nested and handed to Text without a check at each level.
const tinyxml2::XMLElement* Child(const tinyxml2::XMLElement* e, const char* name) {
  return e ? e->FirstChildElement(name) : nullptr;
}

std::string PersonDoc(const Person& p) {
  std::string s = kHead;
  s += "<personID type=\"uint32\">" + p.uuid + "</personID>\r\n";
  s += "<personInfo>\r\n";
  s += "<listType type=\"listType\">whiteList</listType>\r\n";
  s += "<name type=\"string\" maxLen=\"127\">" + Cdata(p.name) + "</name>\r\n";
  s += "<identifyNumber type=\"string\" maxLen=\"127\">" + Cdata(p.organization) + "</identifyNumber>\r\n";
  s += "<telephone type=\"string\" maxLen=\"63\">" + Cdata(p.telephone) + "</telephone>\r\n";
  s += "<comment type=\"string\" maxLen=\"63\">" + Cdata(p.comment) + "</comment>\r\n";
  s += "<accessType type=\"accessType\">" + p.accessType + "</accessType>\r\n";
  s += "</personInfo>\r\n";
  // The count is the true number of pictures. Width and height are kept once per person, so every
  // item below repeats the same pair.
  s += "<faceImgs type=\"list\" maxCount=\"5\" count=\"" + std::to_string(p.pictures.size()) + "\">\r\n";
  for (const auto& pic : p.pictures) {
    s += "<item>\r\n";
    s += "<pictureData type=\"string\" maxLen=\"273080\">" + Cdata(pic) + "</pictureData>\r\n";
    s += "<pictureNum type=\"uint32\">1</pictureNum>\r\n";
    s += "<width type=\"uint32\">" + std::to_string(p.width) + "</width>\r\n";
    s += "<height type=\"uint32\">" + std::to_string(p.height) + "</height>\r\n";
    s += "<format type=\"formatType\">jpg</format>\r\n";
    // This is the length of the decoded image, not of its Base64 text: "QUJD" has four characters
    // but counts as 3.
    s += "<size type=\"uint32\">" + std::to_string(Base64Decode(pic).size()) + "</size>\r\n";
    s += "</item>\r\n";
  }
  s += "</faceImgs>\r\n</config>\r\n";
  return s;
}

// Takes personInfo and faceImgs of a document into the person.
void TakeDoc(Person& p, const tinyxml2::XMLElement* root) {
  const auto* info = Child(root, "personInfo");
  if (info) {
    if (Child(info, "name")) p.name = Text(Child(info, "name"));
    if (Child(info, "identifyNumber")) p.organization = Text(Child(info, "identifyNumber"));
    if (Child(info, "telephone")) p.telephone = Text(Child(info, "telephone"));
    if (Child(info, "comment")) p.comment = Text(Child(info, "comment"));
    if (Child(info, "password")) p.password = Text(Child(info, "password"));
    if (Child(info, "accessType")) p.accessType = Text(Child(info, "accessType"));
  }
  const auto* imgs = Child(root, "faceImgs");
  if (imgs) {
    // A faceImgs element replaces the whole list, and one without usable items empties it; without
    // the element the old pictures stay.
    std::vector<std::string> pics;
    for (const auto* it = imgs->FirstChildElement("item"); it; it = it->NextSiblingElement("item")) {
      std::string pic = Text(Child(it, "pictureData"));
      if (!pic.empty()) pics.push_back(pic);
      // With several items the last one that carries a width or height sets it for the person.
      if (Child(it, "width")) p.width = std::atoi(Text(Child(it, "width")).c_str());
      if (Child(it, "height")) p.height = std::atoi(Text(Child(it, "height")).c_str());
    }
    p.pictures = pics;
  }
}

}  // namespace

FakeDevice::Answer FakeDevice::HandleXml(const RecordedRequest& rq) {
  Answer a;
  a.contentType = "application/xml";
  if (!AuthOk(rq)) {
    a.status = 401;
    a.body = StatusDoc(false, 401);
    return a;
  }
  tinyxml2::XMLDocument doc;
  if (doc.Parse(rq.body.data(), rq.body.size()) != tinyxml2::XML_SUCCESS || !doc.RootElement()) {
    a.body = StatusDoc(false, 2);
    return a;
  }
  const tinyxml2::XMLElement* root = doc.RootElement();
  Store& st = store_;
  // Held until the function returns, so finding a person and changing or copying it is one step
  // for other threads that take this mutex.
  std::lock_guard<std::mutex> l(st.mu);

  if (rq.path == "/GetTargetFace") {
    const auto* q = Child(root, "queryAction");
    std::string kinds;
    // Each type gets a closing ";", so the searches below match the end of a type as well:
    // "byPageNumber;" does not count as "byPageNum;". If both known types are sent, paging wins.
    for (const auto* t = Child(q, "queryType"); t; t = t->NextSiblingElement("queryType")) kinds += Text(t) + ";";
    if (kinds.find("byPageNum;") != std::string::npos) {
      int page = std::atoi(Text(Child(q, "PageNum")).c_str());
      int size = std::atoi(Text(Child(q, "PageSize")).c_str());
      // A missing or non-numeric PageSize reads as 0 and becomes 10; a missing PageNum reads as
      // page 0.
      if (size <= 0) size = 10;
      std::string s = kHead;
      // The count covers everyone in the store, not just the items on this page.
      s += "<personIDList type=\"list\" count=\"" + std::to_string(st.people.size()) + "\">\r\n";
      // Pages start at zero: page 2 with size 10 begins at index 20. A page past the end yields
      // empty lists with a success status.
      size_t from = static_cast<size_t>(page) * static_cast<size_t>(size);
      // Gathered in the same loop as the ids but written after them, so the n-th name belongs to
      // the n-th item.
      std::string names;
      for (size_t i = from; i < st.people.size() && i < from + static_cast<size_t>(size); ++i) {
        s += "<item>" + st.people[i].uuid + "</item>\r\n";
        names += "<name>" + Cdata(st.people[i].name) + "</name>\r\n";
      }
      s += "</personIDList>\r\n<nameList>\r\n" + names + "</nameList>\r\n";
      s += "<status errorCode=\"0\">success</status>\r\n</config>\r\n";
      a.body = s;
      return a;
    }
    if (kinds.find("byPersonID;") != std::string::npos) {
      std::string id = Text(Child(q, "personID"));
      for (const auto& p : st.people)
        if (p.uuid == id) {
          a.body = PersonDoc(p);
          return a;
        }
      a.body = StatusDoc(false, 4);
      return a;
    }
    a.body = StatusDoc(false, 3);
    return a;
  }
  if (rq.path == "/DeleteTargetFace") {
    const auto* d = Child(root, "deleteAction");
    std::string kind = Text(Child(d, "deleteType"));
    if (kind == "removeAll") {
      st.people.clear();
      a.body = StatusDoc(true);
      return a;
    }
    // Any kind except byName reads personID here, but the loop matches just the two known kinds,
    // so an unknown one ends with code 4.
    std::string key = kind == "byName" ? Text(Child(d, "name")) : Text(Child(d, "personID"));
    for (size_t i = 0; i < st.people.size(); ++i) {
      const Person& p = st.people[i];
      // Only the first match goes; others with the same name stay. Returning right after the erase
      // matters, because p no longer refers to the removed person.
      if ((kind == "byName" && p.name == key) || (kind == "byPersonID" && p.uuid == key)) {
        st.people.erase(st.people.begin() + static_cast<long>(i));
        a.body = StatusDoc(true);
        return a;
      }
    }
    a.body = StatusDoc(false, 4);
    return a;
  }
  if (rq.path == "/AddTargetFace") {
    Person p;
    TakeDoc(p, root);
    // The picture check comes before the capacity check, so an add without pictures gets code 5
    // even when the store is full.
    if (p.pictures.empty()) {
      a.body = StatusDoc(false, 5);
      return a;
    }
    if (static_cast<int>(st.people.size()) >= st.maxPeople) {
      a.body = StatusDoc(false, 6);
      return a;
    }
    // The id is drawn after both checks, so a refused add uses up no number.
    p.uuid = std::to_string(st.nextXmlId++);
    st.people.push_back(p);
    a.body = StatusDoc(true);
    return a;
  }
  if (rq.path == "/EditTargetFace") {
    std::string id = Text(Child(root, "personID"));
    for (auto& p : st.people)
      if (p.uuid == id) {
        TakeDoc(p, root);
        a.body = StatusDoc(true);
        return a;
      }
    a.body = StatusDoc(false, 4);
    return a;
  }
  if (rq.path == "/SetDateAndTime") {
    const auto* si = Child(Child(root, "time"), "synchronizeInfo");
    std::string t = Text(Child(si, "currentTime"));
    // Only the length is tested: 19 characters, as in YYYY-MM-DDThh:mm:ss.
    if (t.size() != 19) {
      a.body = StatusDoc(false, 7);
      return a;
    }
    st.lastTime = t;
    a.body = StatusDoc(true);
    return a;
  }
  // Reached only with valid authorization and a body that parsed; an unknown path with a broken
  // body gets code 2 instead.
  a.status = 404;
  a.contentType = "text/html";
  a.body = "<html><body>404 Not Found</body></html>";
  return a;
}

}  // namespace zlfake
