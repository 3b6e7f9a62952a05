// A feature record: one point, polyline, polygon or multipoint feature of a
// vector layer, filed in the layer's object set under its feature id. Records
// start with their box only; Load brings the geometry into memory and Unload
// frees it again unless editing marked the record. Every reader goes through
// the accessors below, so drawers, hit tests, label placement, editing and the
// shapefile writer work alike on every kind of record.
//
// Accessors read the geometry held by the last successful Load. Part and
// vertex numbers outside the record's ranges read and change nothing (out is
// left as it was), so a caller's wrong number cannot reach past the arrays.
#pragma once

#include <cstdint>
#include <vector>

#include "core/types/KyFloatBox.h"
#include "core/types/KyMapItem.h"
#include "core/types/KyObjectSet.h"
#include "core/types/KyPoint2D.h"

class KyShapeRow : public KyEditableMapItem {
 public:
  const KyFloatBox* GetExtent() const override { return &box_; }
  // point and multipoint: a vertex within 6 pixels on both axes; polyline: a
  // band of 3 pixels around a part; polygon: inside a part (a point inside a
  // hole counts, each part being tested alone). scratch's first point buffer
  // receives the screen vertices.
  bool HitTest(double x, double y, const KyViewTransform& view, KyClipper& scratch) override;

  virtual void Move(double dx, double dy) { (void)dx, (void)dy; }
  virtual void UpdateExtent() {}
  // Vertex 0; false when the record holds no vertex.
  virtual bool GetAnchorPoint(KyPoint2D* out);
  // The first vertex within 3 pixels of (x, y) on both axes.
  virtual bool HitTestVertex(double x, double y, const KyViewTransform& view, KyPoint2D* out);
  // The foot point on the first segment within 4 pixels (in map units) of
  // (x, y); polygons also test each part's closing segment. False for points.
  virtual bool HitTestEdge(double x, double y, const KyViewTransform& view, KyPoint2D* out);

  // Load and Unload for walks over many records (drawing, export): the same
  // results, without a call for a record whose geometry stays in memory.
  bool LoadGeometry() { return (nRowState_ & kResident) != 0 || Load(); }
  void UnloadGeometry() {
    if ((nRowState_ & kResident) == 0) Unload();
  }

  virtual int GetPartCount() const = 0;
  virtual int GetVertexCount() const = 0;
  virtual int GetVertexCountFromPart(int part) const = 0;
  virtual void GetVertex(int i, KyPoint2D* out) const = 0;
  virtual void GetVertexFromPart(int part, int i, KyPoint2D* out) const = 0;
  virtual bool IsHolePart(int part) const { return (void)part, false; }

  // Editing; the read-only kinds ignore it. None of these recomputes the box:
  // the caller calls UpdateExtent.
  virtual void AddPart(const std::vector<KyPoint2D>& points) { (void)points; }
  virtual void DeletePart(int part) { (void)part; }
  virtual void DeleteAllParts() {}
  virtual void SetVertexFromPart(int part, int i, const KyPoint2D& point) { (void)part, (void)i, (void)point; }
  virtual void MoveVertexFromPart(int part, int i, double dx, double dy) { (void)part, (void)i, (void)dx, (void)dy; }
  virtual bool DeleteVertexFromPart(int part, int i) { return (void)part, (void)i, false; }
  // Inserts point right after vertex i of the part.
  virtual void InsertVertexFromPart(int part, int i, const KyPoint2D& point) { (void)part, (void)i, (void)point; }
  // Inserts a part before part index (index = part count appends).
  virtual void InsertPart(int index, const std::vector<KyPoint2D>& points) { (void)index, (void)points; }

  // The KyShapeTypeEnum code: 0 point, 1 polyline, 2 polygon, 10 multipoint
  // (the content kind of the record's object set).
  std::int32_t GetShapeType() const { return nShapeType_; }
  void SetExtent(const KyFloatBox& box) { box_ = box; }

  // Signed area of the part's ring, positive when counter-clockwise in map axes.
  double GetPartArea(int part) const;
  // A label point on the horizontal line through the middle of the box: the
  // middle of the widest inside run. False, out unchanged, when the line
  // crosses the rings an odd number of times or not at all.
  bool GetScanLineLabelPoint(KyPoint2D* out) const;
  // The signed-area-weighted mean of the parts' centroids; parts of zero area
  // carry no weight. out is unchanged when the total weight is zero.
  void GetPolygonCentroid(KyPoint2D* out) const;
  // Point and multipoint: vertex 0; polyline: the middle vertex; polygon: the
  // centroid; other types: out unchanged.
  void GetLabelPoint(KyPoint2D* out) const;

 protected:
  KyShapeRow(std::uint32_t id, std::int32_t shapeType, const KyFloatBox& box)
      : KyEditableMapItem(id), nShapeType_(static_cast<std::int8_t>(shapeType)), box_(box) {}

  // The codes fit 8 bits, which with a byte for the kinds that derive fill
  // the tail of the edit marks: a layer holds one record per feature, and
  // every byte of it counts.
  // In nRowState_: the geometry is loaded, and Load and Unload would leave it
  // as it is. Set and cleared by the kind that derives.
  static constexpr std::uint8_t kResident = 0x80;

  std::int8_t nShapeType_;     // KyShapeTypeEnum code, see GetShapeType
  std::uint8_t nRowState_ = 0;  // kResident, and below it the deriving kind's own marks
  KyFloatBox box_;             // extent in map units; kept by editing until UpdateExtent
};
