// Code-page conversion through iconv. UTF-16 is converted in runs of valid
// text (lone surrogates split the runs), and iconv's EILSEQ at a character
// means the code page lacks it, so both kinds of bad input get their
// replacement without guessing. iconv descriptors are cached per thread.
#include "platform/kernel/CodePage.h"

#include <iconv.h>
#include <langinfo.h>
#include <locale.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <map>
#include <new>
#include <string_view>
#include <utility>

namespace {

#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
constexpr const char* kUtf16 = "UTF-16LE";
#else
constexpr const char* kUtf16 = "UTF-16BE";
#endif
constexpr char16_t kReplacement = 0xFFFD;

std::string Upper(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

bool IsUtf8Name(std::string_view name) {
  const std::string u = Upper(name);
  return u == "UTF-8" || u == "UTF8";
}

// One iconv descriptor per (to, from) pair and thread; iconv_t is not
// thread-safe.
class IconvCache {
 public:
  ~IconvCache() {
    for (auto& entry : map_) iconv_close(entry.second);
  }
  // Null when iconv does not know the pair.
  iconv_t Get(const std::string& to, const std::string& from) {
    auto key = std::make_pair(to, from);
    auto it = map_.find(key);
    if (it != map_.end()) {
      iconv(it->second, nullptr, nullptr, nullptr, nullptr);
      return it->second;
    }
    iconv_t cd = iconv_open(to.c_str(), from.c_str());
    if (cd == reinterpret_cast<iconv_t>(-1)) return nullptr;
    map_.emplace(std::move(key), cd);
    return cd;
  }

 private:
  std::map<std::pair<std::string, std::string>, iconv_t> map_;
};

IconvCache& Cache() {
  thread_local IconvCache cache;
  return cache;
}

// The codeset of a locale name such as "ko_KR.CP949@euro": CP949.
std::string CodesetOfLocaleName(const char* name) {
  if (!name) return {};
  std::string_view s(name);
  const auto dot = s.find('.');
  if (dot == std::string_view::npos) return {};
  s.remove_prefix(dot + 1);
  return std::string(s.substr(0, s.find('@')));
}

std::string NormaliseCodeset(const std::string& codeset) {
  const std::string u = Upper(codeset);
  // The C locale's ASCII is a subset of UTF-8, and a process that never set
  // a locale still means ordinary UTF-8 text.
  if (u.empty() || IsUtf8Name(u) || u == "ANSI_X3.4-1968" || u == "ASCII" || u == "US-ASCII") return "UTF-8";
  if (u == "CP949" || u == "UHC") return "CP949";
  if (!Cache().Get(kUtf16, codeset)) return "UTF-8";  // iconv does not know it
  return codeset;
}

// The iconv codeset of a code page number; empty when unknown.
std::string CodesetOf(UINT codePage) {
  switch (codePage) {
    case CP_ACP:
    case CP_THREAD_ACP:
      return KyGetEngineCodeset();
    case CP_UTF8:
      return "UTF-8";
    default:
      return "CP" + std::to_string(codePage);
  }
}

// bytes -> UTF-16. strict: false on undecodable bytes; otherwise each
// becomes U+FFFD. False when iconv does not know the codeset.
bool Decode(const std::string& codeset, const char* source, std::size_t bytes, bool strict, std::u16string& out) {
  iconv_t cd = Cache().Get(kUtf16, codeset);
  if (!cd) return false;
  char* in = const_cast<char*>(source);
  std::size_t inLeft = bytes;
  char16_t buffer[512];
  for (;;) {
    char* outPtr = reinterpret_cast<char*>(buffer);
    std::size_t outLeft = sizeof buffer;
    const std::size_t r = inLeft ? iconv(cd, &in, &inLeft, &outPtr, &outLeft) : 0;
    const int error = r == static_cast<std::size_t>(-1) ? errno : 0;
    if (!error) iconv(cd, nullptr, nullptr, &outPtr, &outLeft);
    out.append(buffer, static_cast<std::size_t>(outPtr - reinterpret_cast<char*>(buffer)) / sizeof(char16_t));
    if (!error) return true;
    if (error == E2BIG) continue;
    if (error != EILSEQ && error != EINVAL) return false;
    // An invalid or cut-off sequence at in: replace its first byte, go on.
    if (strict) return false;
    out.push_back(kReplacement);
    ++in;
    --inLeft;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
  }
}

bool IsHigh(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLow(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// UTF-16 -> bytes. Lone surrogates and characters the codeset lacks become
// defaultChar and set usedDefault, or fail when strict.
bool Encode(const std::string& codeset, const char16_t* source, std::size_t chars, bool strict,
            const std::string& defaultChar, bool& usedDefault, std::string& out) {
  iconv_t cd = Cache().Get(codeset, kUtf16);
  if (!cd) return false;
  char buffer[1024];
  std::size_t i = 0;
  while (i < chars) {
    // The run of well-formed UTF-16 from i.
    std::size_t end = i;
    while (end < chars) {
      if (IsHigh(source[end]) && end + 1 < chars && IsLow(source[end + 1]))
        end += 2;
      else if (IsHigh(source[end]) || IsLow(source[end]))
        break;
      else
        ++end;
    }
    char* in = reinterpret_cast<char*>(const_cast<char16_t*>(source + i));
    std::size_t inLeft = (end - i) * sizeof(char16_t);
    while (inLeft) {
      char* outPtr = buffer;
      std::size_t outLeft = sizeof buffer;
      const std::size_t r = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
      const int error = r == static_cast<std::size_t>(-1) ? errno : 0;
      if (!error) iconv(cd, nullptr, nullptr, &outPtr, &outLeft);
      out.append(buffer, static_cast<std::size_t>(outPtr - buffer));
      if (!error || error == E2BIG) continue;
      if (error != EILSEQ) return false;
      // The character at in has no form in the code page.
      if (strict) return false;
      out += defaultChar;
      usedDefault = true;
      const auto* c = reinterpret_cast<const char16_t*>(in);
      const std::size_t skip = IsHigh(*c) ? 2 : 1;
      in += skip * sizeof(char16_t);
      inLeft -= skip * sizeof(char16_t);
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    i = end;
    if (i < chars) {  // a lone surrogate
      if (strict) return false;
      out += defaultChar;
      usedDefault = true;
      ++i;
    }
  }
  return true;
}

}  // namespace

std::string KyDetectEngineCodeset() {
  std::string codeset;
  if (locale_t loc = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr))) {
    codeset = nl_langinfo_l(CODESET, loc);
    freelocale(loc);
  } else {
    // The locale is not installed: its name still says what text it means.
    for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
      const char* value = std::getenv(variable);
      if (value && *value) {
        codeset = CodesetOfLocaleName(value);
        break;
      }
    }
  }
  return NormaliseCodeset(codeset);
}

const char* KyGetEngineCodeset() {
  static const std::string codeset = KyDetectEngineCodeset();
  return codeset.c_str();
}

int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR source, int sourceBytes, LPWSTR destination,
                        int destinationChars) {
  if (!source || sourceBytes == 0 || sourceBytes < -1 || destinationChars < 0 || (destinationChars > 0 && !destination))
    return 0;
  const std::size_t bytes = sourceBytes == -1 ? std::strlen(source) + 1 : static_cast<std::size_t>(sourceBytes);
  try {
    std::u16string text;
    if (!Decode(CodesetOf(codePage), source, bytes, (flags & MB_ERR_INVALID_CHARS) != 0, text)) return 0;
    if (text.size() > static_cast<std::size_t>(INT_MAX)) return 0;
    const int n = static_cast<int>(text.size());
    if (destinationChars == 0) return n;
    if (n > destinationChars) return 0;
    std::memcpy(destination, text.data(), text.size() * sizeof(char16_t));
    return n;
  } catch (const std::bad_alloc&) {
    return 0;
  }
}

int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR source, int sourceChars, LPSTR destination,
                        int destinationBytes, LPCSTR defaultChar, BOOL* usedDefaultChar) {
  if (usedDefaultChar) *usedDefaultChar = FALSE;
  if (!source || sourceChars == 0 || sourceChars < -1 || destinationBytes < 0 || (destinationBytes > 0 && !destination))
    return 0;
  std::size_t chars = 0;
  if (sourceChars == -1) {
    while (source[chars]) ++chars;
    ++chars;
  } else {
    chars = static_cast<std::size_t>(sourceChars);
  }
  try {
    const std::string codeset = CodesetOf(codePage);
    std::string replacement;
    if (defaultChar && *defaultChar)
      replacement = defaultChar;
    else
      replacement = IsUtf8Name(codeset) ? "\xEF\xBF\xBD" : "?";
    bool used = false;
    std::string text;
    if (!Encode(codeset, source, chars, (flags & WC_ERR_INVALID_CHARS) != 0, replacement, used, text)) return 0;
    if (text.size() > static_cast<std::size_t>(INT_MAX)) return 0;
    const int n = static_cast<int>(text.size());
    if (destinationBytes != 0) {
      if (n > destinationBytes) return 0;
      std::memcpy(destination, text.data(), text.size());
    }
    if (usedDefaultChar) *usedDefaultChar = used ? TRUE : FALSE;
    return n;
  } catch (const std::bad_alloc&) {
    return 0;
  }
}

bool KyConvertCodeset(const char* from, const char* to, std::string_view in, std::string& out) {
  if (!from || !to) return false;
  try {
    iconv_t cd = Cache().Get(to, from);
    if (!cd) return false;
    std::string text;
    text.reserve(in.size() * 2 + 8);
    char* src = const_cast<char*>(in.data());
    std::size_t srcLeft = in.size();
    char buf[1024];
    while (srcLeft > 0) {
      char* dst = buf;
      std::size_t dstLeft = sizeof buf;
      const std::size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
      text.append(buf, static_cast<std::size_t>(dst - buf));
      if (r != static_cast<std::size_t>(-1) || errno == E2BIG) continue;
      // A byte that is not text of from (or a cut character at the end), or
      // a character to lacks: one '?' for it, and on with the next byte.
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
      text += '?';
      ++src;
      --srcLeft;
    }
    char* dst = buf;
    std::size_t dstLeft = sizeof buf;
    iconv(cd, nullptr, nullptr, &dst, &dstLeft);  // a stateful target's closing sequence
    text.append(buf, static_cast<std::size_t>(dst - buf));
    out = std::move(text);
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}
