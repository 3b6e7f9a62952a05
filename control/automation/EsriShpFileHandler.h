// EsriShpFileHandler: writes a new shapefile feature by feature through
// shapelib, its attribute records into the dBASE table beside it (when the
// handler has one). Made by ITool::CreateEsriShpFileHandler; the files are
// complete once closed (Close or the final release).
//
// A feature is checked whole before anything is written: one that cannot be
// written (wrong member for the file's type, a value list that does not fit
// the table, a closed handler) writes neither its record nor its shape, so
// the table and the shapes never get out of step.
#pragma once

#include <shapefil.h>

#include <string>

#include "control/KyMapLibServer.h"
#include "control/automation/KyImplementation.h"
#include "platform/com/ComObject.h"

class FieldSetDefine;

class EsriShpFileHandler : public CComObjectRoot,
                           public KyDispatchImpl<IEsriShpFileHandler>,
                           public KyImplementationOf<EsriShpFileHandler> {
 public:
  using Interfaces = KyInterfaceList<IEsriShpFileHandler, IDispatch, IKyImplementation>;

  ~EsriShpFileHandler();
  void FinalRelease() { CloseFiles(); }

  // Point and multipoint files take one list, polyline and polygon files
  // one part per list.
  HRESULT AddMultiPart(ICoordinateListCollection* Coords, IValueList* Attributes, VARIANT_BOOL* pVal) override;
  // A point file takes the first point, a multipoint file every point, a
  // polyline or polygon file one part of every point. Rings are written as
  // given (nothing closes or orders them).
  HRESULT AddSinglePart(ICoordinateList* Coords, IValueList* Attributes, VARIANT_BOOL* pVal) override;
  // Point files only.
  HRESULT AddPoint(DOUBLE X, DOUBLE Y, IValueList* Attributes, VARIANT_BOOL* pVal) override;
  // Closes both files; a second call does nothing.
  HRESULT Close() override;

  // Creates base.shp and base.shx (and base.dbf with the columns of define)
  // for base = fileName without its extension. False when shapeType is no
  // file type, when either file exists already, or when shapelib fails; the
  // files this call made are removed again then.
  bool CreateShapefile(const std::string& fileName, LONG shapeType, const FieldSetDefine* define);

 private:
  struct Feature;
  // Writes the record and the shape of one feature checked by Check.
  bool Write(const Feature& feature, IValueList* attributes);
  // The attribute values for the table, or false when they do not fit it.
  bool CheckAttributes(IValueList* attributes, std::vector<std::string>& values) const;
  void CloseFiles();

  DBFHandle hDbf_ = nullptr;  // null when the handler has no table
  SHPHandle hShp_ = nullptr;  // null once closed (or for a handler a client made)
  int nShpType_ = 0;          // the shapelib type of the file
};
