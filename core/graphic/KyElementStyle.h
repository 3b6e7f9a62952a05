// What a graphic element asks of the engine for its looks. The element lives
// in core, but its symbol set (point, line and fill symbol) and its caption's
// text style are engine classes that core must not include: core holds them
// as opaque pointers and has the engine's style make, copy and free them.
//
// The engine installs its style once at start, before the first element is
// made; an element made while none is installed has no symbols (null
// getters) and draws nothing of its own.
#pragma once

class KySymbolSet;
class KyTextSymbol;

class KyElementStyle {
 public:
  // The symbol set of a new element: the symbol set's defaults.
  virtual KySymbolSet* NewSymbolSet() const = 0;
  // A new set whose point, line and fill symbols are clones of source's.
  virtual KySymbolSet* CloneSymbolSet(const KySymbolSet& source) const = 0;
  // Frees a set this style made, with its three symbols; null is ignored.
  virtual void DeleteSymbolSet(KySymbolSet* set) const = 0;

  // The caption style of a new element: the default text symbol drawn white
  // (font colour 0xFFFFFF) with a black halo (outline colour 0).
  virtual KyTextSymbol* NewCaptionSymbol() const = 0;
  // A copy of every setting of source.
  virtual KyTextSymbol* CloneCaptionSymbol(const KyTextSymbol& source) const = 0;
  // Frees a caption style this style made; null is ignored.
  virtual void DeleteCaptionSymbol(KyTextSymbol* symbol) const = 0;

  // The style new elements take from now on (null: none). Not owned: it
  // must outlive every element made with it, so the engine installs one
  // that lives as long as the process.
  static void Install(const KyElementStyle* style);
  static const KyElementStyle* Installed();

 protected:
  KyElementStyle() = default;
  ~KyElementStyle() = default;  // never deleted through this interface
};
