// Memory stream.
#include "platform/com/KyMemoryStream.h"

#include <algorithm>
#include <cstring>

namespace {

// Bytes a stream may hold: the block is a std::vector indexed by size_t, and
// positions travel as 64-bit values.
constexpr ULONGLONG kMaxSize = 1ull << 40;

}  // namespace

HRESULT KyMemoryStream::Read(void* pv, ULONG cb, ULONG* pcbRead) {
  if (!pv && cb) return STG_E_INVALIDPOINTER;
  ULONG n = 0;
  // A short read still returns S_OK, so callers must look at the count: with 10 bytes, position 8
  // and cb 5, n is 2. At or past the end it is 0.
  if (nPosition_ < vecData_.size()) n = static_cast<ULONG>(std::min<ULONGLONG>(cb, vecData_.size() - nPosition_));
  if (n) std::memcpy(pv, vecData_.data() + nPosition_, n);
  nPosition_ += n;
  if (pcbRead) *pcbRead = n;
  return S_OK;
}

HRESULT KyMemoryStream::Write(const void* pv, ULONG cb, ULONG* pcbWritten) {
  if (pcbWritten) *pcbWritten = 0;
  if (!pv && cb) return STG_E_INVALIDPOINTER;
  // The position never exceeds kMaxSize and cb is 32 bits, so this 64-bit sum cannot wrap.
  const ULONGLONG end = nPosition_ + cb;
  if (end > kMaxSize) return STG_E_MEDIUMFULL;
  try {
    // Growing fills with zeroes: writing 2 bytes at position 10 of a 4-byte stream makes it 12
    // long, with bytes 4 to 9 zero.
    if (end > vecData_.size()) vecData_.resize(static_cast<std::size_t>(end));
  } catch (...) {
    // When memory runs out, both the data and the position are as they were before the call.
    return STG_E_MEDIUMFULL;
  }
  if (cb) std::memcpy(vecData_.data() + nPosition_, pv, cb);
  nPosition_ = end;
  if (pcbWritten) *pcbWritten = cb;
  return S_OK;
}

HRESULT KyMemoryStream::Seek(LARGE_INTEGER dlibMove, DWORD dwOrigin, ULARGE_INTEGER* plibNewPosition) {
  LONGLONG base;
  switch (dwOrigin) {
    case STREAM_SEEK_SET:
      base = 0;
      break;
    case STREAM_SEEK_CUR:
      base = static_cast<LONGLONG>(nPosition_);
      break;
    case STREAM_SEEK_END:
      base = static_cast<LONGLONG>(vecData_.size());
      break;
    default:
      return STG_E_INVALIDFUNCTION;
  }
  const LONGLONG move = dlibMove.QuadPart;
  // base is never negative, so adding a negative move cannot overflow; the positive case adds as
  // unsigned, so a huge move is rejected instead of wrapping.
  if ((move < 0 && base + move < 0) || (move > 0 && static_cast<ULONGLONG>(base) + move > kMaxSize))
    return STG_E_INVALIDFUNCTION;
  nPosition_ = static_cast<ULONGLONG>(base + move);
  if (plibNewPosition) plibNewPosition->QuadPart = nPosition_;
  return S_OK;
}

HRESULT KyMemoryStream::SetSize(ULARGE_INTEGER libNewSize) {
  if (libNewSize.QuadPart > kMaxSize) return STG_E_MEDIUMFULL;
  try {
    // The position is left alone. After shrinking it may lie past the end, where reads give
    // nothing and a write fills the gap with zeroes.
    vecData_.resize(static_cast<std::size_t>(libNewSize.QuadPart));
  } catch (...) {
    return STG_E_MEDIUMFULL;
  }
  return S_OK;
}

HRESULT KyMemoryStream::CopyTo(IStream* pstm, ULARGE_INTEGER cb, ULARGE_INTEGER* pcbRead, ULARGE_INTEGER* pcbWritten) {
  if (!pstm) return STG_E_INVALIDPOINTER;
  ULONGLONG n = 0;
  if (nPosition_ < vecData_.size()) n = std::min<ULONGLONG>(cb.QuadPart, vecData_.size() - nPosition_);
  ULONGLONG written = 0;
  HRESULT hr = S_OK;
  while (written < n) {
    // Write takes a 32-bit count, so large copies go in pieces of at most 1 GiB; 5 GiB takes five
    // calls.
    const ULONG chunk = static_cast<ULONG>(std::min<ULONGLONG>(n - written, 1u << 30));
    ULONG done = 0;
    hr = pstm->Write(vecData_.data() + nPosition_ + written, chunk, &done);
    written += done;
    if (FAILED(hr) || done < chunk) break;
  }
  nPosition_ += n;
  if (pcbRead) pcbRead->QuadPart = n;
  if (pcbWritten) pcbWritten->QuadPart = written;
  return hr;
}

// Writes go straight to the block, so there is nothing left to commit.
HRESULT KyMemoryStream::Commit(DWORD) { return S_OK; }

// Succeeds without undoing anything, since earlier writes are already in the block.
HRESULT KyMemoryStream::Revert() { return S_OK; }

HRESULT KyMemoryStream::LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) { return STG_E_INVALIDFUNCTION; }

HRESULT KyMemoryStream::UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) { return STG_E_INVALIDFUNCTION; }

HRESULT KyMemoryStream::Stat(STATSTG* pstatstg, DWORD) {
  if (!pstatstg) return STG_E_INVALIDPOINTER;
  // Zeroing leaves the name pointer null, so the caller has no string to free whatever flag it
  // passed.
  std::memset(pstatstg, 0, sizeof *pstatstg);
  pstatstg->type = STGTY_STREAM;
  pstatstg->cbSize.QuadPart = vecData_.size();
  return S_OK;
}

HRESULT KyMemoryStream::Clone(IStream** ppstm) {
  if (ppstm) *ppstm = nullptr;
  return E_NOTIMPL;
}

HRESULT CreateStreamOnHGlobal(HGLOBAL hGlobal, BOOL, IStream** ppstm) {
  if (!ppstm) return E_INVALIDARG;
  *ppstm = nullptr;
  if (hGlobal) return E_INVALIDARG;
  CComObject<KyMemoryStream>* stream;
  const HRESULT hr = CComObject<KyMemoryStream>::CreateInstance(&stream);
  if (FAILED(hr)) return hr;
  // This is the reference handed to the caller, whose Release ends the stream's life.
  stream->AddRef();
  *ppstm = stream;
  return S_OK;
}
