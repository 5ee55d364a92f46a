/*
 * Holds at most one pending scene change and carries it out in endFrame. Both load methods go
 * through request, which replaces an earlier request. endFrame keeps an asynchronous request
 * pending until its load is ready, then hands it to change, which swaps the active scene. A change
 * leaves the persistent scene in place, while unloadAll replaces both.
 */
#include "engine/core/SceneManager.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace petrun::engine {

SceneManager::SceneManager(Engine& engine)
    : engine_(engine),
      persistent_(std::make_unique<Scene>(engine, "DontDestroyOnLoad")),
      active_(std::make_unique<Scene>(engine, "")) {}

SceneManager::~SceneManager() = default;

void SceneManager::registerScene(std::string name, Builder builder, Preparer prepare) {
  if (prepare) {
    preparers_[name] = std::move(prepare);
  } else {
    // Registering a name again without a preparer drops the old one.
    preparers_.erase(name);
  }
  // The name is moved only here, because the preparer map above still needs it.
  builders_[std::move(name)] = std::move(builder);
}

void SceneManager::prepareScene(std::string_view name) {
  if (const auto found = preparers_.find(name); found != preparers_.end()) found->second(engine_);
}

bool SceneManager::hasScene(std::string_view name) const { return builders_.find(name) != builders_.end(); }

void SceneManager::loadScene(std::string_view name) {
  if (!hasScene(name)) {
    engine_.log().error("No scene named " + std::string(name));
    return;
  }
  request(name, nullptr);
}

AsyncSceneLoad& SceneManager::loadSceneAsync(std::string_view name) {
  // Finished loads are freed here, which ends the life of references handed out for them.
  std::erase_if(asyncLoads_, [](const auto& load) { return load->isDone(); });
  AsyncSceneLoad& load = *asyncLoads_.emplace_back(std::make_unique<AsyncSceneLoad>(std::string(name)));
  if (!hasScene(name)) {
    engine_.log().error("No scene named " + std::string(name));
    load.finish(false);
    return load;
  }
  request(name, &load);
  return load;
}

void SceneManager::request(std::string_view name, AsyncSceneLoad* async) {
  // The replaced load is finished as unsuccessful, so its holder is not left waiting for a change
  // that will not come.
  if (pending_ && pending_->async) pending_->async->finish(false);
  pending_ = std::make_unique<Request>(Request{std::string(name), async});
  if (!engine_.inFrame() && !async) endFrame();
}

void SceneManager::endFrame() {
  if (!pending_) return;
  if (pending_->async && !pending_->async->advance()) return;
  // Emptying pending_ first keeps a request made by a hook or builder during the change apart from
  // the one being carried out.
  const std::unique_ptr<Request> taken = std::move(pending_);
  change(*taken);
}

void SceneManager::change(const Request& request) {
  engine_.lifecycle().destroyScene(*active_);
  active_.reset();
  active_ = std::make_unique<Scene>(engine_, request.name);
  // The new scene is already the active one, so the builder can also reach it through
  // activeScene().
  builders_.at(request.name)(*active_);
  engine_.physics().reserve(PhysicsWorld::objectsWithBodies(*active_) + PhysicsWorld::objectsWithBodies(*persistent_));
  if (request.async) request.async->finish(true);
}

void SceneManager::dontDestroyOnLoad(GameObject& object) {
  GameObject* root = &object;
  while (root->parent()) root = root->parent();
  root->moveRootToScene(*persistent_);
}

GameObject* SceneManager::find(std::string_view path) const {
  if (GameObject* found = active_->find(path)) return found;
  return persistent_->find(path);
}

void SceneManager::unloadAll() {
  pending_.reset();
  // Active objects go first, so their hooks run while the persistent ones still exist.
  engine_.lifecycle().destroyScene(*active_);
  engine_.lifecycle().destroyScene(*persistent_);
  active_ = std::make_unique<Scene>(engine_, "");
  persistent_ = std::make_unique<Scene>(engine_, "DontDestroyOnLoad");
}

}  // namespace petrun::engine
