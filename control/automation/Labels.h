// Labels: the label collection of one control, made anew by every get of the
// control's Labels property. It holds the control's label manager and
// renderer (neither owned) and no state of its own. Adding and removing stop
// a running redraw first (the label manager waits for the renderer); nothing
// redraws, the host calls Update.
//
// A Labels a client made itself has no control behind it: every member
// answers CO_E_OBJNOTCONNECTED (out-parameters null or VARIANT_FALSE).
#pragma once

#include "control/KyMapLibServer.h"
#include "control/automation/KyControlTie.h"
#include "control/automation/KyImplementation.h"
#include "platform/com/ComObject.h"

class KyLabel;
class LabelControl;
class RendererControl;

class Labels : public CComObjectRoot, public KyDispatchImpl<ILabels>, public KyImplementationOf<Labels> {
 public:
  using Interfaces = KyInterfaceList<ILabels, IDispatch, IKyImplementation>;

  void SetLabelsOwner(const KyControlTie& tie, LabelControl* labels, RendererControl* renderer);

  // A label of the named layer with the expression: VARIANT_FALSE for an
  // unknown layer or an expression naming a field the layer lacks.
  HRESULT AddLabel(BSTR LayerName, BSTR LabelExpression, VARIANT_BOOL* pVal) override;
  // A new iterator at the start of the list, walking the named layer's labels.
  HRESULT ResetIterator(BSTR LayerName, ILabelIterator** pVal) override;
  // The iterator's next label as a new Label; null at the end (and on), or
  // for an iterator that is not one of ours.
  HRESULT NextIterator(ILabelIterator* Iterator, ILabel** pVal) override;
  // Deletes the label behind the object; a label no longer listed, a null or
  // foreign object: nothing.
  HRESULT RemoveLabel(ILabel* pILabel) override;
  // The first label of the layer whose expression equals the text exactly.
  HRESULT GetLabel(BSTR LayerName, BSTR LabelExpressionString, ILabel** pVal) override;

 private:
  HRESULT HandOutLabel(KyLabel* label, ILabel** pVal) const;

  // The manager while its control lives; null in a client-made object.
  LabelControl* Manager() const { return tie_.IsAlive() ? pLabelControl_ : nullptr; }

  KyControlTie tie_;
  LabelControl* pLabelControl_ = nullptr;        // not owned; null in a client-made object
  RendererControl* pRendererControl_ = nullptr;  // not owned
};
