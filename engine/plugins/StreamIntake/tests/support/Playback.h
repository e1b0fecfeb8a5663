#pragma once

#include "Streams.h"
#include "engine/plugins/StreamIntake/splitter/CStreamIntake.h"

#include <functional>

namespace intake::testing {

/// A camera behind a stream handle. This test kit stands in for the transport's read function, so that a test decides
/// every byte.
class FakeCamera {
public:
    FakeCamera();
    ~FakeCamera();

    std::string url(const std::string& scheme = "tcpliveview") const {
        return scheme + "://tcphandle=" + std::to_string(m_handle);
    }
    std::int32_t handle() const { return m_handle; }
    void send(ByteView bytes);
    void send(const Stream& stream) { send(stream.bytes); }
    /// What reads answer while there is nothing to read.
    void setError(std::int32_t error);
    bool allRead() const;

private:
    std::int32_t m_handle;
};

/// Reads a source's pictures to their end as a player does, growing its buffer when the source asks for more;
/// `before` sees the pictures read so far ahead of each read. False when a read fails or no picture comes in time.
[[nodiscard]] bool readPicturesToEnd(IBaseSource& source, std::vector<Frame>& pictures,
                                     const std::function<void(const std::vector<Frame>&)>& before = {});

/// A splitter, used as a player uses it.
class Playback {
public:
    Playback();

    template <class T>
    void set(QM2Key<T> key, std::type_identity_t<T> value) {
        splitter.SetConfig({key, value});
    }
    template <class T>
    T get(QM2Key<T> key) {
        return configValue(splitter, key);
    }

    /// Waits until the source has opened, or answers why not.
    QM2Result open(const std::string& url);
    QM2SourceStatus status();
    QM2Result error();
    [[nodiscard]] bool awaitStatus(QM2SourceStatus wanted);
    QM2Result awaitError();
    [[nodiscard]] bool awaitMessage(std::uint32_t code);
    std::size_t messageCount(std::uint32_t code);
    QM2VideoInfo videoInfo();
    QM2Result seek(std::uint32_t positionMs) { return splitter.SeekVideoFrame(true, positionMs); }

    /// Reads one packet of the track; false when there is none now.
    bool readVideo();
    bool readAudio();
    /// Reads both tracks until there are that many pictures, and no further picture.
    [[nodiscard]] bool readPictures(std::size_t count);
    /// False after a failure of the source.
    [[nodiscard]] bool readToEnd();
    void forget();

    std::vector<Frame> video, audio;
    /// The results other than frames that reading the video gave, each with the number of pictures before it.
    std::vector<std::pair<QM2Result, std::size_t>> events;
    bool videoEnded = false;
    bool audioEnded = false;

private:
    Bytes m_buffer = Bytes(64);
    std::mutex m_mutex;
    std::vector<std::uint32_t> m_messages;

public:
    CStreamIntake splitter; // Last, since its worker sends the messages.
};

} // namespace intake::testing
