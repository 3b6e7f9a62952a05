// The value objects made by ProgID from the registered Brellin-Ky and used
// through their vtables and by name: Coordinate, Extent, CoordinateList,
// CoordinateListCollection, ValueList, ValueListCollection and Constants.
#include <cmath>
#include <string>

#include "control/KyMapLib.h"
#include "platform/com/ComPtr.h"
#include "tests/com/host/KyComHostFixture.h"
#include "tests/control/automation/KyByName.h"

namespace {

using KyValueObjectTest = KyComHostTest;

// A failed creation is recorded but does not stop the test; the null pointer is returned, so
// callers assert it before the first use.
template <class I>
CComPtr<I> Make(const char16_t* progId) {
  CComPtr<I> p;
  EXPECT_EQ(p.CoCreateInstance(progId), S_OK) << "creating by ProgID";
  return p;
}

// X and Y of a Coordinate.
std::pair<double, double> XY(ICoordinate* c) {
  // NaN equals nothing, not even itself, so a getter that succeeds without writing makes the
  // caller's comparison fail.
  double x = NAN, y = NAN;
  EXPECT_EQ(c->get_X(&x), S_OK);
  EXPECT_EQ(c->get_Y(&y), S_OK);
  return {x, y};
}

// Starts at -1, which no list can have as its count, so a getter that writes nothing is noticed.
LONG CountOf(ICoordinateList* list) {
  LONG n = -1;
  EXPECT_EQ(list->get_Count(&n), S_OK);
  return n;
}

// Expects S_OK for whatever index it is given, so the tests also use it to read outside the list,
// where the text is empty.
std::u16string StringAt(IValueList* list, LONG index) {
  KyTestBstr text;
  EXPECT_EQ(list->GetValueAsString(index, text.Out()), S_OK);
  return text.Text();
}

// An ICoordinateList that is not ours: members taking a CoordinateList must
// not read it as one.
class ForeignCoordinateList : public ICoordinateList {
 public:
  // It answers for ICoordinateList like a real list, so a successful QueryInterface does not tell
  // the two apart.
  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (!IsEqualIID(riid, IID_IUnknown) && !IsEqualIID(riid, IID_IDispatch) && !IsEqualIID(riid, IID_ICoordinateList))
      return E_NOINTERFACE;
    *ppv = static_cast<ICoordinateList*>(this);
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return ++nRefs_; }
  // Counts without ever deleting: the object lives on the test's stack, and the count is there to
  // be checked afterwards.
  ULONG Release() override { return --nRefs_; }
  HRESULT GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override { return E_NOTIMPL; }
  // Claims one point, while Get succeeds with a null one: code that trusts the interface alone
  // would take this for a list with content.
  HRESULT get_Count(LONG* pVal) override {
    *pVal = 1;
    return S_OK;
  }
  HRESULT Add(DOUBLE, DOUBLE) override { return S_OK; }
  HRESULT Clear() override { return S_OK; }
  HRESULT Get(LONG, ICoordinate** pVal) override {
    *pVal = nullptr;
    return S_OK;
  }
  // The one reference is the test's own; the count must be back at 1 after a call that borrowed
  // the object.
  ULONG nRefs_ = 1;
};

}  // namespace

TEST_F(KyValueObjectTest, CoordinateHoldsItsPointAndStartsAtZero) {
  CComPtr<ICoordinate> c = Make<ICoordinate>(u"KyMap.Coordinate");
  ASSERT_TRUE(c);
  EXPECT_EQ(XY(c), std::make_pair(0.0, 0.0));
  EXPECT_EQ(c->put_X(1.25), S_OK);
  // Far beyond the float range, and it must come back exactly: a Coordinate holds doubles, unlike
  // the sides of an Extent.
  EXPECT_EQ(c->put_Y(-2e300), S_OK);
  EXPECT_EQ(XY(c), std::make_pair(1.25, -2e300));

  KyByName byName(c);
  EXPECT_EQ(byName.IdOf(u"X"), ICoordinateDispId::X);
  // The lower-case name finds the same member, since automation names are looked up without regard
  // to case.
  EXPECT_EQ(byName.IdOf(u"y"), ICoordinateDispId::Y);
  EXPECT_EQ(byName.Put(u"Y", KyByName::Real(7.5)), S_OK);
  KyTestVariant x;
  EXPECT_EQ(byName.Get(u"X", &x), S_OK);
  EXPECT_EQ(x.vt, VT_R8);
  EXPECT_EQ(x.dblVal, 1.25);
  // The put by name has changed the object that the vtable getters read.
  EXPECT_EQ(XY(c).second, 7.5);
}

TEST_F(KyValueObjectTest, ExtentKeepsItsSidesAsFloats) {
  CComPtr<IExtent> e = Make<IExtent>(u"KyMap.Extent");
  ASSERT_TRUE(e);
  double v = NAN;
  EXPECT_EQ(e->get_MaxY(&v), S_OK);
  EXPECT_EQ(v, 0.0);
  EXPECT_EQ(e->put_MinX(0.1), S_OK);
  EXPECT_EQ(e->get_MinX(&v), S_OK);
  // 0.1 is narrowed to the nearest float when stored and widened again when read, so the double
  // that comes back is not the 0.1 put in.
  EXPECT_EQ(v, 0.10000000149011612);
  // No order is enforced; a side beyond the float range becomes infinite.
  EXPECT_EQ(e->put_MaxX(-5.0), S_OK);
  EXPECT_EQ(e->get_MaxX(&v), S_OK);
  // MaxX is now -5 while MinX is about 0.1; the sides are neither swapped nor refused.
  EXPECT_EQ(v, -5.0);
  EXPECT_EQ(e->put_MinY(1e300), S_OK);
  EXPECT_EQ(e->get_MinY(&v), S_OK);
  EXPECT_TRUE(std::isinf(v) && v > 0);

  KyByName byName(e);
  EXPECT_EQ(byName.Put(u"MaxY", KyByName::Real(1.1)), S_OK);
  KyTestVariant r;
  EXPECT_EQ(byName.Get(u"maxy", &r), S_OK);
  // The put by name narrows too: 1.1 comes back as the nearest float, here read under a lower-case
  // name.
  EXPECT_EQ(r.dblVal, 1.100000023841858);
  EXPECT_EQ(byName.IdOf(u"MaxY"), IExtentDispId::MaxY);
}

TEST_F(KyValueObjectTest, CoordinateListHandsOutItsPointsAsNewCoordinates) {
  CComPtr<ICoordinateList> list = Make<ICoordinateList>(u"KyMap.CoordinateList");
  ASSERT_TRUE(list);
  EXPECT_EQ(list->Add(1, 2), S_OK);
  EXPECT_EQ(list->Add(3, 4), S_OK);
  EXPECT_EQ(CountOf(list), 2);
  CComPtr<ICoordinate> second;
  EXPECT_EQ(list->Get(1, &second), S_OK);
  ASSERT_TRUE(second);
  EXPECT_EQ(XY(second), std::make_pair(3.0, 4.0));
  // A change of the handed-out coordinate stays there.
  second->put_X(30);
  CComPtr<ICoordinate> again;
  EXPECT_EQ(list->Get(1, &again), S_OK);
  // A second Get makes a new Coordinate from the stored point, so it shows 3 and not the 30 set on
  // the first one.
  EXPECT_EQ(XY(again).first, 3.0);
  // Outside the list: a Coordinate all the same, at (0, 0).
  for (LONG index : {2, -1}) {
    // With two points, index 2 is just past the end and -1 is before the start; both get the same
    // answer.
    CComPtr<ICoordinate> outside;
    EXPECT_EQ(list->Get(index, &outside), S_OK) << index;
    ASSERT_TRUE(outside) << index;
    EXPECT_EQ(XY(outside), std::make_pair(0.0, 0.0)) << index;
  }

  KyByName byName(list);
  // Y is passed as an integer although Add takes doubles; Invoke has to convert it, and 6.0 is
  // read back below.
  EXPECT_EQ(byName.Method(u"Add", {KyByName::Real(5), KyByName::Long(6)}), S_OK);
  KyTestVariant third;
  // Index 2 was outside the list a moment ago; the Add by name has made it the third point.
  EXPECT_EQ(byName.Method(u"Get", {KyByName::Long(2)}, &third), S_OK);
  ASSERT_EQ(third.vt, VT_DISPATCH);
  CComPtr<ICoordinate> c;
  // A result by name arrives as a plain IDispatch, so the typed interface is asked for. That gives
  // c a reference of its own, apart from the one the VARIANT holds.
  ASSERT_EQ(third.pdispVal->QueryInterface(IID_ICoordinate, reinterpret_cast<void**>(&c)), S_OK);
  EXPECT_EQ(XY(c), std::make_pair(5.0, 6.0));
  EXPECT_EQ(byName.Method(u"Clear", {}), S_OK);
  EXPECT_EQ(CountOf(list), 0);
}

TEST_F(KyValueObjectTest, CoordinateListCollectionCopiesListsInAndOut) {
  CComPtr<ICoordinateListCollection> parts = Make<ICoordinateListCollection>(u"KyMap.CoordinateListCollection");
  CComPtr<ICoordinateList> list = Make<ICoordinateList>(u"KyMap.CoordinateList");
  ASSERT_TRUE(parts && list);
  list->Add(1, 1);
  list->Add(2, 2);
  EXPECT_EQ(parts->Add(list), S_OK);
  list->Clear();  // the collection keeps its copy
  list->Add(9, 9);
  EXPECT_EQ(parts->Add(list), S_OK);
  LONG n = -1;
  EXPECT_EQ(parts->get_Count(&n), S_OK);
  // The same list object was added twice with different content, and each Add counts as an entry
  // of its own.
  EXPECT_EQ(n, 2);

  CComPtr<ICoordinateList> first;
  EXPECT_EQ(parts->Get(0, &first), S_OK);
  ASSERT_TRUE(first);
  EXPECT_EQ(CountOf(first), 2);
  first->Add(3, 3);  // changing the copy leaves the collection alone
  CComPtr<ICoordinateList> firstAgain;
  parts->Get(0, &firstAgain);
  EXPECT_EQ(CountOf(firstAgain), 2);
  CComPtr<ICoordinate> point;
  // The first copy still has (2, 2) at index 1, although its source now holds only (9, 9).
  firstAgain->Get(1, &point);
  EXPECT_EQ(XY(point), std::make_pair(2.0, 2.0));

  // Outside the collection nothing is handed out; a null or foreign list adds nothing.
  CComPtr<ICoordinateList> none;
  // Unlike CoordinateList, which hands out a point at (0, 0), the collection answers S_OK with a
  // null pointer, so a caller has to test the pointer.
  EXPECT_EQ(parts->Get(2, &none), S_OK);
  EXPECT_FALSE(none);
  ForeignCoordinateList foreign;
  EXPECT_EQ(parts->Add(nullptr), S_OK);
  // Refused silently: the call returns S_OK, and only the unchanged count shows that nothing was
  // added.
  EXPECT_EQ(parts->Add(&foreign), S_OK);
  parts->get_Count(&n);
  EXPECT_EQ(n, 2);
  // Any reference taken while looking at the foreign list was given back; one that was kept would
  // dangle once the stack object is gone.
  EXPECT_EQ(foreign.nRefs_, 1u);

  KyByName byName(parts);
  EXPECT_EQ(byName.Method(u"Add", {KyByName::Object(list)}), S_OK);
  KyTestVariant count;
  EXPECT_EQ(byName.Get(u"Count", &count), S_OK);
  // The two earlier entries and the one just added by name.
  EXPECT_EQ(count.lVal, 3);
  EXPECT_EQ(byName.Method(u"Clear", {}), S_OK);
  parts->get_Count(&n);
  EXPECT_EQ(n, 0);
}

TEST_F(KyValueObjectTest, ValueListStoresTextsAndReadsNumbersLikeTheCRuntime) {
  CComPtr<IValueList> values = Make<IValueList>(u"KyMap.ValueList");
  ASSERT_TRUE(values);
  KyTestBstr hangul(u"가나다 ü");
  KyTestBstr kg(u"12.5kg");
  KyTestBstr abc(u"abc");
  EXPECT_EQ(values->AddValueByInteger(-7), S_OK);           // 0
  // A null string still takes an index: it is stored as an empty text, so the entries after it do
  // not move up.
  EXPECT_EQ(values->AddValueByString(nullptr), S_OK);       // 1
  EXPECT_EQ(values->AddValueByString(hangul.Get()), S_OK);  // 2
  EXPECT_EQ(values->AddValueByString(kg.Get()), S_OK);      // 3
  EXPECT_EQ(values->AddValueByString(abc.Get()), S_OK);     // 4
  // The decimals are applied when the value is added. Only "3.14" is kept, and reading entry 5 as
  // a number later gives 3.14, not 3.14159.
  EXPECT_EQ(values->AddValueByFloat(3.14159, 2), S_OK);     // 5
  EXPECT_EQ(values->AddValueByFloat(1.5, 3), S_OK);         // 6
  EXPECT_EQ(values->AddValueByFloat(2.5, -1), S_OK);        // 7: no decimals
  EXPECT_EQ(values->AddValueByFloat(-1e300, 2), S_OK);      // 8: longer than any fixed buffer
  EXPECT_EQ(values->AddValueByFloat(0.125, 100000), S_OK);  // 9: at most 999 decimals
  LONG n = -1;
  EXPECT_EQ(values->get_Count(&n), S_OK);
  EXPECT_EQ(n, 10);

  EXPECT_EQ(StringAt(values, 0), u"-7");
  EXPECT_EQ(StringAt(values, 1), u"");
  EXPECT_EQ(StringAt(values, 2), u"가나다 ü");
  EXPECT_EQ(StringAt(values, 5), u"3.14");
  EXPECT_EQ(StringAt(values, 6), u"1.500");
  EXPECT_EQ(StringAt(values, 7), u"2");  // rounded half to even, as printf does
  const std::u16string huge = StringAt(values, 8);
  // The minus sign, the 301 digits of 1e300 and ".00": 305 characters in all.
  EXPECT_EQ(huge.size(), 1u + 301u + 3u);
  EXPECT_EQ(huge.substr(0, 3), u"-10");
  EXPECT_EQ(huge.substr(huge.size() - 3), u".00");
  const std::u16string fine = StringAt(values, 9);
  // "0." and 999 decimals make 1001 characters: the 100000 asked for was cut down, not refused.
  EXPECT_EQ(fine.size(), 2u + 999u);
  EXPECT_EQ(fine.substr(0, 6), u"0.1250");

  struct Case {
    LONG index;
    LONG asInteger;
    double asFloat;
  };
  // A number is read from the start of the text as far as it goes: "12.5kg" gives 12 and 12.5,
  // while "abc" and the empty text give 0. Entry 8 does not fit a LONG and stops at its lowest
  // value. Indexes 10 and -1 lie outside the ten entries and give 0 without an error.
  for (const Case& c : {Case{0, -7, -7.0}, Case{1, 0, 0.0}, Case{3, 12, 12.5}, Case{4, 0, 0.0}, Case{5, 3, 3.14},
                        Case{8, INT32_MIN, -1e300}, Case{10, 0, 0.0}, Case{-1, 0, 0.0}}) {
    // Both start at 99, which no case expects, so a getter that leaves its output alone fails even
    // where 0 is the answer.
    LONG i = 99;
    double d = 99;
    EXPECT_EQ(values->GetValueAsInteger(c.index, &i), S_OK) << c.index;
    EXPECT_EQ(values->GetValueAsFloat(c.index, &d), S_OK) << c.index;
    EXPECT_EQ(i, c.asInteger) << c.index;
    EXPECT_DOUBLE_EQ(d, c.asFloat) << c.index;
  }
  EXPECT_EQ(StringAt(values, 10), u"");
  EXPECT_EQ(StringAt(values, -1), u"");

  KyByName byName(values);
  EXPECT_EQ(byName.Method(u"AddValueByFloat", {KyByName::Real(2.675), KyByName::Long(1)}), S_OK);
  KyTestVariant text;
  // Ten entries were there before the Add by name, so the new one is at index 10, which was
  // outside the list until now.
  EXPECT_EQ(byName.Method(u"GetValueAsString", {KyByName::Long(10)}, &text), S_OK);
  ASSERT_EQ(text.vt, VT_BSTR);
  EXPECT_EQ(std::u16string(text.bstrVal), u"2.7");
  EXPECT_EQ(byName.Method(u"Clear", {}), S_OK);
  values->get_Count(&n);
  EXPECT_EQ(n, 0);
}

TEST_F(KyValueObjectTest, ValueListCollectionKeepsIndependentCopies) {
  CComPtr<IValueListCollection> lists = Make<IValueListCollection>(u"KyMap.ValueListCollection");
  CComPtr<IValueList> v = Make<IValueList>(u"KyMap.ValueList");
  ASSERT_TRUE(lists && v);
  v->AddValueByInteger(1);
  v->AddValueByInteger(2);
  EXPECT_EQ(lists->AddValueList(v), S_OK);
  v->Clear();
  v->AddValueByInteger(3);
  EXPECT_EQ(lists->AddValueList(v), S_OK);
  // A null list is accepted and ignored; the count stays at 2.
  EXPECT_EQ(lists->AddValueList(nullptr), S_OK);
  LONG n = -1;
  EXPECT_EQ(lists->get_Count(&n), S_OK);
  EXPECT_EQ(n, 2);

  CComPtr<IValueList> first;
  EXPECT_EQ(lists->GetValueList(0, &first), S_OK);
  ASSERT_TRUE(first);
  first->get_Count(&n);
  EXPECT_EQ(n, 2);
  // The first entry kept 1 and 2 although its source was cleared and refilled after the Add.
  EXPECT_EQ(StringAt(first, 1), u"2");
  first->Clear();
  CComPtr<IValueList> firstAgain;
  lists->GetValueList(0, &firstAgain);
  firstAgain->get_Count(&n);
  // Clearing the list that was handed out emptied only that copy; the collection still gives both
  // values.
  EXPECT_EQ(n, 2);
  CComPtr<IValueList> none;
  // One past the end: success with a null pointer, as in CoordinateListCollection.
  EXPECT_EQ(lists->GetValueList(2, &none), S_OK);
  EXPECT_FALSE(none);

  KyByName byName(lists);
  // Compared with plain numbers, because a client may have bound to the DISPIDs early; renumbering
  // the members would break it.
  EXPECT_EQ(byName.IdOf(u"AddValueList"), 1);
  EXPECT_EQ(byName.IdOf(u"Count"), 2);
  KyTestVariant second;
  EXPECT_EQ(byName.Method(u"GetValueList", {KyByName::Long(1)}, &second), S_OK);
  ASSERT_EQ(second.vt, VT_DISPATCH);
  // The returned object is used by name in its turn, as a script chains calls. The wrapper queries
  // a reference of its own and releases it separately from the VARIANT's.
  KyByName secondByName(second.pdispVal);
  KyTestVariant value;
  EXPECT_EQ(secondByName.Method(u"GetValueAsInteger", {KyByName::Long(0)}, &value), S_OK);
  // The second entry was taken after the source had been cleared, so 3 is its first value.
  EXPECT_EQ(value.lVal, 3);
  EXPECT_EQ(byName.Method(u"Clear", {}), S_OK);
  lists->get_Count(&n);
  EXPECT_EQ(n, 0);
}

TEST_F(KyValueObjectTest, ConstantsEqualTheEnumerationConstants) {
  CComPtr<IConstants> constants = Make<IConstants>(u"KyMap.Constants");
  ASSERT_TRUE(constants);
  struct Case {
    const char16_t* name;
    // A pointer to the getter lets one loop check the vtable slot and the name of the same row
    // against one value.
    HRESULT (IConstants::*get)(LONG*);
    LONG value;
  };
  // The rows stand in DISPID order, PanMode 1 to ShapeTypeMultiPoint 22, because the loop counts
  // the expected id up row by row. Sorting them by value or group would break the check; EditMode,
  // for example, has the value 4 but id 21.
  const Case cases[] = {
      {u"PanMode", &IConstants::get_PanMode, 1},
      {u"ZoomInMode", &IConstants::get_ZoomInMode, 2},
      {u"ZoomOutMode", &IConstants::get_ZoomOutMode, 3},
      {u"NormalMode", &IConstants::get_NormalMode, 0},
      {u"LineStyleSolid", &IConstants::get_LineStyleSolid, 0},
      {u"LineStyleDot", &IConstants::get_LineStyleDot, 2},
      {u"LineStyleDash", &IConstants::get_LineStyleDash, 1},
      {u"LineStyleDashDot", &IConstants::get_LineStyleDashDot, 3},
      {u"LineStyleDashDotDot", &IConstants::get_LineStyleDashDotDot, 4},
      {u"IntegerType", &IConstants::get_IntegerType, 2},
      {u"FloatType", &IConstants::get_FloatType, 3},
      {u"StringType", &IConstants::get_StringType, 5},
      {u"ShapeTypePoint", &IConstants::get_ShapeTypePoint, 0},
      {u"ShapeTypePolyline", &IConstants::get_ShapeTypePolyline, 1},
      {u"ShapeTypePolygon", &IConstants::get_ShapeTypePolygon, 2},
      {u"NoneTheme", &IConstants::get_NoneTheme, 0},
      {u"EqualTheme", &IConstants::get_EqualTheme, 1},
      {u"RangeTheme", &IConstants::get_RangeTheme, 2},
      {u"SimilarityTheme", &IConstants::get_SimilarityTheme, 3},
      {u"Polygon3DTheme", &IConstants::get_Polygon3DTheme, 4},
      {u"EditMode", &IConstants::get_EditMode, 4},
      {u"ShapeTypeMultiPoint", &IConstants::get_ShapeTypeMultiPoint, 10},
  };
  KyByName byName(constants);
  DISPID expectedId = 1;
  for (const Case& c : cases) {
    LONG v = -1;
    EXPECT_EQ((constants.Get()->*c.get)(&v), S_OK);
    EXPECT_EQ(v, c.value) << "vtable";
    // EXPECT_EQ evaluates each argument once, so the id moves on by exactly one per row, also when
    // the comparison fails.
    EXPECT_EQ(byName.IdOf(c.name), expectedId++);
    KyTestVariant r;
    EXPECT_EQ(byName.Get(c.name, &r), S_OK);
    EXPECT_EQ(r.vt, VT_I4);
    EXPECT_EQ(r.lVal, c.value) << "by name";
  }
  // Read-only: no put.
  EXPECT_NE(byName.Put(u"PanMode", KyByName::Long(7)), S_OK);
}
