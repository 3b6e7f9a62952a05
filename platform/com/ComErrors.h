// HRESULT codes of the component-object runtime, automation, connection
// points and streams, with the values the platform gives them (hosts compare
// against these numbers). The general codes (E_FAIL, E_NOINTERFACE...) are in
// WinTypes.h.
#pragma once

#include "platform/kernel/WinTypes.h"

constexpr HRESULT KyMakeHResult(std::uint32_t code) { return static_cast<HRESULT>(code); }

// Class objects and the class registry.
constexpr HRESULT CLASS_E_NOAGGREGATION = KyMakeHResult(0x80040110u);
constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = KyMakeHResult(0x80040111u);
constexpr HRESULT REGDB_E_READREGDB = KyMakeHResult(0x80040150u);
constexpr HRESULT REGDB_E_WRITEREGDB = KyMakeHResult(0x80040151u);
constexpr HRESULT REGDB_E_CLASSNOTREG = KyMakeHResult(0x80040154u);
constexpr HRESULT CO_E_NOTINITIALIZED = KyMakeHResult(0x800401F0u);
constexpr HRESULT CO_E_CLASSSTRING = KyMakeHResult(0x800401F3u);
constexpr HRESULT CO_E_DLLNOTFOUND = KyMakeHResult(0x800401F8u);
constexpr HRESULT CO_E_ERRORINDLL = KyMakeHResult(0x800401F9u);
// The object a wrapper stands for is gone (or was never given to it).
constexpr HRESULT CO_E_OBJNOTCONNECTED = KyMakeHResult(0x800401FDu);
constexpr HRESULT RPC_E_CHANGED_MODE = KyMakeHResult(0x80010106u);
// The thread an object lives on can no longer run calls for it.
constexpr HRESULT RPC_E_DISCONNECTED = KyMakeHResult(0x80010108u);

// Automation.
constexpr HRESULT DISP_E_UNKNOWNINTERFACE = KyMakeHResult(0x80020001u);
constexpr HRESULT DISP_E_MEMBERNOTFOUND = KyMakeHResult(0x80020003u);
constexpr HRESULT DISP_E_PARAMNOTFOUND = KyMakeHResult(0x80020004u);
constexpr HRESULT DISP_E_TYPEMISMATCH = KyMakeHResult(0x80020005u);
constexpr HRESULT DISP_E_UNKNOWNNAME = KyMakeHResult(0x80020006u);
constexpr HRESULT DISP_E_NONAMEDARGS = KyMakeHResult(0x80020007u);
constexpr HRESULT DISP_E_BADVARTYPE = KyMakeHResult(0x80020008u);
constexpr HRESULT DISP_E_EXCEPTION = KyMakeHResult(0x80020009u);
constexpr HRESULT DISP_E_OVERFLOW = KyMakeHResult(0x8002000Au);
constexpr HRESULT DISP_E_BADINDEX = KyMakeHResult(0x8002000Bu);
constexpr HRESULT DISP_E_ARRAYISLOCKED = KyMakeHResult(0x8002000Du);
constexpr HRESULT DISP_E_BADPARAMCOUNT = KyMakeHResult(0x8002000Eu);

// Connection points.
constexpr HRESULT CONNECT_E_NOCONNECTION = KyMakeHResult(0x80040200u);
constexpr HRESULT CONNECT_E_CANNOTCONNECT = KyMakeHResult(0x80040202u);

// Type information.
constexpr HRESULT TYPE_E_LIBNOTREGISTERED = KyMakeHResult(0x8002801Du);
constexpr HRESULT TYPE_E_WRONGTYPEKIND = KyMakeHResult(0x8002802Au);
constexpr HRESULT TYPE_E_ELEMENTNOTFOUND = KyMakeHResult(0x8002802Bu);
constexpr HRESULT TYPE_E_CANTLOADLIBRARY = KyMakeHResult(0x80029C4Au);

// Streams.
constexpr HRESULT STG_E_INVALIDFUNCTION = KyMakeHResult(0x80030001u);
constexpr HRESULT STG_E_INVALIDPOINTER = KyMakeHResult(0x80030009u);
constexpr HRESULT STG_E_MEDIUMFULL = KyMakeHResult(0x80030070u);

// A short English sentence saying what a code means ("the object is no longer
// connected to its control"), for error descriptions a host shows; a code
// this runtime does not know gives "the call failed".
const char* KyDescribeHResult(HRESULT hr);
