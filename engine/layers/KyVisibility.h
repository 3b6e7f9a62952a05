// The scale-range switch embedded in every layer and every label definition.
// The scale is the renderer's map scale (its denominator: 5000 means 1:5000).
// A plain value without a lock: the window thread stores, the rendering
// thread reads at the next draw.
#pragma once

class KyVisibility {
 public:
  // Visible when switched on and, while the scale range is used, exactly when
  // MinMapScale <= scale < MaxMapScale. The range is not checked on store: a
  // minimum at or above the maximum hides the owner at every scale.
  bool IsVisibleAtScale(double scale) const {
    if (!bInnerVisible_) return false;
    if (!bUseMapScale_) return true;
    return dMinMapScale_ <= scale && scale < dMaxMapScale_;
  }

  void SetInnerVisible(bool visible) { bInnerVisible_ = visible; }
  bool GetInnerVisible() const { return bInnerVisible_; }
  void SetUseMapScale(bool use) { bUseMapScale_ = use; }
  bool GetUseMapScale() const { return bUseMapScale_; }
  void SetMaxMapScale(double scale) { dMaxMapScale_ = scale; }
  double GetMaxMapScale() const { return dMaxMapScale_; }
  void SetMinMapScale(double scale) { dMinMapScale_ = scale; }
  double GetMinMapScale() const { return dMinMapScale_; }

 private:
  bool bInnerVisible_ = true;  // the owner is switched on
  bool bUseMapScale_ = false;  // the scale range applies
  double dMaxMapScale_ = 0.0;  // hidden at this scale and above
  double dMinMapScale_ = 0.0;  // hidden below this scale
};
