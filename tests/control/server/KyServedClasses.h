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

// The name a class registers under (its ProgIDs and description): the
// coclass's own, but the control's is KyMapControl.
inline std::string KyRegName(const KyServedClass& c) {
  const std::string name = c.pszName;
  return name == "Ky" ? "KyMapControl" : name;
}
