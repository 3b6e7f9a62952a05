// The registry store's file: round trip, damaged files, atomic and locked
// updates.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "platform/registry/KyRegistryStore.h"
#include "tests/platform/registry/KyRegistryTestFolder.h"
#include "tests/support/KySmallDisk.h"

namespace {

// Binary mode keeps the comparison byte for byte. A file that can't be opened gives an empty
// string, just as an empty file does.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The unnamed stream empties an existing file first and closes at the end of the statement, so the
// text is complete before the caller's next step.
void WriteFile(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

}  // namespace

TEST(KyRegistryStoreTest, KeysAndValuesSurviveTheFile) {
  KyRegistryKey root;
  KyRegistryKey* clsid = root.Create("Software\\Classes\\CLSID\\{X}");
  ASSERT_NE(clsid, nullptr);
  clsid->SetValue("", "Counter Class");
  clsid->Create("InprocServer32")->SetValue("ThreadingModel", "Apartment");
  root.Create("Software\\Classes\\Empty");
  // Mixes characters that the file format uses itself with a control byte and a three-byte UTF-8
  // character. The space after \x01 is needed: without it the "be" of "bell" would be read as
  // further hex digits.
  const std::string odd = "quote\" back\\slash\nnew line\ttab\x01 bell \xEC\xA7\x80 ]";
  // The same text serves as name and as data, so both have to survive escaping.
  root.Create("Odd [name] \xEC\xA7\x80")->SetValue(odd, odd);

  const std::string text = KyRegistryStore::Serialize(root);
  KyRegistryKey back;
  std::string error;
  ASSERT_TRUE(KyRegistryStore::Parse(text, back, error)) << error;
  // Serializing the parsed tree again compares all keys and values at once, without walking the
  // tree.
  EXPECT_EQ(KyRegistryStore::Serialize(back), text);
  std::string v;
  ASSERT_TRUE(back.Open("odd [NAME] \xEC\xA7\x80")->GetValue(odd, v));
  EXPECT_EQ(v, odd);
  EXPECT_NE(back.Open("software\\classes\\empty"), nullptr);  // names ignore case
  ASSERT_TRUE(back.Open("Software\\Classes\\CLSID\\{x}\\inprocserver32")->GetValue("threadingmodel", v));
  EXPECT_EQ(v, "Apartment");
  // The literal holds two backslashes, so the path splits into "Software", "" and "Classes". The
  // empty part makes Open fail instead of being skipped; the trailing backslash below does the
  // same to Create.
  EXPECT_EQ(back.Open("Software\\\\Classes"), nullptr);  // an empty name
  EXPECT_EQ(back.Create("Software\\"), nullptr);
}

TEST(KyRegistryStoreTest, DamagedFilesAreRefusedAndNeverOverwritten) {
  const std::string good = "kycom-registry 1\nkey \"A\"\nvalue \"\" \"x\"\n";
  const std::string cases[] = {
      "",                                           // empty
      "kycom-registry 2\n",                         // another version
      "something else\n",                           // not a registry
      "kycom-registry 1\nvalue \"\" \"x\"\n",       // a value before any key
      "kycom-registry 1\nkey \"A\n",                // unterminated text
      "kycom-registry 1\nkey \"A\" junk\n",         // trailing junk
      "kycom-registry 1\nkey \"A\\q\"\n",           // unknown escape
      "kycom-registry 1\nkey \"A\\x4\"\n",          // short hex escape
      "kycom-registry 1\nkey \"A\\\\\\\\B\"\n",     // an empty name in the path
      "kycom-registry 1\nkey \"A\"\nvalue \"\"\n",  // a value without its text
      "kycom-registry 1\nbogus\n",                  // unknown line
  };
  // Tries the prefixes of a 38-byte file. The lines end after 17, 25 and 38 bytes, so cuts 17 and
  // 25 are skipped; cut 16, the header without its newline, must be refused, and so must cut 0.
  for (std::size_t cut = 0; cut < good.size(); ++cut) {
    // The test for cut > 0 comes first because cut - 1 would wrap around at zero.
    if (cut > 0 && good[cut - 1] == '\n') continue;  // a cut at a line end is a complete file
    KyRegistryKey root;
    std::string error;
    EXPECT_FALSE(KyRegistryStore::Parse(good.substr(0, cut), root, error)) << "cut at " << cut;
  }
  KyRegistryTestFolder folder;
  KyRegistryStore store(folder.Path());
  for (const std::string& text : cases) {
    KyRegistryKey root;
    std::string error;
    EXPECT_FALSE(KyRegistryStore::Parse(text, root, error)) << text;
    EXPECT_FALSE(error.empty());
    WriteFile(store.GetFilePath(), text);
    EXPECT_FALSE(store.Load(root)) << text;
    // The failed Parse above was given the same root, so this also shows that no partial keys
    // remain once Load has failed.
    EXPECT_TRUE(root.IsEmpty());
    // The callback accepts the change, so the refusal can only come from the damaged file.
    EXPECT_FALSE(store.Update([](KyRegistryKey&) { return true; })) << text;
    EXPECT_EQ(ReadFile(store.GetFilePath()), text) << "a damaged store is left as it was";
  }
}

TEST(KyRegistryStoreTest, UpdatesReplaceTheFileWhole) {
  KyRegistryTestFolder folder;
  // Neither "nested" nor "root" exists yet: Load must accept that, and the first Update must
  // create both.
  KyRegistryStore store(folder.Path() + "/nested/root");
  KyRegistryKey root;
  EXPECT_TRUE(store.Load(root));  // no folder yet: an empty store
  EXPECT_TRUE(root.IsEmpty());
  ASSERT_TRUE(store.Update([](KyRegistryKey& r) {
    r.Create("A\\B")->SetValue("v", "1");
    return true;
  })) << store.GetLastError();
  // A refused change writes nothing.
  EXPECT_FALSE(store.Update([](KyRegistryKey& r) {
    // The key is deleted before the callback says no. That the next Load still finds A\B shows the
    // deletion never reached the file.
    r.DeleteSubKey("A");
    return false;
  }));
  ASSERT_TRUE(store.Load(root));
  std::string v;
  EXPECT_TRUE(root.Open("A\\B")->GetValue("v", v));
  // A temporary file left by a writer that died is not the store.
  WriteFile(store.GetFolder() + "/registry.tmp.abc123", "kycom-registry 1\nkey \"Half");
  // The leftover file is cut off inside a quoted name, so Load would fail if it took that file
  // into account.
  ASSERT_TRUE(store.Load(root));
  EXPECT_NE(root.Open("A\\B"), nullptr);
  // The result of DeleteSubKey is the callback's answer, so the update succeeds only if the
  // deletion did.
  ASSERT_TRUE(store.Update([](KyRegistryKey& r) { return r.DeleteSubKey("A"); }));
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(store.GetFolder()))
    files.push_back(entry.path().filename());
  // Directory iteration has no fixed order, so the names are sorted before the comparison.
  std::sort(files.begin(), files.end());
  // The successful updates leave no temporary file of their own; the lock file stays, and the
  // other writer's leftover is not removed.
  EXPECT_EQ(files, (std::vector<std::string>{"registry", "registry.lock", "registry.tmp.abc123"}));
}

// Four threads make 25 updates each, 100 in all, on one file. If two writers started from the same
// content, the later one would overwrite the other's key and a count below would fall short of 25.
TEST(KyRegistryStoreTest, ConcurrentWritersLoseNoUpdate) {
  KyRegistryTestFolder folder;
  constexpr int kThreads = 4;
  constexpr int kEach = 25;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      KyRegistryStore store(folder.Path());  // each writer with its own store object
      for (int i = 0; i < kEach; ++i) {
        // A failed ASSERT here leaves only this thread's lambda; the other writers go on and the
        // counts below are still checked.
        ASSERT_TRUE(store.Update([&](KyRegistryKey& r) {
          r.Create("W" + std::to_string(t) + "\\" + std::to_string(i));
          return true;
        })) << store.GetLastError();
      }
    });
  }
  for (std::thread& th : threads) th.join();
  KyRegistryKey root;
  ASSERT_TRUE(KyRegistryStore(folder.Path()).Load(root));
  for (int t = 0; t < kThreads; ++t) {
    const KyRegistryKey* w = root.Open("W" + std::to_string(t));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->SubKeys().size(), static_cast<std::size_t>(kEach));
  }
}

// A registration on a full or read-only disk: refused with the reason, the
// store as it was, and no temporary file left behind.
TEST(KyRegistryStoreTest, AFullOrReadOnlyDiskKeepsTheStoreAsItWas) {
  // The disk has 262144 bytes, far more than the 20000-byte value used below, so the refusals come
  // from filling or locking it and not from its size.
  kytest::KySmallDisk disk(256 * 1024);
  if (!disk.IsMounted()) GTEST_SKIP() << disk.Reason();
  KyRegistryStore store(disk / "root");
  ASSERT_TRUE(store.Update([](KyRegistryKey& r) {
    r.Create("Software\\Classes\\Old")->SetValue("", "kept");
    return true;
  })) << store.GetLastError();
  const std::string before = ReadFile(store.GetFilePath());
  // Enough to need more than one page of the disk.
  const std::string big(20000, 'v');
  for (const bool readOnly : {false, true}) {
    SCOPED_TRACE(readOnly ? "read-only" : "full");
    if (readOnly) {
      ASSERT_TRUE(disk.SetReadOnly(true));
    } else {
      ASSERT_TRUE(disk.Fill());
    }
    // The callback returns true in both passes, so the failure has to come from writing the file.
    EXPECT_FALSE(store.Update([&big](KyRegistryKey& r) {
      r.Create("Software\\Classes\\New")->SetValue("", big);
      return true;
    }));
    EXPECT_FALSE(store.GetLastError().empty());
    // The disk is made usable again before the checks, so the read-only pass does not start on a
    // full disk.
    if (readOnly) {
      ASSERT_TRUE(disk.SetReadOnly(false));
    } else {
      disk.Unfill();
    }
    EXPECT_EQ(ReadFile(store.GetFilePath()), before);
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(store.GetFolder()))
      files.push_back(entry.path().filename());
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"registry", "registry.lock"}));
  }
}
