// The type library KyMapLib as the registered component serves it: every type
// of the description, members whose names and ids agree, the classes with
// their default and event interfaces.
#include <gtest/gtest.h>

#include <string>
#include <type_traits>

#include "control/KyMapLib.h"
#include "platform/com/ComPtr.h"
#include "platform/com/ComRuntime.h"
#include "platform/com/ITypeInfo.h"
#include "platform/com/KyUtf.h"
#include "tests/com/host/KyComHostFixture.h"

namespace {

using KyMapTypeInfoTest = KyComHostTest;

std::string Name(ITypeInfo* info, MEMBERID id = MEMBERID_NIL) {
  BSTR name = nullptr;
  if (FAILED(info->GetDocumentation(id, &name, nullptr, nullptr, nullptr))) return "<none>";
  std::string s = KyUtf16ToUtf8(name ? name : u"");
  SysFreeString(name);
  return s;
}

}  // namespace

TEST_F(KyMapTypeInfoTest, EveryInterfaceIsDescribedWithNamesAndIdsThatAgree) {
  CComPtr<ITypeLib> lib;
  ASSERT_EQ(LoadRegTypeLib(LIBID_KyMapLib, 1, 0, 0x409, &lib), S_OK);
  // 158 types in all. The 75 interfaces are the 74 dual ones walked below and the control's event
  // interface.
  EXPECT_EQ(lib->GetTypeInfoCount(), 11u + 75u + 72u);  // enumerations, interfaces, classes
  BSTR help = nullptr;
  // Index -1 asks for the library itself rather than for one of its types.
  ASSERT_EQ(lib->GetDocumentation(-1, nullptr, &help, nullptr, nullptr), S_OK);
  EXPECT_EQ(KyUtf16ToUtf8(help), "Brellin-Ky");
  SysFreeString(help);

  int interfaces = 0;
  // Only the type of tag is used. A failing ASSERT inside the lambda leaves just that call, so the
  // walk goes on to the next interface.
  KyMapLibInterfaces::ForEach([&](auto* tag) {
    using I = std::remove_pointer_t<decltype(tag)>;
    CComPtr<ITypeInfo> info;
    ASSERT_EQ(lib->GetTypeInfoOfGuid(KyIidOf<I>::value, &info), S_OK);
    ++interfaces;
    TYPEATTR* attr = nullptr;
    ASSERT_EQ(info->GetTypeAttr(&attr), S_OK);
    EXPECT_TRUE(attr->wTypeFlags & TYPEFLAG_FDUAL) << Name(info);
    for (UINT f = 0; f < attr->cFuncs; ++f) {
      FUNCDESC* fd = nullptr;
      ASSERT_EQ(info->GetFuncDesc(f, &fd), S_OK);
      // Goes from id to name and back to the id. A property's get and put share both, so the check
      // holds for either of them.
      const std::u16string member = KyUtf8ToUtf16(Name(info, fd->memid));
      LPOLESTR names[] = {const_cast<LPOLESTR>(member.c_str())};
      MEMBERID id = MEMBERID_NIL;
      EXPECT_EQ(info->GetIDsOfNames(names, 1, &id), S_OK);
      EXPECT_EQ(id, fd->memid) << Name(info) << "." << KyUtf16ToUtf8(member);
      // Slots 0 to 6 belong to the three methods of IUnknown and the four of IDispatch. Function 0
      // is therefore at slot 7, byte 56 with 8-byte pointers, and the descriptions must follow the
      // vtable order.
      EXPECT_EQ(fd->oVft, static_cast<SHORT>((7 + f) * sizeof(void*)));
      // Descriptions are owned by the type info and go back to it through the matching release
      // call, each FUNCDESC before the next is fetched.
      info->ReleaseFuncDesc(fd);
    }
    info->ReleaseTypeAttr(attr);
  });
  EXPECT_EQ(interfaces, 74);
}

TEST_F(KyMapTypeInfoTest, TheControlNamesItsEventsAndDescribedClassesCannotBeCreated) {
  CComPtr<ITypeLib> lib;
  ASSERT_EQ(LoadRegTypeLib(LIBID_KyMapLib, 1, 0, 0, &lib), S_OK);
  CComPtr<ITypeInfo> control;
  ASSERT_EQ(lib->GetTypeInfoOfGuid(CLSID_Ky, &control), S_OK);
  TYPEATTR* attr = nullptr;
  ASSERT_EQ(control->GetTypeAttr(&attr), S_OK);
  EXPECT_TRUE(attr->wTypeFlags & TYPEFLAG_FCONTROL);
  EXPECT_TRUE(attr->wTypeFlags & TYPEFLAG_FCANCREATE);
  control->ReleaseTypeAttr(attr);
  HREFTYPE ref = 0;
  // Index 1 is the second interface the class lists, here its events. The handle has meaning only
  // for the type info that gave it, so it is resolved through control as well.
  ASSERT_EQ(control->GetRefTypeOfImplType(1, &ref), S_OK);
  CComPtr<ITypeInfo> events;
  ASSERT_EQ(control->GetRefTypeInfo(ref, &events), S_OK);
  EXPECT_EQ(Name(events), "_IKyMapControlEvents");
  ASSERT_EQ(events->GetTypeAttr(&attr), S_OK);
  EXPECT_EQ(attr->cFuncs, 14);
  events->ReleaseTypeAttr(attr);

  // These two are in the library but must lack the flag that the control carries above, the one
  // that tells hosts a class can be created.
  for (const GUID* described : {&CLSID_MapTheme, &CLSID_GraphicElement}) {
    CComPtr<ITypeInfo> cls;
    ASSERT_EQ(lib->GetTypeInfoOfGuid(*described, &cls), S_OK);
    ASSERT_EQ(cls->GetTypeAttr(&attr), S_OK);
    EXPECT_FALSE(attr->wTypeFlags & TYPEFLAG_FCANCREATE) << Name(cls);
    cls->ReleaseTypeAttr(attr);
  }

  // An object made by ProgID answers with its interface's description.
  CComPtr<IDispatch> coordinate;
  ASSERT_EQ(coordinate.CoCreateInstance(u"KyMap.Coordinate"), S_OK);
  CComPtr<ITypeInfo> info;
  // Asks a live object instead of the library, so the link from instance to description is covered
  // too.
  ASSERT_EQ(coordinate->GetTypeInfo(0, 0, &info), S_OK);
  EXPECT_EQ(Name(info), "ICoordinate");
}
