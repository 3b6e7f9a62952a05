// Root of the map layers: a named, owned data access with the settings that
// say whether and how it is drawn. Layers are made by the layer factory once
// their access has connected, owned by the layer list, drawn by the layer
// drawer of their type and wrapped by the automation layer classes.
//
// No lock: the rendering thread reads a layer while it draws; the window
// thread changes its settings as plain stores seen at the next draw. Calls
// that free what a draw reads (a kind's Set... and Clear... members that
// delete) or that load records a draw shares (FindFeaturesAtPoint) run only
// while no draw runs: inside the renderer's view guard (raise the abort flag,
// take the draw lock, lower the flag, change, release).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/types/KyFloatBox.h"
#include "engine/layers/KyVisibility.h"

class KyClipper;
class KyMapAccess;
class KyViewTransform;

// Layer types: the type library's KyLayerTypeEnum (0 to 4) and 5, internal,
// for raster pyramid and tile-server layers. The drawer set is keyed by them.
enum KyLayerType : std::int32_t {
  kKyLayerShape = 0,
  kKyLayerGraphic = 1,
  kKyLayerGrid = 2,
  kKyLayerChart = 3,
  kKyLayerImage = 4,
  kKyLayerTile = 5,
};

class KyLayer {
 public:
  // The kind's own members first, then the access.
  virtual ~KyLayer();
  KyLayer(const KyLayer&) = delete;
  KyLayer& operator=(const KyLayer&) = delete;

  // Does the layer's query at this scale load attribute rows for its theme?
  // Only a shape layer with a theme other than none, while visible.
  virtual bool IsDrawnWithTheme(double scale) const {
    (void)scale;
    return false;
  }

  std::int32_t GetLayerType() const { return nLayerType_; }
  const std::string& GetName() const { return strName_; }
  KyMapAccess* GetAccess() const { return pAccess_; }
  // Handed out borrowed to the automation Visibility object.
  KyVisibility& GetVisibility() { return visibility_; }
  const KyVisibility& GetVisibility() const { return visibility_; }

  // The box of the access's object set, by pointer into the set; the empty
  // box while the access has no set.
  const KyFloatBox* GetExtent() const;
  // The access's Query with the same arguments: true when the set holds any
  // member afterwards. Runs on the rendering thread; cancel is its abort flag.
  bool Query(const KyFloatBox* box, const KyViewTransform* view, bool withAttributes, const bool* cancel);
  // The ids, ascending, of the live records that the map point (x, y) hits
  // as drawn in view; with onlyOne the first hit only, left loaded. Records
  // within 4 pixels of their box are loaded and hit-tested (those that fail
  // to load are passed over) and unloaded again. False when nothing is hit,
  // or when an argument is null or the access has no set. scratch's first
  // point buffer is overwritten.
  bool FindFeaturesAtPoint(double x, double y, const KyViewTransform* view, KyClipper* scratch,
                           std::vector<std::uint32_t>* ids, bool onlyOne);

 protected:
  // Copies the name, takes the access (may be null only in tests).
  KyLayer(std::int32_t type, const std::string& name, KyMapAccess* access);

 private:
  KyVisibility visibility_;
  std::int32_t nLayerType_;  // KyLayerType
  std::string strName_;      // the layer list's key; never changed
  KyMapAccess* pAccess_;     // owned
};
