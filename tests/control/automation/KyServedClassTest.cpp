// One pass over the class list of the server module: every class is created
// alone and aggregated, and every property get of every interface of the type
// library that an object answers refuses a null out-pointer with E_POINTER
// (and survives it).
#include <string>
#include <type_traits>

#include "control/KyMapLib.h"
#include "platform/com/ComPtr.h"
#include "platform/com/ComRuntime.h"
#include "platform/com/KyUtf.h"
#include "tests/com/host/KyComHostFixture.h"
#include "tests/control/server/KyServedClasses.h"

namespace {

using KyServedClassTest = KyComHostTest;

// An outer object that aggregates one inner object and hands out its
// interfaces as its own.
class KyOuter : public IUnknown {
 public:
  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    if (IsEqualIID(riid, IID_IUnknown)) {
      *ppv = static_cast<IUnknown*>(this);
      AddRef();
      return S_OK;
    }
    return pInner_ ? pInner_->QueryInterface(riid, ppv) : E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++nRefs_; }
  ULONG Release() override { return --nRefs_; }

  IUnknown* pInner_ = nullptr;
  ULONG nRefs_ = 1;
};

}  // namespace

TEST_F(KyServedClassTest, EveryClassIsMadeAloneAndAggregated) {
  for (const KyServedClass& c : kServedClasses) {
    SCOPED_TRACE(c.pszName);
    CComPtr<IDispatch> alone;
    EXPECT_EQ(
        CoCreateInstance(*c.pclsid, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch, reinterpret_cast<void**>(&alone)),
        S_OK);
    EXPECT_TRUE(alone);

    KyOuter outer;
    ASSERT_EQ(CoCreateInstance(*c.pclsid, &outer, CLSCTX_INPROC_SERVER, IID_IUnknown,
                               reinterpret_cast<void**>(&outer.pInner_)),
              S_OK);
    IDispatch* inner = nullptr;
    ASSERT_EQ(outer.QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&inner)), S_OK);
    IUnknown* identity = nullptr;
    EXPECT_EQ(inner->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity)), S_OK);
    EXPECT_EQ(identity, static_cast<IUnknown*>(&outer));  // the inner object delegates to the outer one
    identity->Release();
    inner->Release();
    EXPECT_EQ(outer.nRefs_, 1u);
    EXPECT_EQ(outer.pInner_->Release(), 0u);
  }
}

TEST_F(KyServedClassTest, EveryPropertyGetRefusesANullOutPointer) {
  int probed = 0;
  for (const KyServedClass& c : kServedClasses) {
    SCOPED_TRACE(c.pszName);
    CComPtr<IUnknown> object;
    ASSERT_EQ(object.CoCreateInstance(*c.pclsid), S_OK);
    int interfaces = 0;
    KyMapLibInterfaces::ForEach([&](auto* tag) {
      using I = std::remove_pointer_t<decltype(tag)>;
      CComPtr<I> itf;
      if (FAILED(object.QueryInterface(&itf))) return;
      ++interfaces;
      KyGettersOf<I>::ForEach([&](const char16_t* name, auto getter) {
        EXPECT_EQ((itf.Get()->*getter)(nullptr), E_POINTER) << KyUtf16ToUtf8(name);
        ++probed;
      });
    });
    EXPECT_GE(interfaces, 1);
  }
  EXPECT_GT(probed, 0);
}
