// VARIANT lifetime and VariantChangeType.
#include <gtest/gtest.h>
#include <unistd.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <string>

#include "platform/com/ComErrors.h"
#include "platform/com/ComObject.h"
#include "platform/com/IDispatch.h"
#include "platform/com/SafeArray.h"
#include "platform/com/Variant.h"

namespace {

// Tests how VARIANTs are converted, copied and cleared. Small builders make the source values, and
// Show turns a result into text with its type in front, so one string comparison checks both type
// and value. Most conversions are rows of one table; separate tests cover the locale, conversion
// in place, references and ownership.
VARIANT Make(VARTYPE vt) {
  VARIANT v;
  VariantInit(&v);
  v.vt = vt;
  return v;
}
VARIANT I4(LONG x) {
  VARIANT v = Make(VT_I4);
  v.lVal = x;
  return v;
}
VARIANT R8(double x) {
  VARIANT v = Make(VT_R8);
  v.dblVal = x;
  return v;
}
VARIANT R4(float x) {
  VARIANT v = Make(VT_R4);
  v.fltVal = x;
  return v;
}
// Takes the raw number, so a test can also build a boolean that is neither VARIANT_TRUE (-1) nor
// VARIANT_FALSE (0).
VARIANT Bool(VARIANT_BOOL x) {
  VARIANT v = Make(VT_BOOL);
  v.boolVal = x;
  return v;
}
VARIANT UI1(BYTE x) {
  VARIANT v = Make(VT_UI1);
  v.bVal = x;
  return v;
}
// The variant owns the string allocated here, so it has to end in VariantClear or in a conversion
// in place that frees it.
VARIANT Str(const char16_t* s) {
  VARIANT v = Make(VT_BSTR);
  v.bstrVal = SysAllocString(s);
  return v;
}

// The value of a converted variant as text, for one table of expectations.
std::string Show(const VARIANT& v) {
  switch (v.vt) {
    case VT_EMPTY:
      return "empty";
    case VT_I1:
      return "i1:" + std::to_string(v.cVal);
    case VT_I2:
      return "i2:" + std::to_string(v.iVal);
    case VT_I4:
      return "i4:" + std::to_string(v.lVal);
    case VT_I8:
      return "i8:" + std::to_string(v.llVal);
    case VT_UI1:
      return "ui1:" + std::to_string(v.bVal);
    case VT_UI2:
      return "ui2:" + std::to_string(v.uiVal);
    case VT_UI4:
      return "ui4:" + std::to_string(v.ulVal);
    case VT_UI8:
      return "ui8:" + std::to_string(v.ullVal);
    case VT_R4:
      return "r4:" + std::to_string(v.fltVal);
    case VT_R8:
      // std::to_string prints six decimals, so 0.1 shows as 0.100000 and smaller differences do
      // not appear.
      return "r8:" + std::to_string(v.dblVal);
    case VT_BOOL:
      return "bool:" + std::to_string(v.boolVal);
    case VT_BSTR: {
      std::string s = "bstr:";
      // Each UTF-16 unit is cut to one char, which is enough for the ASCII texts in these tests.
      // Going by SysStringLen makes a null BSTR show as empty.
      for (UINT i = 0; i < SysStringLen(v.bstrVal); ++i) s.push_back(static_cast<char>(v.bstrVal[i]));
      return s;
    }
    default:
      return "vt" + std::to_string(v.vt);
  }
}

// One row of the conversion table. A text source is allocated while the table is built and freed
// by the loop that runs it.
struct Case {
  VARIANT src;
  VARTYPE to;
  HRESULT hr;
  const char* expected;  // Show() of the result when hr is S_OK
};

// An object that counts its references.
class Probe : public CComObjectRoot, public IDispatch {
 public:
  using Interfaces = KyInterfaceList<IDispatch>;
  HRESULT GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override { return E_NOTIMPL; }
  // Reads the count directly, so that looking at it does not change it.
  LONG Refs() const { return m_dwRef; }
};

}  // namespace

TEST(VariantTest, ChangeTypeConvertsBetweenNumbersTextAndBooleans) {
  // Fractions round to the nearest integer and ties go to the even one: 2.5 gives 2, 3.5 gives 4
  // and the text -7.5 gives -8. The range is checked after rounding, so 2147483647.4 still fits a
  // VT_I4 while 2147483648.0 overflows. Any number but zero becomes VARIANT_TRUE, which is -1 as
  // an integer and as text.
  const Case cases[] = {
      {I4(7), VT_I4, S_OK, "i4:7"},
      {I4(-1), VT_BOOL, S_OK, "bool:-1"},
      {I4(2), VT_BOOL, S_OK, "bool:-1"},
      {I4(0), VT_BOOL, S_OK, "bool:0"},
      {Bool(VARIANT_TRUE), VT_I4, S_OK, "i4:-1"},
      {Bool(1), VT_BOOL, S_OK, "bool:1"},  // same type: kept as it is
      {R8(2.5), VT_I4, S_OK, "i4:2"},      // half to even
      {R8(3.5), VT_I4, S_OK, "i4:4"},
      {R8(-2.5), VT_I2, S_OK, "i2:-2"},
      {R8(2.4999), VT_I4, S_OK, "i4:2"},
      {R8(2147483647.4), VT_I4, S_OK, "i4:2147483647"},
      {R8(2147483648.0), VT_I4, DISP_E_OVERFLOW, nullptr},
      {R8(std::nan("")), VT_I4, DISP_E_OVERFLOW, nullptr},
      {R8(1e300), VT_R4, DISP_E_OVERFLOW, nullptr},
      {R8(0.1), VT_R4, S_OK, "r4:0.100000"},
      {I4(-1), VT_UI4, DISP_E_OVERFLOW, nullptr},
      {I4(256), VT_UI1, DISP_E_OVERFLOW, nullptr},
      {I4(255), VT_UI1, S_OK, "ui1:255"},
      {I4(-129), VT_I1, DISP_E_OVERFLOW, nullptr},
      {UI1(200), VT_I2, S_OK, "i2:200"},
      {I4(40000), VT_I2, DISP_E_OVERFLOW, nullptr},
      {I4(12), VT_R8, S_OK, "r8:12.000000"},
      {Str(u"  12 "), VT_I4, S_OK, "i4:12"},
      {Str(u"+12"), VT_I2, S_OK, "i2:12"},
      {Str(u"-7.5"), VT_I4, S_OK, "i4:-8"},
      {Str(u"1e3"), VT_R8, S_OK, "r8:1000.000000"},
      {Str(u"9223372036854775807"), VT_I8, S_OK, "i8:9223372036854775807"},
      {Str(u"1e999"), VT_R8, DISP_E_OVERFLOW, nullptr},
      {Str(u"12kg"), VT_I4, DISP_E_TYPEMISMATCH, nullptr},
      {Str(u""), VT_I4, DISP_E_TYPEMISMATCH, nullptr},
      {Str(u"inf"), VT_R8, DISP_E_TYPEMISMATCH, nullptr},
      {Str(u"0x10"), VT_I4, DISP_E_TYPEMISMATCH, nullptr},
      {Str(u"true"), VT_BOOL, S_OK, "bool:-1"},
      {Str(u" FALSE "), VT_BOOL, S_OK, "bool:0"},
      {Str(u"3"), VT_BOOL, S_OK, "bool:-1"},
      {Str(u"yes"), VT_BOOL, DISP_E_TYPEMISMATCH, nullptr},
      {I4(-42), VT_BSTR, S_OK, "bstr:-42"},
      {R8(0.1), VT_BSTR, S_OK, "bstr:0.1"},
      {R8(1.0 / 3), VT_BSTR, S_OK, "bstr:0.333333333333333"},
      {R8(1e20), VT_BSTR, S_OK, "bstr:1E+20"},
      {R8(-2.5), VT_BSTR, S_OK, "bstr:-2.5"},
      {R4(0.1f), VT_BSTR, S_OK, "bstr:0.1"},
      {Bool(VARIANT_TRUE), VT_BSTR, S_OK, "bstr:-1"},
      {Make(VT_EMPTY), VT_I4, S_OK, "i4:0"},
      {Make(VT_EMPTY), VT_BSTR, S_OK, "bstr:"},
      {Make(VT_NULL), VT_I4, DISP_E_TYPEMISMATCH, nullptr},
      {I4(1), VT_NULL, DISP_E_TYPEMISMATCH, nullptr},
      {I4(1), VT_DISPATCH, DISP_E_TYPEMISMATCH, nullptr},
      {I4(1), VT_CY, DISP_E_BADVARTYPE, nullptr},
  };
  for (const Case& c : cases) {
    // A plain struct copy: src and the table row now share one BSTR. It is freed through src
    // below, so the row must not be used again.
    VARIANT src = c.src;
    VARIANT dest;
    // The target has to be a valid variant before the call, since a conversion replaces what it
    // holds. Starting empty also lets the check below see that a failure left it alone.
    VariantInit(&dest);
    const HRESULT hr = VariantChangeType(&dest, &src, 0, c.to);
    EXPECT_EQ(hr, c.hr) << Show(src) << " to vt " << c.to;
    if (SUCCEEDED(hr) && c.expected) {
      EXPECT_EQ(Show(dest), c.expected) << Show(src) << " to vt " << c.to;
    }
    if (FAILED(hr)) {
      EXPECT_EQ(dest.vt, VT_EMPTY) << "dest unchanged on failure";
    }
    VariantClear(&dest);
    VariantClear(&src);
  }
}

TEST(VariantTest, ChangeTypeIgnoresTheProcessLocale) {
  // A host may switch to a locale with a decimal comma; texts still use a point.
  const char* old = std::setlocale(LC_NUMERIC, nullptr);
  // Copied because a later setlocale call may overwrite the string that the pointer refers to.
  const std::string saved = old ? old : "C";
  std::string localeDir;
  std::string oldLocPath;
  if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) {
    // Not installed: compile one from the system's locale sources.
    char folder[] = "/tmp/kylocale-XXXXXX";
    // mkdtemp writes the chosen name over the X characters, so folder has to be a writable array.
    ASSERT_NE(::mkdtemp(folder), nullptr);
    localeDir = folder;
    // The last part of the output path is the locale's name, under which setlocale looks for it in
    // the folder given by LOCPATH.
    const std::string cmd = std::string("localedef -i de_DE -f UTF-8 ") + folder + "/de_DE.UTF-8 >/dev/null 2>&1";
    if (std::system(cmd.c_str()) != 0) GTEST_SKIP() << "no locale with a decimal comma can be had";
    // Saved before setenv replaces it, so that the end of the test can put it back.
    if (const char* old = std::getenv("LOCPATH")) oldLocPath = old;
    ::setenv("LOCPATH", folder, 1);
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) GTEST_SKIP() << "no locale with a decimal comma can be had";
  }
  char probe[16];
  std::snprintf(probe, sizeof probe, "%.1f", 1.5);
  ASSERT_STREQ(probe, "1,5");  // the locale is in effect
  // Under this locale a parser that follows it would stop at the point and not read 1.5.
  VARIANT s = Str(u"1.5"), d;
  VariantInit(&d);
  EXPECT_EQ(VariantChangeType(&d, &s, 0, VT_R8), S_OK);
  EXPECT_EQ(d.dblVal, 1.5);
  VARIANT r = R8(2.25);
  // Source and target are the same variant, so the number must be read before the string takes its
  // place.
  EXPECT_EQ(VariantChangeType(&r, &r, 0, VT_BSTR), S_OK);
  EXPECT_EQ(std::u16string(r.bstrVal), u"2.25");
  VariantClear(&r);
  VariantClear(&s);
  // The old locale comes back first, so the process no longer uses the compiled one when its
  // folder is deleted.
  std::setlocale(LC_NUMERIC, saved.c_str());
  if (!localeDir.empty()) {
    if (oldLocPath.empty())
      ::unsetenv("LOCPATH");
    else
      ::setenv("LOCPATH", oldLocPath.c_str(), 1);
    std::filesystem::remove_all(localeDir);
  }
}

TEST(VariantTest, ChangeTypeInPlaceAndThroughReferences) {
  VARIANT v = Str(u"41");
  EXPECT_EQ(VariantChangeType(&v, &v, 0, VT_I4), S_OK);  // the old BSTR is freed, once
  EXPECT_EQ(Show(v), "i4:41");
  VARIANT bad = Str(u"x");
  EXPECT_EQ(VariantChangeType(&bad, &bad, 0, VT_I4), DISP_E_TYPEMISMATCH);
  EXPECT_EQ(Show(bad), "bstr:x");  // unchanged on failure
  VariantClear(&bad);

  double d = 6.5;
  VARIANT ref = Make(VT_BYREF | VT_R8);
  // The variant only points at d, which has to live as long as ref is used.
  ref.pdblVal = &d;
  VARIANT out;
  VariantInit(&out);
  EXPECT_EQ(VariantChangeType(&out, &ref, 0, VT_I4), S_OK);
  // 6.5 lies halfway between 6 and 7 and goes to the even 6; the value is read through the
  // pointer.
  EXPECT_EQ(Show(out), "i4:6");
  EXPECT_EQ(VariantChangeType(&out, &ref, 0, VT_BYREF | VT_I4), DISP_E_BADVARTYPE);

  VARIANT inner = I4(3);
  VARIANT refVar = Make(VT_BYREF | VT_VARIANT);
  // A reference to a whole variant: the conversion follows it to inner and converts the integer
  // found there.
  refVar.pvarVal = &inner;
  EXPECT_EQ(VariantChangeType(&out, &refVar, 0, VT_BSTR), S_OK);
  EXPECT_EQ(Show(out), "bstr:3");
  VariantClear(&out);
  EXPECT_EQ(VariantChangeType(&out, &refVar, VARIANT_ALPHABOOL, VT_BSTR), S_OK);
  VARIANT yes = Bool(VARIANT_TRUE);
  // out still holds the string of the previous call, which the conversion has to free before
  // storing the new one. With this flag a true boolean becomes the word True, where the table
  // above expects -1 without it.
  EXPECT_EQ(VariantChangeType(&out, &yes, VARIANT_ALPHABOOL, VT_BSTR), S_OK);
  EXPECT_EQ(Show(out), "bstr:True");
  VariantClear(&out);
}

TEST(VariantTest, CopyAndClearOwnWhatTheyHold) {
  CComObject<Probe>* probe;
  ASSERT_EQ(CComObject<Probe>::CreateInstance(&probe), S_OK);
  // The test's own reference keeps the probe alive through all the clears, so its count can still
  // be read afterwards.
  probe->AddRef();
  VARIANT a = Make(VT_DISPATCH);
  a.pdispVal = probe;
  // Storing the raw pointer in a added no reference; this one is what VariantClear on a gives
  // back.
  probe->AddRef();
  VARIANT b;
  VariantInit(&b);
  EXPECT_EQ(VariantCopy(&b, &a), S_OK);
  // One reference for the test, one for a and one for b. The conversion to VT_UNKNOWN adds a
  // fourth, and the three clears bring the count back to 1.
  EXPECT_EQ(probe->Refs(), 3);
  VARIANT asUnknown;
  VariantInit(&asUnknown);
  EXPECT_EQ(VariantChangeType(&asUnknown, &a, 0, VT_UNKNOWN), S_OK);
  EXPECT_EQ(probe->Refs(), 4);
  EXPECT_EQ(VariantClear(&asUnknown), S_OK);
  EXPECT_EQ(VariantClear(&b), S_OK);
  EXPECT_EQ(VariantClear(&a), S_OK);
  EXPECT_EQ(probe->Refs(), 1);
  EXPECT_EQ(a.vt, VT_EMPTY);
  probe->Release();

  VARIANT s = Str(u"text"), t;
  VariantInit(&t);
  EXPECT_EQ(VariantCopy(&t, &s), S_OK);
  // A string is duplicated, not shared, so each variant can free its own.
  EXPECT_NE(t.bstrVal, s.bstrVal);
  EXPECT_EQ(std::u16string(t.bstrVal), u"text");
  // Clearing the target first would free the very string that is to be copied.
  EXPECT_EQ(VariantCopy(&t, &t), S_OK);  // onto itself: nothing happens
  VariantClear(&s);
  VariantClear(&t);

  VARIANT arr = Make(VT_ARRAY | VT_R8);
  arr.parray = SafeArrayCreateVector(VT_R8, 0, 2);
  VARIANT arrCopy;
  VariantInit(&arrCopy);
  EXPECT_EQ(VariantCopy(&arrCopy, &arr), S_OK);
  // The array is duplicated like the string, so the lock taken below on one does not hold up the
  // clearing of the other.
  EXPECT_NE(arrCopy.parray, arr.parray);
  void* data;
  // Locks the array: while a caller may hold a pointer to the elements, VariantClear has to refuse
  // instead of freeing them.
  SafeArrayAccessData(arr.parray, &data);
  EXPECT_EQ(VariantClear(&arr), DISP_E_ARRAYISLOCKED);  // left as it was
  EXPECT_EQ(arr.vt, VT_ARRAY | VT_R8);
  // The failed clear kept both the type and the array, so the variant can still be unlocked and
  // then cleared in the normal way.
  SafeArrayUnaccessData(arr.parray);
  EXPECT_EQ(VariantClear(&arr), S_OK);
  EXPECT_EQ(VariantClear(&arrCopy), S_OK);

  double d = 2;
  VARIANT ref = Make(VT_BYREF | VT_R8);
  ref.pdblVal = &d;
  VARIANT deref;
  VariantInit(&deref);
  // Unlike a plain copy this follows the reference, so deref holds the number itself and no longer
  // depends on d.
  EXPECT_EQ(VariantCopyInd(&deref, &ref), S_OK);
  EXPECT_EQ(Show(deref), "r8:2.000000");
  // Freeing through the pointer would be wrong here: d lives on the stack.
  EXPECT_EQ(VariantClear(&ref), S_OK);  // a reference owns nothing
  VARIANT odd = Make(VT_CY);
  // This type is refused for clearing just as it is refused as the target of a conversion.
  EXPECT_EQ(VariantClear(&odd), DISP_E_BADVARTYPE);
}
