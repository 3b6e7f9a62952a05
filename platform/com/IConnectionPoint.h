// Connection points: an object's outgoing (source) interfaces. A client finds
// the point for an event interface through IConnectionPointContainer and
// connects its sink with Advise, getting a cookie for Unadvise.
#pragma once

#include "platform/com/IUnknown.h"

struct IConnectionPointContainer;
// Enumerators are not offered (EnumConnections and EnumConnectionPoints give
// E_NOTIMPL); the names exist for the slot signatures.
struct IEnumConnections;
struct IEnumConnectionPoints;

inline constexpr IID IID_IConnectionPoint = {
    0xB196B286, 0xBAB4, 0x101A, {0xB6, 0x9C, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07}};
inline constexpr IID IID_IConnectionPointContainer = {
    0xB196B284, 0xBAB4, 0x101A, {0xB6, 0x9C, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07}};

struct IConnectionPoint : public IUnknown {
  virtual HRESULT GetConnectionInterface(IID* pIID) = 0;
  virtual HRESULT GetConnectionPointContainer(IConnectionPointContainer** ppCPC) = 0;
  // CONNECT_E_CANNOTCONNECT when the sink lacks the event interface.
  virtual HRESULT Advise(IUnknown* pUnkSink, DWORD* pdwCookie) = 0;
  // CONNECT_E_NOCONNECTION for a cookie that names no connection.
  virtual HRESULT Unadvise(DWORD dwCookie) = 0;
  virtual HRESULT EnumConnections(IEnumConnections** ppEnum) = 0;
};

struct IConnectionPointContainer : public IUnknown {
  virtual HRESULT EnumConnectionPoints(IEnumConnectionPoints** ppEnum) = 0;
  // CONNECT_E_NOCONNECTION when the object has no point for riid.
  virtual HRESULT FindConnectionPoint(REFIID riid, IConnectionPoint** ppCP) = 0;
};

template <>
struct KyIidOf<IConnectionPoint> {
  static constexpr const IID& value = IID_IConnectionPoint;
};
template <>
struct KyIidOf<IConnectionPointContainer> {
  static constexpr const IID& value = IID_IConnectionPointContainer;
};
