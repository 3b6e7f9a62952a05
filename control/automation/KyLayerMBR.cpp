/*
 * Copies the layer's box before the Extent is made; the layer must have a box to read.
 */
#include "control/automation/KyLayerMBR.h"

#include "control/automation/Extent.h"
#include "control/automation/KyAutomation.h"
#include "engine/layers/KyLayer.h"

HRESULT KyHandOutMBR(const KyLayer& layer, IExtent** ppExtent) {
  const KyFloatBox box = *layer.GetExtent();
  return KyHandOut<Extent>(ppExtent, [&](Extent& extent) { extent.SetBox(box); });
}
