// OLE_COLOR: the colour automation passes. The high byte says what the rest
// is: 0x00 a COLORREF, 0x80 a system colour index (low byte), 0x01 a palette
// index and 0x02 a palette-relative colour.
#pragma once

#include "platform/kernel/WinTypes.h"

using OLE_COLOR = DWORD;

// The COLORREF an OLE_COLOR stands for. System colours come from the
// platform's default colour scheme (indexes 0 to 30); palette-relative colours
// give their RGB part. E_INVALIDARG for an unknown system index, a palette
// index (no palettes exist here) or another high byte; *pcolorref is then
// unchanged. pcolorref may be null to only validate.
HRESULT OleTranslateColor(OLE_COLOR clr, HPALETTE hpal, COLORREF* pcolorref);
