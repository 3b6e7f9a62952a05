// Image resources decoded from real files on disk, and the element ownership
// of shape resources.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "core/graphic/KyCircleGraphicElement.h"
#include "core/resource/KyImageResource.h"
#include "core/resource/KyShapeResource.h"
#include "platform/gdiplus/Gdiplus.h"
#include "tests/core/data/shape/ShapeFixtures.h"
#include "tests/support/KyImageFile.h"

using namespace kytest;

namespace {

// A 5 x 3 PNG, written by the harness's own codec.
std::string WritePng(const std::string& path) {
  KyRgbaImage image;
  image.width = 5;
  image.height = 3;
  // Four bytes for each of the 15 pixels, 60 in all.
  image.bgra.assign(5 * 3 * 4, 200);
  // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that returns
  // a value.
  EXPECT_TRUE(KyWritePng(path, image));
  return path;
}

TEST(KyImageResource, LoadKeepsTheImageAndTheVeryPathGiven) {
  TempDir dir;
  const std::string path = WritePng(dir / "pin.png");
  KyImageResource resource("pin");
  EXPECT_EQ(resource.GetKind(), KyResource::kImage);
  EXPECT_EQ(resource.ResourceName(), "pin");
  EXPECT_EQ(resource.GetObject(), nullptr);
  ASSERT_TRUE(resource.Load(path));
  ASSERT_NE(resource.GetObject(), nullptr);
  EXPECT_EQ(resource.GetObject()->GetWidth(), 5u);
  EXPECT_EQ(resource.GetObject()->GetHeight(), 3u);
  EXPECT_EQ(resource.GetConnectionString(), path);
}

TEST(KyImageResource, WhatIsNoImageLeavesNoImageAndNoConnection) {
  TempDir dir;
  // The name ends in .png but the content is text, so the extension alone must not be enough.
  const std::string text = dir / "notes.png";
  // The temporary stream closes at the end of the statement, so the text is on disk before Load
  // reads it.
  std::ofstream(text) << "not an image at all\n";
  const std::string empty = dir / "empty.png";
  std::ofstream(empty).close();
  const std::string good = WritePng(dir / "good.png");
  // File systems commonly limit one name to 255 bytes, so the length is split between a directory
  // of 200 characters and a file name of 64.
  std::string longPath = dir / (std::string(200, 'b'));
  std::filesystem::create_directory(longPath);
  longPath = WritePng(longPath + "/" + std::string(60, 'c') + ".png");  // over 259 characters
  ASSERT_GT(longPath.size(), 259u);

  // The long path holds a valid PNG, so its length is the only reason left for refusing it.
  for (const std::string& path : {text, empty, dir / "missing.png", dir.path(), longPath, std::string()}) {
    // A new resource for each path, so no result depends on the path before it.
    KyImageResource resource("r");
    EXPECT_FALSE(resource.Load(path)) << path;
    EXPECT_EQ(resource.GetObject(), nullptr) << path;
    EXPECT_EQ(resource.GetConnectionString(), "") << path;
  }
  // A failed load after a good one leaves nothing of the first either.
  KyImageResource resource("r");
  ASSERT_TRUE(resource.Load(good));
  EXPECT_FALSE(resource.Load(text));
  EXPECT_EQ(resource.GetObject(), nullptr);
  EXPECT_EQ(resource.GetConnectionString(), "");
}

TEST(KyShapeResource, OwnsEachElementOnceInTheOrderAdded) {
  KyShapeResource resource("marker");
  EXPECT_EQ(resource.GetKind(), KyResource::kShape);
  // No file of this name is created; loading a shape resource succeeds without one.
  EXPECT_TRUE(resource.Load("anything"));
  EXPECT_FALSE(resource.GetAbsoluteSize());
  // The test never deletes these: once added, they belong to the resource, which destroys them.
  auto* first = new KyCircleGraphicElement(1);
  auto* second = new KyCircleGraphicElement(2);
  EXPECT_TRUE(resource.AddElement(first));
  EXPECT_TRUE(resource.AddElement(second));
  EXPECT_FALSE(resource.AddElement(first)) << "an element held already would be destroyed twice";
  EXPECT_FALSE(resource.AddElement(nullptr));
  // The refused duplicate and the null leave the count at 2, so the valid indexes are 0 and 1, and
  // those just outside give null.
  ASSERT_EQ(resource.GetElementCount(), 2);
  EXPECT_EQ(resource.GetElement(0), first);
  EXPECT_EQ(resource.GetElement(1), second);
  EXPECT_EQ(resource.GetElement(2), nullptr);
  EXPECT_EQ(resource.GetElement(-1), nullptr);
  resource.SetAbsoluteSize(true);
  EXPECT_TRUE(resource.GetAbsoluteSize());
}

}  // namespace
