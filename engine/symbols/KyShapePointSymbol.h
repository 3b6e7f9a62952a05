// A marker made of graphic elements: the elements of a shape resource,
// drawn at the point by the painters of the renderer's graphic layer drawer.
// Neither the resource nor the painter table is owned; both must outlive the
// symbol.
#pragma once

#include "engine/symbols/KyPointSymbol.h"

class KyShapePainterTable;
class KyShapeResource;

class KyShapePointSymbol : public KyPointSymbol {
 public:
  // painters: not owned. The resource is set right after construction.
  explicit KyShapePointSymbol(const KyShapePainterTable* painters) : KyPointSymbol(kShape), pPainters_(painters) {}

  // Same resource, same painter table.
  KyShapePointSymbol* Clone() const override;
  // Nothing without a resource or a painter table.
  void Draw(KyDrawingSurface* surface, double x, double y, const KyViewTransform* view, KyClipper* scratch,
            const bool* abort) override;
  void SetSize(std::int32_t) override {}
  std::int32_t GetSize() const override { return 0; }
  // From another shape symbol: its resource; other kinds leave this one as it is.
  void CopyFrom(const KyPointSymbol* other) override;

  void SetShapeResource(const KyShapeResource* resource) { pShapeResource_ = resource; }
  const KyShapeResource* GetShapeResource() const { return pShapeResource_; }
  const KyShapePainterTable* GetPainterTable() const { return pPainters_; }

 private:
  const KyShapeResource* pShapeResource_ = nullptr;  // the resource manager's, not owned; null: draws nothing
  const KyShapePainterTable* pPainters_;             // the renderer's graphic layer drawer, not owned
};
