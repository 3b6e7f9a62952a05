// Name lookup and the argument conversion of Invoke.
#include "platform/com/KyDispatchTable.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Turns late-bound calls into calls of typed thunks, using a table of member rows. A caller first
// maps names to DISPIDs, then invokes: the row is chosen by DISPID and call kind, the caller's
// arguments are matched to parameters, and each is converted into a slot that remembers whether it
// must be freed. The thunk runs on plain copies of those slots, which are released afterwards
// whether it succeeded or not. A failing member is reported through EXCEPINFO with a readable
// text.
char16_t Fold(char16_t c) { return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c - u'A' + u'a') : c; }

bool NameEquals(const OLECHAR* a, const OLECHAR* b) {
  if (!a || !b) return false;
  for (; *a && *b; ++a, ++b)
    if (Fold(*a) != Fold(*b)) return false;
  // The loop ends at the first terminator, so the names match only if both end there: "Zoom"
  // against "ZoomIn" compares null with 'I' and fails.
  return *a == *b;
}

// One prepared argument: the converted value, and whether it owns what it holds.
struct Slot {
  VARIANT v;
  bool bOwned = false;
};

// Converts the caller's argument for param into slot.
HRESULT Prepare(const VARIANT& arg, const KyDispatchParam& param, Slot& slot) {
  VariantInit(&slot.v);
  if (param.vt == VT_VARIANT) {
    // Passed as the caller holds it; a reference to a VARIANT is followed.
    slot.v = ((arg.vt == (VT_BYREF | VT_VARIANT)) && arg.pvarVal) ? *arg.pvarVal : arg;
    return S_OK;
  }
  if (param.vt == VT_DISPATCH || param.vt == VT_UNKNOWN) {
    VARIANT unk;
    VariantInit(&unk);
    // Going through VT_UNKNOWN first gives one form to query, whichever interface type the caller
    // passed.
    HRESULT hr = VariantChangeType(&unk, &arg, 0, VT_UNKNOWN);
    if (FAILED(hr)) return DISP_E_TYPEMISMATCH;
    slot.v.vt = param.vt;
    slot.bOwned = true;
    if (!unk.punkVal) return S_OK;  // a null interface stays null
    void* p = nullptr;
    hr = unk.punkVal->QueryInterface(param.piid ? *param.piid : IID_IUnknown, &p);
    // Drops the temporary reference; from here the slot holds only the one QueryInterface
    // returned.
    VariantClear(&unk);
    if (FAILED(hr)) return DISP_E_TYPEMISMATCH;
    slot.v.punkVal = static_cast<IUnknown*>(p);
    return S_OK;
  }
  HRESULT hr = VariantChangeType(&slot.v, &arg, 0, param.vt);
  if (hr == DISP_E_OVERFLOW && param.vt == VT_UI4) {
    // Colours: a negative long carries the bits of a system colour.
    VARIANT asLong;
    VariantInit(&asLong);
    if (SUCCEEDED(VariantChangeType(&asLong, &arg, 0, VT_I4))) {
      slot.v.vt = VT_UI4;
      // For example, -2147483633 overflows VT_UI4 but fits VT_I4, and its bits 0x8000000F become
      // 2147483663. A value too big for both keeps the overflow error.
      slot.v.ulVal = static_cast<ULONG>(asLong.lVal);
      hr = S_OK;
    }
  }
  // Overflow is passed on as it is, while any other conversion failure is reported as a type
  // mismatch.
  if (FAILED(hr)) return hr == DISP_E_OVERFLOW ? hr : DISP_E_TYPEMISMATCH;
  slot.bOwned = true;
  return S_OK;
}

// "<Interface>.<Member>: <what the code means> (0x...)", for a script to show.
void FillException(EXCEPINFO& info, HRESULT hr, const OLECHAR* pszInterface, const OLECHAR* pszMember) {
  // Old contents are overwritten, not freed. The strings allocated below pass to the caller, who
  // frees them.
  std::memset(&info, 0, sizeof info);
  info.scode = hr;
  std::u16string where = pszInterface ? std::u16string(pszInterface) + u"." : std::u16string();
  if (pszMember) where += pszMember;
  // "0x" with eight digits and the terminator takes 11 of the 16 characters.
  char code[16];
  std::snprintf(code, sizeof code, "0x%08X", static_cast<unsigned>(hr));
  const std::string text = std::string(KyDescribeHResult(hr)) + " (" + code + ")";
  std::u16string description = where.empty() ? std::u16string() : where + u": ";
  // Going through unsigned char stops sign extension: where char is signed, byte 0xE9 would
  // otherwise become 0xFFE9 instead of 0x00E9.
  for (char c : text) description.push_back(static_cast<char16_t>(static_cast<unsigned char>(c)));
  info.bstrSource = SysAllocString(pszInterface ? pszInterface : u"");
  info.bstrDescription = SysAllocStringLen(description.data(), static_cast<UINT>(description.size()));
}

}  // namespace

HRESULT KyDispatchTable::GetIDsOfNames(REFIID riid, LPOLESTR* rgszNames, UINT cNames, LCID, DISPID* rgDispId) const {
  if (!IsEqualIID(riid, IID_NULL)) return DISP_E_UNKNOWNINTERFACE;
  if (!rgszNames || !rgDispId) return E_POINTER;
  if (cNames == 0) return E_INVALIDARG;
  // Set before the lookup, so names that are not found read as DISPID_UNKNOWN even when the call
  // fails.
  for (UINT i = 0; i < cNames; ++i) rgDispId[i] = DISPID_UNKNOWN;
  const KyDispatchMember* found = nullptr;
  for (UINT m = 0; m < nMembers_ && !found; ++m)
    if (NameEquals(pMembers_[m].pszName, rgszNames[0])) found = &pMembers_[m];
  if (!found) return DISP_E_UNKNOWNNAME;
  rgDispId[0] = found->dispid;
  HRESULT hr = S_OK;
  for (UINT i = 1; i < cNames; ++i) {
    // Parameter names: their position in the declaration.
    for (UINT m = 0; m < nMembers_ && rgDispId[i] == DISPID_UNKNOWN; ++m) {
      const KyDispatchMember& member = pMembers_[m];
      // Searches the rows sharing the found DISPID, leaving out puts, so a property get's
      // parameters can be named.
      if (member.dispid != found->dispid || member.wKind == DISPATCH_PROPERTYPUT) continue;
      for (UINT p = 0; p < member.cParams; ++p)
        if (NameEquals(member.pParams[p].pszName, rgszNames[i])) rgDispId[i] = static_cast<DISPID>(p);
    }
    // The search goes on after a miss, so the caller gets the ids of the names that are known
    // along with the error.
    if (rgDispId[i] == DISPID_UNKNOWN) hr = DISP_E_UNKNOWNNAME;
  }
  return hr;
}

const KyDispatchMember* KyDispatchTable::Select(DISPID dispid, WORD wFlags) const {
  const KyDispatchMember* method = nullptr;
  const KyDispatchMember* get = nullptr;
  const KyDispatchMember* put = nullptr;
  for (UINT m = 0; m < nMembers_; ++m) {
    const KyDispatchMember& member = pMembers_[m];
    if (member.dispid != dispid) continue;
    if (member.wKind == DISPATCH_METHOD) method = &member;
    if (member.wKind == DISPATCH_PROPERTYGET) get = &member;
    if (member.wKind == DISPATCH_PROPERTYPUT) put = &member;
  }
  // A put flag wins over the others and never falls back to a get or method; without a put row the
  // result is null.
  if (wFlags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) return put;
  if ((wFlags & DISPATCH_METHOD) && method) return method;
  if (wFlags & (DISPATCH_PROPERTYGET | DISPATCH_METHOD)) return get;  // a get may be called as a method
  return nullptr;
}

HRESULT KyDispatchTable::Invoke(void* pInterface, DISPID dispIdMember, REFIID riid, LCID lcid, WORD wFlags,
                                DISPPARAMS* pDispParams, VARIANT* pVarResult, EXCEPINFO* pExcepInfo,
                                UINT* puArgErr) const {
  try {
    return InvokeMember(pInterface, dispIdMember, riid, lcid, wFlags, pDispParams, pVarResult, pExcepInfo, puArgErr);
  } catch (...) {
    return E_OUTOFMEMORY;  // the argument buffers could not be had
  }
}

HRESULT KyDispatchTable::InvokeMember(void* pInterface, DISPID dispIdMember, REFIID riid, LCID, WORD wFlags,
                                      DISPPARAMS* pDispParams, VARIANT* pVarResult, EXCEPINFO* pExcepInfo,
                                      UINT* puArgErr) const {
  if (!IsEqualIID(riid, IID_NULL)) return DISP_E_UNKNOWNINTERFACE;
  static DISPPARAMS kNoArgs = {nullptr, nullptr, 0, 0};
  DISPPARAMS& params = pDispParams ? *pDispParams : kNoArgs;
  const KyDispatchMember* member = Select(dispIdMember, wFlags);
  if (!member) return DISP_E_MEMBERNOTFOUND;
  if (params.cArgs && !params.rgvarg) return E_INVALIDARG;
  if (!member->pfnThunk) return DISP_E_MEMBERNOTFOUND;  // described only
  // Which argument of rgvarg each parameter takes: positional arguments come
  // last first after the named ones; a named one gives its parameter's position.
  std::vector<UINT> argOf(member->cParams, params.cArgs);
  if (member->wKind == DISPATCH_PROPERTYPUT) {
    if (params.cNamedArgs != 1 || !params.rgdispidNamedArgs || params.rgdispidNamedArgs[0] != DISPID_PROPERTYPUT)
      return DISP_E_PARAMNOTFOUND;
    if (params.cArgs != member->cParams) return DISP_E_BADPARAMCOUNT;
    if (member->cParams) argOf[0] = 0;
  } else {
    if (params.cArgs != member->cParams) return DISP_E_BADPARAMCOUNT;
    if (params.cNamedArgs > params.cArgs || (params.cNamedArgs && !params.rgdispidNamedArgs)) return E_INVALIDARG;
    const UINT positional = params.cArgs - params.cNamedArgs;
    // With three arguments of which one is named, positional is 2: parameter 0 takes rgvarg[2] and
    // parameter 1 takes rgvarg[1]. The named argument, at rgvarg[0], must then name position 2.
    for (UINT i = 0; i < positional; ++i) argOf[i] = params.cArgs - 1 - i;
    for (UINT n = 0; n < params.cNamedArgs; ++n) {
      const DISPID position = params.rgdispidNamedArgs[n];
      // Named arguments may only fill positions after the positional ones, each once. As the
      // counts already match, passing this loop means every parameter has its argument.
      if (position < static_cast<DISPID>(positional) || position >= static_cast<DISPID>(member->cParams) ||
          argOf[position] != params.cArgs) {
        if (puArgErr) *puArgErr = n;
        return DISP_E_PARAMNOTFOUND;  // unknown, or given twice
      }
      argOf[position] = n;
    }
  }

  std::vector<Slot> slots(member->cParams);
  std::vector<VARIANT> args(member->cParams);
  auto release = [&] {
    for (Slot& s : slots)
      if (s.bOwned) VariantClear(&s.v);
  };
  for (UINT i = 0; i < member->cParams; ++i) {
    const UINT argIndex = argOf[i];
    const HRESULT hr = Prepare(params.rgvarg[argIndex], member->pParams[i], slots[i]);
    if (FAILED(hr)) {
      // Reports the index in rgvarg, not the parameter's position; the two differ because
      // positional arguments are stored in reverse.
      if (puArgErr) *puArgErr = argIndex;
      release();
      return hr;
    }
    // Copies the VARIANT but not what it points to; the slot remains the owner.
    args[i] = slots[i].v;
  }

  VARIANT local;
  // The thunk gets a place for its result even when the caller wants none; that local result is
  // cleared below.
  VARIANT* result = pVarResult ? pVarResult : &local;
  VariantInit(result);
  HRESULT hr;
  try {
    hr = member->pfnThunk(pInterface, args.data(), result);
  } catch (...) {
    hr = E_UNEXPECTED;  // members catch their own; this only keeps the caller alive
  }
  // Frees converted strings and interfaces, so a member that keeps an argument must have taken its
  // own copy or reference by now.
  release();
  if (!pVarResult) VariantClear(&local);
  if (FAILED(hr)) {
    if (pExcepInfo) FillException(*pExcepInfo, hr, pszInterface_, member->pszName);
    return DISP_E_EXCEPTION;
  }
  // Other success codes from the member, such as S_FALSE, also come back as S_OK.
  return S_OK;
}
