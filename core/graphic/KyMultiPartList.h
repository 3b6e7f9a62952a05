// The vertex lists of a polyline or polygon, one list per part (a line run or
// a ring), in map units. Rings are not stored closed: the polygon tests close
// every part from its last vertex back to its first. Part and vertex indexes
// come from automation clients, so every operation checks both.
#pragma once

#include <memory>
#include <vector>

#include "core/types/KyFloatBox.h"
#include "core/types/KyPoint2D.h"
#include "platform/kernel/WinTypes.h"

class KyClipper;
class KyViewTransform;

class KyMultiPartList {
 public:
  using Part = std::vector<KyPoint2D>;

  // rings: the parts are polygon rings, so the edge search also tries each
  // part's closing segment; for line runs that segment is not drawn and is
  // never found.
  explicit KyMultiPartList(bool rings);
  // Deep copies: every part is copied into a list of its own. Assignment
  // takes the parts only; a list keeps whether its parts are rings.
  KyMultiPartList(const KyMultiPartList& other);
  KyMultiPartList& operator=(const KyMultiPartList& other);
  virtual ~KyMultiPartList();

  // Adds (dx, dy) to every vertex of every part. Elements route this to
  // their own Move.
  virtual void Move(double dx, double dy);

  bool HasRings() const { return bRings_; }

  // Destroys every part.
  void Clear() { parts_.clear(); }
  int GetPartCount() const { return static_cast<int>(parts_.size()); }
  // Null for an index outside the list.
  Part* GetPart(int i);
  const Part* GetPart(int i) const;

  // The empty box widened by every vertex of every part (single precision).
  KyFloatBox ComputeBox() const;
  // The first vertex of the first part; false when that part is missing or
  // empty.
  bool GetFirstVertex(KyPoint2D* out) const;

  // Appends the list, which the part list owns from then on; null is ignored.
  void AddPart(Part* list);
  // A copy of points becomes part index (0 to the part count); later parts
  // move up. False, nothing inserted, for any other index.
  bool InsertPart(int index, const Part& points);
  // Destroys part i and closes the gap; false when there is no part i.
  bool DeletePart(int i);

  // Adds (dx, dy) to the vertex; nothing when part or vertex does not exist.
  void MoveVertex(int part, int index, double dx, double dy);
  // Replaces the vertex; nothing when part or vertex does not exist.
  void SetVertex(int part, int index, const KyPoint2D& p);
  // Removes the vertex; false when part or vertex does not exist.
  bool DeleteVertex(int part, int index);
  // Inserts p after vertex index, or at the end of the part when index is
  // not a vertex of it; nothing when the part does not exist.
  void InsertVertexAfter(int part, int index, const KyPoint2D& p);

  // The first vertex, in part and vertex order, within 3 pixels of the map
  // position (x, y): its part, index and coordinates (any out may be null).
  bool HitTestVertex(const KyViewTransform& view, int* part, int* index, KyPoint2D* point, double x, double y) const;
  // The foot point on the first segment within 4 pixels of (x, y).
  bool HitTestEdge(const KyViewTransform& view, KyPoint2D* point, double x, double y) const;
  // As HitTestEdge, and inserts the foot point into that part right after
  // the segment's start (for a closing segment: at the end of the part).
  // part and index give where: the index is that of the segment's start.
  bool InsertVertexOnEdge(const KyViewTransform& view, int* part, int* index, KyPoint2D* point, double x, double y);

  // Is the pixel of (x, y) within the band around one of the parts drawn as
  // line runs? Each part is converted into scratch.ptRing_.
  bool HitTestPolyline(const KyViewTransform& view, KyClipper& scratch, double x, double y) const;
  // Is the pixel of (x, y) inside one of the parts taken as a polygon on its
  // own? A click inside a hole ring therefore also hits.
  bool HitTestPolygon(const KyViewTransform& view, KyClipper& scratch, double x, double y) const;

 protected:
  std::vector<std::unique_ptr<Part>> parts_;  // each part a heap list of its own, owned

 private:
  // Where the edge search stopped: part, segment start and foot point.
  struct EdgeHit {
    int part;
    int index;
    KyPoint2D foot;
  };
  bool FindEdge(const KyViewTransform& view, double x, double y, EdgeHit* hit) const;
  // Converts part into scratch.ptRing_, dropping repeated pixels; the count
  // written, or -1 when the part does not fit the buffer.
  static int ToScreen(const Part& part, const KyViewTransform& view, KyClipper& scratch);
  // Is test true for the pixel of (x, y) and one of the parts on screen?
  using ScreenTest = bool (*)(const POINT* points, int count, int x, int y);
  bool AnyPartHit(const KyViewTransform& view, KyClipper& scratch, double x, double y, ScreenTest test) const;
  Part* VertexPart(int part, int index);

  bool bRings_;  // polygon rings: the edge search closes each part
};
