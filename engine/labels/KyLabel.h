// A label definition: a shape layer, a text expression such as
// '{NAME} ({CODE})' and the text style that draws, for every feature of the
// layer in view, the expression filled with the feature's attribute values.
// Point and polygon features get one label at their anchor, multipoints one
// at every vertex, polylines one at the middle of every part, straight or
// bent along the part. With SmartLabel on, a label is drawn only where no
// earlier label of the pass took its place.
//
// The expression is parsed once, against the field set the layer has when
// the label is made. Settings are plain values: the window thread stores
// them, the rendering thread reads them at the next draw. Owned by the label
// manager.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/types/KyPoint2D.h"
#include "engine/layers/KyVisibility.h"

class KyAttributeRow;
class KyDrawingSurface;
class KyLabelRectList;
class KyLayer;
class KyShapeRow;
class KyTextSymbol;
class KyViewTransform;

class KyLabel {
 public:
  // Longest label text drawn, in UTF-16 units; longer texts are cut.
  static constexpr int kMaxTextChars = 255;
  // Most distinct fields one expression may name (placeholders %0 to %999).
  static constexpr int kMaxFields = 1000;

  // rects: the label manager's list (not owned). The expression is parsed at
  // once; IsExpressionValid tells the result.
  KyLabel(KyLayer* layer, const std::string& expression, KyLabelRectList* rects);
  ~KyLabel();
  KyLabel(const KyLabel&) = delete;
  KyLabel& operator=(const KyLabel&) = delete;

  // Each '{name}' names a field of the layer's attribute table (exact
  // match); the text between one '{' and the next '}' is the name. A '{'
  // without a '}' after it, and everything else, is literal text. False when
  // a name is not a field, or when more than kMaxFields fields are named:
  // then the expression, format and fields are left as they were.
  bool ParseExpression(const std::string& expression);
  bool IsExpressionValid() const { return bExpressionValid_; }
  const std::string& GetExpressionString() const { return strExpression_; }
  // The expression with each {field} replaced by its placeholder: '%0' for
  // the first field named, '%1' for the next, one per distinct field.
  const std::string& GetFormatString() const { return strFormat_; }
  // The column of each placeholder's field.
  const std::vector<std::int32_t>& GetFieldIndexes() const { return vecFieldIndexes_; }
  // The label text of a row: the literal text of the expression as it is and
  // each field's value in its place. Values are put in as they are: a value
  // that looks like a placeholder or a brace stays text.
  std::string BuildText(const KyAttributeRow& row) const;

  KyLayer* GetLayer() const { return pLayer_; }
  KyTextSymbol* GetTextSymbol() const { return pTextSymbol_.get(); }
  // Handed out borrowed to the automation Visibility object.
  KyVisibility& GetVisibility() { return visibility_; }
  const KyVisibility& GetVisibility() const { return visibility_; }

  bool GetSmartLabel() const { return bSmartLabel_; }
  void SetSmartLabel(bool on) { bSmartLabel_ = on; }
  bool GetAlwaysOnPolygon() const { return bAlwaysOnPolygon_; }
  void SetAlwaysOnPolygon(bool on) { bAlwaysOnPolygon_ = on; }
  bool GetRotateEnable() const { return bRotateEnable_; }
  void SetRotateEnable(bool on) { bRotateEnable_ = on; }
  bool GetRotateRepeat() const { return bRotateRepeat_; }
  void SetRotateRepeat(bool on) { bRotateRepeat_ = on; }
  std::int32_t GetSpaceBetweenChar() const { return nSpaceBetweenChar_; }
  void SetSpaceBetweenChar(std::int32_t pixels) { nSpaceBetweenChar_ = pixels; }
  std::int32_t GetSpaceBetweenWord() const { return nSpaceBetweenWord_; }
  void SetSpaceBetweenWord(std::int32_t pixels) { nSpaceBetweenWord_ = pixels; }

  // Labels the layer's features that lie within 100 pixels of the window,
  // in ascending id order, stopping at the next feature once abort is
  // raised. Features whose row, text or geometry cannot be had are passed
  // over. Rendering thread; the caller has checked the visibility.
  void Draw(KyDrawingSurface* surface, const KyViewTransform* view, const bool* abort);

 private:
  // One run of the expression: literal text, or the value of a field.
  struct Piece {
    std::string text;          // literal text when slot is -1
    std::int32_t slot = -1;    // placeholder number: index into vecFieldIndexes_
  };

  // Sizes measured during one pass, by text: the font stays the same for
  // the whole pass, and names repeat on a map (streets, numbers, kinds).
  using SizeCache = std::unordered_map<std::u16string, std::pair<std::int32_t, std::int32_t>>;

  // A feature's text, measured on first use: its anchors share it.
  struct Text {
    const char16_t* text;
    SizeCache* sizes;
    bool bMeasured = false;
    std::int32_t w = 0, h = 0;  // MeasureText's width and height
  };

  struct Anchor {
    std::int32_t x, y;  // screen pixels
  };

  // The screen anchors of a loaded feature of the content kind, in vertex
  // and part order; text along lines has none.
  void CollectAnchors(const KyShapeRow& feature, std::uint32_t kind, const KyViewTransform& view,
                      std::vector<Anchor>* out) const;
  // Reserves the label's rectangle and draws text at the screen anchor
  // (sx, sy).
  void Place(KyDrawingSurface* surface, std::int32_t sx, std::int32_t sy, Text& text);
  // Bends text along every part of a loaded polyline; line is scratch.
  void DrawAlongParts(KyDrawingSurface* surface, const KyShapeRow& feature, const KyViewTransform& view,
                      const char16_t* text, std::vector<KyPoint2D>* line);

  KyVisibility visibility_;
  KyLayer* pLayer_;                               // not owned
  std::vector<std::int32_t> vecFieldIndexes_;     // column per placeholder
  std::string strExpression_;                     // as given, engine code page
  std::string strFormat_;                         // the expression with placeholders
  std::vector<Piece> vecPieces_;                  // the format, split for filling in
  std::unique_ptr<KyTextSymbol> pTextSymbol_;     // owned
  KyLabelRectList* pRects_;                       // not owned: the label manager's
  bool bAlwaysOnPolygon_ = false;                 // polygons at a point inside, not the centroid
  bool bRotateEnable_ = false;                    // polylines: text bent along the part
  bool bRotateRepeat_ = false;                    // along the part: repeated to its start
  std::int32_t nSpaceBetweenChar_ = 0;            // pixels between characters along a line
  std::int32_t nSpaceBetweenWord_ = 100;          // pixels between repeats along a line
  bool bSmartLabel_ = true;                       // drawn only where no label took the place
  bool bExpressionValid_ = false;
};

// printf-style output of at most 5 bytes into buffer (terminator included);
// with "%%%d" it makes the placeholder of a field number.
int FormatPlaceholder(char buffer[5], const char* format, ...);
