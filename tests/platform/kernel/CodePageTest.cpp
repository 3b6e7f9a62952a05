/*
 * Checks conversion between code-page bytes and UTF-16 in both directions, and the choice of the
 * codeset behind the ANSI code page. Decode and Encode wrap the usual pair of calls, one for the
 * size and one to fill, and the tables of cases go through them; terminators, refused input and
 * strict mode are tested on the calls directly. The codeset tests depend on the process
 * environment: one changes LC_ALL and puts it back, another starts this executable again under a
 * CP949 locale, where the child test does the checking.
 */
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/kernel/CodePage.h"

extern char** environ;

namespace {

// Conversions through the two calls, sized as their callers size them.
std::u16string Decode(UINT cp, const std::string& bytes, DWORD flags = 0) {
  // The explicit length, rather than -1, keeps a terminator out of the count, so n covers the text
  // alone. Failure and empty input both give 0 here, and both come back as an empty string.
  const int n = MultiByteToWideChar(cp, flags, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
  std::u16string out(static_cast<std::size_t>(n), u'\0');
  if (n > 0) {
    // The filling call must report the same count as the sizing call. A mismatch is recorded as a
    // failure, but the string is still returned for the caller's own comparison.
    EXPECT_EQ(MultiByteToWideChar(cp, flags, bytes.data(), static_cast<int>(bytes.size()), out.data(), n), n);
  }
  return out;
}

std::string Encode(UINT cp, const std::u16string& text, DWORD flags = 0, const char* defaultChar = nullptr,
                   BOOL* usedDefault = nullptr) {
  // usedDefault goes to both calls, so after Encode it holds what the last one wrote: the filling
  // call, or this one when n is 0.
  const int n =
      WideCharToMultiByte(cp, flags, text.data(), static_cast<int>(text.size()), nullptr, 0, defaultChar, usedDefault);
  std::string out(static_cast<std::size_t>(n), '\0');
  if (n > 0) {
    EXPECT_EQ(WideCharToMultiByte(cp, flags, text.data(), static_cast<int>(text.size()), out.data(), n, defaultChar,
                                  usedDefault),
              n);
  }
  return out;
}

// Each entry is checked in both directions, so it needs a text with an exact counterpart in its
// code page. Both pointers are read up to their zero and cannot carry one inside.
struct RoundTrip {
  UINT cp;
  const char* bytes;
  const char16_t* text;
};

TEST(CodePageTest, ConvertsBothWays) {
  // Lengths differ between the sides: the four UTF-8 bytes F0 9F 98 80 become two UTF-16 units,
  // and the last CP949 entry mixes one-byte and two-byte characters, seven bytes for five units.
  const RoundTrip cases[] = {
      {CP_UTF8, "roads", u"roads"},       {CP_UTF8, "\xEA\xB0\x80\xEB\x82\x98", u"가나"},
      {CP_UTF8, "\xC3\x84", u"\u00C4"},   {CP_UTF8, "\xF0\x9F\x98\x80", u"\U0001F600"},  // a surrogate pair
      {949, "\xB0\xA1\xB3\xAA", u"가나"}, {949, "A\xB1\xBC\xB8\xB2 1", u"A굴림 1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    EXPECT_EQ(Decode(c.cp, c.bytes), c.text);
    EXPECT_EQ(Encode(c.cp, c.text), c.bytes);
  }
}

TEST(CodePageTest, TerminatedSourceCountsItsTerminatorAndSmallBuffersFail) {
  // With -1 the source runs to its zero, which is converted and counted too: three bytes for one
  // unit, then z, then the terminator, makes 3.
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "\xEA\xB0\x80z", -1, nullptr, 0), 3);
  char16_t buffer[4] = {u'x', u'x', u'x', u'x'};
  // Two units would hold the text but not its terminator, and that is enough to fail the whole
  // call.
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "\xEA\xB0\x80z", -1, buffer, 2), 0);
  EXPECT_EQ(buffer[0], u'x');  // nothing written
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "\xEA\xB0\x80z", -1, buffer, 3), 3);
  EXPECT_EQ(std::u16string(buffer), u"가z");

  // Three UTF-8 bytes and the terminator make 4, so the 3-byte buffer below is one short.
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"가", -1, nullptr, 0, nullptr, nullptr), 4);
  char bytes[3] = {'x', 'x', 'x'};
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"가", -1, bytes, 3, nullptr, nullptr), 0);
  EXPECT_EQ(bytes[0], 'x');

  // A zero length, a null source and an unknown code page all answer 0, so the return value alone
  // does not tell them apart.
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "a", 0, nullptr, 0), 0);
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, nullptr, -1, nullptr, 0), 0);
  EXPECT_EQ(MultiByteToWideChar(12345, 0, "a", 1, nullptr, 0), 0);  // no such code page
}

TEST(CodePageTest, InvalidBytesBecomeReplacementsOrFailInStrictMode) {
  struct Case {
    UINT cp;
    std::string bytes;
    std::u16string text;
  };
  // Literals are split where a or b follows a hex escape, which would otherwise take the letter as
  // another digit. The number of U+FFFD counts as well: in the UTF-8 cases each bad byte gets its
  // own, so E4 B8 gives two and ED A0 80 gives three.
  const Case cases[] = {
      {CP_UTF8,
       "a\xFF"
       "b",
       u"a\uFFFDb"},
      {CP_UTF8, "a\xE4\xB8", u"a\uFFFD\uFFFD"},  // cut off at the end
      {CP_UTF8,
       "\xC0\xAF"
       "x",
       u"\uFFFD\uFFFDx"},                                // overlong
      {CP_UTF8, "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},  // an encoded surrogate
      {949, "\xB0\xA1\xB0", u"가\uFFFD"},                // lead byte without its trail
      {949,
       "\xFF"
       "a",
       u"\uFFFDa"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    EXPECT_EQ(Decode(c.cp, c.bytes), c.text);
    // The sizing call is enough here, since strict mode must already refuse the input before there
    // is a buffer.
    EXPECT_EQ(
        MultiByteToWideChar(c.cp, MB_ERR_INVALID_CHARS, c.bytes.data(), static_cast<int>(c.bytes.size()), nullptr, 0),
        0);
  }
}

TEST(CodePageTest, LoneSurrogatesAndMissingCharactersGetTheDefaultCharacter) {
  struct Case {
    UINT cp;
    std::u16string text;
    std::string bytes;
  };
  // Every entry needs at least one unit that cannot be converted, because the loop expects the
  // used flag and a strict failure for each. In D800 D800 DC00 the first unit has no low half
  // after it and is replaced, while the other two form U+10000, F0 90 80 80.
  const Case cases[] = {
      {CP_UTF8,
       u"a\xD800"
       "b",
       "a\xEF\xBF\xBD"
       "b"},
      {CP_UTF8, u"a\xDC00", "a\xEF\xBF\xBD"},
      {CP_UTF8, u"\xD800\xD800\xDC00", "\xEF\xBF\xBD\xF0\x90\x80\x80"},  // lone high, then a pair
      {949, u"\u00C4x", "?x"},                                           // CP949 has no A with diaeresis
      {949, u"가\U0001F600", "\xB0\xA1?"},                               // one default for the pair
      {949, u"\xDBFF", "?"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    BOOL used = FALSE;
    EXPECT_EQ(Encode(c.cp, c.text, 0, nullptr, &used), c.bytes);
    EXPECT_TRUE(used);
    // Strict mode: "does not exist in the code page" is a failure.
    EXPECT_EQ(WideCharToMultiByte(c.cp, WC_ERR_INVALID_CHARS, c.text.data(), static_cast<int>(c.text.size()), nullptr,
                                  0, nullptr, nullptr),
              0);
  }
  // Starts as TRUE, the reverse of the loop above, so a FALSE afterwards must have been written by
  // the call.
  BOOL used = TRUE;
  EXPECT_EQ(Encode(949, u"가", 0, nullptr, &used), "\xB0\xA1");
  EXPECT_FALSE(used);
  EXPECT_EQ(Encode(949, u"\u00C4", 0, "*", &used), "*");
  EXPECT_TRUE(used);
}

TEST(CodePageTest, EngineCodesetFollowsTheLocaleNamedByTheEnvironment) {
  const char* saved = std::getenv("LC_ALL");
  // Copied because setenv may invalidate the text getenv pointed to; saved is only tested for null
  // after that.
  const std::string keep = saved ? saved : "";
  struct Case {
    const char* locale;
    const char* codeset;
  };
  // LC_ALL outranks LC_CTYPE and LANG, so setting it alone decides the locale. A name without a
  // codeset or with an unknown one gives UTF-8, and the spelling utf8 is brought to the same form.
  for (const Case& c : {Case{"ko_KR.CP949", "CP949"}, Case{"C", "UTF-8"}, Case{"C.UTF-8", "UTF-8"},
                        Case{"en_US.utf8", "UTF-8"}, Case{"xx_XX.NO-SUCH-CODESET", "UTF-8"}}) {
    setenv("LC_ALL", c.locale, 1);
    EXPECT_EQ(KyDetectEngineCodeset(), c.codeset) << c.locale;
  }
  // An unset variable is not the same as an empty one, so the two are restored differently.
  if (saved)
    setenv("LC_ALL", keep.c_str(), 1);
  else
    unsetenv("LC_ALL");
}

// Run in a child process under a CP949 locale (see the next test).
TEST(CodePageChild, AnsiCodePageIsCp949UnderACp949Locale) {
  // The variable name here and this test's name must match what the parent test below passes, or
  // the checks do not run.
  if (!std::getenv("KY_CODEPAGE_CHILD")) GTEST_SKIP() << "runs only as the child of the test below";
  EXPECT_STREQ(KyGetEngineCodeset(), "CP949");
  EXPECT_EQ(Encode(CP_ACP, u"가"), "\xB0\xA1");
  EXPECT_EQ(Decode(CP_THREAD_ACP, "\xB3\xAA"), u"나");
}

TEST(CodePageTest, AnsiCodePageIsChosenOncePerProcessFromItsLocale) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string v = *e;
    // rfind with position 0 matches only a prefix. The old locale variables are dropped so that
    // the LC_ALL added below is the only one in the list.
    if (v.rfind("LC_ALL=", 0) != 0 && v.rfind("LC_CTYPE=", 0) != 0 && v.rfind("LANG=", 0) != 0) env.push_back(v);
  }
  env.push_back("LC_ALL=ko_KR.CP949");
  env.push_back("KY_CODEPAGE_CHILD=1");
  std::vector<char*> envp;
  // These pointers refer to the strings inside env, so env must be complete before this loop; a
  // later push_back could move them.
  for (auto& v : env) envp.push_back(v.data());
  envp.push_back(nullptr);
  std::string filter = "--gtest_filter=CodePageChild.AnsiCodePageIsCp949UnderACp949Locale";
  std::string exe = "/proc/self/exe";
  char* argv[] = {exe.data(), filter.data(), nullptr};
  pid_t pid;
  ASSERT_EQ(posix_spawn(&pid, "/proc/self/exe", nullptr, nullptr, argv, envp.data()), 0);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  // The exit status has a meaning only after a normal exit, so this comes first. A failed check in
  // the child makes its status non-zero.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
