/*
 * Owns the legends and runs their update: measure, lay out, arrange, place. Drawing, updating and
 * list changes hold one mutex, which is not recursive, so a method holding it must not call
 * another that locks it. When a layer goes, the element trees are walked and chart keys bound to
 * it are unbound.
 */
#include "engine/legends/LegendControl.h"

#include <memory>

#include "core/surface/KyDrawingSurface.h"
#include "engine/layers/KyChartLayer.h"
#include "engine/legends/KyBubbleChartLegendElement.h"
#include "engine/legends/KyLayoutLegendElement.h"
#include "engine/legends/KyLegend.h"
#include "engine/legends/KyPieChartLegendElement.h"
#include "platform/gdiplus/Gdiplus.h"

namespace {

// Recurses through legends and layout containers down to the chart keys; other element kinds hold
// no layer here and end the walk.
void ForgetLayerIn(KyLegendElement* element, const KyLayer* layer) {
  if (!element) return;
  if (auto* pie = dynamic_cast<KyPieChartLegendElement*>(element)) {
    if (pie->GetChartLayer() == layer) pie->SetChartLayer(nullptr);
  } else if (auto* bubble = dynamic_cast<KyBubbleChartLegendElement*>(element)) {
    if (bubble->GetChartLayer() == layer) bubble->SetChartLayer(nullptr);
  } else if (auto* container = dynamic_cast<KyLayoutLegendElement*>(element)) {
    for (KyLegendElement* child : container->GetChildren()) ForgetLayerIn(child, layer);
  } else if (auto* legend = dynamic_cast<KyLegend*>(element)) {
    ForgetLayerIn(legend->GetLegendElement(), layer);
  }
}

}  // namespace

LegendControl::~LegendControl() { RemoveAllLegends(); }

bool LegendControl::AddLegend(KyLegend* legend) {
  if (!legend) return false;
  std::lock_guard<std::mutex> lock(mutex_);
  // Refusing a legend already held also keeps RemoveAllLegends from deleting it twice.
  for (const KyLegend* held : lstLegends_)
    if (held == legend || held->GetName() == legend->GetName()) return false;
  lstLegends_.push_back(legend);
  return true;
}

KyLegend* LegendControl::FindLegend(const std::string& name) const {
  std::lock_guard<std::mutex> lock(mutex_);
  for (KyLegend* legend : lstLegends_)
    if (legend->GetName() == name) return legend;
  return nullptr;
}

void LegendControl::RemoveAllLegends() {
  std::lock_guard<std::mutex> lock(mutex_);
  for (KyLegend* legend : lstLegends_) delete legend;
  lstLegends_.clear();
}

std::size_t LegendControl::GetCount() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return lstLegends_.size();
}

void LegendControl::DrawLegends(KyDrawingSurface* surface) {
  std::lock_guard<std::mutex> lock(mutex_);
  for (KyLegend* legend : lstLegends_) legend->Draw(surface);
}

void LegendControl::UpdateLegends(KyDrawingSurface* surface, int clientWidth, int clientHeight) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (lstLegends_.empty()) return;
  // Texts are measured on a graphics of their own when the caller has none.
  std::unique_ptr<Gdiplus::Bitmap> scratch;
  // Declared after the bitmap and so destroyed before it: the bitmap outlives the surface that
  // draws on it.
  std::unique_ptr<KyDrawingSurface> own;
  if (!surface || !surface->GetGraphics()) {
    // One pixel is enough, since this surface serves measuring and its picture is dropped on
    // return.
    scratch = std::make_unique<Gdiplus::Bitmap>(1, 1, Gdiplus::PixelFormat32bppARGB);
    own = std::make_unique<KyDrawingSurface>(true);
    own->AttachGraphics(new Gdiplus::Graphics(scratch.get()));
    surface = own.get();
  }
  // A legend without content takes no part.
  for (KyLegend* legend : lstLegends_)
    if (legend->GetLegendElement()) legend->UpdateSize(surface);
  // Runs after measuring because the layout starts from the measured sizes. The current top-left
  // is passed back in, so the layout itself does not move the legend.
  for (KyLegend* legend : lstLegends_) {
    if (!legend->GetLegendElement()) continue;
    std::int32_t w = 0, h = 0;
    legend->Layout(legend->GetBox().left, legend->GetBox().top, &w, &h);
  }
  for (KyLegend* legend : lstLegends_) {
    if (!legend->GetLegendElement()) continue;
    legend->Arrange();
    // Placed last, when the legend's size is settled, since right, bottom and middle positions
    // depend on it.
    legend->PlaceInClient(clientWidth, clientHeight);
  }
}

void LegendControl::PlaceLegends(int clientWidth, int clientHeight) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Legends without content are placed too, unlike in UpdateLegends.
  for (KyLegend* legend : lstLegends_) legend->PlaceInClient(clientWidth, clientHeight);
}

void LegendControl::LayerRemoved(const KyLayer* layer) {
  std::lock_guard<std::mutex> lock(mutex_);
  for (KyLegend* legend : lstLegends_) ForgetLayerIn(legend, layer);
}
