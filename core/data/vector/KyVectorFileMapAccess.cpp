/*
 * Builds the object set of a vector file without reading its shapes. Connect checks the header,
 * creates the set, has LoadRecordIndex file a KyVectorFileShapeRow for each good index entry, then
 * attaches the attribute table. The order matters: LoadRecordIndex uses the header bytes, the
 * shape type and the set. The rows are given a pointer to file_, so they must not outlive it.
 */
#include "core/data/vector/KyVectorFileMapAccess.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "core/data/packed/KyPackedVectorRecord.h"
#include "core/data/shape/KyShpFileHooks.h"
#include "core/data/vector/KyVectorFileAttributeTable.h"
#include "core/data/vector/KyVectorFileShapeRow.h"
#include "core/log/KyConsoleLogger.h"
#include "core/util/KyPathUtil.h"
#include "platform/kernel/FileMapping.h"
#include "platform/kernel/Handle.h"

namespace {

constexpr std::size_t kIndexStart = 29;

std::uint32_t ReadU32(const unsigned char* at) {
  return std::uint32_t{at[0]} | std::uint32_t{at[1]} << 8 | std::uint32_t{at[2]} << 16 | std::uint32_t{at[3]} << 24;
}

void Log(const char* text) {
  if (g_Logger) g_Logger->WriteLine(text, true, true, true);
}

}  // namespace

KyVectorFileMapAccess::KyVectorFileMapAccess(const std::string& connection, HWND owner)
    : KyShapeMapAccess(kKyAccessVector, connection, owner) {}

KyVectorFileMapAccess::~KyVectorFileMapAccess() {
  // The records go with the set after this; none reads once the file is closed.
  delete pObjectSet_;
  // Cleared so that a later delete of the same member does nothing.
  pObjectSet_ = nullptr;
  file_.Close();
}

bool KyVectorFileMapAccess::Connect(const bool* cancel) {
  if (!file_.Open(strConnection_)) return false;
  if (!file_.Read(0, kHeaderBytes, header_)) return false;
  std::int32_t type;
  if (!KyPackedVectorRecord::ShapeTypeOf(header_[24], &type)) {
    Log("KyV : Unknown VectorType Error");
    return false;
  }
  nShapeType_ = type;
  float extent[4];
  // Copied because offset 29 is not aligned for a float; the values are taken in the host's byte
  // order.
  std::memcpy(extent, header_ + 29, sizeof extent);
  delete pObjectSet_;
  pObjectSet_ = new KyObjectSet(static_cast<std::uint32_t>(type), KyFloatBox{extent[0], extent[1], extent[2], extent[3]});

  LoadRecordIndex();

  auto table = std::make_unique<KyVectorFileAttributeTable>(GetPathWithoutExtension(strConnection_) + ".KyT", hOwnerWnd_);
  if (!table->Open(cancel)) {
    Log("KyV : KyT's Connect Error");
    return false;
  }
  // The old table is replaced only now, so a failed Open leaves it in place. The records filed
  // above stay in the set either way.
  delete pAttributeTable_;
  pAttributeTable_ = table.release();
  Log("KyV : OK");
  return true;
}

int KyVectorFileMapAccess::Query(const KyFloatBox* box, const KyViewTransform* view, bool withAttributes,
                                 const bool* cancel) {
  // Goes straight to KyMapAccess, past any Query of KyShapeMapAccess.
  return KyMapAccess::Query(box, view, withAttributes, cancel);
}

bool KyVectorFileMapAccess::LoadRecordIndex() {
  if (!pObjectSet_ || !file_.IsOpen()) return false;
  const std::uint32_t records = ReadU32(header_ + 25);
  if (pObjectSet_->GetCount() >= records) return true;

  const std::string path = KyShpFileHooks::FindIgnoringCase(GetPathWithoutExtension(strConnection_) + ".kyvi");
  if (path.empty()) return false;
  HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD sizeHigh = 0;
  const DWORD sizeLow = GetFileSize(file, &sizeHigh);
  HANDLE mapping = CreateFileMappingA(file, nullptr, PAGE_READONLY, 0, 0, nullptr);
  const void* view = mapping ? MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0) : nullptr;
  if (!view) {
    if (mapping) CloseHandle(mapping);
    CloseHandle(file);
    return false;
  }
  const auto* index = static_cast<const unsigned char*>(view);
  const std::uint64_t indexBytes = std::uint64_t{sizeHigh} << 32 | sizeLow;
  // Offsets whose 4 bytes lie in the index; record i needs offsets i and i + 1.
  const std::uint64_t offsets = indexBytes > kIndexStart ? (indexBytes - kIndexStart) / 4 : 0;
  // One offset more than records is needed. An index of 45 bytes has (45 - 29) / 4 = 4 offsets,
  // hence 3 records, even if the header promises 5.
  const std::uint64_t readable = offsets > 0 ? std::min<std::uint64_t>(records, offsets - 1) : 0;
  const std::size_t boxBytes = KyPackedVectorRecord::BoxBytes(nShapeType_);
  unsigned char boxData[16];
  pObjectSet_->Reserve(static_cast<std::uint32_t>(readable));
  for (std::uint64_t i = pObjectSet_->GetCount(); i < readable; ++i) {
    const std::uint32_t start = ReadU32(index + kIndexStart + 4 * i);
    const std::uint32_t end = ReadU32(index + kIndexStart + 4 * (i + 1));
    KyFloatBox box;
    // The tests run left to right, so the entry is known to lie in the file and to cover the box
    // before Read fetches just the box. A skipped entry does not shift the others, since i is the
    // id.
    if (end < start || end > file_.GetSize() || end - start < boxBytes || !file_.Read(start, boxBytes, boxData) ||
        !KyPackedVectorRecord::ReadBox(nShapeType_, boxData, end - start, &box))
      continue;
    // In the set's blocks; a record refused for a present id is not filed.
    pObjectSet_->Emplace<KyVectorFileShapeRow>(false, static_cast<std::uint32_t>(i), &file_, start, end - start,
                                               nShapeType_, box);
  }
  // The rows were given offsets and a box, no pointer into the view, so it can be unmapped.
  UnmapViewOfFile(view);
  CloseHandle(mapping);
  CloseHandle(file);
  return true;
}
