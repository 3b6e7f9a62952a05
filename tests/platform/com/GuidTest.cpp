// GUID text forms.
#include <gtest/gtest.h>

#include "platform/com/ComErrors.h"
#include "platform/com/ComRuntime.h"
#include "platform/com/Guid.h"
#include "platform/com/IUnknown.h"

namespace {

// Checks that GUIDs turn into braced text and back, through the narrow-string helpers and through
// the COM functions on UTF-16 text. One sample value serves both tests: the first goes there and
// back, the second feeds in texts with one defect each and expects the target to stay unchanged.
constexpr GUID kSample = {0x0F73E4BA, 0x28CF, 0x5EED, {0xBE, 0xA8, 0x18, 0x8D, 0xE7, 0x59, 0x0C, 0x12}};

}  // namespace

TEST(GuidTest, WritesAndReadsTheBracedForm) {
  EXPECT_EQ(KyGuidToString(kSample), "{0F73E4BA-28CF-5EED-BEA8-188DE7590C12}");
  EXPECT_EQ(KyGuidToString(IID_IUnknown), "{00000000-0000-0000-C000-000000000046}");
  GUID g{};
  // Lower-case digits are read as well, though writing gives upper case.
  ASSERT_TRUE(KyGuidFromString("{0f73e4ba-28cf-5eed-bea8-188de7590c12}", g));
  EXPECT_EQ(g, kSample);

  OLECHAR text[39];
  // The text has 32 digits, 4 hyphens and 2 braces, 38 characters in all, so the buffer needs 39
  // with the terminator; the return value counts it too.
  EXPECT_EQ(StringFromGUID2(kSample, text, 38), 0);  // no room for the terminator
  EXPECT_EQ(StringFromGUID2(kSample, text, 39), 39);
  EXPECT_EQ(std::u16string(text), u"{0F73E4BA-28CF-5EED-BEA8-188DE7590C12}");
  CLSID clsid;
  EXPECT_EQ(CLSIDFromString(text, &clsid), S_OK);
  EXPECT_EQ(clsid, kSample);
  LPOLESTR owned = nullptr;
  ASSERT_EQ(StringFromCLSID(kSample, &owned), S_OK);
  EXPECT_EQ(std::u16string(owned), std::u16string(text));
  // StringFromCLSID allocates the text and the caller has to free it with CoTaskMemFree.
  CoTaskMemFree(owned);
}

TEST(GuidTest, RefusesMalformedText) {
  const char* cases[] = {
      "",
      "0F73E4BA-28CF-5EED-BEA8-188DE7590C12",     // no braces
      "{0F73E4BA-28CF-5EED-BEA8-188DE7590C1}",    // short
      "{0F73E4BA-28CF-5EED-BEA8-188DE7590C123}",  // long
      "{0F73E4BA+28CF-5EED-BEA8-188DE7590C12}",   // wrong separator
      "{0F73E4BG-28CF-5EED-BEA8-188DE7590C12}",   // not hex
      "{0F73E4BA-28CF-5EED-BEA8-188DE7590C12 ",   // no closing brace
      "{ F73E4BA-28CF-5EED-BEA8-188DE7590C12}",   // blank
  };
  for (const char* text : cases) {
    GUID g = kSample;
    EXPECT_FALSE(KyGuidFromString(text, g)) << text;
    EXPECT_EQ(g, kSample) << "unchanged on failure: " << text;
  }
  CLSID clsid;
  EXPECT_EQ(CLSIDFromString(u"{0F73E4BA-28CF-5EED-BEA8-188DE7590C12}x", &clsid), CO_E_CLASSSTRING);
  EXPECT_EQ(CLSIDFromString(u"{0F73E4BA-28CF-5EED-BEA8-188DE7590Cé}", &clsid), CO_E_CLASSSTRING);
  EXPECT_EQ(CLSIDFromString(nullptr, &clsid), CO_E_CLASSSTRING);
  IID iid;
  // For malformed text IIDFromString reports E_INVALIDARG, where CLSIDFromString reports
  // CO_E_CLASSSTRING.
  EXPECT_EQ(IIDFromString(u"KyTest.Counter", &iid), E_INVALIDARG);
}
