// ResourceIterator: a place among the control's resources (in name order)
// with the name and connection string of the resource last reached. The
// place is kept as a name, not as a position in the manager's map, so a
// resource removed meanwhile never leaves it pointing at freed memory: the
// walk goes on from the first name after it.
#pragma once

#include <string>

#include "control/KyMapLibServer.h"
#include "control/automation/KyImplementation.h"
#include "platform/com/ComObject.h"

class KyResource;

class ResourceIterator : public CComObjectRoot,
                         public KyDispatchImpl<IResourceIterator>,
                         public KyImplementationOf<ResourceIterator> {
 public:
  using Interfaces = KyInterfaceList<IResourceIterator, IDispatch, IKyImplementation>;

  HRESULT get_ResourceName(BSTR* pVal) override;
  HRESULT get_ConnectionString(BSTR* pVal) override;

  // At the start, strings empty.
  void Reset();
  // Standing on the resource, its strings taken.
  void StandOn(const KyResource& resource);
  // Moves past the resource and takes its strings.
  void Take(const KyResource& resource);
  // The walk goes on at the first name not below this one.
  const std::string& GetPlace() const { return strPlace_; }
  bool IsPastPlace() const { return bPastPlace_; }

 private:
  std::string strPlace_;     // the name the walk stands on (or moved past)
  bool bPastPlace_ = false;  // moved past strPlace_: the walk goes on after it
  std::string strName_;
  std::string strConnection_;
};
