/*
 * Holds named images and shapes in one map of shared pointers and makes the point symbols that
 * show them. Both kinds sit under the same names, so an image and a shape cannot share one. The
 * symbol makers go through FindShared, which checks the kind before the pointer is cast. A shape
 * draw comes back through DrawerLink, which passes it to the drawer of whichever renderer is set
 * at that moment.
 */
#include "engine/resources/ResourceControl.h"

#include "core/resource/KyImageResource.h"
#include "core/resource/KyShapeResource.h"
#include "engine/drawers/KyGraphicLayerDrawer.h"
#include "engine/drawers/KyLayerDrawerSet.h"
#include "engine/render/RendererControl.h"
#include "engine/symbols/KyImagePointSymbol.h"
#include "engine/symbols/KyShapePointSymbol.h"
#include "platform/gdiplus/Gdiplus.h"

ResourceControl::ResourceControl() : drawerLink_(this) {}

ResourceControl::~ResourceControl() { RemoveAllResources(); }

bool ResourceControl::AddImageResource(const std::string& name, const std::string& path) {
  if (mapResources_.count(name)) return false;
  auto resource = std::make_shared<KyImageResource>(name);
  // On failure the local pointer is the sole owner, so the half-made resource is freed here and
  // the name stays free.
  if (!resource->Load(path)) return false;
  mapResources_.emplace(name, std::move(resource));
  return true;
}

bool ResourceControl::AddShapeResource(const std::string& name, KyShapeResource* resource) {
  if (!resource || mapResources_.count(name)) return false;
  // From here the map owns the object; the caller must not delete it or add it under a second
  // name, which would give it two separate counts.
  mapResources_.emplace(name, std::shared_ptr<KyResource>(resource));
  return true;
}

KyResource* ResourceControl::GetResource(const std::string& name) const {
  const auto found = mapResources_.find(name);
  return found == mapResources_.end() ? nullptr : found->second.get();
}

bool ResourceControl::Find(const std::string& name, iterator* out) {
  const auto found = mapResources_.find(name);
  // Written on a miss too, as the end position, so the caller can compare it with End.
  if (out) *out = found;
  return found != mapResources_.end();
}

KyResource* ResourceControl::NextImageResource(iterator* position) {
  if (!position) return nullptr;
  while (*position != mapResources_.end()) {
    // Steps on before the kind is checked, so the next call continues after the returned entry,
    // and removing that entry leaves the caller's position valid.
    KyResource* resource = ((*position)++)->second.get();
    if (resource && resource->GetKind() == KyResource::kImage) return resource;
  }
  return nullptr;
}

void ResourceControl::RemoveResource(const std::string& name) { mapResources_.erase(name); }

void ResourceControl::RemoveAllResources() { mapResources_.clear(); }

// Returns a counted pointer, or null for an absent name or another kind; the static casts in the
// symbol makers rely on that check.
std::shared_ptr<KyResource> ResourceControl::FindShared(const std::string& name, std::uint32_t kind) const {
  const auto found = mapResources_.find(name);
  if (found == mapResources_.end() || !found->second || found->second->GetKind() != kind) return nullptr;
  return found->second;
}

KyImagePointSymbol* ResourceControl::MakeImagePointSymbol(const std::string& name) const {
  const std::shared_ptr<KyResource> resource = FindShared(name, KyResource::kImage);
  if (!resource) return nullptr;
  // The image shares its resource's lifetime: symbols watch the resource.
  Gdiplus::Image* image = static_cast<KyImageResource*>(resource.get())->GetObject();
  // This pointer addresses the image but counts on the resource, so the image is never deleted by
  // itself.
  return new KyImagePointSymbol(name, std::shared_ptr<Gdiplus::Image>(resource, image));
}

KyShapePointSymbol* ResourceControl::MakeShapePointSymbol(const std::string& name) const {
  const std::shared_ptr<KyResource> resource = FindShared(name, KyResource::kShape);
  if (!resource) return nullptr;
  auto* symbol = new KyShapePointSymbol(GetGraphicDrawer());
  symbol->SetShapeResource(std::static_pointer_cast<const KyShapeResource>(resource));
  return symbol;
}

void ResourceControl::DrawerLink::DrawShapeResource(const KyShapeResource* resource, KyDrawingSurface* surface,
                                                    const KyViewTransform* view, KyClipper* scratch,
                                                    const bool* abort, double x, double y) const {
  // Looked up anew for each draw and read once into a local, so the null check and the use see the
  // same renderer. With no renderer, drawer set or graphic drawer, nothing is drawn.
  RendererControl* renderer = pOwner_->pRendererControl_.load();
  KyLayerDrawerSet* drawers = renderer ? renderer->GetLayerDrawerSet() : nullptr;
  if (KyGraphicLayerDrawer* drawer = drawers ? drawers->GetGraphicDrawer() : nullptr)
    drawer->DrawShapeResource(resource, surface, view, scratch, abort, x, y);
}
