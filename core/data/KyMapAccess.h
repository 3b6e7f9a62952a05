// A data source whose items a layer draws: it owns the object set holding them.
#pragma once

#include "core/data/KyDataSource.h"
#include "core/types/KyFloatBox.h"
#include "core/types/KyObjectSet.h"

class KyViewTransform;

class KyMapAccess : public KyDataSource {
 public:
  ~KyMapAccess() override;

  // Null before a successful Connect.
  virtual KyObjectSet* GetObjectSet() { return pObjectSet_; }
  // Makes the object set hold what is needed to draw box in view and returns
  // its member count afterwards (members marked deleted count too). This base
  // behaviour, for sources whose set already holds every item, ignores its
  // arguments; sources that fetch per box refill the set first. Runs on the
  // rendering thread; cancel is the renderer's abort flag.
  virtual int Query(const KyFloatBox* box, const KyViewTransform* view, bool withAttributes, const bool* cancel);

 protected:
  using KyDataSource::KyDataSource;

  KyObjectSet* pObjectSet_ = nullptr;  // owned; null until Connect made it
};
