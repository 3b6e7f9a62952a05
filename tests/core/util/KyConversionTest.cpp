/*
 * Checks the conversions from the engine's 8-bit text to UTF-16, either into a newly allocated
 * BSTR or into a caller's fixed buffer. Tests with non-ASCII input run only when the engine code
 * page is UTF-8, because the same bytes mean other characters elsewhere.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/util/KyConversion.h"
#include "platform/kernel/CodePage.h"

namespace {

bool EngineIsUtf8() { return std::strcmp(KyGetEngineCodeset(), "UTF-8") == 0; }

// The length comes from the BSTR itself and not from a terminator, so embedded zero characters
// would show up in a comparison.
std::u16string Text(BSTR s) { return s ? std::u16string(s, SysStringLen(s)) : std::u16string(); }

TEST(KyConversionTest, StringToBstrGivesTheCallerANewString) {
  BSTR s = nullptr;
  ASSERT_EQ(StringToBstr("layer 1", &s), S_OK);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(Text(s), u"layer 1");
  SysFreeString(s);

  // Empty text gives a real string of length 0, whereas null text below gives a null BSTR.
  ASSERT_EQ(StringToBstr("", &s), S_OK);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(SysStringLen(s), 0u);
  SysFreeString(s);

  // The out parameter starts as a bad pointer: it must be overwritten without being read or freed.
  s = reinterpret_cast<BSTR>(0x1);
  EXPECT_EQ(StringToBstr(nullptr, &s), S_OK);
  EXPECT_EQ(s, nullptr);
  EXPECT_EQ(StringToBstr("x", nullptr), E_POINTER);
}

TEST(KyConversionTest, StringToBstrUsesTheEngineCodePage) {
  if (!EngineIsUtf8()) GTEST_SKIP() << "engine code page is " << KyGetEngineCodeset();
  BSTR s = nullptr;
  ASSERT_EQ(StringToBstr("\xEB\x8F\x84\xEB\xA1\x9C \xFF", &s), S_OK);
  EXPECT_EQ(Text(s), u"도로 \uFFFD");  // an invalid byte is replaced, not dropped
  SysFreeString(s);
}

TEST(KyConversionTest, AnsiToWideCutsTheTextToTheBuffer) {
  OLECHAR buffer[8];
  EXPECT_EQ(AnsiToWide("ProgId", buffer), buffer);
  EXPECT_EQ(std::u16string(buffer), u"ProgId");

  EXPECT_EQ(std::u16string(AnsiToWide("Ky.Extension", buffer)), u"Ky.Exte");  // 7 and the terminator
  EXPECT_EQ(std::u16string(AnsiToWide(nullptr, buffer)), u"");

  // A buffer of one holds only the terminator, and a size of 0 means that not even that is
  // written.
  OLECHAR one[1] = {u'x'};
  EXPECT_EQ(std::u16string(AnsiToWide("abc", one, 1)), u"");
  OLECHAR untouched[1] = {u'x'};
  AnsiToWide("abc", untouched, 0);
  EXPECT_EQ(untouched[0], u'x');
}

TEST(KyConversionTest, AnsiToWideNeverKeepsHalfASurrogatePair) {
  if (!EngineIsUtf8()) GTEST_SKIP() << "engine code page is " << KyGetEngineCodeset();
  // The emoji takes two UTF-16 units, so with the letter and the terminator the text needs 4.
  // Three would have room for the first half only, which is dropped.
  OLECHAR buffer[3];
  EXPECT_EQ(std::u16string(AnsiToWide("a\xF0\x9F\x98\x80", buffer)), u"a");
  OLECHAR fits[4];
  EXPECT_EQ(std::u16string(AnsiToWide("a\xF0\x9F\x98\x80", fits)), u"a\U0001F600");
}

}  // namespace
