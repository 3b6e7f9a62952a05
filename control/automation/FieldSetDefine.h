// FieldSetDefine: the attribute columns of a shapefile still to be created,
// in order. Nothing is checked here; shapelib judges names, widths and
// decimals when the table is made.
#pragma once

#include <string>
#include <vector>

#include "control/KyMapLibServer.h"
#include "control/automation/KyImplementation.h"
#include "platform/com/ComObject.h"

class FieldSetDefine : public CComObjectRoot,
                       public KyDispatchImpl<IFieldSetDefine>,
                       public KyImplementationOf<FieldSetDefine> {
 public:
  using Interfaces = KyInterfaceList<IFieldSetDefine, IDispatch, IKyImplementation>;

  struct Column {
    std::string strName;  // engine text
    LONG nType;           // KyFieldTypeEnum: KyInteger, KyDouble or KyString
    LONG nWidth;
    LONG nDecimals;
  };

  HRESULT get_Count(LONG* pVal) override;
  HRESULT AddStringField(BSTR FieldName, LONG Width, VARIANT_BOOL* pVal) override;
  HRESULT AddIntegerField(BSTR FieldName, LONG Width, VARIANT_BOOL* pVal) override;
  HRESULT AddFloatField(BSTR FieldName, LONG Width, LONG Decima, VARIANT_BOOL* pVal) override;

  const std::vector<Column>& GetColumns() const { return vecColumns_; }

 private:
  HRESULT Add(BSTR name, LONG type, LONG width, LONG decimals, VARIANT_BOOL* pVal);

  std::vector<Column> vecColumns_;
};
