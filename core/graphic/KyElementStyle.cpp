#include "core/graphic/KyElementStyle.h"

#include <atomic>

namespace {

// Set at start on one thread and read wherever elements are made.
std::atomic<const KyElementStyle*> g_ElementStyle{nullptr};

}  // namespace

void KyElementStyle::Install(const KyElementStyle* style) { g_ElementStyle.store(style, std::memory_order_release); }

const KyElementStyle* KyElementStyle::Installed() { return g_ElementStyle.load(std::memory_order_acquire); }
