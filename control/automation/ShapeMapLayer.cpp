// ShapeMapLayer.
#include "control/automation/ShapeMapLayer.h"

#include <functional>

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <iterator>
#include <memory>
#include <random>
#include <string>

#include "control/automation/KyAutomation.h"
#include "control/automation/KyLayerData.h"
#include "control/automation/KyLayerMBR.h"
#include "control/automation/KyLayerPartWrappers.h"
#include "core/data/KyShapeMapAccess.h"
#include "core/data/shape/KyDbfAttributeTable.h"
#include "core/data/shape/KyShpFileMapAccess.h"
#include "core/util/KyPathUtil.h"
#include "engine/layers/KyShapeMapLayer.h"
#include "engine/render/RendererControl.h"
#include "engine/symbols/KySymbolSet.h"
#include "engine/symbols/KySymbolSetMap.h"
#include "engine/themes/KyMapTheme3D.h"
#include "engine/themes/KyMapThemeEqual.h"
#include "engine/themes/KyMapThemeNone.h"
#include "engine/themes/KyMapThemeRange.h"
#include "engine/themes/KyMapThemeSimilarity.h"

namespace {

// The files of a shapefile in the order they are moved into place; the
// ".cpg" names the code page of the table's text.
const char* const kShapefileParts[] = {".shp", ".dbf", ".shx", ".cpg"};
constexpr int kPartCount = static_cast<int>(std::size(kShapefileParts));

bool PathExists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

// A hidden name beside base (same folder, so the renames stay on one file
// system) that no other save of this or another process picks.
std::string TemporaryBesides(const std::string& base) {
  static std::atomic<unsigned> counter{0};
  static const unsigned seed = std::random_device{}();
  const std::string::size_type slash = base.rfind('/');
  const std::string dir = slash == std::string::npos ? "" : base.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? base : base.substr(slash + 1);
  char suffix[64];
  std::snprintf(suffix, sizeof suffix, ".~kysave%d-%x-%u", static_cast<int>(::getpid()), seed, counter.fetch_add(1));
  return dir + "." + name + suffix;
}

// Moves the complete files temp + part over base + part, part by part. Each
// target that exists is kept under backup + part first (a hard link, so the
// target never goes missing; a rename where the file system has no links),
// and when a move fails every target gets its old file back. The temporary
// and backup files are gone afterwards.
bool ReplaceShapefile(const std::string& temp, const std::string& base) {
  const std::string backup = temp + ".old";
  enum Kept { kNone, kLinked, kRenamed };
  Kept kept[kPartCount] = {};
  bool moved[kPartCount] = {};
  bool ok = true;
  for (int i = 0; i < kPartCount && ok; ++i) {
    const std::string target = base + kShapefileParts[i];
    const std::string old = backup + kShapefileParts[i];
    if (PathExists(target)) {
      if (::link(target.c_str(), old.c_str()) == 0)
        kept[i] = kLinked;
      else if (std::rename(target.c_str(), old.c_str()) == 0)
        kept[i] = kRenamed;
      else
        ok = false;  // no way to take the old file back
    }
    if (ok) moved[i] = ok = std::rename((temp + kShapefileParts[i]).c_str(), target.c_str()) == 0;
  }
  for (int i = 0; i < kPartCount; ++i) {
    const std::string target = base + kShapefileParts[i];
    const std::string old = backup + kShapefileParts[i];
    if (!ok && (moved[i] || kept[i] == kRenamed)) {
      if (kept[i] != kNone)
        std::rename(old.c_str(), target.c_str());
      else
        ::unlink(target.c_str());
    }
    ::unlink(old.c_str());
    ::unlink((temp + kShapefileParts[i]).c_str());
  }
  return ok;
}

KyMapTheme* MakeTheme(std::int32_t type, KyShapeMapLayer* layer) {
  switch (type) {
    case kKyTheme3D:
      return new KyMapTheme3D(layer);
    case kKyThemeEqual:
      return new KyMapThemeEqual(layer);
    case kKyThemeRange:
      return new KyMapThemeRange(layer);
    case kKyThemeSimilarity:
      return new KyMapThemeSimilarity(layer);
    default:
      return new KyMapThemeNone(layer);
  }
}

template <class I>
HRESULT NullOut(I** pp, HRESULT hr) {
  if (!pp) return E_POINTER;
  *pp = nullptr;
  return hr;
}

}  // namespace

void ShapeMapLayer::AttachLayer(const KyLayerRef& layer, RendererControl* renderer) {
  layer_ = layer;
  pRendererControl_ = renderer;
}

KyShapeMapLayer* ShapeMapLayer::GetLayer() const { return dynamic_cast<KyShapeMapLayer*>(layer_.Get()); }

void ShapeMapLayer::StopDrawing() const {
  if (pRendererControl_ && layer_.IsControlAlive()) pRendererControl_->WaitForIdle(true);
}

HRESULT ShapeMapLayer::get_AttributeTable(IAttributeTable** pVal) {
  if (!pVal) return E_POINTER;
  *pVal = nullptr;
  KyShapeMapLayer* layer = GetLayer();
  if (!layer) return CO_E_OBJNOTCONNECTED;
  return KyGuard([&] { return KyWrapAttributeTable(KyLayerData(layer_, pRendererControl_), pVal); });
}

HRESULT ShapeMapLayer::get_MapThemeType(KyShapeMapThemeTypeEnum* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = KyShapeMapNoneTheme;
  KyShapeMapLayer* layer = GetLayer();
  if (!layer) return CO_E_OBJNOTCONNECTED;
  const KyMapTheme* theme = layer->GetTheme();
  *pVal = static_cast<KyShapeMapThemeTypeEnum>(theme ? theme->GetThemeType() : kKyThemeNone);
  return S_OK;
}

HRESULT ShapeMapLayer::get_MapTheme(IMapTheme** pVal) {
  if (!pVal) return E_POINTER;
  *pVal = nullptr;
  KyShapeMapLayer* layer = GetLayer();
  if (!layer) return CO_E_OBJNOTCONNECTED;
  KyMapTheme* theme = layer->GetTheme();
  if (!theme || theme->GetThemeType() < kKyThemeNone || theme->GetThemeType() > kKyTheme3D) return S_OK;
  return KyGuard(
      [&] { return KyWrapTheme(layer_, theme, pRendererControl_, IID_IMapTheme, reinterpret_cast<void**>(pVal)); });
}

HRESULT ShapeMapLayer::SetTheme(std::int32_t type, REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  KyShapeMapLayer* layer = GetLayer();
  if (!layer) return CO_E_OBJNOTCONNECTED;
  if (!KyCanWrapThemes()) return E_NOTIMPL;  // the theme stays as it is
  return KyGuard([&] {
    std::unique_ptr<KyMapTheme> theme(MakeTheme(type, layer));
    StopDrawing();
    KyMapTheme* installed = theme.release();
    layer->SetTheme(installed);
    return KyWrapTheme(layer_, installed, pRendererControl_, riid, ppv);
  });
}

HRESULT ShapeMapLayer::Set3DTheme(IMapTheme3D** pVal) {
  return SetTheme(kKyTheme3D, IID_IMapTheme3D, reinterpret_cast<void**>(pVal));
}

HRESULT ShapeMapLayer::SetNoneTheme(IMapThemeNone** pVal) {
  return SetTheme(kKyThemeNone, IID_IMapThemeNone, reinterpret_cast<void**>(pVal));
}

HRESULT ShapeMapLayer::SetEqualTheme(IMapThemeEqual** pVal) {
  return SetTheme(kKyThemeEqual, IID_IMapThemeEqual, reinterpret_cast<void**>(pVal));
}

HRESULT ShapeMapLayer::SetSimilarityTheme(IMapThemeSimilarity** pVal) {
  return SetTheme(kKyThemeSimilarity, IID_IMapThemeSimilarity, reinterpret_cast<void**>(pVal));
}

HRESULT ShapeMapLayer::SetRangeTheme(IMapThemeRange** pVal) {
  return SetTheme(kKyThemeRange, IID_IMapThemeRange, reinterpret_cast<void**>(pVal));
}

namespace {

// The layer's default symbol set (key 0), or null.
KySymbolSet* DefaultSet(const KyShapeMapLayer& layer) {
  const KySymbolSetMap* sets = layer.GetSymbolSetMap();
  return sets ? sets->Find(0) : nullptr;
}

// The default set of the layer ref names while it is alive, found again at
// every call of a symbol object the layer handed out.
std::function<KySymbolSet*()> DefaultSetFinder(const KyLayerRef& ref) {
  return [ref]() -> KySymbolSet* {
    const auto* layer = dynamic_cast<const KyShapeMapLayer*>(ref.Get());
    return layer ? DefaultSet(*layer) : nullptr;
  };
}

}  // namespace

HRESULT ShapeMapLayer::get_FillSymbol(IFillSymbol** pVal) {
  KyShapeMapLayer* layer = GetLayer();
  if (!layer) return NullOut(pVal, CO_E_OBJNOTCONNECTED);
  if (!DefaultSet(*layer)) return NullOut(pVal, S_OK);
  return KyGuard([&] {
    return KyWrapFillSymbol(
        [set = DefaultSetFinder(layer_)]() -> KyFillSymbol* { return set() ? set()->GetFillSymbol() : nullptr; }, pVal);
  });
}

HRESULT ShapeMapLayer::get_LineSymbol(ILineSymbol** pVal) {
  KyShapeMapLayer* layer = GetLayer();
  if (!layer) return NullOut(pVal, CO_E_OBJNOTCONNECTED);
  if (!DefaultSet(*layer)) return NullOut(pVal, S_OK);
  return KyGuard([&] {
    return KyWrapLineSymbol(
        [set = DefaultSetFinder(layer_)]() -> KyLineSymbol* { return set() ? set()->GetLineSymbol() : nullptr; }, pVal);
  });
}

HRESULT ShapeMapLayer::get_PointSymbol(IPointSymbol** pVal) {
  KyShapeMapLayer* layer = GetLayer();
  if (!layer) return NullOut(pVal, CO_E_OBJNOTCONNECTED);
  if (!DefaultSet(*layer)) return NullOut(pVal, S_OK);
  return KyGuard([&] { return KyWrapPointSymbol(DefaultSetFinder(layer_), pRendererControl_, pVal); });
}

HRESULT ShapeMapLayer::IsReference(VARIANT_BOOL* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = VARIANT_FALSE;
  KyShapeMapLayer* layer = GetLayer();
  if (!layer) return CO_E_OBJNOTCONNECTED;
  const KyMapAccess* access = layer->GetAccess();
  *pVal = KyBoolOut(access && access->GetConnection().find("ref://") != std::string::npos);
  return S_OK;
}

HRESULT ShapeMapLayer::get_ShapeType(KyShapeTypeEnum* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = KyPoint;
  KyShapeMapLayer* layer = GetLayer();
  if (!layer) return CO_E_OBJNOTCONNECTED;
  KyMapAccess* access = layer->GetAccess();
  const KyObjectSet* set = access ? access->GetObjectSet() : nullptr;
  if (set) *pVal = static_cast<KyShapeTypeEnum>(set->GetContentKind());
  return S_OK;
}

HRESULT ShapeMapLayer::get_ShapeTable(IShapeTable** pVal) {
  if (!pVal) return E_POINTER;
  *pVal = nullptr;
  KyShapeMapLayer* layer = GetLayer();
  if (!layer) return CO_E_OBJNOTCONNECTED;
  return KyGuard([&] { return KyWrapShapeTable(KyLayerData(layer_, pRendererControl_), pVal); });
}

HRESULT ShapeMapLayer::SaveToEsriShpFile(BSTR FileName, VARIANT_BOOL* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = VARIANT_FALSE;
  KyShapeMapLayer* layer = GetLayer();
  if (!layer) return CO_E_OBJNOTCONNECTED;
  return KyGuard([&] {
    auto* access = dynamic_cast<KyShapeMapAccess*>(layer->GetAccess());
    const std::string base = GetPathWithoutExtension(KyTextIn(FileName));
    if (!access || base.empty() || base.back() == '/') return S_OK;

    // The export loads and unloads the records a draw reads, and the source
    // is closed below: no draw may run meanwhile.
    StopDrawing();

    // Written whole under temporary names first: a failure leaves the
    // targets and the layer's source as they were.
    const std::string temp = TemporaryBesides(base);
    if (!access->ExportShapes(temp + ".shp") || !access->ExportAttributes(temp + ".dbf")) {
      for (const char* part : kShapefileParts) ::unlink((temp + part).c_str());
      return S_OK;
    }

    // A shapefile source reads its files until closed; closed, it is reopened
    // on its own connection string once the new files are in place.
    auto* shapefile = dynamic_cast<KyShpFileMapAccess*>(access);
    if (shapefile) {
      shapefile->Close();
      if (auto* table = dynamic_cast<KyDbfAttributeTable*>(access->GetAttributeTable())) table->Close();
    }
    const bool replaced = ReplaceShapefile(temp, base);
    const bool notCancelled = false;
    const bool reopened = !shapefile || shapefile->Connect(&notCancelled);
    // The records were made anew: editing must not keep the old ones.
    if (shapefile && layer_.GetLayerControl()) layer_.GetLayerControl()->NotifyDataReplaced(layer);
    *pVal = KyBoolOut(replaced && reopened);
    return S_OK;
  });
}

HRESULT ShapeMapLayer::get_MBR(IExtent** pVal) {
  KyShapeMapLayer* layer = GetLayer();
  if (!layer) return NullOut(pVal, CO_E_OBJNOTCONNECTED);
  return KyGuard([&] { return KyHandOutMBR(*layer, pVal); });
}
