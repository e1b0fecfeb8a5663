#pragma once

#include "adapters/hwdecode/CHardwareDecoder.h"
#include "adapters/present/CYuvPresenter.h"
#include "engine/include/QM2ConfigValues.h"

#include <atomic>

/// Holds the picture last delivered, and draws or saves it. Any thread: the draw lock guards all of it.
class PictureOutput {
public:
    /// May change at any time; the next draw follows.
    void setWindow(QM2Window window);
    void setShown(bool shown);

    /// False when there is a window and it cannot be drawn to.
    bool bindWindow();
    void close();

    /// Takes the picture over, without copying it, and describes it. With `packed` the caller gets I420 planes to
    /// draw itself, else a handle for draw(). None when the planes cannot be had.
    std::optional<QM2Picture> deliver(AVFrame& decoded, bool packed);

    void draw();
    bool capture(const std::string& path);

    /// The card did not hand a picture over.
    bool hasHardwareFailed() const { return m_hardwareFailed; }

private:
    std::optional<present::Picture> readablePicture();
    bool pack();

    std::atomic<bool> m_hardwareFailed = false;

    std::mutex m_drawLock;
    QM2Window m_window = 0;
    bool m_shown = true;
    libav::Ptr<AVFrame> m_picture;
    CHardwareDecoder m_hardware;
    CYuvPresenter m_presenter;
    present::Scaler m_toI420;
    present::PictureBuffer m_converted;
    std::vector<uint8_t> m_packed;
};
