// Files written under temporary names beside their targets and moved into
// place only when complete, so that a failed or interrupted write leaves no
// half-written file under a target name and never replaces an existing one.
#pragma once

#include <string>
#include <vector>

class KyStagedFiles {
 public:
  // targetBase: the target path without extension ("/data/roads").
  explicit KyStagedFiles(const std::string& targetBase);
  // Removes every staged file not yet moved into place.
  ~KyStagedFiles();
  KyStagedFiles(const KyStagedFiles&) = delete;
  KyStagedFiles& operator=(const KyStagedFiles&) = delete;

  // The temporary path without extension, in the target's folder; the writer
  // creates its files as this + extension.
  const std::string& GetTempBase() const { return strTempBase_; }
  // Registers extension (".shp") as a file the writer creates.
  void Add(const std::string& extension) { extensions_.push_back(extension); }
  // True when a registered target already exists.
  bool AnyTargetExists() const;
  // Moves every registered file to its target name without replacing an
  // existing file; false, with nothing left in place, when one cannot be moved.
  bool Commit();
  // Removes the staged files now.
  void Discard();

 private:
  std::string strTargetBase_;
  std::string strTempBase_;
  std::vector<std::string> extensions_;
  bool bDone_ = false;  // committed or discarded
};
