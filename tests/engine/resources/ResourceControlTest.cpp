// The resource manager over real image files, and what becomes of the point
// symbols it made once their resource is removed: they draw nothing, and a
// removal while another thread draws never frees what that draw reads.
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <memory>
#include <thread>

#include "core/resource/KyImageResource.h"
#include "core/resource/KyShapeResource.h"
#include "engine/drawers/KyGraphicLayerDrawer.h"
#include "engine/resources/ResourceControl.h"
#include "engine/symbols/KyImagePointSymbol.h"
#include "engine/symbols/KyShapePointSymbol.h"
#include "platform/gdiplus/Gdiplus.h"
#include "tests/engine/drawers/KyDrawerFixture.h"
#include "tests/engine/drawers/KyGraphicFixture.h"
#include "tests/support/KyImageFile.h"

namespace kytest {
namespace {

// Exercises ResourceControl with a PNG written afresh for each test and shape resources built in
// memory. Symbols are made from held resources, drawn into small scenes and judged by the pixels
// they leave. The tests own the symbols, which outlive the resources' entries in the manager;
// after a removal the symbols' getters must give null and their draws must leave no ink. The last
// test runs the draws and the removals on two threads at once.
constexpr COLORREF kWhite = RGB(255, 255, 255);

class ResourceControlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    KyRgbaImage image;
    image.width = 6;
    image.height = 4;
    image.bgra.assign(6 * 4 * 4, 0);  // opaque black
    // Four bytes a pixel make 96 bytes for 6 by 4; the loop sets bytes 3, 7 and so on up to 95,
    // the alpha of each pixel.
    for (std::size_t i = 3; i < image.bgra.size(); i += 4) image.bgra[i] = 255;
    ASSERT_TRUE(KyWritePng(png_, image));
    // The name ends in .png but the content is no image, so a refusal has to come from reading the
    // file. The temporary stream closes at the end of the statement, which puts the text on disk
    // before a test opens it.
    std::ofstream(text_) << "plain text\n";
  }

  // A shape resource of one filled circle of radius 5 map units.
  static KyShapeResource* Circle(const std::string& name) {
    // The caller owns the result until AddShapeResource accepts it; after a refusal the caller
    // must delete it.
    auto* resource = new KyShapeResource(name);
    resource->AddElement(Paint(MakeCircle(1, 0, 0, 5), RGB(200, 0, 0), RGB(100, 0, 0)));
    return resource;
  }

  // Must stay declared before the two paths: members are initialised in declaration order, and
  // both paths are built from it.
  TempDir dir_;
  const std::string png_ = dir_ / "pin.png";
  const std::string text_ = dir_ / "readme.png";
};

TEST_F(ResourceControlTest, AddsImagesThatLoadUnderFreeNamesOnly) {
  ResourceControl resources;
  EXPECT_FALSE(resources.AddImageResource("text", text_));
  EXPECT_FALSE(resources.AddImageResource("missing", dir_ / "none.png"));
  // A failed load must not leave an entry behind that holds the name.
  EXPECT_EQ(resources.GetResource("text"), nullptr);
  EXPECT_EQ(resources.GetResource("missing"), nullptr);

  ASSERT_TRUE(resources.AddImageResource("pin", png_));
  KyResource* pin = resources.GetResource("pin");
  ASSERT_NE(pin, nullptr);
  EXPECT_EQ(pin->GetKind(), KyResource::kImage);
  EXPECT_EQ(pin->GetConnectionString(), png_);
  // A held name refuses even a good file and keeps its resource.
  EXPECT_FALSE(resources.AddImageResource("pin", png_));
  EXPECT_EQ(resources.GetResource("pin"), pin);
  EXPECT_EQ(resources.GetResource("Pin"), nullptr) << "names are case-sensitive";

  // Images and shapes share one set of names, so a shape cannot take a name that an image holds.
  KyShapeResource* shape = Circle("pin");
  EXPECT_FALSE(resources.AddShapeResource("pin", shape));
  delete shape;  // still ours
  EXPECT_FALSE(resources.AddShapeResource("null", nullptr));
}

TEST_F(ResourceControlTest, WalksImagesInNameOrderAndFindsByName) {
  ResourceControl resources;
  // Added as C, A, B so that name order differs from the order of adding, with the shape sorted
  // first, where the walk has to skip it.
  ASSERT_TRUE(resources.AddImageResource("C", png_));
  ASSERT_TRUE(resources.AddShapeResource("A", Circle("A")));
  ASSERT_TRUE(resources.AddImageResource("B", png_));
  ResourceControl::iterator it = resources.Begin();
  KyResource* first = resources.NextImageResource(&it);
  KyResource* second = resources.NextImageResource(&it);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(first->ResourceName(), "B");
  EXPECT_EQ(second->ResourceName(), "C");
  EXPECT_EQ(resources.NextImageResource(&it), nullptr);
  // Asking again at the end must give null again, not step past the end.
  EXPECT_EQ(resources.NextImageResource(&it), nullptr);

  ResourceControl::iterator found;
  ASSERT_TRUE(resources.Find("A", &found));
  EXPECT_EQ(found->first, "A");
  // Find left the iterator on the shape A, so the walk passes over it and gives the next image, B.
  EXPECT_EQ(resources.NextImageResource(&found)->ResourceName(), "B");
  EXPECT_FALSE(resources.Find("D", &found));
  EXPECT_TRUE(found == resources.End());

  resources.RemoveResource("D");  // not held: nothing
  resources.RemoveResource("B");
  EXPECT_EQ(resources.GetResource("B"), nullptr);
  ASSERT_NE(resources.GetResource("A"), nullptr);
  resources.RemoveAllResources();
  EXPECT_EQ(resources.GetResource("A"), nullptr);
  EXPECT_TRUE(resources.Begin() == resources.End());
}

TEST_F(ResourceControlTest, MakesSymbolsOnlyFromTheirOwnKind) {
  ResourceControl resources;
  ASSERT_TRUE(resources.AddImageResource("pin", png_));
  ASSERT_TRUE(resources.AddShapeResource("dot", Circle("dot")));
  // The name is held, but by the other kind: the result is null, as it is for a name not held at
  // all.
  EXPECT_EQ(resources.MakeImagePointSymbol("dot"), nullptr);
  EXPECT_EQ(resources.MakeShapePointSymbol("pin"), nullptr);
  EXPECT_EQ(resources.MakeImagePointSymbol("none"), nullptr);

  std::unique_ptr<KyImagePointSymbol> image(resources.MakeImagePointSymbol("pin"));
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->GetResourceName(), "pin");
  // The symbol shares the resource's own image object and does not load a second one.
  EXPECT_EQ(image->GetImage().get(), static_cast<KyImageResource*>(resources.GetResource("pin"))->GetObject());
  // The picture is 6 by 4, so the size matches its width, not its height.
  EXPECT_EQ(image->GetSize(), 6);
  std::unique_ptr<KyShapePointSymbol> shape(resources.MakeShapePointSymbol("dot"));
  ASSERT_NE(shape, nullptr);
  EXPECT_EQ(shape->GetShapeResource().get(), resources.GetResource("dot"));
  EXPECT_EQ(shape->GetPainterTable(), resources.GetGraphicDrawer());
}

// Symbols made before a removal, and their clones, draw nothing afterwards;
// the image symbol keeps its name.
TEST_F(ResourceControlTest, SymbolsOfARemovedResourceDrawNothing) {
  ResourceControl resources;
  ASSERT_TRUE(resources.AddImageResource("pin", png_));
  ASSERT_TRUE(resources.AddShapeResource("dot", Circle("dot")));
  DrawScene scene(40, 40);
  std::unique_ptr<KyImagePointSymbol> image(resources.MakeImagePointSymbol("pin"));
  // Built on the scene's graphic drawer, then given the dot through CopyFrom. The symbol copied
  // from dies at the end of the next statement, so the copy has to hold what it needs by itself.
  std::unique_ptr<KyShapePointSymbol> shape(new KyShapePointSymbol(scene.Drawers().GetGraphicDrawer()));
  shape->CopyFrom(std::unique_ptr<KyShapePointSymbol>(resources.MakeShapePointSymbol("dot")).get());
  std::unique_ptr<KyImagePointSymbol> imageClone(image->Clone());

  // Drawing once while the resources are held proves that both markers leave ink here; without it
  // the blank scene below would show nothing about the removal.
  image->Draw(&scene.Canvas().S(), 10, 20, &scene.View(), &scene.Clipper(), &scene.Abort());
  shape->Draw(&scene.Canvas().S(), 30, 20, &scene.View(), &scene.Clipper(), &scene.Abort());
  EXPECT_EQ(scene.At(10, 20), RGB(0, 0, 0));
  EXPECT_EQ(scene.At(30, 20), RGB(200, 0, 0));

  resources.RemoveResource("pin");
  resources.RemoveResource("dot");
  EXPECT_EQ(image->GetImage(), nullptr);
  EXPECT_EQ(image->GetSize(), 0);
  EXPECT_EQ(image->GetResourceName(), "pin");
  EXPECT_EQ(imageClone->GetImage(), nullptr);
  EXPECT_EQ(shape->GetShapeResource(), nullptr);
  // A new scene, as the first already holds ink.
  DrawScene after(40, 40);
  for (KyPointSymbol* s : {static_cast<KyPointSymbol*>(image.get()), static_cast<KyPointSymbol*>(imageClone.get()),
                           static_cast<KyPointSymbol*>(shape.get())})
    s->Draw(&after.Canvas().S(), 20, 20, &after.View(), &after.Clipper(), &after.Abort());
  int box[4];
  after.Canvas().InkBox(kWhite, box);
  EXPECT_EQ(box[0], -1) << "nothing drawn";
}

// The rendering thread draws markers while the window thread removes their
// resources: each draw holds what it reads until it is done with it.
TEST_F(ResourceControlTest, RemovalWhileAnotherThreadDrawsFreesNothingInUse) {
  for (int round = 0; round < 20; ++round) {
    ResourceControl resources;
    ASSERT_TRUE(resources.AddImageResource("pin", png_));
    ASSERT_TRUE(resources.AddShapeResource("dot", Circle("dot")));
    DrawScene scene(40, 40);
    std::unique_ptr<KyImagePointSymbol> image(resources.MakeImagePointSymbol("pin"));
    KyShapePointSymbol shape(scene.Drawers().GetGraphicDrawer());
    shape.CopyFrom(std::unique_ptr<KyShapePointSymbol>(resources.MakeShapePointSymbol("dot")).get());
    // Set only after a full pass over both symbols, so the removals below cannot begin before the
    // other thread is drawing.
    std::atomic<bool> started{false};
    std::atomic<bool> stop{false};
    std::thread renderer([&] {
      while (!stop) {
        image->Draw(&scene.Canvas().S(), 10, 20, &scene.View(), &scene.Clipper(), &scene.Abort());
        shape.Draw(&scene.Canvas().S(), 30, 20, &scene.View(), &scene.Clipper(), &scene.Abort());
        started = true;
      }
    });
    while (!started) std::this_thread::yield();
    // Even rounds remove the dot first and odd rounds the pin; RemoveAllResources then takes the
    // other one. The drawing loop is not told to stop until both are gone.
    resources.RemoveResource(round % 2 ? "pin" : "dot");
    resources.RemoveAllResources();
    stop = true;
    // The thread uses this round's locals by reference, so it has to end before they are
    // destroyed; destroying a std::thread that is still joinable would also terminate the program.
    renderer.join();
    EXPECT_EQ(image->GetImage(), nullptr);
    EXPECT_EQ(shape.GetShapeResource(), nullptr);
  }
}

}  // namespace
}  // namespace kytest
