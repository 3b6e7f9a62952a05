// A feature record of the own vector file: made with its box only, it reads
// its packed record from the ".kyv" by offset and length on Load and frees it
// again on Unload (unless marked edited). Read-only.
#pragma once

#include <cstdint>

#include "core/data/packed/KyPackedShapeRow.h"

class KyFileReader;

class KyVectorFileShapeRow : public KyPackedShapeRow {
 public:
  // file: the access's open ".kyv", which outlives the record; offset and
  // length: where the record lies in it; box: as read from its first bytes.
  KyVectorFileShapeRow(std::uint32_t id, const KyFileReader* file, std::uint32_t offset, std::uint32_t length,
                       std::int32_t shapeType, const KyFloatBox& box)
      : KyPackedShapeRow(id, shapeType, box), pFile_(file), nOffset_(offset), nLength_(length) {}
  ~KyVectorFileShapeRow() override;

  // Reads the body unless one is held. False, nothing held, when the bytes
  // cannot be read or the record's counts ask for more bytes than it has.
  bool Load() override;
  void Unload() override;
  bool IsLoaded() const override { return pBody_ != nullptr; }

  std::uint32_t GetOffset() const { return nOffset_; }
  std::uint32_t GetLength() const { return nLength_; }

 private:
  void FreeBody();

  const KyFileReader* pFile_;  // the access's ".kyv"; not owned
  std::uint32_t nOffset_;      // first byte of the record in the file
  std::uint32_t nLength_;      // bytes of the record
};
