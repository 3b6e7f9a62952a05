/*
 * Sizes and places a row or column of children in two passes. Layout works from the children up:
 * each reports its size and the container's box is made from the sums. Arrange then works
 * downwards, sharing out the container's final box, so it needs the boxes that Layout left. Nested
 * containers go through the same calls by recursion.
 */
#include "engine/legends/KyLayoutLegendElement.h"

#include <algorithm>

void KyLayoutLegendElement::UpdateSize(KyDrawingSurface* surface) {
  for (KyLegendElement* child : lstChildren_) child->UpdateSize(surface);
}

void KyLayoutLegendElement::Draw(KyDrawingSurface* surface) {
  for (KyLegendElement* child : lstChildren_) child->Draw(surface);
}

void KyLayoutLegendElement::Layout(std::int32_t x, std::int32_t y, std::int32_t* outWidth, std::int32_t* outHeight) {
  std::int32_t cx = x + margins_.left, cy = y + margins_.top;
  std::int32_t main = 0, cross = 0;
  for (KyLegendElement* child : lstChildren_) {
    std::int32_t w = 0, h = 0;
    child->Layout(cx, cy, &w, &h);
    if (bHorizontal_) {
      cx += w;
      main += w;
      // Along the row sizes add up, across it the largest counts: children of 30 by 10 and 50 by
      // 20 give 80 by 20.
      cross = std::max(cross, h);
    } else {
      cy += h;
      main += h;
      cross = std::max(cross, w);
    }
  }
  if (bHorizontal_)
    LayoutBox(x, y, main, cross, outWidth, outHeight);
  else
    LayoutBox(x, y, cross, main, outWidth, outHeight);
}

void KyLayoutLegendElement::Arrange() {
  // The space inside the margins is shared, from the inner edge on: sharing
  // the outer size would let stretching children cover the margins.
  const std::int32_t innerWidth = std::max(box_.width - margins_.left - margins_.right, 0);
  const std::int32_t innerHeight = std::max(box_.height - margins_.top - margins_.bottom, 0);
  const std::int32_t length = bHorizontal_ ? innerWidth : innerHeight;
  std::int32_t stretching = 0, fixed = 0;
  for (KyLegendElement* child : lstChildren_) {
    const bool stretches = bHorizontal_ ? child->IsFullClientWidth() : child->IsFullClientHeight();
    if (stretches)
      ++stretching;
    else
      fixed += bHorizontal_ ? child->GetBox().width : child->GetBox().height;
  }
  // With no stretching child the positions from Layout stand, and spare length stays empty at the
  // end.
  if (stretching > 0) {
    // Never negative, when the fixed children already take more than there is.
    const std::int32_t share = std::max(length - fixed, 0) / stretching;
    // Every child is placed anew, fixed ones too, because a stretched child before them shifts
    // them. With length 201, fixed 80 and two stretching children, each share is 121 / 2 = 60 and
    // one pixel is left over.
    std::int32_t at = bHorizontal_ ? box_.left + margins_.left : box_.top + margins_.top;
    for (KyLegendElement* child : lstChildren_) {
      const bool stretches = bHorizontal_ ? child->IsFullClientWidth() : child->IsFullClientHeight();
      if (bHorizontal_) {
        if (stretches) child->SetBoxWidth(share);
        child->SetBoxLeft(at);
        at += child->GetBox().width;
      } else {
        if (stretches) child->SetBoxHeight(share);
        child->SetBoxTop(at);
        at += child->GetBox().height;
      }
    }
  }
  // A child's box must be final before its own Arrange, since a nested container shares out that
  // box.
  for (KyLegendElement* child : lstChildren_) {
    if (bHorizontal_ && child->IsFullClientHeight()) child->SetBoxHeight(innerHeight);
    if (!bHorizontal_ && child->IsFullClientWidth()) child->SetBoxWidth(innerWidth);
    child->Arrange();
  }
}

bool KyLayoutLegendElement::AddLegendElement(KyLegendElement* child) {
  if (!child || child == this || FindChildByName(child->GetName())) return false;
  lstChildren_.push_back(child);
  return true;
}

// Looks at direct children only, so the same name may occur again inside a nested container.
KyLegendElement* KyLayoutLegendElement::FindChildByName(const std::string& name) const {
  for (KyLegendElement* child : lstChildren_)
    if (child->GetName() == name) return child;
  return nullptr;
}

void KyLayoutLegendElement::DeleteChildren() {
  for (KyLegendElement* child : lstChildren_) delete child;
  lstChildren_.clear();
}
