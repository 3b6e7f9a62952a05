// What a symbol object (FillSymbol, LineSymbol, PointSymbol) works on: an
// engine object of its own, made with the object and freed with it, or,
// once AttachBorrowedModel was called, its owner's (a layer's default set, a
// theme class, a graphic element), found again at every call through the
// finder the owner's getter gives, so an object kept after its owner went
// finds nothing instead of freed memory.
#pragma once

#include <functional>
#include <memory>

template <class Model>
class KySymbolModel {
 public:
  using Finder = std::function<Model*()>;

  explicit KySymbolModel(std::unique_ptr<Model> own) : pOwned_(std::move(own)) {}

  // Deletes the object's own engine object; from now on find() gives the model.
  void AttachBorrowedModel(Finder find) {
    pOwned_.reset();
    fnFind_ = std::move(find);
  }
  bool IsBorrowed() const { return static_cast<bool>(fnFind_); }
  // The model, or null when the owner is gone.
  Model* Get() const { return fnFind_ ? fnFind_() : pOwned_.get(); }

 private:
  std::unique_ptr<Model> pOwned_;  // owned until a model is borrowed
  Finder fnFind_;                  // set once borrowed
};
