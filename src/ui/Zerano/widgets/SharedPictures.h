#pragma once

#include <QPixmap>
#include <QString>

#include <map>

/// A picture that the item delegates share. Qt's pixmap cache keeps it, so it never outlives the application object.
/// GUI thread only.
struct SharedPicture {
    const char* path;
    QPixmap operator*() const { return QPixmap(QLatin1String(path)); }
};

inline constexpr SharedPicture g_pixMore{":/Zerano/Assets/Image/ico_more.png"};
inline constexpr SharedPicture g_pixDownArrow{":/Zerano/Assets/Image/ico_down_arrow.png"};
inline constexpr SharedPicture g_pixRightArrow{":/Zerano/Assets/Image/ico_right_arrow.png"};
inline constexpr SharedPicture g_pixDevList{":/Zerano/Assets/Image/ico_dev_list.png"};
inline constexpr SharedPicture g_pixOrg{":/Zerano/Assets/Image/ico_org.png"};
inline constexpr SharedPicture g_pixCam{":/Zerano/Assets/Image/ico_cam.png"};
inline constexpr SharedPicture g_pixCamOffline{":/Zerano/Assets/Image/ico_cam_offline.png"};
inline constexpr SharedPicture g_pixSpec{":/Zerano/Assets/Image/ico_spec.png"};
inline constexpr SharedPicture g_pixEdit{":/Zerano/Assets/Image/ico_edit.png"};
inline constexpr SharedPicture g_pixTpms{":/Zerano/Assets/Image/HomeMenu/ico_tpms.png"};
inline constexpr SharedPicture g_pixPlay{":/Zerano/Assets/Image/HomeMenu/ico_play.png"};
inline constexpr SharedPicture g_pixLogTp{":/Zerano/Assets/Image/ico_log_tp.png"};
inline constexpr SharedPicture g_pixHistory{":/Zerano/Assets/Image/ico_history.png"};
inline constexpr SharedPicture g_pixPolling{":/Zerano/Assets/Image/VideoPolling/ico_polling.png"};
inline constexpr SharedPicture g_pixVerified{":/Zerano/Assets/Image/LanPlay/ico_verified.png"};

/// The camera models that have a picture of their own, by the name that LAN discovery reports.
inline const std::map<QString, SharedPicture> g_lanModelPixmaps{
    {"ZR-B200", {":/Zerano/Assets/Image/LanPlay/ZR-B200.png"}},
    {"ZR-C100", {":/Zerano/Assets/Image/LanPlay/ZR-C100.png"}},
    {"ZR-D300", {":/Zerano/Assets/Image/LanPlay/ZR-D300.png"}},
    {"ZR-F360", {":/Zerano/Assets/Image/LanPlay/ZR-F360.png"}},
    {"ZR-P400", {":/Zerano/Assets/Image/LanPlay/ZR-P400.png"}},
};
