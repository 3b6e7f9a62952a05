// The kinds of KyConnectionKinds.def as one table, walked by both factories.
#include "engine/access/KyConnectionFactory.h"

#include <array>
#include <string_view>

#include "core/data/KyChartMapAccess.h"
#include "core/data/KyGraphicMapAccess.h"
#include "core/data/KyRefMapAccess.h"
#include "core/data/grid/KyFltGridMapAccess.h"
#include "core/data/image/KyImageMapAccess.h"
#include "core/data/shape/KyShpFileMapAccess.h"
#include "core/data/tile/KyRasterFileMapAccess.h"
#include "core/data/tile/KyTileMapAccess.h"
#include "core/data/vector/KyVectorFileMapAccess.h"
#include "core/data/vtp/KyVtpMapAccess.h"
#include "core/util/KyPathUtil.h"
#include "core/util/KyTextUtil.h"
#include "engine/drawers/KyTileMapLayerDrawer.h"
#include "engine/layers/KyChartLayer.h"
#include "engine/layers/KyGraphicLayer.h"
#include "engine/layers/KyGridMapLayer.h"
#include "engine/layers/KyImageMapLayer.h"
#include "engine/layers/KyShapeMapLayer.h"
#include "engine/layers/KyTileMapLayer.h"
#include "engine/layers/LayerControl.h"

namespace {

constexpr std::string_view kReferencePrefix = "ref://";

// A "grid://" string opens an existing grid only from a ".flt" file (any
// case); without "FileName" the grid is made from the other keys.
bool AcceptGridConnection(const std::string& connection) {
  std::string fileName;
  // No file is named, so there is no extension to check and the string passes.
  if (!GetConnectionValue(connection, "FileName", fileName)) return true;
  std::string ext = GetFileExtension(fileName);
  // Lowering the case first lets "DEM.FLT" pass the comparison below, which knows only the
  // lower-case form.
  ToLowerCase(ext);
  return ext == ".flt";
}

KyMapAccess* MakeShapefileAccess(const std::string& connection, const KyAccessContext& context) {
  return new KyShpFileMapAccess(connection, context.hOwnerWnd);
}

// Every query borrows the control's buffer pool: no pool, no access.
KyMapAccess* MakeVtpAccess(const std::string& connection, const KyAccessContext& context) {
  return context.pBufferPool ? new KyVtpMapAccess(connection, context.hOwnerWnd, context.pBufferPool) : nullptr;
}

KyMapAccess* MakeGridAccess(const std::string& connection, const KyAccessContext& context) {
  return new KyFltGridMapAccess(connection, context.hOwnerWnd);
}

KyMapAccess* MakeVectorFileAccess(const std::string& connection, const KyAccessContext& context) {
  return new KyVectorFileMapAccess(connection, context.hOwnerWnd);
}

KyMapAccess* MakeImageAccess(const std::string& connection, const KyAccessContext& context) {
  return new KyImageMapAccess(connection, context.hOwnerWnd);
}

// The layer list vouches for the target: a vector layer of its own data, not
// itself a reference. AddLayer checks again that it is still listed.
KyMapAccess* MakeReferenceAccess(const std::string& connection, const KyAccessContext& context) {
  // The name can only be resolved through the layer list, so a context without one gives no
  // access.
  if (!context.pLayerControl) return nullptr;
  KyShapeMapAccess* target = context.pLayerControl->FindReferenceTarget(GetReferencedLayerName(connection));
  // The new access is handed the very object the lookup found, not a copy; an unknown name yields
  // null and so no access.
  return target ? new KyRefMapAccess(connection, target, context.hOwnerWnd) : nullptr;
}

KyMapAccess* MakeGraphicAccess(const std::string& connection, const KyAccessContext& context) {
  return new KyGraphicMapAccess(connection, context.hOwnerWnd);
}

KyMapAccess* MakeChartAccess(const std::string& connection, const KyAccessContext& context) {
  return new KyChartMapAccess(connection, context.hOwnerWnd);
}

KyMapAccess* MakeRasterFileAccess(const std::string& connection, const KyAccessContext& context) {
  return new KyRasterFileMapAccess(connection, context.hOwnerWnd);
}

// Fetched tiles are drawn into the renderer's map surface as they arrive.
KyMapAccess* MakeTileServerAccess(const std::string& connection, const KyAccessContext& context) {
  return new KyTileMapAccess(connection, context.hOwnerWnd, context.pMapSurface, &DrawRasterTile);
}

// One instance per layer class gives every row a plain function pointer of the same signature,
// though the constructors belong to different classes.
template <class Layer>
KyLayer* MakeLayer(const std::string& name, KyMapAccess* access) {
  return new Layer(name, access);
}

enum class Test { Prefix, Extension };

// One kind of connection: how its string is recognised, and how its access and its layer are made.
// The fields are filled by position from KY_CONNECTION_KIND, so their order must match that macro.
struct KindRow {
  KyConnectionKind nKind;
  Test nTest;
  // Five is the limit: a row with a sixth pattern does not compile until the array is enlarged.
  std::array<std::string_view, 5> patterns;  // unused entries are empty
  // A further check on the whole string once a pattern has matched; null when the pattern alone
  // decides.
  bool (*pfnAccept)(const std::string& connection);
  // May be null: such a kind is still recognised by GetConnectionKind, but CreateMapAccess gives
  // nothing for it.
  KyMapAccess* (*pfnMakeAccess)(const std::string& connection, const KyAccessContext& context);
  KyLayer* (*pfnMakeLayer)(const std::string& name, KyMapAccess* access);
};

// The patterns arrive in parentheses so that their commas do not split the macro argument. Placed
// after this macro's name, ("a", "b") becomes the call that yields { "a", "b" }.
#define KY_PATTERN_LIST(...) \
  { __VA_ARGS__ }
#define KY_CONNECTION_KIND(kind, test, patterns, accept, make, layer) \
  {kKyConnection##kind, Test::test, KY_PATTERN_LIST patterns, accept, make, &MakeLayer<layer>},
// Order matters, since MatchRow stops at the first row that fits: a row whose patterns overlap an
// earlier one is reached only by strings the earlier one misses.
const KindRow kKinds[] = {
#include "engine/access/KyConnectionKinds.def"
};
#undef KY_CONNECTION_KIND
#undef KY_PATTERN_LIST

bool Fits(const KindRow& row, const std::string& connection, const std::string& lowerExtension) {
  for (std::string_view pattern : row.patterns) {
    if (pattern.empty()) continue;  // never let an empty pattern match a string without extension
    // Extension patterns must be written in lower case with their dot, because they are compared
    // with the lowered extension. Prefixes are compared with the untouched string, so their case
    // counts.
    if (row.nTest == Test::Prefix ? connection.starts_with(pattern) : lowerExtension == pattern) return true;
  }
  return false;
}

// The first row whose test fits, null when none does.
const KindRow* MatchRow(const std::string& connection) {
  // Taken once here, as every row is tested against the same extension.
  std::string extension = GetFileExtension(connection);
  ToLowerCase(extension);
  for (const KindRow& row : kKinds)
    if (Fits(row, connection, extension)) return &row;
  return nullptr;
}

}  // namespace

KyConnectionKind GetConnectionKind(const std::string& connection) {
  const KindRow* row = MatchRow(connection);
  // A refused string has no kind at all: the search does not go on to later rows.
  if (!row || (row->pfnAccept && !row->pfnAccept(connection))) return kKyConnectionNone;
  return row->nKind;
}

bool IsReferenceConnection(const std::string& connection) { return connection.starts_with(kReferencePrefix); }

std::string GetReferencedLayerName(const std::string& connection) {
  return IsReferenceConnection(connection) ? connection.substr(kReferencePrefix.size()) : std::string();
}

// Makes the access for the first matching row, or returns null. The result is newly allocated and
// not kept here, so it is the caller's to release.
KyMapAccess* CreateMapAccess(const std::string& connection, const KyAccessContext& context) {
  const KindRow* row = MatchRow(connection);
  if (!row || !row->pfnMakeAccess) return nullptr;
  if (row->pfnAccept && !row->pfnAccept(connection)) return nullptr;
  return row->pfnMakeAccess(connection, context);
}

KyLayer* CreateLayer(const std::string& name, KyMapAccess* access) {
  if (!access) return nullptr;
  // The layer class follows from the access's own connection string, so that string must still
  // match the row that made the access. The accept check is not repeated.
  const KindRow* row = MatchRow(access->GetConnection());
  // When no row matches, access is left undeleted and stays with the caller.
  return row ? row->pfnMakeLayer(name, access) : nullptr;
}
