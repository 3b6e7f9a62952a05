#include "core/data/shape/KyDbfWriter.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "core/data/shape/KyShpFileHooks.h"
#include "core/types/KyAttributeRow.h"
#include "core/types/KyFieldSet.h"
#include "core/util/KyPathUtil.h"
#include "core/util/KyTextUtil.h"

namespace {

bool ShapelibTypeOf(std::int32_t fieldType, DBFFieldType* type) {
  switch (fieldType) {
    case kKyFieldString:
      *type = FTString;
      return true;
    case kKyFieldVeryShort:
    case kKyFieldShort:
    case kKyFieldInteger:
      *type = FTInteger;
      return true;
    case kKyFieldFloat:
    case kKyFieldDouble:
      *type = FTDouble;
      return true;
    default:
      return false;
  }
}

// A number field's null value: blank, or the '*' fill shapelib writes and reads
// back for a null.
bool IsNullNumber(const std::string& text) {
  const auto first = text.find_first_not_of(' ');
  return first == std::string::npos || text.find_first_not_of("* ", first) == std::string::npos;
}

// The leading integer of text as atoi reads it, in 64 bits (saturated).
long long LeadingInteger(const std::string& text) { return std::strtoll(text.c_str(), nullptr, 10); }

}  // namespace

KyDbfWriter::KyDbfWriter(const std::string& path, const KyFieldSet& fields) {
  auto files = std::make_unique<KyStagedFiles>(GetPathWithoutExtension(path));
  files->Add(".dbf");
  if (files->AnyTargetExists()) return;
  DBFHandle h = DBFCreateLL((files->GetTempBase() + ".dbf").c_str(), "LDID/87", KyShpFileHooks::Get());
  if (!h) return;
  for (std::int32_t i = 0; i < fields.GetFieldCount(); ++i) {
    const KyFieldDef* f = fields.GetField(i);
    DBFFieldType type;
    if (!ShapelibTypeOf(f->GetType(), &type)) continue;
    const int decimals = type == FTDouble ? f->GetDecimals() : 0;
    if (DBFAddField(h, f->GetName().c_str(), type, f->GetWidth(), decimals) < 0) {
      DBFClose(h);
      fieldTypes_.clear();
      return;  // files removes the staged table
    }
    fieldTypes_.push_back(type);
  }
  hDbf_ = h;
  pFiles_ = std::move(files);
}

KyDbfWriter::~KyDbfWriter() {
  if (hDbf_) DBFClose(hDbf_);
}

bool KyDbfWriter::WriteRow(const KyAttributeRow& row) {
  if (!hDbf_) return false;
  const int fieldCount = static_cast<int>(fieldTypes_.size());
  if (row.GetValueCount() != fieldCount) return false;
  const int record = DBFGetRecordCount(hDbf_);
  for (int i = 0; i < fieldCount; ++i) {
    const std::string& text = row.GetValueAsString(i);
    int width = 0, decimals = 0;
    DBFGetFieldInfo(hDbf_, i, nullptr, &width, &decimals);
    const DBFFieldType type = fieldTypes_[i];
    int ok = 0;
    if (type == FTString) {
      if (static_cast<int>(text.size()) > width) return false;
      ok = DBFWriteStringAttribute(hDbf_, record, i, text.c_str());
    } else if (type != FTInteger && type != FTDouble) {
      return false;
    } else if (IsNullNumber(text)) {
      ok = DBFWriteNULLAttribute(hDbf_, record, i);
    } else if (type == FTInteger) {
      // Formatted here rather than through an int: a wide N field holds values
      // beyond 32 bits, and a double would round those beyond 53.
      char buf[64];
      const int n = std::snprintf(buf, sizeof buf, "%*lld", width, LeadingInteger(text));
      if (n < 0 || n > width) return false;
      ok = DBFWriteAttributeDirectly(hDbf_, record, i, buf);
    } else {
      ok = DBFWriteDoubleAttribute(hDbf_, record, i, KyParseDouble(text.c_str()));
    }
    if (!ok) return false;
  }
  return true;
}

bool KyDbfWriter::Close() {
  if (!hDbf_) return false;
  DBFClose(hDbf_);
  hDbf_ = nullptr;
  // Every file whole on the disk, or none moves into place.
  const bool failed = KyShpFileHooks::TakeWriteFailure(pFiles_->GetTempBase() + ".dbf");
  if (failed) {
    pFiles_->Discard();
    return false;
  }
  return pFiles_->Commit();
}
