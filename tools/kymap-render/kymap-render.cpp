// kymap-render [--size WxH] [--out FILE] CONNECTION-STRING...
//
// Renders map layers to an image file through the registered map control, the
// way a host application drives it: creates the control by ProgID with the
// container helper in a window of its own, adds one layer per connection
// string through the ILayers member of its kind, waits for each layer's connection event, fits the
// view to the layers' full extent (MapExtent), calls Update, pumps its window's messages until OnMapDrawCompleted and
// saves the map with SaveMapToFile (the extension picks the format: .png, .bmp, .jpg). One line per step goes to
// standard output, errors to standard error.
//
// Exit status: 0 saved; 1 bad arguments; 2 a layer could not be added;
// 3 the control could not be made (is the component registered?);
// 4 the map was not drawn or not saved.
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cmath>
#include <locale>
#include <cstdio>
#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "control/KyMapLib.h"
#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"
#include "platform/com/ComRuntime.h"
#include "platform/com/KyControlHost.h"
#include "platform/com/KyUtf.h"
#include "platform/window/WinUser.h"
#include "tools/kymap-render/KyMapHostLayers.h"

namespace {

using namespace kymaphost;

constexpr const char16_t* kProgId = u"KyMap.KyMapControl";
// Time limits of the waits, so that a host never hangs on a lost event.
constexpr DWORD kConnectTimeoutMs = 60000;
constexpr DWORD kDrawTimeoutMs = 120000;

void Step(const char* format, const std::string& a = "", const std::string& b = "") {
  std::printf("kymap-render: ");
  std::printf(format, a.c_str(), b.c_str());
  std::printf("\n");
  std::fflush(stdout);
}

int Fail(int status, const char* format, const std::string& a = "", const std::string& b = "") {
  std::fprintf(stderr, "kymap-render: ");
  std::fprintf(stderr, format, a.c_str(), b.c_str());
  std::fprintf(stderr, "\n");
  return status;
}

int Usage(const char* why = nullptr) {
  if (why) std::fprintf(stderr, "kymap-render: %s\n", why);
  std::fprintf(stderr,
               "usage: kymap-render [--size WIDTHxHEIGHT] [--extent MINX,MINY,MAXX,MAXY] [--out FILE]\n"
               "                    CONNECTION-STRING...\n"
               "  Draws one layer per connection string (a .shp, .tif, .jpg, .gif, .png, .bmp or .kyr file, or\n"
               "  a ref:// KyVtp:// graphic:// chart:// grid:// KyTileMap:// string), each added through the\n"
               "  ILayers member of its kind, and saves the map to FILE (default kymap.png; .png, .bmp or\n"
               "  .jpg; another name gets .jpg appended). Default size 1024x512. The view shows the layers'\n"
               "  full extent, or the box --extent gives in map units.\n");
  return 1;
}


// What the host hears from the control, in the order it arrives.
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
    switch (id) {
      case IKyMapControlEventsDispId::OnLayerConnectionCompleted:
        mapConnected_[name] = true;
        Step("event OnLayerConnectionCompleted(\"%s\")", name);
        break;
      case IKyMapControlEventsDispId::OnLayerConnectionError:
        mapConnected_[name] = false;
        Step("event OnLayerConnectionError(\"%s\")", name);
        break;
      case IKyMapControlEventsDispId::OnBeforeMapDrawing:
        Step("event OnBeforeMapDrawing");
        break;
      case IKyMapControlEventsDispId::OnMapDrawCompleted:
        ++nDrawsCompleted_;
        Step("event OnMapDrawCompleted");
        break;
      default:
        break;
    }
    return S_OK;
  }

  // Layer name -> whether it connected; absent while no event came.
  std::map<std::string, bool> mapConnected_;
  int nDrawsCompleted_ = 0;
};

struct Options {
  int nWidth = 1024;
  int nHeight = 512;
  std::string strOut = "kymap.png";
  std::vector<std::string> connections;
  bool bExtent = false;  // the view is box, not the layers' full extent
  double box[4] = {0, 0, 0, 0};
};

// Four finite numbers separated by commas, the minimum below the maximum.
bool ParseExtent(const char* v, double box[4]) {
  std::istringstream in{std::string(v)};
  in.imbue(std::locale::classic());
  char comma[3];
  if (!(in >> box[0] >> comma[0] >> box[1] >> comma[1] >> box[2] >> comma[2] >> box[3])) return false;
  in >> std::ws;
  if (!in.eof() || comma[0] != ',' || comma[1] != ',' || comma[2] != ',') return false;
  for (int i = 0; i < 4; ++i)
    if (!std::isfinite(box[i])) return false;
  return box[0] < box[2] && box[1] < box[3];
}


// 0 when the options are good, -1 after --help, else the exit status (the
// message printed).
int Parse(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--help" || a == "-h") {
      Usage();
      return -1;
    }
    if (a == "--size" || a == "--out" || a == "--extent") {
      if (i + 1 >= argc) return Usage((a + " needs a value").c_str());
      const char* v = argv[++i];
      if (a == "--extent") {
        if (!ParseExtent(v, o.box))
          return Usage(("--extent wants MINX,MINY,MAXX,MAXY with each minimum below its maximum, not \"" +
                        std::string(v) + "\"").c_str());
        o.bExtent = true;
      } else if (a == "--out") {
        if (!*v) return Usage("--out needs a file name");
        o.strOut = v;
      } else if (!ParseSize(v, &o.nWidth, &o.nHeight)) {
        return Usage(
            ("--size wants WIDTHxHEIGHT between 16 and 8192 (like 800x600), not \"" + std::string(v) + "\"").c_str());
      }
    } else if (a.size() > 1 && a[0] == '-') {
      return Usage(("unknown option " + a).c_str());
    } else {
      o.connections.push_back(a);
    }
  }
  if (o.connections.empty()) return Usage("no connection string given");
  return 0;
}




// The file SaveMapToFile writes for name: ".bmp", ".png" and ".jpg" (any
// case) pick the format, any other name gets ".jpg" appended.
std::string SavedName(const std::string& name) {
  const std::string::size_type dot = name.rfind('.');
  const std::string::size_type slash = name.find_last_of("/\\");
  std::string ext = dot == std::string::npos || (slash != std::string::npos && dot < slash) ? "" : name.substr(dot);
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext == ".bmp" || ext == ".png" || ext == ".jpg" ? name : name + ".jpg";
}

std::string Absolute(const std::string& path) {
  if (!path.empty() && path[0] == '/') return path;
  char cwd[PATH_MAX];
  return ::getcwd(cwd, sizeof cwd) ? std::string(cwd) + "/" + path : path;
}

LRESULT FrameProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcA(hWnd, msg, wParam, lParam);
}

int Render(const Options& o) {
  for (const std::string& c : o.connections) {
    const std::string why = CheckConnection(c);
    if (!why.empty()) return Fail(2, "%s", why);
  }

  WNDCLASSA wc{};
  wc.lpfnWndProc = FrameProc;
  wc.lpszClassName = "KyMapRenderFrame";
  if (!RegisterClassA(&wc)) return Fail(3, "the host window class could not be registered");
  HWND frame = CreateWindowExA(0, wc.lpszClassName, "kymap-render", 0, 0, 0, o.nWidth, o.nHeight, nullptr, nullptr,
                               nullptr, nullptr);
  if (!frame) return Fail(3, "the host window could not be made");

  int status = 0;
  {
    KyControlHost host;
    HRESULT hr = host.CreateControl(kProgId, frame, {0, 0, o.nWidth, o.nHeight}, true);
    if (FAILED(hr)) {
      char code[16];
      std::snprintf(code, sizeof code, "0x%08X", static_cast<unsigned>(hr));
      DestroyWindow(frame);
      return Fail(3, "the map control KyMap.KyMapControl could not be created (error %s%s)", code,
                  hr == REGDB_E_CLASSNOTREG ? ": not registered; run kyregsvr -n -i:user libBrellin-Ky.so" : "");
    }
    Step("created KyMap.KyMapControl by ProgID, %s pixels", std::to_string(o.nWidth) + "x" + std::to_string(o.nHeight));

    CComPtr<IKyMapControl> map;
    CComObject<MapEvents>* events = nullptr;
    DWORD cookie = 0;
    if (FAILED(host.QueryControl(&map)) || FAILED(CComObject<MapEvents>::CreateInstance(&events)))
      return Fail(3, "the control does not answer IKyMapControl");
    CComPtr<IUnknown> sink(static_cast<IDispatch*>(events));
    if (FAILED(host.Advise(sink, DIID__IKyMapControlEvents, &cookie)))
      return Fail(3, "the control's events could not be connected");

    // The control's images have the window's size from activation on, so the
    // layers can come at once.
    // 1. One layer per connection string, queued on the control's connection thread.
    std::vector<std::string> names;
    {
      CComPtr<ILayers> layers;
      if (FAILED(map->get_Layers(&layers)) || !layers) status = Fail(3, "the control gave no Layers collection");
      std::map<std::string, int> used;
      for (std::size_t i = 0; !status && i < o.connections.size(); ++i) {
        const std::string name = LayerNameFor(o.connections[i], used);
        VARIANT_BOOL queued = VARIANT_FALSE;
        const Bstr bName(name);
        if (FAILED(AddLayer(layers, o.connections[i], bName.Get(), &queued)) || queued != VARIANT_TRUE) {
          status = Fail(2, "layer \"%s\" was refused", name);
          break;
        }
        names.push_back(name);
        Step("layer \"%s\" queued: %s", name, o.connections[i]);
      }
    }

    // 2. Each layer's connection event. A source that fits no kind or does not
    //    open sends none, so once the queue has run every layer must have one.
    if (!status) {
      auto allHeard = [&] { return events->mapConnected_.size() >= names.size(); };
      KyPumpMessagesUntil(allHeard, 0);
      if (!allHeard()) {
        map->WaitForAllConnections();
        KyPumpMessagesUntil(allHeard, kConnectTimeoutMs > 2000 ? 2000 : kConnectTimeoutMs);
      }
      for (std::size_t i = 0; !status && i < names.size(); ++i) {
        const auto it = events->mapConnected_.find(names[i]);
        if (it == events->mapConnected_.end())
          status = Fail(2, "layer \"%s\": the source could not be opened: %s", names[i], o.connections[i]);
        else if (!it->second)
          status = Fail(2, "layer \"%s\" was not added (OnLayerConnectionError)", names[i]);
      }
    }

    // 3. The whole of the layers across the picture, with the control's own
    //    margin (the first layer's view fits the picture's shorter side only).
    if (!status && o.bExtent) {
      CComPtr<IExtent> wanted;
      if (SUCCEEDED(wanted.CoCreateInstance(u"KyMap.Extent"))) {
        wanted->put_MinX(o.box[0]);
        wanted->put_MinY(o.box[1]);
        wanted->put_MaxX(o.box[2]);
        wanted->put_MaxY(o.box[3]);
        if (SUCCEEDED(map->put_MapExtent(wanted))) Step("view set to the extent given");
      }
    } else if (!status) {
      CComPtr<IExtent> full, wanted;
      double minX = 0, minY = 0, maxX = 0, maxY = 0;
      if (SUCCEEDED(map->get_MapFullExtent(&full)) && full && SUCCEEDED(full->get_MinX(&minX)) &&
          SUCCEEDED(full->get_MinY(&minY)) && SUCCEEDED(full->get_MaxX(&maxX)) && SUCCEEDED(full->get_MaxY(&maxY)) &&
          minX <= maxX && minY <= maxY && SUCCEEDED(wanted.CoCreateInstance(u"KyMap.Extent"))) {
        const double cx = (minX + maxX) / 2, cy = (minY + maxY) / 2;
        const double hw = (maxX - minX) / 2 / 0.9, hh = (maxY - minY) / 2 / 0.9;
        wanted->put_MinX(cx - hw);
        wanted->put_MinY(cy - hh);
        wanted->put_MaxX(cx + hw);
        wanted->put_MaxY(cy + hh);
        if (SUCCEEDED(map->put_MapExtent(wanted))) Step("view fitted to the layers' full extent");
      }
    }

    // 4. Draw, and pump until the control says the map is drawn.
    if (!status) {
      const int before = events->nDrawsCompleted_;
      Step("Update");
      if (FAILED(map->Update()))
        status = Fail(4, "Update failed");
      else if (!KyPumpMessagesUntil([&] { return events->nDrawsCompleted_ > before; }, kDrawTimeoutMs))
        status = Fail(4, "the map was not drawn within %s seconds", std::to_string(kDrawTimeoutMs / 1000));
    }

    // 5. Save.
    if (!status) {
      VARIANT_BOOL saved = VARIANT_FALSE;
      const Bstr file(o.strOut);
      if (FAILED(map->SaveMapToFile(file.Get(), &saved)) || saved != VARIANT_TRUE)
        status = Fail(4, "the map could not be saved to %s", o.strOut);
      else
        Step("saved %s", Absolute(SavedName(o.strOut)));
    }

    host.Unadvise(DIID__IKyMapControlEvents, cookie);
    map.Release();
    host.Close();
  }
  DestroyWindow(frame);
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (const int status = Parse(argc, argv, options)) return status < 0 ? 0 : status;
  if (FAILED(CoInitialize(nullptr))) return Fail(3, "the component runtime could not start");
  const int status = Render(options);
  CoUninitialize();
  return status;
}
