// OLE_COLOR translation.
#include <gtest/gtest.h>

#include "platform/com/OleColor.h"

// Runs a table of OLE_COLOR values through OleTranslateColor: plain RGB values, system colour
// indexes and the forms that are refused.
TEST(OleColorTest, TranslatesPlainAndSystemColours) {
  struct Case {
    OLE_COLOR in;
    HRESULT hr;
    COLORREF out;
  };
  const Case cases[] = {
      {RGB(1, 2, 3), S_OK, RGB(1, 2, 3)},     {0x00FFFFFF, S_OK, RGB(255, 255, 255)},
      {0x80000005, S_OK, RGB(255, 255, 255)},  // window
      {0x80000008, S_OK, RGB(0, 0, 0)},        // window text
      {0x8000000F, S_OK, RGB(212, 208, 200)},  // button face
      {0x8000001E, S_OK, RGB(236, 233, 216)},  // the last index, 30
      {0x8000001F, E_INVALIDARG, 0},          {0x80010005, E_INVALIDARG, 0},
      {0x02123456, S_OK, 0x123456},   // palette-relative: its RGB part
      {0x01000003, E_INVALIDARG, 0},  // palette index: no palettes here
      {0x7F000000, E_INVALIDARG, 0},
  };
  for (const Case& c : cases) {
    // A value that no case expects, so the second check shows that a refused colour leaves out
    // untouched.
    COLORREF out = 0xDEADBEEF;
    EXPECT_EQ(OleTranslateColor(c.in, nullptr, &out), c.hr) << std::hex << c.in;
    EXPECT_EQ(out, c.hr == S_OK ? c.out : 0xDEADBEEF) << std::hex << c.in;
  }
  // The result pointer may be null; the call then only tells whether the colour is valid.
  EXPECT_EQ(OleTranslateColor(0x80000005, nullptr, nullptr), S_OK);
}
