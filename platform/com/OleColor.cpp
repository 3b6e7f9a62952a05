// OLE_COLOR translation with the default system colour scheme, the values a
// freshly installed desktop of the platform shows (the scheme the design's
// colours were picked against).
#include "platform/com/OleColor.h"

namespace {

constexpr COLORREF kSystemColours[] = {
    RGB(212, 208, 200),  //  0 scroll bar
    RGB(58, 110, 165),   //  1 desktop background
    RGB(10, 36, 106),    //  2 active caption
    RGB(128, 128, 128),  //  3 inactive caption
    RGB(212, 208, 200),  //  4 menu
    RGB(255, 255, 255),  //  5 window
    RGB(0, 0, 0),        //  6 window frame
    RGB(0, 0, 0),        //  7 menu text
    RGB(0, 0, 0),        //  8 window text
    RGB(255, 255, 255),  //  9 caption text
    RGB(212, 208, 200),  // 10 active border
    RGB(212, 208, 200),  // 11 inactive border
    RGB(128, 128, 128),  // 12 application workspace
    RGB(10, 36, 106),    // 13 highlight
    RGB(255, 255, 255),  // 14 highlight text
    RGB(212, 208, 200),  // 15 button face
    RGB(128, 128, 128),  // 16 button shadow
    RGB(128, 128, 128),  // 17 grey text
    RGB(0, 0, 0),        // 18 button text
    RGB(212, 208, 200),  // 19 inactive caption text
    RGB(255, 255, 255),  // 20 button highlight
    RGB(64, 64, 64),     // 21 3-D dark shadow
    RGB(212, 208, 200),  // 22 3-D light
    RGB(0, 0, 0),        // 23 tooltip text
    RGB(255, 255, 225),  // 24 tooltip background
    RGB(181, 181, 181),  // 25 (unused slot)
    RGB(0, 0, 128),      // 26 hot-tracked item
    RGB(166, 202, 240),  // 27 active caption gradient
    RGB(192, 192, 192),  // 28 inactive caption gradient
    RGB(49, 106, 197),   // 29 menu highlight
    RGB(236, 233, 216),  // 30 menu bar
};

}  // namespace

HRESULT OleTranslateColor(OLE_COLOR clr, HPALETTE /*hpal*/, COLORREF* pcolorref) {
  COLORREF result;
  switch (clr >> 24) {
    case 0x00:
      result = clr;
      break;
    case 0x02:
      result = clr & 0x00FFFFFFu;
      break;
    case 0x80: {
      const DWORD index = clr & 0x00FFFFFFu;
      if (index >= sizeof kSystemColours / sizeof kSystemColours[0]) return E_INVALIDARG;
      result = kSystemColours[index];
      break;
    }
    default:  // palette indexes (0x01) and everything else
      return E_INVALIDARG;
  }
  if (pcolorref) *pcolorref = result;
  return S_OK;
}
