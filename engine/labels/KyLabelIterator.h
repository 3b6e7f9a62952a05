// A walk over the labels of one layer, in the label manager's order. It keeps
// the label it handed out last and how many entries it had passed, not a
// list position, so a label removed during the walk can make it pass over
// one, never reach a freed entry. The automation LabelIterator owns one.
#pragma once

#include <cstddef>
#include <string>

class KyLabel;

class KyLabelIterator {
 public:
  explicit KyLabelIterator(const std::string& layerName) : strLayerName_(layerName) {}

  const std::string& GetLayerName() const { return strLayerName_; }

 private:
  friend class LabelControl;

  bool bStarted_ = false;     // false until ResetIterator: the walk gives nothing
  std::size_t nPassed_ = 0;   // list entries already looked at
  const KyLabel* pLast_ = nullptr;  // handed out last; compared, never read
  std::string strLayerName_;  // labels of this layer only
};
