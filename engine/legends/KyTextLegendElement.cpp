/*
 * Keeps a text twice: as given, and as a bounded UTF-16 copy which both measuring and drawing use.
 * UpdateSize stores the measured size as the configured one, so it has to run before the layout
 * for a new text to get a fitting box.
 */
#include "engine/legends/KyTextLegendElement.h"

#include <vector>

#include "core/surface/KyDrawingSurface.h"
#include "platform/gdiplus/Gdiplus.h"
#include "platform/kernel/CodePage.h"

KyTextLegendElement::KyTextLegendElement(const std::string& name)
    : KyLegendElement(name, kText), pTextSymbol_(std::make_unique<KyTextSymbol>()) {
  bFullClientWidth_ = true;
  bFullClientHeight_ = true;
}

void KyTextLegendElement::SetText(const std::string& text) {
  strText_ = text;
  // Cleared first, so empty or unconvertible text shows nothing instead of the previous one.
  szText_[0] = 0;
  if (text.empty()) return;
  const int size = static_cast<int>(text.size());
  const int n = MultiByteToWideChar(CP_ACP, 0, text.data(), size, nullptr, 0);
  if (n <= 0) return;
  std::vector<WCHAR> wide(static_cast<std::size_t>(n));
  if (MultiByteToWideChar(CP_ACP, 0, text.data(), size, wide.data(), n) != n) return;
  // Cut to the buffer; a surrogate pair is never split.
  int keep = n < kTextChars - 1 ? n : kTextChars - 1;
  // With 100 units keep starts at 79; if unit 78 is a high surrogate its partner would be cut off,
  // so 78 are kept.
  if (keep < n && keep > 0 && wide[keep - 1] >= 0xD800 && wide[keep - 1] < 0xDC00) --keep;
  for (int i = 0; i < keep; ++i) szText_[i] = wide[static_cast<std::size_t>(i)];
  szText_[keep] = 0;
}

void KyTextLegendElement::UpdateSize(KyDrawingSurface* surface) {
  if (!surface) return;
  // The style goes on before measuring, as in Draw, so both work with the same one.
  pTextSymbol_->Apply(surface);
  int width = 0, height = 0;
  surface->MeasureText(szText_, &width, &height);
  configured_.width = width;
  configured_.height = height;
}

void KyTextLegendElement::Draw(KyDrawingSurface* surface) {
  if (!surface) return;
  pTextSymbol_->Apply(surface);
  const bool old = surface->IsAntiAliasText();
  surface->SetAntiAliasText(true);
  // One line, unclipped: the box is the measured text, which the
  // rectangle's own padding would otherwise wrap or cut.
  Gdiplus::StringFormat* format = surface->GetStringFormat();
  const INT flags = format ? format->GetFormatFlags() : 0;
  if (format) format->SetFormatFlags(flags | Gdiplus::StringFormatFlagsNoWrap | Gdiplus::StringFormatFlagsNoClip);
  const Margins& m = margins_;
  surface->DrawTextInRect(szText_, box_.left + m.left, box_.top + m.top, box_.width - m.left - m.right,
                          box_.height - m.top - m.bottom, bHorizontalCenter_ ? 1 : 0, bVerticalCenter_ ? 1 : 0);
  // The format belongs to the surface, so its flags are put back for later texts.
  if (format) format->SetFormatFlags(flags);
  surface->SetAntiAliasText(old);
}
