// Byte streams. The only stream of this runtime is the memory stream of
// CreateStreamOnHGlobal (KyMemoryStream.h).
#pragma once

#include "platform/com/IUnknown.h"

// Declares the contract of a byte stream: plain reading and writing in the base interface, with
// positioning, resizing, copying and status in the derived one. The order of the virtual members
// is the vtable layout, so callers and implementers agree only while it stays unchanged. The
// specialisations at the end let templates find each interface's id from its type.
struct STATSTG {
  LPOLESTR pwcsName;  // always null here
  DWORD type;         // STGTY_STREAM
  ULARGE_INTEGER cbSize;
  FILETIME mtime;
  FILETIME ctime;
  FILETIME atime;
  DWORD grfMode;
  DWORD grfLocksSupported;
  CLSID clsid;
  DWORD grfStateBits;
  DWORD reserved;
};

constexpr DWORD STGTY_STREAM = 2;
constexpr DWORD STREAM_SEEK_SET = 0;
constexpr DWORD STREAM_SEEK_CUR = 1;
constexpr DWORD STREAM_SEEK_END = 2;
constexpr DWORD STATFLAG_DEFAULT = 0;
constexpr DWORD STATFLAG_NONAME = 1;

inline constexpr IID IID_ISequentialStream = {
    0x0C733A30, 0x2A1C, 0x11CE, {0xAD, 0xE5, 0x00, 0xAA, 0x00, 0x44, 0x77, 0x3D}};
inline constexpr IID IID_IStream = {0x0000000C, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

struct ISequentialStream : public IUnknown {
  // Reads up to cb bytes; *pcbRead (may be null) gets the count, 0 at the end.
  virtual HRESULT Read(void* pv, ULONG cb, ULONG* pcbRead) = 0;
  virtual HRESULT Write(const void* pv, ULONG cb, ULONG* pcbWritten) = 0;
};

// These slots follow the three of IUnknown and the two of ISequentialStream, so Seek is slot 5
// counted from 0; a member inserted above would shift them all.
struct IStream : public ISequentialStream {
  // The move is signed and the position unsigned: -4 from STREAM_SEEK_END in a stream of 10 bytes
  // gives position 6.
  virtual HRESULT Seek(LARGE_INTEGER dlibMove, DWORD dwOrigin, ULARGE_INTEGER* plibNewPosition) = 0;
  virtual HRESULT SetSize(ULARGE_INTEGER libNewSize) = 0;
  virtual HRESULT CopyTo(IStream* pstm, ULARGE_INTEGER cb, ULARGE_INTEGER* pcbRead, ULARGE_INTEGER* pcbWritten) = 0;
  virtual HRESULT Commit(DWORD grfCommitFlags) = 0;
  virtual HRESULT Revert() = 0;
  virtual HRESULT LockRegion(ULARGE_INTEGER libOffset, ULARGE_INTEGER cb, DWORD dwLockType) = 0;
  virtual HRESULT UnlockRegion(ULARGE_INTEGER libOffset, ULARGE_INTEGER cb, DWORD dwLockType) = 0;
  virtual HRESULT Stat(STATSTG* pstatstg, DWORD grfStatFlag) = 0;
  virtual HRESULT Clone(IStream** ppstm) = 0;
};
using LPSTREAM = IStream*;

template <>
struct KyIidOf<ISequentialStream> {
  static constexpr const IID& value = IID_ISequentialStream;
};
template <>
struct KyIidOf<IStream> {
  static constexpr const IID& value = IID_IStream;
};
