/*
 * Keeps the undo list and its cursor in step. The list is never empty after Clear, which is what
 * makes std::prev(end()) valid in Push and MoveToLast.
 */
#include "engine/edit/KyEditHistory.h"

void KyEditHistory::Clear() {
  lstCommands_.clear();
  lstCommands_.emplace_back(nullptr);
  itCursor_ = lstCommands_.end();
}

void KyEditHistory::Push(KyEditCommand* command) {
  if (!command) return;
  // With A, B, C recorded and the cursor on A, stepping forward first makes erase drop B and C but
  // keep A.
  if (itCursor_ != lstCommands_.end()) ++itCursor_;
  lstCommands_.erase(itCursor_, lstCommands_.end());
  lstCommands_.emplace_back(command);
  itCursor_ = std::prev(lstCommands_.end());
}

KyEditCommand* KyEditHistory::GetCurrent() const {
  return itCursor_ == lstCommands_.end() ? nullptr : itCursor_->get();
}

void KyEditHistory::MoveNext() {
  if (itCursor_ != lstCommands_.end()) ++itCursor_;
}

void KyEditHistory::MovePrev() {
  if (itCursor_ != lstCommands_.begin()) --itCursor_;
}

void KyEditHistory::MoveToLast() { itCursor_ = std::prev(lstCommands_.end()); }
