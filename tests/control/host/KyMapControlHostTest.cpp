// The map control seen from a host that knows only the type library: made by
// ProgID through the registry, embedded with the container helper, its
// events' connection point, its members by name, its extent saved as
// "_cx"/"_cy", and the module free again once it is gone.
#include <dlfcn.h>

#include <map>
#include <string>

#include "control/KyMapLib.h"
#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"
#include "platform/com/ComRuntime.h"
#include "platform/com/IConnectionPoint.h"
#include "platform/com/IPersistPropertyBag.h"
#include "platform/com/KyControlHost.h"
#include "platform/window/WinUser.h"
#include "tests/com/host/KyComHostFixture.h"

namespace {

// A container's property bag: values by name.
class Bag : public CComObjectRoot, public IPropertyBag {
 public:
  using Interfaces = KyInterfaceList<IPropertyBag>;
  // The map holds plain VARIANT structures that free nothing themselves, so strings in them would
  // leak without this.
  ~Bag() {
    for (auto& [name, v] : values) VariantClear(&v);
  }
  // A missing name gives E_INVALIDARG and leaves pVar untouched, which lets a loader tell an
  // absent value from a stored one. VariantCopy clears its target first, so pVar must come in
  // initialised.
  HRESULT Read(LPCOLESTR name, VARIANT* pVar, IErrorLog*) override {
    auto it = values.find(name);
    if (it == values.end()) return E_INVALIDARG;
    return VariantCopy(pVar, &it->second);
  }
  HRESULT Write(LPCOLESTR name, VARIANT* pVar) override {
    // A new name gets a zeroed VARIANT, which is VT_EMPTY, so clearing it is harmless. For a known
    // name the clear frees the old value. The copy is deep, so the caller keeps its own string.
    VARIANT& v = values[name];
    VariantClear(&v);
    return VariantCopy(&v, pVar);
  }
  std::map<std::u16string, VARIANT> values;
};

// RTLD_NOLOAD finds the module only if it is already loaded, so asking does not bring it in. An
// unloaded module gives E_UNEXPECTED, which the caller can tell from S_OK (may unload) and S_FALSE
// (still in use). The handle adds a count of its own, given back by dlclose.
HRESULT ModuleCanUnloadNow() {
  void* h = ::dlopen(KY_TEST_MODULE_PATH, RTLD_NOW | RTLD_NOLOAD);
  if (!h) return E_UNEXPECTED;
  auto fn = reinterpret_cast<HRESULT (*)()>(::dlsym(h, "DllCanUnloadNow"));
  const HRESULT hr = fn ? fn() : E_UNEXPECTED;
  ::dlclose(h);
  return hr;
}

class KyMapControlHostTest : public KyComHostTest {
 protected:
  void SetUp() override {
    KyComHostTest::SetUp();
    // A fatal failure in the base SetUp returns only from that function, so it has to be checked
    // here.
    if (HasFatalFailure()) return;
    // A window class can be registered only once per process under one name, while SetUp runs for
    // each test. The static keeps the first result for later tests.
    static const bool registered = [] {
      WNDCLASSA wc{};
      wc.lpfnWndProc = DefWindowProcA;
      wc.lpszClassName = "KyMapHostTestFrame";
      return RegisterClassA(&wc) != 0;
    }();
    ASSERT_TRUE(registered);
    hFrame_ = CreateWindowExA(0, "KyMapHostTestFrame", "host", 0, 0, 0, 400, 300, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(hFrame_, nullptr);
  }
  void TearDown() override {
    // The handle is null when SetUp stopped early.
    if (hFrame_) DestroyWindow(hFrame_);
    KyComHostTest::TearDown();
  }
  HWND hFrame_ = nullptr;
};

TEST_F(KyMapControlHostTest, EmbedsByProgIdAndAnswersByName) {
  {
    // The host and the interface pointers live in this inner block so that their references are
    // gone before the module is asked to unload.
    KyControlHost host;
    ASSERT_EQ(host.CreateControl(u"KyMap.KyMapControl", hFrame_, {0, 0, 320, 200}, true), S_OK);
    HWND hControl = host.GetControlWindow();
    ASSERT_TRUE(IsWindow(hControl));
    EXPECT_EQ(GetParent(hControl), hFrame_);
    CComPtr<IOleObject> ole;
    ASSERT_EQ(host.QueryControl(&ole), S_OK);
    DWORD misc = 0;
    EXPECT_EQ(ole->GetMiscStatus(DVASPECT_CONTENT, &misc), S_OK);
    EXPECT_EQ(misc, 131473u);

    // The events' connection point, and members reached by name.
    CComPtr<IConnectionPointContainer> points;
    ASSERT_EQ(host.QueryControl(&points), S_OK);
    CComPtr<IConnectionPoint> point;
    EXPECT_EQ(points->FindConnectionPoint(DIID__IKyMapControlEvents, &point), S_OK);
    CComPtr<IDispatch> dispatch;
    ASSERT_EQ(host.QueryControl(&dispatch), S_OK);
    KyTestVariant mode;
    mode.vt = VT_I4;
    mode.lVal = KyZoomOutMode;
    // In a property put the new value travels as a named argument with the id DISPID_PROPERTYPUT,
    // hence one argument and one named argument in DISPPARAMS.
    DISPID put = DISPID_PROPERTYPUT;
    DISPPARAMS putParams = {&mode, &put, 1, 1};
    EXPECT_EQ(dispatch->Invoke(IKyMapControlDispId::MouseMode, IID_NULL, 0, DISPATCH_PROPERTYPUT, &putParams, nullptr,
                               nullptr, nullptr),
              S_OK);
    CComPtr<IKyMapControl> map;
    ASSERT_EQ(host.QueryControl(&map), S_OK);
    // Starts from a different mode than the one set, so a getter that wrote nothing would be
    // caught.
    KyMapViewModeEnum got = KyNormalMode;
    EXPECT_EQ(map->get_MouseMode(&got), S_OK);
    EXPECT_EQ(got, KyZoomOutMode);
    EXPECT_EQ(map->Update(), S_OK);  // no layer: nothing to draw, nothing fails
    EXPECT_EQ(ole->Update(), S_OK);  // the same member through IOleObject
    EXPECT_EQ(map->WaitForAllConnections(), S_OK);
    EXPECT_EQ(map->WaitForAllDrawing(), S_OK);
    // The condition is never true, so messages are pumped for the full 600 ms, giving late work a
    // chance to arrive while the control is alive.
    KyPumpMessagesUntil([] { return false; }, 600);

    // Each manager getter hands out a new wrapper.
    CComPtr<IResources> resources, again;
    EXPECT_EQ(map->get_Resources(&resources), S_OK);
    EXPECT_EQ(map->get_Resources(&again), S_OK);
    EXPECT_NE(resources.Get(), nullptr);
    EXPECT_NE(resources.Get(), again.Get());
    resources.Release();
    again.Release();
    // Close must destroy the control's window although ole, points, point, dispatch and map still
    // hold references. Those go at the end of the block.
    EXPECT_EQ(host.Close(), S_OK);
    EXPECT_FALSE(IsWindow(hControl));
  }
  // COM unloads only modules whose DllCanUnloadNow answers S_OK, so one leaked reference would
  // leave the module loaded and fail the check below.
  CoFreeUnusedLibraries();
  void* h = ::dlopen(KY_TEST_MODULE_PATH, RTLD_NOW | RTLD_NOLOAD);
  EXPECT_EQ(h, nullptr);  // nothing of the control kept the module
  if (h) ::dlclose(h);
}

TEST_F(KyMapControlHostTest, SavesAndLoadsItsExtentByName) {
  // The control is created here without a container or a window, and persistence has to work in
  // that state.
  CComPtr<IPersistPropertyBag> persist;
  ASSERT_EQ(persist.CoCreateInstance(u"KyMap.KyMapControl"), S_OK);
  CComPtr<IOleObject> ole;
  ASSERT_EQ(persist.QueryInterface(&ole), S_OK);
  CLSID clsid{};
  EXPECT_EQ(persist->GetClassID(&clsid), S_OK);
  EXPECT_TRUE(IsEqualCLSID(clsid, CLSID_Ky));

  CComObject<Bag>* bag;
  ASSERT_EQ(CComObject<Bag>::CreateInstance(&bag), S_OK);
  // This pointer holds the bag's reference. The raw pointer beside it gives direct access to the
  // values and must not be used after bagRef is released.
  CComPtr<IPropertyBag> bagRef(bag);
  EXPECT_EQ(persist->InitNew(), S_OK);
  ASSERT_EQ(persist->Save(bag, TRUE, TRUE), S_OK);
  ASSERT_EQ(bag->values.size(), 2u);
  EXPECT_EQ(bag->values[u"_cx"].vt, VT_I4);
  EXPECT_EQ(bag->values[u"_cx"].lVal, 5080);  // two inches by default
  EXPECT_EQ(bag->values[u"_cy"].lVal, 5080);

  // Loading takes what the bag has (converted to integers) and keeps the rest.
  bag->values[u"_cx"].lVal = 8467;
  // Erasing the entry would not free what the VARIANT holds, so it is cleared first.
  VariantClear(&bag->values[u"_cy"]);
  bag->values.erase(u"_cy");
  ASSERT_EQ(persist->Load(bag, nullptr), S_OK);
  SIZEL size{};
  // Only _cx was in the bag: the width becomes 8467 and the height keeps its 5080.
  ASSERT_EQ(ole->GetExtent(DVASPECT_CONTENT, &size), S_OK);
  EXPECT_EQ(size.cx, 8467);
  EXPECT_EQ(size.cy, 5080);
  KyTestVariant text;
  text.vt = VT_BSTR;
  // Extents are in hundredths of a millimetre, so 2540 is one inch. It is given as a string to
  // make Load convert it.
  text.bstrVal = SysAllocString(u"2540");
  bag->Write(u"_cy", &text);
  ASSERT_EQ(persist->Load(bag, nullptr), S_OK);
  ASSERT_EQ(ole->GetExtent(DVASPECT_CONTENT, &size), S_OK);
  EXPECT_EQ(size.cy, 2540);
  KyTestVariant junk;
  junk.vt = VT_BSTR;
  junk.bstrVal = SysAllocString(u"wide");
  // "wide" cannot be converted to an integer. _cy still holds the valid "2540", so the failure is
  // down to _cx alone.
  bag->Write(u"_cx", &junk);
  EXPECT_TRUE(FAILED(persist->Load(bag, nullptr)));
  ASSERT_EQ(ole->GetExtent(DVASPECT_CONTENT, &size), S_OK);
  EXPECT_EQ(size.cx, 8467);  // a failed load changes nothing
  EXPECT_EQ(persist->Load(nullptr, nullptr), E_POINTER);
  // The last references to the control must go before the module is asked. It is still loaded at
  // this point, since nothing here has called CoFreeUnusedLibraries.
  bagRef.Release();
  ole.Release();
  persist.Release();
  EXPECT_EQ(ModuleCanUnloadNow(), S_OK);
}

}  // namespace
