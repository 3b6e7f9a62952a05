// Type libraries served from the interface description: the generator writes
// one KyTypeLibDesc per library (enumerations, interfaces with the same member
// rows the dispatch tables use, classes), and the objects here answer
// ITypeLib and ITypeInfo from it. Types are numbered enumerations first, then
// interfaces, then classes, each in declaration order; an HREFTYPE is such a
// number. Every object handed out holds a lock of the module that owns the
// description, so the module stays loaded while a host reads it.
#pragma once

#include <atomic>

#include "platform/com/ITypeInfo.h"
#include "platform/com/KyDispatchTable.h"

struct KyTypeLibEnumValue {
  const OLECHAR* pszName;
  LONG nValue;
};

struct KyTypeLibEnum {
  const OLECHAR* pszName;
  const KyTypeLibEnumValue* pValues;
  UINT nValues;
};

struct KyTypeLibInterface {
  const OLECHAR* pszName;
  const IID* piid;
  bool bDispatchOnly;  // an event interface: described, never called through a vtable
  const KyDispatchMember* pMembers;
  UINT nMembers;
};

struct KyTypeLibCoclass {
  const OLECHAR* pszName;
  const CLSID* pclsid;
  const OLECHAR* pszDefault;  // default interface
  const OLECHAR* pszSource;   // default event interface, or null
  bool bCreatable;            // false: described only, no class object
  bool bControl;
};

struct KyTypeLibDesc {
  const OLECHAR* pszName;
  const GUID* plibid;
  WORD wMajor;
  WORD wMinor;
  const OLECHAR* pszHelp;
  const KyTypeLibEnum* pEnums;
  UINT nEnums;
  const KyTypeLibInterface* pInterfaces;
  UINT nInterfaces;
  const KyTypeLibCoclass* pCoclasses;
  UINT nCoclasses;
  std::atomic<LONG>* pModuleLocks;  // the owning module's lock count
};

// A new ITypeLib over the description.
HRESULT KyCreateTypeLib(const KyTypeLibDesc* pLibrary, ITypeLib** ppTLib);

// IProvideClassInfo for an object of the class clsid described in Library.
template <const KyTypeLibDesc& Library, const CLSID& Clsid>
class KyProvideClassInfoImpl : public IProvideClassInfo {
 public:
  HRESULT GetClassInfo(ITypeInfo** ppTI) override {
    if (!ppTI) return E_POINTER;
    return KyGetTypeInfoOfGuid(&Library, Clsid, ppTI);
  }
};
