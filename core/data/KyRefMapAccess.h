// A reference source ("ref://<layer>"): a second layer showing the vector
// data of an existing layer with its own styling. Every data request goes to
// the referenced access, which is borrowed, never owned: the layer list
// removes the references to a layer before the layer itself.
#pragma once

#include "core/data/KyShapeMapAccess.h"

class KyRefMapAccess : public KyShapeMapAccess {
 public:
  // referenced: the access of the layer named after "ref://", not owned.
  KyRefMapAccess(const std::string& connection, KyShapeMapAccess* referenced, HWND owner)
      : KyShapeMapAccess(kKyAccessVector, connection, owner), pReferenced_(referenced) {}
  // Destroys only its own (empty) parts.
  ~KyRefMapAccess() override = default;

  // Nothing to open: true.
  bool Connect(const bool*) override { return true; }
  // The referenced access's own set, table and query.
  KyObjectSet* GetObjectSet() override { return pReferenced_ ? pReferenced_->GetObjectSet() : nullptr; }
  int Query(const KyFloatBox* box, const KyViewTransform* view, bool withAttributes, const bool* cancel) override {
    return pReferenced_ ? pReferenced_->Query(box, view, withAttributes, cancel) : 0;
  }
  KyAttributeTable* GetAttributeTable() override {
    return pReferenced_ ? pReferenced_->GetAttributeTable() : nullptr;
  }

  KyShapeMapAccess* GetReferencedAccess() const { return pReferenced_; }

 private:
  KyShapeMapAccess* pReferenced_;  // borrowed
};
