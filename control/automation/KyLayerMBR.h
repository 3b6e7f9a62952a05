// The MBR property every layer wrapper shares: a new Extent holding a copy of
// the layer's box (the box of its access's set, each float side widened to
// double), so later changes of the layer do not reach it.
#pragma once

#include "control/KyMapLibServer.h"

class KyLayer;

// E_POINTER for a null ppExtent, E_OUTOFMEMORY when no Extent can be made.
HRESULT KyHandOutMBR(const KyLayer& layer, IExtent** ppExtent);
