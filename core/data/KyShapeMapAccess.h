// A vector access: feature records in its object set and an attribute table
// whose record ids are the feature ids. Also writes its live features out as a
// shapefile with its dBASE table.
#pragma once

#include <string>

#include "core/data/KyAttributeTable.h"
#include "core/data/KyMapAccess.h"

class KyShapeMapAccess : public KyMapAccess {
 public:
  ~KyShapeMapAccess() override;

  int Query(const KyFloatBox* box, const KyViewTransform* view, bool withAttributes, const bool* cancel) override = 0;
  // Null until Connect made it.
  virtual KyAttributeTable* GetAttributeTable() { return pAttributeTable_; }

  // Writes the geometry of every live record, in id order, to a new ".shp"
  // and ".shx" named by path with its extension replaced. False, with nothing
  // left under the target names, when either file exists already, the content
  // kind has no shapefile type, or a record cannot be loaded or written.
  bool ExportShapes(const std::string& path);
  // Writes the attribute row of every live record, in the same order, to a new
  // ".dbf" named likewise; false as above, also when a row cannot be loaded,
  // does not match the fields or holds a value its field cannot take. When
  // the table's text was converted from another code page (it can take more
  // bytes than it did in its file), a text field is written as wide as its
  // longest value (at most 254 bytes) where that exceeds its declared width.
  bool ExportAttributes(const std::string& path);

 protected:
  using KyMapAccess::KyMapAccess;

  KyAttributeTable* pAttributeTable_ = nullptr;  // owned; null until Connect made it
};
