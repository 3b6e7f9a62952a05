#include "core/data/KyShapeMapAccess.h"

#include "core/data/KyShapeRow.h"
#include "core/data/shape/KyDbfWriter.h"
#include "core/data/shape/KyShpWriter.h"
#include "core/types/KyAttributeRowStore.h"

KyShapeMapAccess::~KyShapeMapAccess() {
  delete pAttributeTable_;
  pAttributeTable_ = nullptr;
}

bool KyShapeMapAccess::ExportShapes(const std::string& path) {
  KyObjectSet* set = GetObjectSet();
  if (!set) return false;
  KyShpWriter writer(path, set->GetContentKind());
  if (!writer.IsOpen()) return false;
  KyObjectSet::Iterator it;
  set->First(it);
  while (KyMapItem* item = set->Next(it)) {
    // Every member of a vector access's set is a feature record.
    auto* record = static_cast<KyShapeRow*>(item);
    if (!record->Load()) return false;
    const bool written = writer.WriteShape(*record);
    record->Unload();  // an edited record keeps its geometry
    if (!written) return false;
  }
  return writer.Close();
}

bool KyShapeMapAccess::ExportAttributes(const std::string& path) {
  KyObjectSet* set = GetObjectSet();
  KyAttributeTable* table = GetAttributeTable();
  KyAttributeRowStore* store = table ? table->GetRowStore() : nullptr;
  if (!set || !store) return false;
  KyDbfWriter writer(path, *store->GetFieldSet());
  if (!writer.IsOpen()) return false;
  KyObjectSet::Iterator it;
  set->First(it);
  while (KyMapItem* item = set->Next(it)) {
    const std::uint32_t fid = item->GetId();
    if (!table->LoadRow(fid)) return false;
    const KyAttributeRow* row = store->FindRow(fid);
    const bool written = row && writer.WriteRow(*row);
    store->ReleaseRow(fid);  // an edited row stays loaded
    if (!written) return false;
  }
  return writer.Close();
}
