// The interface header generated from KyMapLib.kyidl: the interfaces, their
// DISPIDs and the enumeration values that hosts compile against.
#include <gtest/gtest.h>

#include <type_traits>
#include <vector>

#include "control/KyMapLib.h"

// Members in declaration order, DISPIDs from 1, a get and put sharing one.
static_assert(IKyMapControlDispId::Layers == 1);
static_assert(IKyMapControlDispId::MapBackgoundColor == 13);
static_assert(IKyMapControlDispId::MetersPerPixel == 36);
static_assert(IEditDispId::AllowDeleteByKeyboard == 14 && IEditDispId::AddRow == 22);
static_assert(ISpatialOperatorDispId::Simplify == 21);
static_assert(IConstantsDispId::FloatType == 11 && IConstantsDispId::ShapeTypeMultiPoint == 22);
static_assert(IValueListCollectionDispId::Count == 2);
static_assert(IKyExtensionDispId::Stop == 4);
static_assert(IKyMapControlEventsDispId::OnLayerConnectionError == 1);
static_assert(IKyMapControlEventsDispId::OnBeforeMapDrawing == 14);

// The values are also the engine's codes.
static_assert(KyUnknownLayerType == 99 && KyImageMapLayerType == 4);
static_assert(KyUnknown == 9 && KyBottomRight == 8);
static_assert(KyEditMode == 4 && KyDashDotDot == 4 && KyString == 5);
static_assert(KyMultiPoint == 10 && KyRectangle == 5);
static_assert(KyPolygonGeometry == 2 && KyBubble == 1 && Ky3DPieChart == 2 && KyGradientBubbleChart == 2);
static_assert(KyShapaMap3DTheme == 4 && KyShapeMapSimilarityTheme == 3);

TEST(KyTypeLibraryTest, TheLibraryHoldsEveryDualInterfaceOnce) {
  int count = 0;
  KyMapLibInterfaces::ForEach([&](auto*) { ++count; });
  EXPECT_EQ(count, 74);  // with the control's event interface, 75
  // Their ids are distinct from each other and from the library's other ids.
  std::vector<GUID> ids = {LIBID_KyMapLib, APPID_KyMapLib, DIID__IKyMapControlEvents};
  KyMapLibInterfaces::ForEach([&](auto* tag) { ids.push_back(KyIidOf<std::remove_pointer_t<decltype(tag)>>::value); });
  for (std::size_t i = 0; i < ids.size(); ++i)
    for (std::size_t j = i + 1; j < ids.size(); ++j) EXPECT_FALSE(IsEqualGUID(ids[i], ids[j])) << i << " " << j;
}
