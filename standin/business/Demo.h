#pragma once

#include <string>

/// The fixed names of the demo business, for tests and for the sign-in that `scripts/run` prints.
///
///     Harbour Coffee        the numbered cameras: H.264, G.711 A-law, pan and tilt, talk, SD card
///       North
///         Mill Lane         an H.265 camera with AAC, a silent one, a shared one, an offline one
///         Station Road      a GB28181 camera, a recorder with two channels
///       South
///         Quayside          a fixed camera with G.711 mu-law and neither talk nor SD card
namespace standin::demo {

inline constexpr char kUsername[] = "demo";
inline constexpr char kPassword[] = "zdesk-demo";

inline constexpr char kRootStore[] = "store-1";
inline constexpr char kNorth[] = "store-2";
inline constexpr char kMillLane[] = "store-3";
inline constexpr char kStationRoad[] = "store-4";
inline constexpr char kSouth[] = "store-5";
inline constexpr char kQuayside[] = "store-6";

/// The id of a camera of the root store; `number` runs from 1 to --cameras.
inline std::string cameraId(int number) {
    const std::string digits = std::to_string(number);
    return "zzcaM_0200" + std::string(8 - digits.size(), '0') + digits;
}

inline constexpr char kH265Camera[] = "zzcaM_020001000001";
inline constexpr char kSilentCamera[] = "zzcaM_020001000002";
inline constexpr char kSharedCamera[] = "zzcaM_020001000003";
inline constexpr char kOfflineCamera[] = "zzcaM_020001000004";
inline constexpr char kGbCamera[] = "zzcaM_gb3402000001";
inline constexpr char kRecorder[] = "zzcaM_020002000000";
inline constexpr char kRecorderChannel1[] = "zzcaM_020002000001";
inline constexpr char kRecorderChannel2[] = "zzcaM_020002000002";
inline constexpr char kFixedCamera[] = "zzcaM_020003000001";

/// The address by which a LAN camera knows itself; `number` runs from 1 to 99.
inline std::string lanCameraMac(int number) {
    return "0200090000" + std::string(number < 10 ? "0" : "") + std::to_string(number);
}
inline constexpr char kLanUsername[] = "admin";
inline constexpr char kLanPassword[] = "lan-demo";

inline constexpr char kShareId[] = "share-7301";
inline constexpr char kFollowGroup[] = "-1";       ///< holds camera 1 and the shared camera
inline constexpr char kMainStorePlan[] = "plan-1"; ///< all numbered cameras
inline constexpr char kBranchPlan[] = "plan-2";    ///< the H.265, shared and fixed cameras

} // namespace standin::demo
