// The automation conventions written once (control/automation/KyAutomation.h,
// KyModelHolder.h), checked where no class of the component uses them yet or
// where a class would hide a case: owned and borrowed engine objects, text
// into the engine's code page, VARIANT_BOOL, colours, floats and exceptions.
#include <gtest/gtest.h>

#include <cmath>
#include <new>
#include <stdexcept>
#include <string>

#include "control/automation/KyAutomation.h"
#include "control/automation/KyModelHolder.h"
#include "platform/kernel/CodePage.h"

namespace {

// An engine object that counts its deletions.
struct KyCounted {
  explicit KyCounted(int* deletions) : pDeletions(deletions) {}
  ~KyCounted() { ++*pDeletions; }
  int* pDeletions;
};

}  // namespace

TEST(KyConventionsTest, AWrapperDeletesOnlyTheEngineObjectItOwns) {
  int deleted = 0;
  KyCounted layerOwned(&deleted);  // stands for an object the engine owns
  {
    KyModelHolder<KyCounted> model(new KyCounted(&deleted));  // a client-made wrapper's default
    EXPECT_TRUE(model.IsOwned());
    model.Borrow(&layerOwned);  // attached: the default goes
    EXPECT_EQ(deleted, 1);
    EXPECT_FALSE(model.IsOwned());
    model.Borrow(&layerOwned);  // attaching again deletes nothing
    model.Borrow(nullptr);
    EXPECT_EQ(deleted, 1);
    EXPECT_FALSE(model.GiveAway());  // not ours to give
  }
  EXPECT_EQ(deleted, 1);  // a borrowed object outlives its wrapper

  {
    KyModelHolder<KyCounted> model(new KyCounted(&deleted));
    KyCounted* own = model.Get();
    model.Own(own);  // the same object again is kept
    EXPECT_EQ(deleted, 1);
    EXPECT_TRUE(model.GiveAway());  // a legend took it over
    EXPECT_FALSE(model.GiveAway());
    EXPECT_EQ(model.Get(), own);  // still reachable for the wrapper's members
    model.Reset();
    EXPECT_EQ(deleted, 1);
    delete own;  // as its new owner would
  }
  EXPECT_EQ(deleted, 2);

  { KyModelHolder<KyCounted> model(new KyCounted(&deleted)); }
  EXPECT_EQ(deleted, 3);  // final release deletes an owned object
}

TEST(KyConventionsTest, TextReachesTheEngineInItsCodePage) {
  if (std::string(KyGetEngineCodeset()) != "UTF-8") GTEST_SKIP() << "the engine code page is not UTF-8 here";
  EXPECT_EQ(KyTextIn(nullptr), "");
  BSTR empty = SysAllocString(u"");
  EXPECT_EQ(KyTextIn(empty), "");
  SysFreeString(empty);
  // Three bytes per UTF-16 unit: more than two bytes a unit must still fit.
  BSTR hangul = SysAllocString(u"지도 map");
  EXPECT_EQ(KyTextIn(hangul), "\xEC\xA7\x80\xEB\x8F\x84 map");
  SysFreeString(hangul);
  // The text ends at its first NUL; a lone surrogate becomes the default character.
  const char16_t withNul[] = {u'a', 0, u'b'};
  BSTR cut = SysAllocStringLen(withNul, 3);
  EXPECT_EQ(KyTextIn(cut), "a");
  SysFreeString(cut);
  const char16_t lone[] = {u'x', 0xD800, u'y', 0};
  BSTR surrogate = SysAllocString(lone);
  const std::string converted = KyTextIn(surrogate);
  EXPECT_EQ(converted.front(), 'x');
  EXPECT_EQ(converted.back(), 'y');
  EXPECT_GT(converted.size(), 2u);
  SysFreeString(surrogate);

  BSTR out = nullptr;
  EXPECT_EQ(KyTextOut("", &out), S_OK);
  ASSERT_NE(out, nullptr);  // an empty text, not a null one
  EXPECT_EQ(SysStringLen(out), 0u);
  SysFreeString(out);
  EXPECT_EQ(KyTextOut("\xEC\xA7\x80", &out), S_OK);
  EXPECT_EQ(std::u16string(out), u"지");
  SysFreeString(out);
  EXPECT_EQ(KyTextOut("x", nullptr), E_POINTER);
}

TEST(KyConventionsTest, ValuesCrossAsTheInterfaceDefinesThem) {
  // VARIANT_BOOL: only -1 is true.
  EXPECT_TRUE(KyBoolIn(VARIANT_TRUE));
  for (VARIANT_BOOL other : {VARIANT_BOOL(0), VARIANT_BOOL(1), VARIANT_BOOL(2), VARIANT_BOOL(0x7FFF)})
    EXPECT_FALSE(KyBoolIn(other)) << other;
  EXPECT_EQ(KyBoolOut(true), VARIANT_TRUE);
  EXPECT_EQ(KyBoolOut(false), VARIANT_FALSE);

  // OLE_COLOR: plain colours pass, system colours resolve, the rest is black.
  EXPECT_EQ(KyColorIn(0x00123456u), 0x00123456u);
  EXPECT_EQ(KyColorIn(0x80000005u), RGB(255, 255, 255));  // the window colour
  EXPECT_EQ(KyColorIn(0x01000003u), 0u);                  // palette index: no palettes
  EXPECT_EQ(KyColorIn(0x800000FFu), 0u);                  // no such system colour

  // Floats: the nearest one, infinite beyond the range.
  EXPECT_EQ(static_cast<double>(KyNarrow(0.1)), 0.10000000149011612);
  EXPECT_EQ(KyNarrow(1e300), INFINITY);
  EXPECT_EQ(KyNarrow(-1e300), -INFINITY);
  EXPECT_TRUE(std::isnan(KyNarrow(NAN)));

  // One out-parameter: E_POINTER and nothing written for a null one.
  LONG n = 5;
  EXPECT_EQ(KyOut(static_cast<LONG*>(nullptr), 3), E_POINTER);
  EXPECT_EQ(KyOut(&n, 3), S_OK);
  EXPECT_EQ(n, 3);
}

TEST(KyConventionsTest, NoExceptionLeavesAMember) {
  EXPECT_EQ(KyGuard([] { return S_FALSE; }), S_FALSE);
  EXPECT_EQ(KyGuard([]() -> HRESULT { throw std::bad_alloc(); }), E_OUTOFMEMORY);
  EXPECT_EQ(KyGuard([]() -> HRESULT { throw std::length_error("too long"); }), E_UNEXPECTED);
  EXPECT_EQ(KyGuard([]() -> HRESULT { throw 42; }), E_UNEXPECTED);
}
