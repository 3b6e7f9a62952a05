// Writes feature records to a new shapefile (".shp" and ".shx"). The files are
// written under temporary names beside the target and moved into place by
// Close, which never replaces an existing file; a writer destroyed without a
// successful Close leaves nothing behind.
#pragma once

#include <shapefil.h>

#include <cstdint>
#include <memory>
#include <string>

#include "core/data/KyShapeRow.h"
#include "core/data/shape/KyStagedFiles.h"

class KyShpWriter {
 public:
  // path's extension is replaced by ".shp". No file is made (IsOpen false)
  // when the ".shp" or ".shx" exists already or contentKind (0 point,
  // 1 polyline, 2 polygon, 10 multipoint) has no shapefile type.
  KyShpWriter(const std::string& path, std::uint32_t contentKind);
  ~KyShpWriter();
  KyShpWriter(const KyShpWriter&) = delete;
  KyShpWriter& operator=(const KyShpWriter&) = delete;

  bool IsOpen() const { return hShp_ != nullptr; }
  // Appends the record's geometry. A record without vertices becomes a null
  // shape. Polygon rings are closed and oriented as the format wants (outer
  // rings clockwise, holes counter-clockwise). False when no file is open or
  // the shape cannot be made or written.
  bool WriteShape(const KyShapeRow& record);
  // Writes the headers and moves both files into place; false (nothing in
  // place) when that fails or a target appeared meanwhile.
  bool Close();

 private:
  SHPHandle hShp_ = nullptr;  // null when no file was made, and after Close
  std::unique_ptr<KyStagedFiles> pFiles_;
};
