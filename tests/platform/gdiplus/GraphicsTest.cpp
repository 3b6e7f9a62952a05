// Behaviour of the GDI+-shaped API beyond pictures: bad input, fonts,
// measuring, pixel access, codecs and threads.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>
#include <vector>

#include "platform/com/KyMemoryStream.h"
#include "platform/gdiplus/Gdiplus.h"
#include "platform/gdiplus/KyFontConfig.h"
#include "tests/support/KyImageFile.h"
#include "tests/support/KyVisualTest.h"

using namespace Gdiplus;
namespace fs = std::filesystem;

namespace {

// Takes a snapshot of the whole bitmap by locking it as 32-bit ARGB and copying Stride * Height
// bytes. The copy has to happen before UnlockBits, because Scan0 is only valid while the lock is
// held. Two snapshots can then be compared with a plain ==.
std::vector<BYTE> Pixels(Bitmap& b) {
  BitmapData d;
  Rect all(0, 0, static_cast<INT>(b.GetWidth()), static_cast<INT>(b.GetHeight()));
  EXPECT_EQ(b.LockBits(&all, ImageLockModeRead, PixelFormat32bppARGB, &d), Ok);
  std::vector<BYTE> out(static_cast<const BYTE*>(d.Scan0), static_cast<const BYTE*>(d.Scan0) + d.Stride * d.Height);
  b.UnlockBits(&d);
  return out;
}

// Runs each bad call against one snapshot of a white bitmap and compares after every call, so a
// failure names the call that drew something. The fill at the end shows that the same Graphics,
// brush and bitmap still work after all the refusals.
TEST(GraphicsTest, BadInputLeavesPixelsUnchangedAndLaterCallsWork) {
  KyPinTestFonts();
  Bitmap b(32, 32, PixelFormat32bppARGB);
  Graphics g(&b);
  g.SetSmoothingMode(SmoothingModeHighQuality);
  g.Clear(Color(255, 255, 255, 255));
  const auto before = Pixels(b);
  const REAL nan = std::nanf(""), inf = INFINITY;
  Pen pen(Color(255, 0, 0, 0), 2.0f);
  SolidBrush brush(Color(255, 255, 0, 0));
  Font font(FontFamily::GenericSansSerif(), 12.0f, FontStyleRegular, UnitPixel);
  GraphicsPath nanPath;
  nanPath.AddLine(0.0f, 0.0f, nan, 4.0f);  // refused by the path itself
  // The lambdas capture by reference, so they act on the one Graphics and the pens and brushes
  // above. Between them they cover NaN, infinity, zero and negative sizes, null pointers and an
  // empty string.
  const std::vector<std::function<Status()>> calls = {
      [&] { return g.DrawLine(&pen, nan, 1.0f, 10.0f, 10.0f); },
      [&] { return g.DrawLine(&pen, 1.0f, 1.0f, inf, 10.0f); },
      [&] { return g.FillRectangle(&brush, 1.0f, 1.0f, nan, 5.0f); },
      [&] { return g.FillRectangle(&brush, 5, 5, -3, 4); },
      [&] { return g.FillEllipse(&brush, 5, 5, 0, 4); },
      [&] { return g.DrawEllipse(&pen, 5.0f, 5.0f, 10.0f, -inf); },
      [&] { return g.FillPie(&brush, 5.0f, 5.0f, 10.0f, 10.0f, nan, 90.0f); },
      [&] { return g.DrawArc(&pen, 5.0f, 5.0f, 10.0f, 10.0f, 0.0f, inf); },
      [&] { return g.DrawLines(&pen, static_cast<const Point*>(nullptr), 3); },
      [&] { return g.FillPath(&brush, &nanPath); },
      [&] { return g.DrawLine(nullptr, 1, 1, 10, 10); },
      [&] { return g.FillRectangle(nullptr, 1, 1, 10, 10); },
      [&] { return g.DrawString(u"", -1, &font, PointF(5, 5), &brush); },
      [&] { return g.DrawString(u"text", -1, &font, PointF(nan, 5), &brush); },
      [&] { return g.DrawString(u"text", -1, &font, RectF(0, 0, -5, 10), nullptr, &brush); },
      [&] { return g.DrawImage(&b, 0, 0, 0, 10); },
      [&] { return g.DrawImage(&b, nan, 0.0f); },
  };
  for (size_t i = 0; i < calls.size(); ++i) {
    // The returned status is dropped on purpose of the check below: only the pixels count here,
    // not which code a call reports.
    calls[i]();
    EXPECT_EQ(Pixels(b), before) << "call " << i;
  }
  EXPECT_EQ(g.FillRectangle(&brush, 0, 0, 8, 8), Ok);
  Color c;
  b.GetPixel(4, 4, &c);
  EXPECT_EQ(c.GetValue(), 0xFFFF0000u);
}

// The pen starts with a style other than solid, so a refused call that still reset or replaced the
// style would show up in GetDashStyle.
TEST(GraphicsTest, InvalidDashesAreRefusedAndThePenKeepsItsStyle) {
  Pen pen(Color(255, 0, 0, 0), 1.0f);
  pen.SetDashStyle(DashStyleDot);
  const REAL zero[] = {0, 0};
  const REAL negative[] = {2, -1};
  const REAL nan[] = {2, std::nanf("")};
  EXPECT_EQ(pen.SetDashPattern(zero, 2), InvalidParameter);
  EXPECT_EQ(pen.SetDashPattern(negative, 2), InvalidParameter);
  EXPECT_EQ(pen.SetDashPattern(nan, 2), InvalidParameter);
  // A count of zero is refused by itself, whatever the array holds.
  EXPECT_EQ(pen.SetDashPattern(zero, 0), InvalidParameter);
  EXPECT_EQ(pen.GetDashStyle(), DashStyleDot);
  EXPECT_EQ(pen.SetDashStyle(static_cast<DashStyle>(9)), InvalidParameter);
  EXPECT_EQ(pen.GetDashStyle(), DashStyleDot);
}

// The expected names hold only for the pinned test fonts, so KyPinTestFonts must run before the
// first family is looked up.
TEST(GraphicsTest, FamiliesExistOnlyWhenInstalled) {
  KyPinTestFonts();
  FontFamily missing(u"No Such Family");
  EXPECT_FALSE(missing.IsAvailable());
  EXPECT_EQ(missing.GetLastStatus(), FontFamilyNotFound);
  // A font built on a missing family stays unavailable; it does not silently fall back to another
  // family.
  Font fromMissing(&missing, 12.0f);
  EXPECT_FALSE(fromMissing.IsAvailable());
  // Any of an installed font's names counts, the Korean name included.
  EXPECT_TRUE(FontFamily(u"NanumGothic").IsAvailable());
  EXPECT_TRUE(FontFamily(u"나눔고딕").IsAvailable());
  EXPECT_TRUE(FontFamily(u"DejaVu Sans").IsAvailable());
  // Not installed although fontconfig would match it to something.
  EXPECT_FALSE(FontFamily(u"Arial").IsAvailable());
  EXPECT_FALSE(FontFamily(u"굴림").IsAvailable());
  WCHAR name[LF_FACESIZE];
  FontFamily::GenericSansSerif()->GetFamilyName(name);
  EXPECT_EQ(std::u16string(name), u"DejaVu Sans");
  FontFamily::GenericSerif()->GetFamilyName(name);
  EXPECT_EQ(std::u16string(name), u"DejaVu Serif");
  EXPECT_FALSE(KyFontConfig::IsFamilyInstalled(""));
}

// Measures the same text in two ways: MeasureString gives a box with an inset at both ends,
// MeasureCharacterRanges gives the bare character cells. At 24 pixels per em the inset is 24 / 6 =
// 4, so the box is 8 wider than the cells and starts 4 to their left. The heights agree.
TEST(GraphicsTest, MeasuringAddsTheSixthOfAnEmInsetOnBothEnds) {
  KyPinTestFonts();
  Bitmap b(4, 4);
  Graphics g(&b);
  Font font(FontFamily::GenericSansSerif(), 24.0f, FontStyleRegular, UnitPixel);
  const WCHAR text[] = u"Measure";
  RectF box;
  ASSERT_EQ(g.MeasureString(text, -1, &font, PointF(10, 20), nullptr, &box), Ok);
  StringFormat format;
  // Position 0 and length 7 cover all seven letters of "Measure".
  CharacterRange all(0, 7);
  format.SetMeasurableCharacterRanges(1, &all);
  Region region;
  // The layout rectangle has no width or height, yet the cells are still expected to span the full
  // text.
  ASSERT_EQ(g.MeasureCharacterRanges(text, -1, &font, RectF(10, 20, 0, 0), &format, 1, &region), Ok);
  RectF cells;
  region.GetBounds(&cells, &g);
  EXPECT_NEAR(box.Width - cells.Width, 2 * 24.0 / 6, 0.01);
  EXPECT_NEAR(cells.X - box.X, 4.0, 0.01);  // the inset before the first cell
  EXPECT_NEAR(box.Height, cells.Height, 0.01);
  EXPECT_NEAR(box.Height, font.GetHeight(&g), 1.0);
  // A range past the text is refused.
  CharacterRange past(5, 9);
  // Starts at 5 and runs for 9 characters, so it would end at 14 in a text of 7.
  format.SetMeasurableCharacterRanges(1, &past);
  EXPECT_EQ(g.MeasureCharacterRanges(text, -1, &font, RectF(0, 0, 0, 0), &format, 1, &region), InvalidParameter);
}

// Colours go in and come out with straight alpha although the bitmap stores them premultiplied.
// Exact equality is asked for only where the rounding of that conversion comes back to the same
// value.
TEST(GraphicsTest, BitmapsKeepStraightAlphaAtTheirInterfaces) {
  Bitmap b(3, 1, PixelFormat32bppARGB);
  EXPECT_EQ(b.SetPixel(0, 0, Color(0x80FF8000)), Ok);
  Color c;
  EXPECT_EQ(b.GetPixel(0, 0, &c), Ok);
  EXPECT_EQ(c.GetValue(), 0x80FF8000u);
  // The bitmap is 3 wide, so x = 3 is the first column outside it.
  EXPECT_EQ(b.GetPixel(3, 0, &c), InvalidParameter);
  // LockBits in straight ARGB, written back through UnlockBits.
  BitmapData d;
  // The locked part begins at x = 1, so values[0] lands in pixel 1 and values[1] in pixel 2. It is
  // a single row, so the copy need not step by the stride.
  Rect r(1, 0, 2, 1);
  ASSERT_EQ(b.LockBits(&r, ImageLockModeRead | ImageLockModeWrite, PixelFormat32bppARGB, &d), Ok);
  const ARGB values[2] = {0x40204080u, 0xFF0000FFu};
  std::memcpy(d.Scan0, values, sizeof values);
  ASSERT_EQ(b.UnlockBits(&d), Ok);
  b.GetPixel(1, 0, &c);
  EXPECT_EQ(c.GetA(), 0x40);
  // At alpha 0x40 (64) one stored step is worth 255 / 64, about 4, in the straight colour, hence
  // the tolerance. Red 0x20 is stored as 32 * 64 / 255 = 8.
  EXPECT_NEAR(c.GetR(), 0x20, 4);  // premultiplied inside: low alpha rounds
  EXPECT_NEAR(c.GetB(), 0x80, 4);
  b.GetPixel(2, 0, &c);
  EXPECT_EQ(c.GetValue(), 0xFF0000FFu);
  // Drawing a half-transparent image keeps its colour (no dark fringe).
  Bitmap target(1, 1, PixelFormat32bppARGB);
  Graphics g(&target);
  g.Clear(Color(255, 255, 255, 255));
  Bitmap src(1, 1, PixelFormat32bppARGB);
  src.SetPixel(0, 0, Color(0x800000FFu));
  g.DrawImage(&src, 0, 0);
  target.GetPixel(0, 0, &c);
  // Over white, alpha 128 leaves 255 - 128 = 127 of red, while blue gets 128 from the source and
  // 127 from the background, 255 in all.
  EXPECT_NEAR(c.GetR(), 127, 1);
  EXPECT_EQ(c.GetB(), 255);
}

TEST(GraphicsTest, DibBitmapsWrapTheirBitsWithoutCopying) {
  // An 8-bit palette DIB, as an image page may be decoded.
  struct {
    // The palette must follow the header directly, since the struct is passed as a BITMAPINFO.
    BITMAPINFOHEADER h;
    RGBQUAD colours[2];
  } info{};
  info.h.biSize = sizeof(BITMAPINFOHEADER);
  info.h.biWidth = 2;
  info.h.biHeight = 2;  // bottom-up
  info.h.biPlanes = 1;
  info.h.biBitCount = 8;
  // Zero would mean a full palette of 256 entries for 8 bits, and only two are present here.
  info.h.biClrUsed = 2;
  // RGBQUAD lists blue, green, red, so the third value is the red one.
  info.colours[0] = RGBQUAD{0, 0, 255, 0};  // red
  info.colours[1] = RGBQUAD{255, 0, 0, 0};  // blue
  BYTE bits[8] = {1, 1, 0, 0, 0, 0, 0, 0};  // bottom row blue, top row red
  Bitmap dib(reinterpret_cast<BITMAPINFO*>(&info), bits);
  ASSERT_EQ(dib.GetLastStatus(), Ok);
  EXPECT_EQ(dib.GetPixelFormat(), PixelFormat8bppIndexed);
  Bitmap target(2, 2, PixelFormat32bppARGB);
  Graphics g(&target);
  g.DrawImage(&dib, 0, 0);
  Color c;
  target.GetPixel(0, 0, &c);
  EXPECT_EQ(c.GetValue(), 0xFFFF0000u);
  target.GetPixel(1, 1, &c);
  EXPECT_EQ(c.GetValue(), 0xFF0000FFu);
  // Rows of 2 bytes are padded to 4, so byte 4 begins the second row in memory, which is the top
  // row of a bottom-up DIB. Index 1 turns pixel (0, 0) blue.
  bits[4] = 1;  // the wrapped memory is what is drawn
  g.DrawImage(&dib, 0, 0);
  target.GetPixel(0, 0, &c);
  EXPECT_EQ(c.GetValue(), 0xFF0000FFu);
  // Graphics cannot draw into an indexed image.
  Graphics onIndexed(&dib);
  EXPECT_NE(onIndexed.GetLastStatus(), Ok);
}

// DIBs laid out by colour masks, as an image library hands out 16-bit
// images: the three layouts images use draw in their colours, any other
// mask is refused.
TEST(GraphicsTest, BitfieldDibsDrawByTheirMasks) {
  // With BI_BITFIELDS the three masks stand right behind the header, in the order red, green,
  // blue.
  struct {
    BITMAPINFOHEADER h;
    DWORD masks[3];
  } info{};
  info.h = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), 2, 1, 1, 16, BI_BITFIELDS, 0, 0, 0, 0, 0};
  // One mask layout with two stored pixels, the format the bitmap should report and the ARGB
  // values they should draw as. A full 5-bit or 6-bit channel must widen to 255.
  struct Case {
    WORD bpp;
    DWORD r, g, b;
    std::uint32_t left, right;  // pixels as stored
    PixelFormat format;
    std::uint32_t expectLeft, expectRight;
  };
  const Case cases[] = {
      {16, 0xF800, 0x07E0, 0x001F, 0xF800, 0x07E0, PixelFormat16bppRGB565, 0xFFFF0000u, 0xFF00FF00u},
      {16, 0x7C00, 0x03E0, 0x001F, 0x7C00, 0x001F, PixelFormat16bppRGB555, 0xFFFF0000u, 0xFF0000FFu},
      {32, 0xFF0000, 0xFF00, 0xFF, 0x00123456, 0x00FF0000, PixelFormat32bppRGB, 0xFF123456u, 0xFFFF0000u},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    info.h.biBitCount = c.bpp;
    info.masks[0] = c.r;
    info.masks[1] = c.g;
    info.masks[2] = c.b;
    std::uint32_t bits[2] = {};
    // Two 16-bit pixels fill one 32-bit row exactly, with the left one in the low half because
    // memory is little-endian. In the first case that gives 0x07E0F800. At 32 bits each pixel has
    // its own word.
    if (c.bpp == 16)
      bits[0] = c.left | (c.right << 16);
    else
      bits[0] = c.left, bits[1] = c.right;
    Bitmap dib(reinterpret_cast<BITMAPINFO*>(&info), bits);
    ASSERT_EQ(dib.GetLastStatus(), Ok);
    EXPECT_EQ(dib.GetPixelFormat(), c.format);
    Bitmap target(2, 1, PixelFormat32bppARGB);
    Graphics g(&target);
    EXPECT_EQ(g.DrawImage(&dib, 0, 0), Ok);
    Color px;
    target.GetPixel(0, 0, &px);
    EXPECT_EQ(px.GetValue(), c.expectLeft);
    target.GetPixel(1, 0, &px);
    EXPECT_EQ(px.GetValue(), c.expectRight);
  }
  info.h.biBitCount = 16;
  // Only the red mask is replaced; green and blue keep the values of the last case, 0xFF00 and
  // 0xFF.
  info.masks[0] = 0x000F;  // a layout no image uses
  std::uint32_t bits[1] = {};
  Bitmap odd(reinterpret_cast<BITMAPINFO*>(&info), bits);
  EXPECT_EQ(odd.GetLastStatus(), InvalidParameter);
}

// Inverting white must give black in the image itself, which shows that the DC works on the
// image's pixels. The DC is released before the pixel is read back.
TEST(GraphicsTest, ImageHdcDrawsIntoTheImage) {
  Bitmap b(8, 8, PixelFormat32bppRGB);
  Graphics g(&b);
  g.Clear(Color(255, 255, 255, 255));
  HDC dc = g.GetHDC();
  ASSERT_NE(dc, nullptr);
  SetROP2(dc, R2_NOT);
  MoveToEx(dc, 0, 2, nullptr);
  // LineTo leaves out its end point, so ending at x = 8 covers columns 0 to 7, the full row.
  LineTo(dc, 8, 2);
  g.ReleaseHDC(dc);
  Color c;
  b.GetPixel(3, 2, &c);
  EXPECT_EQ(c.GetValue(), 0xFF000000u);
}

// The Graphics is made before any bitmap is selected and is not told about the later selection.
// The same fill fails first and then succeeds, so the target must be looked up when drawing, not
// at construction.
TEST(GraphicsTest, AGraphicsOnADcDrawsIntoTheBitmapSelectedAtEachCall) {
  HDC dc = CreateCompatibleDC(nullptr);
  Graphics g(dc);
  SolidBrush brush(Color(255, 0, 128, 255));
  EXPECT_NE(g.FillRectangle(&brush, 0, 0, 4, 4), Ok);  // no bitmap yet: nothing to draw into
  BITMAPINFO info{};
  info.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), 4, 4, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ previous = SelectObject(dc, bitmap);
  EXPECT_EQ(g.FillRectangle(&brush, 0, 0, 4, 4), Ok);
  // With 4 pixels per row, index 5 is the second pixel of the second row in memory, well inside
  // the fill. The mask drops the top byte, which holds no colour in this format.
  EXPECT_EQ(static_cast<const std::uint32_t*>(bits)[5] & 0xFFFFFF, 0x0080FFu);
  // A bitmap cannot be deleted while it is selected, so the old object goes back into the DC
  // first.
  SelectObject(dc, previous);
  DeleteObject(bitmap);
  DeleteDC(dc);
}

// The caller asks for the size, allocates one block and has it filled with the codec entries
// together with the strings they point to. The size therefore has to be taken from
// GetImageEncodersSize, not worked out from count. The order of the list is checked too.
TEST(GraphicsTest, EncodersAreListedInOneBlock) {
  UINT count = 0, size = 0;
  ASSERT_EQ(GetImageEncodersSize(&count, &size), Ok);
  ASSERT_EQ(count, 5u);
  std::vector<BYTE> block(size);
  auto* list = reinterpret_cast<ImageCodecInfo*>(block.data());
  ASSERT_EQ(GetImageEncoders(count, size, list), Ok);
  const char16_t* mimes[] = {u"image/bmp", u"image/jpeg", u"image/gif", u"image/tiff", u"image/png"};
  for (UINT i = 0; i < count; ++i) {
    EXPECT_EQ(std::u16string(list[i].MimeType), mimes[i]);
    // The texts live inside the caller's block.
    EXPECT_GE(reinterpret_cast<const BYTE*>(list[i].MimeType), block.data());
    EXPECT_LT(reinterpret_cast<const BYTE*>(list[i].MimeType), block.data() + size);
  }
  // One byte too few is refused.
  EXPECT_EQ(GetImageEncoders(count, size - 1, list), InvalidParameter);
}

// Gives each codec test a fresh temporary directory and removes it with its contents afterwards,
// so tests can reuse file names and can check that nothing was written.
class CodecTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the X characters in place, so this has to be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/kycodec-XXXXXX";
    dir_ = mkdtemp(pattern);
  }
  void TearDown() override { fs::remove_all(dir_); }
  // Finds an encoder's CLSID by its MIME type, using the size-then-fill pair of calls. An unknown
  // type gives an all-zero CLSID.
  CLSID Encoder(const char16_t* mime) {
    UINT count = 0, size = 0;
    GetImageEncodersSize(&count, &size);
    std::vector<BYTE> block(size);
    auto* list = reinterpret_cast<ImageCodecInfo*>(block.data());
    GetImageEncoders(count, size, list);
    for (UINT i = 0; i < count; ++i)
      if (std::u16string(list[i].MimeType) == mime) return list[i].Clsid;
    return CLSID{};
  }
  // Widens byte by byte, which is right only for ASCII; the paths built here are ASCII.
  std::u16string Wide(const std::string& s) { return std::u16string(s.begin(), s.end()); }
  std::string dir_;
};

// Checks the file with KyReadImage as well as by loading it into a Bitmap, so an error that saving
// and loading share would not go unnoticed.
TEST_F(CodecTest, PngKeepsStraightAlphaThroughSaveAndLoad) {
  Bitmap b(2, 1, PixelFormat32bppARGB);
  b.SetPixel(0, 0, Color(0xFF102030u));
  b.SetPixel(1, 0, Color(0x00000000u));
  const std::string path = dir_ + "/alpha.png";
  const CLSID png = Encoder(u"image/png");
  ASSERT_EQ(b.Save(Wide(path).c_str(), &png), Ok);
  KyRgbaImage read;
  ASSERT_TRUE(KyReadImage(path, &read));
  EXPECT_TRUE(read.hasAlpha);
  // Four bytes per pixel in the order blue, green, red, alpha: index 2 is the first pixel's red, 3
  // its alpha and 7 the second pixel's alpha.
  EXPECT_EQ(read.bgra[3], 255);
  EXPECT_EQ(read.bgra[2], 0x10);
  EXPECT_EQ(read.bgra[7], 0);
  Bitmap loaded(Wide(path).c_str());
  ASSERT_EQ(loaded.GetLastStatus(), Ok);
  EXPECT_EQ(loaded.GetWidth(), 2u);
  Color c;
  loaded.GetPixel(0, 0, &c);
  EXPECT_EQ(c.GetValue(), 0xFF102030u);
  loaded.GetPixel(1, 0, &c);
  EXPECT_EQ(c.GetA(), 0);
}

// Noise compresses badly, so the file spans many data chunks: every pixel
// must come back, opaque as RGB and translucent as straight RGBA.
TEST_F(CodecTest, PngOfManyChunksKeepsEveryPixel) {
  const CLSID png = Encoder(u"image/png");
  for (const PixelFormat format : {PixelFormat24bppRGB, PixelFormat32bppARGB}) {
    SCOPED_TRACE(format == PixelFormat24bppRGB ? "24-bit" : "32-bit");
    const bool alpha = format == PixelFormat32bppARGB;
    Bitmap b(301, 203, format);
    // A fixed start value, set again for each format, makes every run draw the same noise.
    std::uint32_t seed = 12345;
    for (int y = 0; y < 203; ++y)
      for (int x = 0; x < 301; ++x) {
        seed = seed * 1664525u + 1013904223u;
        b.SetPixel(x, y, Color(alpha ? seed : (seed | 0xFF000000u)));
      }
    const std::string path = dir_ + "/noise.png";
    ASSERT_EQ(b.Save(Wide(path).c_str(), &png), Ok);
    // The 24-bit picture alone has 301 * 203 * 3 = 183309 bytes of noise, so even that file should
    // pass 131072 bytes.
    EXPECT_GT(fs::file_size(path), 2u * 65536u);
    KyRgbaImage read;
    ASSERT_TRUE(KyReadImage(path, &read));
    ASSERT_EQ(read.width, 301);
    ASSERT_EQ(read.height, 203);
    EXPECT_EQ(read.hasAlpha, alpha);
    // Counts mismatches and checks once, so a broken codec does not report 61103 separate
    // failures.
    int wrong = 0;
    for (int y = 0; y < 203; ++y)
      for (int x = 0; x < 301; ++x) {
        Color c;
        // The expected value is read back from the bitmap, not taken from the seed, because
        // translucent colours are already rounded when they are stored.
        b.GetPixel(x, y, &c);
        const std::uint8_t* p = &read.bgra[4 * (static_cast<std::size_t>(y) * 301 + x)];
        // Alpha and red are widened to unsigned before shifting; an int shifted by 24 could run
        // into its sign bit.
        const std::uint32_t got = (std::uint32_t{p[3]} << 24) | (std::uint32_t{p[2]} << 16) | (p[1] << 8) | p[0];
        // A fully transparent pixel keeps no colour.
        if (got != c.GetValue() && !(alpha && c.GetA() == 0 && p[3] == 0)) ++wrong;
      }
    EXPECT_EQ(wrong, 0);
  }
}

// A few bytes whose header claims a huge image are refused from the header,
// before anything is allocated for the pixels: beyond 2^27 pixels, or beyond
// 4 M pixels from a file of less than 1/4096 of the decoded size. Pictures of
// ordinary size load, and so does a large one that compresses well.
TEST_F(CodecTest, AHeaderClaimingAHugeImageIsRefused) {
  // Builds a 70-byte BMP: 54 bytes of headers and 16 of pixel data, whatever size the header
  // claims. That is exactly enough for 2 x 2 at 24 bits, where each row of 6 bytes is padded to 8.
  auto bmp = [](std::int32_t width, std::int32_t height) {
    std::string b(54 + 16, '\0');
    // Writes a number at an offset, lowest byte first, as BMP headers need it.
    auto put = [&b](std::size_t at, std::uint32_t v, int bytes) {
      for (int k = 0; k < bytes; ++k) b[at + k] = static_cast<char>((v >> (8 * k)) & 0xFF);
    };
    b[0] = 'B';
    b[1] = 'M';
    put(2, static_cast<std::uint32_t>(b.size()), 4);
    put(10, 54, 4);  // pixels start
    put(14, 40, 4);  // info header size
    put(18, static_cast<std::uint32_t>(width), 4);
    put(22, static_cast<std::uint32_t>(height), 4);
    put(26, 1, 2);   // planes
    put(28, 24, 2);  // bits per pixel
    return b;
  };
  struct Case {
    std::int32_t width, height;
    Status status;
  };
  // The first case has 2^28 pixels, over the 2^27 limit. The second has 113967178, under that
  // limit, but 456 MB / 4096 is about 111 KB and the file has 70 bytes. The third has exactly
  // 4194304 pixels, which is not beyond 4 M, so the file size does not matter.
  const Case cases[] = {
      {16384, 16384, OutOfMemory},  // 1 GB decoded
      {37, 3080194, OutOfMemory},   // 456 MB from 70 bytes
      {2048, 2048, Ok},             // 16 MB: any file may hold it
      {2, 2, Ok},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    const std::string path = dir_ + "/claim.bmp";
    { std::ofstream(path, std::ios::binary | std::ios::trunc) << bmp(c.width, c.height); }
    // The stream above was a temporary and is closed by now, so the whole file can be read.
    Bitmap b(Wide(path).c_str());
    EXPECT_EQ(b.GetLastStatus(), c.status);
    if (c.status == Ok) {
      EXPECT_EQ(b.GetWidth(), static_cast<UINT>(c.width));
    }
  }
  // 3000 x 2000 of one colour: 24 MB decoded from a PNG of a few KB.
  Bitmap plain(3000, 2000, PixelFormat24bppRGB);
  const std::string png = dir_ + "/plain.png";
  const CLSID pngClsid = Encoder(u"image/png");
  // With 6 million pixels the ratio rule applies: 24000000 / 4096 is about 5860 bytes, and the
  // saved file must not be smaller than that to load.
  ASSERT_EQ(plain.Save(Wide(png).c_str(), &pngClsid), Ok);
  Bitmap loaded(Wide(png).c_str());
  EXPECT_EQ(loaded.GetLastStatus(), Ok);
  EXPECT_EQ(loaded.GetHeight(), 2000u);
}

// Failure must show as a status on an image of zero width, whether the data comes from a file,
// from memory or from a stream.
TEST_F(CodecTest, UndecodableInputGivesAFailedImage) {
  const std::string text = dir_ + "/not-an-image.png";
  { std::ofstream(text) << "plain text, not a picture"; }
  EXPECT_NE(Bitmap(Wide(text).c_str()).GetLastStatus(), Ok);
  EXPECT_EQ(Bitmap(Wide(dir_ + "/missing.png").c_str()).GetLastStatus(), FileNotFound);
  // A PNG cut short at several lengths.
  Bitmap b(16, 16, PixelFormat32bppARGB);
  const std::string path = dir_ + "/whole.png";
  const CLSID png = Encoder(u"image/png");
  ASSERT_EQ(b.Save(Wide(path).c_str(), &png), Ok);
  std::ifstream in(path, std::ios::binary);
  // The extra parentheses keep this from being parsed as a function declaration.
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The cuts leave nothing, half the signature, the 8-byte signature alone, the signature with the
  // 25-byte header chunk, and half the file.
  for (size_t cut : {size_t{0}, size_t{4}, size_t{8}, size_t{33}, bytes.size() / 2}) {
    // Even undecodable data gives an object to query, and the caller owns it.
    std::unique_ptr<Bitmap> part(Bitmap::FromMemory(bytes.data(), cut));
    EXPECT_NE(part->GetLastStatus(), Ok) << cut;
    EXPECT_EQ(part->GetWidth(), 0u);
  }
  std::unique_ptr<Bitmap> whole(Bitmap::FromMemory(bytes.data(), bytes.size()));
  EXPECT_EQ(whole->GetLastStatus(), Ok);
  EXPECT_EQ(whole->GetWidth(), 16u);
  // Through a memory stream, as tiles arrive: written, then decoded.
  IStream* stream = nullptr;
  ASSERT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, &stream), S_OK);
  ULONG written = 0;
  stream->Write(bytes.data(), static_cast<ULONG>(bytes.size()), &written);
  // The stream is not rewound after the write, so decoding must not depend on its current
  // position.
  std::unique_ptr<Bitmap> fromStream(Bitmap::FromStream(stream));
  EXPECT_EQ(fromStream->GetLastStatus(), Ok);
  EXPECT_EQ(fromStream->GetHeight(), 16u);
  // Cuts the stream to 8 bytes, which leaves only the PNG signature.
  stream->SetSize(ULARGE_INTEGER{{8, 0}});  // now a cut PNG
  std::unique_ptr<Bitmap> cut(Bitmap::FromStream(stream));
  EXPECT_NE(cut->GetLastStatus(), Ok);
  stream->Release();
}

TEST_F(CodecTest, SaveRefusesUnknownEncodersAndBadQualities) {
  Bitmap b(4, 4, PixelFormat24bppRGB);
  const std::string path = dir_ + "/x.jpg";
  CLSID unknown{1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};
  EXPECT_NE(b.Save(Wide(path).c_str(), &unknown), Ok);
  // EncoderParameter holds a pointer to this variable, so it must stay alive until Save returns.
  // JPEG quality runs from 0 to 100, which makes 101 the first value too high.
  ULONG quality = 101;
  EncoderParameters params{};
  params.Count = 1;
  params.Parameter[0] = EncoderParameter{EncoderQuality, 1, EncoderParameterValueTypeLong, &quality};
  const CLSID jpeg = Encoder(u"image/jpeg");
  EXPECT_EQ(b.Save(Wide(path).c_str(), &jpeg, &params), InvalidParameter);
  // Neither refused save may leave a file behind, not even an empty one.
  EXPECT_TRUE(fs::is_empty(dir_));
}

TEST(GraphicsThreadTest, ThreadsDrawTextAtTheSameTime) {
  // The rendering thread and tile fetch threads draw text into their own
  // targets at once; each thread keeps its own font map.
  KyPinTestFonts();
  // Everything the drawing uses is local to the call, so the threads share only what the library
  // keeps inside.
  auto draw = [](std::vector<BYTE>* out) {
    Bitmap b(120, 30, PixelFormat32bppARGB);
    Graphics g(&b);
    g.SetTextRenderingHint(TextRenderingHintAntiAliasGridFit);
    Font font(FontFamily::GenericSansSerif(), 14.0f, FontStyleRegular, UnitPixel);
    SolidBrush brush(Color(255, 0, 0, 0));
    // Repeating makes the threads likely to overlap. Each round clears first, so the final picture
    // is the same as after a single round.
    for (int i = 0; i < 50; ++i) {
      g.Clear(Color(255, 255, 255, 255));
      g.DrawString(u"Thread 한글", -1, &font, PointF(2, 4), &brush);
    }
    *out = Pixels(b);
  };
  // Sized before the threads start, so the pointers handed to them stay valid.
  std::vector<std::vector<BYTE>> results(4);
  std::vector<std::thread> threads;
  for (auto& r : results) threads.emplace_back(draw, &r);
  // All threads must have ended before their results are read.
  for (auto& t : threads) t.join();
  for (const auto& r : results) EXPECT_EQ(r, results[0]);
  // Something was drawn.
  EXPECT_NE(std::count(results[0].begin(), results[0].end(), 0xFF), static_cast<long>(results[0].size()));
}

}  // namespace
