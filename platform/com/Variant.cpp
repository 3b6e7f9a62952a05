// VARIANT lifetime and conversions. Conversions go through one intermediate
// number (signed, unsigned or real), so every pair of numeric types, booleans
// and texts shares the same range checks and rounding.
#include "platform/com/Variant.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "platform/com/ComErrors.h"
#include "platform/com/IDispatch.h"
#include "platform/com/SafeArray.h"

namespace {

// The types a VARIANT can hold directly. VT_VARIANT is left out because it occurs only behind
// VT_BYREF, which IsSupportedType handles.
bool IsScalarType(VARTYPE vt) {
  switch (vt) {
    case VT_EMPTY:
    case VT_NULL:
    case VT_I1:
    case VT_I2:
    case VT_I4:
    case VT_I8:
    case VT_INT:
    case VT_UI1:
    case VT_UI2:
    case VT_UI4:
    case VT_UI8:
    case VT_UINT:
    case VT_R4:
    case VT_R8:
    case VT_BOOL:
    case VT_ERROR:
    case VT_BSTR:
    case VT_DISPATCH:
    case VT_UNKNOWN:
      return true;
    default:
      return false;
  }
}

// The gate the public functions use before they touch a value's union. Arrays pass only with VT_R8
// elements, by value or by reference, and a reference must name a type that has storage to point
// to, so VT_EMPTY and VT_NULL fail there.
bool IsSupportedType(VARTYPE vt) {
  if (vt & VT_ARRAY) return (vt & ~VT_ARRAY & ~VT_BYREF) == VT_R8;
  if (vt & VT_BYREF) {
    const VARTYPE base = vt & ~VT_BYREF;
    return base == VT_VARIANT || (IsScalarType(base) && base != VT_EMPTY && base != VT_NULL);
  }
  return IsScalarType(vt);
}

// A reference is resolved to a plain VARIANT that shares (does not own) the
// referred value. A reference to a VARIANT is followed one level.
bool Dereference(const VARIANT* src, VARIANT& plain) {
  if (!(src->vt & VT_BYREF)) {
    plain = *src;
    return true;
  }
  const VARTYPE base = src->vt & ~VT_BYREF;
  VariantInit(&plain);
  if (!src->byref) return false;
  if (base == VT_VARIANT) {
    // Refusing a reference inside a reference keeps the result plain, as CopyPlain and the
    // converters expect, and rules out endless chains.
    if (src->pvarVal->vt & VT_BYREF) return false;
    plain = *src->pvarVal;
    return true;
  }
  plain.vt = base;
  // Only the array pointer is taken over, so plain must never be passed to VariantClear: that
  // would destroy the array the reference's owner still holds.
  if (base & VT_ARRAY) {
    plain.parray = *src->pparray;
    return true;
  }
  // Types of equal size share a case because only the bits are moved. ToNumber later reads them
  // through the member that fits vt, which settles the sign.
  switch (base) {
    case VT_I1:
    case VT_UI1:
      plain.bVal = *src->pbVal;
      break;
    case VT_I2:
    case VT_UI2:
    case VT_BOOL:
      plain.iVal = *src->piVal;
      break;
    case VT_I4:
    case VT_UI4:
    case VT_INT:
    case VT_UINT:
    case VT_ERROR:
      plain.lVal = *src->plVal;
      break;
    case VT_R4:
      plain.fltVal = *src->pfltVal;
      break;
    case VT_R8:
      plain.dblVal = *src->pdblVal;
      break;
    case VT_I8:
    case VT_UI8:
      plain.llVal = *src->pllVal;
      break;
    case VT_BSTR:
      plain.bstrVal = *src->pbstrVal;
      break;
    case VT_DISPATCH:
      plain.pdispVal = *src->ppdispVal;
      break;
    case VT_UNKNOWN:
      plain.punkVal = *src->ppunkVal;
      break;
    default:
      return false;
  }
  return true;
}

// Copies a plain (non-reference) value, taking its own BSTR, reference or array.
HRESULT CopyPlain(VARIANT* dest, const VARIANT& src) {
  // Starts as a bitwise copy, which is enough for plain numbers; the branches below replace or
  // count what must be owned. dest is written only on success and its old content is not freed, so
  // callers pass an empty one.
  VARIANT v = src;
  if (src.vt & VT_ARRAY) {
    const HRESULT hr = SafeArrayCopy(src.parray, &v.parray);
    if (FAILED(hr)) return hr;
  } else if (src.vt == VT_BSTR) {
    if (src.bstrVal) {
      // Copies by stored length and not up to a terminator, so text with embedded null characters
      // survives whole.
      v.bstrVal = SysAllocStringLen(src.bstrVal, SysStringLen(src.bstrVal));
      if (!v.bstrVal) return E_OUTOFMEMORY;
    }
  } else if (src.vt == VT_DISPATCH || src.vt == VT_UNKNOWN) {
    // Serves VT_DISPATCH as well, since IDispatch derives from IUnknown and both pointers share
    // the union's storage.
    if (src.punkVal) src.punkVal->AddRef();
  }
  *dest = v;
  return S_OK;
}

// The intermediate number of a conversion.
struct Number {
  enum Kind { kSigned, kUnsigned, kReal } kind = kSigned;
  LONGLONG s = 0;
  ULONGLONG u = 0;
  double d = 0;
};

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

// Text without surrounding blanks, as ASCII; false for any other character.
bool TrimmedAscii(BSTR text, std::string& out) {
  const UINT n = SysStringLen(text);
  UINT b = 0, e = n;
  while (b < e && IsBlank(text[b])) ++b;
  while (e > b && IsBlank(text[e - 1])) --e;
  // Blanks inside the text are kept here, so "1 2" gets through and is turned down by
  // ParseNumber's character check.
  for (UINT i = b; i < e; ++i) {
    if (text[i] > 0x7F) return false;
    out.push_back(static_cast<char>(text[i]));
  }
  return true;
}

HRESULT ParseNumber(BSTR text, Number& n) {
  std::string s;
  if (!TrimmedAscii(text, s) || s.empty()) return DISP_E_TYPEMISMATCH;
  // Without this check from_chars would also accept words such as "inf" and "nan" as reals.
  for (char c : s)
    if (!((c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' || c == '+' || c == '-'))
      return DISP_E_TYPEMISMATCH;
  const char* first = s.data();
  const char* last = s.data() + s.size();
  // from_chars takes a leading minus but no plus, so the plus is stepped over.
  if (*first == '+') ++first;
  if (first == last) return DISP_E_TYPEMISMATCH;
  LONGLONG iv;
  // Integers are tried first to stay exact: 9007199254740993 would lose its last digit as a
  // double. "1.5" stops at the point, so ptr is not last and the text is read again as a real.
  auto ir = std::from_chars(first, last, iv);
  if (ir.ec == std::errc() && ir.ptr == last) {
    n.kind = Number::kSigned;
    n.s = iv;
    return S_OK;
  }
  double dv;
  auto dr = std::from_chars(first, last, dv);
  if (dr.ptr != last) return DISP_E_TYPEMISMATCH;
  // Reached for text that is well formed but does not fit a double, such as "1e400".
  if (dr.ec == std::errc::result_out_of_range) return DISP_E_OVERFLOW;
  if (dr.ec != std::errc()) return DISP_E_TYPEMISMATCH;
  n.kind = Number::kReal;
  n.d = dv;
  return S_OK;
}

// Folds only a, and only ASCII letters, so b must already be lower case.
bool EqualsIgnoreCase(const std::string& a, const char* b) {
  if (a.size() != std::strlen(b)) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char c = a[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != b[i]) return false;
  }
  return true;
}

HRESULT ToNumber(const VARIANT& v, Number& n) {
  switch (v.vt) {
    case VT_EMPTY:
      n.kind = Number::kSigned;
      n.s = 0;
      return S_OK;
    case VT_BOOL:
      n.kind = Number::kSigned;
      // Any nonzero boolVal counts as true and becomes -1, the value of VARIANT_TRUE.
      n.s = v.boolVal ? -1 : 0;
      return S_OK;
    case VT_I1:
      n.kind = Number::kSigned;
      // Whether plain char is signed depends on the platform; the cast makes byte 0xFF read as -1
      // everywhere.
      n.s = static_cast<signed char>(v.cVal);
      return S_OK;
    case VT_I2:
      n.kind = Number::kSigned;
      n.s = v.iVal;
      return S_OK;
    case VT_I4:
      n.kind = Number::kSigned;
      n.s = v.lVal;
      return S_OK;
    case VT_INT:
      n.kind = Number::kSigned;
      n.s = v.intVal;
      return S_OK;
    case VT_I8:
      n.kind = Number::kSigned;
      n.s = v.llVal;
      return S_OK;
    case VT_UI1:
      n.kind = Number::kUnsigned;
      n.u = v.bVal;
      return S_OK;
    case VT_UI2:
      n.kind = Number::kUnsigned;
      n.u = v.uiVal;
      return S_OK;
    case VT_UI4:
      n.kind = Number::kUnsigned;
      n.u = v.ulVal;
      return S_OK;
    case VT_UINT:
      n.kind = Number::kUnsigned;
      n.u = v.uintVal;
      return S_OK;
    case VT_UI8:
      n.kind = Number::kUnsigned;
      n.u = v.ullVal;
      return S_OK;
    case VT_R4:
      n.kind = Number::kReal;
      n.d = v.fltVal;
      return S_OK;
    case VT_R8:
      n.kind = Number::kReal;
      n.d = v.dblVal;
      return S_OK;
    case VT_BSTR:
      return ParseNumber(v.bstrVal, n);
    default:
      return DISP_E_TYPEMISMATCH;
  }
}

// Round half to even, independent of the floating-point rounding mode.
double RoundHalfEven(double d) {
  const double r = std::round(d);
  // std::round takes halves away from zero, so exact halves go through d / 2: 2.5 gives 2 *
  // round(1.25) = 2, and 3.5 gives 2 * round(1.75) = 4.
  if (std::fabs(d - std::trunc(d)) == 0.5) return 2.0 * std::round(d / 2.0);
  return r;
}

// The number as a signed integer in [lo, hi]; false when it does not fit.
bool ToSigned(const Number& n, LONGLONG lo, LONGLONG hi, LONGLONG& out) {
  switch (n.kind) {
    case Number::kSigned:
      if (n.s < lo || n.s > hi) return false;
      out = n.s;
      return true;
    case Number::kUnsigned:
      if (n.u > static_cast<ULONGLONG>(hi)) return false;
      out = static_cast<LONGLONG>(n.u);
      return true;
    case Number::kReal: {
      if (std::isnan(n.d)) return false;
      const double r = RoundHalfEven(n.d);
      // Tested before the cast, because casting a double outside the integer's range is undefined.
      // The upper limit is 2^63 itself and excluded, as the largest LONGLONG has no exact double.
      // Infinities fail here too.
      if (r < -9223372036854775808.0 || r >= 9223372036854775808.0) return false;
      const auto i = static_cast<LONGLONG>(r);
      // The range applies to the rounded value: for VT_I1, 127.5 rounds to 128 and fails, while
      // -128.5 rounds to -128 and fits.
      if (i < lo || i > hi) return false;
      out = i;
      return true;
    }
  }
  return false;
}

bool ToUnsigned(const Number& n, ULONGLONG hi, ULONGLONG& out) {
  switch (n.kind) {
    case Number::kSigned:
      if (n.s < 0 || static_cast<ULONGLONG>(n.s) > hi) return false;
      out = static_cast<ULONGLONG>(n.s);
      return true;
    case Number::kUnsigned:
      if (n.u > hi) return false;
      out = n.u;
      return true;
    case Number::kReal: {
      if (std::isnan(n.d)) return false;
      const double r = RoundHalfEven(n.d);
      // The sign is tested after rounding, so -0.5 becomes 0 and is accepted while -0.6 becomes -1
      // and is refused. The upper limit is 2^64, excluded.
      if (r < 0 || r >= 18446744073709551616.0) return false;
      const auto u = static_cast<ULONGLONG>(r);
      if (u > hi) return false;
      out = u;
      return true;
    }
  }
  return false;
}

double ToReal(const Number& n) {
  switch (n.kind) {
    case Number::kSigned:
      return static_cast<double>(n.s);
    case Number::kUnsigned:
      return static_cast<double>(n.u);
    case Number::kReal:
      return n.d;
  }
  return 0;
}

// NaN does not compare equal to 0, so ToBool turns it into VARIANT_TRUE.
bool IsZero(const Number& n) {
  switch (n.kind) {
    case Number::kSigned:
      return n.s == 0;
    case Number::kUnsigned:
      return n.u == 0;
    case Number::kReal:
      return n.d == 0;
  }
  return true;
}

// Widens char by char, which is correct only for ASCII. Text from code pages or UTF-8 must not be
// passed in.
HRESULT MakeBstr(const std::string& ascii, VARIANT& out) {
  std::u16string w(ascii.begin(), ascii.end());
  out.vt = VT_BSTR;
  out.bstrVal = SysAllocStringLen(w.data(), static_cast<UINT>(w.size()));
  return out.bstrVal ? S_OK : E_OUTOFMEMORY;
}

std::string FormatReal(double d, int digits) {
  if (std::isnan(d)) return "NaN";
  if (std::isinf(d)) return d < 0 ? "-Infinity" : "Infinity";
  char buf[64];
  // to_chars ignores the locale, so the decimal separator is always a point. The digit limit hides
  // binary noise: the float 0.1 widens to 0.10000000149..., and 7 digits give "0.1". 1e20 comes
  // out as "1e+20" and gets its capital E below.
  auto r = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::general, digits);
  std::string s(buf, r.ptr);
  for (char& c : s)
    if (c == 'e') c = 'E';
  return s;
}

HRESULT ToText(const VARIANT& v, USHORT flags, VARIANT& out) {
  switch (v.vt) {
    case VT_EMPTY:
      return MakeBstr("", out);
    case VT_BOOL:
      if (flags & VARIANT_ALPHABOOL) return MakeBstr(v.boolVal ? "True" : "False", out);
      return MakeBstr(v.boolVal ? "-1" : "0", out);
    case VT_R4:
      return MakeBstr(FormatReal(v.fltVal, 7), out);
    case VT_R8:
      return MakeBstr(FormatReal(v.dblVal, 15), out);
    default:
      break;
  }
  Number n;
  const HRESULT hr = ToNumber(v, n);
  if (FAILED(hr)) return hr;
  // Reals have returned above, so only the two integer kinds arrive here. A BSTR does not either,
  // since VariantChangeType copies a value that already has the wanted type.
  return MakeBstr(n.kind == Number::kSigned ? std::to_string(n.s) : std::to_string(n.u), out);
}

HRESULT ToBool(const VARIANT& v, VARIANT& out) {
  if (v.vt == VT_BSTR) {
    std::string s;
    // The words are tried first; any other text must parse as a number, so "2" gives true, "0"
    // gives false and "yes" is a type mismatch.
    if (TrimmedAscii(v.bstrVal, s) && (EqualsIgnoreCase(s, "true") || EqualsIgnoreCase(s, "false"))) {
      out.vt = VT_BOOL;
      out.boolVal = EqualsIgnoreCase(s, "true") ? VARIANT_TRUE : VARIANT_FALSE;
      return S_OK;
    }
  }
  Number n;
  const HRESULT hr = ToNumber(v, n);
  if (FAILED(hr)) return hr;
  out.vt = VT_BOOL;
  out.boolVal = IsZero(n) ? VARIANT_FALSE : VARIANT_TRUE;
  return S_OK;
}

HRESULT ToInterface(const VARIANT& v, VARTYPE vt, VARIANT& out) {
  if (v.vt != VT_DISPATCH && v.vt != VT_UNKNOWN) return DISP_E_TYPEMISMATCH;
  out.vt = vt;
  out.punkVal = nullptr;
  // A null pointer converts to a null pointer of the other type, with no object to ask.
  if (!v.punkVal) return S_OK;
  void* p = nullptr;
  const HRESULT hr = v.punkVal->QueryInterface(vt == VT_DISPATCH ? IID_IDispatch : IID_IUnknown, &p);
  if (FAILED(hr)) return E_NOINTERFACE == hr ? DISP_E_TYPEMISMATCH : hr;
  // QueryInterface has already added the reference that out now owns, so no AddRef follows.
  out.punkVal = static_cast<IUnknown*>(p);
  return S_OK;
}

HRESULT ToNumeric(const VARIANT& v, VARTYPE vt, VARIANT& out) {
  Number n;
  HRESULT hr = ToNumber(v, n);
  if (FAILED(hr)) return hr;
  LONGLONG s = 0;
  ULONGLONG u = 0;
  bool ok = true;
  out.vt = vt;
  // Clears the whole union, so that a narrow result such as a BYTE leaves no stale bytes beside
  // it.
  out.llVal = 0;
  switch (vt) {
    case VT_I1:
      // When the value does not fit, s stays 0 and that is stored; the caller drops out because of
      // the DISP_E_OVERFLOW returned at the end.
      ok = ToSigned(n, -128, 127, s);
      out.cVal = static_cast<CHAR>(s);
      break;
    case VT_I2:
      ok = ToSigned(n, -32768, 32767, s);
      out.iVal = static_cast<SHORT>(s);
      break;
    case VT_I4:
    case VT_INT:
      ok = ToSigned(n, std::numeric_limits<LONG>::min(), std::numeric_limits<LONG>::max(), s);
      out.lVal = static_cast<LONG>(s);
      break;
    case VT_I8:
      ok = ToSigned(n, std::numeric_limits<LONGLONG>::min(), std::numeric_limits<LONGLONG>::max(), s);
      out.llVal = s;
      break;
    case VT_UI1:
      ok = ToUnsigned(n, 0xFF, u);
      out.bVal = static_cast<BYTE>(u);
      break;
    case VT_UI2:
      ok = ToUnsigned(n, 0xFFFF, u);
      out.uiVal = static_cast<USHORT>(u);
      break;
    case VT_UI4:
    case VT_UINT:
      ok = ToUnsigned(n, 0xFFFFFFFFu, u);
      out.ulVal = static_cast<ULONG>(u);
      break;
    case VT_UI8:
      ok = ToUnsigned(n, std::numeric_limits<ULONGLONG>::max(), u);
      out.ullVal = u;
      break;
    case VT_R4: {
      const double d = ToReal(n);
      // Infinity and NaN exist as floats and pass through; a finite value beyond float's range,
      // such as 1e39, is an overflow.
      ok = !std::isfinite(d) || std::fabs(d) <= std::numeric_limits<float>::max();
      out.fltVal = static_cast<float>(d);
      break;
    }
    case VT_R8:
      out.dblVal = ToReal(n);
      break;
    default:
      return DISP_E_TYPEMISMATCH;
  }
  return ok ? S_OK : DISP_E_OVERFLOW;
}

}  // namespace

void VariantInit(VARIANT* v) {
  if (!v) return;
  std::memset(v, 0, sizeof *v);
  v->vt = VT_EMPTY;
}

HRESULT VariantClear(VARIANT* v) {
  if (!v) return E_INVALIDARG;
  if (!IsSupportedType(v->vt)) return DISP_E_BADVARTYPE;
  // A reference owns nothing, so it is merely forgotten and the value it points to stays.
  if (!(v->vt & VT_BYREF)) {
    if (v->vt & VT_ARRAY) {
      const HRESULT hr = SafeArrayDestroy(v->parray);
      if (FAILED(hr)) return hr;
    } else if (v->vt == VT_BSTR) {
      SysFreeString(v->bstrVal);
    } else if ((v->vt == VT_DISPATCH || v->vt == VT_UNKNOWN) && v->punkVal) {
      v->punkVal->Release();
    }
  }
  VariantInit(v);
  return S_OK;
}

HRESULT VariantCopy(VARIANT* dest, const VARIANT* src) {
  if (!dest || !src) return E_INVALIDARG;
  // Clearing dest would otherwise free the very value about to be copied.
  if (dest == src) return S_OK;
  if (!IsSupportedType(src->vt)) return DISP_E_BADVARTYPE;
  // The source type is checked before this, so an unsupported one leaves dest intact. If the copy
  // itself then fails, dest stays VT_EMPTY.
  HRESULT hr = VariantClear(dest);
  if (FAILED(hr)) return hr;
  if (src->vt & VT_BYREF) {
    *dest = *src;
    return S_OK;
  }
  return CopyPlain(dest, *src);
}

HRESULT VariantCopyInd(VARIANT* dest, const VARIANT* src) {
  if (!dest || !src) return E_INVALIDARG;
  if (!IsSupportedType(src->vt)) return DISP_E_BADVARTYPE;
  VARIANT plain;
  if (!Dereference(src, plain)) return E_INVALIDARG;
  VARIANT copy;
  VariantInit(&copy);
  // The copy is complete before dest is cleared, so src may be dest itself or refer to something
  // dest owns.
  HRESULT hr = CopyPlain(&copy, plain);
  if (FAILED(hr)) return hr;
  hr = VariantClear(dest);
  if (FAILED(hr)) {
    VariantClear(&copy);
    return hr;
  }
  *dest = copy;
  return S_OK;
}

HRESULT VariantChangeType(VARIANT* dest, const VARIANT* src, USHORT wFlags, VARTYPE vt) {
  if (!dest || !src) return E_INVALIDARG;
  if (!IsSupportedType(src->vt) || (vt & VT_BYREF) || !IsSupportedType(vt)) return DISP_E_BADVARTYPE;
  VARIANT plain;
  if (!Dereference(src, plain)) return E_INVALIDARG;
  VARIANT out;
  VariantInit(&out);
  HRESULT hr;
  // Comes before the refusals below, so a null, an error code or an array can still be copied to
  // its own type though it converts to no other.
  if (plain.vt == vt) {
    hr = CopyPlain(&out, plain);
  } else if (plain.vt == VT_NULL || (vt & VT_ARRAY) || (plain.vt & VT_ARRAY) || vt == VT_NULL || vt == VT_EMPTY ||
             vt == VT_ERROR || plain.vt == VT_ERROR) {
    hr = DISP_E_TYPEMISMATCH;
  } else if (vt == VT_BSTR) {
    hr = ToText(plain, wFlags, out);
  } else if (vt == VT_BOOL) {
    hr = ToBool(plain, out);
  } else if (vt == VT_DISPATCH || vt == VT_UNKNOWN) {
    hr = ToInterface(plain, vt, out);
  } else {
    hr = ToNumeric(plain, vt, out);
  }
  // The converters take ownership only as their last successful step, so a failed out holds
  // nothing to free.
  if (FAILED(hr)) return hr;
  // Only now may dest (which can be src) be freed.
  hr = VariantClear(dest);
  // dest can refuse, for example when it holds a locked array; the finished result then has no
  // owner and is freed here.
  if (FAILED(hr)) {
    VariantClear(&out);
    return hr;
  }
  *dest = out;
  return S_OK;
}
