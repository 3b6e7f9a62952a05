// Tool.
#include "control/automation/Tool.h"

#include "control/automation/EsriShpFileHandler.h"
#include "control/automation/FieldSetDefine.h"
#include "control/automation/KyAutomation.h"
#include "control/automation/Projection.h"
#include "platform/com/ComPtr.h"

// Creates the handler first and its shapefile second. An FSD that is not our object reaches
// CreateShapefile as a null define.
HRESULT Tool::CreateEsriShpFileHandler(BSTR FileName, KyShapeTypeEnum ShapeType, IFieldSetDefine* FSD,
                                       IEsriShpFileHandler** pVal) {
  if (!pVal) return E_POINTER;
  *pVal = nullptr;
  const FieldSetDefine* define = KyGetImplementation<FieldSetDefine>(FSD);
  return KyGuard([&]() -> HRESULT {
    CComPtr<IEsriShpFileHandler> handler;
    HRESULT hr = KyHandOut<EsriShpFileHandler>(&handler);
    if (FAILED(hr)) return hr;
    auto* impl = KyGetImplementation<EsriShpFileHandler>(handler.Get());
    // A file that cannot be created is no COM error: the client gets S_OK and null, so it must
    // test the pointer. Detach hands over the reference only on success.
    if (!impl->CreateShapefile(KyTextIn(FileName), ShapeType, define)) return S_OK;  // released: closes its files
    *pVal = handler.Detach();
    return S_OK;
  });
}

HRESULT Tool::CreateProjection(IProjection** pVal) { return KyHandOut<Projection>(pVal); }
