/*
 * Parses short XML texts and walks the result with a cursor made of a current parent and a current
 * child. SetDocumentText comes first; it returns false when it met a problem, which GetResult
 * describes, yet the elements it could make out can still be searched. FindElement moves the child
 * forward among its siblings, GetChildPosition hands that place to GetElementText, and IntoElement
 * and OutOfElement change the level. The last test covers the entity name lookup by itself.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/xml/KyHtmlEntities.h"
#include "core/xml/KyXmlDocument.h"

namespace {

// The text of the next child named name of the current element, "<none>" when there is none.
std::string Next(KyXmlDocument& doc, const char* name) {
  // FindElement has to run first, because it moves the position that GetChildPosition then
  // returns. Repeated calls therefore step through the siblings, and an empty element gives ""
  // rather than the marker for a failed search.
  return doc.FindElement(name) ? doc.GetElementText(doc.GetChildPosition()) : "<none>";
}

TEST(KyXmlDocumentTest, FindsChildrenInOrderAndAgainAfterAReset) {
  KyXmlDocument doc;
  ASSERT_TRUE(doc.SetDocumentText("<?xml version=\"1.0\"?>\n<a>\n <b>1</b><c/><b>2</b>\n</a>\n"));
  EXPECT_EQ(doc.GetResult(), "");
  EXPECT_EQ(Next(doc, "b"), "1");
  EXPECT_EQ(Next(doc, "b"), "2");
  EXPECT_EQ(Next(doc, "b"), "<none>");
  EXPECT_EQ(Next(doc, "b"), "<none>") << "a failed search changes nothing";
  doc.ResetChildPosition();
  EXPECT_EQ(Next(doc, "b"), "1");
  EXPECT_EQ(Next(doc, nullptr), "") << "any element: the empty c";
  // The child is now c, and the text after it holds the end tag of the second b; an end tag must
  // not match as an element name.
  EXPECT_EQ(Next(doc, "/b"), "<none>");
  doc.ResetChildPosition();
  EXPECT_EQ(Next(doc, "B"), "<none>") << "names compare byte for byte";
  EXPECT_EQ(Next(doc, "bb"), "<none>");
}

// The walk of the tile source over a level description.
TEST(KyXmlDocumentTest, WalksIntoAndOutOfElements) {
  KyXmlDocument doc;
  ASSERT_TRUE(doc.SetDocumentText(
      "<TileMap><Title>t</Title><Levels>"
      "<Level><Scale>100</Scale><Rows>3</Rows></Level>"
      "<Level><Rows>6</Rows><Scale>50</Scale></Level>"
      "</Levels></TileMap>"));
  EXPECT_FALSE(doc.IntoElement()) << "no current element yet";
  ASSERT_TRUE(doc.FindElement("Levels"));
  ASSERT_TRUE(doc.IntoElement());
  std::string seen;
  // OutOfElement leaves the Level just visited as the current child, so the next search goes on
  // behind it and the loop ends after the second one.
  while (doc.FindElement("Level")) {
    ASSERT_TRUE(doc.IntoElement());
    for (const char* field : {"Scale", "Rows", "Columns"}) {
      seen += field;
      seen += '=' + (doc.FindElement(field) ? doc.GetElementText(doc.GetChildPosition()) : std::string("?")) + ' ';
      // Searches only go forward, and the fields may come in any order. In the second Level, Rows
      // stands before Scale, so without the reset Rows would be missed once Scale was found.
      doc.ResetChildPosition();
    }
    ASSERT_TRUE(doc.OutOfElement());
  }
  EXPECT_EQ(seen, "Scale=100 Rows=3 Columns=? Scale=50 Rows=6 Columns=? ");
  ASSERT_TRUE(doc.OutOfElement());   // back at the root's children
  EXPECT_FALSE(doc.OutOfElement());  // the root has only the document above it
}

struct ProblemCase {
  const char* text;
  const char* problem;  // expected in the report
};

class KyXmlProblemTest : public ::testing::TestWithParam<ProblemCase> {};

TEST_P(KyXmlProblemTest, IsReportedAndTheParseGoesOn) {
  KyXmlDocument doc;
  EXPECT_FALSE(doc.SetDocumentText(GetParam().text));
  // Looks for a fragment, so the report may hold other entries and a case may give only the start
  // of its entry.
  EXPECT_NE(doc.GetResult().find(GetParam().problem), std::string::npos) << doc.GetResult();
}

// Offsets count characters from 0. In the first case b starts at 3 and offset2 is 11, just past
// the end tag of a that showed b to be unended; in the second the stray end tag starts at 4. The
// cases with type= break off inside a construct, and the type names which one.
INSTANTIATE_TEST_SUITE_P(
    Damaged, KyXmlProblemTest,
    ::testing::Values(ProblemCase{"<a><b>1</a>", "<unended_start_tag tagname=\"b\" offset=\"3\" offset2=\"11\"/>"},
                      ProblemCase{"<a>x</c></a>", "<lone_end_tag tagname=\"c\" offset=\"4\"/>"},
                      ProblemCase{"<a/><b/>", "<root_has_sibling"}, ProblemCase{"just text", "<no_root_element/>"},
                      ProblemCase{"", "<no_root_element/>"}, ProblemCase{"<a>< b></a>", "<first_tag_syntax"},
                      ProblemCase{"<a><!x></a>", "<exclamation_tag_syntax"},
                      ProblemCase{"<a><!-x></a>", "<comment_tag_syntax"},
                      ProblemCase{"<a><![X[y]]></a>", "<cdata_section_syntax"},
                      ProblemCase{"<a attr=\"x>", "type=\"start_tag\""}, ProblemCase{"<a></a", "type=\"end_tag\""},
                      ProblemCase{"<a><!-- never", "type=\"comment\""},
                      ProblemCase{"<a><![CDATA[x", "type=\"cdata_section\""},
                      ProblemCase{"<?xml", "type=\"processing_instruction\""},
                      ProblemCase{"<!DOCTYPE a [<!ENTITY x 'y'>", "type=\"document_type\""},
                      ProblemCase{"<a><", "type=\"tag\""}));

TEST(KyXmlDocumentTest, UnendedElementHoldsNothingAndItsChildrenFollowIt) {
  KyXmlDocument doc;
  ASSERT_FALSE(doc.SetDocumentText("<a><b>1<c>2</c></a>"));
  EXPECT_EQ(Next(doc, "b"), "") << "b holds nothing";
  EXPECT_EQ(Next(doc, "c"), "2") << "c is b's following sibling under a";
  doc.ResetChildPosition();
  ASSERT_TRUE(doc.FindElement("b"));
  // Passes whether IntoElement refuses the empty b or enters it and finds no c there.
  EXPECT_FALSE(doc.IntoElement() && doc.FindElement("c"));
}

TEST(KyXmlDocumentTest, LoneEndTagLeavesTheElementComplete) {
  KyXmlDocument doc;
  ASSERT_FALSE(doc.SetDocumentText("<r><a>x</c>y</a></r>"));
  EXPECT_EQ(Next(doc, "a"), "xy") << "the text around the stray tag";
}

TEST(KyXmlDocumentTest, RootWithSiblingIsSearchedAsTheRoot) {
  KyXmlDocument doc;
  // Both roots hold an x, but only the one with text 1 is reachable.
  ASSERT_FALSE(doc.SetDocumentText("<a><x>1</x></a><b><x>2</x></b>"));
  EXPECT_EQ(Next(doc, "x"), "1");
  EXPECT_EQ(Next(doc, "x"), "<none>");
}

TEST(KyXmlDocumentTest, ElementText) {
  struct Case {
    const char* content;
    const char* text;
  };
  // References that cannot be decoded stay as written: 1114112 is 0x110000, one past the last
  // Unicode code point, and D800 is a surrogate. CDATA text is copied without decoding. In the
  // mixed case the blanks after the CDATA section add nothing, although those around 12 are kept.
  const Case cases[] = {
      {" 12 ", " 12 "},                      // surrounding blanks stay
      {"&amp;&lt;&gt;&quot;&apos;", "&<>\"'"},
      {"&#65;&#x42;&#X43;", "ABC"},
      {"&Auml;&auml;&eacute;&sigma;&rarr;&rArr;", "\xC3\x84\xC3\xA4\xC3\xA9\xCF\x83\xE2\x86\x92\xE2\x87\x92"},
      {"&AMP;&Amp;", "&&"},                  // any case when the name is not HTML's as written
      {"&nosuch;&#;&#x;&#0;&#12a;&;", "&nosuch;&#;&#x;&#0;&#12a;&;"},
      {"&#1114112;&#xD800;&#99999999;", "&#1114112;&#xD800;&#99999999;"},  // no such character
      {"&#x1F600;", "\xF0\x9F\x98\x80"},      // beyond the 16-bit plane
      {"&verylongname;", "&verylongname;"},  // no ";" within nine characters
      {"a & b", "a & b"},
      {"<![CDATA[<x>&amp;</x>]]>", "<x>&amp;</x>"},
      {"one<!-- no --> two <?pi?><![CDATA[ three]]>\n ", "one two  three"},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.content);
    KyXmlDocument doc;
    ASSERT_TRUE(doc.SetDocumentText(std::string("<r><e>") + c.content + "</e></r>"));
    ASSERT_TRUE(doc.FindElement("e"));
    EXPECT_EQ(doc.GetElementText(doc.GetChildPosition()), c.text);
  }
  KyXmlDocument doc;
  ASSERT_TRUE(doc.SetDocumentText("<r><e>text<f/>more</e><g/></r>"));
  ASSERT_TRUE(doc.FindElement("e"));
  EXPECT_EQ(doc.GetElementText(doc.GetChildPosition()), "") << "an element holding elements";
  ASSERT_TRUE(doc.FindElement("g"));
  EXPECT_EQ(doc.GetElementText(doc.GetChildPosition()), "") << "an empty element";
  // Positions that belong to no element, before, at or beyond the text, give an empty string.
  EXPECT_EQ(doc.GetElementText(0), "");
  EXPECT_EQ(doc.GetElementText(-5), "");
  EXPECT_EQ(doc.GetElementText(1000), "");
}

TEST(KyXmlDocumentTest, QuotedGreaterThanAndEmptyTagsInAttributes) {
  KyXmlDocument doc;
  // Neither the > nor the slash inside quotes counts as part of the tag's end, so e stays open and
  // holds v. The unquoted slash does end f, which makes g its sibling and not its child.
  ASSERT_TRUE(doc.SetDocumentText("<r><e a='x>y' b=\"/\">v</e><f a=\"1\"/><g>w</g></r>"));
  EXPECT_EQ(Next(doc, "e"), "v");
  EXPECT_EQ(Next(doc, "g"), "w");
}

TEST(KyXmlDocumentTest, NullTextClearsAndDeepNestingStaysIterative) {
  KyXmlDocument doc;
  ASSERT_TRUE(doc.SetDocumentText("<a><b>1</b></a>"));
  // Null replaces the earlier document with nothing, so b can no longer be found. The cast fixes
  // the argument type, as the function is also called with std::string.
  EXPECT_FALSE(doc.SetDocumentText(static_cast<const char*>(nullptr)));
  EXPECT_FALSE(doc.FindElement("b"));
  // Half a million open elements, none ended.
  std::string deep;
  // A parser that called itself for each level could exhaust the stack at this depth.
  for (int i = 0; i < 500000; ++i) deep += "<a>";
  EXPECT_FALSE(doc.SetDocumentText(deep));
  EXPECT_FALSE(doc.FindElement("a")) << "the root holds nothing: every a follows it";
  // Long names and tags are kept whole.
  const std::string name(5000, 'n');
  ASSERT_TRUE(doc.SetDocumentText("<r><" + name + ">v</" + name + "></r>"));
  EXPECT_EQ(Next(doc, name.c_str()), "v");
}

TEST(KyXmlDocumentTest, ReportStopsGrowingNearAThousandCharacters) {
  std::string text = "<a>";
  for (int i = 0; i < 1000; ++i) text += "</x>";
  text += "</a>";
  KyXmlDocument doc;
  EXPECT_FALSE(doc.SetDocumentText(text));
  // One entry for a stray x takes about 38 characters, so a thousand would need some 38000. The
  // lower bound shows that the report fills up before it stops; the upper one leaves room for the
  // entry that crosses the limit.
  EXPECT_GE(doc.GetResult().size(), 1000u);
  EXPECT_LT(doc.GetResult().size(), 1100u);
}

TEST(KyHtmlEntitiesTest, CaseOfTheNameAsWrittenFirst) {
  EXPECT_EQ(KyLookupHtmlEntity("auml"), U'\u00E4');
  EXPECT_EQ(KyLookupHtmlEntity("Auml"), U'\u00C4');
  // AUML is not a name as written, so the search that ignores case decides, and it gives the
  // capital letter although auml would match as well.
  EXPECT_EQ(KyLookupHtmlEntity("AUML"), U'\u00C4');
  EXPECT_EQ(KyLookupHtmlEntity("amp"), U'&');
  EXPECT_EQ(KyLookupHtmlEntity("nbsp"), U'\u00A0');
  EXPECT_EQ(KyLookupHtmlEntity("euro"), U'\u20AC');
  // Zero stands for an unknown name.
  EXPECT_EQ(KyLookupHtmlEntity("nosuch"), 0u);
  EXPECT_EQ(KyLookupHtmlEntity(""), 0u);
}

}  // namespace
