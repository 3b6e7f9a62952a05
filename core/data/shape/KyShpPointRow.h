// A feature record of a point shapefile. Its point is read when the access
// files the record and stays in it: two doubles take fewer bytes than the
// reference to a loaded shape, and a draw of every point loads nothing. The
// access needs its ".shp" no longer once every record is filed.
//
// Records are made only in the blocks of their access's object set, whose
// context is the access's table of originals (see KyRecordBlocks): before
// editing first changes a record's point, the file's point goes there, and it
// comes back when the record is unloaded with its edit marks cleared. A
// point record has one vertex or none (a null record); edits that would give
// it more are ignored.
#pragma once

#include <cstdint>
#include <mutex>
#include <unordered_map>

#include "core/data/KyShapeRow.h"
#include "core/types/KyObjectSet.h"

class KyShpPointRow final : public KyShapeRow {
 public:
  // Holds nothing that needs freeing (see KyObjectSet::Emplace).
  static constexpr bool kNothingToDestroy = true;

  // The file's points of the records editing changed, by id. Locked: a
  // record may be unloaded on the rendering thread.
  class Originals {
   public:
    void Clear();

   private:
    friend class KyShpPointRow;
    struct Point {
      double x, y;
      std::uint8_t state;
    };
    std::mutex mutex_;
    std::unordered_map<std::uint32_t, Point> points_;
  };

  // Files the record of entity id in set, from its bytes as
  // KyShpRecordReader::ReadRecord gave them; set's blocks must have the
  // access's Originals as their context. A record of another type, or too
  // short for its point, is filed without one (empty box, Load false). Null
  // when set refuses the id or memory runs out.
  static KyShpPointRow* File(KyObjectSet& set, std::uint32_t id, const unsigned char* bytes, std::uint32_t size);

  // True when the record holds its point or is a null record; false for a
  // record that is not a point.
  bool Load() override { return (nRowState_ & kHeld) != 0; }
  // The point stays; one that editing changed goes back to the file's when
  // the record is not marked edited.
  void Unload() override;
  bool IsLoaded() const override { return (nRowState_ & kHeld) != 0; }

  void Move(double dx, double dy) override;
  void UpdateExtent() override;

  int GetPartCount() const override { return HasPoint() ? 1 : 0; }
  int GetVertexCount() const override { return HasPoint() ? 1 : 0; }
  int GetVertexCountFromPart(int part) const override { return part == 0 && HasPoint() ? 1 : 0; }
  void GetVertex(int i, KyPoint2D* out) const override {
    if (i == 0 && HasPoint()) *out = KyPoint2D{x_, y_};
  }
  void GetVertexFromPart(int part, int i, KyPoint2D* out) const override {
    if (part == 0) GetVertex(i, out);
  }

  void SetVertexFromPart(int part, int i, const KyPoint2D& point) override;
  void MoveVertexFromPart(int part, int i, double dx, double dy) override;
  // Vertex 0 of part 0: the record becomes a null record.
  bool DeleteVertexFromPart(int part, int i) override;

 private:
  friend class KyObjectSet;  // makes the records, in its blocks

  static constexpr std::uint8_t kHeld = 1;     // x_, y_ and kPoint are the record's
  static constexpr std::uint8_t kPoint = 2;    // not a null record
  static constexpr std::uint8_t kChanged = 4;  // editing changed the point; the file's is in Originals

  KyShpPointRow(std::uint32_t id, const unsigned char* bytes, std::uint32_t size);

  bool HasPoint() const { return (nRowState_ & (kHeld | kPoint)) == (kHeld | kPoint); }
  // Before a change: keeps the file's point in Originals once; false, the
  // change not to be made, when memory runs out.
  bool BeforeChange();

  double x_ = 0;
  double y_ = 0;
};
