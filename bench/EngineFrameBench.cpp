// One frame of a busy headless scene, and the heap allocations a steady frame makes.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Rigidbody2D.h"

namespace {

std::atomic<long long> allocations{0};

}  // namespace

// Counting replacements of the global allocation functions, for this executable only. Both sides go
// through malloc/free, which GCC cannot see across the replaced operators.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }

namespace {

using petrun::engine::BodyType;
using petrun::engine::BoxCollider2D;
using petrun::engine::Component;
using petrun::engine::Engine;
using petrun::engine::GameObject;
using petrun::engine::Rigidbody2D;
using petrun::engine::Scene;

/// A component with the least update possible.
class Counter : public Component {
 public:
  void update() override { ++updates; }
  long long updates = 0;
};

constexpr int objectCount = 2000;
constexpr int componentsPerObject = 3;

/// 2,000 objects with three updating components each; every second one has a dynamic body on a
/// static ground, half of those resting and half sliding.
void buildScene(Scene& scene) {
  GameObject& ground = scene.createObject("ground");
  ground.transform().setPosition({500.0f, -0.5f});
  auto& groundBox = ground.addComponent<BoxCollider2D>();
  groundBox.size = {1200.0f, 1.0f};
  groundBox.friction = 0.0f;
  for (int i = 0; i < objectCount; ++i) {
    GameObject& object = scene.createObject("object");
    for (int c = 0; c < componentsPerObject; ++c) object.addComponent<Counter>();
    if (i % 2 != 0) continue;
    object.transform().setPosition({static_cast<float>(i) * 0.5f, 0.25f});
    auto& box = object.addComponent<BoxCollider2D>();
    box.size = {0.5f, 0.5f};
    box.friction = 0.0f;
    auto& body = object.addComponent<Rigidbody2D>();
    body.freezeRotation = true;
    if (i % 4 == 0) body.setVelocity({0.5f, 0.0f});
  }
}

struct BusyEngine {
  Engine engine;
  BusyEngine() {
    buildScene(engine.scenes().activeScene());
    engine.runFrames(120);  // wake-up, start, contacts settle, vectors reach their sizes
  }
};

void BM_EngineFrame(benchmark::State& state) {
  BusyEngine busy;
  for (auto _ : state) busy.engine.frame(1.0f / 60.0f);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EngineFrame)->Unit(benchmark::kMicrosecond);

void BM_EngineFrameAllocations(benchmark::State& state) {
  BusyEngine busy;
  long long frames = 0;
  const long long before = allocations.load();
  for (auto _ : state) {
    busy.engine.frame(1.0f / 60.0f);
    ++frames;
  }
  state.counters["allocs_per_frame"] =
      benchmark::Counter(static_cast<double>(allocations.load() - before) / static_cast<double>(frames));
}
BENCHMARK(BM_EngineFrameAllocations)->Unit(benchmark::kMicrosecond)->Iterations(600);

}  // namespace

BENCHMARK_MAIN();
