// Globally unique identifiers: the 16-byte GUID with its braced text form
// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" (upper-case hex when written, either
// case when read). Interface ids, class ids and type-library ids are GUIDs.
#pragma once

#include <string>
#include <string_view>

#include "platform/com/Bstr.h"

struct GUID {
  DWORD Data1;
  WORD Data2;
  WORD Data3;
  BYTE Data4[8];
};
using IID = GUID;
using CLSID = GUID;
using REFGUID = const GUID&;
using REFIID = const IID&;
using REFCLSID = const CLSID&;

constexpr bool IsEqualGUID(REFGUID a, REFGUID b) {
  if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3) return false;
  for (int i = 0; i < 8; ++i)
    if (a.Data4[i] != b.Data4[i]) return false;
  return true;
}
constexpr bool IsEqualIID(REFIID a, REFIID b) { return IsEqualGUID(a, b); }
constexpr bool IsEqualCLSID(REFCLSID a, REFCLSID b) { return IsEqualGUID(a, b); }
constexpr bool operator==(REFGUID a, REFGUID b) { return IsEqualGUID(a, b); }

inline constexpr GUID GUID_NULL = {0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};
inline constexpr IID IID_NULL = GUID_NULL;
inline constexpr CLSID CLSID_NULL = GUID_NULL;

// Length of the braced form without the terminator.
constexpr int kGuidTextLength = 38;

// Braced 8-bit text of a GUID.
std::string KyGuidToString(REFGUID guid);
// Parses the braced form (exactly 38 characters); false leaves guid unchanged.
bool KyGuidFromString(std::string_view text, GUID& guid);

// Writes the braced form with its terminator into text; returns the number of
// characters written including the terminator (39), 0 when cchMax is too small.
int StringFromGUID2(REFGUID guid, LPOLESTR text, int cchMax);
// A new braced string from CoTaskMemAlloc; E_OUTOFMEMORY or E_INVALIDARG.
HRESULT StringFromCLSID(REFCLSID clsid, LPOLESTR* text);
HRESULT StringFromIID(REFIID iid, LPOLESTR* text);
// Braced text to a class id: CO_E_CLASSSTRING when malformed.
HRESULT CLSIDFromString(LPCOLESTR text, CLSID* clsid);
// Braced text to an interface id: E_INVALIDARG when malformed.
HRESULT IIDFromString(LPCOLESTR text, IID* iid);
