/*
 * Lets a client fill a chart series through COM: text is converted on the way in and out, and what
 * is set lands in the one KyChartSeries the object owns. Titles and items go straight to that
 * model, so GetModel shows each change at once.
 */
#include "control/automation/ChartSeries.h"

#include "control/automation/FillSymbol.h"
#include "control/automation/KyAutomation.h"
#include "control/automation/LineSymbol.h"
#include "engine/symbols/KyFillSymbol.h"
#include "engine/symbols/KyLineSymbol.h"

HRESULT ChartSeries::get_Title(BSTR* pVal) {
  return KyGuard([&] { return KyTextOut(pModel_->GetTitle(), pVal); });
}

HRESULT ChartSeries::put_Title(BSTR newVal) {
  return KyGuard([&] {
    pModel_->SetTitle(KyTextIn(newVal));
    return S_OK;
  });
}

HRESULT ChartSeries::Add(BSTR Alias, IFillSymbol* pFillSymbol, ILineSymbol* pLineSymbol) {
  return KyGuard([&] {
    auto fill = std::make_unique<KyFillSymbol>(0xFFFFFF, 255, false);
    auto line = std::make_unique<KyLineSymbol>(0, 1, 0, 255);
    const FillSymbol* fillObject = KyGetImplementation<FillSymbol>(pFillSymbol);
    if (const KyFillSymbol* source = fillObject ? fillObject->GetModel() : nullptr) fill->CopyFrom(source);
    const LineSymbol* lineObject = KyGetImplementation<LineSymbol>(pLineSymbol);
    if (const KyLineSymbol* source = lineObject ? lineObject->GetModel() : nullptr) line->CopyFrom(source);
    // release() hands both symbols over to the model; the client's own symbol objects were only
    // read.
    pModel_->Add(KyTextIn(Alias), fill.release(), line.release());
    return S_OK;
  });
}
