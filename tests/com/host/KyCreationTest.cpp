// Creating the test module's classes from a host: by ProgID and class id,
// calls through the vtable, aggregation, reference counts and unloading.
#include <dlfcn.h>

#include <thread>

#include "platform/com/ComPtr.h"
#include "platform/com/ComRuntime.h"
#include "platform/com/IClassFactory.h"
#include "platform/com/OleColor.h"
#include "tests/com/host/KyComHostFixture.h"
#include "tests/com/module/KyTestLib.h"

namespace {

using KyCreationTest = KyComHostTest;

// True while the module is in this process (probing does not keep it loaded).
bool ModuleLoaded() {
  void* h = ::dlopen(KY_TEST_MODULE_PATH, RTLD_NOW | RTLD_NOLOAD);
  if (h) ::dlclose(h);
  return h != nullptr;
}

// An outer object that aggregates a Counter: its own identity, the inner
// object's interfaces through the inner unknown.
class Outer : public IUnknown {
 public:
  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    // Only IUnknown is answered here, which makes this object the identity of the whole aggregate.
    // Everything else goes to the inner unknown.
    if (IsEqualIID(riid, IID_IUnknown)) {
      *ppv = static_cast<IUnknown*>(this);
      AddRef();
      return S_OK;
    }
    return pInner_ ? pInner_->QueryInterface(riid, ppv) : E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++nRef_; }
  ULONG Release() override { return --nRef_; }  // lives on the test's stack

  ULONG nRef_ = 1;
  // Holds the inner object's own reference as a raw pointer; the test has to release it itself.
  IUnknown* pInner_ = nullptr;
};

}  // namespace

// Walks one counter through its members, so later values build on earlier ones: the count goes
// from 5 to 10 and finally to 17.
TEST_F(KyCreationTest, CreatesByProgIdAndCallsThroughTheVtable) {
  CLSID clsid;
  ASSERT_EQ(CLSIDFromProgID(u"KyTest.Counter", &clsid), S_OK);
  EXPECT_EQ(clsid, CLSID_Counter);
  ASSERT_EQ(CLSIDFromProgID(u"kytest.counter.1", &clsid), S_OK);  // ProgIDs ignore case
  EXPECT_EQ(clsid, CLSID_Counter);

  CComPtr<ICounter> counter;
  ASSERT_EQ(counter.CoCreateInstance(u"KyTest.Counter"), S_OK);
  ASSERT_TRUE(counter);

  LONG count = -1;
  EXPECT_EQ(counter->put_Count(5), S_OK);
  EXPECT_EQ(counter->get_Count(&count), S_OK);
  EXPECT_EQ(count, 5);
  // 3 * 1.5 = 4.5 is a tie that rounds away from zero to 5, giving 10. Rounding to even would give
  // 9.
  EXPECT_EQ(counter->Add(3, 1.5, &count), S_OK);  // 5 + round(4.5)
  EXPECT_EQ(count, 10);

  KyTestBstr name(u"Nürnberg");
  EXPECT_EQ(counter->put_Name(name.Get()), S_OK);
  KyTestBstr text;
  EXPECT_EQ(counter->Describe(text.Out()), S_OK);
  EXPECT_EQ(text.Text(), u"Nürnberg=10");

  KyShadeEnum shade = KyLight;
  EXPECT_EQ(counter->put_Shade(KyVivid), S_OK);
  EXPECT_EQ(counter->get_Shade(&shade), S_OK);
  EXPECT_EQ(shade, KyVivid);

  OLE_COLOR colour = 0;
  EXPECT_EQ(counter->put_Colour(0x80000005u), S_OK);  // the window colour of the system scheme
  EXPECT_EQ(counter->get_Colour(&colour), S_OK);
  EXPECT_EQ(colour, RGB(255, 255, 255));
  // The high byte 0x80 marks a system colour index, which was translated to a plain RGB value
  // above. A high byte of 0x7F is refused.
  EXPECT_EQ(counter->put_Colour(0x7F000000u), E_INVALIDARG);

  double scaled = 0;
  EXPECT_EQ(counter->Scale(0.5f, 3, &scaled), S_OK);
  // 0.5 * 3 * the current count of 10.
  EXPECT_DOUBLE_EQ(scaled, 15.0);

  OLE_HANDLE address = 0;
  EXPECT_EQ(counter->get_Address(&address), S_OK);
  EXPECT_NE(address, 0);

  // The lower bound is 1, so the member cannot assume that elements start at index 0. The sum is
  // 1.5 + 2.25 - 1 = 2.75.
  SAFEARRAY* array = SafeArrayCreateVector(VT_R8, 1, 3);
  ASSERT_NE(array, nullptr);
  double* data;
  ASSERT_EQ(SafeArrayAccessData(array, reinterpret_cast<void**>(&data)), S_OK);
  data[0] = 1.5;
  data[1] = 2.25;
  data[2] = -1;
  // The access locks the array, and a locked array cannot be destroyed, so it ends before the
  // VARIANT takes over.
  SafeArrayUnaccessData(array);
  KyTestVariant values;
  values.vt = VT_ARRAY | VT_R8;
  // From here the VARIANT owns the array, and its destructor frees it.
  values.parray = array;
  double sum = 0;
  EXPECT_EQ(counter->SumArray(values, &sum), S_OK);
  EXPECT_DOUBLE_EQ(sum, 2.75);

  CComPtr<ICounter> sibling;
  ASSERT_EQ(counter->MakeSibling(&sibling), S_OK);
  ASSERT_TRUE(sibling);
  EXPECT_EQ(sibling->put_Count(7), S_OK);
  VARIANT_BOOL added = VARIANT_FALSE;
  // Adds the sibling's count, 10 + 7 = 17. A null sibling is no error: the call succeeds and
  // reports VARIANT_FALSE.
  EXPECT_EQ(counter->AddFrom(sibling, &added), S_OK);
  EXPECT_EQ(added, VARIANT_TRUE);
  EXPECT_EQ(counter->get_Count(&count), S_OK);
  EXPECT_EQ(count, 17);
  EXPECT_EQ(counter->AddFrom(nullptr, &added), S_OK);
  EXPECT_EQ(added, VARIANT_FALSE);
}

TEST_F(KyCreationTest, ClassWithoutProgIdIsCreatedByClassId) {
  CLSID clsid;
  EXPECT_EQ(CLSIDFromProgID(u"KyTest.Token", &clsid), REGDB_E_CLASSNOTREG);
  CComPtr<ICounter> token;
  EXPECT_EQ(token.CoCreateInstance(CLSID_Token), S_OK);
  EXPECT_TRUE(token);
}

TEST_F(KyCreationTest, UnregisteredClassesFailWithClassNotRegistered) {
  // Starts as a real class id so that the check for CLSID_NULL proves the failed lookup cleared
  // it.
  CLSID clsid = CLSID_Counter;
  EXPECT_EQ(CLSIDFromProgID(u"KyTest.Nothing", &clsid), REGDB_E_CLASSNOTREG);
  EXPECT_EQ(clsid, CLSID_NULL);
  EXPECT_EQ(CLSIDFromProgID(u"KyTest.Hidden", &clsid), REGDB_E_CLASSNOTREG);
  // A non-null start value, so that the null check proves the failed creation wrote to the
  // pointer.
  void* p = reinterpret_cast<void*>(1);
  EXPECT_EQ(CoCreateInstance(CLSID_Hidden, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, &p), REGDB_E_CLASSNOTREG);
  EXPECT_EQ(p, nullptr);
  // A context without in-process servers finds nothing either.
  EXPECT_EQ(CoCreateInstance(CLSID_Counter, nullptr, CLSCTX_LOCAL_SERVER, IID_IUnknown, &p), REGDB_E_CLASSNOTREG);
  // The module itself refuses a class it describes but does not serve.
  IClassFactory* factory = nullptr;
  // Getting the class object loads the module, which the RTLD_NOLOAD probe below relies on.
  // Releasing the factory does not unload it; that waits for CoFreeUnusedLibraries.
  ASSERT_EQ(CoGetClassObject(CLSID_Counter, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory,
                             reinterpret_cast<void**>(&factory)),
            S_OK);
  factory->Release();
  void* module = ::dlopen(KY_TEST_MODULE_PATH, RTLD_NOW | RTLD_NOLOAD);
  ASSERT_NE(module, nullptr);
  // Calling the export directly bypasses the registry lookup, so the answer comes from the
  // module's own class table.
  auto getClassObject = reinterpret_cast<HRESULT (*)(REFCLSID, REFIID, void**)>(::dlsym(module, "DllGetClassObject"));
  ASSERT_NE(getClassObject, nullptr);
  EXPECT_EQ(getClassObject(CLSID_Hidden, IID_IClassFactory, &p), CLASS_E_CLASSNOTAVAILABLE);
  ::dlclose(module);
}

TEST_F(KyCreationTest, CreationNeedsAnInitialisedThread) {
  HRESULT hr = S_OK;
  // Initialisation counts per thread, so the fixture's CoInitialize on the test thread does not
  // help this one. Joining before hr is read keeps the two threads from racing on it.
  std::thread([&] {
    void* p = nullptr;
    hr = CoCreateInstance(CLSID_Counter, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, &p);
  }).join();
  EXPECT_EQ(hr, CO_E_NOTINITIALIZED);
  std::thread([&] {
    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
    // The refused change of mode adds no initialisation, so the single CoUninitialize below
    // balances the thread.
    EXPECT_EQ(CoInitialize(nullptr), RPC_E_CHANGED_MODE);
    void* p = nullptr;
    hr = CoCreateInstance(CLSID_Counter, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, &p);
    // The object has to go before this thread leaves the runtime.
    if (p) static_cast<IUnknown*>(p)->Release();
    CoUninitialize();
  }).join();
  EXPECT_EQ(hr, S_OK);
}

TEST_F(KyCreationTest, ReferenceCountsReturnToZeroAndTheModuleUnloads) {
  // Raw pointers instead of CComPtr, so that each AddRef and Release is visible and its returned
  // count can be checked.
  ICounter* counter = nullptr;
  ASSERT_EQ(
      CoCreateInstance(CLSID_Counter, nullptr, CLSCTX_INPROC_SERVER, IID_ICounter, reinterpret_cast<void**>(&counter)),
      S_OK);
  EXPECT_TRUE(ModuleLoaded());
  EXPECT_EQ(counter->AddRef(), 2u);
  IDispatch* dispatch = nullptr;
  ASSERT_EQ(counter->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch)), S_OK);
  // The query raised the count from 2 to 3 and this brings it back to 2. The pointer stays usable
  // below because counter's references keep the same object alive.
  EXPECT_EQ(dispatch->Release(), 2u);
  IUnknown* a = nullptr;
  IUnknown* b = nullptr;
  ASSERT_EQ(counter->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&a)), S_OK);
  ASSERT_EQ(dispatch->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&b)), S_OK);
  EXPECT_EQ(a, b);  // one identity whichever interface is asked
  a->Release();
  b->Release();
  void* none = reinterpret_cast<void*>(1);
  EXPECT_EQ(counter->QueryInterface(IID_IClassFactory, &none), E_NOINTERFACE);
  EXPECT_EQ(none, nullptr);
  EXPECT_EQ(counter->Release(), 1u);

  CoFreeUnusedLibraries();  // an object is alive: the module stays
  EXPECT_TRUE(ModuleLoaded());
  EXPECT_EQ(KyModuleCanUnloadNow(), S_FALSE);
  EXPECT_EQ(counter->Release(), 0u);
  EXPECT_EQ(KyModuleCanUnloadNow(), S_OK);

  // A class object held, and a server lock, keep it loaded too.
  IClassFactory* factory = nullptr;
  ASSERT_EQ(CoGetClassObject(CLSID_Counter, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory,
                             reinterpret_cast<void**>(&factory)),
            S_OK);
  EXPECT_EQ(KyModuleCanUnloadNow(), S_FALSE);
  // The lock belongs to the module and not to this factory. It outlasts the release below, and a
  // factory fetched later can take it off again.
  EXPECT_EQ(factory->LockServer(TRUE), S_OK);
  factory->Release();
  EXPECT_EQ(KyModuleCanUnloadNow(), S_FALSE);
  CoFreeUnusedLibraries();
  EXPECT_TRUE(ModuleLoaded());
  ASSERT_EQ(CoGetClassObject(CLSID_Counter, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory,
                             reinterpret_cast<void**>(&factory)),
            S_OK);
  EXPECT_EQ(factory->LockServer(FALSE), S_OK);
  factory->Release();
  EXPECT_EQ(KyModuleCanUnloadNow(), S_OK);

  CoFreeUnusedLibraries();
  // With no object, class object or lock left, the sweep really unloads the module.
  EXPECT_FALSE(ModuleLoaded());
  // And it comes back on the next creation.
  CComPtr<ICounter> again;
  EXPECT_EQ(again.CoCreateInstance(CLSID_Counter), S_OK);
  EXPECT_TRUE(ModuleLoaded());
}

TEST_F(KyCreationTest, AggregatedCounterDelegatesToItsOuterObject) {
  Outer outer;
  void* p = nullptr;
  // An aggregated creation must ask for IUnknown, because the outer object needs the inner unknown
  // that does not delegate. Any other interface is refused.
  EXPECT_EQ(CoCreateInstance(CLSID_Counter, &outer, CLSCTX_INPROC_SERVER, IID_ICounter, &p), CLASS_E_NOAGGREGATION);
  EXPECT_EQ(p, nullptr);
  ASSERT_EQ(CoCreateInstance(CLSID_Counter, &outer, CLSCTX_INPROC_SERVER, IID_IUnknown,
                             reinterpret_cast<void**>(&outer.pInner_)),
            S_OK);
  EXPECT_EQ(outer.nRef_, 1u);  // the inner unknown counts for itself

  ICounter* counter = nullptr;
  ASSERT_EQ(outer.QueryInterface(IID_ICounter, reinterpret_cast<void**>(&counter)), S_OK);
  EXPECT_EQ(outer.nRef_, 2u);  // an inner interface's reference belongs to the outer object
  IUnknown* identity = nullptr;
  // The inner interface delegates to the outer object, so asking it for IUnknown returns the
  // outer's address and raises the outer's count to 3.
  ASSERT_EQ(counter->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity)), S_OK);
  EXPECT_EQ(identity, &outer);
  EXPECT_EQ(outer.nRef_, 3u);
  identity->Release();

  EXPECT_EQ(counter->put_Count(4), S_OK);
  LONG count = 0;
  EXPECT_EQ(counter->get_Count(&count), S_OK);
  EXPECT_EQ(count, 4);
  counter->Release();
  // Releasing identity and counter took the count from 3 back to the initial 1.
  EXPECT_EQ(outer.nRef_, 1u);

  EXPECT_EQ(KyModuleCanUnloadNow(), S_FALSE);
  // This is the only reference the inner object counts itself, so releasing it destroys the
  // counter.
  EXPECT_EQ(outer.pInner_->Release(), 0u);
  // Cleared so that the outer object's QueryInterface cannot forward to the destroyed counter.
  outer.pInner_ = nullptr;
  EXPECT_EQ(KyModuleCanUnloadNow(), S_OK);
}
