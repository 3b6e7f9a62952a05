/*
 * Checks where the shell places its cache folder: below XDG_CACHE_HOME if that is an absolute
 * path, otherwise below .cache in HOME, and that the folder is created on request. The fixture
 * works in a fresh temporary folder and puts both variables back afterwards, because the
 * environment is shared by the whole process. CacheFolder joins the look-up and the conversion to
 * a path, so a failure in either gives an empty string; the failure test also calls the two
 * functions directly to see their results.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include "platform/shell/ShellFolders.h"

namespace {

bool IsDirectory(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

class ShellFoldersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/ky-shell-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    Save("XDG_CACHE_HOME", savedXdg_);
    Save("HOME", savedHome_);
  }
  void TearDown() override {
    Restore("XDG_CACHE_HOME", savedXdg_);
    Restore("HOME", savedHome_);
    std::system(("rm -rf '" + dir_ + "'").c_str());
  }
  // The flag tells an unset variable from one set to empty text, so that Restore can unset it
  // again.
  static void Save(const char* name, std::pair<bool, std::string>& into) {
    const char* v = std::getenv(name);
    into = {v != nullptr, v ? v : ""};
  }
  static void Restore(const char* name, const std::pair<bool, std::string>& from) {
    if (from.first)
      setenv(name, from.second.c_str(), 1);
    else
      unsetenv(name);
  }
  // The cache folder as the shell reports it; empty on failure.
  static std::string CacheFolder() {
    LPITEMIDLIST idList = nullptr;
    if (SHGetSpecialFolderLocation(nullptr, CSIDL_INTERNET_CACHE, &idList) != S_OK) return {};
    char path[MAX_PATH];
    const BOOL ok = SHGetPathFromIDListA(idList, path);
    ILFree(idList);
    return ok ? path : "";
  }
  std::string dir_;
  std::pair<bool, std::string> savedXdg_, savedHome_;
};

TEST_F(ShellFoldersTest, CacheFolderIsMadeBelowXdgCacheHome) {
  setenv("XDG_CACHE_HOME", (dir_ + "/x/y").c_str(), 1);
  EXPECT_EQ(CacheFolder(), dir_ + "/x/y/brellin-ky");
  EXPECT_TRUE(IsDirectory(dir_ + "/x/y/brellin-ky"));
  EXPECT_EQ(CacheFolder(), dir_ + "/x/y/brellin-ky");  // and found again
}

TEST_F(ShellFoldersTest, WithoutAnAbsoluteXdgCacheHomeItIsBelowHome) {
  setenv("HOME", dir_.c_str(), 1);
  // Unset, relative and empty values must all fall back to HOME. The cast gives the list a single
  // element type.
  for (const char* xdg : {static_cast<const char*>(nullptr), "relative/cache", ""}) {
    if (xdg)
      setenv("XDG_CACHE_HOME", xdg, 1);
    else
      unsetenv("XDG_CACHE_HOME");
    EXPECT_EQ(CacheFolder(), dir_ + "/.cache/brellin-ky");
  }
}

TEST_F(ShellFoldersTest, FailuresAreReported) {
  LPITEMIDLIST idList = nullptr;
  EXPECT_EQ(SHGetSpecialFolderLocation(nullptr, 0x05, &idList), E_INVALIDARG);
  EXPECT_EQ(idList, nullptr);
  // A file where the folder should be.
  setenv("XDG_CACHE_HOME", dir_.c_str(), 1);
  std::system(("touch '" + dir_ + "/brellin-ky'").c_str());
  EXPECT_EQ(SHGetSpecialFolderLocation(nullptr, CSIDL_INTERNET_CACHE, &idList), E_FAIL);
  // A path longer than the caller's MAX_PATH buffer.
  setenv("XDG_CACHE_HOME", (dir_ + "/" + std::string(250, 'd')).c_str(), 1);
  // The folder name has 20 characters, so the result has 20 + 1 + 250 + 11 = 282. The
  // 250-character part alone stays below the usual limit of 255 for one name.
  EXPECT_EQ(CacheFolder(), "");
  // Starting with "x" shows that the failed call itself empties the buffer.
  char path[MAX_PATH] = "x";
  EXPECT_FALSE(SHGetPathFromIDListA(nullptr, path));
  EXPECT_EQ(path[0], '\0');
}

}  // namespace
