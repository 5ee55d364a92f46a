#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/AsyncSceneLoad.h"
#include "engine/core/Scene.h"

namespace petrun::engine {

class Engine;
class GameObject;

/// The registry of scene builders and the owner of the loaded scenes.
///
/// Responsible for the active scene (an empty unnamed one until a load), the persistent scene that
/// holds objects kept across loads, and scene changes: a requested change happens at the end of
/// the frame (at once when requested outside a frame): the old active scene is destroyed
/// completely (every onDisable/onDestroy runs), then the new one is built by its builder, and its
/// objects wake at the start of the next frame. The latest request wins.
class SceneManager {
 public:
  /// Builds a scene's objects; runs when the scene loads. It may create objects and add
  /// components but should not load another scene.
  using Builder = std::function<void(Scene&)>;
  /// Asks for what a scene's first frame draws to be made ahead (the engine's SpritePreparer);
  /// it must create no objects.
  using Preparer = std::function<void(Engine&)>;

  explicit SceneManager(Engine& engine);
  SceneManager(const SceneManager&) = delete;
  SceneManager& operator=(const SceneManager&) = delete;
  ~SceneManager();

  void registerScene(std::string name, Builder builder, Preparer prepare = {});
  /// Runs the named scene's preparer, if it has one: a loading screen calls it as soon as it
  /// knows the scene it will load, so that scene's first frame finds its art made.
  void prepareScene(std::string_view name);
  bool hasScene(std::string_view name) const;
  /// Unknown names are logged and ignored.
  void loadScene(std::string_view name);
  /// The reference stays valid until the next loadSceneAsync after this one is done.
  AsyncSceneLoad& loadSceneAsync(std::string_view name);

  Scene& activeScene() { return *active_; }
  Scene& persistentScene() { return *persistent_; }
  /// Keeps the object's root (with its whole tree) across scene loads.
  void dontDestroyOnLoad(GameObject& object);
  /// A path in the active scene, then in the persistent one.
  GameObject* find(std::string_view path) const;

  /// Advances an asynchronous load and performs a requested change. Called by the Engine.
  void endFrame();
  /// Destroys every scene's objects with their hooks. Called by the Engine when it shuts down.
  void unloadAll();

 private:
  struct Request {
    std::string name;
    AsyncSceneLoad* async = nullptr;
  };
  void request(std::string_view name, AsyncSceneLoad* async);
  void change(const Request& request);

  Engine& engine_;
  std::map<std::string, Builder, std::less<>> builders_;
  std::map<std::string, Preparer, std::less<>> preparers_;
  std::unique_ptr<Scene> persistent_;
  std::unique_ptr<Scene> active_;
  std::unique_ptr<Request> pending_;
  std::vector<std::unique_ptr<AsyncSceneLoad>> asyncLoads_;
};

}  // namespace petrun::engine
