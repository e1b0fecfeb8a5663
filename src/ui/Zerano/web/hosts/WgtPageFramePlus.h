#pragma once

#include "src/ui/Zerano/widgets/frames/WgtFullScreenHelper.h"

class LoadingIndicator;
class PageVideo;
class PageView;

/// Shows one of the service's pages in the client's own window. The page may take the whole screen and, in the one
/// host that is built `withVideo`, drive a video tile that floats above it.
class WgtPageFramePlus : public WgtFullScreenHelper {
    Q_OBJECT

public:
    WgtPageFramePlus(QWidget* parent, bool withVideo);

    /// Returns at once; the page appears when it is ready, however late. Does nothing without a network.
    void LoadUrl(const QString& url);

    /// Hides the tile and stops its camera.
    void slotHideVideoWnd();
    /// Has the page load its data again.
    void slotFaceInfoEditFinish();

private:
    void reportFailure();

    const bool m_withVideo;
    PageView* m_view;
    LoadingIndicator* m_loading;
    /// Made with the first page.
    PageVideo* m_video = nullptr;
};
