#include "engine/messages/KyNameBlock.h"

#include <new>

#include "core/util/KyConversion.h"
#include "engine/messages/KyControlMessages.h"

BOOL KyNameBlock::Post(HWND hWnd, UINT msg, const std::string& name) {
  // A null window would make it a message to the posting worker's own
  // queue, which nobody reads.
  if (!hWnd) return FALSE;
  KyNameBlock* block = nullptr;
  BSTR text = nullptr;
  if (SUCCEEDED(StringToBstr(name.c_str(), &text)) && text) {
    block = new (std::nothrow) KyNameBlock{text};
    if (!block) SysFreeString(text);
  }
  const LPARAM lParam = reinterpret_cast<LPARAM>(block);
  const BOOL posted = PostMessageA(hWnd, msg, 0, lParam);
  if (!posted) Free(lParam);  // nobody else will ever see it
  return posted;
}

BSTR KyNameBlock::GetName(LPARAM lParam) {
  const auto* block = reinterpret_cast<const KyNameBlock*>(lParam);
  return block ? block->bstrName : nullptr;
}

void KyNameBlock::Free(LPARAM lParam) {
  auto* block = reinterpret_cast<KyNameBlock*>(lParam);
  if (!block) return;
  SysFreeString(block->bstrName);
  delete block;
}

void KyDiscardControlMessage(HWND, UINT msg, WPARAM, LPARAM lParam) {
  if (KyIsNameMessage(msg)) KyNameBlock::Free(lParam);
}
