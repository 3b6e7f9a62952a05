// The feature records whose geometry is a packed vector record (see
// KyPackedVectorRecord): those of the own vector file and of the remote vector
// server. They are read-only, so the editing slots do nothing. The kind that
// derives holds the body; this part builds the part table over it on load and
// answers every vertex read from the two together.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/data/KyShapeRow.h"

class KyPackedShapeRow : public KyShapeRow {
 public:
  ~KyPackedShapeRow() override;
  KyPackedShapeRow(const KyPackedShapeRow&) = delete;
  KyPackedShapeRow& operator=(const KyPackedShapeRow&) = delete;

  // All 0 while the part table is not built: 1 part for points and
  // multipoints, P for polylines and polygons.
  int GetPartCount() const override { return pStarts_ ? static_cast<int>(nParts_) : 0; }
  int GetVertexCount() const override;
  int GetVertexCountFromPart(int part) const override;
  // Vertex i counted from part 0's first vertex: the parts' vertices lie one
  // after the other.
  void GetVertex(int i, KyPoint2D* out) const override;
  void GetVertexFromPart(int part, int i, KyPoint2D* out) const override;

 protected:
  KyPackedShapeRow(std::uint32_t id, std::int32_t shapeType, const KyFloatBox& box) : KyShapeRow(id, shapeType, box) {}

  // Builds the part table over pBody_ (length bytes), in spare when it has
  // room for the table's entries (parts + 1), else in a block of its own.
  // spare is held by the kind that derives, like the body. False, with no
  // table, when the record's counts ask for more bytes than it has.
  bool BuildParts(std::size_t length, std::uint32_t* spare = nullptr, std::size_t spareEntries = 0);
  void FreeParts();
  bool HasParts() const { return pStarts_ != nullptr; }

  unsigned char* pBody_ = nullptr;  // the packed record; held and freed by the kind that derives
 private:
  std::uint32_t* pStarts_ = nullptr;  // nParts_ + 1 vertex offsets into pBody_, null while not built
  std::uint32_t nParts_ = 0;
  bool bOwnsStarts_ = false;  // pStarts_ is a block of its own, not the deriving kind's spare
};
