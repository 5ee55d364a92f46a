/*
 * Builds the track pieces of a run once, up front: the start platform, every environment's
 * platforms with their chunks, and one merge platform per environment. They are sorted into the
 * lists of the `PlatformManager`, and all but the start platform are switched off. `buildRunTrack`
 * needs `refs.track` and `refs.levelText` beforehand, and fills `refs.platforms` and
 * `refs.trackObjects`, which the backdrop and camera builders read.
 */
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "game/run/Chunks.h"
#include "game/run/LevelBoard.h"
#include "game/run/PlatformItemRandomization.h"
#include "game/run/PlatformManager.h"
#include "game/run/RunTags.h"
#include "game/scenes/GameplayRefs.h"
#include "game/scenes/RunLooks.h"
#include "game/scenes/TrackBuilder.h"

namespace petrun::game {
namespace {

// Maps an environment's index to its list in the manager. The order must match `environmentLooks`,
// and the index must stay below 6. The local array holds pointers, so the returned reference is to
// the manager's own list and stays valid.
PlatformManager::Objects& environmentList(PlatformManager& platforms, std::size_t index) {
  PlatformManager::Objects* lists[] = {&platforms.platformsSnow, &platforms.platformsDesert, &platforms.platformsJungle,
                                       &platforms.platformsCity, &platforms.platformsFactory, &platforms.platformsSpace};
  return *lists[index];
}

}  // namespace

void buildRunTrack(engine::Scene& scene, GameplayRefs& refs) {
  using engine::GameObject;
  const TrackDef& track = *refs.track;
  const std::string regular(run_tags::kPlatform);
  GameObject& root = scene.createObject("Platforms");
  auto& platforms = scene.createObject("PlatformManager").addComponent<PlatformManager>();
  platforms.platformWidth = track.platformWidth;
  platforms.platformWidthHalf = track.platformWidth / 2.0f;
  platforms.platformY = track.platformY;
  refs.platforms = &platforms;
  TrackBuilder builder(scene, track);

  GameObject& start = builder.platform("StartPlatform", regular, &root);
  start.transform().setPosition({0.0f, track.platformY});
  builder.layout(start, track.start, track.environments[0].name, nullptr);
  LevelBoard& startBoard = builder.levelBoard(start, 12.0f, "snow");
  // The start board and all merge boards are given this same overlay text.
  startBoard.txt = refs.levelText;
  platforms.levelBoardOnStart = &startBoard.gameObject();
  platforms.startPlatform = &start;
  refs.trackObjects.push_back(&start);

  for (std::size_t e = 0; e < track.environments.size(); ++e) {
    const EnvironmentDef& env = track.environments[e];
    const std::string title(environmentLooks()[e].title);
    for (std::size_t p = 0; p < env.platforms.size(); ++p) {
      // The object's name uses the title from the looks, as in `SnowPlatform0`, while its pictures
      // use the track's environment name.
      GameObject& platform = builder.platform(title + "Platform" + std::to_string(p), regular, &root);
      auto& items = platform.addComponent<PlatformItemRandomization>();
      for (std::size_t c = 0; c < env.platforms[p].chunks.size(); ++c) {
        GameObject& chunk = scene.createObject("Chunk" + std::to_string(c), &platform);
        chunk.addComponent<Chunks>();
        builder.layout(chunk, env.platforms[p].chunks[c], env.name, nullptr);
        items.Chunks.push_back(&chunk);
      }
      platform.setActive(false);
      environmentList(platforms, e).push_back(&platform);
      refs.trackObjects.push_back(&platform);
    }
    // The merge platform leaving environment e already wears the next environment's pictures.
    const std::string& next = track.environments[(e + 1) % track.environments.size()].name;
    // The remainder closes the circle: with six environments, the merge platform leaving index 5
    // wears the pictures of index 0.
    GameObject& merge = builder.platform("Merge" + std::to_string(e), std::string(run_tags::kMergePlatform), &root);
    // The board is created before the layout, which takes its address, and is set 18 units beyond
    // the change trigger: a trigger at 10 gives 28.
    LevelBoard& board = builder.levelBoard(merge, env.merge.changeTrigger + 18.0f, "");
    board.txt = refs.levelText;
    builder.layout(merge, env.merge, next, &board);
    merge.setActive(false);
    // One is added per environment, so the index in this list is that of the environment being
    // left.
    platforms.mergePlatforms.push_back(&merge);
    refs.trackObjects.push_back(&merge);
  }
}

}  // namespace petrun::game
