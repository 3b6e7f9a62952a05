// Whether the control that handed a wrapper out is still alive. A host may
// keep a wrapper after releasing the control (garbage-collected hosts release
// in any order), and the wrapper's pointers to the control's managers then
// point at freed memory. Every wrapper that holds such pointers keeps the tie
// it was given and checks it before touching them; once the control cuts it
// (first thing in its destructor) the wrapper answers CO_E_OBJNOTCONNECTED.
//
// Window thread only, as every automation call: the control is destroyed on
// that thread too, so a tie found alive stays alive until the caller returns.
#pragma once

#include <memory>

class KyControlTie {
 public:
  // Not tied to any control: never alive (a wrapper a client made itself).
  KyControlTie() = default;
  // A new, live tie; the control keeps it and hands out copies.
  static KyControlTie MakeAlive() {
    KyControlTie tie;
    tie.pAlive_ = std::make_shared<bool>(true);
    return tie;
  }

  bool IsAlive() const { return pAlive_ && *pAlive_; }
  // Every copy sees the control as gone from now on.
  void Cut() {
    if (pAlive_) *pAlive_ = false;
  }

 private:
  std::shared_ptr<bool> pAlive_;  // shared by the control and its wrappers
};
