// An ESRI shapefile (".shp" with ".shx") read through shapelib, with the dBASE
// table beside it. Connect reads the header, the index and one box per record;
// the records load their shapes on demand through this access's handle. A
// point file's records keep their points (see KyShpPointRow): its ".shp" is
// closed again once they are filed. The records live in the object set's
// blocks.
#pragma once

#include <shapefil.h>

#include "core/data/KyShapeMapAccess.h"
#include "core/data/shape/KyShpPointRow.h"

class KyShpFileMapAccess : public KyShapeMapAccess {
 public:
  // connection: the ".shp" path. Kind 0 (vector).
  KyShpFileMapAccess(const std::string& connection, HWND owner);
  ~KyShpFileMapAccess() override;

  // False when the path does not end in ".shp" or ".SHP", the file is missing
  // or not a shapefile of points, polylines, polygons or multipoints, or the
  // ".dbf" beside it (found whatever the case of its name) cannot be opened;
  // the shapefile then stays open and the set filled. Only the table looks at
  // cancel. The set's box is the file header's; the empty box for a file
  // without records.
  bool Connect(const bool* cancel) override;
  // The set holds every record already: the member count.
  int Query(const KyFloatBox* box, const KyViewTransform* view, bool withAttributes, const bool* cancel) override;

  // Closes the shapefile (before it is replaced on disk); the records stay
  // but cannot load until the access connects again (point records keep
  // their points). False when none was open.
  bool Close();
  // Files a record, with its box, for each entity not yet in the set. Stops
  // with false at the first record whose box cannot be read, keeping those
  // filed before it; false when the shapefile is closed.
  bool LoadRecords();

 private:
  SHPHandle hShp_ = nullptr;  // null while closed; the records read through this member
  KyShpPointRow::Originals originals_;  // the file's points of point records editing changed
};
