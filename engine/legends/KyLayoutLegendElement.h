// A container that lays its children out in a row (horizontal) or a column
// (vertical) and shares its free length among the children that stretch.
#pragma once

#include <list>
#include <string>

#include "engine/legends/KyLegendElement.h"

class KyLayoutLegendElement : public KyLegendElement {
 public:
  ~KyLayoutLegendElement() override { DeleteChildren(); }

  void UpdateSize(KyDrawingSurface* surface) override;
  void Draw(KyDrawingSurface* surface) override;
  void Layout(std::int32_t x, std::int32_t y, std::int32_t* outWidth, std::int32_t* outHeight) override;
  void Arrange() override;

  // False (the caller keeps the child) when a child of that name exists.
  bool AddLegendElement(KyLegendElement* child);
  KyLegendElement* FindChildByName(const std::string& name) const;
  void DeleteChildren();
  const std::list<KyLegendElement*>& GetChildren() const { return lstChildren_; }
  std::size_t GetChildCount() const { return lstChildren_.size(); }

 protected:
  KyLayoutLegendElement(const std::string& name, std::int32_t kind, bool horizontal)
      : KyLegendElement(name, kind), bHorizontal_(horizontal) {}

 private:
  std::list<KyLegendElement*> lstChildren_;  // owned, in insertion order
  bool bHorizontal_;
};
