// Events of the test module's counter reaching a host's sinks through its
// connection point.
#include <functional>
#include <vector>

#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"
#include "platform/com/IConnectionPoint.h"
#include "tests/com/host/KyComHostFixture.h"
#include "tests/com/host/KyCounterEventsSink.h"
#include "tests/com/module/KyTestLib.h"

namespace {

// One recorded event call. The VARIANTs are shallow copies, so a BSTR pointer in args is good only
// while Invoke runs; tests read numbers from args and strings from text, which stays empty if no
// BSTR argument came.
struct Received {
  DISPID dispid;
  std::vector<VARIANT> args;  // in declaration order; BSTRs copied as UTF-16 below
  std::u16string text;
};

// A host's event sink: records each call; optionally runs an action inside it.
class Sink : public KyCounterEventsSink {
 public:
  HRESULT Invoke(DISPID id, REFIID riid, LCID, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO*,
                 UINT*) override {
    EXPECT_TRUE(IsEqualIID(riid, IID_NULL));
    EXPECT_EQ(flags, DISPATCH_METHOD);
    EXPECT_NE(result, nullptr);
    Received r{id, {}, {}};
    // Arguments arrive last first, so counting down restores declaration order: OnChanged(3, true)
    // comes as rgvarg[0] = true, rgvarg[1] = 3 and is stored as 3, true. With cArgs 0 the body is
    // skipped.
    for (UINT i = params->cArgs; i-- > 0;) {
      r.args.push_back(params->rgvarg[i]);
      if (params->rgvarg[i].vt == VT_BSTR) r.text = params->rgvarg[i].bstrVal;
    }
    // Recorded before onEvent runs, so the call counts even when the action drops connections or
    // references.
    calls.push_back(r);
    if (onEvent) onEvent();
    return S_OK;
  }

  std::vector<Received> calls;
  std::function<void()> onEvent;
};

// CreateInstance hands out the object without a reference; the CComPtr takes the first one. EXPECT
// is used because gtest's ASSERT macros need a function returning void.
CComPtr<Sink> MakeSink() {
  CComObject<Sink>* sink;
  EXPECT_EQ(CComObject<Sink>::CreateInstance(&sink), S_OK);
  return CComPtr<Sink>(sink);
}

class KyEventsTest : public KyComHostTest {
 protected:
  void SetUp() override {
    KyComHostTest::SetUp();
    // A fatal assertion in the base SetUp only leaves that function, so the rest must be skipped
    // by hand.
    if (HasFatalFailure()) return;
    ASSERT_EQ(counter_.CoCreateInstance(u"KyTest.Counter"), S_OK);
    CComPtr<IConnectionPointContainer> container;
    ASSERT_EQ(counter_.QueryInterface(&container), S_OK);
    ASSERT_EQ(container->FindConnectionPoint(DIID__ICounterEvents, &point_), S_OK);
  }
  // The members would otherwise hold their objects until the destructor, past the base TearDown.
  // Both may already be empty here, as after the test that gives up its references.
  void TearDown() override {
    point_.Release();
    counter_.Release();
    KyComHostTest::TearDown();
  }

  CComPtr<ICounter> counter_;
  CComPtr<IConnectionPoint> point_;
};

}  // namespace

TEST_F(KyEventsTest, ConnectedSinksGetEachEventInConnectionOrder) {
  CComPtr<Sink> first = MakeSink();
  CComPtr<Sink> second = MakeSink();
  DWORD c1 = 0, c2 = 0;
  ASSERT_EQ(point_->Advise(static_cast<IDispatch*>(first.Get()), &c1), S_OK);
  ASSERT_EQ(point_->Advise(static_cast<IDispatch*>(second.Get()), &c2), S_OK);
  EXPECT_NE(c1, c2);

  std::vector<int> order;
  first->onEvent = [&] { order.push_back(1); };
  second->onEvent = [&] { order.push_back(2); };
  EXPECT_EQ(counter_->put_Count(3), S_OK);
  ASSERT_EQ(first->calls.size(), 1u);
  // A reference into the vector: the next event may reallocate calls, so it is read only before
  // Rename fires.
  const Received& changed = first->calls[0];
  EXPECT_EQ(changed.dispid, ICounterEventsDispId::OnChanged);
  ASSERT_EQ(changed.args.size(), 2u);
  EXPECT_EQ(changed.args[0].vt, VT_I4);
  EXPECT_EQ(changed.args[0].lVal, 3);
  EXPECT_EQ(changed.args[1].vt, VT_BOOL);
  EXPECT_EQ(changed.args[1].boolVal, VARIANT_TRUE);
  EXPECT_EQ(order, (std::vector<int>{1, 2}));

  KyTestBstr name(u"Daegu");
  EXPECT_EQ(counter_->Rename(name.Get()), S_OK);
  ASSERT_EQ(second->calls.size(), 2u);
  EXPECT_EQ(second->calls[1].dispid, ICounterEventsDispId::OnRenamed);
  EXPECT_EQ(second->calls[1].text, u"Daegu");

  EXPECT_EQ(point_->Unadvise(c1), S_OK);
  EXPECT_EQ(point_->Unadvise(c1), CONNECT_E_NOCONNECTION);
  EXPECT_EQ(point_->Unadvise(0), CONNECT_E_NOCONNECTION);
  counter_->Reset();
  // first stays at its two calls; second has OnChanged, OnRenamed and now OnChanged again.
  EXPECT_EQ(first->calls.size(), 2u);
  EXPECT_EQ(second->calls.size(), 3u);
  EXPECT_EQ(second->calls[2].args[1].boolVal, VARIANT_FALSE);  // 3 -> 0 did not grow
  // The freed slot is used again.
  DWORD c3 = 0;
  ASSERT_EQ(point_->Advise(static_cast<IDispatch*>(first.Get()), &c3), S_OK);
  // The cookie value comes back too, so a host must forget c1 after Unadvise: it now names the new
  // connection.
  EXPECT_EQ(c3, c1);
  EXPECT_EQ(point_->Unadvise(c2), S_OK);
  EXPECT_EQ(point_->Unadvise(c3), S_OK);
}

TEST_F(KyEventsTest, ConnectionPointsRefuseWhatTheyCannotServe) {
  CComPtr<IConnectionPointContainer> container;
  ASSERT_EQ(counter_.QueryInterface(&container), S_OK);
  CComPtr<IConnectionPoint> other;
  EXPECT_EQ(container->FindConnectionPoint(IID_ICounter, &other), CONNECT_E_NOCONNECTION);
  EXPECT_FALSE(other);
  IID iid = IID_NULL;
  EXPECT_EQ(point_->GetConnectionInterface(&iid), S_OK);
  EXPECT_EQ(iid, DIID__ICounterEvents);
  CComPtr<IConnectionPointContainer> back;
  EXPECT_EQ(point_->GetConnectionPointContainer(&back), S_OK);
  EXPECT_EQ(back.Get(), container.Get());

  // A sink without the event interface (a counter is no event sink).
  DWORD cookie = 7;
  // The cookie starts at 7 so that the 0 below proves Advise clears it on failure; 0 is also a
  // value that Unadvise refuses.
  EXPECT_EQ(point_->Advise(counter_, &cookie), CONNECT_E_CANNOTCONNECT);
  EXPECT_EQ(cookie, 0u);
  counter_->put_Count(1);  // no sink: nothing happens, nothing fails
}

TEST_F(KyEventsTest, SinksMayDisconnectAndReleaseDuringAnEvent) {
  CComPtr<Sink> first = MakeSink();
  CComPtr<Sink> second = MakeSink();
  DWORD c1 = 0, c2 = 0;
  ASSERT_EQ(point_->Advise(static_cast<IDispatch*>(first.Get()), &c1), S_OK);
  ASSERT_EQ(point_->Advise(static_cast<IDispatch*>(second.Get()), &c2), S_OK);
  // The first sink disconnects the second and drops every reference the host
  // holds on the counter; the event still finishes safely.
  ICounter* raw = counter_.Detach();
  // raw is now the host's only reference. point is then taken as a plain pointer so that the
  // action can release it itself, and container must go before the event.
  point_.Release();
  IConnectionPoint* point = nullptr;
  CComPtr<IConnectionPointContainer> container;
  ASSERT_EQ(raw->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&container)), S_OK);
  ASSERT_EQ(container->FindConnectionPoint(DIID__ICounterEvents, &point), S_OK);
  container.Release();
  // Runs while put_Count is still on the stack, called from inside the delivery to the first sink.
  // Once it has run, neither raw nor point may be touched; the checks below use the sinks alone.
  first->onEvent = [&] {
    point->Unadvise(c2);
    point->Unadvise(c1);
    point->Release();
    raw->Release();  // the last reference the host held
  };
  raw->put_Count(9);
  EXPECT_EQ(first->calls.size(), 1u);
  EXPECT_EQ(second->calls.size(), 0u);  // its slot was emptied before its turn
}
