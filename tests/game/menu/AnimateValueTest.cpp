/*
 * Runs a short count from 0 to 12.5 on a text and an image and reads the text after each frame.
 * Intermediate values appear without their fraction, and the last step writes the exact end value.
 */
#include "game/menu/AnimateValue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/services/Log.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "support/TempDir.h"

TEST(AnimateValue, CountsInWholeNumbersAndEndsOnTheExactValue) {
  petrun::test::TempDir dir;
  petrun::engine::Log log;
  // The folder and the log are declared before the engine, so they are destroyed after it and its
  // log pointer stays valid.
  petrun::engine::Engine engine{petrun::engine::EngineDef{.dataFolder = dir.path(), .log = &log}};
  auto& object = engine.scenes().activeScene().createObject("Counter");
  auto& text = object.addComponent<petrun::engine::Text>();
  auto& image = object.addComponent<petrun::engine::Image>();
  engine.runFrames(1);
  petrun::game::AnimateValue(text, 0.0f, 12.5f, 0.1f, &text, &image);
  EXPECT_EQ(text.text(), "0") << "the first step shows the start value";
  std::vector<std::string> shown;
  // Six frames finish the count; the other four show that the end value stays put.
  for (int frame = 0; frame < 10; ++frame) {
    engine.runFrames(1);
    shown.push_back(text.text());
  }
  // 1/60 s frames over 0.1 s: 2.08, 4.17, 6.25, 8.33, 10.4, then the end value with its fraction.
  EXPECT_EQ(std::vector<std::string>(shown.begin(), shown.begin() + 6),
            (std::vector<std::string>{"2", "4", "6", "8", "10", "12.5"}));
  EXPECT_EQ(shown.back(), "12.5");
  EXPECT_FLOAT_EQ(image.fillAmount(), 1.0f) << "fill amounts stay within 0..1";
}
