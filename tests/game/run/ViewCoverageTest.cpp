#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "RunFixture.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "game/run/CameraManager.h"
#include "game/run/GroundTextureManager.h"
#include "game/run/RunView.h"

namespace petrun::game {
namespace {

struct Box {
  float left, right, bottom, top;
};

Box spriteBox(const engine::GameObject& object) {
  const auto* sprite = object.getComponent<engine::SpriteRenderer>();
  const engine::Vec2 at = object.transform().position();
  const engine::Vec2 scale = object.transform().lossyScale();
  const engine::Vec2 half{sprite->size().x * scale.x / 2.0f, sprite->size().y * scale.y / 2.0f};
  return {at.x - half.x, at.x + half.x, at.y - half.y, at.y + half.y};
}

/// The union of the boxes of every sprite under `root`, when they form one unbroken row.
Box rowBox(const engine::GameObject& root) {
  std::vector<Box> boxes;
  const std::function<void(const engine::GameObject&)> collect = [&](const engine::GameObject& object) {
    if (!object.activeSelf()) return;
    if (object.getComponent<engine::SpriteRenderer>()) boxes.push_back(spriteBox(object));
    for (const engine::GameObject* child : object.children()) collect(*child);
  };
  collect(root);
  std::sort(boxes.begin(), boxes.end(), [](const Box& a, const Box& b) { return a.left < b.left; });
  Box row = boxes.front();
  for (const Box& b : boxes) {
    if (b.left > row.right + 1e-3f) break;  // a gap ends the unbroken row
    row.right = std::max(row.right, b.right);
    row.bottom = std::max(row.bottom, b.bottom);
    row.top = std::min(row.top, b.top);
  }
  return row;
}

// Through a run with the jump zoom opened again and again, the shown background's layers and the
// ground strips cover the whole view on every frame, on screens from 4:3 (where the view keeps the
// width of 16:9 and shows more above) to 2.2 times as wide as high.
TEST(ViewCoverage, BackgroundAndGroundCoverTheViewZoomedOrNot) {
  constexpr float kSlack = 1e-3f;  // the float error of the view's edges
  for (const engine::PixelSize screen : {engine::PixelSize{960, 720}, engine::PixelSize{1280, 720}, engine::PixelSize{1584, 720}}) {
    test::RunWorld world(3, {.autoplay = true}, screen);
    world.frames(2);
    world.hero().collisionFlag = false;
    GameplayManager* manager = &world.manager();
    auto* rig = CameraManager::instance();
    const engine::GameObject* strips = world.scene().find("GroundStrips");
    ASSERT_NE(strips, nullptr);
    const float groundBottom = strips->transform().position().y - 2.7f;
    float widestZoom = 0.0f;
    for (int frame = 0; frame < 60 * 40; ++frame) {
      if (frame % 80 == 0) world.hero().zoomIn();
      world.frames(1);
      ASSERT_TRUE(manager->gameplayState) << "the run ended at frame " << frame;
      widestZoom = std::max(widestZoom, rig->camera()->orthographicSize());
      const RunView view = runView(*rig->camera());
      const std::string where = std::to_string(screen.width) + " x " + std::to_string(screen.height) + ", frame " + std::to_string(frame);
      ASSERT_GT(view.right() - world.heroX(), 13.5f) << "the distance ahead, " << where;
      const engine::GameObject* shown = world.platforms().platformParallaxInHierarchy;
      for (const engine::GameObject* layer : shown->children()) {
        const Box row = rowBox(*layer);
        ASSERT_LE(row.left, view.left() + kSlack) << layer->name() << ", " << where;
        ASSERT_GE(row.right, view.right() - kSlack) << layer->name() << ", " << where;
        ASSERT_LE(row.bottom, view.bottom() + kSlack) << layer->name() << ", " << where;
        ASSERT_GE(row.top, view.top() - kSlack) << layer->name() << ", " << where;
      }
      const Box ground = rowBox(*strips);
      ASSERT_LE(ground.left, view.left() + kSlack) << "ground, " << where;
      ASSERT_GE(ground.right, view.right() - kSlack) << "ground, " << where;
      ASSERT_LE(groundBottom, view.bottom() + kSlack) << where;
    }
    EXPECT_GT(widestZoom, 7.9f) << "the zoom opened the view";
    EXPECT_GT(strips->getComponent<GroundTextureManager>()->count, 3) << "the ground strips stepped on";
  }
}

}  // namespace
}  // namespace petrun::game
