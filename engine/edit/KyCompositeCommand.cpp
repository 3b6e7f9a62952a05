/*
 * Runs a group of commands as a single Redo or Undo on one layer. Undoing runs backwards because a
 * later part may build on what an earlier one changed.
 */
#include "engine/edit/KyCompositeCommand.h"

#include <algorithm>

void KyCompositeCommand::Add(KyEditCommand* command) {
  if (command) vecParts_.emplace_back(command);
}

bool KyCompositeCommand::Redo(KyLayer* layer) {
  for (std::size_t i = 0; i < vecParts_.size(); ++i) {
    if (vecParts_[i]->Redo(layer)) continue;
    while (i-- > 0) vecParts_[i]->Undo(layer);
    return false;
  }
  return !vecParts_.empty();
}

bool KyCompositeCommand::Undo(KyLayer* layer) {
  for (auto it = vecParts_.rbegin(); it != vecParts_.rend(); ++it) (*it)->Undo(layer);
  return true;
}

void KyCompositeCommand::CollectFids(std::vector<std::int32_t>* ids) const {
  const std::size_t start = ids->size();
  std::vector<std::int32_t> own;
  for (const auto& part : vecParts_) part->CollectFids(&own);
  for (std::int32_t id : own) {
    // The search begins at start, so ids the caller already had are not compared: a list holding
    // 5, given parts with 5, 5 and 7, becomes 5, 5, 7.
    if (std::find(ids->begin() + static_cast<std::ptrdiff_t>(start), ids->end(), id) == ids->end()) ids->push_back(id);
  }
}
