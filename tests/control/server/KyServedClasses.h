// The classes of the server module's object map, as the module lists them,
// for the tests that go over every one.
#pragma once

#include <string>

#include "control/KyMapLib.h"

struct KyServedClass {
  const char* pszName;
  const CLSID* pclsid;
};

inline const KyServedClass kServedClasses[] = {
#define KY_OBJECT_CLASS(Name) {#Name, &CLSID_##Name},
#include "control/server/KyObjectMap.def"
#undef KY_OBJECT_CLASS
};

// The classes registered under their class key only (no ProgIDs).
inline bool KyIsWithoutProgId(const char* name) {
  const std::string n = name;
  return n == "TileMapLayer" || n == "ShapeResource";
}
