// What every legend element object holds: its engine element, owned until a
// legend or a layout takes it, and a watch on the element's life, since a
// legend whose content is replaced deletes the old tree while a host may
// still hold objects of it. Such an object answers CO_E_OBJNOTCONNECTED.
#pragma once

#include <memory>

#include "control/automation/KyModelHolder.h"
#include "engine/legends/KyLegendElement.h"

struct ILegendElement;

class KyLegendElementHold {
 public:
  // The engine element while it lives, else null.
  KyLegendElement* GetLiveElement() const { return life_.expired() ? nullptr : model_.Get(); }
  // Whether the object may still hand its element to a legend or a layout.
  bool IsOwned() const { return model_.IsOwned() && !life_.expired(); }
  void GiveAway() { model_.GiveAway(); }

 protected:
  explicit KyLegendElementHold(KyLegendElement* element) : model_(element), life_(element->GetLife()) {}
  ~KyLegendElementHold() = default;

 private:
  KyModelHolder<KyLegendElement> model_;
  std::weak_ptr<const bool> life_;
};

// The hold behind an element object of one of the eight classes; null for a
// null pointer or an object that is not one of ours.
KyLegendElementHold* KyLegendElementBehind(ILegendElement* element);

class KyLayoutLegendElement;
// Appends the child's element to the layout and gives it away: false for no
// child, one not the object's own to give, one of a name already there, or
// the layout itself or one of its holders (a tree may not hold itself).
bool KyAddLegendChild(KyLayoutLegendElement* layout, KyLegendElementHold* child);

class KyChartLayer;
struct IChartLayer;
// The engine layer behind a chart-layer object of ours, while its list still
// holds it; null otherwise.
KyChartLayer* KyChartLayerBehind(IChartLayer* layer);
