// Accesses for the layer-list and factory tests whose real sources are built
// later: an in-memory source of a chosen kind, connection string and box.
#pragma once

#include <string>

#include "core/data/KyMapAccess.h"
#include "core/data/KyShapeMapAccess.h"
#include "core/data/shape/KyShpFileMapAccess.h"
#include "core/types/KyObjectSet.h"

namespace kytest {

// Holds an empty set with the given box from the start, as in-memory sources do after Connect.
class FixedSetAccess : public KyMapAccess {
 public:
  FixedSetAccess(KyAccessKind kind, const std::string& connection, const KyFloatBox& box)
      : KyMapAccess(kind, connection, nullptr) {
    pObjectSet_ = new KyObjectSet(kKyContentGraphic, box);
  }
  FixedSetAccess(KyAccessKind kind, const std::string& connection) : FixedSetAccess(kind, connection, MakeEmptyBox()) {}
  bool Connect(const bool*) override { return true; }
};

// A connected shapefile access; null when it does not connect.
inline KyShpFileMapAccess* OpenShapefile(const std::string& path) {
  auto* access = new KyShpFileMapAccess(path, nullptr);
  if (access->Connect(nullptr)) return access;
  delete access;
  return nullptr;
}

}  // namespace kytest
