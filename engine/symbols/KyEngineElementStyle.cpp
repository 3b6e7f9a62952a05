#include "engine/symbols/KyEngineElementStyle.h"

#include <type_traits>

#include "engine/symbols/KyFillSymbol.h"
#include "engine/symbols/KyLineSymbol.h"
#include "engine/symbols/KyPointSymbol.h"
#include "engine/symbols/KySymbolSet.h"
#include "engine/symbols/KyTextSymbol.h"

void KyEngineElementStyle::Install() { KyElementStyle::Install(&Instance()); }

// Trivially destructible, so the static instance below is never destroyed:
// elements may outlive static destruction order. Being static data rather
// than a heap block, it also goes with the module that holds it when the
// module is unloaded, instead of leaking on every unload.
static_assert(std::is_trivially_destructible_v<KyEngineElementStyle>);

const KyEngineElementStyle& KyEngineElementStyle::Instance() {
  static const KyEngineElementStyle style{};
  return style;
}

KySymbolSet* KyEngineElementStyle::NewSymbolSet() const { return new KySymbolSet(); }

KySymbolSet* KyEngineElementStyle::CloneSymbolSet(const KySymbolSet& source) const {
  auto* set = new KySymbolSet();
  // The set takes a new point symbol; the line and fill symbols are taken
  // over in place, every setting included (dash pattern, caps, hollow).
  if (source.GetPointSymbol()) set->SetPointSymbol(source.GetPointSymbol()->Clone());
  set->GetLineSymbol()->CopyFrom(source.GetLineSymbol());
  set->GetFillSymbol()->CopyFrom(source.GetFillSymbol());
  return set;
}

// The set deletes its own three symbols.
void KyEngineElementStyle::DeleteSymbolSet(KySymbolSet* set) const { delete set; }

KyTextSymbol* KyEngineElementStyle::NewCaptionSymbol() const {
  auto* symbol = new KyTextSymbol();
  // White captions with a black halo stand out on any map.
  symbol->SetFontColor(0xFFFFFF);
  symbol->SetOutlineColor(0);
  return symbol;
}

KyTextSymbol* KyEngineElementStyle::CloneCaptionSymbol(const KyTextSymbol& source) const { return source.Clone(); }

void KyEngineElementStyle::DeleteCaptionSymbol(KyTextSymbol* symbol) const { delete symbol; }
