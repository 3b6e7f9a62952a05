/*
 * Paints the queued blocks through one reused painter, turning each record's height into pixels as
 * the difference between two screen Y values.
 */
#include "engine/render/KyExtrusionPass.h"

#include "core/util/KyAbortFlag.h"
#include "core/view/KyViewTransform.h"
#include "engine/drawers/KyExtrusionDrawQueue.h"
#include "engine/drawers/KyExtrusionPainter.h"

KyExtrusionPass::KyExtrusionPass(KyClipper* scratch)
    : pScratch_(scratch), pPainter_(std::make_unique<KyExtrusionPainter>()) {}

// Defined here because unique_ptr needs the complete painter type, which the header only
// forward-declares.
KyExtrusionPass::~KyExtrusionPass() = default;

void KyExtrusionPass::Draw(const KyExtrusionDrawQueue* queue, KyDrawingSurface* surface, const KyViewTransform* view,
                           const bool* abort, double) {
  if (!queue || !surface || !view) return;
  KyExtrusionDrawQueue::Iterator it;
  queue->Begin(it);
  while (KyExtrusionRecord* record = queue->Next(it)) {
    if (KyIsAborted(abort)) return;
    // The height on the map's vertical scale.
    pPainter_->SetHeight(view->WorldToScreenY(0.0) - view->WorldToScreenY(record->height));
    // The painter keeps its settings between records, so both must be set before each Draw.
    pPainter_->SetSymbolSet(record->symbolSet);
    pPainter_->Draw(record->feature, surface, view, pScratch_, abort);
  }
  pPainter_->SetSymbolSet(nullptr);
}
