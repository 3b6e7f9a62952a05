// The dBASE table (".dbf") of a shapefile, read through shapelib. Rows are
// read on demand; every value is kept as shapelib's text, converted from the
// table's code page (its ".cpg", else its language-driver byte) to the
// engine's. A table without a hint, or with one iconv does not know, is
// taken as it is.
#pragma once

#include <shapefil.h>

#include <string>
#include <vector>

#include "core/data/KyAttributeTable.h"

class KyDbfAttributeTable : public KyAttributeTable {
 public:
  // path: the ".dbf" file. Kind 2 (attribute table).
  KyDbfAttributeTable(const std::string& path, HWND owner);
  ~KyDbfAttributeTable() override;

  // The path must end in ".dbf" or ".DBF"; the file is found under that name or
  // under one that differs only in case. cancel is not looked at.
  bool Open(const bool* cancel) override;
  // False, keeping nothing, when fid is beyond the table or a field cannot be
  // read; a table without fields gives an empty row for any fid.
  bool LoadRow(std::uint32_t fid) override;
  // False when nothing was open. The field set and loaded rows stay.
  bool Close();
  // Is the file's text converted to the engine's code page as it is read?
  bool ConvertsText() const { return !strCodeset_.empty(); }

 private:
  // Text of the file in the engine's code page.
  std::string FromFile(const char* text) const;

  DBFHandle hDbf_ = nullptr;  // null while closed
  std::string strCodeset_;    // iconv codeset of the file's text; empty: no conversion
  // For each column of the field set, its field number in the file: a field
  // whose name was taken already is not a column, and its values are skipped.
  std::vector<int> fileFields_;
};
