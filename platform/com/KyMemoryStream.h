// A stream over a growing block of memory: what CreateStreamOnHGlobal hands
// out here. Reads and writes move one position; writing past the end grows
// the stream; seeking past the end is allowed (the gap reads as zeroes once
// written over). Not safe for use by two threads at once.
#pragma once

#include <vector>

#include "platform/com/ComObject.h"
#include "platform/com/IStream.h"

using HGLOBAL = void*;

class KyMemoryStream : public CComObjectRoot, public IStream {
 public:
  using Interfaces = KyInterfaceList<IStream, KyInterfaceVia<ISequentialStream, IStream>>;

  HRESULT Read(void* pv, ULONG cb, ULONG* pcbRead) override;
  HRESULT Write(const void* pv, ULONG cb, ULONG* pcbWritten) override;
  // STG_E_INVALIDFUNCTION for an unknown origin or a position before the start.
  HRESULT Seek(LARGE_INTEGER dlibMove, DWORD dwOrigin, ULARGE_INTEGER* plibNewPosition) override;
  HRESULT SetSize(ULARGE_INTEGER libNewSize) override;
  HRESULT CopyTo(IStream* pstm, ULARGE_INTEGER cb, ULARGE_INTEGER* pcbRead, ULARGE_INTEGER* pcbWritten) override;
  HRESULT Commit(DWORD grfCommitFlags) override;
  HRESULT Revert() override;
  HRESULT LockRegion(ULARGE_INTEGER libOffset, ULARGE_INTEGER cb, DWORD dwLockType) override;
  HRESULT UnlockRegion(ULARGE_INTEGER libOffset, ULARGE_INTEGER cb, DWORD dwLockType) override;
  HRESULT Stat(STATSTG* pstatstg, DWORD grfStatFlag) override;
  HRESULT Clone(IStream** ppstm) override;

 private:
  std::vector<BYTE> vecData_;
  ULONGLONG nPosition_ = 0;
};

// A new empty memory stream with one reference. Only hGlobal null is
// supported (E_INVALIDARG otherwise): the stream owns its memory and frees it
// with its last Release, whatever fDeleteOnRelease says.
HRESULT CreateStreamOnHGlobal(HGLOBAL hGlobal, BOOL fDeleteOnRelease, IStream** ppstm);
