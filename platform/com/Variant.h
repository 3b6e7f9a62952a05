// VARIANT: the tagged value automation passes. It covers the types the
// system's interfaces use: integers of 1 to 8 bytes, float and double,
// VARIANT_BOOL, SCODE errors, BSTR, interface pointers, one-dimensional
// arrays and references (VT_BYREF) to any of these. Currency, dates and
// decimals are not supported (DISP_E_BADVARTYPE). Conversions between texts
// and numbers use the C locale whatever the process locale is.
#pragma once

#include "platform/com/Bstr.h"

struct IUnknown;
struct IDispatch;
struct SAFEARRAY;

using VARTYPE = USHORT;
using VARIANT_BOOL = SHORT;
using SCODE = LONG;
using FLOAT = float;
using DOUBLE = double;
using CHAR = char;
// A handle automation passes as a number: pointer-sized here, so it can carry
// an address on 64-bit systems.
using OLE_HANDLE = LONG_PTR;

constexpr VARIANT_BOOL VARIANT_TRUE = -1;
constexpr VARIANT_BOOL VARIANT_FALSE = 0;

enum : VARTYPE {
  VT_EMPTY = 0,
  VT_NULL = 1,
  VT_I2 = 2,
  VT_I4 = 3,
  VT_R4 = 4,
  VT_R8 = 5,
  VT_CY = 6,
  VT_DATE = 7,
  VT_BSTR = 8,
  VT_DISPATCH = 9,
  VT_ERROR = 10,
  VT_BOOL = 11,
  VT_VARIANT = 12,
  VT_UNKNOWN = 13,
  VT_DECIMAL = 14,
  VT_I1 = 16,
  VT_UI1 = 17,
  VT_UI2 = 18,
  VT_UI4 = 19,
  VT_I8 = 20,
  VT_UI8 = 21,
  VT_INT = 22,
  VT_UINT = 23,
  VT_ARRAY = 0x2000,
  VT_BYREF = 0x4000,
  VT_TYPEMASK = 0x0FFF,
};

struct VARIANT {
  VARTYPE vt;
  WORD wReserved1;
  WORD wReserved2;
  WORD wReserved3;
  union {
    LONGLONG llVal;
    LONG lVal;
    BYTE bVal;
    SHORT iVal;
    FLOAT fltVal;
    DOUBLE dblVal;
    VARIANT_BOOL boolVal;
    SCODE scode;
    BSTR bstrVal;
    IUnknown* punkVal;
    IDispatch* pdispVal;
    SAFEARRAY* parray;
    CHAR cVal;
    USHORT uiVal;
    ULONG ulVal;
    ULONGLONG ullVal;
    INT intVal;
    UINT uintVal;
    BYTE* pbVal;
    SHORT* piVal;
    LONG* plVal;
    LONGLONG* pllVal;
    FLOAT* pfltVal;
    DOUBLE* pdblVal;
    VARIANT_BOOL* pboolVal;
    SCODE* pscode;
    BSTR* pbstrVal;
    IUnknown** ppunkVal;
    IDispatch** ppdispVal;
    SAFEARRAY** pparray;
    VARIANT* pvarVal;
    CHAR* pcVal;
    USHORT* puiVal;
    ULONG* pulVal;
    ULONGLONG* pullVal;
    INT* pintVal;
    UINT* puintVal;
    void* byref;
  };
};
using VARIANTARG = VARIANT;

// VariantChangeType flags.
constexpr USHORT VARIANT_NOVALUEPROP = 0x01;  // accepted; objects are never asked for a value
constexpr USHORT VARIANT_ALPHABOOL = 0x02;    // booleans become "True"/"False", not "-1"/"0"

void VariantInit(VARIANT* v);
// Frees what v owns (BSTR, interface reference, array) and makes it VT_EMPTY.
// DISP_E_BADVARTYPE for an unsupported type, DISP_E_ARRAYISLOCKED for a locked
// array (v is then left as it was).
HRESULT VariantClear(VARIANT* v);
// Deep copy into dest (cleared first): new BSTR, added reference, copied array.
// A reference (VT_BYREF) is copied as a reference.
HRESULT VariantCopy(VARIANT* dest, const VARIANT* src);
// As VariantCopy, but a reference is copied as the value it refers to.
HRESULT VariantCopyInd(VARIANT* dest, const VARIANT* src);
// Converts src (which may be a reference) to the type vt into dest; dest may be
// src. Results: DISP_E_TYPEMISMATCH (no conversion, text that is not a
// number), DISP_E_OVERFLOW (out of the target's range), DISP_E_BADVARTYPE;
// on failure dest is unchanged. Doubles become integers by rounding half to
// even; numbers to text use up to 15 (double) or 7 (float) significant digits.
HRESULT VariantChangeType(VARIANT* dest, const VARIANT* src, USHORT wFlags, VARTYPE vt);
