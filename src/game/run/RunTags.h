#pragma once

#include <string_view>

/// The object tags of the run, written once: the builders set them and the run's components
/// read them on contacts.
namespace petrun::game::run_tags {

inline constexpr std::string_view kHero = "hero";
/// Solid surfaces: the kill floor under the track, the ground, a raised floor.
inline constexpr std::string_view kFloorBase = "floorBase";
inline constexpr std::string_view kGround = "ground";
inline constexpr std::string_view kFloor = "floor";
/// Trigger zones.
inline constexpr std::string_view kCoin = "coin";
inline constexpr std::string_view kObstacleBody = "collision";
inline constexpr std::string_view kObstacleTop = "topCollision";
inline constexpr std::string_view kHole = "collisionHole";
inline constexpr std::string_view kRoller = "collitionMoveable";
inline constexpr std::string_view kRollerLaunch = "collitionMoveableTrigger";
inline constexpr std::string_view kNormalTrigger = "collitionNormalTrigger";
inline constexpr std::string_view kChangeTrigger = "collitionChangeTrigger";
inline constexpr std::string_view kFastTrigger = "collitionFastTrigger";
/// Platforms: the merge platform leading into the next environment, and every other one.
inline constexpr std::string_view kMergePlatform = "Merge";
inline constexpr std::string_view kPlatform = "Platform";

}  // namespace petrun::game::run_tags
