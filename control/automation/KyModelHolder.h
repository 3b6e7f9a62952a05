// The engine object an automation object stands for, owned or borrowed:
//   - owned: made by the wrapper for a client (a new FillSymbol owns a fresh
//     KyFillSymbol) and deleted with the wrapper;
//   - borrowed: handed out by the engine (a layer's own symbol); the wrapper
//     edits it in place and never deletes it.
// Attaching an engine object (AttachModel, AttachBorrowedModel) is Borrow:
// the object held until then is deleted only when it was owned, so attaching
// twice never deletes an engine-owned object. GiveAway records that the
// engine took over an owned object (a legend now holds the element).
#pragma once

template <class T>
class KyModelHolder {
 public:
  KyModelHolder() = default;
  // Owns model from the start (null holds nothing).
  explicit KyModelHolder(T* model) : pModel_(model), bOwned_(model != nullptr) {}
  ~KyModelHolder() { Reset(); }
  KyModelHolder(const KyModelHolder&) = delete;
  KyModelHolder& operator=(const KyModelHolder&) = delete;

  T* Get() const { return pModel_; }
  T* operator->() const { return pModel_; }
  explicit operator bool() const { return pModel_ != nullptr; }
  // Whether the wrapper deletes the object it holds.
  bool IsOwned() const { return bOwned_; }

  // Deletes what was owned, then owns model. The object held already is
  // never deleted by being attached again.
  void Own(T* model) {
    if (model != pModel_) Reset();
    pModel_ = model;
    bOwned_ = model != nullptr;
  }
  // Deletes what was owned, then refers to model without owning it.
  void Borrow(T* model) {
    if (model != pModel_) Reset();
    pModel_ = model;
    bOwned_ = false;
  }
  // The engine takes over the owned object, which stays reachable here.
  // False, nothing changed, when the object was not the wrapper's to give
  // (borrowed, already given, or none).
  bool GiveAway() {
    if (!bOwned_) return false;
    bOwned_ = false;
    return true;
  }
  // Deletes the object when owned; holds nothing afterwards.
  void Reset() {
    if (bOwned_) delete pModel_;
    pModel_ = nullptr;
    bOwned_ = false;
  }

 private:
  T* pModel_ = nullptr;
  bool bOwned_ = false;
};
