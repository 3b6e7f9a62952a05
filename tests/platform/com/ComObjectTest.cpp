// The class library's object templates and connection points, with classes
// of the test's own.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"
#include "platform/com/KyConnectionPoint.h"

namespace {

// Two interfaces of the test's own, both reaching IUnknown.
struct IFirst : public IUnknown {
  virtual HRESULT First(LONG* pVal) = 0;
};
// A class deriving from both this and IFirst has two IUnknown bases, so a plain cast to IUnknown
// is ambiguous and QueryInterface has to settle on one of them.
struct ISecond : public IUnknown {
  virtual HRESULT Second(LONG* pVal) = 0;
};
inline constexpr IID IID_IFirst = {0x11111111, 0x0000, 0x0000, {1, 2, 3, 4, 5, 6, 7, 8}};
inline constexpr IID IID_ISecond = {0x22222222, 0x0000, 0x0000, {1, 2, 3, 4, 5, 6, 7, 8}};
// No interface struct belongs to this id: it only names the connection point of Thing and is one
// of the ids EventSink answers to.
inline constexpr IID IID_IEvents = {0x33333333, 0x0000, 0x0000, {1, 2, 3, 4, 5, 6, 7, 8}};

}  // namespace

// A specialization has to stand in the namespace of its template, so the unnamed namespace is
// closed before it and opened again after it.
template <>
struct KyIidOf<IFirst> {
  static constexpr const IID& value = IID_IFirst;
};
template <>
struct KyIidOf<ISecond> {
  static constexpr const IID& value = IID_ISecond;
};

namespace {

// Thing and EventSink both append to this log, so one comparison checks what happened and in which
// order. SetUp empties it for each test.
std::vector<std::string> g_log;

// The object under test. It logs its construction, final release and destruction, and its
// interface list answers IUnknown through IFirst, which fixes the one pointer that stands for its
// identity.
class Thing : public CComObjectRoot, public IFirst, public ISecond, public KyConnectionPointContainerImpl {
 public:
  using Interfaces = KyInterfaceList<IFirst, ISecond, KyInterfaceVia<IUnknown, IFirst>, IConnectionPointContainer>;
  // Static because FinalConstruct runs inside CreateInstance, before a test has a pointer to the
  // object. SetUp sets it back to S_OK.
  static HRESULT s_hrFinalConstruct;

  Thing() { AddConnectionPoint(IID_IEvents); }
  ~Thing() { g_log.push_back("destroyed"); }
  HRESULT FinalConstruct() {
    // Asking itself for an interface and letting it go must not free it (an
    // aggregated object must not ask its outer object yet).
    if (!m_pOuterUnknown) {
      IFirst* self = nullptr;
      GetControllingUnknown()->QueryInterface(IID_IFirst, reinterpret_cast<void**>(&self));
      self->Release();
    }
    g_log.push_back("construct");
    return s_hrFinalConstruct;
  }
  void FinalRelease() { g_log.push_back("release"); }
  HRESULT First(LONG* pVal) override {
    *pVal = 1;
    return S_OK;
  }
  // Differs from the 1 of First, so a call that went through the wrong base's function table would
  // show in the value.
  HRESULT Second(LONG* pVal) override {
    *pVal = 2;
    return S_OK;
  }
  // Gives tests the connection point's own class, which they need for FireDispatch and GetSize;
  // Advise and Unadvise are called through IConnectionPoint.
  KyConnectionPoint* Events() { return GetConnectionPoint(IID_IEvents); }
};
HRESULT Thing::s_hrFinalConstruct = S_OK;

// An event sink on the test's stack: an IDispatch that answers for IID_IEvents
// and counts its references without freeing itself.
class EventSink final : public IDispatch {
 public:
  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    if (IsEqualIID(riid, IID_IEvents) || IsEqualIID(riid, IID_IDispatch) || IsEqualIID(riid, IID_IUnknown)) {
      *ppv = static_cast<IDispatch*>(this);
      AddRef();
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++refs; }
  ULONG Release() override { return --refs; }
  HRESULT GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  // Logs before running onEvent, so the entry comes ahead of whatever the callback causes. The
  // argument count is read from p without a null check, so a call without arguments still has to
  // pass a DISPPARAMS.
  HRESULT Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* p, VARIANT*, EXCEPINFO*, UINT*) override {
    g_log.push_back("event " + std::to_string(id) + " " + std::to_string(p->cArgs) + " from " + name);
    if (onEvent) onEvent();
    return hrResult;
  }

  // The initial 1 stands for the test's own hold on the stack object; a sink is fully let go when
  // the count is back at 1.
  ULONG refs = 1;
  std::string name;
  HRESULT hrResult = S_OK;
  // Runs in the middle of Invoke, which lets a test change the connections while an event is being
  // fired.
  std::function<void()> onEvent;
};

// The lock counter is global to the process, so SetUp records its value and the tests compare
// against that instead of zero.
class ComObjectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_log.clear();
    Thing::s_hrFinalConstruct = S_OK;
    locks_ = g_nKyComModuleLocks.load();
  }
  LONG locks_ = 0;
};

}  // namespace

TEST_F(ComObjectTest, ObjectsStartAtZeroAndDieWithTheirLastRelease) {
  CComObject<Thing>* thing = nullptr;
  ASSERT_EQ(CComObject<Thing>::CreateInstance(&thing), S_OK);
  EXPECT_EQ(g_log, (std::vector<std::string>{"construct"}));
  EXPECT_EQ(g_nKyComModuleLocks.load(), locks_ + 1);
  EXPECT_EQ(thing->AddRef(), 1u);

  ISecond* second = nullptr;
  ASSERT_EQ(thing->QueryInterface(IID_ISecond, reinterpret_cast<void**>(&second)), S_OK);
  LONG v = 0;
  second->Second(&v);
  EXPECT_EQ(v, 2);
  IUnknown* a = nullptr;
  IUnknown* b = nullptr;
  // COM identity: asking for IUnknown through any interface of an object must give the same
  // pointer, here once through ISecond and once through the object itself.
  ASSERT_EQ(second->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&a)), S_OK);
  ASSERT_EQ(thing->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&b)), S_OK);
  EXPECT_EQ(a, b);
  EXPECT_EQ(static_cast<void*>(a), static_cast<void*>(static_cast<IFirst*>(thing)));  // the first listed
  a->Release();
  b->Release();
  // The creator's AddRef made 1, and second, a and b raised it to 4. Releasing a and b left 2, so
  // this gives 1 and the next Release gives 0 and destroys the object.
  EXPECT_EQ(second->Release(), 1u);
  EXPECT_EQ(thing->Release(), 0u);
  EXPECT_EQ(g_log, (std::vector<std::string>{"construct", "release", "destroyed"}));
  EXPECT_EQ(g_nKyComModuleLocks.load(), locks_);
}

TEST_F(ComObjectTest, FailingFinalConstructDestroysTheObject) {
  Thing::s_hrFinalConstruct = E_OUTOFMEMORY;
  // Starts as a non-null value, so the check for nullptr below proves that the failing call
  // cleared it.
  CComObject<Thing>* thing = reinterpret_cast<CComObject<Thing>*>(1);
  EXPECT_EQ(CComObject<Thing>::CreateInstance(&thing), E_OUTOFMEMORY);
  EXPECT_EQ(thing, nullptr);
  EXPECT_EQ(g_log, (std::vector<std::string>{"construct", "release", "destroyed"}));
  EXPECT_EQ(g_nKyComModuleLocks.load(), locks_);
  EXPECT_EQ(CComObject<Thing>::CreateInstance(nullptr), E_POINTER);
}

TEST_F(ComObjectTest, CreatorAggregatesWhenGivenAnOuterObject) {
  EventSink outer;  // any IUnknown serves as the outer object here
  void* p = nullptr;
  // An aggregated object may only be asked for IUnknown at creation, because the outer object
  // needs the inner one's own IUnknown. The empty log shows that no Thing was even constructed.
  EXPECT_EQ(CComCreator<Thing>::CreateInstance(&outer, IID_IFirst, &p), CLASS_E_NOAGGREGATION);
  EXPECT_EQ(g_log.size(), 0u);
  IUnknown* inner = nullptr;
  ASSERT_EQ(CComCreator<Thing>::CreateInstance(&outer, IID_IUnknown, reinterpret_cast<void**>(&inner)), S_OK);
  // The inner object takes no reference on its outer object; that would be a cycle which keeps
  // both alive.
  EXPECT_EQ(outer.refs, 1u);
  IFirst* first = nullptr;
  ASSERT_EQ(inner->QueryInterface(IID_IFirst, reinterpret_cast<void**>(&first)), S_OK);
  // Interfaces other than the inner IUnknown count on the outer object, so first raises the outer
  // count from 1 to 2.
  EXPECT_EQ(outer.refs, 2u);
  IUnknown* identity = nullptr;
  // The request is passed on to the outer object, so the identity seen through first is the
  // address of outer and not that of Thing.
  first->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity));
  EXPECT_EQ(static_cast<void*>(identity), static_cast<void*>(static_cast<IDispatch*>(&outer)));
  identity->Release();
  first->Release();
  EXPECT_EQ(outer.refs, 1u);
  EXPECT_EQ(inner->Release(), 0u);
  EXPECT_EQ(g_log.back(), "destroyed");
  EXPECT_EQ(g_nKyComModuleLocks.load(), locks_);

  ASSERT_EQ(CComCreator<Thing>::CreateInstance(nullptr, IID_ISecond, &p), S_OK);
  static_cast<ISecond*>(p)->Release();
  // The object is created before it is asked for the interface, so a refusal has to destroy it
  // again; the lock count shows that.
  EXPECT_EQ(CComCreator<Thing>::CreateInstance(nullptr, IID_IEvents, &p), E_NOINTERFACE);
  EXPECT_EQ(p, nullptr);
  EXPECT_EQ(g_nKyComModuleLocks.load(), locks_);  // the refused object is gone again
}

TEST_F(ComObjectTest, ConnectionPointFiresToEachSinkInItsSlot) {
  CComPtr<IFirst> thing;
  ASSERT_EQ(CComCreator<Thing>::CreateInstance(nullptr, IID_IFirst, reinterpret_cast<void**>(&thing)), S_OK);
  CComPtr<IConnectionPointContainer> container;
  ASSERT_EQ(thing.QueryInterface(&container), S_OK);
  CComPtr<IConnectionPoint> point;
  ASSERT_EQ(container->FindConnectionPoint(IID_IEvents, &point), S_OK);
  // static_cast checks nothing at run time. The path down is right because the container pointer
  // came from the KyConnectionPointContainerImpl base of a Thing.
  KyConnectionPoint* events =
      static_cast<Thing*>(static_cast<KyConnectionPointContainerImpl*>(container.Get()))->Events();
  EXPECT_EQ(events->FireDispatch(5, nullptr, 0), S_OK);  // no sinks

  EventSink s1, s2, s3;
  s1.name = "one";
  s2.name = "two";
  s3.name = "three";
  // Only the second sink fails, so the result of FireDispatch tells which sink's answer was kept.
  s2.hrResult = E_FAIL;
  DWORD c1, c2, c3;
  ASSERT_EQ(point->Advise(static_cast<IDispatch*>(&s1), &c1), S_OK);
  ASSERT_EQ(point->Advise(static_cast<IDispatch*>(&s2), &c2), S_OK);
  EXPECT_EQ(s1.refs, 2u);
  // During the first event the first sink disconnects itself and connects a
  // third: it gets the freed slot and is not called until the next event.
  s1.onEvent = [&] {
    point->Unadvise(c1);
    point->Advise(static_cast<IDispatch*>(&s3), &c3);
  };
  VARIANT arg;
  VariantInit(&arg);
  arg.vt = VT_I4;
  arg.lVal = 1;
  EXPECT_EQ(events->FireDispatch(7, &arg, 1), E_FAIL);  // the last sink's result
  // The cookie goes with the slot: s3 took the slot s1 had left and received the same number.
  EXPECT_EQ(c3, c1);
  // c1 now names the connection of s3, so another run of this callback would disconnect the wrong
  // sink.
  s1.onEvent = nullptr;
  // s3 is called first although it was connected last, because it sits in the slot before s2.
  EXPECT_EQ(events->FireDispatch(8, nullptr, 0), E_FAIL);
  EXPECT_EQ(g_log, (std::vector<std::string>{"construct", "event 7 1 from one", "event 7 1 from two",
                                             "event 8 0 from three", "event 8 0 from two"}));
  EXPECT_EQ(events->GetSize(), 2u);

  // The object's death releases every sink still connected.
  point.Release();
  // events points into the object without holding a reference, so it must not be used after these
  // releases.
  container.Release();
  thing.Release();
  EXPECT_EQ(s1.refs, 1u);
  EXPECT_EQ(s2.refs, 1u);
  EXPECT_EQ(s3.refs, 1u);
}
