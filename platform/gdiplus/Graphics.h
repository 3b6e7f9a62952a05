// The drawing target: a device context's selected bitmap or an image. Draws
// with cairo (geometry) and pango over fontconfig (text) straight into the
// target's pixels, in its own byte layout (24-bit targets included).
//
// Every call checks its input first: NaN or infinite coordinates, negative
// sizes and empty texts return InvalidParameter (or Ok for an empty text)
// and leave the pixels unchanged; a failing call never leaves the object
// unusable. Each drawing call ends with the pixels written, so the target's
// memory can be read or blitted at once (no Flush needed).
//
// A Graphics on a device context draws into the bitmap selected into the DC
// at the time of each call (nothing while none is). GetHDC returns a device
// context drawing into the same pixels; it may be used at any time and
// ReleaseHDC is optional.
//
// One thread at a time, like the platform's. Geometry in one solid colour
// on a 24-bit target may be spread over band workers (SetBandWorkers): the
// calls are prepared on the caller's thread and drawn by the workers in call
// order, each into its own rows, so the pixels are those of one thread.
#pragma once

#include <memory>

#include "platform/gdiplus/GdiplusTypes.h"
#include "platform/gdiplus/Matrix.h"

struct KyPixelBuffer;

namespace Gdiplus {

class Brush;
class Font;
class GraphicsPath;
class Image;
class ImageAttributes;
class Pen;
class Region;
class StringFormat;
struct KyGraphicsCache;
struct KyBandOp;
struct KyBandState;
class KyBandWorkers;

class Graphics {
 public:
  explicit Graphics(HDC hdc);
  explicit Graphics(Image* image);
  ~Graphics();
  Graphics(const Graphics&) = delete;
  Graphics& operator=(const Graphics&) = delete;

  static Graphics* FromHDC(HDC hdc);
  static Graphics* FromImage(Image* image);

  Status SetSmoothingMode(SmoothingMode mode);
  SmoothingMode GetSmoothingMode() const { return nSmoothing_; }
  Status SetTextRenderingHint(TextRenderingHint hint);
  TextRenderingHint GetTextRenderingHint() const { return nTextHint_; }
  Status SetInterpolationMode(InterpolationMode mode);
  InterpolationMode GetInterpolationMode() const { return nInterpolation_; }
  Status SetPixelOffsetMode(PixelOffsetMode mode);
  PixelOffsetMode GetPixelOffsetMode() const { return nPixelOffset_; }

  Status SetTransform(const Matrix* matrix);
  Status GetTransform(Matrix* matrix) const;
  Status ResetTransform();
  Status TranslateTransform(REAL dx, REAL dy, MatrixOrder order = MatrixOrderPrepend);
  Status ScaleTransform(REAL sx, REAL sy, MatrixOrder order = MatrixOrderPrepend);
  Status RotateTransform(REAL angle, MatrixOrder order = MatrixOrderPrepend);

  // Every pixel becomes the colour (alpha included).
  Status Clear(const Color& color);

  Status DrawLine(const Pen* pen, REAL x1, REAL y1, REAL x2, REAL y2);
  Status DrawLine(const Pen* pen, INT x1, INT y1, INT x2, INT y2);
  Status DrawLine(const Pen* pen, const PointF& pt1, const PointF& pt2);
  Status DrawLine(const Pen* pen, const Point& pt1, const Point& pt2);
  Status DrawLines(const Pen* pen, const PointF* points, INT count);
  Status DrawLines(const Pen* pen, const Point* points, INT count);
  Status DrawPolygon(const Pen* pen, const PointF* points, INT count);
  Status DrawPolygon(const Pen* pen, const Point* points, INT count);
  Status DrawRectangle(const Pen* pen, REAL x, REAL y, REAL width, REAL height);
  Status DrawRectangle(const Pen* pen, INT x, INT y, INT width, INT height);
  Status DrawRectangle(const Pen* pen, const Rect& rect);
  Status DrawRectangle(const Pen* pen, const RectF& rect);
  Status DrawEllipse(const Pen* pen, REAL x, REAL y, REAL width, REAL height);
  Status DrawEllipse(const Pen* pen, INT x, INT y, INT width, INT height);
  Status DrawEllipse(const Pen* pen, const Rect& rect);
  Status DrawEllipse(const Pen* pen, const RectF& rect);
  Status DrawArc(const Pen* pen, REAL x, REAL y, REAL width, REAL height, REAL startAngle, REAL sweepAngle);
  Status DrawArc(const Pen* pen, INT x, INT y, INT width, INT height, REAL startAngle, REAL sweepAngle);
  Status DrawArc(const Pen* pen, const Rect& rect, REAL startAngle, REAL sweepAngle);
  Status DrawArc(const Pen* pen, const RectF& rect, REAL startAngle, REAL sweepAngle);
  Status DrawPie(const Pen* pen, REAL x, REAL y, REAL width, REAL height, REAL startAngle, REAL sweepAngle);
  Status DrawPie(const Pen* pen, INT x, INT y, INT width, INT height, REAL startAngle, REAL sweepAngle);
  Status DrawPie(const Pen* pen, const Rect& rect, REAL startAngle, REAL sweepAngle);
  Status DrawPath(const Pen* pen, const GraphicsPath* path);

  Status FillRectangle(const Brush* brush, REAL x, REAL y, REAL width, REAL height);
  Status FillRectangle(const Brush* brush, INT x, INT y, INT width, INT height);
  Status FillRectangle(const Brush* brush, const Rect& rect);
  Status FillRectangle(const Brush* brush, const RectF& rect);
  Status FillPolygon(const Brush* brush, const PointF* points, INT count, FillMode fillMode = FillModeAlternate);
  Status FillPolygon(const Brush* brush, const Point* points, INT count, FillMode fillMode = FillModeAlternate);
  Status FillEllipse(const Brush* brush, REAL x, REAL y, REAL width, REAL height);
  Status FillEllipse(const Brush* brush, INT x, INT y, INT width, INT height);
  Status FillEllipse(const Brush* brush, const Rect& rect);
  Status FillEllipse(const Brush* brush, const RectF& rect);
  Status FillPie(const Brush* brush, REAL x, REAL y, REAL width, REAL height, REAL startAngle, REAL sweepAngle);
  Status FillPie(const Brush* brush, INT x, INT y, INT width, INT height, REAL startAngle, REAL sweepAngle);
  Status FillPie(const Brush* brush, const Rect& rect, REAL startAngle, REAL sweepAngle);
  Status FillPath(const Brush* brush, const GraphicsPath* path);
  Status FillRegion(const Brush* brush, const Region* region);

  // length -1: up to the terminator. At a point the text is placed by the
  // format's alignments around it; in a rectangle it is wrapped to its width
  // (unless NoWrap) and clipped to it (unless NoClip).
  Status DrawString(const WCHAR* text, INT length, const Font* font, const PointF& origin, const StringFormat* format,
                    const Brush* brush);
  Status DrawString(const WCHAR* text, INT length, const Font* font, const RectF& layoutRect,
                    const StringFormat* format, const Brush* brush);
  Status DrawString(const WCHAR* text, INT length, const Font* font, const PointF& origin, const Brush* brush);
  // The box the text takes, inset included.
  Status MeasureString(const WCHAR* text, INT length, const Font* font, const RectF& layoutRect,
                       const StringFormat* format, RectF* boundingBox, INT* codepointsFitted = nullptr,
                       INT* linesFilled = nullptr) const;
  Status MeasureString(const WCHAR* text, INT length, const Font* font, const PointF& origin,
                       const StringFormat* format, RectF* boundingBox) const;
  // One region per range set in the format (the cells of its characters).
  Status MeasureCharacterRanges(const WCHAR* text, INT length, const Font* font, const RectF& layoutRect,
                                const StringFormat* format, INT regionCount, Region* regions) const;

  // At natural size (one image pixel per device pixel).
  Status DrawImage(Image* image, INT x, INT y);
  Status DrawImage(Image* image, REAL x, REAL y);
  Status DrawImage(Image* image, INT x, INT y, INT width, INT height);
  Status DrawImage(Image* image, REAL x, REAL y, REAL width, REAL height);
  Status DrawImage(Image* image, const Rect& destRect);
  Status DrawImage(Image* image, const RectF& destRect);
  // The source rectangle of the image (srcUnit UnitPixel) into destRect.
  Status DrawImage(Image* image, const Rect& destRect, INT srcX, INT srcY, INT srcWidth, INT srcHeight, Unit srcUnit,
                   const ImageAttributes* attributes = nullptr);
  Status DrawImage(Image* image, const RectF& destRect, REAL srcX, REAL srcY, REAL srcWidth, REAL srcHeight,
                   Unit srcUnit, const ImageAttributes* attributes = nullptr);

  HDC GetHDC();
  void ReleaseHDC(HDC hdc);
  // Returns when everything queued for band workers is in the pixels.
  void Flush();

  // From now on strokes, fills and small ellipses in one solid colour on a
  // 24-bit target are queued for workers (not owned; they must outlive the
  // spreading) and drawn band by band; every other call, GetHDC included,
  // first waits for what was queued, so order holds. Queued calls report Ok
  // (their input was checked here; cairo failing later is not reported).
  // While *abort is raised the workers drop what is queued; what they drew
  // stays. Null workers: wait for the queue, then draw on this thread again.
  Status SetBandWorkers(KyBandWorkers* workers, const bool* abort = nullptr);
  Status GetLastStatus() const;

  // For the drawing code: the pixels drawn into (null when there is no target).
  std::shared_ptr<KyPixelBuffer> Target() const;

 private:
  // Draws into the pixels themselves, never from stamps (the stamps' canvas).
  explicit Graphics(std::shared_ptr<KyPixelBuffer> canvas);
  Status SetStatus(Status s) const;
  bool Spreads(const KyPixelBuffer& target) const;  // calls into target go to band workers
  void QueueBandOp(const std::shared_ptr<KyPixelBuffer>& target, KyBandOp&& op);
  void HandOverBands();  // queues the calls gathered so far as one run
  void WaitForBands();   // hands over and waits until the workers are done
  // A small ellipse filled (pen null) or outlined in a solid colour, from
  // its coverage drawn once per size, pen and sub-pixel place; false when the
  // call is not one stamps serve (it is then drawn as a path).
  bool DrawEllipseStamp(const Pen* pen, const Brush* brush, REAL x, REAL y, REAL width, REAL height);
  Status StrokePath(const Pen* pen, const GraphicsPath& path);
  Status FillPathImpl(const Brush* brush, const GraphicsPath& path);
  Status DrawImageImpl(Image* image, const RectF& dest, double sx, double sy, double sw, double sh,
                       const ImageAttributes* attributes);
  Status DrawStringImpl(const WCHAR* text, INT length, const Font* font, const RectF& layout, bool pointLayout,
                        const StringFormat* format, const Brush* brush);

  HDC hdc_ = nullptr;                      // the DC drawn into (referenced), or null
  std::shared_ptr<KyPixelBuffer> pImage_;  // the image's pixels when made on an image
  HDC hImageDc_ = nullptr;                 // made on demand by GetHDC for an image
  Matrix matWorld_;
  SmoothingMode nSmoothing_ = SmoothingModeNone;
  TextRenderingHint nTextHint_ = TextRenderingHintSystemDefault;
  InterpolationMode nInterpolation_ = InterpolationModeBilinear;
  PixelOffsetMode nPixelOffset_ = PixelOffsetModeDefault;
  std::unique_ptr<KyGraphicsCache> pCache_;  // scratch pixels, stamps and the last text layout
  std::unique_ptr<KyBandState> pBands_;      // band workers in use and their scratch, or null
  bool bStamps_ = true;                      // small ellipses may come from stamps
  mutable Status lastResult_ = Ok;
};

}  // namespace Gdiplus
