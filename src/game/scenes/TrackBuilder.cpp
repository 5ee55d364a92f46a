#include "game/scenes/TrackBuilder.h"

#include <cmath>

#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/SpriteAnimator.h"
#include "engine/render/SpriteRenderer.h"
#include "game/hud/PowerupBubble.h"
#include "game/run/Chunks.h"
#include "game/run/Coin.h"
#include "game/run/CollitionSpeedTrigger.h"
#include "game/run/Floor.h"
#include "game/run/LevelBoard.h"
#include "game/run/MoveableCollition.h"
#include "game/run/MoveableObstacle.h"
#include "game/run/Obstacle.h"
#include "game/run/Rotation360.h"

namespace petrun::game {
namespace {

using engine::GameObject;
using engine::Vec2;

constexpr int kOrderHole = 6;
constexpr int kOrderFloor = 8;
constexpr int kOrderObstacle = 9;
constexpr int kOrderItem = 12;
constexpr int kOrderBoard = 4;

engine::BoxCollider2D& box(GameObject& object, Vec2 size, bool trigger, Vec2 offset = {}) {
  auto& collider = object.addComponent<engine::BoxCollider2D>();
  collider.size = size;
  collider.isTrigger = trigger;
  collider.offset = offset;
  return collider;
}

engine::SpriteRenderer& picture(GameObject& object, const std::string& sprite, Vec2 size, int order) {
  auto& renderer = object.addComponent<engine::SpriteRenderer>(sprite, size);
  renderer.setSortingOrder(order);
  return renderer;
}

}  // namespace

GameObject& TrackBuilder::platform(const std::string& name, const std::string& tag, GameObject* parent) {
  GameObject& object = scene_.createObject(name, parent);
  object.setTag(tag);
  const float killTop = surface() - track_.killFloorDepth;
  solid(object, "KillFloor", "floorBase", 0.0f, track_.platformWidth, killTop, 1.0f);
  return object;
}

GameObject& TrackBuilder::solid(GameObject& parent, const char* name, const char* tag, float left, float width,
                                float top, float height) {
  GameObject& object = scene_.createObject(name, &parent);
  object.setTag(tag);
  object.transform().setLocalPosition({left + width / 2.0f, top - height / 2.0f});
  box(object, {width, height}, false);
  return object;
}

void TrackBuilder::layout(GameObject& parent, const ChunkDef& chunk, const std::string& look, LevelBoard* board) {
  ground(parent, chunk);
  for (const HoleDef& h : chunk.holes) hole(parent, h);
  for (const FloorDef& f : chunk.floors) floor(parent, f, look);
  for (const ObstacleDef& o : chunk.obstacles) obstacle(parent, o, look);
  for (const RollerDef& r : chunk.rollers) roller(parent, r);
  for (const CoinGroupDef& c : chunk.coins) coins(parent, c);
  for (const BubbleDef& b : chunk.bubbles) bubble(parent, b);
  for (float x : chunk.speedTriggers) trigger(parent, x, "collitionNormalTrigger", nullptr);
  if (chunk.changeTrigger >= 0.0f) trigger(parent, chunk.changeTrigger, "collitionChangeTrigger", board);
}

void TrackBuilder::ground(GameObject& parent, const ChunkDef& chunk) {
  std::vector<HoleDef> holes = chunk.holes;
  std::sort(holes.begin(), holes.end(), [](const HoleDef& a, const HoleDef& b) { return a.x < b.x; });
  float left = 0.0f;
  for (const HoleDef& h : holes) {
    if (h.x > left) solid(parent, "Ground", "ground", left, h.x - left, surface(), TrackLook::kGroundBodyDepth);
    left = h.x + h.width;
  }
  if (left < track_.platformWidth) {
    solid(parent, "Ground", "ground", left, track_.platformWidth - left, surface(), TrackLook::kGroundBodyDepth);
  }
}

void TrackBuilder::hole(GameObject& parent, const HoleDef& h) {
  GameObject& zone = scene_.createObject("Hole", &parent);
  zone.setTag("collisionHole");
  const float depth = 3.0f;
  zone.transform().setLocalPosition({h.x + h.width / 2.0f, surface() - TrackLook::kHoleZoneInset - depth / 2.0f});
  box(zone, {h.width, depth}, true);
  // The pit picture also covers the strip's cap, which stands a little above the surface.
  GameObject& pit = scene_.createObject("Pit", &parent);
  const float pitHeight = TrackLook::kTileDepth + 0.2f;
  pit.transform().setLocalPosition({h.x + h.width / 2.0f, surface() + 0.2f - pitHeight / 2.0f});
  picture(pit, "hole", {h.width, pitHeight}, kOrderHole);
}

void TrackBuilder::floor(GameObject& parent, const FloorDef& f, const std::string& look) {
  GameObject& slab = solid(parent, "Floor", "floor", f.x, f.width, surface() + f.y, TrackLook::kFloorThickness);
  slab.addComponent<Floor>().randomVisibleFlag = f.randomVisible;
  // Tiles of 2 x 1 m; the walkable top of the picture lies 0.16 of its height below its edge.
  const int tiles = std::max(1, static_cast<int>(std::lround(f.width / 2.0f)));
  const float tileWidth = f.width / static_cast<float>(tiles);
  const float tileHeight = tileWidth / 2.0f;
  for (int i = 0; i < tiles; ++i) {
    GameObject& tile = scene_.createObject("Tile", &slab);
    const float x = -f.width / 2.0f + tileWidth * (static_cast<float>(i) + 0.5f);
    tile.transform().setLocalPosition({x, TrackLook::kFloorThickness / 2.0f + 0.16f * tileHeight - tileHeight / 2.0f});
    picture(tile, look + "_floor", {tileWidth, tileHeight}, kOrderFloor);
  }
}

void TrackBuilder::obstacle(GameObject& parent, const ObstacleDef& o, const std::string& look) {
  // The obstacle stands on its bottom edge, so a squash keeps it on the ground.
  GameObject& object = scene_.createObject("Obstacle", &parent);
  object.transform().setLocalPosition({o.x, surface()});
  object.addComponent<Obstacle>().randomVisibleFlag = o.randomVisible;
  GameObject& art = scene_.createObject("Picture", &object);
  const float side = std::max(o.width, o.height) * 1.2f;
  art.transform().setLocalPosition({0.0f, side / 2.0f});
  picture(art, look + "_obstacle_" + std::to_string(o.look), {side, side}, kOrderObstacle);
  const float topHeight = 0.35f;
  GameObject& body = scene_.createObject("Body", &object);
  body.setTag("collision");
  body.transform().setLocalPosition({0.0f, (o.height - topHeight) / 2.0f});
  box(body, {o.width * 0.85f, o.height - topHeight}, true);
  GameObject& top = scene_.createObject("Top", &object);
  top.setTag("topCollision");
  top.transform().setLocalPosition({0.0f, o.height - topHeight / 2.0f});
  box(top, {o.width, topHeight}, true);
}

void TrackBuilder::roller(GameObject& parent, const RollerDef& r) {
  const float size = TrackLook::kRollerSize;
  GameObject& end = scene_.createObject("RollerEnd", &parent);
  end.transform().setLocalPosition({r.endX, surface()});

  GameObject& ball = scene_.createObject("Roller", &parent);
  ball.setTag("collitionMoveable");
  ball.transform().setLocalPosition({r.startX, surface() + size / 2.0f + 0.05f});
  auto& body = ball.addComponent<engine::Rigidbody2D>();
  body.mass = TrackLook::kRollerMass;
  body.gravityScale = 0.0f;
  body.freezeRotation = true;
  box(ball, {size, size}, true);
  auto& rolling = ball.addComponent<MoveableObstacle>();
  rolling.rigidbody2D = &body;
  rolling.snowBallTrigger = &end.transform();
  GameObject& art = scene_.createObject("Picture", &ball);
  picture(art, "rolling_obstacle", {size * 1.15f, size * 1.15f}, kOrderObstacle);
  art.addComponent<Rotation360>().spinSpeed = 700;
  ball.setActive(false);

  GameObject& launch = scene_.createObject("RollerLaunch", &parent);
  launch.setTag("collitionMoveableTrigger");
  launch.transform().setLocalPosition({r.launchX, surface() + TrackLook::kTriggerHeight / 2.0f});
  box(launch, {0.5f, TrackLook::kTriggerHeight}, true);
  launch.addComponent<MoveableCollition>().moveableObject = &ball;
}

void TrackBuilder::coins(GameObject& parent, const CoinGroupDef& group) {
  const engine::SpriteAnimator::Clip spin{{"coin_0", "coin_1", "coin_2", "coin_3", "coin_4", "coin_5"}, 12.0f, true};
  for (int i = 0; i < group.count; ++i) {
    const float along = group.count > 1 ? static_cast<float>(i) / static_cast<float>(group.count - 1) : 0.5f;
    const float lift = group.shape == CoinGroupDef::Shape::Arc ? group.height * std::sin(3.14159265f * along) : 0.0f;
    GameObject& coin = scene_.createObject("Coin", &parent);
    coin.setTag("coin");
    coin.transform().setLocalPosition({group.x + group.spacing * static_cast<float>(i), surface() + group.y + lift});
    coin.transform().setLocalScale({Coin::kShownScale, Coin::kShownScale});
    picture(coin, "coin_0", {TrackLook::kCoinLocalSize, TrackLook::kCoinLocalSize}, kOrderItem);
    coin.addComponent<engine::SpriteAnimator>().setDefaultClip(spin);
    box(coin, {TrackLook::kCoinLocalSize, TrackLook::kCoinLocalSize}, true);
    coin.addComponent<Coin>().RandomVisibleFlag = group.randomVisible;
  }
}

void TrackBuilder::bubble(GameObject& parent, const BubbleDef& b) {
  static const std::pair<const char*, const char*> tags[] = {
      {"magnet", "PowerupBubbleMagnet"}, {"snail", "PowerupBubbleSnail"}, {"shield", "PowerupBubbleShild"}};
  GameObject& object = scene_.createObject("Bubble", &parent);
  for (const auto& [kind, tag] : tags) {
    if (b.kind == kind) object.setTag(tag);
  }
  object.transform().setLocalPosition({b.x, surface() + b.y});
  object.transform().setLocalScale({0.4f, 0.4f});
  picture(object, "bubble_" + b.kind, {3.5f, 3.5f}, kOrderItem);
  box(object, {3.0f, 3.0f}, true);
  GameObject& icon = scene_.createObject("Icon", &object);
  icon.transform().setLocalScale({1.5f, 1.5f});
  object.addComponent<PowerupBubble>().icon = &icon;
}

void TrackBuilder::trigger(GameObject& parent, float x, const char* tag, LevelBoard* board) {
  GameObject& zone = scene_.createObject("Trigger", &parent);
  zone.setTag(tag);
  zone.transform().setLocalPosition({x, surface() + TrackLook::kTriggerHeight / 2.0f - 5.0f});
  box(zone, {0.5f, TrackLook::kTriggerHeight}, true);
  zone.addComponent<CollitionSpeedTrigger>().levelBoard = board;
}

LevelBoard& TrackBuilder::levelBoard(GameObject& parent, float x, const std::string& shown) {
  GameObject& object = scene_.createObject("LevelBoard", &parent);
  object.transform().setLocalPosition({x, surface()});
  auto& board = object.addComponent<LevelBoard>();
  GameObject** slots[] = {&board.snow, &board.wood, &board.factory, &board.space};
  const char* names[] = {"snow", "wood", "factory", "space"};
  for (std::size_t i = 0; i < 4; ++i) {
    GameObject& art = scene_.createObject(names[i], &object);
    art.transform().setLocalPosition({0.0f, 1.5f});
    picture(art, std::string("board_") + names[i], {4.0f, 3.0f}, kOrderBoard);
    art.setActive(shown == names[i]);
    *slots[i] = &art;
  }
  return board;
}

}  // namespace petrun::game
