#include "engine/services/Resources.h"

#include <gtest/gtest.h>

#include "engine/services/FileIO.h"
#include "support/TempDir.h"

// Looks up resources by name without the extension; a missing one and an absolute path give no
// value.
TEST(Resources, TextResourcesMapToJsonFilesAndCannotLeaveTheRoot) {
  petrun::test::TempDir dir;
  petrun::engine::writeFileAtomically(dir / "Data" / "PlayerData.json", "{}");
  petrun::engine::writeFileAtomically(dir / "secret.json", "no");
  // The root amounts to the temporary directory itself, so Data/PlayerData means
  // Data/PlayerData.json below it.
  const petrun::engine::Resources resources(dir / "Data" / "..");
  EXPECT_EQ(resources.loadText("Data/PlayerData"), "{}");
  EXPECT_FALSE(resources.loadText("Data/Missing").has_value());
  EXPECT_FALSE(resources.loadText("../secret").has_value());
  EXPECT_FALSE(resources.file("/etc/passwd").has_value());
}
