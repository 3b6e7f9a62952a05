// The component-object runtime: per-thread initialisation, class lookup in
// the registry's class root and in-process creation. A class is served by the
// module named in "CLSID\{clsid}\InprocServer32"; the module is loaded once
// (dlopen) and asked for the class object through its exported
// DllGetClassObject. Only modules whose registered path is absolute and names
// a regular file are loaded; nothing else from the registry is ever run.
// There are no local or remote servers and no marshalling: objects are called
// directly from any thread.
#pragma once

#include <cstddef>

#include "platform/com/Guid.h"
#include "platform/com/IDispatch.h"
#include "platform/com/IUnknown.h"

constexpr DWORD CLSCTX_INPROC_SERVER = 0x1;
constexpr DWORD CLSCTX_INPROC_HANDLER = 0x2;
constexpr DWORD CLSCTX_LOCAL_SERVER = 0x4;
constexpr DWORD CLSCTX_REMOTE_SERVER = 0x10;
constexpr DWORD CLSCTX_ALL = CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER | CLSCTX_LOCAL_SERVER | CLSCTX_REMOTE_SERVER;

constexpr DWORD COINIT_MULTITHREADED = 0x0;
constexpr DWORD COINIT_APARTMENTTHREADED = 0x2;

// S_OK for the thread's first call, S_FALSE for further ones (each needs its
// CoUninitialize); RPC_E_CHANGED_MODE when the thread chose another model.
HRESULT CoInitialize(LPVOID pvReserved);
HRESULT CoInitializeEx(LPVOID pvReserved, DWORD dwCoInit);
// The thread's last call ends its initialisation; the process's last one also
// frees the modules that can be unloaded.
void CoUninitialize();

LPVOID CoTaskMemAlloc(std::size_t cb);
LPVOID CoTaskMemRealloc(LPVOID pv, std::size_t cb);
void CoTaskMemFree(LPVOID pv);

// "<ProgID>\CLSID" of the class root. REGDB_E_CLASSNOTREG when the ProgID is
// not registered, CO_E_CLASSSTRING when its class id is malformed; the class
// id is then CLSID_NULL.
HRESULT CLSIDFromProgID(LPCOLESTR lpszProgID, CLSID* lpclsid);
// Needs CoInitialize on the calling thread (CO_E_NOTINITIALIZED). Results:
// REGDB_E_CLASSNOTREG for a class without an in-process server entry (or a
// context without CLSCTX_INPROC_SERVER), CO_E_DLLNOTFOUND when the registered
// module path is not absolute, not a regular file or cannot be loaded,
// CO_E_ERRORINDLL when it lacks DllGetClassObject, else what the module says.
HRESULT CoGetClassObject(REFCLSID rclsid, DWORD dwClsContext, LPVOID pvReserved, REFIID riid, LPVOID* ppv);
// The class object's CreateInstance; *ppv is null on failure.
HRESULT CoCreateInstance(REFCLSID rclsid, IUnknown* pUnkOuter, DWORD dwClsContext, REFIID riid, LPVOID* ppv);
struct ITypeLib;
// The type library a server module carries (its DllGetTypeLib), loading the
// module as CoGetClassObject does: TYPE_E_CANTLOADLIBRARY when the path is
// not an absolute path of a loadable module or the module carries none.
HRESULT LoadTypeLib(LPCOLESTR szFile, ITypeLib** pptlib);
// The module registered under "TypeLib\{libid}\<major>.<minor>\0\linux64":
// TYPE_E_LIBNOTREGISTERED when that version is not registered. The LCID is
// ignored (libraries are language-neutral).
HRESULT LoadRegTypeLib(REFGUID rguid, WORD wVerMajor, WORD wVerMinor, LCID lcid, ITypeLib** pptlib);

// Unloads every loaded module whose DllCanUnloadNow answers S_OK.
void CoFreeUnusedLibraries();
