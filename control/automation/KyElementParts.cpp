/*
 * Moves point lists between an element's parts and the list objects a host sees. Points are copied
 * both ways, so later edits on one side do not reach the other. The two readers replace out only
 * when they return true, so a caller's old lists survive a refused input.
 */
#include "control/automation/KyElementParts.h"

#include "control/automation/CoordinateList.h"
#include "control/automation/CoordinateListCollection.h"
#include "control/automation/KyAutomation.h"
#include "control/automation/KyImplementation.h"

KyPointParts KyPartsOf(const KyMultiPartList& parts) {
  KyPointParts out;
  for (int i = 0; i < parts.GetPartCount(); ++i) out.push_back(*parts.GetPart(i));
  return out;
}

void KyReplaceParts(KyMultiPartList& parts, const KyPointParts& lists) {
  parts.Clear();
  // Inserting at the current count appends, which keeps the order of the lists.
  for (const auto& list : lists) parts.InsertPart(parts.GetPartCount(), list);
}

HRESULT KyHandOutParts(const KyMultiPartList& parts, ICoordinateListCollection** pVal) {
  return KyHandOut<CoordinateListCollection>(pVal, [&](CoordinateListCollection& c) {
    for (int i = 0; i < parts.GetPartCount(); ++i) c.AddList(*parts.GetPart(i));
  });
}

bool KyListsIn(ICoordinateListCollection* collection, KyPointParts& out) {
  const auto* c = KyGetImplementation<CoordinateListCollection>(collection);
  // An empty collection is refused just like a foreign object.
  if (!c || c->GetLists().empty()) return false;
  out = c->GetLists();
  return true;
}

bool KyPointsIn(ICoordinateList* list, std::vector<KyPoint2D>& out) {
  const auto* l = KyGetImplementation<CoordinateList>(list);
  if (!l || l->GetPoints().empty()) return false;
  out = l->GetPoints();
  return true;
}
