// Calling the test module's counter by name through IDispatch: name lookup,
// argument conversion, property puts, results and the errors a client sees.
#include <vector>

#include "platform/com/ComPtr.h"
#include "platform/com/KyMemoryStream.h"
#include "platform/com/KyUtf.h"
#include "tests/com/host/KyComHostFixture.h"
#include "tests/com/host/KyTestInvoke.h"
#include "tests/com/module/KyTestLib.h"

namespace {

class KyDispatchTest : public KyComHostTest, protected KyTestArg {
 protected:
  void SetUp() override {
    KyComHostTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_EQ(counter_.CoCreateInstance(u"KyTest.Counter"), S_OK);
    ASSERT_EQ(counter_.QueryInterface(&dispatch_), S_OK);
  }
  void TearDown() override {
    dispatch_.Release();
    counter_.Release();
    KyComHostTest::TearDown();
  }

  DISPID IdOf(const char16_t* name) {
    LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
    DISPID id = 12345;
    EXPECT_EQ(dispatch_->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id), S_OK) << "name lookup";
    return id;
  }
  HRESULT Call(DISPID id, WORD flags, std::vector<VARIANT> args, VARIANT* result, UINT* argErr = nullptr,
               EXCEPINFO* info = nullptr) {
    return KyInvokeInOrder(dispatch_, id, flags, std::move(args), result, info, argErr);
  }
  LONG Count() {
    LONG n = -1;
    counter_->get_Count(&n);
    return n;
  }

  CComPtr<ICounter> counter_;
  CComPtr<IDispatch> dispatch_;
};

}  // namespace

TEST_F(KyDispatchTest, NamesAreFoundWithoutRegardToCase) {
  EXPECT_EQ(IdOf(u"Count"), ICounterDispId::Count);
  EXPECT_EQ(IdOf(u"cOUNT"), ICounterDispId::Count);
  EXPECT_EQ(IdOf(u"fail"), 40);  // a row with its own DISPID

  LPOLESTR names[] = {const_cast<LPOLESTR>(u"ADD"), const_cast<LPOLESTR>(u"factor"), const_cast<LPOLESTR>(u"Nope")};
  DISPID ids[3];
  EXPECT_EQ(dispatch_->GetIDsOfNames(IID_NULL, names, 3, LOCALE_USER_DEFAULT, ids), DISP_E_UNKNOWNNAME);
  EXPECT_EQ(ids[0], ICounterDispId::Add);
  EXPECT_EQ(ids[1], 1);  // the second parameter
  EXPECT_EQ(ids[2], DISPID_UNKNOWN);

  LPOLESTR unknown[] = {const_cast<LPOLESTR>(u"Counts")};
  EXPECT_EQ(dispatch_->GetIDsOfNames(IID_NULL, unknown, 1, LOCALE_USER_DEFAULT, ids), DISP_E_UNKNOWNNAME);
  EXPECT_EQ(ids[0], DISPID_UNKNOWN);
  EXPECT_EQ(dispatch_->GetIDsOfNames(IID_ICounter, unknown, 1, LOCALE_USER_DEFAULT, ids), DISP_E_UNKNOWNINTERFACE);
}

TEST_F(KyDispatchTest, PropertyPutAndGetConvertTheirValues) {
  KyTestBstr fortyTwo(u" 42 ");
  EXPECT_EQ(Call(IdOf(u"Count"), DISPATCH_PROPERTYPUT, {Text(fortyTwo)}, nullptr), S_OK);
  EXPECT_EQ(Count(), 42);

  KyTestVariant result;
  result.vt = VT_I4;  // an old value is replaced: the result starts empty
  EXPECT_EQ(Call(IdOf(u"count"), DISPATCH_PROPERTYGET, {}, &result), S_OK);
  EXPECT_EQ(result.vt, VT_I4);
  EXPECT_EQ(result.lVal, 42);
  // Clients that do not tell a get from a method call still get the property.
  KyTestVariant asMethod;
  EXPECT_EQ(Call(ICounterDispId::Count, DISPATCH_METHOD | DISPATCH_PROPERTYGET, {}, &asMethod), S_OK);
  EXPECT_EQ(asMethod.lVal, 42);

  KyTestBstr name(u"Busan");
  EXPECT_EQ(Call(ICounterDispId::Name, DISPATCH_PROPERTYPUT, {Text(name)}, nullptr), S_OK);
  KyTestVariant text;
  EXPECT_EQ(Call(ICounterDispId::Name, DISPATCH_PROPERTYGET, {}, &text), S_OK);
  ASSERT_EQ(text.vt, VT_BSTR);
  EXPECT_EQ(std::u16string(text.bstrVal), u"Busan");

  // An enumeration travels as a long.
  EXPECT_EQ(Call(ICounterDispId::Shade, DISPATCH_PROPERTYPUT, {Real(5.0)}, nullptr), S_OK);
  KyShadeEnum shade;
  counter_->get_Shade(&shade);
  EXPECT_EQ(shade, KyVivid);

  // A colour given as a negative long (how clients hold system colours).
  EXPECT_EQ(Call(ICounterDispId::Colour, DISPATCH_PROPERTYPUT, {Long(static_cast<LONG>(0x80000008u))}, nullptr), S_OK);
  OLE_COLOR colour = 1;
  counter_->get_Colour(&colour);
  EXPECT_EQ(colour, RGB(0, 0, 0));

  // A pointer-sized handle comes back whole.
  KyTestVariant address;
  EXPECT_EQ(Call(ICounterDispId::Address, DISPATCH_PROPERTYGET, {}, &address), S_OK);
  OLE_HANDLE direct = 0;
  counter_->get_Address(&direct);
  EXPECT_EQ(address.vt, VT_I8);
  EXPECT_EQ(address.llVal, direct);
}

TEST_F(KyDispatchTest, BooleansArriveAsTheClientConvertsThem) {
  // A long 1 is converted to VARIANT_TRUE; a VT_BOOL holding 1 arrives as 1.
  EXPECT_EQ(Call(ICounterDispId::Enabled, DISPATCH_PROPERTYPUT, {Long(1)}, nullptr), S_OK);
  VARIANT_BOOL flag = 0;
  counter_->get_Enabled(&flag);
  EXPECT_EQ(flag, VARIANT_TRUE);
  VARIANT raw;
  VariantInit(&raw);
  raw.vt = VT_BOOL;
  raw.boolVal = 1;
  EXPECT_EQ(Call(ICounterDispId::Enabled, DISPATCH_PROPERTYPUT, {raw}, nullptr), S_OK);
  counter_->get_Enabled(&flag);
  EXPECT_EQ(flag, 1);
  KyTestBstr no(u"False");
  EXPECT_EQ(Call(ICounterDispId::Enabled, DISPATCH_PROPERTYPUT, {Text(no)}, nullptr), S_OK);
  counter_->get_Enabled(&flag);
  EXPECT_EQ(flag, VARIANT_FALSE);
}

TEST_F(KyDispatchTest, MethodsConvertArgumentsAndReturnResults) {
  counter_->put_Count(1);
  KyTestBstr three(u"3");
  KyTestVariant result;
  // long Amount from text, double Factor from a long; the result is the new count.
  EXPECT_EQ(Call(IdOf(u"Add"), DISPATCH_METHOD, {Text(three), Long(2)}, &result), S_OK);
  EXPECT_EQ(result.vt, VT_I4);
  EXPECT_EQ(result.lVal, 7);

  // By reference.
  LONG amount = 10;
  VARIANT byRef;
  VariantInit(&byRef);
  byRef.vt = VT_BYREF | VT_I4;
  byRef.plVal = &amount;
  EXPECT_EQ(Call(ICounterDispId::Add, DISPATCH_METHOD, {byRef, Real(0.25)}, nullptr), S_OK);  // 7 + lround(2.5)
  EXPECT_EQ(Count(), 10);

  // float and short from a double and text.
  KyTestBstr two(u"2");
  KyTestVariant scaled;
  EXPECT_EQ(Call(ICounterDispId::Scale, DISPATCH_METHOD, {Real(0.5), Text(two)}, &scaled), S_OK);
  EXPECT_EQ(scaled.vt, VT_R8);
  EXPECT_DOUBLE_EQ(scaled.dblVal, 10.0);

  // An interface result, and an interface argument handed back.
  KyTestVariant sibling;
  EXPECT_EQ(Call(ICounterDispId::MakeSibling, DISPATCH_METHOD, {}, &sibling), S_OK);
  ASSERT_EQ(sibling.vt, VT_DISPATCH);
  ASSERT_NE(sibling.pdispVal, nullptr);
  KyTestVariant added;
  EXPECT_EQ(Call(ICounterDispId::AddFrom, DISPATCH_METHOD, {sibling}, &added), S_OK);
  EXPECT_EQ(added.vt, VT_BOOL);
  EXPECT_EQ(added.boolVal, VARIANT_TRUE);
  EXPECT_EQ(Count(), 20);
  VARIANT nothing;
  VariantInit(&nothing);
  nothing.vt = VT_DISPATCH;
  nothing.pdispVal = nullptr;
  EXPECT_EQ(Call(ICounterDispId::AddFrom, DISPATCH_METHOD, {nothing}, &added), S_OK);
  EXPECT_EQ(added.boolVal, VARIANT_FALSE);

  // A VARIANT argument reaches the member as given: an array of doubles.
  KyTestVariant array;
  array.vt = VT_ARRAY | VT_R8;
  array.parray = SafeArrayCreateVector(VT_R8, 0, 2);
  LONG i = 0;
  double v = 4;
  SafeArrayPutElement(array.parray, &i, &v);
  i = 1;
  v = 0.5;
  SafeArrayPutElement(array.parray, &i, &v);
  KyTestVariant sum;
  EXPECT_EQ(Call(ICounterDispId::SumArray, DISPATCH_METHOD, {array}, &sum), S_OK);
  EXPECT_DOUBLE_EQ(sum.dblVal, 4.5);

  // Without a result VARIANT the result is freed by the dispatcher.
  EXPECT_EQ(Call(ICounterDispId::Describe, DISPATCH_METHOD, {}, nullptr), S_OK);
}

TEST_F(KyDispatchTest, BadCallsGetTheDispatchErrors) {
  KyTestBstr word(u"abc");
  KyTestVariant result;
  UINT argErr = 99;
  // Declaration order (Amount, Factor) arrives as rgvarg[1], rgvarg[0].
  EXPECT_EQ(Call(ICounterDispId::Add, DISPATCH_METHOD, {Long(1), Text(word)}, &result, &argErr), DISP_E_TYPEMISMATCH);
  EXPECT_EQ(argErr, 0u);
  EXPECT_EQ(Call(ICounterDispId::Add, DISPATCH_METHOD, {Text(word), Long(1)}, &result, &argErr), DISP_E_TYPEMISMATCH);
  EXPECT_EQ(argErr, 1u);
  EXPECT_EQ(Call(ICounterDispId::Add, DISPATCH_METHOD, {Real(3e10), Long(1)}, &result, &argErr), DISP_E_OVERFLOW);
  EXPECT_EQ(Call(ICounterDispId::Add, DISPATCH_METHOD, {Long(1)}, &result), DISP_E_BADPARAMCOUNT);
  EXPECT_EQ(Call(ICounterDispId::Reset, DISPATCH_METHOD, {Long(1)}, &result), DISP_E_BADPARAMCOUNT);
  EXPECT_EQ(Call(999, DISPATCH_METHOD, {}, &result), DISP_E_MEMBERNOTFOUND);
  EXPECT_EQ(Call(ICounterDispId::Address, DISPATCH_PROPERTYPUT, {Long(1)}, &result), DISP_E_MEMBERNOTFOUND);
  EXPECT_EQ(Call(ICounterDispId::Reset, DISPATCH_PROPERTYGET, {}, &result), DISP_E_MEMBERNOTFOUND);

  // A put must name its value DISPID_PROPERTYPUT.
  VARIANT value = Long(3);
  DISPPARAMS put = {&value, nullptr, 1, 0};
  EXPECT_EQ(
      dispatch_->Invoke(ICounterDispId::Count, IID_NULL, 0, DISPATCH_PROPERTYPUT, &put, nullptr, nullptr, nullptr),
      DISP_E_PARAMNOTFOUND);
  EXPECT_EQ(
      dispatch_->Invoke(ICounterDispId::Reset, IID_ICounter, 0, DISPATCH_METHOD, nullptr, nullptr, nullptr, nullptr),
      DISP_E_UNKNOWNINTERFACE);

  // A member's own failure.
  EXCEPINFO info;
  EXPECT_EQ(Call(40, DISPATCH_METHOD, {}, &result, nullptr, &info), DISP_E_EXCEPTION);
  EXPECT_EQ(info.scode, E_FAIL);
  // With a text a script can show: where, what, and the code.
  EXPECT_EQ(KyUtf16ToUtf8(info.bstrDescription), "ICounter.Fail: the operation failed (0x80004005)");
  EXPECT_EQ(KyUtf16ToUtf8(info.bstrSource), "ICounter");
  SysFreeString(info.bstrDescription);
  SysFreeString(info.bstrSource);
  EXPECT_EQ(result.vt, VT_EMPTY);

  // An interface argument that is not a counter.
  CComPtr<IStream> stream;
  ASSERT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, &stream), S_OK);
  VARIANT foreign;
  VariantInit(&foreign);
  foreign.vt = VT_UNKNOWN;
  foreign.punkVal = stream;
  EXPECT_EQ(Call(ICounterDispId::AddFrom, DISPATCH_METHOD, {foreign}, &result, &argErr), DISP_E_TYPEMISMATCH);
  EXPECT_EQ(Count(), 0);
}

TEST_F(KyDispatchTest, ArgumentsMayBeNamedByTheirPositions) {
  // Add(Amount, Factor): ids from GetIDsOfNames for the member and its parameter names.
  LPOLESTR names[] = {const_cast<LPOLESTR>(u"add"), const_cast<LPOLESTR>(u"FACTOR"), const_cast<LPOLESTR>(u"Amount")};
  DISPID ids[3];
  ASSERT_EQ(dispatch_->GetIDsOfNames(IID_NULL, names, 3, 0, ids), S_OK);
  EXPECT_EQ(ids[0], ICounterDispId::Add);
  EXPECT_EQ(ids[1], 1);
  EXPECT_EQ(ids[2], 0);

  struct Case {
    const char* what;
    std::vector<VARIANT> args;  // as rgvarg holds them: named first, then positional last first
    std::vector<DISPID> named;
    HRESULT expected;
    LONG count;  // the count after the call, from 0
  };
  const Case cases[] = {
      {"both named, in reverse order", {Real(2.0), Long(5)}, {1, 0}, S_OK, 10},
      {"Amount positional, Factor named", {Real(3.0), Long(5)}, {1}, S_OK, 15},
      {"a name given twice", {Real(3.0), Long(5)}, {1, 1}, DISP_E_PARAMNOTFOUND, 0},
      {"an unknown position", {Real(3.0), Long(5)}, {7}, DISP_E_PARAMNOTFOUND, 0},
      {"a named one that a positional one took", {Long(5), Real(3.0)}, {0}, DISP_E_PARAMNOTFOUND, 0},
      {"one missing", {Real(3.0)}, {1}, DISP_E_BADPARAMCOUNT, 0},
  };
  for (const Case& c : cases) {
    counter_->Reset();
    std::vector<VARIANT> args = c.args;
    std::vector<DISPID> named = c.named;
    DISPPARAMS params = {args.data(), named.data(), static_cast<UINT>(args.size()), static_cast<UINT>(named.size())};
    KyTestVariant result;
    EXPECT_EQ(dispatch_->Invoke(ICounterDispId::Add, IID_NULL, 0, DISPATCH_METHOD, &params, &result, nullptr, nullptr),
              c.expected)
        << c.what;
    EXPECT_EQ(Count(), c.count) << c.what;
  }
}
