/*
 * Turns platform layouts into scene objects under a parent, with places measured from the
 * platform's left edge and heights from `surface()`. `platform` makes the base object, and
 * `layout` then fills it by handing each entry of the chunk to the private builder for its kind.
 * Raised floors are built before coins, because the coins may be hung under the slabs. A level
 * board has to exist before the layout whose change trigger is to point at it. Objects are wired
 * to each other by raw pointers and references into the scene.
 */
#include "game/scenes/TrackBuilder.h"

#include <cmath>

#include "engine/core/Scene.h"
#include "engine/render/SpriteAnimator.h"
#include "game/hud/PowerupBubble.h"
#include "game/run/Chunks.h"
#include "game/run/Coin.h"
#include "game/run/CollitionSpeedTrigger.h"
#include "game/run/Floor.h"
#include "game/run/LevelBoard.h"
#include "game/run/MoveableCollition.h"
#include "game/run/MoveableObstacle.h"
#include "game/run/Obstacle.h"
#include "game/scenes/WorldBuild.h"
#include "game/run/RunTags.h"

namespace petrun::game {
namespace {

using engine::GameObject;
using engine::Vec2;
using world_build::sprite;
using world_build::zone;

}  // namespace

// The kill floor runs under the full width, holes included, so whatever drops through a hole still
// meets it. With a ground top of 0 and a depth of 5, its box reaches from -5 down to -6.
GameObject& TrackBuilder::platform(const std::string& name, const std::string& tag, GameObject* parent) {
  GameObject& object = scene_.createObject(name, parent);
  object.setTag(tag);
  const float killTop = surface() - track_.killFloorDepth;
  solid(object, "KillFloor", run_tags::kFloorBase, 0.0f, track_.platformWidth, killTop, 1.0f);
  return object;
}

// Callers give the left and top edges, while the box is centred on its object, so both are moved
// by half the size. Left 4, width 6, top 0 and height 2 put the object at (7, -1).
GameObject& TrackBuilder::solid(GameObject& parent, const char* name, std::string_view tag, float left, float width,
                                float top, float height) {
  GameObject& object = scene_.createObject(name, &parent);
  object.setTag(std::string(tag));
  object.transform().setLocalPosition({left + width / 2.0f, top - height / 2.0f});
  world_build::solidBox(object, {width, height});
  return object;
}

// `board` is used for the change trigger alone; the normal speed triggers get none.
void TrackBuilder::layout(GameObject& parent, const ChunkDef& chunk, const std::string& look, LevelBoard* board) {
  ground(parent, chunk);
  for (const HoleDef& h : chunk.holes) hole(parent, h, look);
  std::vector<GameObject*> slabs;
  for (const FloorDef& f : chunk.floors) slabs.push_back(&floor(parent, f, look));
  for (const ObstacleDef& o : chunk.obstacles) obstacle(parent, o, look);
  for (const RollerDef& r : chunk.rollers) roller(parent, r, look);
  // `slabs[i]` was built from `chunk.floors[i]`; the coins look up a floor by index in one list
  // and take its slab from the other, so both must keep the same order.
  for (const CoinGroupDef& c : chunk.coins) coins(parent, c, slabs, chunk.floors);
  for (const BubbleDef& b : chunk.bubbles) bubble(parent, b);
  for (float x : chunk.speedTriggers) trigger(parent, x, CollitionSpeedTrigger::Kind::Normal, nullptr);
  // A negative place means the layout has no change trigger; 0 is a real place at the left edge.
  if (chunk.changeTrigger >= 0.0f) trigger(parent, chunk.changeTrigger, CollitionSpeedTrigger::Kind::Change, board);
}

// Lays solid ground between the holes, walking from left to right with `left` at the end of the
// last hole. On a platform 20 wide, holes at 5 (2 wide) and 12 (3 wide) leave ground at 0-5, 7-12
// and 15-20. The walk needs ascending places, so it sorts a copy and leaves the layout as it is.
void TrackBuilder::ground(GameObject& parent, const ChunkDef& chunk) {
  std::vector<HoleDef> holes = chunk.holes;
  std::sort(holes.begin(), holes.end(), [](const HoleDef& a, const HoleDef& b) { return a.x < b.x; });
  float left = 0.0f;
  for (const HoleDef& h : holes) {
    // A hole at the left edge, or one that touches the hole before it, leaves no gap and gets no
    // empty body.
    if (h.x > left) solid(parent, "Ground", run_tags::kGround, left, h.x - left, surface(), TrackLook::kGroundBodyDepth);
    left = h.x + h.width;
  }
  if (left < track_.platformWidth) {
    solid(parent, "Ground", run_tags::kGround, left, track_.platformWidth - left, surface(), TrackLook::kGroundBodyDepth);
  }
}

void TrackBuilder::hole(GameObject& parent, const HoleDef& h, const std::string& look) {
  GameObject& pitZone = scene_.createObject("Hole", &parent);
  pitZone.setTag(std::string(run_tags::kHole));
  const float depth = 3.0f;
  // The zone begins 0.4 below the surface, so a hero at ground level does not touch it before
  // sinking that far. It reaches down to 3.4 below the surface.
  pitZone.transform().setLocalPosition({h.x + h.width / 2.0f, surface() - TrackLook::kHoleZoneInset - depth / 2.0f});
  zone(pitZone, {h.width, depth});
  // The pit picture also covers the strip's cap, which stands a little above the surface.
  GameObject& pit = scene_.createObject("Pit", &parent);
  const float pitHeight = TrackLook::kTileDepth + 0.2f;
  // The picture is 2.9 high and its upper edge stands 0.2 above the surface, which puts its centre
  // 1.25 below the surface.
  pit.transform().setLocalPosition({h.x + h.width / 2.0f, surface() + 0.2f - pitHeight / 2.0f});
  sprite(pit, look + "_hole", {h.width, pitHeight}, DrawOrder::Hole);
}

// `f.y` is the height of the walkable top above the surface, not of the slab's centre. The slab is
// returned so that coins can become its children.
GameObject& TrackBuilder::floor(GameObject& parent, const FloorDef& f, const std::string& look) {
  GameObject& slab = solid(parent, "Floor", run_tags::kFloor, f.x, f.width, surface() + f.y, TrackLook::kFloorThickness);
  slab.addComponent<Floor>().randomVisibleFlag = f.randomVisible;
  // Tiles of 2 x 1 m; the walkable top of the picture lies 0.16 of its height below its edge.
  const int tiles = std::max(1, static_cast<int>(std::lround(f.width / 2.0f)));
  // The rounded count shares out the exact width, so the tiles may differ from 2 m: a width of 5
  // gives 3 tiles of about 1.67 m. Widths under 1 m round to 0, and the lower limit of 1 then
  // prevents a division by zero.
  const float tileWidth = f.width / static_cast<float>(tiles);
  const float tileHeight = tileWidth / 2.0f;
  for (int i = 0; i < tiles; ++i) {
    GameObject& tile = scene_.createObject("Tile", &slab);
    const float x = -f.width / 2.0f + tileWidth * (static_cast<float>(i) + 0.5f);
    // Places are relative to the slab's centre, so its top is at half the thickness. A 2 m tile is
    // 1 m high and gets its centre at 0.15 + 0.16 - 0.5 = -0.19, which brings the painted walkable
    // line level with the solid top.
    tile.transform().setLocalPosition({x, TrackLook::kFloorThickness / 2.0f + 0.16f * tileHeight - tileHeight / 2.0f});
    sprite(tile, look + "_floor", {tileWidth, tileHeight}, DrawOrder::Floor);
  }
  return slab;
}

// Stacks two trigger zones under one root: the body from the ground up to 0.35 below the top, and
// the top zone above it. At a height of 1.5 the body covers 0-1.15 and the top 1.15-1.5. The
// height has to exceed 0.35, or nothing is left for the body.
void TrackBuilder::obstacle(GameObject& parent, const ObstacleDef& o, const std::string& look) {
  // The obstacle stands on its bottom edge, so a squash keeps it on the ground.
  GameObject& object = scene_.createObject("Obstacle", &parent);
  object.transform().setLocalPosition({o.x, surface()});
  object.addComponent<Obstacle>().randomVisibleFlag = o.randomVisible;
  GameObject& art = scene_.createObject("Picture", &object);
  const float side = std::max(o.width, o.height) * 1.2f;
  art.transform().setLocalPosition({0.0f, side / 2.0f});
  sprite(art, look + "_obstacle_" + std::to_string(o.look), {side, side}, DrawOrder::Obstacle);
  const float topHeight = 0.35f;
  GameObject& body = scene_.createObject("Body", &object);
  body.setTag(std::string(run_tags::kObstacleBody));
  body.transform().setLocalPosition({0.0f, (o.height - topHeight) / 2.0f});
  zone(body, {o.width * TrackLook::kObstacleZoneShare, o.height - topHeight});
  // The top is no wider than the body, so a hero running into the obstacle meets the body first;
  // the hero bounces only when it comes down onto the top.
  GameObject& top = scene_.createObject("Top", &object);
  top.setTag(std::string(run_tags::kObstacleTop));
  top.transform().setLocalPosition({0.0f, o.height - topHeight / 2.0f});
  zone(top, {o.width * TrackLook::kObstacleZoneShare, topHeight});
}

// Builds three siblings: an end marker, the ball and a launch zone. The ball's component points to
// its own body, its picture and the marker, and the launch zone points to the ball, so these
// objects must live as long as each other.
void TrackBuilder::roller(GameObject& parent, const RollerDef& r, const std::string& look) {
  const float size = r.size;
  GameObject& end = scene_.createObject("RollerEnd", &parent);
  end.transform().setLocalPosition({r.endX, surface()});

  GameObject& ball = scene_.createObject("Roller", &parent);
  ball.setTag(std::string(run_tags::kRoller));
  ball.transform().setLocalPosition({r.startX, surface() + size / 2.0f + 0.05f});
  // The ball's only collider is a trigger, which the ground cannot hold up, so gravity is off;
  // otherwise the ball would sink through the ground.
  auto& body = world_build::body(ball, {.mass = r.mass, .gravityScale = 0.0f});
  zone(ball, {size * TrackLook::kRollerZoneShare, size * TrackLook::kRollerZoneShare});
  auto& rolling = ball.addComponent<MoveableObstacle>();
  rolling.rigidbody2D = &body;
  rolling.snowBallTrigger = &end.transform();
  rolling.waitsInSight = r.waits;
  GameObject& art = scene_.createObject("Picture", &ball);
  sprite(art, look + "_roller", {size * 1.15f, size * 1.15f}, DrawOrder::Obstacle);
  rolling.picture = &art.transform();
  rolling.radius = size / 2.0f;
  // A roller that doesn't wait starts inactive, so it is neither seen nor met at first.
  ball.setActive(r.waits);

  GameObject& launch = scene_.createObject("RollerLaunch", &parent);
  launch.setTag(std::string(run_tags::kRollerLaunch));
  // Raising the centre by half the height makes the zone start at the surface.
  launch.transform().setLocalPosition({r.launchX, surface() + TrackLook::kTriggerHeight / 2.0f});
  zone(launch, {0.5f, TrackLook::kTriggerHeight});
  launch.addComponent<MoveableCollition>().moveableObject = &ball;
}

void TrackBuilder::coins(GameObject& parent, const CoinGroupDef& group, const std::vector<GameObject*>& slabs,
                         const std::vector<FloorDef>& floors) {
  const engine::SpriteAnimator::Clip spin{{"coin_0", "coin_1", "coin_2", "coin_3", "coin_4", "coin_5"}, 12.0f, true};
  GameObject* holder = &parent;
  if (group.onFloor) {
    for (std::size_t f = 0; f < floors.size(); ++f) {
      // The group goes to a slab when its first coin lies over that floor and above its top; later
      // coins are not tested. If several floors match, the last one wins, and if none does, the
      // coins stay under the platform.
      if (floors[f].x <= group.x && floors[f].y < group.y && group.x < floors[f].x + floors[f].width) holder = slabs[f];
    }
  }
  // Places are given on the layout; a slab's own place is taken off.
  const engine::Vec2 origin = holder == &parent ? engine::Vec2{} : holder->transform().localPosition();
  for (int i = 0; i < group.count; ++i) {
    // `along` runs from 0 at the first coin to 1 at the last, so an arc of 5 coins with height 2
    // is lifted by 0, 1.41, 2, 1.41 and 0. A lone coin uses 0.5, which avoids a division by zero
    // and puts it at the peak.
    const float along = group.count > 1 ? static_cast<float>(i) / static_cast<float>(group.count - 1) : 0.5f;
    const float lift = group.shape == CoinGroupDef::Shape::Arc ? group.height * std::sin(3.14159265f * along) : 0.0f;
    GameObject& coin = scene_.createObject("Coin", holder);
    coin.setTag(std::string(run_tags::kCoin));
    coin.transform().setLocalPosition(
        engine::Vec2{group.x + group.spacing * static_cast<float>(i), surface() + group.y + lift} - origin);
    coin.transform().setLocalScale({Coin::kShownScale, Coin::kShownScale});
    sprite(coin, "coin_0", {TrackLook::kCoinLocalSize, TrackLook::kCoinLocalSize}, DrawOrder::Item);
    coin.addComponent<engine::SpriteAnimator>().setDefaultClip(spin);
    zone(coin, {TrackLook::kCoinLocalSize, TrackLook::kCoinLocalSize});
    coin.addComponent<Coin>().RandomVisibleFlag = group.randomVisible;
  }
}

// `b.kind` selects the tag and also completes the picture's name, so a new kind needs an entry in
// the table and a picture. A kind not in the table leaves the tag unset.
void TrackBuilder::bubble(GameObject& parent, const BubbleDef& b) {
  static const std::pair<const char*, const char*> tags[] = {
      {"magnet", "PowerupBubbleMagnet"}, {"snail", "PowerupBubbleSnail"}, {"shield", "PowerupBubbleShild"}};
  GameObject& object = scene_.createObject("Bubble", &parent);
  for (const auto& [kind, tag] : tags) {
    if (b.kind == kind) object.setTag(tag);
  }
  object.transform().setLocalPosition({b.x, surface() + b.y});
  // The sizes below are in the scaled space: the 3.5 picture appears 1.4 m wide.
  object.transform().setLocalScale({0.4f, 0.4f});
  sprite(object, "bubble_" + b.kind, {3.5f, 3.5f}, DrawOrder::Item);
  zone(object, {3.0f, 3.0f});
  GameObject& icon = scene_.createObject("Icon", &object);
  icon.transform().setLocalScale({1.5f, 1.5f});
  object.addComponent<PowerupBubble>().icon = &icon;
}

void TrackBuilder::trigger(GameObject& parent, float x, CollitionSpeedTrigger::Kind kind, LevelBoard* board) {
  GameObject& object = scene_.createObject("Trigger", &parent);
  object.setTag(std::string(CollitionSpeedTrigger::tagOf(kind)));
  // Lowered by 5, the zone reaches from 5 m below the surface to 25 m above it, so a hero inside a
  // hole crosses it as well.
  object.transform().setLocalPosition({x, surface() + TrackLook::kTriggerHeight / 2.0f - 5.0f});
  zone(object, {0.5f, TrackLook::kTriggerHeight});
  auto& trigger = object.addComponent<CollitionSpeedTrigger>();
  trigger.kind = kind;
  trigger.levelBoard = board;
}

// Creates all four pictures and activates the one whose name equals `shown`; with another name
// they all stay hidden.
LevelBoard& TrackBuilder::levelBoard(GameObject& parent, float x, const std::string& shown) {
  GameObject& object = scene_.createObject("LevelBoard", &parent);
  object.transform().setLocalPosition({x, surface()});
  auto& board = object.addComponent<LevelBoard>();
  // Slots and names are paired by index, so the two lists must keep the same order. The names also
  // complete the sprite names, as in "board_snow".
  GameObject** slots[] = {&board.snow, &board.wood, &board.factory, &board.space};
  const char* names[] = {"snow", "wood", "factory", "space"};
  for (std::size_t i = 0; i < 4; ++i) {
    GameObject& art = scene_.createObject(names[i], &object);
    art.transform().setLocalPosition({0.0f, 1.5f});
    sprite(art, std::string("board_") + names[i], {4.0f, 3.0f}, DrawOrder::LevelBoard);
    art.setActive(shown == names[i]);
    *slots[i] = &art;
  }
  return board;
}

}  // namespace petrun::game
