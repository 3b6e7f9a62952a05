// Tool: the factory of shapefile writers and coordinate converters. Holds
// nothing.
#pragma once

#include "control/KyMapLibServer.h"
#include "control/automation/KyImplementation.h"
#include "platform/com/ComObject.h"

class Tool : public CComObjectRoot, public KyDispatchImpl<ITool>, public KyImplementationOf<Tool> {
 public:
  using Interfaces = KyInterfaceList<ITool, IDispatch, IKyImplementation>;

  // A handler writing a new shapefile (".shp", ".shx" and with FSD ".dbf"
  // beside FileName without its extension); null when the type is none of
  // point, polyline, polygon and multipoint, when either file exists, or
  // when shapelib fails (what this call created is removed again).
  HRESULT CreateEsriShpFileHandler(BSTR FileName, KyShapeTypeEnum ShapeType, IFieldSetDefine* FSD,
                                   IEsriShpFileHandler** pVal) override;
  HRESULT CreateProjection(IProjection** pVal) override;
};
