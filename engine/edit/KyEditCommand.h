// One undoable change to a layer's data, made by editing. A command refers to
// its row only by id and receives the layer on every call, so it holds no
// pointer into the data. It works on shape layers (feature records with
// attribute rows) and graphic layers (graphic elements); any other layer
// makes it fail.
//
// Redo is run once to apply the command; only a command whose Redo succeeded
// is recorded, and from then on Undo and Redo alternate on the same layer.
// A Redo that fails changes nothing. Window thread only.
#pragma once

#include <cstdint>
#include <vector>

class KyLayer;

class KyEditCommand {
 public:
  // The command kinds.
  enum Kind : std::int32_t {
    kAddFeature = 0,
    kRemoveFeature = 1,
    kMoveFeature = 2,
    kMoveVertex = 3,
    kInsertVertex = 4,
    kRemoveVertex = 5,
    kComposite = 6,
    kPart = 7,
    kAddAttributeRow = 8,
    kRemoveAttributeRow = 9,
    kModifyAttribute = 10,
  };

  virtual ~KyEditCommand() = default;
  KyEditCommand(const KyEditCommand&) = delete;
  KyEditCommand& operator=(const KyEditCommand&) = delete;

  // Reverts what the last Redo did; callers do not look at the result.
  virtual bool Undo(KyLayer* layer) = 0;
  // Applies the change; true when it was made, false (nothing changed)
  // otherwise.
  virtual bool Redo(KyLayer* layer) = 0;
  // Appends the ids of the rows the command changes.
  virtual void CollectFids(std::vector<std::int32_t>* ids) const { ids->push_back(nFid_); }

  std::int32_t GetFid() const { return nFid_; }
  std::int32_t GetKind() const { return nKind_; }

 protected:
  KyEditCommand(std::int32_t fid, std::int32_t kind) : nFid_(fid), nKind_(kind) {}

  std::int32_t nFid_;   // the row's feature id
  std::int32_t nKind_;  // Kind
};
