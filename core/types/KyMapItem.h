// Root of every record a data source hands out (feature records, graphic
// elements, chart figures, raster images, grid items, tile images), and the
// edit marks shared by the two editable kinds.
#pragma once

#include <cstdint>

#include "core/types/KyFloatBox.h"

class KyViewTransform;
class KyClipper;

class KyMapItem {
 public:
  // Only editable items are ever marked (see KyEditableMapItem). Not virtual:
  // every walk of a set asks it of every member.
  bool IsDeleted() const { return bDeleted_; }
  virtual const KyFloatBox* GetExtent() const = 0;
  virtual ~KyMapItem() = default;
  // Brings geometry or pixels into memory; false when it cannot be loaded.
  virtual bool Load() = 0;
  virtual void Unload() = 0;
  virtual bool IsLoaded() const = 0;
  // Does the map point (x, y) hit the item as drawn in view? scratch is a
  // clipper whose first point buffer vertex hit tests may overwrite.
  virtual bool HitTest(double x, double y, const KyViewTransform& view, KyClipper& scratch) = 0;

  std::uint32_t GetId() const { return nId_; }
  void SetId(std::uint32_t id) { nId_ = id; }

 protected:
  explicit KyMapItem(std::uint32_t id = 0) : nId_(id) {}

  std::uint32_t nId_;      // key under which an object set files the item
  bool bDeleted_ = false;  // removed by editing, kept for undo; set by KyEditableMapItem only
};

// Graphic elements and feature records: a changed item stays in memory, a
// removed one stays in its set so that the removal can be undone.
class KyEditableMapItem : public KyMapItem {
 public:
  bool IsEdited() const { return bEdited_; }
  // on: the item is marked edited when it loads (the result of Load is
  // returned); off: the mark is cleared and the item unloaded, true.
  bool SetEdited(bool on) {
    if (on) {
      bEdited_ = Load();
      return bEdited_;
    }
    bEdited_ = false;
    Unload();
    return true;
  }
  void SetEditMarks(bool value) { bEdited_ = bDeleted_ = value; }
  void SetDeleted(bool value) { bDeleted_ = value; }

 protected:
  explicit KyEditableMapItem(std::uint32_t id = 0) : KyMapItem(id) {}

  bool bEdited_ = false;  // changed by editing, must stay in memory
};
