// The one-line members of the symbol objects: read or write the engine
// symbol the object works on; one whose owner is gone answers
// CO_E_OBJNOTCONNECTED (gets write 0 first).
#pragma once

#include "control/automation/KyAutomation.h"

template <class Model, class T, class Read>
HRESULT KySymbolGet(Model* model, T* pVal, Read read) {
  if (!pVal) return E_POINTER;
  *pVal = T{};
  if (!model) return CO_E_OBJNOTCONNECTED;
  *pVal = static_cast<T>(read(*model));
  return S_OK;
}

template <class Model, class Write>
HRESULT KySymbolPut(Model* model, Write write) {
  if (!model) return CO_E_OBJNOTCONNECTED;
  write(*model);
  return S_OK;
}
