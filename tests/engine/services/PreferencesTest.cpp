/*
 * Writes preferences to a file in a temporary directory and reads them back through a second
 * instance, so the checks see what reached the disk and not what the first instance remembers. The
 * last test starts from a damaged file and follows it through being set aside, logged and
 * replaced.
 */
#include "engine/services/Preferences.h"

#include <gtest/gtest.h>

#include "engine/services/FileIO.h"
#include "engine/services/Log.h"
#include "support/TempDir.h"

using petrun::engine::Log;
using petrun::engine::Preferences;

TEST(Preferences, ValuesSurviveAReloadWithTheirTypes) {
  petrun::test::TempDir dir;
  {
    Preferences prefs(dir / "prefs.json");
    prefs.setInt("SoundTogglePrefKey5", 1);
    prefs.setFloat("volume", 0.25f);
    prefs.setString("version", "1.0.3");
  }
  Preferences reloaded(dir / "prefs.json");
  EXPECT_EQ(reloaded.getInt("SoundTogglePrefKey5"), 1);
  EXPECT_FLOAT_EQ(reloaded.getFloat("volume"), 0.25f);
  EXPECT_EQ(reloaded.getString("version"), "1.0.3");
  EXPECT_EQ(reloaded.getInt("version", 7), 7) << "a text read as an int gives the default";
  EXPECT_EQ(reloaded.getInt("missing"), 0);
  EXPECT_FALSE(reloaded.hasKey("missing"));
}

TEST(Preferences, DeleteKeyRemovesItFromTheFile) {
  petrun::test::TempDir dir;
  Preferences prefs(dir / "prefs.json");
  prefs.setInt("notificationKey", 1);
  prefs.deleteKey("notificationKey");
  // The first instance is still alive here, so the deletion must already have been saved by the
  // call itself.
  EXPECT_FALSE(Preferences(dir / "prefs.json").hasKey("notificationKey"));
}

TEST(Preferences, DamagedFileIsMovedAsideAndPreferencesStartEmpty) {
  // Not JSON, and JSON nested far deeper than any preferences file (writing that back would
  // recurse once per level): both are set aside, and the next save writes a fresh file.
  const std::string deep = "{\"a\":" + std::string(100'000, '[') + std::string(100'000, ']') + "}";
  // Each damaged text gets its own directory, so the file set aside in one round cannot satisfy
  // the next.
  for (const std::string& damaged : {std::string("{not json"), deep}) {
    petrun::test::TempDir dir;
    petrun::engine::writeFileAtomically(dir / "prefs.json", damaged);
    Log log;
    std::string logged;
    log.addSink([&](auto, std::string_view line) { logged += line; });
    Preferences prefs(dir / "prefs.json", &log);
    EXPECT_FALSE(prefs.hasKey("anything"));
    // EXPECT_EQ would print both texts on a mismatch, and the nested one is over 200,000
    // characters long.
    EXPECT_TRUE(petrun::engine::readTextFile(dir / "prefs.json.damaged") == damaged) << "the damaged file is kept aside";
    EXPECT_NE(logged.find("[E] preferences file is damaged"), std::string::npos);
    prefs.setInt("SoundTogglePrefKey5", 1);
    EXPECT_EQ(Preferences(dir / "prefs.json").getInt("SoundTogglePrefKey5"), 1);
  }
}
