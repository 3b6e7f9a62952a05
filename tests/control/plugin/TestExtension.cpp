// The test plug-in: reaches the control only by name, as its IDispatch.
#include "tests/control/plugin/TestExtension.h"

#include <chrono>
#include <cstdio>

#include "platform/com/Variant.h"

namespace {

// Widens each byte to one UTF-16 unit, which is correct for ASCII only. The texts Run builds are
// ASCII literals and digits.
std::u16string Utf16(const std::string& s) { return std::u16string(s.begin(), s.end()); }

// Invokes a member of the control by name; the HRESULT, the result in out.
HRESULT CallByName(IDispatch* control, const char16_t* name, WORD flags, VARIANT* out) {
  DISPID id = 0;
  LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
  // A late-bound call takes two steps: the name gives an id, then Invoke takes that id. If the
  // lookup fails, its HRESULT is returned and out keeps what the caller initialised it to.
  HRESULT hr = control->GetIDsOfNames(IID_NULL, names, 1, 0, &id);
  if (FAILED(hr)) return hr;
  DISPPARAMS none{nullptr, nullptr, 0, 0};
  return control->Invoke(id, IID_NULL, 0, flags, &none, out, nullptr, nullptr);
}

}  // namespace

HRESULT TestExtension::SetParameters(BSTR Params) {
  std::lock_guard<std::mutex> lock(mutex_);
  // The length comes from the BSTR, not from a terminator, so embedded nulls survive. A null BSTR
  // counts as empty text, which makes the next run report "done".
  strParams_ = Params ? std::u16string(Params, SysStringLen(Params)) : std::u16string();
  idParamsThread_ = std::this_thread::get_id();
  return S_OK;
}

HRESULT TestExtension::Stop() {
  // Takes no lock: the flag is atomic, so another thread can set it while Run is looping.
  bStop_ = true;
  return S_OK;
}

HRESULT TestExtension::GetResultAsString(BSTR* pVal) {
  if (!pVal) return E_POINTER;
  // An empty result goes out as a null BSTR, the usual form of an empty string. Otherwise the
  // caller gets its own copy to free.
  std::lock_guard<std::mutex> lock(mutex_);
  *pVal = strResult_.empty() ? nullptr : SysAllocStringLen(strResult_.data(), static_cast<UINT>(strResult_.size()));
  return S_OK;
}

HRESULT TestExtension::Run(IDispatch* pMapControl, VARIANT_BOOL* pVal) {
  std::u16string params;
  std::thread::id paramsThread;
  {
    // Copies what the run needs and lets go of the mutex before the control is called, so the
    // other methods are not held up for the length of a run.
    std::lock_guard<std::mutex> lock(mutex_);
    params = strParams_;
    paramsThread = idParamsThread_;
  }
  // Clears the stop of an earlier run, so that the same object can run again.
  bStop_ = false;
  std::string result;
  if (params == u"call" && pMapControl) {
    char text[160];
    VARIANT scale;
    VariantInit(&scale);
    const HRESULT hrScale = CallByName(pMapControl, u"MapScale", DISPATCH_PROPERTYGET, &scale);
    VARIANT layers;
    VariantInit(&layers);
    HRESULT hrCount = CallByName(pMapControl, u"Layers", DISPATCH_PROPERTYGET, &layers);
    // Stays -1 unless both Layers and Count succeed with the expected types, so a failure reads
    // "layers=-1" and cannot be mistaken for an empty map.
    LONG count = -1;
    if (SUCCEEDED(hrCount) && layers.vt == VT_DISPATCH && layers.pdispVal) {
      VARIANT n;
      VariantInit(&n);
      hrCount = CallByName(layers.pdispVal, u"Count", DISPATCH_PROPERTYGET, &n);
      if (SUCCEEDED(hrCount) && n.vt == VT_I4) count = n.lVal;
      VariantClear(&n);
    }
    // Comes after Count has been read, because this variant holds the reference to the layers
    // object.
    VariantClear(&layers);
    const HRESULT hrUpdate = CallByName(pMapControl, u"Update", DISPATCH_METHOD, nullptr);
    std::snprintf(text, sizeof text, "scale=%s;layers=%ld;update=%s",
                  SUCCEEDED(hrScale) && scale.vt == VT_R8 ? "ok" : "failed", static_cast<long>(count),
                  SUCCEEDED(hrUpdate) ? "ok" : "failed");
    VariantClear(&scale);
    result = text;
  } else if (params == u"wait") {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    bool failed = false;
    while (!bStop_ && std::chrono::steady_clock::now() < until) {
      if (pMapControl) {
        VARIANT scale;
        VariantInit(&scale);
        // Once set, the flag stays set, so a single failed call still shows in the final text
        // however many succeed later.
        failed |= FAILED(CallByName(pMapControl, u"MapScale", DISPATCH_PROPERTYGET, &scale));
        VariantClear(&scale);
      }
      {
        // Held for the assignment only, not during the call or the sleep, so another thread can
        // poll GetResultAsString while the loop runs.
        std::lock_guard<std::mutex> lock(mutex_);
        strResult_ = failed ? u"waiting;calls=failed" : u"waiting";
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    result = bStop_ ? (failed ? "stopped;calls=failed" : "stopped") : "timeout";
  } else {
    result = "done";
  }
  result += std::this_thread::get_id() != paramsThread ? ";thread=other" : ";thread=same";
  {
    std::lock_guard<std::mutex> lock(mutex_);
    strResult_ = Utf16(result);
  }
  // The return value does not reflect failed calls to the control; those appear only in the result
  // text. pVal may be null.
  if (pVal) *pVal = VARIANT_TRUE;
  return S_OK;
}

HRESULT NotAnExtension::get_Answer(LONG* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = 42;
  return S_OK;
}
