#include "game/menu/MesgBar.h"

#include <gtest/gtest.h>

#include "game/menu/WaitingLoader.h"

namespace {

using petrun::game::MesgBar;

TEST(MesgBar, TheFirstMessageKeepsTheBarUntilItIsHidden) {
  MesgBar bar;
  EXPECT_FALSE(bar.isShown());
  bar.show("Internet connection is required", true);
  bar.show("Saved", false);
  EXPECT_TRUE(bar.isShown());
  EXPECT_EQ(bar.text(), "Internet connection is required");
  EXPECT_EQ(bar.kind(), MesgBar::Kind::Error);
  bar.hide();
  bar.show("Saved", false);
  EXPECT_EQ(bar.text(), "Saved");
  EXPECT_EQ(bar.kind(), MesgBar::Kind::Notice);
}

TEST(MesgBar, OnlyTheFirstInstanceIsRegistered) {
  MesgBar first;
  {
    MesgBar later;
    EXPECT_EQ(MesgBar::instance(), &first);
  }
  EXPECT_EQ(MesgBar::instance(), &first);
  petrun::game::WaitingLoader loader;
  EXPECT_EQ(petrun::game::WaitingLoader::instance(), &loader);
  EXPECT_FALSE(loader.isShown());
}

}  // namespace
