// Registrar scripts applied both ways.
#include <gtest/gtest.h>

#include "platform/com/ComErrors.h"
#include "platform/registry/KyRegistrar.h"
#include "tests/platform/registry/KyRegistryTestFolder.h"

namespace {

// The script of one class in the form the server modules register.
const char* kClassScript = R"(HKCR
{
  'KyMap.Coordinate.1' = s 'Coordinate Class'
  {
    CLSID = s '{11111111-2222-3333-4444-555555555555}'
  }
  NoRemove CLSID
  {
    ForceRemove {11111111-2222-3333-4444-555555555555} = s 'Coordinate Class'
    {
      ProgID = s 'KyMap.Coordinate.1'
      ForceRemove Programmable
      InprocServer32 = s '%MODULE%'
      {
        val ThreadingModel = s 'Apartment'
      }
      MiscStatus = s '0'
      {
        '1' = s '%OLEMISC%'
      }
      'It''s' = s '100%% sure'
    }
  }
}
)";

std::string Get(KyRegistryKey& root, const std::string& path, const std::string& name = "") {
  const KyRegistryKey* key = root.Open("Software\\Classes\\" + path);
  std::string v = "<no key>";
  if (key && !key->GetValue(name, v)) v = "<no value>";
  return v;
}

class KyRegistrarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    registrar_.AddReplacement("MODULE", "/opt/ky/libBrellin-Ky.so");
    registrar_.AddReplacement("olemisc", "131473");
  }
  KyRegistrar registrar_;
  KyRegistryKey root_;
};

}  // namespace

TEST_F(KyRegistrarTest, RegisterMakesKeysAndValues) {
  ASSERT_TRUE(registrar_.Apply(kClassScript, true, root_)) << registrar_.GetLastError();
  const std::string cls = "CLSID\\{11111111-2222-3333-4444-555555555555}";
  EXPECT_EQ(Get(root_, "KyMap.Coordinate.1"), "Coordinate Class");
  EXPECT_EQ(Get(root_, "KyMap.Coordinate.1\\CLSID"), "{11111111-2222-3333-4444-555555555555}");
  EXPECT_EQ(Get(root_, cls + "\\InprocServer32"), "/opt/ky/libBrellin-Ky.so");
  EXPECT_EQ(Get(root_, cls + "\\InprocServer32", "ThreadingModel"), "Apartment");
  EXPECT_EQ(Get(root_, cls + "\\MiscStatus\\1"), "131473");
  EXPECT_EQ(Get(root_, cls + "\\Programmable"), "<no value>");  // a key without a value
  EXPECT_EQ(Get(root_, cls + "\\It's"), "100% sure");
}

TEST_F(KyRegistrarTest, UnregisterRemovesWhatRegisterMadeAndKeepsTheRest) {
  root_.Create("Software\\Classes\\CLSID\\{OTHER}")->SetValue("", "another module");
  root_.Create("Software\\Classes\\KyMap.Coordinate.1\\Extra");  // someone else's subkey
  ASSERT_TRUE(registrar_.Apply(kClassScript, true, root_));
  // ForceRemove made the class key anew; registering twice changes nothing more.
  root_.Create("Software\\Classes\\CLSID\\{11111111-2222-3333-4444-555555555555}\\Stale");
  ASSERT_TRUE(registrar_.Apply(kClassScript, true, root_));
  EXPECT_EQ(root_.Open("Software\\Classes\\CLSID\\{11111111-2222-3333-4444-555555555555}\\Stale"), nullptr);

  ASSERT_TRUE(registrar_.Apply(kClassScript, false, root_));
  EXPECT_EQ(root_.Open("Software\\Classes\\CLSID\\{11111111-2222-3333-4444-555555555555}"), nullptr);
  EXPECT_EQ(Get(root_, "CLSID\\{OTHER}"), "another module");  // NoRemove CLSID kept, with its others
  // A plain key stays while it still has subkeys of others.
  EXPECT_NE(root_.Open("Software\\Classes\\KyMap.Coordinate.1\\Extra"), nullptr);
  EXPECT_EQ(root_.Open("Software\\Classes\\KyMap.Coordinate.1\\CLSID"), nullptr);
  // Unregistering what is not there is no error.
  EXPECT_TRUE(registrar_.Apply(kClassScript, false, root_));
}

TEST_F(KyRegistrarTest, ValuesAndDeleteEntries) {
  ASSERT_TRUE(registrar_.Apply("HKCR { NoRemove AppID { 'X.DLL' { val AppID = s '{A}' } Old } }", true, root_));
  EXPECT_EQ(Get(root_, "AppID\\X.DLL", "AppID"), "{A}");
  ASSERT_TRUE(registrar_.Apply("HKEY_CLASSES_ROOT { NoRemove AppID { Delete Old } }", true, root_));
  EXPECT_EQ(root_.Open("Software\\Classes\\AppID\\Old"), nullptr);
  root_.Open("Software\\Classes\\AppID\\X.DLL")->Create("Keep");
  ASSERT_TRUE(registrar_.Apply("HKCR { NoRemove AppID { 'X.DLL' { val AppID = s '{A}' } } }", false, root_));
  EXPECT_EQ(Get(root_, "AppID\\X.DLL", "AppID"), "<no value>");  // the value went, the key stays with Keep
}

TEST_F(KyRegistrarTest, MalformedScriptsChangeNothing) {
  root_.Create("Software\\Classes\\Before")->SetValue("", "kept");
  const char* cases[] = {
      "HKLM { A }",                                // another root
      "HKCR A }",                                  // no opening brace
      "HKCR { A",                                  // no closing brace
      "HKCR { A = s }",                            // no value
      "HKCR { A = d '1' }",                        // not a string value
      "HKCR { A = s 'unterminated }",              // unterminated text
      "HKCR { val = s 'x' }",                      // a value without a name
      "HKCR { 'A\\B' }",                           // a backslash in a name
      "HKCR { '' }",                               // an empty name
      "HKCR { A = s '%UNKNOWN%' }",                // an unknown replacement
      "HKCR { A = s '%MODULE }",                   // an unterminated replacement
      "HKCR { Good = s 'first' } HKCR { Bad = }",  // a later error undoes the first block
  };
  for (const char* script : cases) {
    for (bool reg : {true, false}) {
      EXPECT_FALSE(registrar_.Apply(script, reg, root_)) << script;
      EXPECT_FALSE(registrar_.GetLastError().empty()) << script;
    }
    EXPECT_EQ(Get(root_, "Before"), "kept") << script;
    EXPECT_EQ(root_.Open("Software\\Classes\\Good"), nullptr) << script;
  }
}

TEST_F(KyRegistrarTest, RunWritesTheStoreOnceAndReportsFailures) {
  KyRegistryTestFolder folder;
  KyRegistryStore store(folder.Path());
  EXPECT_EQ(registrar_.Run(kClassScript, true, store), S_OK);
  KyRegistryKey root;
  ASSERT_TRUE(store.Load(root));
  EXPECT_EQ(Get(root, "KyMap.Coordinate.1"), "Coordinate Class");
  EXPECT_EQ(registrar_.Run("HKCR {", true, store), DISP_E_EXCEPTION);
  KyRegistryStore unwritable(folder.Path() + "/registry/inside");  // below a file
  EXPECT_EQ(registrar_.Run(kClassScript, true, unwritable), REGDB_E_WRITEREGDB);
  EXPECT_EQ(registrar_.Run(kClassScript, false, store), S_OK);
  ASSERT_TRUE(store.Load(root));
  EXPECT_EQ(root.Open("Software\\Classes\\KyMap.Coordinate.1"), nullptr);
}

TEST_F(KyRegistrarTest, ReplacementsAreTakenAsTextWhateverTheyHold) {
  // A module path may hold quotes, blanks, braces and '=': it must land whole
  // as the value and never add or cut keys.
  const std::string path = "/home/o'brien/maps {new} = s 'x'/lib.so";
  registrar_.AddReplacement("MODULE", path);
  ASSERT_TRUE(registrar_.Apply(kClassScript, true, root_)) << registrar_.GetLastError();
  const std::string key = "CLSID\\{11111111-2222-3333-4444-555555555555}";
  EXPECT_EQ(Get(root_, key + "\\InprocServer32"), path);
  EXPECT_EQ(Get(root_, key + "\\InprocServer32", "ThreadingModel"), "Apartment");
  EXPECT_EQ(Get(root_, key + "\\MiscStatus\\1"), "131473");
  const KyRegistryKey* inproc = root_.Open("Software\\Classes\\" + key + "\\InprocServer32");
  ASSERT_NE(inproc, nullptr);
  EXPECT_TRUE(inproc->SubKeys().empty());
  // A replacement in a bare word is a name too, not a brace.
  registrar_.AddReplacement("BRACE", "}");
  ASSERT_TRUE(registrar_.Apply("HKCR { Outer { %BRACE% = s 'v' } }", true, root_)) << registrar_.GetLastError();
  EXPECT_EQ(Get(root_, "Outer\\}"), "v");
  // Unregistering with the same path removes what was made.
  ASSERT_TRUE(registrar_.Apply(kClassScript, false, root_));
  EXPECT_EQ(root_.Open("Software\\Classes\\" + key), nullptr);
}
