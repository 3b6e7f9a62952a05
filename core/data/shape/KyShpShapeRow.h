// A feature record of a shapefile, held as a shapelib shape object; also the
// record of every feature created by editing, whatever the layer's source.
// Records read from a file load through the handle member of their access, so
// they always use its current handle and fail to load while it is closed.
//
// A loaded shape lives in one malloc block (see KyShpRecordReader): the object
// and its X, Y, Z and M arrays of nVertices doubles each. Editing rebuilds the
// block at the new size and keeps all four arrays at the vertex count, because
// SHPComputeExtents reads every one of them.
#pragma once

#include <shapefil.h>

#include <cstddef>
#include <cstdint>

#include "core/data/KyShapeRow.h"

class KyShpShapeRow : public KyShapeRow {
 public:
  // A record of an open shapefile: geometry not loaded, both edit marks off.
  // phShp points to the access's handle member.
  KyShpShapeRow(std::uint32_t id, std::int32_t shapeType, SHPHandle* phShp, const KyFloatBox& box);
  // A new feature made by editing: takes shape (its geometry moves into the
  // record's block and shape is destroyed), marked edited, box from the
  // shape's extents.
  KyShpShapeRow(std::uint32_t id, SHPObject* shape, std::int32_t shapeType);
  ~KyShpShapeRow() override;
  KyShpShapeRow(const KyShpShapeRow&) = delete;
  KyShpShapeRow& operator=(const KyShpShapeRow&) = delete;

  // Reads the shape unless one is held. False when the shapefile is closed,
  // the record cannot be read, or what it holds does not fit the file: a shape
  // of another kind, or part starts that do not lie within its vertices.
  bool Load() override;
  void Unload() override;
  bool IsLoaded() const override { return IsHeld(); }

  void Move(double dx, double dy) override;
  void UpdateExtent() override;

  int GetPartCount() const override;
  int GetVertexCount() const override;
  int GetVertexCountFromPart(int part) const override;
  void GetVertex(int i, KyPoint2D* out) const override;
  void GetVertexFromPart(int part, int i, KyPoint2D* out) const override;
  bool IsHolePart(int part) const override;

  // Polygon parts added or inserted here are closed rings: the first point is
  // repeated at the end unless the list already ends with it. Added parts are
  // plain rings (not holes).
  void AddPart(const std::vector<KyPoint2D>& points) override;
  void DeletePart(int part) override;
  void DeleteAllParts() override;
  void SetVertexFromPart(int part, int i, const KyPoint2D& point) override;
  void MoveVertexFromPart(int part, int i, double dx, double dy) override;
  bool DeleteVertexFromPart(int part, int i) override;
  void InsertVertexFromPart(int part, int i, const KyPoint2D& point) override;
  void InsertPart(int index, const std::vector<KyPoint2D>& points) override;

  // The loaded shape, null while not loaded; the record keeps ownership (its
  // arrays live in the record's block: never hand it to SHPDestroyObject).
  const SHPObject* GetShape() const { return Shape(); }

 private:
  // The head of every shape block the record holds: room for the handle
  // reference while the shape is held.
  static constexpr std::size_t kBlockReserve = 16;

  bool IsHeld() const { return (nSlot_ & 1) != 0; }
  unsigned char* Block() const { return reinterpret_cast<unsigned char*>(nSlot_ & ~std::uintptr_t{1}); }
  SHPObject* Shape() const { return IsHeld() ? reinterpret_cast<SHPObject*>(Block() + kBlockReserve) : nullptr; }
  // The access's handle member; null for records made by editing.
  SHPHandle* HandleRef() const;
  // Takes block as the record's shape, freeing the one held before.
  void Hold(unsigned char* block);
  void FreeShape();

  int PartStart(int part) const;
  // A vertex the record holds; editing of vertices outside a part is ignored.
  bool IsVertexOf(int part, int i) const;
  // Rebuilds the shape with the part entry at index inserted (partDelta 1,
  // a plain ring starting at at), removed (-1) or kept (0), and the vertex
  // range [at, at + removed) replaced by count points; the parts after index
  // move by count - removed. Nothing changes when memory runs out.
  void Reshape(int index, int partDelta, int at, int removed, const KyPoint2D* points, int count);
  void SplicePart(int index, const std::vector<KyPoint2D>& points);

  // While not loaded the access's handle member (SHPHandle*, or null); while
  // loaded the shape block with its lowest bit set, the handle member then
  // kept at the block's head. One word for both: a layer holds one record per
  // feature, and so a record fits 40 bytes (48 with malloc's header, not 64).
  std::uintptr_t nSlot_;
};
