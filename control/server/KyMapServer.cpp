// The component server Brellin-Ky: its module (class objects from the object
// map, lock count, registration from the type library's scripts) and the five
// entry points. Loading the library sets up the module only; objects are made
// by the class objects on request. There is no interface-marshalling code:
// the component serves in-process clients only.
#include "control/KyMapControl.h"
#include "control/KyMapLibServer.h"
#include "control/automation/AttributeRow.h"
#include "control/automation/AttributeTable.h"
#include "control/automation/BubbleChartDefine.h"
#include "control/automation/ChartLayer.h"
#include "control/automation/ChartSeries.h"
#include "control/automation/CircleGraphicElement.h"
#include "control/automation/Constants.h"
#include "control/automation/Coordinate.h"
#include "control/automation/CoordinateList.h"
#include "control/automation/CoordinateListCollection.h"
#include "control/automation/Edit.h"
#include "control/automation/EllipseGraphicElement.h"
#include "control/automation/EsriShpFileHandler.h"
#include "control/automation/Extension.h"
#include "control/automation/Extensions.h"
#include "control/automation/Extent.h"
#include "control/automation/FieldSet.h"
#include "control/automation/FieldSetDefine.h"
#include "control/automation/FillSymbol.h"
#include "control/automation/LineSymbol.h"
#include "control/automation/MapTheme3D.h"
#include "control/automation/MapThemeEqual.h"
#include "control/automation/MapThemeNone.h"
#include "control/automation/MapThemeRange.h"
#include "control/automation/MapThemeSimilarity.h"
#include "control/automation/PointSymbol.h"
#include "control/automation/GraphicLayer.h"
#include "control/automation/GridCellColorTable.h"
#include "control/automation/GridCells.h"
#include "control/automation/GridMapLayer.h"
#include "control/automation/ImageMapLayer.h"
#include "control/automation/KyExtension.h"
#include "control/automation/Label.h"
#include "control/automation/LabelFont.h"
#include "control/automation/LabelIterator.h"
#include "control/automation/Labels.h"
#include "control/automation/LabelTextBox.h"
#include "control/automation/LabelTextEffect.h"
#include "control/automation/LabelTextOffset.h"
#include "control/automation/LabelTextRotate.h"
#include "control/automation/Layers.h"
#include "control/automation/PieChartDefine.h"
#include "control/automation/PointGraphicElement.h"
#include "control/automation/PolygonGraphicElement.h"
#include "control/automation/PolylineGraphicElement.h"
#include "control/automation/Projection.h"
#include "control/automation/RectangleGraphicElement.h"
#include "control/automation/ResourceIterator.h"
#include "control/automation/Resources.h"
#include "control/automation/ShapeMapLayer.h"
#include "control/automation/ShapeResource.h"
#include "control/automation/ShapeRow.h"
#include "control/automation/ShapeTable.h"
#include "control/automation/SpatialOperator.h"
#include "control/automation/TileMapLayer.h"
#include "control/automation/Tool.h"
#include "control/automation/ValueList.h"
#include "control/automation/ValueListCollection.h"
#include "control/automation/Visiblility.h"
#include "control/automation/BubbleChartLegendElement.h"
#include "control/automation/HorizontalBarLegendElement.h"
#include "control/automation/HorizontalLayoutLegendElement.h"
#include "control/automation/Legend.h"
#include "control/automation/Legends.h"
#include "control/automation/PieChartLegendElement.h"
#include "control/automation/SolidColorFillBoxLegendElement.h"
#include "control/automation/TextLegendElement.h"
#include "control/automation/VerticalBarLegendElement.h"
#include "control/automation/VerticalLayoutLegendElement.h"
#include "platform/com/KyComModule.h"

namespace {

// Every class once: its registration data and its (aggregatable) creator.
const KyObjectMapEntry kObjectMap[] = {
#define KY_OBJECT_CLASS(Name) KyObjectEntry<Name>(kCoclass_##Name),
#include "control/server/KyObjectMap.def"
#undef KY_OBJECT_CLASS
};

KyComModule g_Module(kKyMapLibInfo, kObjectMap);

}  // namespace

// S_FALSE while objects, class objects or server locks of the module live.
extern "C" KY_COM_EXPORT HRESULT DllCanUnloadNow() { return g_Module.DllCanUnloadNow(); }

// CLASS_E_CLASSNOTAVAILABLE for a class the object map does not serve (among
// them MapTheme and GraphicElement, which the type library only describes).
extern "C" KY_COM_EXPORT HRESULT DllGetClassObject(REFCLSID rclsid, REFIID riid, LPVOID* ppv) {
  return g_Module.DllGetClassObject(rclsid, riid, ppv);
}

// The AppID, the type library and every class in object-map order, machine
// wide, as one change of the registry; nothing is written when a script fails.
extern "C" KY_COM_EXPORT HRESULT DllRegisterServer() { return g_Module.DllRegisterServer(); }

// The classes, the type library and the AppID; the first failure is returned.
extern "C" KY_COM_EXPORT HRESULT DllUnregisterServer() { return g_Module.DllUnregisterServer(); }

// "user" (any case) registers under the current user's class root only;
// install registers and, when that fails, unregisters again.
extern "C" KY_COM_EXPORT HRESULT DllInstall(BOOL bInstall, LPCOLESTR pszCmdLine) {
  return g_Module.DllInstall(bInstall, pszCmdLine);
}

// The type library KyMapLib, which the registration names this module for.
extern "C" KY_COM_EXPORT HRESULT DllGetTypeLib(ITypeLib** ppTLib) { return g_Module.DllGetTypeLib(ppTLib); }
