// A feature record of a shapefile, held as a shapelib shape object; also the
// record of every feature created by editing, whatever the layer's source.
// Records read from a file load through the handle member of their access, so
// they always use its current handle and fail to load while it is closed.
//
// The shape object holds X, Y, Z and M arrays of nVertices doubles each;
// editing keeps all four at the vertex count, because SHPComputeExtents reads
// every one of them. A shape loaded from the file lives in one block (see
// KyShpRecordReader); the first edit that resizes it moves it to shapelib's
// own layout, one malloc block per array, as SHPDestroyObject frees it.
#pragma once

#include <shapefil.h>

#include "core/data/KyShapeRow.h"

class KyShpShapeRow : public KyShapeRow {
 public:
  // A record of an open shapefile: geometry not loaded, both edit marks off.
  // phShp points to the access's handle member.
  KyShpShapeRow(std::uint32_t id, std::int32_t shapeType, SHPHandle* phShp, const KyFloatBox& box);
  // A new feature made by editing: takes shape, marked edited, box from the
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
  bool IsLoaded() const override { return pShape_ != nullptr; }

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

  // The loaded shape, null while not loaded; the record keeps ownership.
  const SHPObject* GetShape() const { return pShape_; }

 private:
  int PartStart(int part) const;
  // A vertex the record holds; editing of vertices outside a part is ignored.
  bool IsVertexOf(int part, int i) const;
  // Replaces the vertex range [at, at + removed) by count points (null:
  // uninitialised) and shifts the starts of the parts after firstShifted.
  void SpliceVertices(int at, int removed, const KyPoint2D* points, int count, int firstShifted);
  void SplicePart(int index, const std::vector<KyPoint2D>& points);
  bool HasValidLayout() const;
  void FreeShape();
  // Moves a one-block shape to shapelib's layout; false when memory runs out.
  bool Detach();

  // First, so that it fills the base's tail padding: a layer holds one record
  // per feature, and every byte counts.
  bool bShapeBlock_ = false;  // pShape_ and its arrays are one block (free it alone)
  SHPHandle* phShp_;          // the access's handle member; null for records made by editing
  SHPObject* pShape_;         // owned; null while not loaded
};
