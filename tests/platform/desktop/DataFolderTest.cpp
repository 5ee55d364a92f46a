/*
 * Runs prepareDataFolder over the four pairings of new or existing folder with its two policies
 * and compares the permission bits left on disk.
 */
#include "platform/desktop/DataFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/TempDir.h"

namespace {

using petrun::platform::ExistingFolder;
using std::filesystem::perms;

// Masks off the set-uid, set-gid and sticky bits, so only the nine read, write and execute bits
// are compared.
perms modeOf(const std::filesystem::path& path) { return std::filesystem::status(path).permissions() & perms::all; }

TEST(DataFolder, ANewFolderIsTheOwnersAloneAndAnExistingOneOnlyWhenItIsTheAppsOwn) {
  // This is mode 0755: others may read and enter, which makes a tightening to 0700 visible.
  constexpr perms kOpen = perms::owner_all | perms::group_read | perms::group_exec | perms::others_read | perms::others_exec;
  struct Case {
    const char* name;
    bool existed;
    ExistingFolder existing;
    perms expected;
  };
  const Case cases[] = {
      {"new, named by the user", false, ExistingFolder::LeaveAsIs, perms::owner_all},
      {"new, the app's own", false, ExistingFolder::MakeOwnerOnly, perms::owner_all},
      {"existing, the app's own", true, ExistingFolder::MakeOwnerOnly, perms::owner_all},
      {"existing, named by the user", true, ExistingFolder::LeaveAsIs, kOpen},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    petrun::test::TempDir dir;
    const auto folder = dir / "deeper" / "petrun";
    if (c.existed) {
      std::filesystem::create_directories(folder);
      // Replaces the mode outright, since create_directories leaves one that depends on the
      // process's umask.
      std::filesystem::permissions(folder, kOpen, std::filesystem::perm_options::replace);
    }
    petrun::platform::prepareDataFolder(folder, c.existing);
    EXPECT_EQ(modeOf(folder), c.expected);
  }
}

}  // namespace
