// A marker made of graphic elements: the elements of a shape resource,
// drawn at the point by the element painters of the graphic layer drawer.
// The resource belongs to the resource manager; the symbol only watches it,
// so once the resource is removed the symbol draws nothing (a draw in
// progress keeps it alive until it has finished). The painter table is not
// owned and must outlive the symbol's draws.
#pragma once

#include <memory>

#include "engine/symbols/KyPointSymbol.h"

class KyShapePainterTable;
class KyShapeResource;

class KyShapePointSymbol : public KyPointSymbol {
 public:
  // painters: not owned. The resource is set right after construction.
  explicit KyShapePointSymbol(const KyShapePainterTable* painters) : KyPointSymbol(kShape), pPainters_(painters) {}

  // Same resource, same painter table.
  KyShapePointSymbol* Clone() const override;
  // Nothing without a (living) resource or a painter table.
  void Draw(KyDrawingSurface* surface, double x, double y, const KyViewTransform* view, KyClipper* scratch,
            const bool* abort) override;
  void SetSize(std::int32_t) override {}
  std::int32_t GetSize() const override { return 0; }
  // From another shape symbol: its resource; other kinds leave this one as it is.
  void CopyFrom(const KyPointSymbol* other) override;

  void SetShapeResource(const std::shared_ptr<const KyShapeResource>& resource) { pShapeResource_ = resource; }
  // Null when none was set or it is gone.
  std::shared_ptr<const KyShapeResource> GetShapeResource() const { return pShapeResource_.lock(); }
  const KyShapePainterTable* GetPainterTable() const { return pPainters_; }

 private:
  std::weak_ptr<const KyShapeResource> pShapeResource_;  // the resource manager's, watched
  const KyShapePainterTable* pPainters_;                 // not owned
};
