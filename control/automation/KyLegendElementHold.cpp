/*
 * Turns legend element and chart-layer interface pointers from a host back into the objects behind
 * them, and moves a child element into a layout. KyLegendElementBehind finds the hold of an
 * element object, and KyAddLegendChild uses such a hold to check ownership and the shape of the
 * tree before the layout takes the element. The hold gives up ownership last, once the layout has
 * accepted.
 */
#include "control/automation/KyLegendElementHold.h"

#include "control/automation/BubbleChartLegendElement.h"
#include "control/automation/ChartLayer.h"
#include "control/automation/HorizontalBarLegendElement.h"
#include "control/automation/HorizontalLayoutLegendElement.h"
#include "control/automation/PieChartLegendElement.h"
#include "control/automation/SolidColorFillBoxLegendElement.h"
#include "control/automation/TextLegendElement.h"
#include "control/automation/VerticalBarLegendElement.h"
#include "control/automation/VerticalLayoutLegendElement.h"
#include "engine/legends/KyLayoutLegendElement.h"

namespace {

// Tries the classes in the order given; once one matches, the conditional skips the lookups for
// the rest. A null result of the cast stays null, so an object of none of the classes ends as
// null.
template <class... Classes>
KyLegendElementHold* FirstOf(ILegendElement* element) {
  KyLegendElementHold* hold = nullptr;
  ((hold = hold ? hold : static_cast<KyLegendElementHold*>(KyGetImplementation<Classes>(element))), ...);
  return hold;
}

// Whether target is root or lies in its tree.
bool Holds(const KyLegendElement* root, const KyLegendElement* target) {
  if (root == target) return true;
  // Only layouts have children, so the search goes down through them and any other element ends
  // its branch.
  if (const auto* layout = dynamic_cast<const KyLayoutLegendElement*>(root))
    for (const KyLegendElement* child : layout->GetChildren())
      if (Holds(child, target)) return true;
  return false;
}

}  // namespace

KyLegendElementHold* KyLegendElementBehind(ILegendElement* element) {
  return FirstOf<TextLegendElement, SolidColorFillBoxLegendElement, HorizontalLayoutLegendElement,
                 VerticalLayoutLegendElement, HorizontalBarLegendElement, VerticalBarLegendElement,
                 PieChartLegendElement, BubbleChartLegendElement>(element);
}

bool KyAddLegendChild(KyLayoutLegendElement* layout, KyLegendElementHold* child) {
  KyLegendElement* element = child ? child->GetLiveElement() : nullptr;
  // IsOwned keeps an element out of two trees: after a first successful add the same child is
  // refused here.
  if (!layout || !element || !child->IsOwned()) return false;
  // A child still owned is the root of a tree of its own: the layout must
  // not lie in it.
  if (Holds(element, layout)) return false;
  if (!layout->AddLegendElement(element)) return false;
  // Must follow the successful add: given away earlier, an element the layout refused would have
  // no owner left to delete it.
  child->GiveAway();
  return true;
}

KyChartLayer* KyChartLayerBehind(IChartLayer* layer) {
  ChartLayer* object = KyGetImplementation<ChartLayer>(layer);
  return object ? object->GetLayer() : nullptr;
}
