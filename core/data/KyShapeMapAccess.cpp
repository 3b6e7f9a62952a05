#include "core/data/KyShapeMapAccess.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "core/data/KyShapeRow.h"
#include "core/data/shape/KyDbfAttributeTable.h"
#include "core/data/shape/KyDbfWriter.h"
#include "core/data/shape/KyShpWriter.h"
#include "core/types/KyAttributeRowStore.h"
#include "core/types/KyFieldSet.h"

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
    if (!record->LoadGeometry()) return false;
    const bool written = writer.WriteShape(*record);
    record->UnloadGeometry();  // an edited record keeps its geometry
    if (!written) return false;
  }
  return writer.Close();
}

namespace {

// dBASE text fields hold at most this many bytes.
constexpr std::int32_t kMaxTextWidth = 254;

}  // namespace

bool KyShapeMapAccess::ExportAttributes(const std::string& path) {
  KyObjectSet* set = GetObjectSet();
  KyAttributeTable* table = GetAttributeTable();
  KyAttributeRowStore* store = table ? table->GetRowStore() : nullptr;
  if (!set || !store) return false;
  const KyFieldSet& source = *store->GetFieldSet();
  // Text read from another code page can take more bytes in the engine's
  // than its field was declared with ("Lomé" is 4 bytes of ISO-8859-1 and 5
  // of UTF-8): such a field is written as wide as its longest value. Other
  // text too long for its field still fails the export.
  std::vector<std::int32_t> widths;
  for (std::int32_t i = 0; i < source.GetFieldCount(); ++i) widths.push_back(source.GetField(i)->GetWidth());
  auto* dbf = dynamic_cast<KyDbfAttributeTable*>(table);
  KyObjectSet::Iterator it;
  set->First(it);
  KyMapItem* item;
  while (dbf && dbf->ConvertsText() && (item = set->Next(it))) {
    const std::uint32_t fid = item->GetId();
    if (!table->LoadRow(fid)) return false;
    if (const KyAttributeRow* row = store->FindRow(fid))
      for (std::int32_t i = 0; i < source.GetFieldCount() && i < row->GetValueCount(); ++i) {
        const auto bytes = static_cast<std::int32_t>(std::min<std::size_t>(row->GetValueAsString(i).size(), 1024));
        if (source.GetField(i)->GetType() == kKyFieldString && widths[i] >= 1 && bytes > widths[i])
          widths[i] = std::min(bytes, kMaxTextWidth);
      }
    store->ReleaseRow(fid);
  }
  KyFieldSet fields;
  for (std::int32_t i = 0; i < source.GetFieldCount(); ++i) {
    const KyFieldDef* f = source.GetField(i);
    fields.AddField(std::make_unique<KyFieldDef>(f->GetType(), f->GetName(), widths[i], f->GetDecimals()));
  }

  KyDbfWriter writer(path, fields);
  if (!writer.IsOpen()) return false;
  set->First(it);
  while ((item = set->Next(it))) {
    const std::uint32_t fid = item->GetId();
    if (!table->LoadRow(fid)) return false;
    const KyAttributeRow* row = store->FindRow(fid);
    const bool written = row && writer.WriteRow(*row);
    store->ReleaseRow(fid);  // an edited row stays loaded
    if (!written) return false;
  }
  return writer.Close();
}
