// kymap-view [--size WxH] CONNECTION-STRING...
//
// Shows map layers in a window on the X display (DISPLAY) through the
// registered map control, the way a host application drives it: makes the
// control by ProgID with the container helper in a frame window of its own,
// adds one layer per connection string as kymap-render does, fits the view
// to the layers and draws. A person then pans and zooms with the mouse in
// the control's mouse modes, chosen with keys:
//
//   n  normal (the mouse only fires events)
//   p  pan: drag the map
//   i  zoom in: drag a box to fill the window with, or click to zoom in there
//   o  zoom out: drag a box (the window shrinks to it), or click to zoom out there
//   q, Escape, or the window's close button: close
//
// One line per step goes to standard output, errors to standard error.
// Exit status: 0 closed; 1 bad arguments; 2 a layer could not be added;
// 3 the control could not be made or there is no display.
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "control/KyMapLib.h"
#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"
#include "platform/com/ComRuntime.h"
#include "platform/com/KyControlHost.h"
#include "platform/window/WinUser.h"
#include "tools/kymap-render/KyMapHostLayers.h"

namespace {

using namespace kymaphost;

constexpr const char16_t* kProgId = u"KyMap.KyMapControl";
constexpr DWORD kConnectTimeoutMs = 60000;
// Posted to the frame by a click in a zoom mode: wParam x, lParam y.
constexpr UINT WM_APP_CLICK_ZOOM = WM_USER + 1;

void Step(const char* format, const std::string& a = "") {
  std::printf("kymap-view: ");
  std::printf(format, a.c_str());
  std::printf("\n");
  std::fflush(stdout);
}

int Fail(int status, const char* format, const std::string& a = "", const std::string& b = "") {
  std::fprintf(stderr, "kymap-view: ");
  std::fprintf(stderr, format, a.c_str(), b.c_str());
  std::fprintf(stderr, "\n");
  return status;
}

int Usage(const char* why = nullptr) {
  if (why) std::fprintf(stderr, "kymap-view: %s\n", why);
  std::fprintf(stderr,
               "usage: kymap-view [--size WIDTHxHEIGHT] CONNECTION-STRING...\n"
               "  Shows one layer per connection string (as kymap-render takes them) in a window on the\n"
               "  X display. Keys: n normal, p pan (drag), i zoom in, o zoom out (drag a box or click),\n"
               "  q or Escape closes. Default size 1024x768.\n");
  return 1;
}

// The one map of the program, reached from the frame's procedure.
struct Viewer {
  HWND hFrame = nullptr;
  KyControlHost host;
  CComPtr<IKyMapControl> map;
  bool bClosed = false;
} g_view;

// What the program hears from the control.
class MapEvents : public CComObjectRoot, public _IKyMapControlEvents {
 public:
  using Interfaces = KyInterfaceList<_IKyMapControlEvents, IDispatch>;

  HRESULT GetTypeInfoCount(UINT* pctinfo) override {
    if (pctinfo) *pctinfo = 0;
    return S_OK;
  }
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  HRESULT Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*, UINT*) override {
    const std::string name =
        params && params->cArgs == 1 && params->rgvarg[0].vt == VT_BSTR ? Narrow(params->rgvarg[0].bstrVal) : "";
    // Mouse events: x, y, ctrl, shift (the arguments come last first).
    const bool mouse = params && params->cArgs == 4 && params->rgvarg[3].vt == VT_I4 && params->rgvarg[2].vt == VT_I4;
    const LONG x = mouse ? params->rgvarg[3].lVal : 0, y = mouse ? params->rgvarg[2].lVal : 0;
    switch (id) {
      case IKyMapControlEventsDispId::OnLayerConnectionCompleted:
        mapConnected_[name] = true;
        Step("event OnLayerConnectionCompleted(\"%s\")", name);
        break;
      case IKyMapControlEventsDispId::OnLayerConnectionError:
        mapConnected_[name] = false;
        Step("event OnLayerConnectionError(\"%s\")", name);
        break;
      case IKyMapControlEventsDispId::OnMapDrawCompleted:
        Step("event OnMapDrawCompleted");
        break;
      case IKyMapControlEventsDispId::OnLButtonDown:
        if (mouse) {
          nDownX_ = x;
          nDownY_ = y;
        }
        break;
      case IKyMapControlEventsDispId::OnLButtonUp:
        // A click without a drag: the zoom modes zoom about the point.
        if (mouse && x == nDownX_ && y == nDownY_)
          PostMessageA(g_view.hFrame, WM_APP_CLICK_ZOOM, static_cast<WPARAM>(x), static_cast<LPARAM>(y));
        break;
      default:
        break;
    }
    return S_OK;
  }

  std::map<std::string, bool> mapConnected_;
  LONG nDownX_ = -1, nDownY_ = -1;
};

const char* ModeName(KyMapViewModeEnum mode) {
  switch (mode) {
    case KyPanMode:
      return "pan";
    case KyZoomInMode:
      return "zoom in";
    case KyZoomOutMode:
      return "zoom out";
    default:
      return "normal";
  }
}

void SetMode(KyMapViewModeEnum mode) {
  if (g_view.map && SUCCEEDED(g_view.map->put_MouseMode(mode))) Step("mouse mode %s", ModeName(mode));
}

void ClickZoom(LONG x, LONG y) {
  KyMapViewModeEnum mode = KyNormalMode;
  if (!g_view.map || FAILED(g_view.map->get_MouseMode(&mode))) return;
  if (mode != KyZoomInMode && mode != KyZoomOutMode) return;
  CComPtr<ICoordinate> at;
  if (FAILED(g_view.map->ScreenCoordToMap(x, y, &at)) || !at || FAILED(g_view.map->put_MapCenter(at))) return;
  if (mode == KyZoomInMode)
    g_view.map->ZoomInFix();
  else
    g_view.map->ZoomOutFix();
  g_view.map->Update();
}

void CloseMap() {
  if (g_view.bClosed) return;
  g_view.bClosed = true;
  g_view.map.Release();
  g_view.host.Close();
}

LRESULT FrameProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_SIZE:
      // The map fills the frame; it redraws once the resizing stops.
      if (HWND control = g_view.host.GetControlWindow())
        MoveWindow(control, 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
      return 0;
    case WM_APP_CLICK_ZOOM:
      ClickZoom(static_cast<LONG>(wParam), static_cast<LONG>(lParam));
      return 0;
    case WM_CLOSE:
      CloseMap();
      DestroyWindow(hWnd);
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcA(hWnd, msg, wParam, lParam);
  }
}

// The mode keys, whichever window has the focus; true when taken.
bool HandleKey(WPARAM key) {
  switch (key) {
    case 'N':
      SetMode(KyNormalMode);
      return true;
    case 'P':
      SetMode(KyPanMode);
      return true;
    case 'I':
      SetMode(KyZoomInMode);
      return true;
    case 'O':
      SetMode(KyZoomOutMode);
      return true;
    case 'Q':
    case VK_ESCAPE:
      PostMessageA(g_view.hFrame, WM_CLOSE, 0, 0);
      return true;
    default:
      return false;
  }
}

int View(int width, int height, const std::vector<std::string>& connections) {
  for (const std::string& c : connections) {
    const std::string why = CheckConnection(c);
    if (!why.empty()) return Fail(2, "%s", why);
  }
  if (!KyHasDisplay())
    return Fail(3, "no X display: DISPLAY is not set, or names no server that can be reached with 24-bit colour");

  WNDCLASSA wc{};
  wc.lpfnWndProc = FrameProc;
  wc.lpszClassName = "KyMapViewFrame";
  if (!RegisterClassA(&wc)) return Fail(3, "the host window class could not be registered");
  g_view.hFrame = CreateWindowExA(0, wc.lpszClassName, "kymap-view", WS_VISIBLE, 0, 0, width, height, nullptr, nullptr,
                                  nullptr, nullptr);
  if (!g_view.hFrame) return Fail(3, "the host window could not be made");

  HRESULT hr = g_view.host.CreateControl(kProgId, g_view.hFrame, {0, 0, width, height}, true);
  if (FAILED(hr)) {
    char code[16];
    std::snprintf(code, sizeof code, "0x%08X", static_cast<unsigned>(hr));
    DestroyWindow(g_view.hFrame);
    return Fail(3, "the map control KyMap.KyMapControl could not be created (error %s%s)", code,
                hr == REGDB_E_CLASSNOTREG ? ": not registered; run kyregsvr -n -i:user libBrellin-Ky.so" : "");
  }
  Step("created KyMap.KyMapControl by ProgID, %s pixels", std::to_string(width) + "x" + std::to_string(height));

  CComObject<MapEvents>* events = nullptr;
  DWORD cookie = 0;
  int status = 0;
  if (FAILED(g_view.host.QueryControl(&g_view.map)) || FAILED(CComObject<MapEvents>::CreateInstance(&events)))
    status = Fail(3, "the control does not answer IKyMapControl");
  CComPtr<IUnknown> sink(events ? static_cast<IDispatch*>(events) : nullptr);
  if (!status && FAILED(g_view.host.Advise(sink, DIID__IKyMapControlEvents, &cookie)))
    status = Fail(3, "the control's events could not be connected");

  // The layers, as kymap-render adds them.
  std::vector<std::string> names;
  if (!status && !g_view.bClosed) {
    CComPtr<ILayers> layers;
    if (FAILED(g_view.map->get_Layers(&layers)) || !layers) status = Fail(3, "the control gave no Layers collection");
    std::map<std::string, int> used;
    for (std::size_t i = 0; !status && i < connections.size(); ++i) {
      const std::string name = LayerNameFor(connections[i], used);
      VARIANT_BOOL queued = VARIANT_FALSE;
      const Bstr bName(name);
      if (FAILED(AddLayer(layers, connections[i], bName.Get(), &queued)) || queued != VARIANT_TRUE) {
        status = Fail(2, "layer \"%s\" was refused", name);
        break;
      }
      names.push_back(name);
      Step("layer \"%s\" queued", name);
    }
  }
  if (!status && !g_view.bClosed) {
    auto allHeard = [&] { return g_view.bClosed || events->mapConnected_.size() >= names.size(); };
    KyPumpMessagesUntil(allHeard, 0);
    if (!allHeard() && g_view.map) {
      g_view.map->WaitForAllConnections();
      KyPumpMessagesUntil(allHeard, kConnectTimeoutMs > 2000 ? 2000 : kConnectTimeoutMs);
    }
    for (std::size_t i = 0; !status && !g_view.bClosed && i < names.size(); ++i) {
      const auto it = events->mapConnected_.find(names[i]);
      if (it == events->mapConnected_.end())
        status = Fail(2, "layer \"%s\": the source could not be opened: %s", names[i], connections[i]);
      else if (!it->second)
        status = Fail(2, "layer \"%s\" was not added (OnLayerConnectionError)", names[i]);
    }
  }
  if (!status && !g_view.bClosed) {
    g_view.map->ZoomFullExtent();
    g_view.map->Update();
    if (HWND control = g_view.host.GetControlWindow()) SetFocus(control);
    Step("showing the map: keys n normal, p pan, i zoom in, o zoom out, q close");
  }

  // The frame's messages until it closes; the mode keys first.
  if (!status) {
    MSG msg;
    while (!g_view.bClosed && GetMessageA(&msg, nullptr, 0, 0) > 0) {
      if (msg.message == WM_KEYDOWN && HandleKey(msg.wParam)) continue;
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
  }
  if (!g_view.bClosed && cookie) g_view.host.Unadvise(DIID__IKyMapControlEvents, cookie);
  CloseMap();
  if (IsWindow(g_view.hFrame)) DestroyWindow(g_view.hFrame);
  if (!status) Step("closed");
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  int width = 1024, height = 768;
  std::vector<std::string> connections;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--help" || a == "-h") {
      Usage();
      return 0;
    }
    if (a == "--size") {
      if (i + 1 >= argc) return Usage("--size needs a value");
      const char* v = argv[++i];
      if (!ParseSize(v, &width, &height))
        return Usage(
            ("--size wants WIDTHxHEIGHT between 16 and 8192 (like 800x600), not \"" + std::string(v) + "\"").c_str());
    } else if (a.size() > 1 && a[0] == '-') {
      return Usage(("unknown option " + a).c_str());
    } else {
      connections.push_back(a);
    }
  }
  if (connections.empty()) return Usage("no connection string given");
  if (FAILED(CoInitialize(nullptr))) return Fail(3, "the component runtime could not start");
  const int status = View(width, height, connections);
  CoUninitialize();
  return status;
}
