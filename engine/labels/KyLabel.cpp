#include "engine/labels/KyLabel.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <limits>

#include "core/data/KyAttributeTable.h"
#include "core/data/KyShapeMapAccess.h"
#include "core/data/KyShapeRow.h"
#include "core/log/KyConsoleLogger.h"
#include "core/surface/KyDrawingSurface.h"
#include "core/types/KyAttributeRowStore.h"
#include "core/util/KyAbortFlag.h"
#include "core/util/KyConversion.h"
#include "core/view/KyViewTransform.h"
#include "engine/labels/KyLabelRectList.h"
#include "engine/layers/KyLayer.h"
#include "engine/symbols/KyTextSymbol.h"

namespace {

// Labels of features this far outside the window may still reach into it.
constexpr int kQueryMarginPixels = 100;

const KyFieldSet* FieldSetOf(KyLayer* layer) {
  auto* access = layer ? dynamic_cast<KyShapeMapAccess*>(layer->GetAccess()) : nullptr;
  KyAttributeTable* table = access ? access->GetAttributeTable() : nullptr;
  const KyAttributeRowStore* store = table ? table->GetRowStore() : nullptr;
  return store ? store->GetFieldSet() : nullptr;
}

bool Intersects(const KyFloatBox& a, const KyFloatBox& b) {
  return a.xmin <= b.xmax && a.xmax >= b.xmin && a.ymin <= b.ymax && a.ymax >= b.ymin;
}

std::int32_t Clamp32(double v) {
  constexpr double kMax = std::numeric_limits<std::int32_t>::max();
  constexpr double kMin = std::numeric_limits<std::int32_t>::min();
  if (!(v < kMax)) return std::numeric_limits<std::int32_t>::max();  // NaN too
  if (!(v > kMin)) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(v);
}

}  // namespace

int FormatPlaceholder(char buffer[5], const char* format, ...) {
  va_list args;
  va_start(args, format);
  const int n = std::vsnprintf(buffer, 5, format, args);
  va_end(args);
  return n;
}

KyLabel::KyLabel(KyLayer* layer, const std::string& expression, KyLabelRectList* rects)
    : pLayer_(layer), pTextSymbol_(std::make_unique<KyTextSymbol>()), pRects_(rects) {
  bExpressionValid_ = ParseExpression(expression);
}

KyLabel::~KyLabel() = default;

bool KyLabel::ParseExpression(const std::string& expression) {
  const KyFieldSet* fields = FieldSetOf(pLayer_);
  std::vector<std::int32_t> indexes;
  std::vector<std::string> names;  // per placeholder
  std::vector<Piece> pieces;
  std::string format;

  // One pass from left to right, so that neither the text around a
  // reference nor a name can be taken for a placeholder later on.
  std::size_t pos = 0;
  while (pos < expression.size()) {
    const std::size_t open = expression.find('{', pos);
    const std::size_t close = open == std::string::npos ? open : expression.find('}', open + 1);
    if (close == std::string::npos) break;  // the rest is literal, braces and all
    if (open > pos) {
      pieces.push_back({expression.substr(pos, open - pos), -1});
      format += pieces.back().text;
    }
    const std::string name = expression.substr(open + 1, close - open - 1);
    const std::int32_t column = fields ? fields->IndexOf(name) : -1;
    if (column < 0) return false;
    auto slot = static_cast<std::int32_t>(std::find(names.begin(), names.end(), name) - names.begin());
    if (slot == static_cast<std::int32_t>(names.size())) {
      if (slot >= kMaxFields) return false;
      names.push_back(name);
      indexes.push_back(column);
    }
    char placeholder[5];
    FormatPlaceholder(placeholder, "%%%d", slot);
    format += placeholder;
    pieces.push_back({std::string(), slot});
    pos = close + 1;
  }
  if (pos < expression.size()) {
    pieces.push_back({expression.substr(pos), -1});
    format += pieces.back().text;
  }

  strExpression_ = expression;
  strFormat_ = std::move(format);
  vecPieces_ = std::move(pieces);
  vecFieldIndexes_ = std::move(indexes);
  return true;
}

std::string KyLabel::BuildText(const KyAttributeRow& row) const {
  std::string text;
  for (const Piece& piece : vecPieces_)
    text += piece.slot < 0 ? piece.text : row.GetValueAsString(vecFieldIndexes_[piece.slot]);
  return text;
}

void KyLabel::Place(KyDrawingSurface* surface, std::int32_t sx, std::int32_t sy, Text& text) {
  const KyTextSymbol& style = *pTextSymbol_;
  const bool unitOffsets = style.GetOffsetWidthUnit() != 0 || style.GetOffsetHeightUnit() != 0;
  // Without unit offsets the centre is known before the size.
  const bool centreKnown = bSmartLabel_ && pRects_ && !unitOffsets;
  const std::int32_t centreX = Clamp32(static_cast<double>(sx) + style.GetOffsetXPixelUnit());
  const std::int32_t centreY = Clamp32(static_cast<double>(sy) + style.GetOffsetYPixelUnit());
  // A label whose centre lies in a taken place cannot be reserved, whatever
  // its size: most candidates of a crowded map end here, unmeasured.
  if (centreKnown && pRects_->IsTaken(centreX, centreY)) return;
  if (!text.bMeasured) {
    std::u16string key(text.text);
    auto found = text.sizes->find(key);
    if (found == text.sizes->end()) {
      // The text's first word bounds its size from below: the text is one
      // line, the word then a blank and more glyphs that only widen it, and
      // as tall as its tallest run; centred on the same point, the word's
      // rectangle lies inside the text's. When even that one is taken, the
      // text is refused before it is measured (words repeat far more often
      // than whole texts do).
      const std::size_t blank = centreKnown ? key.find(u' ') : std::u16string::npos;
      if (blank != std::u16string::npos && blank > 0) {
        auto word = text.sizes->try_emplace(key.substr(0, blank)).first;
        if (word->second.first == 0) surface->MeasureText(word->first.c_str(), &word->second.first, &word->second.second);
        if (pRects_->IsTaken(centreX, centreY, word->second.first, word->second.second)) return;
      }
      found = text.sizes->try_emplace(std::move(key)).first;
      surface->MeasureText(text.text, &found->second.first, &found->second.second);
    }
    text.w = found->second.first;
    text.h = found->second.second;
    text.bMeasured = true;
  }
  const std::int32_t w = text.w, h = text.h;
  // The same offsets DrawText applies, so the reserved place is where the text goes.
  const std::int32_t dx = Clamp32(static_cast<double>(style.GetOffsetWidthUnit()) * w + style.GetOffsetXPixelUnit());
  const std::int32_t dy = Clamp32(static_cast<double>(style.GetOffsetHeightUnit()) * h + style.GetOffsetYPixelUnit());
  const std::int32_t cx = Clamp32(static_cast<double>(sx) + dx);
  const std::int32_t cy = Clamp32(static_cast<double>(sy) + dy);
  if (bSmartLabel_) {
    if (pRects_ && !pRects_->TryAdd(cx, cy, w, h)) return;
    pTextSymbol_->DrawText(surface, sx, sy, text.text, 0);
    return;
  }
  // Drawn whatever is there, and its place is still taken against later smart labels.
  pTextSymbol_->DrawText(surface, sx, sy, text.text, 0);
  if (pRects_) pRects_->TryAdd(cx, cy, w, h);
}

void KyLabel::CollectAnchors(const KyShapeRow& feature, std::uint32_t kind, const KyViewTransform& view,
                             std::vector<Anchor>* out) const {
  auto add = [&](double x, double y) { out->push_back({view.WorldToScreenX(x), view.WorldToScreenY(y)}); };
  KyPoint2D p{0, 0};
  switch (kind) {
    case kKyContentPoint:
      if (feature.GetVertexCount() > 0) {
        feature.GetVertex(0, &p);
        add(p.x, p.y);
      }
      break;
    case kKyContentMultiPoint:
      for (int i = 0, n = feature.GetVertexCount(); i < n; ++i) {
        feature.GetVertex(i, &p);
        add(p.x, p.y);
      }
      break;
    case kKyContentPolygon: {
      // A polygon without area has no centroid and, unless a scan line
      // finds its inside, no label.
      bool found = bAlwaysOnPolygon_ && feature.GetScanLineLabelPoint(&p);
      if (!found) {
        KyPoint2D centroid{std::numeric_limits<double>::quiet_NaN(), 0};
        feature.GetPolygonCentroid(&centroid);
        found = centroid.x == centroid.x;
        if (found) p = centroid;
      }
      if (found) add(p.x, p.y);
      break;
    }
    case kKyContentPolyline:
      // The middle of each part: between vertex n / 2 and the one after it.
      for (int part = 0, parts = feature.GetPartCount(); part < parts; ++part) {
        const int n = feature.GetVertexCountFromPart(part);
        if (n < 1) continue;
        KyPoint2D a{0, 0}, b{0, 0};
        feature.GetVertexFromPart(part, n / 2, &a);
        feature.GetVertexFromPart(part, (n / 2 + 1) % n, &b);
        add((a.x + b.x) / 2, (a.y + b.y) / 2);
      }
      break;
    default:
      break;
  }
}

void KyLabel::DrawAlongParts(KyDrawingSurface* surface, const KyShapeRow& feature, const KyViewTransform& view,
                             const char16_t* text, std::vector<KyPoint2D>* line) {
  for (int part = 0, parts = feature.GetPartCount(); part < parts; ++part) {
    const int n = feature.GetVertexCountFromPart(part);
    if (n < 1) continue;
    // The list starts at the part's right end, so the characters, which run
    // toward its start, read from left to right.
    KyPoint2D first{0, 0}, last{0, 0};
    feature.GetVertexFromPart(part, 0, &first);
    feature.GetVertexFromPart(part, n - 1, &last);
    const bool reverse = last.x > first.x;
    line->resize(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
      KyPoint2D p{0, 0};
      feature.GetVertexFromPart(part, i, &p);
      (*line)[static_cast<std::size_t>(reverse ? n - 1 - i : i)] = {static_cast<double>(view.WorldToScreenX(p.x)),
                                                                    static_cast<double>(view.WorldToScreenY(p.y))};
    }
    pTextSymbol_->DrawTextAlongLine(surface, line->data(), n, text, bRotateRepeat_, nSpaceBetweenChar_,
                                    nSpaceBetweenWord_);
  }
}

void KyLabel::Draw(KyDrawingSurface* surface, const KyViewTransform* view, const bool* abort) {
  if (!surface || !view || !pLayer_) return;
  const int width = view->GetScreenWidth();
  const int height = view->GetScreenHeight();
  KyFloatBox query;
  query.xmin = static_cast<float>(view->ScreenToWorldX(-kQueryMarginPixels));
  query.xmax = static_cast<float>(view->ScreenToWorldX(width + kQueryMarginPixels));
  query.ymin = static_cast<float>(view->ScreenToWorldY(height + kQueryMarginPixels));
  query.ymax = static_cast<float>(view->ScreenToWorldY(-kQueryMarginPixels));

  pTextSymbol_->Apply(surface);
  // A section of its own: the redraw around it keeps its own start.
  KyConsoleLogger* logger = g_Logger;
  const std::int64_t started = logger ? logger->StartSection(true) : 0;

  auto* access = dynamic_cast<KyShapeMapAccess*>(pLayer_->GetAccess());
  KyObjectSet* set = access ? access->GetObjectSet() : nullptr;
  KyAttributeTable* table = access ? access->GetAttributeTable() : nullptr;
  KyAttributeRowStore* store = table ? table->GetRowStore() : nullptr;
  const std::uint32_t kind = set ? set->GetContentKind() : kKyContentGraphic;
  const bool labelled = store && (kind == kKyContentPoint || kind == kKyContentPolyline ||
                                  kind == kKyContentPolygon || kind == kKyContentMultiPoint);

  const KyTextSymbol& style = *pTextSymbol_;
  // Without unit offsets a label's centre is known before its text: a
  // candidate whose every centre is taken is refused unread and unmeasured.
  const bool centresKnown = bSmartLabel_ && pRects_ && style.GetOffsetWidthUnit() == 0 && style.GetOffsetHeightUnit() == 0;
  char16_t wide[kMaxTextChars + 1];
  SizeCache sizes;
  std::vector<Anchor> anchors;
  std::vector<KyPoint2D> line;
  KyObjectSet::Iterator it;
  if (labelled) set->First(it);
  while (KyMapItem* item = labelled ? set->Next(it) : nullptr) {
    if (KyIsAborted(abort)) {
      pTextSymbol_->Restore(surface);
      return;
    }
    if (!Intersects(*item->GetExtent(), query)) continue;
    const std::uint32_t id = item->GetId();
    auto* feature = static_cast<KyShapeRow*>(item);  // vector sets hold feature records
    if (!feature->LoadGeometry()) continue;
    const bool bent = kind == kKyContentPolyline && bRotateEnable_;
    anchors.clear();
    if (!bent) CollectAnchors(*feature, kind, *view, &anchors);
    if (centresKnown)
      anchors.erase(std::remove_if(anchors.begin(), anchors.end(),
                                   [&](const Anchor& a) {
                                     return pRects_->IsTaken(Clamp32(static_cast<double>(a.x) + style.GetOffsetXPixelUnit()),
                                                             Clamp32(static_cast<double>(a.y) + style.GetOffsetYPixelUnit()));
                                   }),
                    anchors.end());
    if ((bent || !anchors.empty()) && table->LoadRow(id)) {
      const KyAttributeRow* row = store->FindRow(id);
      const std::string text = row ? BuildText(*row) : std::string();
      if (!text.empty()) {
        AnsiToWide(text.c_str(), wide);  // cut at a character boundary to fit
        Text label{wide, &sizes};
        for (const Anchor& a : anchors) Place(surface, a.x, a.y, label);
        if (bent) DrawAlongParts(surface, *feature, *view, wide, &line);
      }
      table->ReleaseRow(id);  // rows changed by editing stay
    }
    feature->UnloadGeometry();
  }

  if (logger) logger->EndSection(started, true);
  pTextSymbol_->Restore(surface);
}
