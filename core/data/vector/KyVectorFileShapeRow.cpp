#include "core/data/vector/KyVectorFileShapeRow.h"

#include <cstdlib>

#include "core/data/vector/KyFileReader.h"

KyVectorFileShapeRow::~KyVectorFileShapeRow() { FreeBody(); }

bool KyVectorFileShapeRow::Load() {
  if (pBody_) return true;
  if (!pFile_ || nLength_ == 0) return false;
  pBody_ = static_cast<unsigned char*>(std::malloc(nLength_));
  if (!pBody_) return false;
  if (!pFile_->Read(nOffset_, nLength_, pBody_) || !BuildParts(nLength_)) {
    FreeBody();
    return false;
  }
  return true;
}

void KyVectorFileShapeRow::Unload() {
  if (!bEdited_) FreeBody();
}

void KyVectorFileShapeRow::FreeBody() {
  FreeParts();
  std::free(pBody_);
  pBody_ = nullptr;
}
