// Label: one label definition of a control, handed out by ILabels. Its style
// getters hand out new objects on the same label. Like the other label
// wrappers it finds its label again at every call (KyLabelRef), so one kept
// after the label was removed, or one a client made, answers
// CO_E_OBJNOTCONNECTED.
#pragma once

#include "control/KyMapLibServer.h"
#include "control/automation/KyImplementation.h"
#include "control/automation/KyLabelRef.h"
#include "platform/com/ComObject.h"

class RendererControl;

class Label : public CComObjectRoot, public KyDispatchImpl<ILabel>, public KyImplementationOf<Label> {
 public:
  using Interfaces = KyInterfaceList<ILabel, IDispatch, IKyImplementation>;

  // renderer: whose map scale the Visibility object's Visible reads.
  void AttachLabel(const KyLabelRef& label, RendererControl* renderer);
  // The live label, or null.
  KyLabel* GetLabel() const { return label_.Get(); }
  LabelControl* GetLabelControl() const { return label_.GetLabelControl(); }

  HRESULT get_Visibility(IVisibility** pVal) override;
  HRESULT get_Font(ILabelFont** pVal) override;
  HRESULT get_Effect(ILabelTextEffect** pVal) override;
  HRESULT get_Offset(ILabelTextOffset** pVal) override;
  HRESULT get_TextBox(ILabelTextBox** pVal) override;
  HRESULT get_Rotate(ILabelTextRotate** pVal) override;
  // The expression as it was given to AddLabel.
  HRESULT get_ExpressionString(BSTR* pVal) override;
  HRESULT get_SmartLabel(VARIANT_BOOL* pVal) override;
  HRESULT put_SmartLabel(VARIANT_BOOL newVal) override;
  HRESULT get_AlwaysOnPolygon(VARIANT_BOOL* pVal) override;
  HRESULT put_AlwaysOnPolygon(VARIANT_BOOL newVal) override;

 private:
  // A new style object of class T on this label as its interface I.
  template <class T, class I>
  HRESULT HandOutPart(I** pVal) const;

  KyLabelRef label_;
  RendererControl* pRendererControl_ = nullptr;  // not owned
};
