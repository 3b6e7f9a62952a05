// Several commands applied as one: all of them or none. A part that fails
// makes Redo revert the parts already applied, in reverse order, so a failed
// composite leaves the data as it found it.
#pragma once

#include <memory>
#include <vector>

#include "engine/edit/KyEditCommand.h"

class KyCompositeCommand : public KyEditCommand {
 public:
  KyCompositeCommand() : KyEditCommand(0, kComposite) {}

  // Takes command (null is ignored).
  void Add(KyEditCommand* command);
  std::size_t GetCount() const { return vecParts_.size(); }

  // Every part's Undo, last first.
  bool Undo(KyLayer* layer) override;
  // The parts in order; at the first that fails, the ones before it are
  // undone and the result is false. An empty composite changes nothing: false.
  bool Redo(KyLayer* layer) override;
  // Each part's ids in order, every id once (a feature and its attribute
  // row are one row).
  void CollectFids(std::vector<std::int32_t>* ids) const override;

 private:
  std::vector<std::unique_ptr<KyEditCommand>> vecParts_;  // owned
};
