#include <gtest/gtest.h>

#include "core/data/shape/KyStagedFiles.h"
#include "tests/core/data/shape/ShapeFixtures.h"

using namespace kytest;

TEST(KyStagedFiles, FilesAppearUnderTheirNamesOnlyWhenCommitted) {
  TempDir dir;
  {
    KyStagedFiles files(dir / "roads");
    files.Add(".shp");
    files.Add(".shx");
    WriteBytes(files.GetTempBase() + ".shp", {'a'});
    WriteBytes(files.GetTempBase() + ".shx", {'b'});
    EXPECT_EQ(dir.List().size(), 2u);
    EXPECT_EQ(dir.List()[0][0], '.');  // hidden while staged
    ASSERT_TRUE(files.Commit());
  }
  EXPECT_EQ((std::vector<std::string>{"roads.shp", "roads.shx"}), dir.List());
  EXPECT_EQ(ReadBytes(dir / "roads.shp"), std::vector<char>{'a'});

  // Dropped without a commit: nothing stays.
  {
    KyStagedFiles files(dir / "rivers");
    files.Add(".dbf");
    WriteBytes(files.GetTempBase() + ".dbf", {'c'});
  }
  EXPECT_EQ((std::vector<std::string>{"roads.shp", "roads.shx"}), dir.List());
}

// A target that appears between the check and the move is not replaced, and
// the set is not left half in place.
TEST(KyStagedFiles, ACommitNeverReplacesAFileThatAppearedMeanwhile) {
  TempDir dir;
  KyStagedFiles files(dir / "roads");
  files.Add(".shp");
  files.Add(".shx");
  EXPECT_FALSE(files.AnyTargetExists());
  WriteBytes(files.GetTempBase() + ".shp", {'a'});
  WriteBytes(files.GetTempBase() + ".shx", {'b'});
  WriteBytes(dir / "roads.shx", {'k', 'e', 'e', 'p'});
  EXPECT_TRUE(files.AnyTargetExists());
  EXPECT_FALSE(files.Commit());
  EXPECT_EQ((std::vector<std::string>{"roads.shx"}), dir.List());
  EXPECT_EQ(ReadBytes(dir / "roads.shx"), (std::vector<char>{'k', 'e', 'e', 'p'}));
}
