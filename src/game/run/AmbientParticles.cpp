/*
 * Moves a pool of sprites as drifting particles around the camera, restyling them when the
 * platform manager shows another environment. Each late update takes the camera's movement since
 * the last one, then moves, recycles and draws the particles in use. Simulation works on offsets
 * inside a fixed area, and only drawing maps these to the actual view. The index of the applied
 * style links the frames: while it is negative, nothing is simulated.
 */
#include "game/run/AmbientParticles.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "game/run/PlatformManager.h"
#include "game/run/RunView.h"

namespace petrun::game {
namespace {

constexpr float kTurn = 2.0f * std::numbers::pi_v<float>;
/// Orthographic size assumed while the object has no camera, world units.
constexpr float kDefaultViewHalfHeight = 5.0f;

/// `value` moved by whole spans of 2 * half into -half..half.
float wrapInto(float value, float half) {
  // With half 6, a value of 6.5 gives fmod(12.5, 12) = 0.5 and comes back as -5.5. fmod keeps the
  // sign of its input, so a value past the left edge needs one more span.
  const float span = 2.0f * half;
  float t = std::fmod(value + half, span);
  if (t < 0.0f) t += span;
  return t - half;
}

float advancePhase(float phase, float radiansPerSecond, float seconds) {
  // Keeping the phase within one turn stops it growing over a long run, where a float would lose
  // the precision the sine needs.
  return std::fmod(phase + radiansPerSecond * seconds, kTurn);
}

}  // namespace

void AmbientParticles::awake() {
  sizeSpriteNames();
  particles_.reserve(pool.size());
  for (engine::SpriteRenderer* sprite : pool) particles_.push_back({.sprite = sprite});
}

// Starting from the current position keeps the first frame from counting the distance from the
// origin as camera movement.
void AmbientParticles::start() { lastCamera_ = transform().position(); }

void AmbientParticles::lateUpdate() {
  if (const auto* platforms = PlatformManager::instance()) {
    const int shown = platforms->shownEnvironment();
    // A negative index leaves the current style in place, and comparing with the applied one
    // avoids scattering the particles anew each frame.
    if (shown >= 0 && shown != applied_) apply(shown);
  }
  const engine::Vec2 camera = transform().position();
  const engine::Vec2 cameraMoved = camera - lastCamera_;
  // Stored before the early return, so movement made while no style is applied does not pile up
  // into one jump.
  lastCamera_ = camera;
  if (applied_ < 0) return;
  const AmbientStyleDef& style = styles[static_cast<std::size_t>(applied_)];
  const engine::Vec2 half = areaHalfSize();
  const Placement place = placement();
  const float seconds = time().deltaTime();
  // A negative count becomes 0 before the cast, which would otherwise turn it into a huge unsigned
  // number.
  const std::size_t shown = std::min(particles_.size(), static_cast<std::size_t>(std::max(0, style.count)));
  for (std::size_t i = 0; i < shown; ++i) {
    Particle& particle = particles_[i];
    move(particle, style, seconds, cameraMoved);
    // Recycling comes between moving and drawing, so an offset that has left the area is wrapped
    // before it is shown.
    recycle(particle, style, half);
    show(particle, style, place);
  }
}

engine::Vec2 AmbientParticles::areaHalfSize() const {
  const auto* camera = getComponent<engine::Camera>();
  const float halfHeight = camera ? camera->orthographicSize() : kDefaultViewHalfHeight;
  return {halfHeight * kRunViewAspect + margin, halfHeight + margin};
}

AmbientParticles::Placement AmbientParticles::placement() const {
  const auto* camera = getComponent<engine::Camera>();
  // The default placement draws offsets unchanged, and returning it here also avoids dividing by a
  // zero size.
  if (!camera || camera->orthographicSize() <= 0.0f) return {};
  const RunView view = runView(*camera);
  const float size = camera->orthographicSize();
  // The stretch is 1 on each axis where the view matches the assumed shape; a view twice as wide
  // gives x = 2 and spreads the offsets to fit.
  return {{view.halfSize.x / (size * kRunViewAspect), view.halfSize.y / size}, view.centre - transform().position()};
}

void AmbientParticles::apply(int environment) {
  // An index without a style changes nothing, so the previous look stays.
  if (environment < 0 || environment >= static_cast<int>(styles.size())) return;
  applied_ = environment;
  const AmbientStyleDef& style = styles[static_cast<std::size_t>(environment)];
  const engine::Vec2 half = areaHalfSize();
  const Placement place = placement();
  auto& random = engine().random();
  for (std::size_t i = 0; i < particles_.size(); ++i) {
    Particle& particle = particles_[i];
    const bool visible = static_cast<int>(i) < style.count;
    particle.sprite->setVisible(visible);
    if (!visible) continue;
    particle.sprite->setSprite(style.sprite);
    // Scattering over the whole area fills the view at once instead of letting particles trickle
    // in from an edge.
    particle.offset = {random.range(-half.x, half.x), random.range(-half.y, half.y)};
    roll(particle, style);
    show(particle, style, place);
  }
}

void AmbientParticles::sizeSpriteNames() {
  // A name longer than the string's own buffer would allocate at the first switch to it, during
  // the run: give every sprite room for the longest name now.
  std::size_t longest = 0;
  for (const AmbientStyleDef& style : styles) longest = std::max(longest, style.sprite.size());
  const std::string room(longest, ' ');
  for (engine::SpriteRenderer* sprite : pool) {
    // The name is copied because the next call overwrites it, and it is put back afterwards.
    const std::string shown = sprite->sprite();
    sprite->setSprite(room);
    sprite->setSprite(shown);
  }
}

void AmbientParticles::roll(Particle& particle, const AmbientStyleDef& style) {
  auto& random = engine().random();
  particle.velocity = {random.range(style.minVelocity.x, style.maxVelocity.x),
                       random.range(style.minVelocity.y, style.maxVelocity.y)};
  const float size = random.range(style.minSize, style.maxSize);
  particle.sprite->setSize({size, size});
  particle.swayPhase = random.range(0.0f, kTurn);
  // Rates are given in Hz and kept in radians per second: 0.5 Hz becomes pi.
  particle.swayRate = kTurn * random.range(style.minSwayHz, style.maxSwayHz);
  particle.angle = random.range(0.0f, 360.0f);
  particle.spin = random.range(-style.spin, style.spin);
  particle.alpha = random.range(style.minAlpha, style.maxAlpha);
  particle.twinklePhase = random.range(0.0f, kTurn);
  particle.twinkleRate = kTurn * random.range(style.minTwinkleHz, style.maxTwinkleHz);
}

void AmbientParticles::move(Particle& particle, const AmbientStyleDef& style, float seconds,
                            engine::Vec2 cameraMoved) {
  particle.swayPhase = advancePhase(particle.swayPhase, particle.swayRate, seconds);
  particle.twinklePhase = advancePhase(particle.twinklePhase, particle.twinkleRate, seconds);
  const engine::Vec2 sway{style.swaySpeed * std::sin(particle.swayPhase), 0.0f};
  // Offsets are relative to the camera, so its movement is subtracted: with a share of 0.5, a
  // camera step of 2 to the right shifts the particle 1 to the left.
  particle.offset += (particle.velocity + sway) * seconds - cameraMoved * style.runShare;
  particle.angle = std::fmod(particle.angle + particle.spin * seconds, 360.0f);
}

void AmbientParticles::recycle(Particle& particle, const AmbientStyleDef& style, engine::Vec2 half) {
  auto& random = engine().random();
  if (std::abs(particle.offset.x) > half.x) {
    // The other axis is drawn afresh within the area, so the check on y below cannot fire as well
    // and the looks are rolled once.
    particle.offset = {wrapInto(particle.offset.x, half.x), random.range(-half.y, half.y)};
    roll(particle, style);
  }
  if (std::abs(particle.offset.y) > half.y) {
    particle.offset = {random.range(-half.x, half.x), wrapInto(particle.offset.y, half.y)};
    roll(particle, style);
  }
}

void AmbientParticles::show(const Particle& particle, const AmbientStyleDef& style, const Placement& placement) const {
  engine::Transform& place = particle.sprite->transform();
  place.setLocalPosition(placement.shift + engine::Vec2{particle.offset.x * placement.stretch.x,
                                                        particle.offset.y * placement.stretch.y});
  place.setRotationDegrees(particle.angle);
  const float pulse = 0.5f * (1.0f + std::sin(particle.twinklePhase));
  engine::Color colour = particle.sprite->color();
  // The pulse runs from 0 to 1 and only dims: alpha 0.8 with depth 0.5 swings between 0.8 and 0.4.
  // The sprite's other colour channels are kept.
  colour.a = particle.alpha * (1.0f - style.twinkleDepth * pulse);
  particle.sprite->setColor(colour);
}

}  // namespace petrun::game
