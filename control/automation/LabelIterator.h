// LabelIterator: a walk over the labels of one layer, handed out by
// ILabels::ResetIterator and moved on by ILabels::NextIterator. It owns its
// KyLabelIterator, which keeps no list position that a removal could leave
// dangling. One a client made itself walks nothing.
#pragma once

#include <memory>
#include <string>

#include "control/KyMapLibServer.h"
#include "control/automation/KyImplementation.h"
#include "engine/labels/KyLabelIterator.h"
#include "platform/com/ComObject.h"

class LabelIterator : public CComObjectRoot,
                      public KyDispatchImpl<ILabelIterator>,
                      public KyImplementationOf<LabelIterator> {
 public:
  using Interfaces = KyInterfaceList<ILabelIterator, IDispatch, IKyImplementation>;

  void Attach(std::unique_ptr<KyLabelIterator> iterator) { pIterator_ = std::move(iterator); }
  // Null for one a client made.
  KyLabelIterator* Get() const { return pIterator_.get(); }

 private:
  std::unique_ptr<KyLabelIterator> pIterator_;  // owned
};
