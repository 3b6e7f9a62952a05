// Saving a control's properties by name into a container's property bag
// (the form text-based containers use): IPersist, IPropertyBag and
// IPersistPropertyBag in their slot order. Values cross as VARIANTs; a
// missing name is E_INVALIDARG from IPropertyBag::Read. Error logs are not
// offered: the pointer exists for the slot signature and is passed on as is.
#pragma once

#include "platform/com/IUnknown.h"
#include "platform/com/Variant.h"

struct IErrorLog;

inline constexpr IID IID_IPersist = {0x0000010C, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
inline constexpr IID IID_IPropertyBag = {0x55272A00, 0x42CB, 0x11CE, {0x81, 0x35, 0x00, 0xAA, 0x00, 0x4B, 0xB8, 0x51}};
inline constexpr IID IID_IPersistPropertyBag = {
    0x37D84F60, 0x42CB, 0x11CE, {0x81, 0x35, 0x00, 0xAA, 0x00, 0x4B, 0xB8, 0x51}};

struct IPersist : public IUnknown {
  virtual HRESULT GetClassID(CLSID* pClassID) = 0;
};

struct IPropertyBag : public IUnknown {
  // pVar->vt on entry is the type wanted (VT_EMPTY: any); the bag converts.
  virtual HRESULT Read(LPCOLESTR pszPropName, VARIANT* pVar, IErrorLog* pErrorLog) = 0;
  virtual HRESULT Write(LPCOLESTR pszPropName, VARIANT* pVar) = 0;
};

struct IPersistPropertyBag : public IPersist {
  virtual HRESULT InitNew() = 0;
  virtual HRESULT Load(IPropertyBag* pPropBag, IErrorLog* pErrorLog) = 0;
  virtual HRESULT Save(IPropertyBag* pPropBag, BOOL fClearDirty, BOOL fSaveAllProperties) = 0;
};

template <>
struct KyIidOf<IPersist> {
  static constexpr const IID& value = IID_IPersist;
};
template <>
struct KyIidOf<IPropertyBag> {
  static constexpr const IID& value = IID_IPropertyBag;
};
template <>
struct KyIidOf<IPersistPropertyBag> {
  static constexpr const IID& value = IID_IPersistPropertyBag;
};
