// Drives a sketch with mouse and key input delivered through a platform
// window, as the map control does in edit mode: the window's presses, moves
// and releases become the sketch's MouseDown, MouseMove and MouseUp in map
// units (the release that ends a double click its Click), key presses its
// KeyDown. The driver listens to the sketch: a finished new sketch becomes a
// feature with its attribute row, an edit of a row its sketch's command, both
// recorded in the driver's history.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/view/KyViewTransform.h"
#include "engine/edit/KyAddAttributeRowCommand.h"
#include "engine/edit/KyAddFeatureCommand.h"
#include "engine/edit/KyCompositeCommand.h"
#include "engine/edit/KyEditHistory.h"
#include "engine/layers/KyLayer.h"
#include "engine/sketch/KySketch.h"
#include "engine/sketch/KySketchListener.h"
#include "platform/window/WinUser.h"
#include "tests/platform/window/TestWindow.h"

namespace kytest {

class SketchDriver : public KySketchListener {
 public:
  SketchDriver(KyLayer* layer, KyViewTransform* view) : pLayer_(layer), pView_(view) {
    ResetInput();
    static const bool once = [] {
      WNDCLASSA wc{};
      wc.lpfnWndProc = &SketchDriver::WindowProc;
      wc.style = CS_DBLCLKS;
      wc.lpszClassName = "KySketchDriver";
      return RegisterClassA(&wc) != 0;
    }();
    EXPECT_TRUE(once);
    hWnd_ = CreateWindowExA(0, "KySketchDriver", "", 0, 0, 0, view->GetScreenWidth(), view->GetScreenHeight(), nullptr,
                            nullptr, nullptr, this);
    SetFocus(hWnd_);
    DrainPending();
  }
  ~SketchDriver() {
    DestroyWindow(hWnd_);
    ResetInput();
  }
  SketchDriver(const SketchDriver&) = delete;
  SketchDriver& operator=(const SketchDriver&) = delete;

  // The sketch driven from now on (the driver owns it and listens to it).
  void Use(KySketch* sketch) {
    pSketch_.reset(sketch);
    if (sketch) sketch->SetListener(this);
  }
  KySketch* Sketch() const { return pSketch_.get(); }
  KyEditHistory& History() { return history_; }
  // What the sketch reported, in order.
  const std::vector<int>& Reports() const { return vecReports_; }
  // The id a finished new sketch's feature gets.
  void SetNewFid(std::uint32_t fid) { nNewFid_ = fid; }

  bool SketchChanged() override {
    vecReports_.push_back(pSketch_->GetEditOp());
    if (pSketch_->HasEditTarget()) return pSketch_->CommitEdit(&history_, pLayer_);
    auto* add = new KyCompositeCommand();
    add->Add(new KyAddFeatureCommand(static_cast<std::int32_t>(nNewFid_), pSketch_.get()));
    if (pLayer_->GetLayerType() == kKyLayerShape)
      add->Add(new KyAddAttributeRowCommand(static_cast<std::int32_t>(nNewFid_)));
    const bool ok = add->Redo(pLayer_);
    if (ok)
      history_.Push(add);
    else
      delete add;
    bSketchDone_ = true;  // the sketch goes once its own call has returned
    return ok;
  }

  // Input at map points, through the window.
  void Press(double x, double y) { Mouse(WM_LBUTTONDOWN, x, y); }
  void MoveTo(double x, double y) { Mouse(WM_MOUSEMOVE, x, y); }
  void Release(double x, double y) { Mouse(WM_LBUTTONUP, x, y); }
  void Click(double x, double y) {
    MoveTo(x, y);
    Press(x, y);
    Release(x, y);
  }
  // Two quick clicks: the window makes the second press a double click.
  void DoubleClick(double x, double y) {
    Click(x, y);
    Press(x, y);
    Release(x, y);
  }
  void Drag(double x0, double y0, double x1, double y1) {
    MoveTo(x0, y0);
    Press(x0, y0);
    MoveTo((x0 + x1) / 2, (y0 + y1) / 2);
    MoveTo(x1, y1);
    Release(x1, y1);
  }
  void Key(int vk) {
    KyInjectKey(vk, true);
    KyInjectKey(vk, false);
    DrainPending();
  }
  void HoldCtrl(bool down) {
    KyInjectKey(VK_CONTROL, down);
    DrainPending();
  }

  // The history walked as the edit controller walks it.
  void Undo() {
    if (KyEditCommand* c = history_.GetCurrent()) {
      c->Undo(pLayer_);
      history_.MovePrev();
    }
  }
  void Redo() {
    history_.MoveNext();
    KyEditCommand* c = history_.GetCurrent();
    if (!c) {
      history_.MoveToLast();
      return;
    }
    c->Redo(pLayer_);
  }

 private:
  void Mouse(UINT msg, double x, double y) {
    std::int32_t sx, sy;
    pView_->WorldToScreen(x, y, &sx, &sy);
    ASSERT_TRUE(KyInjectMouse(hWnd_, msg, sx, sy));
    DrainPending();
  }

  static LRESULT WindowProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_CREATE)
      SetWindowLongPtrA(h, GWLP_USERDATA,
                        reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams));
    auto* self = reinterpret_cast<SketchDriver*>(GetWindowLongPtrA(h, GWLP_USERDATA));
    if (!self || !self->pSketch_) return DefWindowProcA(h, msg, wParam, lParam);
    const int sx = GET_X_LPARAM(lParam), sy = GET_Y_LPARAM(lParam);
    const double x = self->pView_->ScreenToWorldX(sx), y = self->pView_->ScreenToWorldY(sy);
    const bool ctrl = wParam & MK_CONTROL, shift = wParam & MK_SHIFT;
    KySketch* sketch = self->pSketch_.get();
    switch (msg) {
      case WM_LBUTTONDOWN:
        self->bDown_ = true;
        self->nDownX_ = sx, self->nDownY_ = sy;
        sketch->MouseDown(x, y, ctrl, shift, 1, 0);
        break;
      case WM_MOUSEMOVE:
        sketch->MouseMove(x, y, ctrl, shift);
        break;
      case WM_LBUTTONUP:
        if (!self->bDown_ && sx == self->nDownX_ && sy == self->nDownY_)
          sketch->Click(x, y, ctrl, shift);  // ends a double click, whose press came as WM_LBUTTONDBLCLK
        else
          sketch->MouseUp(x, y, ctrl, shift, 1, 0);
        self->bDown_ = false;
        break;
      case WM_KEYDOWN:
        sketch->KeyDown(static_cast<unsigned>(wParam));
        break;
      default:
        return DefWindowProcA(h, msg, wParam, lParam);
    }
    if (self->bSketchDone_) {
      self->bSketchDone_ = false;
      self->pSketch_.reset();
    }
    return 0;
  }

  KyLayer* pLayer_;
  KyViewTransform* pView_;
  HWND hWnd_ = nullptr;
  std::unique_ptr<KySketch> pSketch_;
  KyEditHistory history_;
  std::vector<int> vecReports_;
  std::uint32_t nNewFid_ = 100;
  bool bSketchDone_ = false;
  bool bDown_ = false;
  int nDownX_ = 0, nDownY_ = 0;
};

}  // namespace kytest
