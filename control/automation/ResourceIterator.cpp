/*
 * Keeps a walk's place by name along with the strings last taken, which stay readable even if the
 * resource is removed later.
 */
#include "control/automation/ResourceIterator.h"

#include "control/automation/KyAutomation.h"
#include "core/resource/KyResource.h"

HRESULT ResourceIterator::get_ResourceName(BSTR* pVal) { return KyTextOut(strName_, pVal); }

HRESULT ResourceIterator::get_ConnectionString(BSTR* pVal) { return KyTextOut(strConnection_, pVal); }

void ResourceIterator::Reset() {
  strPlace_.clear();
  bPastPlace_ = false;
  strName_.clear();
  strConnection_.clear();
}

void ResourceIterator::StandOn(const KyResource& resource) {
  strPlace_ = resource.ResourceName();
  bPastPlace_ = false;
  strName_ = resource.ResourceName();
  strConnection_ = resource.GetConnectionString();
}

void ResourceIterator::Take(const KyResource& resource) {
  StandOn(resource);
  // Must come after StandOn, which clears the flag; otherwise the walk would return the same
  // resource again.
  bPastPlace_ = true;
}
