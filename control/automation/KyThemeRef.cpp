/*
 * Builds the symbol set of a new theme class from a default set, copying in the fill, line and
 * point symbols that a client supplied.
 */
#include "control/automation/KyThemeRef.h"

#include <memory>

#include "control/automation/FillSymbol.h"
#include "control/automation/KyImplementation.h"
#include "control/automation/LineSymbol.h"
#include "control/automation/PointSymbol.h"
#include "engine/symbols/KyFillSymbol.h"
#include "engine/symbols/KyLineSymbol.h"
#include "engine/symbols/KyPointSymbol.h"
#include "engine/symbols/KySymbolSet.h"

KySymbolSet* KyMakeClassSet(IFillSymbol* fill, ILineSymbol* line, IPointSymbol* point) {
  // Held by the unique_ptr while copying, so an exception on the way frees the half-filled set.
  auto owned = std::make_unique<KySymbolSet>();
  KySymbolSet* set = owned.get();
  // The client's symbols are only read: later changes to them do not reach the class.
  if (const FillSymbol* f = KyGetImplementation<FillSymbol>(fill))
    if (const KyFillSymbol* model = f->GetModel()) set->GetFillSymbol()->CopyFrom(model);
  if (const LineSymbol* l = KyGetImplementation<LineSymbol>(line))
    if (const KyLineSymbol* model = l->GetModel()) set->GetLineSymbol()->CopyFrom(model);
  // A point symbol object works on a whole symbol set, so both sets must have a point symbol
  // before one is copied.
  if (const PointSymbol* p = KyGetImplementation<PointSymbol>(point))
    if (const KySymbolSet* model = p->GetModel())
      if (model->GetPointSymbol() && set->GetPointSymbol()) set->GetPointSymbol()->CopyFrom(model->GetPointSymbol());
  // Ownership passes to the caller, who must store or delete the set.
  return owned.release();
}
