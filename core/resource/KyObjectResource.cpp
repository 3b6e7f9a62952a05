/*
 * Keeps the constructor and destructor where Gdiplus::Image is complete, as deleting through
 * unique_ptr requires.
 */
#include "core/resource/KyObjectResource.h"

#include "platform/gdiplus/Gdiplus.h"

KyObjectResource::KyObjectResource(const std::string& name) : KyResource(name, kImage) {}

KyObjectResource::~KyObjectResource() = default;
