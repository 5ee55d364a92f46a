/*
 * Recycles a fixed set of platforms along x. Each frame lateUpdate hands the hero's x to
 * spawnStep, which places at most one platform and swaps its items. Once enough regular platforms
 * are down, queueMergePlatform cuts the spawn list to a single merge platform.
 * changePlatformsParallax must then run after that platform is placed and before the next
 * placement, because the index has moved on to 1 while the list still holds one entry.
 */
#include "game/run/PlatformManager.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "game/audio/SoundManager.h"
#include "game/run/GameplayManager.h"
#include "game/run/PlatformItemRandomization.h"
#include "game/run/RunTags.h"

namespace petrun::game {

void PlatformManager::awake() {
  SceneSingleton::awake();
  uniqueRandom = std::make_unique<UniqueRandom>(engine().random());
}

void PlatformManager::start() {
  // The start platform counts as the first of its environment, so the opening Snow stretch places
  // only two more before a merge platform is queued.
  currentPlatformCount += 1;
  // This is a copy, so clearing the spawn list later leaves platformsSnow intact.
  currentPlatforms = platformsSnow;
  // Entered as already placed, so the second placement puts it away.
  placedBefore_ = startPlatform;
  if (engine::GameObject* object = gameObject().scene().find("GameplayManager")) {
    gameplayManager = object->getComponent<GameplayManager>();
  }
}

void PlatformManager::lateUpdate() {
  if (gameplayManager && gameplayManager->heroTransform) spawnStep(gameplayManager->heroTransform->position().x);
}

void PlatformManager::spawnStep(float heroX) {
  // With width 200, the hero passing x = 100 places a platform at 200 (count 0), and passing 300
  // places the next at 400 (count 1).
  if (!(heroX > platformWidthHalf + platformWidth * static_cast<float>(count))) return;
  if (levelBoardOnStart && levelBoardOnStart->activeSelf()) levelBoardOnStart->setActive(false);

  currentPlatform = currentPlatforms[static_cast<std::size_t>(currentPlatformsIndex)];
  // The one placed two placements ago now lies a whole platform behind the hero, out of view.
  if (placedTwoBefore_ && placedTwoBefore_ != currentPlatform) putAway(*placedTwoBefore_);
  // The history must shift in this order, or the older platform would be lost before it could be
  // put away.
  placedTwoBefore_ = placedBefore_;
  placedBefore_ = currentPlatform;
  currentPlatform->setActive(true);
  currentPlatform->transform().setPosition({platformWidth * static_cast<float>(count + 1), platformY});
  if (auto* items = currentPlatform->getComponent<PlatformItemRandomization>()) {
    platformItemRandomization = items;
    // One bag serves all the platforms, and it takes in the max only at a refill, so their layout
    // lists should be equally long.
    items->ChunksUpdate(currentPlatformID, uniqueRandom->Range(0, static_cast<int>(items->Chunks.size())));
  }
  count += 1;
  // Alternates between entries 0 and 1, so an environment list needs at least two. In the order 1,
  // 0, 1 the third placement reuses the first platform, which is why the check above spares it.
  currentPlatformsIndex = currentPlatformsIndex == 0 ? 1 : 0;

  // A merge platform is not counted, so a full set of regular ones follows it.
  if (currentPlatform->compareTag(run_tags::kMergePlatform)) return;
  currentPlatformCount += 1;
  if (currentPlatformCount == currentPlatformTotal) {
    currentPlatformCount = 0;
    currentPlatformID = currentPlatformID == 6 ? 1 : currentPlatformID + 1;
    queueMergePlatform(currentPlatformID);
  }
}

void PlatformManager::putAway(engine::GameObject& platform) {
  if (auto* items = platform.getComponent<PlatformItemRandomization>()) {
    // Only the layout is hidden; the platform object stays active.
    items->hideShown();
  } else if (&platform == startPlatform) {
    platform.setActive(false);
  }
}

void PlatformManager::queueMergePlatform(int id) {
  // The list is about to shrink to one entry, so this overrides the toggle spawnStep has just
  // made.
  currentPlatformsIndex = 0;
  // Environment id 2..6 is entered through merge platform id-2; Snow (1) through the last one.
  const int merge = id == 1 ? 5 : id - 2;
  currentPlatforms.clear();
  currentPlatforms.push_back(mergePlatforms[static_cast<std::size_t>(merge)]);
  platformParallaxIndex = id - 1;
  mergeQueued.emit(platformParallaxIndex);
}

// Replaces the whole spawn list, so a merge platform still waiting to be placed would be dropped.
void PlatformManager::changePlatformsParallax() {
  if (platformParallaxInHierarchy) platformParallaxInHierarchy->setActive(false);
  platformParallaxInHierarchy = platformsParallax[static_cast<std::size_t>(platformParallaxIndex)];
  platformParallaxInHierarchy->setActive(true);
  showEnvironmentParticles(platformParallaxIndex);
  if (auto* sound = SoundManager::instance()) sound->levelChange();
  currentPlatforms = environmentPlatforms(platformParallaxIndex);
}

void PlatformManager::showEnvironmentParticles(int index) {
  for (engine::GameObject* particles : platformsParticles) {
    if (particles) particles->setActive(false);
  }
  // An index out of range leaves all particles hidden.
  if (index >= 0 && index < static_cast<int>(platformsParticles.size())) {
    if (engine::GameObject* shown = platformsParticles[static_cast<std::size_t>(index)]) shown->setActive(true);
  }
}

int PlatformManager::shownEnvironment() const {
  for (std::size_t i = 0; i < platformsParallax.size(); ++i) {
    if (platformsParallax[i] == platformParallaxInHierarchy) return static_cast<int>(i);
  }
  return -1;
}

// The index must be 0..5 and the order here must match platformsParallax, since one index picks
// from both.
const PlatformManager::Objects& PlatformManager::environmentPlatforms(int index) const {
  const Objects* lists[] = {&platformsSnow, &platformsDesert, &platformsJungle,
                            &platformsCity, &platformsFactory, &platformsSpace};
  return *lists[index];
}

}  // namespace petrun::game
