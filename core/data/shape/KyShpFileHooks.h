// The file hooks every shapelib handle of the system opens with. They differ
// from shapelib's defaults in four ways: a file opened for reading that does
// not exist under its exact name is looked up in its folder ignoring ASCII
// case (shapefiles come from systems where ROADS.SHX and roads.shx are one
// file); reading keeps a read-ahead window across seeks, so loading records
// one by one does not cost a system call each; shapelib's error messages are
// dropped (failures are reported by results only); and numbers are parsed in
// the C locale whatever the host set.
#pragma once

#include <shapefil.h>

#include <cstddef>
#include <cstdint>
#include <string>

class KyShpFileHooks {
 public:
  // The hooks to pass to SHPOpenLL, DBFOpenLL, SHPCreateLL and DBFCreateLL.
  static SAHooks* Get();

  // The length bytes of file from offset, in place in the read-ahead window
  // of a file these hooks opened for reading: valid until the file is next
  // read or closed. False when hooks are not these, the file was opened for
  // writing, length exceeds the window, or the file holds fewer bytes; the
  // caller then reads through the hooks. Saves a copy and two calls per
  // record when a layer loads every record.
  static bool Peek(const SAHooks& hooks, SAFile file, std::uint64_t offset, std::size_t length,
                   const unsigned char** bytes);

  // True, once, when a write, seek, flush or close of a file these hooks
  // wrote under path failed since it was last asked (shapelib's closing
  // functions report nothing). Asked after the close, before the file is used.
  static bool TakeWriteFailure(const std::string& path);

  // The size of a file these hooks opened for reading, as the file system
  // had it when it was opened; false for other hooks or a file opened for writing.
  static bool FileSize(const SAHooks& hooks, SAFile file, std::uint64_t* size);

  // path itself when it exists; otherwise the one entry of its folder whose
  // name equals the file name ignoring ASCII case (the first in byte order
  // when several do); empty when there is none.
  static std::string FindIgnoringCase(const std::string& path);
};
