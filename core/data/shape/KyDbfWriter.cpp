#include "core/data/shape/KyDbfWriter.h"

#include <algorithm>
#include <charconv>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "core/data/shape/KyShpFileHooks.h"
#include "core/types/KyAttributeRow.h"
#include "core/types/KyFieldSet.h"
#include "core/util/KyPathUtil.h"
#include "core/util/KyTextUtil.h"
#include "platform/kernel/CodePage.h"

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

// value in a number field width wide, right-aligned: the shortest text that
// reads back as value, padded with zeros to the field's decimals, when that
// fits; else rounded to as many decimals as the width leaves (a decimal field
// is often declared with more digits than its width holds for large values).
// False when even the integer part does not fit, or the value is not finite.
bool FormatDecimal(double value, int width, int decimals, std::string& out) {
  if (!std::isfinite(value) || width < 1) return false;
  char buf[400];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
  if (ec != std::errc()) return false;
  std::string text(buf, end);
  const auto dot = text.find('.');
  const int integerLength = static_cast<int>(dot == std::string::npos ? text.size() : dot);
  const int shortestDecimals = dot == std::string::npos ? 0 : static_cast<int>(text.size() - dot - 1);
  const int room = std::max(0, std::min(decimals, width - integerLength - 1));
  if (shortestDecimals <= room) {
    if (room > 0 && shortestDecimals == 0) text += '.';
    text.append(static_cast<std::size_t>(room - shortestDecimals), '0');
  } else {
    const auto rounded = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, room);
    if (rounded.ec != std::errc()) return false;
    text.assign(buf, rounded.ptr);
  }
  if (static_cast<int>(text.size()) > width) return false;
  out.assign(static_cast<std::size_t>(width) - text.size(), ' ');
  out += text;
  return true;
}

// The leading integer of text as atoi reads it, in 64 bits (saturated).
long long LeadingInteger(const std::string& text) { return std::strtoll(text.c_str(), nullptr, 10); }

}  // namespace

KyDbfWriter::KyDbfWriter(const std::string& path, const KyFieldSet& fields) {
  auto files = std::make_unique<KyStagedFiles>(GetPathWithoutExtension(path));
  files->Add(".dbf");
  files->Add(".cpg");
  if (files->AnyTargetExists()) return;
  // The text is the engine's: the ".cpg" names its code page, and the header
  // then claims none (language driver 0).
  DBFHandle h = DBFCreateLL((files->GetTempBase() + ".dbf").c_str(), KyGetEngineCodeset(), KyShpFileHooks::Get());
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
      std::string formatted;
      if (!FormatDecimal(KyParseDouble(text.c_str()), width, decimals, formatted)) return false;
      ok = DBFWriteAttributeDirectly(hDbf_, record, i, formatted.data());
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
