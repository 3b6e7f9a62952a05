// Type information of the registered test module, read as a generic host
// reads it: the library from the registry, an object's interface, its members
// with their ids, kinds and types, an enumeration, and a class's event
// interface.
#include <map>
#include <string>
#include <vector>

#include "platform/com/ComPtr.h"
#include "platform/com/ComRuntime.h"
#include "platform/com/ITypeInfo.h"
#include "platform/com/KyUtf.h"
#include "tests/com/host/KyComHostFixture.h"
#include "tests/com/host/KyTestInvoke.h"
#include "tests/com/module/KyTestLib.h"

namespace {

// Takes over the string: the caller must not use or free b afterwards. A null BSTR gives an empty
// string, and SysFreeString accepts null.
std::string Take(BSTR b) {
  std::string s = KyUtf16ToUtf8(b ? b : u"");
  SysFreeString(b);
  return s;
}

// MEMBERID_NIL asks for the type's own name instead of a member's. A failure becomes a marker
// text, so it shows up in a list comparison instead of stopping the test.
std::string NameOf(ITypeInfo* info, MEMBERID id = MEMBERID_NIL) {
  BSTR name = nullptr;
  if (FAILED(info->GetDocumentation(id, &name, nullptr, nullptr, nullptr))) return "<none>";
  return Take(name);
}

// One row a host would list: "get Count 1 (): I4".
struct Row {
  std::string text;
  std::vector<VARTYPE> params;
};

// The type a parameter or result names, as a host prints it.
std::string TypeText(ITypeInfo* info, const TYPEDESC& t) {
  // Each pointer level adds one star: VT_PTR to a VT_USERDEFINED ICounter gives ICounter*.
  if (t.vt == VT_PTR) return TypeText(info, *t.lptdesc) + "*";
  // An HREFTYPE means something only to the ITypeInfo that gave it out, so info is handed down the
  // recursion unchanged.
  if (t.vt == VT_USERDEFINED) {
    CComPtr<ITypeInfo> ref;
    if (FAILED(info->GetRefTypeInfo(t.hreftype, &ref))) return "<bad ref>";
    return NameOf(ref);
  }
  // Some labels tell the use, not the type: VT_UI4 prints as colour and VT_I8 as handle, which is
  // what this library has them for. A VARTYPE not in the map falls back to its number, so
  // VT_UNKNOWN would print as vt13.
  static const std::map<VARTYPE, std::string> kNames = {
      {VT_VOID, "void"}, {VT_I4, "long"}, {VT_R8, "double"}, {VT_R4, "float"}, {VT_I2, "short"},
      {VT_BSTR, "BSTR"}, {VT_BOOL, "bool"}, {VT_UI4, "colour"}, {VT_VARIANT, "VARIANT"}, {VT_I8, "handle"}};
  auto it = kNames.find(t.vt);
  return it == kNames.end() ? "vt" + std::to_string(t.vt) : it->second;
}

// Builds one row per function, such as "method Add 7 (long Amount, double Factor): long". The get
// and the put of one property are separate functions with the same memid, so they give two rows.
// If the attributes cannot be read the list is empty; a function that cannot be read is left out,
// and the exact comparison in the tests then fails.
std::vector<std::string> ListFunctions(ITypeInfo* info) {
  std::vector<std::string> rows;
  TYPEATTR* attr = nullptr;
  if (FAILED(info->GetTypeAttr(&attr))) return rows;
  for (UINT i = 0; i < attr->cFuncs; ++i) {
    FUNCDESC* fd = nullptr;
    if (FAILED(info->GetFuncDesc(i, &fd))) continue;
    // names[0] is the member and the rest are its parameters, so there is room for seven. The
    // strings become this function's to free, which it does once the row has copied them.
    BSTR names[8] = {};
    UINT count = 0;
    info->GetNames(fd->memid, names, 8, &count);
    const char* kind = fd->invkind == INVOKE_PROPERTYGET ? "get" : fd->invkind == INVOKE_PROPERTYPUT ? "put" : "method";
    std::string row = std::string(kind) + " " + (count ? KyUtf16ToUtf8(names[0]) : "?") + " " +
                      std::to_string(fd->memid) + " (";
    for (SHORT p = 0; p < fd->cParams; ++p) {
      if (p) row += ", ";
      row += TypeText(info, fd->lprgelemdescParam[p].tdesc);
      // For a put just the type of the value is printed. The comparison with count keeps the loop
      // from reading a name that GetNames did not supply.
      if (fd->invkind != INVOKE_PROPERTYPUT && static_cast<UINT>(p + 1) < count)
        row += " " + KyUtf16ToUtf8(names[p + 1]);
    }
    row += "): " + TypeText(info, fd->elemdescFunc.tdesc);
    for (UINT n = 0; n < count; ++n) SysFreeString(names[n]);
    rows.push_back(row);
    info->ReleaseFuncDesc(fd);
  }
  info->ReleaseTypeAttr(attr);
  return rows;
}

using KyTypeInfoTest = KyComHostTest;

}  // namespace

TEST_F(KyTypeInfoTest, TheRegisteredLibraryListsItsTypes) {
  CComPtr<ITypeLib> lib;
  ASSERT_EQ(LoadRegTypeLib(LIBID_KyTestLib, 1, 0, 0, &lib), S_OK);
  BSTR name = nullptr, help = nullptr;
  // Index -1 stands for the library itself, not for one of its types.
  ASSERT_EQ(lib->GetDocumentation(-1, &name, &help, nullptr, nullptr), S_OK);
  EXPECT_EQ(Take(name), "KyTestLib");
  EXPECT_EQ(Take(help), "Ky test library");
  TLIBATTR* attr = nullptr;
  ASSERT_EQ(lib->GetLibAttr(&attr), S_OK);
  EXPECT_TRUE(IsEqualGUID(attr->guid, LIBID_KyTestLib));
  EXPECT_EQ(attr->wMajorVerNum, 1);
  EXPECT_EQ(attr->wMinorVerNum, 0);
  lib->ReleaseTLibAttr(attr);

  std::vector<std::string> types;
  for (UINT i = 0; i < lib->GetTypeInfoCount(); ++i) {
    CComPtr<ITypeInfo> info;
    TYPEKIND kind;
    ASSERT_EQ(lib->GetTypeInfo(i, &info), S_OK);
    ASSERT_EQ(lib->GetTypeInfoType(i, &kind), S_OK);
    types.push_back(std::to_string(kind) + " " + NameOf(info));
  }
  // The numbers are TYPEKIND values: 0 enumeration, 4 dispatch interface, 5 coclass. Hidden is
  // listed although registration writes no keys for it. The position is the library index, so
  // ICounter is 1.
  EXPECT_EQ(types, (std::vector<std::string>{"0 KyShadeEnum", "4 ICounter", "4 _ICounterEvents", "5 Counter",
                                             "5 TestControl", "5 Token", "5 Hidden"}));
  BOOL found = FALSE;
  // Members are searched as well as types, without regard to case: describe matches ICounter's
  // Describe.
  ASSERT_EQ(lib->IsName(const_cast<LPOLESTR>(u"describe"), 0, &found), S_OK);
  EXPECT_TRUE(found);
  ASSERT_EQ(lib->IsName(const_cast<LPOLESTR>(u"Nothing"), 0, &found), S_OK);
  EXPECT_FALSE(found);

  // A version that is not registered, and a library id nobody registered.
  CComPtr<ITypeLib> none;
  EXPECT_EQ(LoadRegTypeLib(LIBID_KyTestLib, 2, 0, 0, &none), TYPE_E_LIBNOTREGISTERED);
  EXPECT_EQ(LoadRegTypeLib(CLSID_Counter, 1, 0, 0, &none), TYPE_E_LIBNOTREGISTERED);
  EXPECT_EQ(LoadTypeLib(u"relative/module.so", &none), TYPE_E_CANTLOADLIBRARY);
  EXPECT_EQ(none.Get(), nullptr);
}

TEST_F(KyTypeInfoTest, AnObjectDescribesItsMembersWithIdsKindsAndTypes) {
  CComPtr<IDispatch> counter;
  ASSERT_EQ(counter.CoCreateInstance(u"KyTest.Counter"), S_OK);
  UINT count = 0;
  ASSERT_EQ(counter->GetTypeInfoCount(&count), S_OK);
  EXPECT_EQ(count, 1u);
  CComPtr<ITypeInfo> info;
  ASSERT_EQ(counter->GetTypeInfo(0, LOCALE_USER_DEFAULT, &info), S_OK);
  TYPEATTR* attr = nullptr;
  ASSERT_EQ(info->GetTypeAttr(&attr), S_OK);
  EXPECT_TRUE(IsEqualGUID(attr->guid, IID_ICounter));
  EXPECT_EQ(attr->typekind, TKIND_DISPATCH);
  // Dual on top of TKIND_DISPATCH: the members can be called through the vtable as well as through
  // Invoke.
  EXPECT_TRUE(attr->wTypeFlags & TYPEFLAG_FDUAL);
  info->ReleaseTypeAttr(attr);

  // The index 6 passed to GetFuncDesc below depends on this order, in which each get comes right
  // before its put.
  EXPECT_EQ(ListFunctions(info), (std::vector<std::string>{
                                     "get Count 1 (): long",
                                     "put Count 1 (long): void",
                                     "get Name 2 (): BSTR",
                                     "put Name 2 (BSTR): void",
                                     "get Colour 3 (): colour",
                                     "put Colour 3 (colour): void",
                                     "get Shade 4 (): KyShadeEnum",
                                     "put Shade 4 (KyShadeEnum): void",
                                     "get Enabled 5 (): bool",
                                     "put Enabled 5 (bool): void",
                                     "get Address 6 (): handle",
                                     "method Add 7 (long Amount, double Factor): long",
                                     "method Reset 8 (): void",
                                     "method Describe 9 (): BSTR",
                                     "method AddFrom 10 (ICounter* Other): bool",
                                     "method SumArray 11 (VARIANT Values): double",
                                     "method Scale 12 (float Factor, short Times): double",
                                     "method MakeSibling 13 (): ICounter*",
                                     "method Rename 14 (BSTR NewName): void",
                                     "method Fail 40 (): long",
                                 }));
  BSTR help = nullptr;
  // help can be reused without a reset, as Take frees each string and the next call overwrites the
  // pointer. The Korean texts also exercise the conversion from UTF-16 to UTF-8.
  ASSERT_EQ(info->GetDocumentation(ICounterDispId::Add, nullptr, &help, nullptr, nullptr), S_OK);
  EXPECT_EQ(Take(help), "메서드 Add");
  ASSERT_EQ(info->GetDocumentation(ICounterDispId::Count, nullptr, &help, nullptr, nullptr), S_OK);
  EXPECT_EQ(Take(help), "속성 Count");
  ASSERT_EQ(info->GetDocumentation(MEMBERID_NIL, nullptr, &help, nullptr, nullptr), S_OK);
  EXPECT_EQ(Take(help), "ICounter 인터페이스");

  // The enumeration a member names, with its values.
  FUNCDESC* shade = nullptr;
  // Index 6 counts functions, not ids: Count, Name and Colour take 0 to 5 with a get and a put
  // each, so 6 is the get of Shade, whose id is 4.
  ASSERT_EQ(info->GetFuncDesc(6, &shade), S_OK);
  ASSERT_EQ(shade->elemdescFunc.tdesc.vt, VT_USERDEFINED);
  CComPtr<ITypeInfo> shades;
  ASSERT_EQ(info->GetRefTypeInfo(shade->elemdescFunc.tdesc.hreftype, &shades), S_OK);
  info->ReleaseFuncDesc(shade);
  ASSERT_EQ(shades->GetTypeAttr(&attr), S_OK);
  EXPECT_EQ(attr->typekind, TKIND_ENUM);
  // Copied out because attr must not be read after ReleaseTypeAttr.
  const WORD values = attr->cVars;
  shades->ReleaseTypeAttr(attr);
  std::vector<std::string> listed;
  for (UINT v = 0; v < values; ++v) {
    VARDESC* vd = nullptr;
    ASSERT_EQ(shades->GetVarDesc(v, &vd), S_OK);
    EXPECT_EQ(vd->varkind, VAR_CONST);
    // The constant's VARIANT belongs to vd, so it is read before ReleaseVarDesc. KyVivid=5 shows
    // that the declared value is reported, not the position, which is 2.
    listed.push_back(NameOf(shades, vd->memid) + "=" + std::to_string(vd->lpvarValue->lVal));
    shades->ReleaseVarDesc(vd);
  }
  EXPECT_EQ(listed, (std::vector<std::string>{"KyLight=0", "KyDark=1", "KyVivid=5"}));

  // Names resolve to the same ids through the type information, and Invoke
  // through it calls the member.
  LPOLESTR names[] = {const_cast<LPOLESTR>(u"ADD"), const_cast<LPOLESTR>(u"factor")};
  MEMBERID ids[2];
  // The first name is the member, the next ones its parameters by position: Amount is 0, Factor is
  // 1. Case is ignored.
  ASSERT_EQ(info->GetIDsOfNames(names, 2, ids), S_OK);
  EXPECT_EQ(ids[0], ICounterDispId::Add);
  EXPECT_EQ(ids[1], 1);
  CComPtr<ICounter> typed;
  ASSERT_EQ(counter.QueryInterface(&typed), S_OK);
  std::vector<VARIANT> args = {KyTestArg::Real(2.0), KyTestArg::Long(4)};  // last first
  DISPPARAMS params = {args.data(), nullptr, 2, 0};
  VARIANT result;
  VariantInit(&result);
  // The instance goes in as an untyped pointer, so it must be exactly the interface that info
  // describes; another interface of the object would have a different vtable. Amount 4 times
  // Factor 2.0 gives 8 on a new counter's 0.
  ASSERT_EQ(info->Invoke(static_cast<ICounter*>(typed), ICounterDispId::Add, DISPATCH_METHOD, &params, &result,
                         nullptr, nullptr),
            S_OK);
  EXPECT_EQ(result.lVal, 8);

  CComPtr<ITypeLib> lib;
  // Starts at 99 so that the 1 must have been written by the call.
  UINT index = 99;
  ASSERT_EQ(info->GetContainingTypeLib(&lib, &index), S_OK);
  EXPECT_EQ(index, 1u);
}

TEST_F(KyTypeInfoTest, AControlNamesItsClassAndEventInterface) {
  CComPtr<IProvideClassInfo> control;
  ASSERT_EQ(control.CoCreateInstance(u"KyTest.KyTestControl"), S_OK);
  CComPtr<ITypeInfo> cls;
  ASSERT_EQ(control->GetClassInfo(&cls), S_OK);
  TYPEATTR* attr = nullptr;
  ASSERT_EQ(cls->GetTypeAttr(&attr), S_OK);
  EXPECT_EQ(attr->typekind, TKIND_COCLASS);
  EXPECT_TRUE(IsEqualGUID(attr->guid, CLSID_TestControl));
  EXPECT_EQ(attr->cImplTypes, 2);
  EXPECT_TRUE(attr->wTypeFlags & TYPEFLAG_FCONTROL);
  cls->ReleaseTypeAttr(attr);

  // The source interface is the one a host connects its sink to.
  CComPtr<ITypeInfo> events;
  // The bound 2 is cImplTypes, checked above. If neither interface were flagged as source, events
  // would stay null and the ASSERT after the loop would stop the test.
  for (UINT i = 0; i < 2; ++i) {
    INT flags = 0;
    ASSERT_EQ(cls->GetImplTypeFlags(i, &flags), S_OK);
    if (!(flags & IMPLTYPEFLAG_FSOURCE)) continue;
    HREFTYPE ref = 0;
    ASSERT_EQ(cls->GetRefTypeOfImplType(i, &ref), S_OK);
    ASSERT_EQ(cls->GetRefTypeInfo(ref, &events), S_OK);
  }
  ASSERT_NE(events.Get(), nullptr);
  ASSERT_EQ(events->GetTypeAttr(&attr), S_OK);
  EXPECT_TRUE(IsEqualGUID(attr->guid, DIID__ICounterEvents));
  // Not dual: a sink gets these events through IDispatch::Invoke alone.
  EXPECT_FALSE(attr->wTypeFlags & TYPEFLAG_FDUAL);
  events->ReleaseTypeAttr(attr);
  EXPECT_EQ(ListFunctions(events), (std::vector<std::string>{"method OnChanged 1 (long Value, bool Grew): void",
                                                             "method OnRenamed 2 (BSTR Name): void"}));

  // A coclass's type information creates the class.
  CComPtr<ITypeLib> lib;
  ASSERT_EQ(cls->GetContainingTypeLib(&lib, nullptr), S_OK);
  CComPtr<ITypeInfo> counterClass;
  ASSERT_EQ(lib->GetTypeInfoOfGuid(CLSID_Counter, &counterClass), S_OK);
  CComPtr<ICounter> made;
  ASSERT_EQ(counterClass->CreateInstance(nullptr, IID_ICounter, reinterpret_cast<void**>(&made)), S_OK);
  EXPECT_NE(made.Get(), nullptr);
  CComPtr<ITypeInfo> missing;
  EXPECT_EQ(lib->GetTypeInfoOfGuid(IID_IDispatch, &missing), TYPE_E_ELEMENTNOTFOUND);
}

TEST_F(KyTypeInfoTest, AHeldTypeLibraryKeepsItsModuleLoaded) {
  CComPtr<ITypeLib> lib;
  ASSERT_EQ(LoadRegTypeLib(LIBID_KyTestLib, 1, 0, 0, &lib), S_OK);
  // A held ITypeLib counts as use of the module, so CoFreeUnusedLibraries must leave it loaded;
  // otherwise the GetTypeInfo below would reach into unloaded code.
  EXPECT_EQ(KyModuleCanUnloadNow(), S_FALSE);
  CoFreeUnusedLibraries();
  CComPtr<ITypeInfo> info;
  ASSERT_EQ(lib->GetTypeInfo(1, &info), S_OK);  // still readable
  EXPECT_EQ(NameOf(info), "ICounter");
  info.Release();
  lib.Release();
  EXPECT_EQ(KyModuleCanUnloadNow(), S_OK);
}
