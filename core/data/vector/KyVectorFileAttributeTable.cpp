/*
 * Turns record numbers into attribute rows. Open reads the field descriptors into layout_, creates
 * the row store and opens the index; LoadRow depends on all three. It takes a row's byte range
 * from the index, reads those bytes from the table and has layout_ split them into values before
 * the store receives the row.
 */
#include "core/data/vector/KyVectorFileAttributeTable.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "core/data/shape/KyShpFileHooks.h"
#include "core/types/KyAttributeRowStore.h"
#include "core/util/KyPathUtil.h"

namespace {

constexpr std::size_t kHeaderBytes = 32;
constexpr std::size_t kIndexStart = 29;
constexpr std::size_t kLongestDescriptor = 2 + 255;
constexpr std::size_t kDescriptorChunk = 64 * 1024;

// Takes the lowest byte first whatever the host's byte order, and needs no alignment: 01 02 00 00
// gives 513.
std::uint32_t ReadU32(const unsigned char* at) {
  return std::uint32_t{at[0]} | std::uint32_t{at[1]} << 8 | std::uint32_t{at[2]} << 16 | std::uint32_t{at[3]} << 24;
}

}  // namespace

KyVectorFileAttributeTable::KyVectorFileAttributeTable(const std::string& path, HWND owner)
    : KyAttributeTable(kKyAccessAttributeTable, path, owner) {}

KyVectorFileAttributeTable::~KyVectorFileAttributeTable() {
  table_.Close();
  rowIndex_.Close();
}

bool KyVectorFileAttributeTable::Open(const bool*) {
  const std::string path = KyShpFileHooks::FindIgnoringCase(strConnection_);
  if (path.empty() || !table_.Open(path)) return false;
  unsigned char header[kHeaderBytes];
  if (!table_.Read(0, sizeof header, header)) return false;
  const std::uint32_t fieldCount = ReadU32(header + 24);
  const std::uint32_t recordCount = ReadU32(header + 28);

  // The descriptors are read in chunks; each lies whole in the chunk or the
  // file ends inside it. A count that lies runs out of bytes, not of time.
  auto fields = std::make_unique<KyFieldSet>();
  layout_ = KyPackedAttributeRow();
  std::vector<unsigned char> chunk;
  std::uint64_t chunkStart = kHeaderBytes;
  std::uint64_t at = kHeaderBytes;
  for (std::uint32_t i = 0; i < fieldCount; ++i) {
    // Refills as soon as fewer than 257 bytes are left in the chunk and the file has more. In a
    // long file the first chunk covers bytes 32 to 65567, so a descriptor at 65312 starts a new
    // chunk, while one at 65311 still fits.
    if (at + kLongestDescriptor > chunkStart + chunk.size() && chunkStart + chunk.size() < table_.GetSize()) {
      chunkStart = at;
      chunk.resize(static_cast<std::size_t>(std::min<std::uint64_t>(kDescriptorChunk, table_.GetSize() - at)));
      if (!table_.Read(chunkStart, chunk.size(), chunk.data())) return false;
    }
    if (at < chunkStart || at > chunkStart + chunk.size()) return false;
    const std::size_t offset = static_cast<std::size_t>(at - chunkStart);
    std::size_t used = 0;
    if (!layout_.ReadDescriptor(chunk.data() + offset, chunk.size() - offset, fields.get(), &used)) return false;
    at += used;
  }
  delete pRowStore_;
  pRowStore_ = new KyAttributeRowStore(fields.release(), recordCount);

  const std::string indexPath = KyShpFileHooks::FindIgnoringCase(GetPathWithoutExtension(strConnection_) + ".kyti");
  return !indexPath.empty() && rowIndex_.Open(indexPath);
}

bool KyVectorFileAttributeTable::LoadRow(std::uint32_t fid) {
  if (!pRowStore_) return false;
  if (pRowStore_->FindRow(fid)) return true;
  if (fid >= pRowStore_->GetRecordCount()) return false;
  unsigned char entry[8];
  // Reads two neighbouring offsets at once, for fid 3 the bytes 41 to 48. The product is 64 bits
  // wide, so a large fid cannot wrap it.
  if (!rowIndex_.Read(kIndexStart + std::uint64_t{4} * fid, sizeof entry, entry)) return false;
  const std::uint32_t start = ReadU32(entry);
  const std::uint32_t end = ReadU32(entry + 4);
  // Checked before the buffer is made, so a damaged entry cannot ask for more memory than the
  // file's size.
  if (end < start || end > table_.GetSize()) return false;
  std::vector<unsigned char> bytes(end - start);
  if (!table_.Read(start, bytes.size(), bytes.data())) return false;
  auto row = std::make_unique<KyAttributeRow>(fid);
  // A row that fails to parse is freed here and does not reach the store.
  if (!ParseRecordValues(row.get(), bytes.data(), bytes.size())) return false;
  return pRowStore_->AddRow(std::move(row));
}

bool KyVectorFileAttributeTable::ParseRecordValues(KyAttributeRow* row, const unsigned char* data,
                                                   std::size_t length) const {
  return layout_.ParseValues(data, length, row);
}
