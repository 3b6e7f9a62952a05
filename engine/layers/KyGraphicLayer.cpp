#include "engine/layers/KyGraphicLayer.h"

#include "engine/symbols/KySymbolSet.h"

KyGraphicLayer::KyGraphicLayer(const std::string& name, KyMapAccess* access)
    : KyLayer(kKyLayerGraphic, name, access), pSymbolSet_(new KySymbolSet()) {}

// The set deletes its own three symbols.
KyGraphicLayer::~KyGraphicLayer() { delete pSymbolSet_; }
