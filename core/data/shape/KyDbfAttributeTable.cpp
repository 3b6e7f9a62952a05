/*
 * Opens a dBASE table and fills the inherited row store one row at a time, as rows are asked for.
 * Open settles the codeset first, because the field names already pass through FromFile, then
 * builds the field set and the list of file columns side by side. LoadRow walks that list, so
 * value i of a row belongs to field i of the set. Rows found in the store are answered without
 * touching the file, even after Close.
 */
#include "core/data/shape/KyDbfAttributeTable.h"

#include <climits>
#include <memory>

#include "core/data/shape/KyDbfCodePage.h"
#include "core/data/shape/KyShpFileHooks.h"
#include "core/types/KyAttributeRowStore.h"
#include "core/util/KyPathUtil.h"
#include "platform/kernel/CodePage.h"

namespace {

// The system's field kinds, from the width and decimals of every field that
// is not text (whatever shapelib calls it: integer, double, logical, date).
std::int32_t FieldTypeOf(DBFFieldType type, int width, int decimals) {
  if (type == FTString) return kKyFieldString;
  // Without decimals, widths up to 2 are very short, 3 and 4 short, and 5 or more integer.
  if (decimals == 0) {
    if (width < 3) return kKyFieldVeryShort;
    if (width < 5) return kKyFieldShort;
    return kKyFieldInteger;
  }
  // The 1 is the column of the decimal point. Width 8 with 3 decimals leaves 4 places, a float;
  // width 12 with 3 leaves 8, a double.
  return width - decimals - 1 < 5 ? kKyFieldFloat : kKyFieldDouble;
}

}  // namespace

KyDbfAttributeTable::KyDbfAttributeTable(const std::string& path, HWND owner)
    : KyAttributeTable(kKyAccessAttributeTable, path, owner) {}

KyDbfAttributeTable::~KyDbfAttributeTable() { Close(); }

bool KyDbfAttributeTable::Open(const bool*) {
  const std::string ext = GetFileExtension(strConnection_);
  if (ext != ".dbf" && ext != ".DBF") return false;
  const std::string path = KyShpFileHooks::FindIgnoringCase(strConnection_);
  if (path.empty()) return false;
  // The returns above leave an earlier table open. From here on it is closed, even if the new file
  // then fails to open.
  Close();
  hDbf_ = DBFOpenLL(path.c_str(), "rb", KyShpFileHooks::Get());
  if (!hDbf_) return false;

  strCodeset_.clear();
  const std::string codeset = KyDbfCodesetOf(DBFGetCodePage(hDbf_));
  std::string probe;
  if (!codeset.empty() && !KyIsSameCodeset(codeset, KyGetEngineCodeset()) &&
      KyConvertCodeset(codeset.c_str(), KyGetEngineCodeset(), "", probe))
    strCodeset_ = codeset;

  auto fields = std::make_unique<KyFieldSet>();
  fileFields_.clear();
  const int count = DBFGetFieldCount(hDbf_);
  for (int i = 0; i < count; ++i) {
    char name[XBASE_FLDNAME_LEN_READ + 1] = {};
    int width = 0, decimals = 0;
    DBFFieldType type = DBFGetFieldInfo(hDbf_, i, name, &width, &decimals);
    // The file's number is noted only for a column the set accepted: if the second of three is
    // refused, the list is 0, 2.
    if (fields->AddField(std::make_unique<KyFieldDef>(FieldTypeOf(type, width, decimals), FromFile(name), width, decimals)))
      fileFields_.push_back(i);
  }
  const int records = DBFGetRecordCount(hDbf_);
  delete pRowStore_;
  pRowStore_ = new KyAttributeRowStore(fields.release(), records > 0 ? static_cast<std::uint32_t>(records) : 0);
  return true;
}

bool KyDbfAttributeTable::LoadRow(std::uint32_t fid) {
  if (!pRowStore_) return false;
  if (pRowStore_->FindRow(fid)) return true;
  auto row = std::make_unique<KyAttributeRow>(fid);
  // After Close, or for a fid too large for an int, the text is null as well, and the half-built
  // row is dropped with its unique_ptr.
  for (int field : fileFields_) {
    // shapelib checks the record and field numbers and gives null when out of range.
    const char* text = hDbf_ && fid <= static_cast<std::uint32_t>(INT_MAX)
                           ? DBFReadStringAttribute(hDbf_, static_cast<int>(fid), field)
                           : nullptr;
    if (!text) return false;
    row->AddValue(FromFile(text));
  }
  return pRowStore_->AddRow(std::move(row));
}

std::string KyDbfAttributeTable::FromFile(const char* text) const {
  bool ascii = true;  // every code page here keeps ASCII as it is
  for (const char* p = text; *p && ascii; ++p) ascii = static_cast<unsigned char>(*p) < 0x80;
  std::string out;
  // Text that fails to convert is returned in its original bytes, so it does not make LoadRow
  // fail.
  if (ascii || strCodeset_.empty() || !KyConvertCodeset(strCodeset_.c_str(), KyGetEngineCodeset(), text, out)) return text;
  return out;
}

bool KyDbfAttributeTable::Close() {
  if (!hDbf_) return false;
  DBFClose(hDbf_);
  // Cleared because Open and the destructor both call Close, and DBFClose must not get the same
  // handle twice.
  hDbf_ = nullptr;
  return true;
}
