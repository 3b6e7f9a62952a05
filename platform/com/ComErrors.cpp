// Texts of the HRESULT codes hosts meet through automation.
#include "platform/com/ComErrors.h"

// Returns string literals, which live as long as the program, so the caller must not free or
// change them. The result is never null and can go straight into an error description.
const char* KyDescribeHResult(HRESULT hr) {
  switch (hr) {
    case E_NOTIMPL:
      return "the member is not implemented";
    case E_NOINTERFACE:
      return "the object does not have that interface";
    case E_POINTER:
      return "a required pointer is null";
    case E_ABORT:
      return "the operation was aborted";
    case E_FAIL:
      return "the operation failed";
    case E_UNEXPECTED:
      return "an unexpected failure";
    case E_ACCESSDENIED:
      return "access is denied";
    case E_HANDLE:
      return "the handle is not valid";
    case E_OUTOFMEMORY:
      return "out of memory";
    case E_INVALIDARG:
      return "an argument is not valid";
    case CLASS_E_NOAGGREGATION:
      return "the class cannot be aggregated";
    // This code comes from a module that was reached but does not offer the class;
    // REGDB_E_CLASSNOTREG below means the registry has no entry for it.
    case CLASS_E_CLASSNOTAVAILABLE:
      return "the module does not serve that class";
    case REGDB_E_READREGDB:
      return "the registry cannot be read";
    case REGDB_E_WRITEREGDB:
      return "the registry cannot be written";
    case REGDB_E_CLASSNOTREG:
      return "the class is not registered";
    case CO_E_NOTINITIALIZED:
      return "the component runtime is not initialised on this thread";
    case CO_E_CLASSSTRING:
      return "the class id is malformed";
    case CO_E_DLLNOTFOUND:
      return "the registered module cannot be loaded";
    case CO_E_ERRORINDLL:
      return "the registered module is not a component server";
    case CO_E_OBJNOTCONNECTED:
      return "the object is no longer connected to its control";
    // Reported for a member id the object does not know, whereas DISP_E_UNKNOWNNAME below belongs
    // to the earlier step that turns a name into an id.
    case DISP_E_MEMBERNOTFOUND:
      return "no such member";
    case DISP_E_PARAMNOTFOUND:
      return "a named argument is unknown or given twice";
    case DISP_E_TYPEMISMATCH:
      return "an argument has the wrong type";
    case DISP_E_UNKNOWNNAME:
      return "unknown name";
    case DISP_E_NONAMEDARGS:
      return "named arguments are not accepted";
    case DISP_E_BADVARTYPE:
      return "the value type is not supported";
    case DISP_E_OVERFLOW:
      return "a value is out of range";
    case DISP_E_BADINDEX:
      return "an index is out of range";
    case DISP_E_BADPARAMCOUNT:
      return "wrong number of arguments";
    case TYPE_E_ELEMENTNOTFOUND:
      return "the type library has no such element";
    case TYPE_E_LIBNOTREGISTERED:
      return "the type library is not registered";
    // Codes declared in the header without a case here, such as DISP_E_EXCEPTION and
    // RPC_E_DISCONNECTED, end up here too. So does a success code like S_OK, so test hr for
    // failure before asking for its text.
    default:
      return "the call failed";
  }
}
