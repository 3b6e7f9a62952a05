// IDispatch served from a table of an interface's members, which the
// interface description generates beside the interface header. Each member
// row has its name, DISPID, kind (method, property get or put), argument
// types and a thunk that calls the member through the interface's vtable, so
// calls by name and calls through the vtable run the same code.
//
// Invoke: the argument count must match (no optional arguments); each
// argument is converted to its declared type with VariantChangeType (an
// OLE_COLOR also accepts a negative long, the form most clients hold system
// colours in) and interface arguments are asked for their interface; a
// property put takes its value as the one named argument DISPID_PROPERTYPUT;
// other arguments may be named by their position (the ids GetIDsOfNames gives
// for parameter names), after the positional ones; the result VARIANT is
// initialised before the call (its old content is not freed) and the member's
// out-value starts zeroed. A failing member gives DISP_E_EXCEPTION with its
// HRESULT in EXCEPINFO::scode and a description naming the interface, the
// member and the failure. Names are compared without regard to ASCII case; the
// LCID is ignored (texts and numbers convert in the C locale).
#pragma once

#include "platform/com/ComErrors.h"
#include "platform/com/IDispatch.h"

// Calls one member: args holds the converted arguments in declaration order;
// the thunk stores the out-value (if any) into result, which is VT_EMPTY.
using KyDispatchThunk = HRESULT (*)(void* pInterface, VARIANT* args, VARIANT* result);

struct KyDispatchParam {
  const OLECHAR* pszName;
  VARTYPE vt;                 // VT_I4, VT_R8, VT_BSTR, VT_BOOL, VT_UI4, VT_VARIANT, VT_DISPATCH, VT_UNKNOWN ...
  const IID* piid;            // interface arguments: the interface asked for; else null
  const OLECHAR* pszUserType;  // an enumeration or interface of the library, else null (type information)
};

struct KyDispatchMember {
  const OLECHAR* pszName;
  DISPID dispid;
  WORD wKind;  // DISPATCH_METHOD, DISPATCH_PROPERTYGET or DISPATCH_PROPERTYPUT
  const KyDispatchParam* pParams;
  UINT cParams;
  KyDispatchThunk pfnThunk;     // null for the members of an event interface (described only)
  VARTYPE vtResult;             // VT_EMPTY: no result
  const OLECHAR* pszResultType;  // as KyDispatchParam::pszUserType
};

struct KyTypeLibDesc;

class KyDispatchTable {
 public:
  constexpr KyDispatchTable(const KyDispatchMember* members, UINT count, const OLECHAR* pszInterface = nullptr,
                            const KyTypeLibDesc* pLibrary = nullptr)
      : pMembers_(members), nMembers_(count), pszInterface_(pszInterface), pLibrary_(pLibrary) {}

  HRESULT GetIDsOfNames(REFIID riid, LPOLESTR* rgszNames, UINT cNames, LCID lcid, DISPID* rgDispId) const;
  // pInterface is the interface the table describes (as void*).
  HRESULT Invoke(void* pInterface, DISPID dispIdMember, REFIID riid, LCID lcid, WORD wFlags, DISPPARAMS* pDispParams,
                 VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr) const;

  const KyDispatchMember* GetMembers() const { return pMembers_; }
  UINT GetCount() const { return nMembers_; }
  // The interface's name and the type library describing it (null when none).
  const OLECHAR* GetInterfaceName() const { return pszInterface_; }
  const KyTypeLibDesc* GetLibrary() const { return pLibrary_; }

 private:
  const KyDispatchMember* Select(DISPID dispid, WORD wFlags) const;
  HRESULT InvokeMember(void* pInterface, DISPID dispIdMember, REFIID riid, LCID lcid, WORD wFlags,
                       DISPPARAMS* pDispParams, VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr) const;

  const KyDispatchMember* pMembers_;
  UINT nMembers_;
  const OLECHAR* pszInterface_;
  const KyTypeLibDesc* pLibrary_;
};

// The type information of the interface riid in a library (KyTypeLib.cpp):
// TYPE_E_ELEMENTNOTFOUND when the library has none.
HRESULT KyGetTypeInfoOfGuid(const KyTypeLibDesc* pLibrary, REFGUID riid, ITypeInfo** ppTInfo);

// The table of interface I; the generated server header specialises it.
template <class I>
struct KyDispatchTableOf;

// Implements IDispatch for the dual interface I from its table.
template <class I>
class KyDispatchImpl : public I {
 public:
  HRESULT GetTypeInfoCount(UINT* pctinfo) override {
    if (!pctinfo) return E_POINTER;
    *pctinfo = KyDispatchTableOf<I>::Get().GetLibrary() ? 1 : 0;
    return S_OK;
  }
  HRESULT GetTypeInfo(UINT iTInfo, LCID, ITypeInfo** ppTInfo) override {
    if (!ppTInfo) return E_POINTER;
    *ppTInfo = nullptr;
    const KyTypeLibDesc* library = KyDispatchTableOf<I>::Get().GetLibrary();
    if (iTInfo != 0 || !library) return DISP_E_BADINDEX;
    return KyGetTypeInfoOfGuid(library, KyIidOf<I>::value, ppTInfo);
  }
  HRESULT GetIDsOfNames(REFIID riid, LPOLESTR* rgszNames, UINT cNames, LCID lcid, DISPID* rgDispId) override {
    return KyDispatchTableOf<I>::Get().GetIDsOfNames(riid, rgszNames, cNames, lcid, rgDispId);
  }
  HRESULT Invoke(DISPID dispIdMember, REFIID riid, LCID lcid, WORD wFlags, DISPPARAMS* pDispParams, VARIANT* pVarResult,
                 EXCEPINFO* pExcepInfo, UINT* puArgErr) override {
    return KyDispatchTableOf<I>::Get().Invoke(static_cast<I*>(this), dispIdMember, riid, lcid, wFlags, pDispParams,
                                              pVarResult, pExcepInfo, puArgErr);
  }
};
