// Base of every legend element and of the legend itself: a named box with
// margins, measured, laid out, arranged and drawn in four steps by the legend
// manager. The box holds the element's outer size (margins included) once it
// has been laid out; the configured size is what the element asks for (set
// by the host, or measured from its text) and every layout starts from it, so
// a change between two updates shows at the next one.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

class KyDrawingSurface;

class KyLegendElement {
 public:
  // The element kinds, as the automation reports them.
  enum Kind : std::int32_t {
    kText = 1,
    kSolidColorFillBox = 2,
    kHorizontalLayout = 3,
    kVerticalLayout = 4,
    kHorizontalBar = 5,
    kVerticalBar = 6,
    kPieChart = 7,
    kBubbleChart = 8,
    kLegend = 99,
  };
  struct Box {
    std::int32_t top = 0, left = 0, width = 0, height = 0;
  };
  struct Margins {
    std::int32_t top = 1, left = 1, bottom = 1, right = 1;
  };

  KyLegendElement(const std::string& name, std::int32_t kind) : nKind_(kind), strName_(name) {}
  virtual ~KyLegendElement() = default;
  KyLegendElement(const KyLegendElement&) = delete;
  KyLegendElement& operator=(const KyLegendElement&) = delete;

  // Measures what depends on text.
  virtual void UpdateSize(KyDrawingSurface* surface) = 0;
  // Draws the element inside its box.
  virtual void Draw(KyDrawingSurface* surface) = 0;
  // Places the element's top-left at (x, y) and reports its outer size.
  virtual void Layout(std::int32_t x, std::int32_t y, std::int32_t* outWidth, std::int32_t* outHeight) = 0;
  // Distributes space to the children after the layout.
  virtual void Arrange() = 0;

  // Expires when the element is deleted: the automation objects of a tree a
  // legend replaced learn from it that their element is gone.
  std::weak_ptr<const bool> GetLife() const { return pLife_; }
  std::int32_t GetKind() const { return nKind_; }
  void SetName(const std::string& name) { strName_ = name; }
  const std::string& GetName() const { return strName_; }
  void SetMargin(std::int32_t top, std::int32_t right, std::int32_t bottom, std::int32_t left) {
    margins_ = Margins{top, left, bottom, right};
  }
  const Margins& GetMargins() const { return margins_; }
  void SetFullClientWidth(bool on) { bFullClientWidth_ = on; }
  bool IsFullClientWidth() const { return bFullClientWidth_; }
  void SetFullClientHeight(bool on) { bFullClientHeight_ = on; }
  bool IsFullClientHeight() const { return bFullClientHeight_; }
  // The size the element asks for, margins excluded.
  void SetWidth(std::int32_t width) { configured_.width = width; }
  std::int32_t GetWidth() const { return configured_.width; }
  void SetHeight(std::int32_t height) { configured_.height = height; }
  std::int32_t GetHeight() const { return configured_.height; }

  // The laid-out box; containers change it when they arrange their children.
  const Box& GetBox() const { return box_; }
  void SetBoxLeft(std::int32_t left) { box_.left = left; }
  void SetBoxTop(std::int32_t top) { box_.top = top; }
  void SetBoxWidth(std::int32_t width) { box_.width = width; }
  void SetBoxHeight(std::int32_t height) { box_.height = height; }

 protected:
  // The shared layout: the configured size plus the margins, at (x, y).
  void LayoutBox(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height, std::int32_t* outWidth,
                 std::int32_t* outHeight);
  void LayoutConfigured(std::int32_t x, std::int32_t y, std::int32_t* outWidth, std::int32_t* outHeight) {
    LayoutBox(x, y, configured_.width, configured_.height, outWidth, outHeight);
  }

  std::int32_t nKind_;
  std::string strName_;
  Box configured_;
  Box box_;
  Margins margins_;
  bool bFullClientWidth_ = false;
  bool bFullClientHeight_ = false;

 private:
  std::shared_ptr<const bool> pLife_ = std::make_shared<const bool>(true);
};
