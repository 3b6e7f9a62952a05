// The calling conventions every automation member follows, written once so a
// member body is a line or two:
//   - the result goes through one out-parameter: KyOut gives E_POINTER for a
//     null one and writes nothing else;
//   - text crosses as BSTR: KyTextIn converts to the engine's 8-bit text (a
//     null BSTR, or text that cannot be converted, is the empty text),
//     KyTextOut back (the HRESULT of StringToBstr);
//   - VARIANT_BOOL counts as true only for VARIANT_TRUE (-1);
//   - doubles the engine keeps as floats are narrowed to the nearest (KyNarrow);
//   - OLE_COLOR reaches the engine as the COLORREF OleTranslateColor gives;
//   - objects are handed out new, filled, with one reference for the caller
//     (KyHandOut);
//   - no exception ever leaves a member (KyGuard).
#pragma once

#include <climits>
#include <limits>
#include <new>
#include <string>
#include <utility>

#include "core/util/KyConversion.h"
#include "platform/com/ComObject.h"
#include "platform/com/OleColor.h"
#include "platform/com/Variant.h"
#include "platform/kernel/CodePage.h"

// Runs body (returning HRESULT) so that nothing it throws leaves: a failed
// allocation gives E_OUTOFMEMORY, anything else E_UNEXPECTED.
template <class F>
HRESULT KyGuard(F&& body) noexcept {
  try {
    return std::forward<F>(body)();
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  } catch (...) {
    return E_UNEXPECTED;
  }
}

// *pVal = value; E_POINTER for a null pVal.
template <class T, class V>
HRESULT KyOut(T* pVal, V&& value) {
  if (!pVal) return E_POINTER;
  *pVal = static_cast<T>(std::forward<V>(value));
  return S_OK;
}

inline bool KyBoolIn(VARIANT_BOOL value) { return value == VARIANT_TRUE; }
inline VARIANT_BOOL KyBoolOut(bool value) { return value ? VARIANT_TRUE : VARIANT_FALSE; }

// The COLORREF an OLE_COLOR stands for (system colours resolved); 0 when it
// names no colour.
inline COLORREF KyColorIn(OLE_COLOR colour) {
  COLORREF c = 0;
  if (FAILED(OleTranslateColor(colour, nullptr, &c))) return 0;
  return c;
}

// A double for an engine field kept as a 32-bit float: the nearest float;
// beyond the float range the infinity of its sign (a plain cast is undefined
// there).
inline float KyNarrow(double value) {
  constexpr double kMax = std::numeric_limits<float>::max();
  if (value > kMax) return std::numeric_limits<float>::infinity();
  if (value < -kMax) return -std::numeric_limits<float>::infinity();
  return static_cast<float>(value);
}

// A BSTR (up to its first NUL) as 8-bit text in the thread's ANSI code page;
// characters the code page lacks become its default character. The buffer is
// sized by the conversion itself: a fixed two bytes per UTF-16 unit would cut
// text that needs more (most of Hangul in UTF-8) and lose it.
inline std::string KyTextIn(BSTR text) {
  if (!text || !*text) return {};
  const int needed = WideCharToMultiByte(CP_THREAD_ACP, 0, text, -1, nullptr, 0, nullptr, nullptr);
  if (needed <= 1) return {};
  std::string out(static_cast<std::size_t>(needed), '\0');
  if (WideCharToMultiByte(CP_THREAD_ACP, 0, text, -1, out.data(), needed, nullptr, nullptr) != needed) return {};
  out.resize(static_cast<std::size_t>(needed) - 1);  // the terminator
  return out;
}

// 8-bit text into a new BSTR for the caller: E_POINTER for a null pVal,
// E_OUTOFMEMORY when the BSTR cannot be made, E_FAIL when the text is not
// text of the code page (*pVal null then).
inline HRESULT KyTextOut(const std::string& text, BSTR* pVal) { return StringToBstr(text.c_str(), pVal); }

// Hands out a new object of class T as its interface I: creates it (reference
// count 0, FinalConstruct run), lets fill(T&) set it up, then stores it in *pp
// with the caller's one reference. *pp is null on every failure, which is the
// creation's HRESULT (E_POINTER for a null pp, E_OUTOFMEMORY) or what fill
// threw.
template <class T, class I, class Fill>
HRESULT KyHandOut(I** pp, Fill&& fill) {
  if (!pp) return E_POINTER;
  *pp = nullptr;
  CComObject<T>* p = nullptr;
  HRESULT hr = CComObject<T>::CreateInstance(&p);
  if (FAILED(hr)) return hr;
  p->AddRef();
  hr = KyGuard([&] {
    fill(static_cast<T&>(*p));
    return S_OK;
  });
  if (FAILED(hr)) {
    p->Release();
    return hr;
  }
  *pp = static_cast<I*>(p);
  return S_OK;
}

// The same without setting anything up.
template <class T, class I>
HRESULT KyHandOut(I** pp) {
  return KyHandOut<T>(pp, [](T&) {});
}
