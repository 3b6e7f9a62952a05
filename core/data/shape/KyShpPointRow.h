// A feature record of a point shapefile. Its point is read when the access
// files the record and stays in it: two doubles take fewer bytes than the
// reference to a loaded shape, and a draw of every point loads nothing.
//
// Records are made only in the blocks of their access's object set, whose
// context is the access's handle member (see KyRecordBlocks): a record that
// cannot hold its point, or whose point editing changed and whose edit marks
// were cleared, reads it again through that handle on Load, and fails to
// while the shapefile is closed. A point record has one vertex or none (a
// null record); edits that would give it more are ignored.
#pragma once

#include <cstdint>

#include "core/data/KyShapeRow.h"
#include "core/types/KyObjectSet.h"

class KyShpPointRow final : public KyShapeRow {
 public:
  // Files the record of entity id in set, from its bytes as
  // KyShpRecordReader::ReadRecord gave them; set's blocks must have the
  // access's handle member (SHPHandle*) as their context. A record of
  // another type, or too short for its point, is filed without one (empty
  // box, Load false). Null when set refuses the id or memory runs out.
  static KyShpPointRow* File(KyObjectSet& set, std::uint32_t id, const unsigned char* bytes, std::uint32_t size);

  // True while the record holds its point (or knows it is a null record);
  // else reads it from the file. False when the shapefile is closed or the
  // record is not a point or a null record.
  bool Load() override;
  // The point stays, unless editing changed it and the record is not marked
  // edited: then the next Load reads the file's point again.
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
  static constexpr std::uint8_t kChanged = 4;  // editing changed the point since it was read

  KyShpPointRow(std::uint32_t id, const unsigned char* bytes, std::uint32_t size);

  bool HasPoint() const { return (nRowState_ & (kHeld | kPoint)) == (kHeld | kPoint); }
  // Unload must now look at the record: it may read the file's point again.
  void MarkChanged() { nRowState_ = static_cast<std::uint8_t>((nRowState_ | kChanged) & ~kResident); }
  // Takes what the record's bytes hold; false, nothing held, for a record
  // that is not a point or a null record.
  bool Take(const unsigned char* bytes, std::uint32_t size);

  double x_ = 0;
  double y_ = 0;
};
