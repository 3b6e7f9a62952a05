// The map control as a host sees it: Brellin-Ky registered into temporary
// roots with kyregsvr (KyComHostTest), the control made by ProgID with the
// container helper in a headless frame window of this process, a sink that
// records the events, and the waits a host needs (each with a time limit).
// Sample shapefiles are written with shapelib into the fixture's folder.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "control/KyMapLib.h"
#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"
#include "platform/com/KyControlHost.h"
#include "tests/com/host/KyComHostFixture.h"
#include "tests/support/KyImageFile.h"

namespace kyhost {

using Ev = IKyMapControlEventsDispId;

// One event: its DISPID and its text argument (the layer name), if any.
struct Event {
  DISPID dispid;
  std::u16string text;
  bool operator==(const Event& o) const { return dispid == o.dispid && text == o.text; }
};
void PrintTo(const Event& e, std::ostream* os);

class EventSink : public CComObjectRoot, public _IKyMapControlEvents {
 public:
  using Interfaces = KyInterfaceList<_IKyMapControlEvents, IDispatch>;
  HRESULT GetTypeInfoCount(UINT* p) override;
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  HRESULT Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*, UINT*) override;

  int Count(DISPID dispid) const;
  // The events other than mouse moves, in arrival order.
  std::vector<Event> events;
};

// A map point list of one ring or run.
using Ring = std::vector<std::pair<double, double>>;

class KyMapHostTest : public KyComHostTest {
 protected:
  static constexpr int kWidth = 400;
  static constexpr int kHeight = 300;

  void SetUp() override;
  void TearDown() override;

  // Hosts the control by ProgID in run mode at kWidth x kHeight and connects
  // the sink; then pumps past the resize that follows activation.
  void Host();
  void Close();
  // The time is only against a hang: sanitizer builds run many times slower.
  bool PumpUntil(const std::function<bool()>& done, DWORD ms = 30000);
  void Pump(DWORD ms);
  // Dispatches every message queued so far (a message of the frame's own,
  // posted behind them, is pumped through); false when it did not come.
  bool PumpQueued();
  // Queues a layer through the ILayers member add and waits for its
  // connection event; false when it was refused, failed or no event came.
  using AddMember = HRESULT (ILayers::*)(BSTR, BSTR, VARIANT_BOOL*);
  bool AddLayerVia(AddMember add, const std::string& name, const std::string& connection);
  // The same for a shapefile layer.
  bool AddLayer(const std::string& name, const std::string& path);
  // Update, then pumped until its own OnMapDrawCompleted and the drawing
  // ended. The redraws asked for before (an undo's, a view change's) end and
  // their events come through first, so that none of theirs is taken for it.
  bool UpdateAndWait();
  // SaveMapToFile(path) and the picture read back.
  KyRgbaImage Save(const std::string& path);
  CComPtr<ILayers> GetLayers();

  // path + ".shp" with polygons, one record per ring, and a dBASE table
  // with a NAME field ("f0", "f1"...). Returns path + ".shp".
  std::string WritePolygons(const std::string& path, const std::vector<Ring>& rings);
  std::string WritePoints(const std::string& path, const Ring& points);

  HWND hFrame_ = nullptr;
  KyControlHost host_;
  CComPtr<IKyMapControl> map_;
  CComObject<EventSink>* pSink_ = nullptr;
  CComPtr<IUnknown> sinkRef_;
  DWORD dwCookie_ = 0;
};

// A BSTR from 8-bit text.
class Text : public KyTestBstr {
 public:
  explicit Text(const std::string& s) : KyTestBstr(std::u16string(s.begin(), s.end())) {}
};

// Pixel (x, y) as 0xRRGGBB.
unsigned PixelAt(const KyRgbaImage& image, int x, int y);

}  // namespace kyhost
