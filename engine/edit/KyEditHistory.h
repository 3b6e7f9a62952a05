// The linear undo/redo history: a list whose first entry is always a null
// base entry, and a cursor standing on the last applied command (the base
// when none is applied) or at the list's end. The history owns its commands
// and has no length limit. Window thread only.
#pragma once

#include <iterator>
#include <list>
#include <memory>

#include "engine/edit/KyEditCommand.h"

class KyEditHistory {
 public:
  KyEditHistory() { Clear(); }
  KyEditHistory(const KyEditHistory&) = delete;
  KyEditHistory& operator=(const KyEditHistory&) = delete;

  // Deletes every command; only the base entry is left, the cursor at the end.
  void Clear();
  // Discards the commands after the cursor and appends command (owned from
  // here on), which the cursor then stands on. Null is ignored.
  void Push(KyEditCommand* command);
  // The command at the cursor; null at the end or on the base entry.
  KyEditCommand* GetCurrent() const;
  // One entry forward unless at the end (possibly onto the end).
  void MoveNext();
  // One entry back unless on the base entry.
  void MovePrev();
  // Onto the last entry (the base entry when no command is recorded).
  void MoveToLast();
  // Recorded commands.
  std::size_t GetCount() const { return lstCommands_.size() - 1; }

 private:
  std::list<std::unique_ptr<KyEditCommand>> lstCommands_;  // front: the null base entry
  std::list<std::unique_ptr<KyEditCommand>>::iterator itCursor_;
};
