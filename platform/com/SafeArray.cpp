// SAFEARRAY of doubles. The element type is kept in a header in front of the
// descriptor, where SafeArrayGetVartype finds it.
#include "platform/com/SafeArray.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

#include "platform/com/ComErrors.h"

namespace {

// Each array is one of these on the heap, with its elements in a separate allocation. Callers only
// get the address of sa, and BlockOf leads back from there to vt.
struct ArrayBlock {
  VARTYPE vt;
  SAFEARRAY sa;
};

// Steps back from the descriptor to the block around it. This holds only for a descriptor that
// SafeArrayCreate made; a SAFEARRAY built elsewhere has no vt in front of it.
ArrayBlock* BlockOf(SAFEARRAY* psa) {
  return reinterpret_cast<ArrayBlock*>(reinterpret_cast<char*>(psa) - offsetof(ArrayBlock, sa));
}

// Byte offset of the element at index; false when out of bounds.
bool ElementOffset(SAFEARRAY* psa, LONG index, std::size_t& offset) {
  // Widened to 64 bits first, because index 2147483647 with lower bound -1 would overflow a LONG.
  // With lower bound 1, index 3 gives rel 2 and byte offset 16.
  const LONGLONG rel = static_cast<LONGLONG>(index) - psa->rgsabound[0].lLbound;
  if (rel < 0 || rel >= static_cast<LONGLONG>(psa->rgsabound[0].cElements)) return false;
  offset = static_cast<std::size_t>(rel) * psa->cbElements;
  return true;
}

}  // namespace

SAFEARRAY* SafeArrayCreate(VARTYPE vt, UINT cDims, SAFEARRAYBOUND* rgsabound) {
  if (vt != VT_R8 || cDims != 1 || !rgsabound) return nullptr;
  const ULONG n = rgsabound[0].cElements;
  if (n > std::numeric_limits<std::size_t>::max() / sizeof(double)) return nullptr;
  auto* block = new (std::nothrow) ArrayBlock{};
  if (!block) return nullptr;
  void* data = nullptr;
  // An empty array keeps a null pvData, which is why SafeArrayCopy skips its memcpy when there are
  // no elements.
  if (n) {
    data = std::calloc(n, sizeof(double));
    if (!data) {
      delete block;
      return nullptr;
    }
  }
  block->vt = vt;
  SAFEARRAY& sa = block->sa;
  sa.cDims = 1;
  sa.fFeatures = FADF_HAVEVARTYPE;
  sa.cbElements = sizeof(double);
  sa.cLocks = 0;
  sa.pvData = data;
  sa.rgsabound[0] = rgsabound[0];
  return &block->sa;
}

SAFEARRAY* SafeArrayCreateVector(VARTYPE vt, LONG lLbound, ULONG cElements) {
  SAFEARRAYBOUND bound{cElements, lLbound};
  return SafeArrayCreate(vt, 1, &bound);
}

HRESULT SafeArrayDestroy(SAFEARRAY* psa) {
  if (!psa) return S_OK;
  if (psa->cLocks) return DISP_E_ARRAYISLOCKED;
  std::free(psa->pvData);
  delete BlockOf(psa);
  return S_OK;
}

HRESULT SafeArrayCopy(SAFEARRAY* psa, SAFEARRAY** ppsaOut) {
  if (!ppsaOut) return E_INVALIDARG;
  *ppsaOut = nullptr;
  if (!psa) return S_OK;
  // The copy takes over the source's lower bound but starts with a lock count of 0, even when the
  // source is locked.
  SAFEARRAY* copy = SafeArrayCreate(BlockOf(psa)->vt, psa->cDims, psa->rgsabound);
  if (!copy) return E_OUTOFMEMORY;
  if (psa->rgsabound[0].cElements)
    std::memcpy(copy->pvData, psa->pvData, static_cast<std::size_t>(psa->rgsabound[0].cElements) * psa->cbElements);
  *ppsaOut = copy;
  return S_OK;
}

UINT SafeArrayGetDim(SAFEARRAY* psa) { return psa ? psa->cDims : 0; }

UINT SafeArrayGetElemsize(SAFEARRAY* psa) { return psa ? psa->cbElements : 0; }

HRESULT SafeArrayGetVartype(SAFEARRAY* psa, VARTYPE* pvt) {
  if (!psa || !pvt) return E_INVALIDARG;
  *pvt = BlockOf(psa)->vt;
  return S_OK;
}

HRESULT SafeArrayGetLBound(SAFEARRAY* psa, UINT nDim, LONG* plLbound) {
  if (!psa || !plLbound) return E_INVALIDARG;
  if (nDim != 1) return DISP_E_BADINDEX;
  *plLbound = psa->rgsabound[0].lLbound;
  return S_OK;
}

HRESULT SafeArrayGetUBound(SAFEARRAY* psa, UINT nDim, LONG* plUbound) {
  if (!psa || !plUbound) return E_INVALIDARG;
  if (nDim != 1) return DISP_E_BADINDEX;
  // An empty array ends one below its lower bound, so lower bound 0 gives -1. The 64-bit sum lets
  // an end beyond LONG be reported instead of wrapping.
  const LONGLONG ub = static_cast<LONGLONG>(psa->rgsabound[0].lLbound) + psa->rgsabound[0].cElements - 1;
  if (ub > std::numeric_limits<LONG>::max()) return DISP_E_OVERFLOW;
  *plUbound = static_cast<LONG>(ub);
  return S_OK;
}

HRESULT SafeArrayLock(SAFEARRAY* psa) {
  if (!psa) return E_INVALIDARG;
  ++psa->cLocks;
  return S_OK;
}

HRESULT SafeArrayUnlock(SAFEARRAY* psa) {
  if (!psa) return E_INVALIDARG;
  // The count is unsigned: taking 1 from 0 would wrap to a huge value and SafeArrayDestroy would
  // then refuse the array.
  if (!psa->cLocks) return E_UNEXPECTED;
  --psa->cLocks;
  return S_OK;
}

HRESULT SafeArrayAccessData(SAFEARRAY* psa, void** ppvData) {
  if (!psa || !ppvData) return E_INVALIDARG;
  // Counts as a lock, so the pointer handed out stays valid until the matching
  // SafeArrayUnaccessData. Calls nest, and each one needs its own release.
  ++psa->cLocks;
  *ppvData = psa->pvData;
  return S_OK;
}

HRESULT SafeArrayUnaccessData(SAFEARRAY* psa) { return SafeArrayUnlock(psa); }

HRESULT SafeArrayGetElement(SAFEARRAY* psa, LONG* rgIndices, void* pv) {
  if (!psa || !rgIndices || !pv) return E_INVALIDARG;
  std::size_t offset;
  // No index passes this test for an empty array, so its null pvData is never used in the copy
  // below.
  if (!ElementOffset(psa, rgIndices[0], offset)) return DISP_E_BADINDEX;
  std::memcpy(pv, static_cast<char*>(psa->pvData) + offset, psa->cbElements);
  return S_OK;
}

HRESULT SafeArrayPutElement(SAFEARRAY* psa, LONG* rgIndices, void* pv) {
  if (!psa || !rgIndices || !pv) return E_INVALIDARG;
  std::size_t offset;
  if (!ElementOffset(psa, rgIndices[0], offset)) return DISP_E_BADINDEX;
  std::memcpy(static_cast<char*>(psa->pvData) + offset, pv, psa->cbElements);
  return S_OK;
}
