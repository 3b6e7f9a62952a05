// What the label tests share: shape layers over shapefiles written by the
// test, with a label manager drawing their labels onto a map image whose map
// units are pixels (map y up, screen y down), as the renderer draws them
// after the layers.
#pragma once

#include <gtest/gtest.h>
#include <shapefil.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/labels/KyLabel.h"
#include "engine/labels/LabelControl.h"
#include "engine/symbols/KyTextSymbol.h"
#include "tests/engine/drawers/KyDrawerFixture.h"

namespace kytest {

// Rows of text values, one per field.
using Rows = std::vector<std::vector<std::string>>;

class LabelScene {
 public:
  // Square scenes show map units as pixels.
  LabelScene(int width, int height) : scene_(width, height) {}

  // A layer over base "name" with the features and a table of the fields
  // (all text, 40 wide) and rows; fewer rows than features leave the last
  // features without one.
  KyShapeMapLayer* AddLayer(const std::string& name, int shpType, const std::vector<Feature>& features,
                            const std::vector<std::string>& fields, const Rows& rows) {
    const std::string base = dir_ / name;
    WriteShp(base, shpType, features);
    std::vector<Field> defs;
    for (const std::string& f : fields) defs.push_back({f, 'C', 40, 0});
    WriteDbf(base + ".dbf", defs, rows);
    // The texts are UTF-8; shapelib's header claims language driver 87
    // (read as ISO-8859-1), so the ".cpg" says what they are.
    std::ofstream(base + ".cpg") << "UTF-8";
    layers_.push_back(OpenLayer(base, name));
    return layers_.back().get();
  }
  // A label of layer made as the automation makes one: refused (null) when
  // the expression does not parse.
  KyLabel* AddLabel(KyLayer* layer, const std::string& expression) {
    auto* label = new KyLabel(layer, expression, labels_.GetRectList());
    if (!label->IsExpressionValid()) {
      delete label;
      return nullptr;
    }
    labels_.AddLabel(label);
    return label;
  }
  void Draw(double scale = 1000) { labels_.DrawLabels(&scene_.Canvas().S(), &scene_.View(), &bAbort_, scale); }
  // The layers through the drawer set, in the order added, as the renderer
  // draws them before the labels.
  void DrawLayers() {
    for (auto& layer : layers_) scene_.Draw(layer.get());
  }

  LabelControl& Labels() { return labels_; }
  KySymbolCanvas& Canvas() { return scene_.Canvas(); }
  KyViewTransform& View() { return scene_.View(); }
  bool& Abort() { return bAbort_; }
  // The box of the pixels that are not white in columns x0 to x1 (all by
  // default): left, top, right, bottom; all -1 when there are none.
  std::vector<int> Ink(int x0 = 0, int x1 = 1 << 30) {
    std::vector<int> box = {-1, -1, -1, -1};
    KySymbolCanvas& c = scene_.Canvas();
    for (int y = 0; y < c.Height(); ++y)
      for (int x = std::max(x0, 0); x <= std::min(x1, c.Width() - 1); ++x) {
        if (c.At(x, y) == RGB(255, 255, 255)) continue;
        if (box[0] < 0 || x < box[0]) box[0] = x;
        if (box[1] < 0) box[1] = y;
        box[2] = std::max(box[2], x);
        box[3] = y;
      }
    return box;
  }

 private:
  TempDir dir_;
  DrawScene scene_;
  std::vector<std::unique_ptr<KyShapeMapLayer>> layers_;
  LabelControl labels_;  // deleted before the layers its labels name
  bool bAbort_ = false;
};

// Black text without a halo, so that only the glyphs leave ink.
inline void PlainBlack(KyLabel* label) {
  label->GetTextSymbol()->SetOutlineEnable(false);
  label->GetTextSymbol()->SetFontName("DejaVu Sans");
}

}  // namespace kytest
