// The legends floating over the map, in the order added (later ones drawn
// over earlier ones), with unique names. The control owns it; present draws
// it through the renderer; the automation adds, finds and updates legends.
//
// Present (rendering thread or the window thread's timer) and the window
// thread's changes to the list or the pictures are kept apart by the
// manager's own lock, which DrawLegends takes inside the renderer's present
// lock, so no present ever sees a list or a picture half changed.
#pragma once

#include <list>
#include <mutex>
#include <string>

#include "engine/layers/KyLayerWatcher.h"
#include "engine/render/KyLegendPass.h"

class KyLegend;
class KyLegendElement;

class LegendControl final : public KyLegendPass, public KyLayerWatcher {
 public:
  LegendControl() = default;
  ~LegendControl();
  LegendControl(const LegendControl&) = delete;
  LegendControl& operator=(const LegendControl&) = delete;

  // Takes the legend, true; false (the caller keeps it) when the name is taken.
  bool AddLegend(KyLegend* legend);
  KyLegend* FindLegend(const std::string& name) const;
  void RemoveAllLegends();
  std::size_t GetCount() const;

  void DrawLegends(KyDrawingSurface* surface) override;
  // Measures, lays out, arranges and renders every legend with content,
  // then places it in the client. surface measures the texts; null: one of
  // the manager's own.
  void UpdateLegends(KyDrawingSurface* surface, int clientWidth, int clientHeight);
  // After a resize: only the positions change.
  void PlaceLegends(int clientWidth, int clientHeight);

  // Chart keys bound to a layer that goes forget it, so no later update
  // draws from a freed layer.
  void LayerRemoved(const KyLayer* layer) override;
  void LayerDataReplaced(const KyLayer*) override {}

 private:
  mutable std::mutex mutex_;
  std::list<KyLegend*> lstLegends_;  // owned
};
