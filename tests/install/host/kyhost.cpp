// A host written against the installed headers only: it makes the map
// control by ProgID, draws one shapefile layer and saves the picture, using
// the helper templates the way host code does.
//   kyhost LAYER.shp OUT.png
#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "control/KyMapLib.h"
#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"
#include "platform/com/ComRuntime.h"
#include "platform/com/ITypeInfo.h"
#include "platform/com/KyControlHost.h"
#include "platform/com/KyUtf.h"
#include "platform/window/WinUser.h"

#if defined(TRUE) || defined(FALSE)
#error "the component's headers define TRUE or FALSE as macros"
#endif

namespace {

// Host code's own names that a macro would have broken.
enum class Answer { FALSE, TRUE };

// Counts the two events that main waits for. Invoke ignores every other dispatch id and still
// returns S_OK, and the lambdas passed to KyPumpMessagesUntil read the counters between messages.
class Sink : public CComObjectRoot, public _IKyMapControlEvents {
 public:
  using Interfaces = KyInterfaceList<_IKyMapControlEvents, IDispatch>;
  HRESULT GetTypeInfoCount(UINT* n) override {
    // Zero agrees with GetTypeInfo below, which offers no type information.
    if (n) *n = 0;
    return S_OK;
  }
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  HRESULT Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
    if (id == IKyMapControlEventsDispId::OnLayerConnectionCompleted) ++connected;
    if (id == IKyMapControlEventsDispId::OnMapDrawCompleted) ++drawn;
    return S_OK;
  }
  int connected = 0;
  int drawn = 0;
};

// Returns 1 so that main can either return the result at once or keep it in status and still go
// through the cleanup.
int Fail(const char* what) {
  std::fprintf(stderr, "kyhost: %s\n", what);
  return 1;
}

// Every use of CComPtr host code makes: it must compile and keep the counts right.
bool CheckPointerHelpers(IKyMapControl* control) {
  CComPtr<IKyMapControl> a(control);
  CComPtr<IKyMapControl> b = a;              // copy
  CComPtr<IKyMapControl> c(std::move(b));    // move
  b = c;                                     // copy assignment
  c = std::move(b);                          // move assignment
  // The alias makes source and target of the next assignment the same object; a move that cleared
  // its source last would leave c empty here.
  CComPtr<IKyMapControl>& self = c;
  c = std::move(self);                       // self move keeps the pointer
  std::swap(a, c);
  std::vector<CComPtr<IKyMapControl>> many(3, a);
  many.push_back(CComPtr<IKyMapControl>(control));
  // All four elements hold the same pointer, so the order cannot change; the sort is there to move
  // elements about through the pointer's move operations.
  std::sort(many.begin(), many.end(), [](const auto& x, const auto& y) { return x.Get() < y.Get(); });
  CComPtr<IDispatch> dispatch;
  if (FAILED(a.QueryInterface(&dispatch)) || !dispatch) return false;
  CComPtr<IProvideClassInfo> classInfo;
  if (FAILED(a.QueryInterface(&classInfo))) return false;
  CComPtr<ITypeInfo> info;
  if (FAILED(classInfo->GetClassInfo(&info)) || !info) return false;
  // Detach gives up the reference without releasing it and Attach takes it over without adding
  // one, so the count is the same after both lines. The assignment of nullptr then releases it.
  IKyMapControl* raw = a.Detach();
  a.Attach(raw);
  a = nullptr;
  // After the swap a and c both held control, then a was cleared. b was emptied by the last move
  // out of it, and many has three copies plus the one pushed.
  return c.Get() == control && !a && b.Get() == nullptr && many.size() == 4;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return Fail("usage: kyhost LAYER.shp OUT.png");
  if (Answer::TRUE == Answer::FALSE) return 1;
  CoInitialize(nullptr);
  WNDCLASSA wc{};
  wc.lpfnWndProc = DefWindowProcA;
  wc.lpszClassName = "KyHostFrame";
  RegisterClassA(&wc);
  HWND frame = CreateWindowExA(0, wc.lpszClassName, "kyhost", 0, 0, 0, 400, 300, nullptr, nullptr, nullptr, nullptr);
  int status = 0;
  {
    // The block closes before DestroyWindow and CoUninitialize, so that on the way to them the
    // host and all smart pointers are already destroyed.
    KyControlHost host;
    if (FAILED(host.CreateControl(u"KyMap.KyMapControl", frame, {0, 0, 400, 300}, true)))
      return Fail("the control could not be created");
    CComPtr<IKyMapControl> map;
    CComObject<Sink>* sink = nullptr;
    DWORD cookie = 0;
    if (FAILED(host.QueryControl(&map)) || FAILED(CComObject<Sink>::CreateInstance(&sink)))
      return Fail("no IKyMapControl");
    // CreateInstance hands out an object with a count of zero. sinkRef takes the first reference
    // and keeps the sink alive while the lambdas below read it through the raw pointer.
    CComPtr<IUnknown> sinkRef(static_cast<IDispatch*>(sink));
    if (FAILED(host.Advise(sinkRef, DIID__IKyMapControlEvents, &cookie))) return Fail("no events");
    if (!CheckPointerHelpers(map)) status = Fail("the pointer helpers misbehave");

    CComPtr<ILayers> layers;
    VARIANT_BOOL queued = VARIANT_FALSE;
    const std::u16string path = KyUtf8ToUtf16(argv[1]);
    BSTR name = SysAllocString(u"layer");
    BSTR connection = SysAllocString(path.c_str());
    // A status already set skips the calls, but the two strings are freed below either way.
    if (!status && (FAILED(map->get_Layers(&layers)) || FAILED(layers->AddShapeMapLayer(name, connection, &queued)) ||
                    queued != VARIANT_TRUE))
      status = Fail("the layer was refused");
    SysFreeString(name);
    SysFreeString(connection);
    // The connection is reported by an event, so messages must be pumped until Sink has counted
    // it.
    if (!status && !KyPumpMessagesUntil([&] { return sink->connected > 0; }, 30000))
      status = Fail("the layer did not connect");
    if (!status) {
      // The condition is never true, so this pumps messages until the limit of 700 runs out; the
      // result is of no interest.
      KyPumpMessagesUntil([] { return false; }, 700);  // the first resize tick
      map->ZoomFullExtent();
      // Earlier steps may already have caused drawings. With drawn at 2, for example, only a third
      // one ends the wait, so the picture saved is not taken for finished too early.
      const int before = sink->drawn;
      if (FAILED(map->Update()) || !KyPumpMessagesUntil([&] { return sink->drawn > before; }, 60000))
        status = Fail("the map was not drawn");
    }
    if (!status) {
      const std::u16string out = KyUtf8ToUtf16(argv[2]);
      BSTR file = SysAllocString(out.c_str());
      VARIANT_BOOL saved = VARIANT_FALSE;
      if (FAILED(map->SaveMapToFile(file, &saved)) || saved != VARIANT_TRUE) status = Fail("the map was not saved");
      SysFreeString(file);
    }
    // The sink is disconnected and the interface pointers are released while the host still has
    // the control; Close comes last.
    host.Unadvise(DIID__IKyMapControlEvents, cookie);
    layers.Release();
    map.Release();
    host.Close();
  }
  DestroyWindow(frame);
  CoUninitialize();
  if (!status) std::printf("kyhost: drew %s into %s\n", argv[1], argv[2]);
  return status;
}
