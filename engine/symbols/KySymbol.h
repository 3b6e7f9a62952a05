// The root of every symbol: a symbol puts its settings on a drawing surface
// (Apply) before a painter draws, and knows nothing of features. Symbols take
// no lock: the rendering thread applies them while the window thread may set
// them; a change shows at the next draw.
#pragma once

class KyDrawingSurface;

class KySymbol {
 public:
  virtual ~KySymbol() = default;
  // Puts the symbol's pen, brush, text colour or font on the surface.
  virtual void Apply(KyDrawingSurface* surface) = 0;
  // Undoes what Apply did; no kind needs to, so this does nothing.
  virtual void Restore(KyDrawingSurface* surface) = 0;
  // A new symbol of the same kind, owned by the caller.
  virtual KySymbol* Clone() const = 0;

 protected:
  KySymbol() = default;
  KySymbol(const KySymbol&) = default;
  KySymbol& operator=(const KySymbol&) = default;
};
