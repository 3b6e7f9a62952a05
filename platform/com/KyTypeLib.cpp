// ITypeLib and ITypeInfo over a generated library description.
#include "platform/com/KyTypeLib.h"

#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "platform/com/ComRuntime.h"

namespace {

// Member ids of enumeration values (they have no DISPIDs of their own).
constexpr MEMBERID kFirstEnumValueId = 0x40000000;
constexpr LCID kLibraryLcid = 0x409;

char16_t Fold(char16_t c) { return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c - u'A' + u'a') : c; }

bool NameEquals(const OLECHAR* a, const OLECHAR* b) {
  if (!a || !b) return false;
  for (; *a && *b; ++a, ++b)
    if (Fold(*a) != Fold(*b)) return false;
  return *a == *b;
}

BSTR Copy(const std::u16string& text) { return SysAllocStringLen(text.data(), static_cast<UINT>(text.size())); }

// One type of the library, by its number.
struct TypeRef {
  TYPEKIND kind = TKIND_ENUM;
  const KyTypeLibEnum* pEnum = nullptr;
  const KyTypeLibInterface* pInterface = nullptr;
  const KyTypeLibCoclass* pCoclass = nullptr;
  const OLECHAR* Name() const {
    return pEnum ? pEnum->pszName : pInterface ? pInterface->pszName : pCoclass->pszName;
  }
};

UINT TypeCount(const KyTypeLibDesc& lib) { return lib.nEnums + lib.nInterfaces + lib.nCoclasses; }

bool TypeAt(const KyTypeLibDesc& lib, UINT index, TypeRef& out) {
  out = TypeRef();
  if (index < lib.nEnums) {
    out.kind = TKIND_ENUM;
    out.pEnum = &lib.pEnums[index];
    return true;
  }
  index -= lib.nEnums;
  if (index < lib.nInterfaces) {
    out.kind = TKIND_DISPATCH;
    out.pInterface = &lib.pInterfaces[index];
    return true;
  }
  index -= lib.nInterfaces;
  if (index < lib.nCoclasses) {
    out.kind = TKIND_COCLASS;
    out.pCoclass = &lib.pCoclasses[index];
    return true;
  }
  return false;
}

// The number of the enumeration or interface called name; -1 when none.
LONG TypeIndexOfName(const KyTypeLibDesc& lib, const OLECHAR* name) {
  if (!name) return -1;
  for (UINT i = 0; i < TypeCount(lib); ++i) {
    TypeRef t;
    TypeAt(lib, i, t);
    if (t.kind != TKIND_COCLASS && NameEquals(t.Name(), name)) return static_cast<LONG>(i);
  }
  return -1;
}

LONG TypeIndexOfGuid(const KyTypeLibDesc& lib, REFGUID guid) {
  for (UINT i = 0; i < lib.nInterfaces; ++i)
    if (IsEqualGUID(*lib.pInterfaces[i].piid, guid)) return static_cast<LONG>(lib.nEnums + i);
  for (UINT i = 0; i < lib.nCoclasses; ++i)
    if (IsEqualGUID(*lib.pCoclasses[i].pclsid, guid)) return static_cast<LONG>(lib.nEnums + lib.nInterfaces + i);
  return -1;
}

HRESULT NewTypeInfo(const KyTypeLibDesc* lib, UINT index, ITypeInfo** pp);

// Reference counting shared by both objects: each holds a module lock.
template <class I>
class KyTypeObject : public I {
 public:
  explicit KyTypeObject(const KyTypeLibDesc* lib) : pLib_(lib) {
    if (pLib_->pModuleLocks) ++*pLib_->pModuleLocks;
  }
  virtual ~KyTypeObject() {
    if (pLib_->pModuleLocks) --*pLib_->pModuleLocks;
  }
  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (!IsEqualIID(riid, IID_IUnknown) && !IsEqualIID(riid, KyIidOf<I>::value)) return E_NOINTERFACE;
    *ppv = static_cast<I*>(this);
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return static_cast<ULONG>(++nRef_); }
  ULONG Release() override {
    const LONG n = --nRef_;
    if (n == 0) delete this;
    return static_cast<ULONG>(n);
  }

 protected:
  const KyTypeLibDesc* pLib_;

 private:
  std::atomic<LONG> nRef_{1};
};

// Fills desc with the type of a parameter or result; extra holds the target
// of a pointer type and must outlive desc.
void DescribeType(const KyTypeLibDesc& lib, VARTYPE vt, const OLECHAR* userType, TYPEDESC& desc, TYPEDESC& extra) {
  std::memset(&desc, 0, sizeof desc);
  const LONG index = TypeIndexOfName(lib, userType);
  if (vt == VT_EMPTY) {
    desc.vt = VT_VOID;
  } else if (index >= 0 && lib.nEnums > static_cast<UINT>(index)) {
    desc.vt = VT_USERDEFINED;  // an enumeration, passed as its 32-bit value
    desc.hreftype = static_cast<HREFTYPE>(index);
  } else if (index >= 0) {
    std::memset(&extra, 0, sizeof extra);
    extra.vt = VT_USERDEFINED;  // a pointer to an interface of the library
    extra.hreftype = static_cast<HREFTYPE>(index);
    desc.vt = VT_PTR;
    desc.lptdesc = &extra;
  } else {
    desc.vt = vt;
  }
}

class KyTypeLibObject final : public KyTypeObject<ITypeLib> {
 public:
  using KyTypeObject::KyTypeObject;

  UINT GetTypeInfoCount() override { return TypeCount(*pLib_); }
  HRESULT GetTypeInfo(UINT index, ITypeInfo** ppTInfo) override {
    if (!ppTInfo) return E_INVALIDARG;
    *ppTInfo = nullptr;
    if (index >= TypeCount(*pLib_)) return TYPE_E_ELEMENTNOTFOUND;
    return NewTypeInfo(pLib_, index, ppTInfo);
  }
  HRESULT GetTypeInfoType(UINT index, TYPEKIND* pTKind) override {
    if (!pTKind) return E_INVALIDARG;
    TypeRef t;
    if (!TypeAt(*pLib_, index, t)) return TYPE_E_ELEMENTNOTFOUND;
    *pTKind = t.kind;
    return S_OK;
  }
  HRESULT GetTypeInfoOfGuid(REFGUID guid, ITypeInfo** ppTinfo) override {
    return KyGetTypeInfoOfGuid(pLib_, guid, ppTinfo);
  }
  HRESULT GetLibAttr(TLIBATTR** ppTLibAttr) override {
    if (!ppTLibAttr) return E_INVALIDARG;
    auto* attr = new (std::nothrow) TLIBATTR();
    if (!attr) return E_OUTOFMEMORY;
    attr->guid = *pLib_->plibid;
    attr->lcid = kLibraryLcid;
    attr->syskind = SYS_WIN64;
    attr->wMajorVerNum = pLib_->wMajor;
    attr->wMinorVerNum = pLib_->wMinor;
    *ppTLibAttr = attr;
    return S_OK;
  }
  HRESULT GetTypeComp(ITypeComp** ppTComp) override {
    if (ppTComp) *ppTComp = nullptr;
    return E_NOTIMPL;
  }
  HRESULT GetDocumentation(INT index, BSTR* pBstrName, BSTR* pBstrDocString, DWORD* pdwHelpContext,
                           BSTR* pBstrHelpFile) override {
    if (pdwHelpContext) *pdwHelpContext = 0;
    if (pBstrHelpFile) *pBstrHelpFile = nullptr;
    if (index == -1) {
      if (pBstrName) *pBstrName = SysAllocString(pLib_->pszName);
      if (pBstrDocString) *pBstrDocString = SysAllocString(pLib_->pszHelp);
      return S_OK;
    }
    if (index < 0 || static_cast<UINT>(index) >= TypeCount(*pLib_)) return TYPE_E_ELEMENTNOTFOUND;
    ITypeInfo* info = nullptr;
    const HRESULT hr = NewTypeInfo(pLib_, static_cast<UINT>(index), &info);
    if (FAILED(hr)) return hr;
    const HRESULT doc = info->GetDocumentation(MEMBERID_NIL, pBstrName, pBstrDocString, nullptr, nullptr);
    info->Release();
    return doc;
  }
  HRESULT IsName(LPOLESTR szNameBuf, ULONG, BOOL* pfName) override {
    if (!szNameBuf || !pfName) return E_INVALIDARG;
    std::vector<std::pair<UINT, MEMBERID>> found;
    Find(szNameBuf, 1, found);
    *pfName = found.empty() ? FALSE : TRUE;
    return S_OK;
  }
  HRESULT FindName(LPOLESTR szNameBuf, ULONG, ITypeInfo** ppTInfo, MEMBERID* rgMemId, USHORT* pcFound) override {
    if (!szNameBuf || !ppTInfo || !rgMemId || !pcFound) return E_INVALIDARG;
    std::vector<std::pair<UINT, MEMBERID>> found;
    Find(szNameBuf, *pcFound, found);
    for (std::size_t i = 0; i < found.size(); ++i) {
      const HRESULT hr = NewTypeInfo(pLib_, found[i].first, &ppTInfo[i]);
      if (FAILED(hr)) {
        while (i > 0) ppTInfo[--i]->Release();
        *pcFound = 0;
        return hr;
      }
      rgMemId[i] = found[i].second;
    }
    *pcFound = static_cast<USHORT>(found.size());
    return S_OK;
  }
  void ReleaseTLibAttr(TLIBATTR* pTLibAttr) override { delete pTLibAttr; }

 private:
  // Up to max (type number, member id) pairs whose type or member is called name.
  void Find(const OLECHAR* name, USHORT max, std::vector<std::pair<UINT, MEMBERID>>& out) const {
    for (UINT i = 0; i < TypeCount(*pLib_) && out.size() < max; ++i) {
      TypeRef t;
      TypeAt(*pLib_, i, t);
      if (NameEquals(t.Name(), name)) {
        out.emplace_back(i, MEMBERID_NIL);
        continue;
      }
      if (t.pEnum) {
        for (UINT v = 0; v < t.pEnum->nValues; ++v)
          if (NameEquals(t.pEnum->pValues[v].pszName, name)) {
            out.emplace_back(i, kFirstEnumValueId + static_cast<MEMBERID>(v));
            break;
          }
      } else if (t.pInterface) {
        for (UINT m = 0; m < t.pInterface->nMembers; ++m)
          if (NameEquals(t.pInterface->pMembers[m].pszName, name)) {
            out.emplace_back(i, t.pInterface->pMembers[m].dispid);
            break;
          }
      }
    }
  }
};

class KyTypeInfoObject final : public KyTypeObject<ITypeInfo> {
 public:
  KyTypeInfoObject(const KyTypeLibDesc* lib, UINT index) : KyTypeObject(lib), nIndex_(index) {
    TypeAt(*lib, index, type_);
  }

  HRESULT GetTypeAttr(TYPEATTR** ppTypeAttr) override {
    if (!ppTypeAttr) return E_INVALIDARG;
    auto* attr = new (std::nothrow) TYPEATTR();
    if (!attr) return E_OUTOFMEMORY;
    attr->lcid = kLibraryLcid;
    attr->memidConstructor = MEMBERID_NIL;
    attr->memidDestructor = MEMBERID_NIL;
    attr->typekind = type_.kind;
    attr->cbAlignment = sizeof(void*);
    attr->wMajorVerNum = pLib_->wMajor;
    attr->wMinorVerNum = pLib_->wMinor;
    if (type_.pEnum) {
      attr->cVars = static_cast<WORD>(type_.pEnum->nValues);
      attr->cbSizeInstance = sizeof(LONG);
    } else if (type_.pInterface) {
      attr->guid = *type_.pInterface->piid;
      attr->cFuncs = static_cast<WORD>(type_.pInterface->nMembers);
      attr->cbSizeInstance = sizeof(void*);
      attr->wTypeFlags = TYPEFLAG_FDISPATCHABLE;
      if (!type_.pInterface->bDispatchOnly) {
        attr->wTypeFlags |= TYPEFLAG_FDUAL | TYPEFLAG_FNONEXTENSIBLE | TYPEFLAG_FOLEAUTOMATION;
        attr->cbSizeVft = static_cast<WORD>((7 + type_.pInterface->nMembers) * sizeof(void*));
      } else {
        attr->cbSizeVft = static_cast<WORD>(7 * sizeof(void*));
      }
    } else {
      attr->guid = *type_.pCoclass->pclsid;
      attr->cImplTypes = type_.pCoclass->pszSource ? 2 : 1;
      attr->cbSizeInstance = sizeof(void*);
      if (type_.pCoclass->bCreatable) attr->wTypeFlags |= TYPEFLAG_FCANCREATE;
      if (type_.pCoclass->bControl) attr->wTypeFlags |= TYPEFLAG_FCONTROL;
    }
    *ppTypeAttr = attr;
    return S_OK;
  }
  HRESULT GetTypeComp(ITypeComp** ppTComp) override {
    if (ppTComp) *ppTComp = nullptr;
    return E_NOTIMPL;
  }
  HRESULT GetFuncDesc(UINT index, FUNCDESC** ppFuncDesc) override {
    if (!ppFuncDesc) return E_INVALIDARG;
    *ppFuncDesc = nullptr;
    if (!type_.pInterface || index >= type_.pInterface->nMembers) return TYPE_E_ELEMENTNOTFOUND;
    const KyDispatchMember& m = type_.pInterface->pMembers[index];
    // One block: the description, its parameters, and the targets of pointer types.
    const std::size_t bytes = sizeof(FUNCDESC) + m.cParams * sizeof(ELEMDESC) + (m.cParams + 1) * sizeof(TYPEDESC);
    void* block = ::operator new(bytes, std::nothrow);
    if (!block) return E_OUTOFMEMORY;
    std::memset(block, 0, bytes);
    auto* fd = static_cast<FUNCDESC*>(block);
    auto* params = reinterpret_cast<ELEMDESC*>(fd + 1);
    auto* targets = reinterpret_cast<TYPEDESC*>(params + m.cParams);
    fd->memid = m.dispid;
    fd->funckind = FUNC_DISPATCH;
    fd->invkind = m.wKind == DISPATCH_PROPERTYGET   ? INVOKE_PROPERTYGET
                  : m.wKind == DISPATCH_PROPERTYPUT ? INVOKE_PROPERTYPUT
                                                    : INVOKE_FUNC;
    fd->callconv = CC_STDCALL;
    fd->cParams = static_cast<SHORT>(m.cParams);
    fd->oVft = static_cast<SHORT>(type_.pInterface->bDispatchOnly ? 0 : (7 + index) * sizeof(void*));
    fd->lprgelemdescParam = m.cParams ? params : nullptr;
    for (UINT p = 0; p < m.cParams; ++p) {
      DescribeType(*pLib_, m.pParams[p].vt, m.pParams[p].pszUserType, params[p].tdesc, targets[p]);
      params[p].paramdesc.wParamFlags = PARAMFLAG_FIN;
    }
    DescribeType(*pLib_, m.vtResult, m.pszResultType, fd->elemdescFunc.tdesc, targets[m.cParams]);
    *ppFuncDesc = fd;
    return S_OK;
  }
  HRESULT GetVarDesc(UINT index, VARDESC** ppVarDesc) override {
    if (!ppVarDesc) return E_INVALIDARG;
    *ppVarDesc = nullptr;
    if (!type_.pEnum || index >= type_.pEnum->nValues) return TYPE_E_ELEMENTNOTFOUND;
    const std::size_t bytes = sizeof(VARDESC) + sizeof(VARIANT);
    void* block = ::operator new(bytes, std::nothrow);
    if (!block) return E_OUTOFMEMORY;
    std::memset(block, 0, bytes);
    auto* vd = static_cast<VARDESC*>(block);
    auto* value = reinterpret_cast<VARIANT*>(vd + 1);
    VariantInit(value);
    value->vt = VT_I4;
    value->lVal = type_.pEnum->pValues[index].nValue;
    vd->memid = kFirstEnumValueId + static_cast<MEMBERID>(index);
    vd->lpvarValue = value;
    vd->elemdescVar.tdesc.vt = VT_I4;
    vd->varkind = VAR_CONST;
    *ppVarDesc = vd;
    return S_OK;
  }
  HRESULT GetNames(MEMBERID memid, BSTR* rgBstrNames, UINT cMaxNames, UINT* pcNames) override {
    if (!rgBstrNames || !pcNames) return E_INVALIDARG;
    *pcNames = 0;
    std::vector<const OLECHAR*> names;
    if (type_.pEnum) {
      const MEMBERID v = memid - kFirstEnumValueId;
      if (v < 0 || static_cast<UINT>(v) >= type_.pEnum->nValues) return TYPE_E_ELEMENTNOTFOUND;
      names.push_back(type_.pEnum->pValues[v].pszName);
    } else if (const KyDispatchMember* m = FindMember(memid)) {
      names.push_back(m->pszName);
      for (UINT p = 0; p < m->cParams; ++p) names.push_back(m->pParams[p].pszName);
    } else {
      return TYPE_E_ELEMENTNOTFOUND;
    }
    UINT n = 0;
    for (; n < names.size() && n < cMaxNames; ++n) rgBstrNames[n] = SysAllocString(names[n]);
    *pcNames = n;
    return S_OK;
  }
  HRESULT GetRefTypeOfImplType(UINT index, HREFTYPE* pRefType) override {
    if (!pRefType) return E_INVALIDARG;
    if (!type_.pCoclass) return TYPE_E_ELEMENTNOTFOUND;  // interfaces name no base here
    const OLECHAR* name = index == 0 ? type_.pCoclass->pszDefault : index == 1 ? type_.pCoclass->pszSource : nullptr;
    const LONG ref = TypeIndexOfName(*pLib_, name);
    if (ref < 0) return TYPE_E_ELEMENTNOTFOUND;
    *pRefType = static_cast<HREFTYPE>(ref);
    return S_OK;
  }
  HRESULT GetImplTypeFlags(UINT index, INT* pImplTypeFlags) override {
    if (!pImplTypeFlags) return E_INVALIDARG;
    if (!type_.pCoclass || index > (type_.pCoclass->pszSource ? 1u : 0u)) return TYPE_E_ELEMENTNOTFOUND;
    *pImplTypeFlags = index == 0 ? IMPLTYPEFLAG_FDEFAULT : IMPLTYPEFLAG_FDEFAULT | IMPLTYPEFLAG_FSOURCE;
    return S_OK;
  }
  HRESULT GetIDsOfNames(LPOLESTR* rgszNames, UINT cNames, MEMBERID* pMemId) override {
    if (!rgszNames || !pMemId || cNames == 0) return E_INVALIDARG;
    if (type_.pInterface) {
      const KyDispatchTable table(type_.pInterface->pMembers, type_.pInterface->nMembers);
      return table.GetIDsOfNames(IID_NULL, rgszNames, cNames, 0, pMemId);
    }
    for (UINT i = 0; i < cNames; ++i) pMemId[i] = MEMBERID_NIL;
    if (type_.pEnum)
      for (UINT v = 0; v < type_.pEnum->nValues; ++v)
        if (NameEquals(type_.pEnum->pValues[v].pszName, rgszNames[0])) {
          pMemId[0] = kFirstEnumValueId + static_cast<MEMBERID>(v);
          return cNames == 1 ? S_OK : DISP_E_UNKNOWNNAME;
        }
    return DISP_E_UNKNOWNNAME;
  }
  HRESULT Invoke(void* pvInstance, MEMBERID memid, WORD wFlags, DISPPARAMS* pDispParams, VARIANT* pVarResult,
                 EXCEPINFO* pExcepInfo, UINT* puArgErr) override {
    if (!type_.pInterface || type_.pInterface->bDispatchOnly) return TYPE_E_WRONGTYPEKIND;
    if (!pvInstance) return E_INVALIDARG;
    // pvInstance is a pointer to this interface, as for the dispatch table.
    const KyDispatchTable table(type_.pInterface->pMembers, type_.pInterface->nMembers, type_.pInterface->pszName);
    return table.Invoke(pvInstance, memid, IID_NULL, 0, wFlags, pDispParams, pVarResult, pExcepInfo, puArgErr);
  }
  HRESULT GetDocumentation(MEMBERID memid, BSTR* pBstrName, BSTR* pBstrDocString, DWORD* pdwHelpContext,
                           BSTR* pBstrHelpFile) override {
    if (pdwHelpContext) *pdwHelpContext = 0;
    if (pBstrHelpFile) *pBstrHelpFile = nullptr;
    std::u16string name, help;
    if (memid == MEMBERID_NIL) {
      name = type_.Name();
      if (type_.pInterface) help = name + u" 인터페이스";
      if (type_.pCoclass) help = name + u" Class";
    } else if (type_.pEnum) {
      const MEMBERID v = memid - kFirstEnumValueId;
      if (v < 0 || static_cast<UINT>(v) >= type_.pEnum->nValues) return TYPE_E_ELEMENTNOTFOUND;
      name = type_.pEnum->pValues[v].pszName;
    } else if (const KyDispatchMember* m = FindMember(memid)) {
      name = m->pszName;
      help = (m->wKind == DISPATCH_METHOD ? u"메서드 " : u"속성 ") + name;
    } else {
      return TYPE_E_ELEMENTNOTFOUND;
    }
    if (pBstrName) *pBstrName = Copy(name);
    if (pBstrDocString) *pBstrDocString = help.empty() ? nullptr : Copy(help);
    return S_OK;
  }
  HRESULT GetDllEntry(MEMBERID, INVOKEKIND, BSTR* pBstrDllName, BSTR* pBstrName, WORD* pwOrdinal) override {
    if (pBstrDllName) *pBstrDllName = nullptr;
    if (pBstrName) *pBstrName = nullptr;
    if (pwOrdinal) *pwOrdinal = 0;
    return TYPE_E_WRONGTYPEKIND;  // no module types
  }
  HRESULT GetRefTypeInfo(HREFTYPE hRefType, ITypeInfo** ppTInfo) override {
    if (!ppTInfo) return E_INVALIDARG;
    *ppTInfo = nullptr;
    if (hRefType >= TypeCount(*pLib_)) return TYPE_E_ELEMENTNOTFOUND;
    return NewTypeInfo(pLib_, hRefType, ppTInfo);
  }
  HRESULT AddressOfMember(MEMBERID, INVOKEKIND, void** ppv) override {
    if (ppv) *ppv = nullptr;
    return TYPE_E_WRONGTYPEKIND;
  }
  HRESULT CreateInstance(IUnknown* pUnkOuter, REFIID riid, void** ppvObj) override {
    if (!ppvObj) return E_INVALIDARG;
    *ppvObj = nullptr;
    if (!type_.pCoclass) return TYPE_E_WRONGTYPEKIND;
    return CoCreateInstance(*type_.pCoclass->pclsid, pUnkOuter, CLSCTX_INPROC_SERVER, riid, ppvObj);
  }
  HRESULT GetMops(MEMBERID, BSTR* pBstrMops) override {
    if (pBstrMops) *pBstrMops = nullptr;
    return S_OK;
  }
  HRESULT GetContainingTypeLib(ITypeLib** ppTLib, UINT* pIndex) override {
    if (pIndex) *pIndex = nIndex_;
    if (!ppTLib) return S_OK;
    return KyCreateTypeLib(pLib_, ppTLib);
  }
  void ReleaseTypeAttr(TYPEATTR* pTypeAttr) override { delete pTypeAttr; }
  void ReleaseFuncDesc(FUNCDESC* pFuncDesc) override { ::operator delete(pFuncDesc); }
  void ReleaseVarDesc(VARDESC* pVarDesc) override { ::operator delete(pVarDesc); }

 private:
  // The first row with the id: a property's get before its put.
  const KyDispatchMember* FindMember(MEMBERID memid) const {
    if (!type_.pInterface) return nullptr;
    for (UINT m = 0; m < type_.pInterface->nMembers; ++m)
      if (type_.pInterface->pMembers[m].dispid == memid) return &type_.pInterface->pMembers[m];
    return nullptr;
  }

  UINT nIndex_;
  TypeRef type_;
};

HRESULT NewTypeInfo(const KyTypeLibDesc* lib, UINT index, ITypeInfo** pp) {
  *pp = new (std::nothrow) KyTypeInfoObject(lib, index);
  return *pp ? S_OK : E_OUTOFMEMORY;
}

}  // namespace

HRESULT KyCreateTypeLib(const KyTypeLibDesc* pLibrary, ITypeLib** ppTLib) {
  if (!ppTLib) return E_POINTER;
  *ppTLib = nullptr;
  if (!pLibrary) return TYPE_E_ELEMENTNOTFOUND;
  *ppTLib = new (std::nothrow) KyTypeLibObject(pLibrary);
  return *ppTLib ? S_OK : E_OUTOFMEMORY;
}

HRESULT KyGetTypeInfoOfGuid(const KyTypeLibDesc* pLibrary, REFGUID riid, ITypeInfo** ppTInfo) {
  if (!ppTInfo) return E_POINTER;
  *ppTInfo = nullptr;
  if (!pLibrary) return TYPE_E_ELEMENTNOTFOUND;
  const LONG index = TypeIndexOfGuid(*pLibrary, riid);
  if (index < 0) return TYPE_E_ELEMENTNOTFOUND;
  return NewTypeInfo(pLibrary, static_cast<UINT>(index), ppTInfo);
}
