// A feature record received from the remote vector server: it holds its own
// copy of the packed record for its whole life; Load builds the part table,
// Unload frees it again (unless marked edited). Read-only.
#pragma once

#include <cstdint>

#include "core/data/packed/KyPackedShapeRow.h"

class KyVtpShapeRow : public KyPackedShapeRow {
 public:
  // Copies the length bytes of body; the box is read from them (the empty
  // box when they are too few for it).
  KyVtpShapeRow(std::uint32_t id, const unsigned char* body, std::uint32_t length, std::int32_t shapeType);
  ~KyVtpShapeRow() override;

  // Builds the part table unless held. False when the body could not be
  // copied or its counts ask for more bytes than it has.
  bool Load() override;
  void Unload() override;
  bool IsLoaded() const override { return HasParts(); }

  std::uint32_t GetLength() const { return nLength_; }

 private:
  std::uint32_t nLength_;  // bytes of the body
};
