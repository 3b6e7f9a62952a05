/*
 * Resolves a field name to its definition and column by walking from the layer's access to the
 * table, its row store and the field set, and gives null at the first missing link.
 */
#include "engine/themes/KyMapTheme.h"

#include "core/data/KyAttributeTable.h"
#include "core/data/KyShapeMapAccess.h"
#include "core/types/KyAttributeRowStore.h"
#include "engine/layers/KyShapeMapLayer.h"

const KyFieldDef* KyMapTheme::FindField(const std::string& name, std::int32_t* index) const {
  if (!pLayer_) return nullptr;
  // Only vector accesses have a table; a shape layer on anything else has no fields.
  auto* access = dynamic_cast<KyShapeMapAccess*>(pLayer_->GetAccess());
  KyAttributeTable* table = access ? access->GetAttributeTable() : nullptr;
  KyAttributeRowStore* store = table ? table->GetRowStore() : nullptr;
  const KyFieldSet* fields = store ? store->GetFieldSet() : nullptr;
  if (!fields) return nullptr;
  const std::int32_t column = fields->IndexOf(name);
  const KyFieldDef* field = fields->GetField(column);
  // Written only on success, so a caller that starts its column at -1 still holds -1 after a
  // failed lookup.
  if (field) *index = column;
  return field;
}
