// The XML reply readers and the XML path edits.
#include "DeviceTestUtil.h"
#include "XmlPath.h"

using namespace devtest;

namespace {

TEST(XmlReaders, CountAndItems) {
  CJsonParser p;
  p.SetDeviceInfo(10, nullptr);
  EXPECT_EQ(0, p.GetXmlCount("<a>none</a>"));
  EXPECT_EQ(0, p.GetXmlCount("<a count=\"x\">"));
  EXPECT_EQ(25, p.GetXmlCount("<l count=\"25\"><m count=\"3\">"));
  const char* list = "<l><item>1</item><item><id>2</id></item><item>3</item></l>";
  CStringA items[2];
  int n = -1;
  EXPECT_EQ(1, p.GetXmlItem(list, 2, n, items));
  ASSERT_EQ(2, n);
  EXPECT_EQ("1", S(items[0]));
  EXPECT_EQ("", S(items[1]));  // an item that ends with a child element
}

TEST(XmlReaders, ItemNamesMustPair) {
  CJsonParser p;
  p.SetDeviceInfo(10, nullptr);
  strXmlIdName pairs[10];
  int n = -1;
  const char* ok = "<l><item>1</item><item>2</item></l><n><name><![CDATA[An\xc3\xa4]]></name><name><![CDATA[B]]></name></n>";
  ASSERT_TRUE(p.GetXmlItemName(ok, 10, pairs, n));
  EXPECT_EQ(2, n);
  EXPECT_EQ(u"1", pairs[0].strID);
  EXPECT_EQ("An\xc3\xa4", S(pairs[0].strName));
  n = -1;
  EXPECT_FALSE(p.GetXmlItemName("<item>1</item><item>2</item><name><![CDATA[A]]></name>", 10, pairs, n));
  EXPECT_EQ(-1, n);
  ASSERT_TRUE(p.GetXmlItemName(ok, 0, nullptr, n));  // no room: no items and no names
  EXPECT_EQ(0, n);
  // More items than the capacity: exactly the capacity.
  std::string many;
  for (int i = 0; i < 12; ++i) many += "<item>" + std::to_string(i) + "</item><name><![CDATA[x]]></name>";
  ASSERT_TRUE(p.GetXmlItemName(A(many), 10, pairs, n));
  EXPECT_EQ(10, n);
}

const char kPerson[] =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<config version=\"1.0\">\r\n<personID>17</personID>\r\n"
    "<personInfo><name><![CDATA[J\xc3\xb6rg]]></name><identifyNumber>ORG#12</identifyNumber><comment>c1</comment></personInfo>\r\n"
    "<faceImgs count=\"2\"><item><pictureData>AAA</pictureData></item><item><pictureData>BBB</pictureData></item></faceImgs>\r\n"
    "</config>\r\n";

TEST(XmlReaders, PersonAndFaces) {
  CJsonParser p;
  p.SetDeviceInfo(10, nullptr);
  strFaceUser u;
  u.strID1 = u"keep";
  ASSERT_TRUE(p.ParseXmlPersonInfo(kPerson, &u));
  EXPECT_EQ(u"17", u.strUUID);
  EXPECT_EQ("J\xc3\xb6rg", S(u.strName));
  EXPECT_EQ(u"ORG#12", u.strOrg);
  EXPECT_EQ(u"c1", u.strID1);
  strFaceUser v;
  v.strID1 = u"keep";
  EXPECT_TRUE(p.ParseXmlPersonInfo("<c><personID>1</personID><personInfo><name>N</name></personInfo></c>", &v));
  EXPECT_EQ(u"keep", v.strID1);
  EXPECT_FALSE(p.ParseXmlPersonInfo("<c><personInfo><name>N</name></personInfo></c>", &v));
  EXPECT_FALSE(p.ParseXmlPersonInfo("<c><personID>1</personID></c>", &v));
  EXPECT_FALSE(p.ParseXmlPersonInfo("not xml <", &v));

  int n = -1;
  EXPECT_EQ(2, p.ParseXmlFaceImages(kPerson, 0, nullptr, n));
  EXPECT_EQ(2, n);
  CStringA pics[2];
  EXPECT_EQ(1, p.ParseXmlFaceImages(kPerson, 2, pics, n));
  EXPECT_EQ("BBB", S(pics[1]));
  EXPECT_EQ(1, p.ParseXmlFaceImages("<c><faceImgs count=\"0\"></faceImgs></c>", 0, nullptr, n));
  EXPECT_EQ(0, n);
  EXPECT_EQ(0, p.ParseXmlFaceImages("<c><faceImgs count=\"1\"><item><x/></item></faceImgs></c>", 1, pics, n));
  EXPECT_EQ(0, p.ParseXmlFaceImages("<c></c>", 1, pics, n));
}

TEST(XmlPath, SplitsAtSlashes) {
  struct Case {
    const char* path;
    std::vector<std::string> names;
  } cases[] = {{"", {}}, {"a", {"a"}}, {"a/b/c", {"a", "b", "c"}}, {"a//b", {"a", "", "b"}}, {"a/b/", {"a", "b"}}};
  for (const auto& c : cases) EXPECT_EQ(c.names, SplitXmlPath(c.path)) << c.path;
}

TEST(XmlPath, EditsTextsAndAttributes) {
  const CStringA doc =
      "<root><personInfo><name a=\"1\" maxLen=\"9\" z=\"2\"><![CDATA[old]]><b/></name></personInfo>"
      "<faceImgs><item><width>1</width></item><item><width>2</width></item></faceImgs></root>";
  // The root stands for "config" whatever its name.
  CStringA t = SetXmlElementText(doc, "config/personInfo/name", "new", true);
  ASSERT_FALSE(t.IsEmpty());
  std::string s = S(t);
  EXPECT_NE(std::string::npos, s.find("<![CDATA[new]]>"));
  EXPECT_EQ(std::string::npos, s.find("old"));
  EXPECT_EQ(std::string::npos, s.find("<b/>"));
  s = S(SetXmlElementText(doc, "config/personInfo/name", "a]]>b", true));
  EXPECT_NE(std::string::npos, s.find("<![CDATA[a]]]]><![CDATA[>b]]>"));
  s = S(SetXmlElementText(doc, "config/personInfo/name", "<&>", false));
  EXPECT_NE(std::string::npos, s.find("&lt;&amp;&gt;"));
  s = S(SetXmlElementText(doc, "config/faceImgs/item/width", "640", false));
  EXPECT_NE(std::string::npos, s.find("<width>640</width>"));
  EXPECT_NE(std::string::npos, s.find("<width>2</width>"));  // the first item only
  s = S(SetXmlValue(doc, "config/personInfo/name", "maxLen", "273080"));
  EXPECT_NE(std::string::npos, s.find("a=\"1\" maxLen=\"273080\" z=\"2\""));
  s = S(SetXmlValue(doc, "config/personInfo/name", "new", "v"));
  EXPECT_NE(std::string::npos, s.find("z=\"2\" new=\"v\""));
  EXPECT_TRUE(SetXmlElementText(doc, "config/nothing/name", "x", false).IsEmpty());
  EXPECT_TRUE(SetXmlValue("<a><b></a>", "a/b", "x", "1").IsEmpty());
  EXPECT_TRUE(SetXmlElementText("<?xml version=\"1.0\"?><!-- only -->", "a", "x", false).IsEmpty());
}

}  // namespace
