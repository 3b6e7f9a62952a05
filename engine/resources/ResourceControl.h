// The control's named resources: images loaded from files and shapes made of
// graphic elements, by name (byte-wise, so case-sensitive). Point symbols
// made here draw them.
//
// Window thread only. The rendering thread reads resources through point
// symbols while the host may remove them, so the manager shares each
// resource with the draws in progress instead of lending raw pointers:
// symbols watch their resource (a weak reference), a draw holds it for its
// duration, and a removed resource is freed as soon as the manager and the
// draws in progress have let go. A symbol whose resource is gone draws
// nothing.
#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <string>

#include "engine/symbols/KyShapePainterTable.h"

class KyImagePointSymbol;
class KyResource;
class KyShapePointSymbol;
class KyShapeResource;
class RendererControl;

class ResourceControl {
 public:
  using ResourceMap = std::map<std::string, std::shared_ptr<KyResource>>;
  using iterator = ResourceMap::iterator;

  ResourceControl();
  // RemoveAllResources.
  ~ResourceControl();
  ResourceControl(const ResourceControl&) = delete;
  ResourceControl& operator=(const ResourceControl&) = delete;

  // The renderer whose graphic layer drawer draws shape resources; not
  // owned; null draws no shape. Set while the renderer's thread is stopped.
  void SetRendererControl(RendererControl* renderer) { pRendererControl_ = renderer; }
  RendererControl* GetRendererControl() const { return pRendererControl_.load(); }

  // Loads the image at path under name; false, with the file not touched,
  // when the name is held, or when the image cannot be loaded.
  bool AddImageResource(const std::string& name, const std::string& path);
  // Takes resource under name; false when the name is held or resource is
  // null (the caller keeps its object).
  bool AddShapeResource(const std::string& name, KyShapeResource* resource);
  // Null when absent. Valid until the resource is removed.
  KyResource* GetResource(const std::string& name) const;
  // The position of name and true, or the end position and false.
  bool Find(const std::string& name, iterator* out);
  iterator Begin() { return mapResources_.begin(); }
  iterator End() { return mapResources_.end(); }
  // From *position on, the first image resource; *position moves past it.
  // Null at the end.
  KyResource* NextImageResource(iterator* position);
  // Frees the resource as soon as no draw holds it; nothing when absent.
  void RemoveResource(const std::string& name);
  void RemoveAllResources();

  // The painter table shape point symbols draw with: the current renderer's
  // graphic layer drawer. It lives as long as this manager, so symbols
  // stay valid when the control makes its renderer anew for a new window.
  const KyShapePainterTable* GetGraphicDrawer() const { return &drawerLink_; }

  // A new point symbol showing the image resource name, or null when name
  // holds no image resource.
  KyImagePointSymbol* MakeImagePointSymbol(const std::string& name) const;
  // A new point symbol showing the shape resource name, or null when name
  // holds no shape resource.
  KyShapePointSymbol* MakeShapePointSymbol(const std::string& name) const;

 private:
  // Hands each shape draw on to the renderer's graphic layer drawer.
  class DrawerLink : public KyShapePainterTable {
   public:
    explicit DrawerLink(const ResourceControl* owner) : pOwner_(owner) {}
    void DrawShapeResource(const KyShapeResource* resource, KyDrawingSurface* surface, const KyViewTransform* view,
                           KyClipper* scratch, const bool* abort, double x, double y) const override;

   private:
    const ResourceControl* pOwner_;
  };

  std::shared_ptr<KyResource> FindShared(const std::string& name, std::uint32_t kind) const;

  ResourceMap mapResources_;                                 // owned (shared with draws in progress)
  std::atomic<RendererControl*> pRendererControl_{nullptr};  // not owned
  DrawerLink drawerLink_;
};
