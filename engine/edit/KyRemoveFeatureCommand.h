// Removes a row by marking it deleted (and edited); it stays in its object
// set so that Undo can bring it back with the marks it had before.
#pragma once

#include <memory>

#include "engine/edit/KyEditCommand.h"

class KySketch;

class KyRemoveFeatureCommand : public KyEditCommand {
 public:
  // Keeps sketch itself when take is true, else a clone; none when null (a
  // multipoint record has no sketch form).
  KyRemoveFeatureCommand(std::int32_t fid, KySketch* sketch, bool take);
  ~KyRemoveFeatureCommand() override;

  bool Undo(KyLayer* layer) override;
  // False for a missing row, a row already removed, or a record of a source
  // that cannot be edited.
  bool Redo(KyLayer* layer) override;

  const KySketch* GetSketch() const { return pSketch_.get(); }

 private:
  std::unique_ptr<KySketch> pSketch_;  // owned; may be null
  bool bWasEdited_ = false;            // the edited mark before the last Redo
};
