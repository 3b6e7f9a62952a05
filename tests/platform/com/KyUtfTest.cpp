// UTF-8 <-> UTF-16 of the runtime's own texts.
#include <gtest/gtest.h>

#include "platform/com/KyUtf.h"

// Checks that texts survive the way to UTF-8 and back, including one outside the 16-bit range, and
// that malformed input gives replacement characters instead of an error.
TEST(KyUtfTest, ConvertsBothWaysAndReplacesMalformedInput) {
  const std::u16string samples[] = {u"", u"KyTest.Counter", u"Nürnberg", u"지도", u"\U0001F5FA map"};
  for (const std::u16string& s : samples) EXPECT_EQ(KyUtf8ToUtf16(KyUtf16ToUtf8(s)), s);
  EXPECT_EQ(KyUtf16ToUtf8(u"지도"), "\xEC\xA7\x80\xEB\x8F\x84");

  EXPECT_EQ(KyUtf8ToUtf16("a\xFFz"), u"a\uFFFDz");
  // Each byte that cannot be used gives its own U+FFFD: two here, three for the encoded surrogate.
  EXPECT_EQ(KyUtf8ToUtf16("\xE2\x82"), u"\uFFFD\uFFFD");            // cut short
  EXPECT_EQ(KyUtf8ToUtf16("\xC0\xAF"), u"\uFFFD\uFFFD");            // overlong
  EXPECT_EQ(KyUtf8ToUtf16("\xED\xA0\x80"), u"\uFFFD\uFFFD\uFFFD");  // a surrogate
  const char16_t lone[] = {u'a', 0xD800, u'b', 0};
  // The b after the unpaired surrogate is kept; only the surrogate is replaced.
  EXPECT_EQ(KyUtf16ToUtf8(lone),
            "a\xEF\xBF\xBD"
            "b");
  EXPECT_EQ(KyUtf16ToUtf8(static_cast<const OLECHAR*>(nullptr)), "");
}
