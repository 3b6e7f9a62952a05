/*
 * Lays out, measures and draws text with Pango and cairo, following GDI+ rules for alignment,
 * padding and clipping. KyTextLayout::Create converts the UTF-16 text and builds a Pango layout on
 * a context cached per thread; Place then sets the wrapping and computes the origin. The bounds
 * and range rectangles add that origin, so Place has to run before them. KyAppendStringPath takes
 * the same route but records the glyph outlines on a scratch cairo context and turns them into
 * path points.
 */
#include "platform/gdiplus/KyTextEngine.h"

#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include <algorithm>
#include <cmath>

#include "platform/com/KyUtf.h"
#include "platform/gdiplus/Font.h"
#include "platform/gdiplus/GraphicsPath.h"
#include "platform/gdiplus/KyFontConfig.h"
#include "platform/gdiplus/StringFormat.h"

using namespace Gdiplus;

namespace {

// Pango font maps are not thread-safe: each thread keeps its own, remade
// when the font configuration changes.
struct ThreadFonts {
  unsigned nGeneration = 0;
  PangoFontMap* pMap = nullptr;
  // Indexed by hinted (bit 0) plus mono (bit 1) and filled on first use.
  PangoContext* pContexts[4] = {};  // hinted x mono

  void Reset() {
    for (auto*& c : pContexts) {
      if (c) g_object_unref(c);
      c = nullptr;
    }
    if (pMap) g_object_unref(pMap);
    pMap = nullptr;
  }
  ~ThreadFonts() { Reset(); }
};

thread_local ThreadFonts t_fonts;

// Returns a context borrowed from this thread's cache. A later call may drop it after a font
// configuration change, so whoever keeps it must take a reference, as Create does.
PangoContext* ContextFor(bool hinted, bool mono) {
  const unsigned generation = KyFontConfig::GetGeneration();
  // The map test is needed besides the generation, because a fresh thread starts at generation 0
  // with no map.
  if (t_fonts.nGeneration != generation || !t_fonts.pMap) {
    t_fonts.Reset();
    t_fonts.pMap = pango_cairo_font_map_new();
    if (PANGO_IS_FC_FONT_MAP(t_fonts.pMap))
      pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(t_fonts.pMap), FcConfigGetCurrent());
    t_fonts.nGeneration = generation;
  }
  const int index = (hinted ? 1 : 0) | (mono ? 2 : 0);
  PangoContext*& ctx = t_fonts.pContexts[index];
  if (!ctx) {
    ctx = pango_font_map_create_context(t_fonts.pMap);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, mono ? CAIRO_ANTIALIAS_NONE : CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_subpixel_order(options, CAIRO_SUBPIXEL_ORDER_DEFAULT);
    cairo_font_options_set_hint_style(options, hinted ? CAIRO_HINT_STYLE_FULL : CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, hinted ? CAIRO_HINT_METRICS_ON : CAIRO_HINT_METRICS_OFF);
    pango_cairo_context_set_font_options(ctx, options);
    cairo_font_options_destroy(options);
    pango_cairo_context_set_resolution(ctx, 96.0);
    // Hinted text gets glyph positions on whole pixels; unhinted text keeps fractional positions,
    // so its outlines and measurements are not rounded.
    pango_context_set_round_glyph_positions(ctx, hinted ? TRUE : FALSE);
  }
  return ctx;
}

// The caller frees the result. The size is absolute, in pixels times PANGO_SCALE (12 px becomes
// 12288), so the context's resolution does not scale it again.
PangoFontDescription* MakeDescription(const KyTextStyle& style) {
  PangoFontDescription* desc = pango_font_description_new();
  pango_font_description_set_family(desc, style.family.c_str());
  pango_font_description_set_absolute_size(desc, style.pixelSize * PANGO_SCALE);
  pango_font_description_set_weight(desc, (style.style & FontStyleBold) ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  pango_font_description_set_style(desc, (style.style & FontStyleItalic) ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
  return desc;
}

inline double ToPx(int units) { return static_cast<double>(units) / PANGO_SCALE; }

}  // namespace

// A negative length means the text is zero-terminated; a length of zero or more is returned as
// given, without looking at the text. Null text counts as empty whatever the length.
int KyUtf16Length(const WCHAR* text, int length) {
  if (!text) return 0;
  if (length >= 0) return length;
  int n = 0;
  while (text[n]) ++n;
  return n;
}

std::unique_ptr<KyTextLayout> KyTextLayout::Create(const WCHAR* text, int length, const KyTextStyle& style,
                                                   const StringFormat* format, bool hinted, bool mono) {
  const int n = KyUtf16Length(text, length);
  // Null stands for both empty text and an unusable size, so KyAppendStringPath measures the text
  // again to tell them apart. The upper limit also keeps the size times PANGO_SCALE within an int.
  if (n <= 0 || !std::isfinite(style.pixelSize) || style.pixelSize <= 0 || style.pixelSize > 32767) return nullptr;
  std::unique_ptr<KyTextLayout> t(new KyTextLayout);
  t->strText_.assign(text, text + n);
  // UTF-8 with the byte offset of every UTF-16 unit, for character ranges.
  t->vecByteOfUnit_.resize(static_cast<size_t>(n) + 1);
  for (int i = 0; i < n; ++i) {
    t->vecByteOfUnit_[static_cast<size_t>(i)] = static_cast<int>(t->strUtf8_.size());
    const bool pair =
        text[i] >= 0xD800 && text[i] <= 0xDBFF && i + 1 < n && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF;
    t->strUtf8_ += KyUtf16ToUtf8(std::u16string_view(text + i, pair ? 2 : 1));
    // The low half of a pair gets the offset behind the whole character. An "a", a pair and a "b"
    // give 0, 1, 5, 5, 6: a range over the high half alone covers the character, one over the low
    // half alone is empty.
    if (pair) t->vecByteOfUnit_[static_cast<size_t>(++i)] = static_cast<int>(t->strUtf8_.size());
  }
  // The extra last entry lets a range end at the end of the text.
  t->vecByteOfUnit_[static_cast<size_t>(n)] = static_cast<int>(t->strUtf8_.size());
  t->style_ = style;
  t->bHinted_ = hinted;
  t->bMono_ = mono;
  if (format) {
    t->nAlign_ = format->GetAlignment();
    t->nLineAlign_ = format->GetLineAlignment();
    t->nFlags_ = format->GetFormatFlags();
    t->bTypographic_ = format->IsTypographic();
  }
  // The side padding is a sixth of the em, so 12 px text gets 2 px on each side; typographic
  // formats get none.
  t->dPad_ = t->bTypographic_ ? 0.0 : style.pixelSize / 6.0;
  t->pContext_ = ContextFor(hinted, mono);
  // This reference keeps the context alive after the thread cache drops it. It also keeps its
  // address from being reused, which the pointer comparison in SameAs relies on.
  g_object_ref(t->pContext_);
  t->pLayout_ = pango_layout_new(t->pContext_);
  pango_layout_set_text(t->pLayout_, t->strUtf8_.data(), static_cast<int>(t->strUtf8_.size()));
  PangoFontDescription* desc = MakeDescription(style);
  pango_layout_set_font_description(t->pLayout_, desc);
  // The layout holds its own copy of the description, and below its own reference to the attribute
  // list, so both are released here.
  pango_font_description_free(desc);
  if (style.style & (FontStyleUnderline | FontStyleStrikeout)) {
    PangoAttrList* attrs = pango_attr_list_new();
    if (style.style & FontStyleUnderline)
      pango_attr_list_insert(attrs, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
    if (style.style & FontStyleStrikeout) pango_attr_list_insert(attrs, pango_attr_strikethrough_new(TRUE));
    pango_layout_set_attributes(t->pLayout_, attrs);
    pango_attr_list_unref(attrs);
  }
  return t;
}

KyTextLayout::~KyTextLayout() {
  if (pLayout_) g_object_unref(pLayout_);
  if (pContext_) g_object_unref(pContext_);
}

// Tells whether this layout can serve again for the given text and settings. Only the width and
// height of the rectangle are compared, so after a match at another position Place must still run
// to move the origin. A null format compares as alignment 0, no flags and not typographic.
bool KyTextLayout::SameAs(const std::u16string& text, const KyTextStyle& style, const StringFormat* format, bool hinted,
                          bool mono, const RectF& layout) const {
  if (pContext_ != ContextFor(hinted, mono)) return false;  // made on another thread or configuration
  const int align = format ? format->GetAlignment() : 0;
  const int lineAlign = format ? format->GetLineAlignment() : 0;
  const int flags = format ? format->GetFormatFlags() : 0;
  const bool typographic = format ? format->IsTypographic() : false;
  return text == strText_ && style.family == style_.family && style.pixelSize == style_.pixelSize &&
         style.style == style_.style && align == nAlign_ && lineAlign == nLineAlign_ && flags == nFlags_ &&
         typographic == bTypographic_ && hinted == bHinted_ && mono == bMono_ && layout.Width == rcLayout_.Width &&
         layout.Height == rcLayout_.Height;
}

// Computes the origin and clip for a rectangle. A width or height of zero or less makes X or Y an
// anchor point on that axis instead of the edge of a box. May be called again to move the text;
// line breaking is redone only when the wrap width changes.
void KyTextLayout::Place(const RectF& layout) {
  rcLayout_ = layout;
  const bool pointX = layout.Width <= 0;
  const bool pointY = layout.Height <= 0;
  const bool wrap = !pointX && !(nFlags_ & StringFormatFlagsNoWrap);
  // The padding comes off both sides, so a 100 px box with 2 px padding wraps at 96. The floor of
  // 1 keeps a box narrower than its padding from yielding a negative width, which Pango reads as
  // no wrapping.
  const float width = wrap ? static_cast<float>(std::max(1.0, layout.Width - 2 * dPad_)) : -1.0f;
  // The flag forces the first pass through, whatever value fPlacedWidth_ starts with.
  if (!bPlacedOnce_ || width != fPlacedWidth_) {
    if (wrap) {
      pango_layout_set_width(pLayout_, static_cast<int>(width * PANGO_SCALE));
      pango_layout_set_wrap(pLayout_, PANGO_WRAP_WORD_CHAR);
      pango_layout_set_alignment(pLayout_, nAlign_ == StringAlignmentCenter ? PANGO_ALIGN_CENTER
                                           : nAlign_ == StringAlignmentFar  ? PANGO_ALIGN_RIGHT
                                                                            : PANGO_ALIGN_LEFT);
    } else {
      pango_layout_set_width(pLayout_, -1);
      pango_layout_set_alignment(pLayout_, PANGO_ALIGN_LEFT);
    }
    bPlacedOnce_ = true;
    fPlacedWidth_ = width;
  }
  PangoRectangle logical;
  pango_layout_get_extents(pLayout_, nullptr, &logical);
  const double lx = ToPx(logical.x), lw = ToPx(logical.width), lh = ToPx(logical.height);
  const double X = layout.X, Y = layout.Y, W = layout.Width, H = layout.Height;
  if (wrap) {
    // Pango aligns wrapped lines within the width set above, so the origin is just the padded left
    // edge.
    dOriginX_ = X + dPad_;
  } else if (pointX) {
    if (nAlign_ == StringAlignmentCenter)
      dOriginX_ = X - lw / 2 - lx;
    else if (nAlign_ == StringAlignmentFar)
      dOriginX_ = X - lw - dPad_ - lx;
    else
      dOriginX_ = X + dPad_ - lx;
  } else {
    // Without wrapping Pango has no width to align in, so the block is shifted by hand. Text 40 px
    // wide, set far in a 100 px box with 2 px padding, starts at X + 58. Subtracting lx puts the
    // logical left edge, not the layout origin, at that place.
    if (nAlign_ == StringAlignmentCenter)
      dOriginX_ = X + W / 2 - lw / 2 - lx;
    else if (nAlign_ == StringAlignmentFar)
      dOriginX_ = X + W - dPad_ - lw - lx;
    else
      dOriginX_ = X + dPad_ - lx;
  }
  if (pointY) {
    dOriginY_ = nLineAlign_ == StringAlignmentCenter ? Y - lh / 2 : nLineAlign_ == StringAlignmentFar ? Y - lh : Y;
  } else {
    // Text taller than the box gets a negative offset when centred or far: with H = 20 and lh =
    // 50, centring starts at Y - 15.
    dOriginY_ = nLineAlign_ == StringAlignmentCenter ? Y + (H - lh) / 2
                : nLineAlign_ == StringAlignmentFar  ? Y + H - lh
                                                     : Y;
  }
  // Anchored text has no box to clip to, so both extents must be positive.
  bClip_ = !pointX && !pointY && !(nFlags_ & StringFormatFlagsNoClip);
  rcClip_ = layout;
}

RectF KyTextLayout::InkBounds() const {
  PangoRectangle ink;
  pango_layout_get_extents(pLayout_, &ink, nullptr);
  return RectF(static_cast<REAL>(dOriginX_ + ToPx(ink.x)), static_cast<REAL>(dOriginY_ + ToPx(ink.y)),
               static_cast<REAL>(ToPx(ink.width)), static_cast<REAL>(ToPx(ink.height)));
}

// The logical extents widened by the padding on both sides: text 40 px wide with 2 px padding
// reports 44, starting 2 px left of the text.
RectF KyTextLayout::BoxBounds() const {
  PangoRectangle logical;
  pango_layout_get_extents(pLayout_, nullptr, &logical);
  return RectF(static_cast<REAL>(dOriginX_ + ToPx(logical.x) - dPad_), static_cast<REAL>(dOriginY_ + ToPx(logical.y)),
               static_cast<REAL>(ToPx(logical.width) + 2 * dPad_), static_cast<REAL>(ToPx(logical.height)));
}

int KyTextLayout::LineCount() const { return pango_layout_get_line_count(pLayout_); }

// Counts UTF-16 units, the same units RangeRects takes, so a surrogate pair counts as two.
int KyTextLayout::CodepointCount() const { return static_cast<int>(strText_.size()); }

// Takes a range in UTF-16 units and returns rectangles as tall as their line. A range across
// several lines, or one split by mixed text direction, yields more than one. An empty range or a
// start outside the text yields none, and an end past the text is cut back.
std::vector<RectF> KyTextLayout::RangeRects(int first, int length) const {
  std::vector<RectF> rects;
  const int n = static_cast<int>(strText_.size());
  if (length <= 0 || first < 0 || first >= n) return rects;
  const int last = std::min(n, first + length);
  const int b0 = vecByteOfUnit_[static_cast<size_t>(first)];
  const int b1 = vecByteOfUnit_[static_cast<size_t>(last)];
  PangoLayoutIter* iter = pango_layout_get_iter(pLayout_);
  do {
    PangoLayoutLine* line = pango_layout_iter_get_line_readonly(iter);
    PangoRectangle lineLogical;
    pango_layout_iter_get_line_extents(iter, nullptr, &lineLogical);
    int* ranges = nullptr;
    int count = 0;
    pango_layout_line_get_x_ranges(line, b0, b1, &ranges, &count);
    for (int k = 0; k < count; ++k) {
      const double x0 = ToPx(ranges[2 * k]), x1 = ToPx(ranges[2 * k + 1]);
      // Zero-width pieces would only add empty rectangles.
      if (x1 <= x0) continue;
      rects.emplace_back(static_cast<REAL>(dOriginX_ + x0), static_cast<REAL>(dOriginY_ + ToPx(lineLogical.y)),
                         static_cast<REAL>(x1 - x0), static_cast<REAL>(ToPx(lineLogical.height)));
    }
    // Pango allocates a new array for each line, and the caller has to free it.
    g_free(ranges);
  } while (pango_layout_iter_next_line(iter));
  pango_layout_iter_free(iter);
  return rects;
}

// Draws with the layout's top left at x, y and does not add the origin from Place; the caller
// passes that in, as KyAppendStringPath does with AppendPath.
void KyTextLayout::Show(cairo_t* cr, double x, double y) const {
  cairo_move_to(cr, x, y);
  pango_cairo_show_layout(cr, pLayout_);
}

void KyTextLayout::AppendPath(cairo_t* cr, double x, double y) const {
  cairo_move_to(cr, x, y);
  pango_cairo_layout_path(cr, pLayout_);
}

// Ascent plus descent in pixels from the hinted, antialiased context, with no extra line gap; 0
// when Pango gives no metrics.
double KyLineSpacing(const Font& font) {
  KyTextStyle style{font.GetEngineFamily(), font.GetPixelSize(), font.GetStyle()};
  PangoContext* ctx = ContextFor(true, false);
  PangoFontDescription* desc = MakeDescription(style);
  PangoFontMetrics* metrics = pango_context_get_metrics(ctx, desc, nullptr);
  const double h = metrics ? ToPx(pango_font_metrics_get_ascent(metrics) + pango_font_metrics_get_descent(metrics)) : 0;
  if (metrics) pango_font_metrics_unref(metrics);
  pango_font_description_free(desc);
  return h;
}

Status KyAppendStringPath(GraphicsPath& path, const WCHAR* text, int length, const FontFamily& family, int style,
                          double emSize, const RectF& layout, bool pointLayout, const StringFormat* format) {
  if (!family.IsAvailable()) return InvalidParameter;
  KyTextStyle ts{family.GetEngineName(), emSize, style};
  auto t = KyTextLayout::Create(text, length, ts, format, false, false);
  // Empty text is a success that adds nothing; otherwise the size was unusable.
  if (!t) return KyUtf16Length(text, length) == 0 ? Ok : InvalidParameter;
  // Zero extents make Place treat X and Y as an anchor, so the text neither wraps nor fills a box.
  t->Place(pointLayout ? RectF(layout.X, layout.Y, 0, 0) : layout);
  // One pixel is enough, since the context only collects the path and nothing is painted.
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
  cairo_t* cr = cairo_create(surface);
  t->AppendPath(cr, t->OriginX(), t->OriginY());
  cairo_path_t* cp = cairo_copy_path(cr);
  Status result = Ok;
  if (!cp || cp->status != CAIRO_STATUS_SUCCESS) {
    result = GenericError;
  } else {
    std::vector<PointF> pts;
    std::vector<BYTE> types;
    // Each element is a header followed by its points, and header.length counts both, so the
    // points start at d[1].
    for (int i = 0; i < cp->num_data; i += cp->data[i].header.length) {
      const cairo_path_data_t* d = &cp->data[i];
      switch (d->header.type) {
        case CAIRO_PATH_MOVE_TO:
          // A move right after a close only restates the figure's start.
          pts.emplace_back(static_cast<REAL>(d[1].point.x), static_cast<REAL>(d[1].point.y));
          types.push_back(PathPointTypeStart);
          break;
        case CAIRO_PATH_LINE_TO:
          pts.emplace_back(static_cast<REAL>(d[1].point.x), static_cast<REAL>(d[1].point.y));
          types.push_back(PathPointTypeLine);
          break;
        case CAIRO_PATH_CURVE_TO:
          for (int k = 1; k <= 3; ++k) {
            pts.emplace_back(static_cast<REAL>(d[k].point.x), static_cast<REAL>(d[k].point.y));
            types.push_back(PathPointTypeBezier);
          }
          break;
        case CAIRO_PATH_CLOSE_PATH:
          // GDI+ has no close element; closing is a flag on the figure's last point.
          if (!types.empty()) types.back() |= PathPointTypeCloseSubpath;
          break;
      }
    }
    // Drop figures that are a lone start point.
    std::vector<PointF> keptPts;
    std::vector<BYTE> keptTypes;
    for (size_t i = 0; i < pts.size(); ++i) {
      const bool start = (types[i] & PathPointTypePathTypeMask) == PathPointTypeStart;
      // A start followed by another start, or by nothing, has no segment. The mask ignores a close
      // flag, so a closed lone point goes too.
      const bool alone = start && (i + 1 == pts.size() || (types[i + 1] & PathPointTypePathTypeMask) == 0);
      if (alone) continue;
      keptPts.push_back(pts[i]);
      keptTypes.push_back(types[i]);
    }
    // Starting a figure before and after keeps the outlines from joining an open figure already in
    // the path or whatever is added next.
    path.StartFigure();
    path.AppendRaw(keptPts.data(), keptTypes.data(), keptPts.size());
    path.StartFigure();
  }
  if (cp) cairo_path_destroy(cp);
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  return result;
}
