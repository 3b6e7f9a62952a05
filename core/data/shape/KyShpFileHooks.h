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

#include <string>

class KyShpFileHooks {
 public:
  // The hooks to pass to SHPOpenLL, DBFOpenLL, SHPCreateLL and DBFCreateLL.
  static SAHooks* Get();

  // path itself when it exists; otherwise the one entry of its folder whose
  // name equals the file name ignoring ASCII case (the first in byte order
  // when several do); empty when there is none.
  static std::string FindIgnoringCase(const std::string& path);
};
