// Writes attribute rows to a new dBASE table (".dbf") with a ".cpg" naming
// the engine's code page, staged like the shapefile writer: under temporary
// names until Close moves them into place.
#pragma once

#include <shapefil.h>

#include <memory>
#include <string>
#include <vector>

#include "core/data/shape/KyStagedFiles.h"

class KyAttributeRow;
class KyFieldSet;

class KyDbfWriter {
 public:
  // path's extension is replaced by ".dbf". One dBASE field per field of the
  // set, in order: text as C, the integer kinds as N without decimals, the
  // float kinds as N with their decimals; fields of any other code are left
  // out. No file is made (IsOpen false) when the ".dbf" or ".cpg" exists already or
  // shapelib refuses a field (a width below 1, for instance).
  KyDbfWriter(const std::string& path, const KyFieldSet& fields);
  ~KyDbfWriter();
  KyDbfWriter(const KyDbfWriter&) = delete;
  KyDbfWriter& operator=(const KyDbfWriter&) = delete;

  bool IsOpen() const { return hDbf_ != nullptr; }
  // Appends the row. It must hold one value per field of the file. Integer
  // fields take the leading integer of the text, number fields its leading
  // number (C locale) with as many of the field's decimals as its width
  // leaves room for; a blank or '*'-filled number is written as a null
  // value. False when no file is open, the count differs, or a value does
  // not fit its field (text too long, an integer part too wide).
  bool WriteRow(const KyAttributeRow& row);
  // Moves the file into place; false (nothing in place) when that fails.
  bool Close();

 private:
  DBFHandle hDbf_ = nullptr;  // null when no file was made, and after Close
  // The type each field was made with (shapelib reports a wide integer field
  // as a double field).
  std::vector<DBFFieldType> fieldTypes_;
  std::unique_ptr<KyStagedFiles> pFiles_;
};
