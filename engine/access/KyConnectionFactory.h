// The two factories of connection strings: CreateMapAccess picks and makes the
// data access a string names, CreateLayer the layer over an access that has
// connected. They are the only places where kinds are chosen; the kinds
// themselves are listed once, in KyConnectionKinds.def. Both run on the
// connection worker and report nothing but a null result.
#pragma once

#include <cstdint>
#include <string>

#include "engine/access/KyAccessContext.h"

class KyLayer;
class KyMapAccess;

enum KyConnectionKind : std::int32_t {
  kKyConnectionNone = 0,  // fits no kind
#define KY_CONNECTION_KIND(kind, test, patterns, accept, make, layer) kKyConnection##kind,
#include "engine/access/KyConnectionKinds.def"
#undef KY_CONNECTION_KIND
};

// The kind whose access CreateMapAccess makes for connection: the first kind
// whose test fits, kKyConnectionNone when none fits or when that kind refuses
// the rest of the string. Whether the kind's source is built, or a "ref://"
// names a layer, is not looked at.
KyConnectionKind GetConnectionKind(const std::string& connection);

// True when connection starts with "ref://".
bool IsReferenceConnection(const std::string& connection);
// The layer name a "ref://" string refers to (the text after the prefix); empty
// for any other string.
std::string GetReferencedLayerName(const std::string& connection);

// A new, unconnected access owned by the caller; null when the string fits no
// kind, its kind refuses it, its source is not built yet, or (for "ref://")
// the named layer is missing, is itself a reference or holds no vector data.
KyMapAccess* CreateMapAccess(const std::string& connection, const KyAccessContext& context);

// A new layer named name that owns access; null, with the access still the
// caller's, when access is null or its connection string fits no layer class.
KyLayer* CreateLayer(const std::string& name, KyMapAccess* access);
