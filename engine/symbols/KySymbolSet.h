// One point, one line and one fill symbol: the unit that layers, themes,
// graphic elements, chart series and the edit selection hand to painters.
// The set is the one owner of its three symbols.
#pragma once

class KyDrawingSurface;
class KyFillSymbol;
class KyLineSymbol;
class KyPointSymbol;

class KySymbolSet {
 public:
  // A 5-pixel circle, a solid orange line (0x01B3FD) one pixel wide and an
  // opaque pale yellow fill (0xA8E8F2).
  KySymbolSet();
  ~KySymbolSet();  // deletes the three symbols
  KySymbolSet(const KySymbolSet&) = delete;
  KySymbolSet& operator=(const KySymbolSet&) = delete;

  KyPointSymbol* GetPointSymbol() const { return pPointSymbol_; }
  KyLineSymbol* GetLineSymbol() const { return pLineSymbol_; }
  KyFillSymbol* GetFillSymbol() const { return pFillSymbol_; }
  // Takes symbol and deletes the one it replaces; null, or the symbol the set
  // already holds, changes nothing.
  void SetPointSymbol(KyPointSymbol* symbol);

  // Applies the point, line and fill symbols in that order.
  void Apply(KyDrawingSurface* surface);

 private:
  KyPointSymbol* pPointSymbol_;  // owned
  KyLineSymbol* pLineSymbol_;    // owned
  KyFillSymbol* pFillSymbol_;    // owned
};
