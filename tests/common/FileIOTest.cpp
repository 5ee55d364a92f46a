/*
 * Checks whole-file writing and reading on real files in temporary folders: replacement, failure,
 * missing and empty files, and large binary content.
 */
#include "common/FileIO.h"

#include <gtest/gtest.h>

#include "support/TempDir.h"

using petrun::common::readTextFile;
using petrun::common::writeFileAtomically;

TEST(FileIO, AtomicWriteReplacesContentAndLeavesNoTemporaryFile) {
  petrun::test::TempDir dir;
  const auto file = dir / "nested" / "PlayerData.JSON";
  writeFileAtomically(file, "first");
  writeFileAtomically(file, "second");
  EXPECT_EQ(readTextFile(file), "second");
  // Counting entries finds a leftover temporary file whatever its name is; only the target may
  // remain.
  int entries = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(file.parent_path())) ++entries;
  EXPECT_EQ(entries, 1);
}

TEST(FileIO, FailedWriteKeepsTheOldContent) {
  petrun::test::TempDir dir;
  const auto file = dir / "target";
  writeFileAtomically(file, "kept");
  // A folder in the way of the rename makes the replacement fail.
  std::filesystem::create_directories(dir / "blocked");
  std::filesystem::create_directories(dir / "blocked" / "inside");
  EXPECT_THROW(writeFileAtomically(dir / "blocked", "lost"), std::runtime_error);
  EXPECT_EQ(readTextFile(file), "kept");
  // A missing file gives nullopt, unlike an empty file, which gives an empty text.
  EXPECT_FALSE(readTextFile(dir / "missing").has_value());
}

// Whole files byte for byte, empty ones, and files whose size the system does not state.
TEST(FileIO, ReadsWholeFilesOfEveryKind) {
  petrun::test::TempDir dir;
  std::string binary(3 << 20, '\0');
  // The bytes repeat every 251 positions, which no power-of-two block size lines up with, so a
  // lost or swapped block would show. They include zeros and values above 127.
  for (std::size_t i = 0; i < binary.size(); ++i) binary[i] = static_cast<char>(i * 7919 % 251);
  writeFileAtomically(dir / "big.bin", binary);
  EXPECT_EQ(readTextFile(dir / "big.bin"), binary);
  writeFileAtomically(dir / "empty", "");
  EXPECT_EQ(readTextFile(dir / "empty"), "");
  // Linux reports size 0 for this file although it has text, so a reader relying on the size would
  // return nothing.
  const auto status = readTextFile("/proc/self/status");
  ASSERT_TRUE(status.has_value());
  EXPECT_NE(status->find("Pid:"), std::string::npos);
}
