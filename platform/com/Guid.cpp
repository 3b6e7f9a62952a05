// GUID text forms. The braced form is the registry's and the registrar's.
#include "platform/com/Guid.h"

#include <cstdio>

#include "platform/com/ComErrors.h"
#include "platform/com/ComRuntime.h"

namespace {

// Gives 0 to 15, or -1 for a character that is not a hex digit.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reads digits hex digits at text[pos]; false on any non-hex character.
bool ReadHex(std::string_view text, std::size_t pos, int digits, std::uint32_t& value) {
  // The caller guarantees that pos + digits stays within text, and digits is at most 8 to fit 32
  // bits. For "1F" the value goes from 1 to 0x1F, which is 31.
  value = 0;
  for (int i = 0; i < digits; ++i) {
    const int v = HexValue(text[pos + i]);
    if (v < 0) return false;
    value = (value << 4) | static_cast<std::uint32_t>(v);
  }
  return true;
}

// UTF-16 braced text to 8-bit; anything outside ASCII makes it malformed.
bool NarrowGuidText(LPCOLESTR text, std::string& out) {
  if (!text) return false;
  for (int i = 0; text[i]; ++i) {
    // Stops overlong input early. The bound lets up to 39 characters through, one too many, and
    // the exact length test in KyGuidFromString then rejects them.
    if (i > kGuidTextLength || text[i] > 0x7F) return false;
    out.push_back(static_cast<char>(text[i]));
  }
  return true;
}

}  // namespace

std::string KyGuidToString(REFGUID g) {
  char buf[kGuidTextLength + 1];
  std::snprintf(buf, sizeof buf, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", g.Data1, g.Data2, g.Data3,
                g.Data4[0], g.Data4[1], g.Data4[2], g.Data4[3], g.Data4[4], g.Data4[5], g.Data4[6], g.Data4[7]);
  return buf;
}

bool KyGuidFromString(std::string_view t, GUID& guid) {
  // The length is tested first, so the fixed positions read here and below all lie inside the
  // text.
  if (t.size() != static_cast<std::size_t>(kGuidTextLength) || t[0] != '{' || t[37] != '}' || t[9] != '-' ||
      t[14] != '-' || t[19] != '-' || t[24] != '-')
    return false;
  GUID g{};
  std::uint32_t v;
  if (!ReadHex(t, 1, 8, v)) return false;
  g.Data1 = v;
  if (!ReadHex(t, 10, 4, v)) return false;
  g.Data2 = static_cast<WORD>(v);
  if (!ReadHex(t, 15, 4, v)) return false;
  g.Data3 = static_cast<WORD>(v);
  // Start of each byte's two digits; the step from 22 to 25 skips the dash at 24.
  static constexpr int kBytePos[8] = {20, 22, 25, 27, 29, 31, 33, 35};
  for (int i = 0; i < 8; ++i) {
    if (!ReadHex(t, kBytePos[i], 2, v)) return false;
    g.Data4[i] = static_cast<BYTE>(v);
  }
  guid = g;
  return true;
}

int StringFromGUID2(REFGUID guid, LPOLESTR text, int cchMax) {
  // The buffer needs 39 characters, 38 plus the terminator; with less, nothing is written.
  if (!text || cchMax < kGuidTextLength + 1) return 0;
  const std::string s = KyGuidToString(guid);
  // The text is pure ASCII, so widening each character gives correct UTF-16.
  for (int i = 0; i < kGuidTextLength; ++i) text[i] = static_cast<OLECHAR>(s[i]);
  text[kGuidTextLength] = 0;
  return kGuidTextLength + 1;
}

// On success the caller owns the string and frees it with CoTaskMemFree.
HRESULT StringFromCLSID(REFCLSID clsid, LPOLESTR* text) {
  if (!text) return E_INVALIDARG;
  *text = static_cast<LPOLESTR>(CoTaskMemAlloc((kGuidTextLength + 1) * sizeof(OLECHAR)));
  if (!*text) return E_OUTOFMEMORY;
  StringFromGUID2(clsid, *text, kGuidTextLength + 1);
  return S_OK;
}

HRESULT StringFromIID(REFIID iid, LPOLESTR* text) { return StringFromCLSID(iid, text); }

HRESULT CLSIDFromString(LPCOLESTR text, CLSID* clsid) {
  if (!clsid) return E_INVALIDARG;
  std::string narrow;
  // Both steps must succeed before *clsid is written, so malformed text leaves it as it was.
  if (!NarrowGuidText(text, narrow) || !KyGuidFromString(narrow, *clsid)) return CO_E_CLASSSTRING;
  return S_OK;
}

// Parses as CLSIDFromString does; only the code for malformed text differs.
HRESULT IIDFromString(LPCOLESTR text, IID* iid) {
  if (!iid) return E_INVALIDARG;
  std::string narrow;
  if (!NarrowGuidText(text, narrow) || !KyGuidFromString(narrow, *iid)) return E_INVALIDARG;
  return S_OK;
}
