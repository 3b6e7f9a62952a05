/*
 * Checks splitting a path at its extension, testing for existence, and finding the cache folder
 * from the environment. The splitting cases work on text alone and need no files.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>

#include "core/util/KyPathUtil.h"

namespace {

TEST(KyPathUtilTest, ExtensionIsTheFileNamePartFromItsLastDot) {
  const struct {
    const char* path;
    const char* extension;
    const char* without;
  } cases[] = {
      {"/data/roads.shp", ".shp", "/data/roads"},
      {"/data/roads", "", "/data/roads"},
      {"roads.tar.gz", ".gz", "roads.tar"},
      {"/data.v2/roads", "", "/data.v2/roads"},
      {"c:\\data.v2\\roads", "", "c:\\data.v2\\roads"},
      {"/data/ROADS.SHP", ".SHP", "/data/ROADS"},
      {"/data/roads.", ".", "/data/roads"},
      {"", "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(GetFileExtension(c.path), c.extension) << c.path;
    EXPECT_EQ(GetPathWithoutExtension(c.path), c.without) << c.path;
  }
  // Parts longer than the platform splitter's 255 characters (paths come from hosts).
  const std::string longName = "/data/" + std::string(300, 'd') + "/" + std::string(300, 'n');
  EXPECT_EQ(GetFileExtension(longName + "." + std::string(300, 'e')), "." + std::string(300, 'e'));
  EXPECT_EQ(GetPathWithoutExtension(longName + ".shp"), longName);
}

TEST(KyPathUtilTest, FileExistsAndTheCacheFolder) {
  char pattern[] = "/tmp/ky-path-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string dir = pattern;
  std::ofstream(dir + "/a.shp") << "x";
  EXPECT_TRUE(FileExists(dir + "/a.shp"));
  // A folder counts as existing too, not just a regular file.
  EXPECT_TRUE(FileExists(dir));
  EXPECT_FALSE(FileExists(dir + "/b.shp"));

  const char* saved = std::getenv("XDG_CACHE_HOME");
  // The text is copied because setenv may invalidate the pointer from getenv; afterwards that
  // pointer serves only to tell whether the variable was set.
  const std::string keep = saved ? saved : "";
  setenv("XDG_CACHE_HOME", dir.c_str(), 1);
  EXPECT_EQ(GetInternetCacheFolder(), dir + "/brellin-ky");
  // Asking for the cache folder also creates it.
  EXPECT_TRUE(FileExists(dir + "/brellin-ky"));
  // An unset variable is removed again and not set to empty, so later tests in the same process
  // see the original environment.
  if (saved)
    setenv("XDG_CACHE_HOME", keep.c_str(), 1);
  else
    unsetenv("XDG_CACHE_HOME");
  std::system(("rm -rf '" + dir + "'").c_str());
}

}  // namespace
