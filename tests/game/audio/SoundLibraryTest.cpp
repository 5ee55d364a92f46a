/*
 * Follows the sound library through its life with a bank file: reading a good one, making the bank
 * on a worker when there is none, replacing a damaged one, and doing without when the folder
 * cannot be written. The tests call finishWork before they look at what the worker leaves behind.
 * What stays in memory is seen through weak pointers: the pointer returned by track() is gone at
 * the end of the statement, so a weak one that has not expired means the library itself holds the
 * clip. Log messages are collected to tell a fault from a normal start.
 */
#include "game/audio/SoundLibrary.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/services/FileIO.h"
#include "engine/services/Log.h"
#include "support/TempDir.h"
#include "SmallBank.h"

namespace petrun::game {
namespace {

using Weak = std::weak_ptr<const engine::AudioClip>;

class SoundLibraryTest : public ::testing::Test {
 protected:
  // The level is ignored, so a check for no warnings fails on a message of any level that reaches
  // the sink.
  void SetUp() override {
    log.addSink([this](engine::LogLevel, std::string_view text) { warnings.emplace_back(text); });
  }
  bool warned(const std::string& part) const {
    return std::any_of(warnings.begin(), warnings.end(), [&](const std::string& w) { return w.find(part) != std::string::npos; });
  }

  petrun::test::TempDir dir;
  // Declared after dir, because its initializer reads the path of dir.
  std::filesystem::path file = dir.path() / SoundBankCache::kFileName;
  engine::Log log;
  std::vector<std::string> warnings;
};

// A kept file: the effects at once, any track when asked, and only the kept tracks stay in memory.
TEST_F(SoundLibraryTest, AKeptFileHoldsOnlyTheKeptTracksInMemory) {
  const SoundBank bank = test::smallBank();
  ASSERT_TRUE(SoundBankCache::write(file, bank));
  SoundLibrary library(file, {6, 0}, &log);
  EXPECT_FALSE(library.making());
  ASSERT_NE(library.effect(24), nullptr);
  EXPECT_EQ(library.effect(24)->pcm(), bank.effects()[24]->pcm());
  library.finishWork();

  const Weak menu = library.track(6);
  ASSERT_FALSE(menu.expired()) << "kept from the start";
  EXPECT_EQ(menu.lock()->pcm(), bank.music()[6]->pcm());
  const Weak notKept = library.track(4);
  EXPECT_TRUE(notKept.expired()) << "read for the caller, not kept";
  EXPECT_EQ(library.track(4)->pcm(), bank.music()[4]->pcm());

  // Tracks that are no longer named are let go within the call, so the menu track expires before
  // finishWork. The newly named ones are only sure to be in memory after it.
  library.keepTracks({2, 3});
  EXPECT_TRUE(menu.expired()) << "no longer kept";
  library.finishWork();
  const Weak ahead = library.track(3);
  EXPECT_FALSE(ahead.expired()) << "read ahead and kept";
  EXPECT_EQ(ahead.lock()->pcm(), bank.music()[3]->pcm());

  library.releaseEffects();
  ASSERT_NE(library.effect(7), nullptr) << "read again when asked again";
  EXPECT_EQ(library.effect(7)->pcm(), bank.effects()[7]->pcm());
  EXPECT_TRUE(warnings.empty());
}

// The first start: the constructor returns at once, the worker makes the bank, and the file it
// writes serves the next start.
TEST_F(SoundLibraryTest, TheFirstStartMakesTheBankOnTheWorkerAndKeepsItsFile) {
  SoundLibrary library(file, {6, 0}, &log);
  EXPECT_TRUE(library.making());
  EXPECT_EQ(library.track(6), nullptr) << "a track not made yet is silent";
  library.finishWork();
  EXPECT_FALSE(library.making());

  const Weak menu = library.track(6);
  EXPECT_FALSE(menu.expired());
  EXPECT_EQ(menu.lock()->name(), "music-menu");
  ASSERT_NE(library.effect(1), nullptr);
  const Weak desert = library.track(1);
  EXPECT_TRUE(desert.expired()) << "not kept: read back from the written file";

  std::string reason;
  // Reading the file independently of the library shows that the worker wrote a complete bank, and
  // the comparisons below that it is the same one the library plays.
  const std::optional<SoundBank> kept = SoundBankCache::read(file, &reason);
  ASSERT_TRUE(kept) << reason;
  EXPECT_EQ(kept->music()[6]->pcm(), library.track(6)->pcm());
  EXPECT_EQ(kept->music()[1]->pcm(), library.track(1)->pcm());
  EXPECT_EQ(kept->effects()[1]->pcm(), library.effect(1)->pcm());
  EXPECT_FALSE(std::filesystem::exists(file.string() + ".making"));
  EXPECT_TRUE(warnings.empty()) << "a missing file is no fault";
}

// A file damaged before the start, or a track damaged after it, is never played: the bank is
// made again and the file replaced.
TEST_F(SoundLibraryTest, ADamagedFileOrTrackIsMadeAgainAndWrittenBack) {
  const std::string good = SoundBankCache::encode(test::smallBank());
  // The first pass cuts the file in half, so the constructor already finds the damage. The second
  // starts from a good file and damages one track under the running library, which finds out only
  // when that track is asked for.
  for (const bool atStart : {true, false}) {
    SCOPED_TRACE(atStart ? "damaged before the start" : "a track damaged after the start");
    warnings.clear();
    engine::writeFileAtomically(file, atStart ? good.substr(0, good.size() / 2) : good);
    SoundLibrary library(file, {6}, &log);
    if (!atStart) {
      EXPECT_FALSE(library.making());
      const std::uint64_t track4 = SoundBankCache::readIndex(file)->trackOffsets[4];
      // Opening for input and output together changes the file in place; output alone would empty
      // it first.
      std::fstream bytes(file, std::ios::in | std::ios::out | std::ios::binary);
      bytes.seekp(static_cast<std::streamoff>(track4 + 40));
      bytes.put('\x55');
      // Closing flushes the changed byte, so that the library reads it from the file below.
      bytes.close();
      EXPECT_EQ(library.track(4), nullptr) << "the damaged track is not played";
    }
    EXPECT_TRUE(library.making());
    EXPECT_TRUE(warned("damaged: made again"));
    library.finishWork();

    std::string reason;
    const std::optional<SoundBank> kept = SoundBankCache::read(file, &reason);
    ASSERT_TRUE(kept) << reason;
    ASSERT_NE(library.track(4), nullptr);
    EXPECT_EQ(library.track(4)->pcm(), kept->music()[4]->pcm());
    // The damaged file came from the small test bank, so a longer track shows that the full bank
    // was rendered and written in its place.
    EXPECT_GT(kept->music()[4]->pcm().size(), test::smallBank().music()[4]->pcm().size()) << "the game's own track";
  }
}

// Without a writable data folder every track made stays in memory: there is nothing to read back.
TEST_F(SoundLibraryTest, AnUnwritableFolderKeepsEveryTrack) {
  // A path that runs through a regular file cannot become a folder, so writing fails whatever
  // rights the user running the test has.
  engine::writeFileAtomically(dir.path() / "blocker", "a file where the folder should be");
  SoundLibrary library(dir.path() / "blocker" / SoundBankCache::kFileName, {6}, &log);
  library.finishWork();
  EXPECT_TRUE(warned("Sound bank cache not written"));
  // With a file to read from, this would drop every track but 0; here all of them must stay.
  library.keepTracks({0});
  for (int track = 0; track < SoundBank::kTrackCount; ++track) {
    const Weak clip = library.track(track);
    EXPECT_FALSE(clip.expired()) << track;
  }
}

// The library is destroyed right after its construction, so its destructor has to deal with a bank
// still being made. Neither the final file nor the one named .making may be left.
TEST_F(SoundLibraryTest, LeavingWhileMakingLeavesNoFile) {
  { SoundLibrary library(file, {6}, &log); }
  EXPECT_FALSE(std::filesystem::exists(file));
  EXPECT_FALSE(std::filesystem::exists(file.string() + ".making"));
}

}  // namespace
}  // namespace petrun::game
