/*
 * Owns the map's labels in one list, whose order decides drawing, lookups and walks. AddLabel and
 * RemoveLabel wait for the renderer before they change the list; RemoveLabelsOfLayer and
 * RemoveAllLabels do not, so drawing must have stopped before they are called. DrawLabels empties
 * the shared rectangle list once per pass, so places taken by one label hold for those after it. A
 * walk needs ResetIterator before NextLabel, which finds its place in the list anew on each call.
 */
#include "engine/labels/LabelControl.h"

#include <algorithm>
#include <iterator>

#include "engine/labels/KyLabel.h"
#include "engine/layers/KyLayer.h"
#include "engine/layers/KyRendererGate.h"

LabelControl::LabelControl() : pRectList_(std::make_unique<KyLabelRectList>()) {}

LabelControl::~LabelControl() {
  for (KyLabel* label : lstLabels_) delete label;
}

void LabelControl::WaitForRenderer() {
  if (pRendererGate_) pRendererGate_->WaitForIdle(true);
}

void LabelControl::AddLabel(KyLabel* label) {
  if (!label) return;
  WaitForRenderer();
  lstLabels_.push_back(label);
}

void LabelControl::RemoveLabel(KyLabel* label) {
  for (auto it = lstLabels_.begin(); it != lstLabels_.end(); ++it) {
    if (*it != label) continue;
    // The wait comes only once the label is found, so a call for an absent one does not wait for
    // the renderer.
    WaitForRenderer();
    lstLabels_.erase(it);
    delete label;
    return;
  }
}

void LabelControl::RemoveLabelsOfLayer(const KyLayer* layer) {
  for (auto it = lstLabels_.begin(); it != lstLabels_.end();) {
    if ((*it)->GetLayer() != layer) {
      ++it;
      continue;
    }
    delete *it;
    it = lstLabels_.erase(it);
  }
}

void LabelControl::RemoveAllLabels() {
  for (KyLabel* label : lstLabels_) delete label;
  lstLabels_.clear();
}

KyLabel* LabelControl::GetLabel(const std::string& layerName, const std::string& expression) const {
  for (KyLabel* label : lstLabels_)
    if (label->GetLayer() && label->GetLayer()->GetName() == layerName && label->GetExpressionString() == expression)
      return label;
  return nullptr;
}

bool LabelControl::Contains(const KyLabel* label) const {
  return label && std::find(lstLabels_.begin(), lstLabels_.end(), label) != lstLabels_.end();
}

bool LabelControl::IsLayerLabelVisible(const std::string& layerName, double scale) {
  // Any label, not only the first: a source that sends rows only with a
  // query that asked for them would leave a visible later label empty.
  for (const KyLabel* label : lstLabels_)
    if (label->GetLayer() && label->GetLayer()->GetName() == layerName &&
        label->GetVisibility().IsVisibleAtScale(scale))
      return true;
  return false;
}

void LabelControl::DrawLabels(KyDrawingSurface* surface, const KyViewTransform* view, const bool* abort,
                              double scale) {
  pRectList_->Clear();
  for (KyLabel* label : lstLabels_)
    if (label->GetVisibility().IsVisibleAtScale(scale)) label->Draw(surface, view, abort);
}

void LabelControl::ResetIterator(KyLabelIterator& iterator) const {
  iterator.bStarted_ = true;
  iterator.nPassed_ = 0;
  iterator.pLast_ = nullptr;
}

KyLabel* LabelControl::NextLabel(KyLabelIterator& iterator) const {
  if (!iterator.bStarted_) return nullptr;
  // Go on after the label handed out last; when that one has gone, from
  // where it stood.
  auto it = lstLabels_.begin();
  std::size_t index = 0;
  // Searching by address sets index to the label's present position, so entries removed before it
  // do not shift the walk.
  if (iterator.pLast_) {
    while (it != lstLabels_.end() && *it != iterator.pLast_) ++it, ++index;
    if (it != lstLabels_.end()) {
      ++it, ++index;
    } else {
      // nPassed_ counts the lost label too, so one less is where it stood. With A, B, C listed and
      // B handed out, nPassed_ is 2; once B is removed, index becomes 1, which is now C. The
      // subtraction cannot wrap, since pLast_ is set only together with an nPassed_ of at least 1.
      index = std::min(iterator.nPassed_ - 1, lstLabels_.size());
      it = std::next(lstLabels_.begin(), static_cast<std::ptrdiff_t>(index));
    }
  } else {
    index = std::min(iterator.nPassed_, lstLabels_.size());
    it = std::next(lstLabels_.begin(), static_cast<std::ptrdiff_t>(index));
  }
  for (; it != lstLabels_.end(); ++it) {
    ++index;
    KyLabel* label = *it;
    if (label->GetLayer() && label->GetLayer()->GetName() == iterator.GetLayerName()) {
      iterator.nPassed_ = index;
      iterator.pLast_ = label;
      return label;
    }
  }
  iterator.nPassed_ = index;
  // With pLast_ null the next call resumes at nPassed_, so it gives null again unless labels have
  // been appended meanwhile.
  iterator.pLast_ = nullptr;
  return nullptr;
}
