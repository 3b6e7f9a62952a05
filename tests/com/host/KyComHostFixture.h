// Fixture of the host tests: fresh machine and user registry roots in a
// temporary folder, the test module registered into them with kyregsvr, and
// the component runtime initialised on the test thread.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/kernel/WinTypes.h"
#include "platform/registry/KyRegistryKey.h"

struct KyProcessResult {
  int nExitCode = -1;
  std::string strOutput;  // standard output and error together
};

// Runs a program with arguments (no shell) and waits for it.
KyProcessResult KyRunProcess(const std::string& program, const std::vector<std::string>& args);
KyProcessResult KyRunRegsvr(const std::vector<std::string>& args);

// The module's DllCanUnloadNow, asked without loading it (E_UNEXPECTED when
// it is not in the process).
HRESULT KyModuleCanUnloadNow();

class KyComHostTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The whole store of a root, as loaded from its file.
  void LoadMachine(KyRegistryKey& root) const;
  void LoadUser(KyRegistryKey& root) const;

  std::string strTemp_;
  std::string strMachine_;
  std::string strUser_;
  bool bInitialised_ = false;
};

#include <string_view>

#include "platform/com/Bstr.h"
#include "platform/com/Variant.h"

// A BSTR the test owns.
class KyTestBstr {
 public:
  explicit KyTestBstr(std::u16string_view text = u"")
      : p_(SysAllocStringLen(text.data(), static_cast<UINT>(text.size()))) {}
  ~KyTestBstr() { SysFreeString(p_); }
  KyTestBstr(const KyTestBstr&) = delete;
  KyTestBstr& operator=(const KyTestBstr&) = delete;
  BSTR Get() const { return p_; }
  // Address for an out-parameter (frees what it held).
  BSTR* Out() {
    SysFreeString(p_);
    p_ = nullptr;
    return &p_;
  }
  std::u16string Text() const { return p_ ? std::u16string(p_, SysStringLen(p_)) : std::u16string(); }

 private:
  BSTR p_;
};

// A VARIANT the test owns.
struct KyTestVariant : VARIANT {
  KyTestVariant() { VariantInit(this); }
  ~KyTestVariant() { VariantClear(this); }
  KyTestVariant(const KyTestVariant&) = delete;
  KyTestVariant& operator=(const KyTestVariant&) = delete;
};
