#pragma once

#include "FrameStore.h"
#include "LiveLatency.h"
#include "PictureCadence.h"
#include "RecordTap.h"
#include "SilenceFiller.h"
#include "SourceCommand.h"
#include "engine/common/CMBenchmark.h"
#include "engine/include/QM2Spliter.h"
#include "engine/platform/CQM2Thread.h"
#include "engine/plugins/StreamIntake/base/BitrateMeter.h"
#include "engine/plugins/StreamIntake/base/SourceGlobalConfig.h"
#include "engine/plugins/StreamIntake/io/IBaseIo.h"
#include "engine/plugins/StreamIntake/parser/IBaseParser.h"

#include <bitset>

namespace intake {

/// The base of every source. A worker opens an input layer and a parser, pumps bytes from the one into the other and
/// frames from there into three arrays; the player takes them from those.
///
/// The worker is the source's own thread, or whoever calls setDriver and then RunStep. All other public operations may
/// come from any thread. One lock guards the whole state, the parser and the subclass's state included: every protected
/// operation runs under it. It is let go only while the input layer works and while callbacks run.
/// The owner calls Close before it lets go of the source, with no RunStep under way.
///
/// A source that reads its parser itself on the caller's thread overrides Open, Close and the reads, seeks and
/// settings, and never has a worker.
class IBaseSource : private CQM2Thread {
public:
    enum class Step { Idle, Busy, Failed };
    /// How long a worker waits after an idle step. It is all that the source adds to the delay of a live picture.
    static constexpr int kIdleWaitMs = 10;

    ~IBaseSource() override;

    // ---- Before Open ----
    void SetGlobalConfig(const SourceGlobalConfig& config);
    /// The caller runs the steps; `wake` ends its wait when there is a command.
    void setDriver(std::function<void()> wake);
    void setOpenTick(std::uint32_t tick);
    void setFileType(QM2FourCC fileType);
    /// Hands over an input that is open already, with the bytes that were read from it.
    void attachInput(std::shared_ptr<IBaseIo> input, ByteView bytesRead);
    /// Makes this one of a chain of segments whose times run on, and which retries instead of failing.
    void joinChain();
    /// Makes this a stretch of a longer timeline: its times are moved by `baseTimeMs`, and it starts at `resumeMs` of
    /// its media unless a command says where.
    void placeOnTimeline(std::int64_t baseTimeMs, std::optional<std::uint32_t> resumeMs);
    /// Placed on a timeline by the multi-source splitter.
    bool isMultiSourceUnit() const { return m_multiSourceUnit; }

    // ---- Life ----
    /// QM2_ERR_ASYNC_PROC: QueryStatus tells how it goes.
    virtual QM2Result Open(const std::string& url);
    Step RunStep();
    /// Ends any wait of the worker, for good.
    void Interrupt();
    virtual void Close();
    QM2Result Play();
    QM2Result Pause();
    QM2Result Stop();
    QM2Result Reset() { return QM2_OK; }
    QM2Result QueryStatus(QM2SourceStatus& status, std::uint32_t& bufferingPercent);
    SourceType type() const { return m_type; }

    // ---- As in IQM2Spliter ----
    QM2Result GetClipInfo(QM2ClipInfo& info);
    QM2Result GetAudioInfo(QM2AudioInfo& info);
    QM2Result GetVideoInfo(QM2VideoInfo& info);
    QM2Result GetTextInfo(QM2TextInfo& info);
    virtual QM2Result ReadAudioFrame(std::span<std::uint8_t> buffer, QM2FrameInfo& frame);
    virtual QM2Result ReadVideoFrame(std::span<std::uint8_t> buffer, QM2FrameInfo& frame);
    virtual QM2Result ReadTextFrame(std::span<std::uint8_t> buffer, QM2FrameInfo& frame);
    virtual QM2Result SeekVideoFrame(std::uint32_t& positionMs);
    virtual QM2Result SeekAudioFrame(std::uint32_t& positionMs);
    virtual QM2Result SeekTextFrame(std::uint32_t& positionMs);
    bool IsSeekable();
    virtual QM2Result GetConfig(const QM2Query& query);
    virtual QM2Result SetConfig(const QM2Setting& setting);

    /// Tells the reader, at the first key frame from that time on, that another source takes over.
    void setSourceChangePosition(std::optional<std::uint32_t> timeMs);

    /// What the source collects for the playback data without handing it out in a query: for tests.
    struct CollectedStatistics {
        std::uint64_t downloadedBytes = 0; ///< By the HTTP inputs let go of.
        std::optional<IBaseIo::TransferFigures> lastTransfer;
        std::uint32_t failedSegments = 0; ///< Segments skipped because the server refused them.
        std::optional<std::uint32_t> firstByteTick;
    };
    CollectedStatistics collectedStatistics();

protected:
    enum WorkerStatus {
        ss_Idle = 0,
        ss_Probe = 1,
        ss_Starting = 2,
        ss_Started = 3,
        ss_Opening = 4,
        ss_Open = 5,
        ss_Finish = 6,
        ss_Ended = 10,
        ss_Err = 11
    };
    /// The timings of the reads, which QM2_CFG_COMMON_BENCHMARK answers while the player's mode asks for them.
    enum BenchmarkItem : std::uint32_t { kAudioReadTiming = 0, kVideoReadTiming = 1 };
    /// The tracks of a parser that the subclass reads itself.
    struct ParserData {
        std::optional<AudioFormat> audio;
        std::optional<VideoFormat> video;
        std::optional<TextFormat> text;
        QM2FourCC fileType = 0;
        bool seekable = true;
    };
    /// What a subclass wants the player to be told of, as soon as it holds.
    enum class Notice { VideoData, VideoDrained, AudioData, AudioDrained, AudioChanged, Count };

    explicit IBaseSource(SourceType type);

    // ---- For a subclass to extend ----
    /// The base only prepares the worker: the subclass posts the first command.
    virtual QM2Result doOpen(const std::string& url);
    /// QM2_ERR_ASYNC_PROC when the frames buffered cannot serve it. They are gone then, and none comes until the
    /// subclass's Seek, or its Start `forSeek`, has run.
    virtual QM2Result doSeekVideo(std::uint32_t& positionMs);
    /// The audio and text seeks, which follow the video's unless there is none.
    QM2Result seekWithVideo(const char* seek, std::uint32_t& positionMs);
    virtual QM2Result doGetConfig(const QM2Query& query);
    virtual QM2Result doSetConfig(const QM2Setting& setting);
    virtual void doPause(bool /*paused*/) {}
    virtual void doInterrupt() {}
    /// At the start of every step. A failure is fatal.
    virtual QM2Result Active() { return QM2_OK; }
    virtual void PacketOpenIoParam(const _tagCommandParam& command, IoOpenParam& param);
    virtual void PacketSeekIoParam(const _tagCommandParam& command, IoSeekParam& param);
    virtual void PacketReconnectIoParam(const _tagCommandParam& command, IoSeekParam& param);
    virtual void PacketOpenParserParam(const _tagCommandParam&, ParserOpenParam&) {}
    virtual void parserOpened() {}
    virtual void PlayerStatusChanged(QM2SourceStatus status);
    virtual bool IsReconnect();
    virtual bool _needread();
    virtual bool IsNeedBuffer();
    virtual bool IsNeedPlay();
    virtual bool IsHasNextMedia() { return false; }
    /// Whether to go on with the next media when this one fails.
    virtual bool skipsFailedMedia() { return IsHasNextMedia(); }
    virtual QM2Result OpenNext(const _tagCommandParam& command);
    virtual QM2Result UpdateUrl(const _tagCommandParam&) { return QM2_ERR_UNSUPPORTED; }
    /// The input is through although the parser does not know it.
    virtual bool isDataEnd() { return false; }
    /// False drops a picture on its way into the array.
    virtual bool acceptsVideo(const ParsedFrame&) { return true; }
    /// Sees each picture on its way out. True when the subclass has another use for its span than a duration.
    virtual bool takesVideoSpan(QM2FrameInfo&) { return false; }

    // ---- For a subclass outside the lock; each takes it ----
    /// The information queries answer from `data` from now on, and the source counts as opened: for a subclass that
    /// reads its parser itself.
    void _setparserdata(const ParserData& data);
    void postCommand(_tagCommandParam command);
    /// The input of the media under way; null when there is none.
    std::shared_ptr<IBaseIo> currentInput();

    // ---- For a subclass to use ----
    /// `replace` first removes the queued commands of the same id.
    void _pushcommand(_tagCommandParam command, bool replace = false);
    void _clearcommand() { m_commands.clear(); }
    /// Ends the current media and starts that of `start`; the frames buffered play on.
    void switchMedia(_tagCommandParam start);
    /// Takes back the end marked after the last media, which other media follows after all.
    void withdrawEnd();
    /// Queued, and sent outside the lock.
    void sendMessage(std::uint32_t kind, std::uint32_t code) { m_outbox.push_back({kind, code}); }
    void announceWhenReady(Notice notice) { m_notices.set(static_cast<std::size_t>(notice)); }
    /// Goes on with another variant of the stream from the oldest key frame buffered, through OpenNext.
    void requestBandwidthSwitch() { m_bandwidthSwitchPending = true; }
    /// Drops the frames buffered, as doSeekVideo does when they cannot serve a seek, and answers the same.
    QM2Result beginRemoteSeek();
    void setPlayStatus(QM2SourceStatus status);
    void fail(QM2Result error);
    void forgetDuration() { m_durationMs = m_audio.durationMs = m_video.durationMs = 0; }
    bool isPlayable() const {
        return _dwPlayStatus >= QM2_SOURCESTATUS_OPENED && _dwPlayStatus <= QM2_SOURCESTATUS_BUFFERING;
    }
    bool isChained() const { return m_chained; }
    /// Whether the player has taken a frame.
    bool hasDelivered() const { return m_delivered; }
    bool hasAudio() const { return m_hasAudio; }
    bool isSeeking() const { return _bCloseMediaArr; }
    /// The input of the current medium has brought all that it will.
    bool inputEnded() const { return m_inputFailed; }
    /// Its parser is made and has not yet found its tracks.
    bool parserOpening() const { return m_parser && (_dwStatus == ss_Started || _dwStatus == ss_Opening); }
    BufferLevels::Amounts buffered(bool asSpans) const;
    /// The video array is empty, but the next picture of a sparse stream may still come in time.
    bool awaitsPicture() const;
    float totalReadKiB() const { return m_io ? m_io->totalReadKiB() : 0; }

    const SourceType m_type;
    SourceLog m_log;
    SourceGlobalConfig m_config;
    std::string m_url;
    std::shared_ptr<IBaseIo> m_io;
    std::unique_ptr<IBaseParser> m_parser;
    FrameStore m_frames;
    BufferLevels m_levels;
    LiveLatency m_latency;
    PictureCadence m_cadence;
    CMBenchmark m_benchmark; // Has a lock of its own.
    WorkerStatus _dwStatus = ss_Idle;
    QM2SourceStatus _dwPlayStatus = QM2_SOURCESTATUS_NONE;
    QM2PlayerMode _playerMode{QM2_PLAYER_MODE_NORMAL, 1.0F};
    QM2FourCC m_fileType = 0;
    std::uint32_t m_durationMs = 0;
    std::uint32_t m_dwIOConnectCost = 0;
    std::uint32_t m_statisticsTask = 0;
    std::string m_serverAddress;
    std::string m_redirectUrl;
    bool m_live = false;
    bool m_seekable = true;
    bool _bHighSpeedPlayback = false;
    bool m_countsStalls = false;
    /// The tracks are those of the settings' audio and video information; play waits for their codec data.
    bool m_waitsForCodecData = false;
    bool m_suppressesEnd = false;

private:
    // IBaseSource.cpp: the worker.
    unsigned Run() override;
    Step step();
    bool pumpInput();
    std::int32_t _read();
    void readFailed(std::int32_t count);
    void openParser();
    void reportOpenedWhenReady();
    void adoptPresetTracks();
    bool readFrames();
    void finishMedia();
    Step leaveError();
    void reportPeriodically();
    bool isRunning() const { return _dwPlayStatus <= QM2_SOURCESTATUS_BUFFERING; }
    bool hasOpenParser() const { return _dwStatus == ss_Open || _dwStatus == ss_Finish; }
    template <class Work>
    auto unlocked(Work work) {
        m_mutex.unlock();
        const std::unique_ptr<std::mutex, void (*)(std::mutex*)> relock(&m_mutex,
                                                                        [](std::mutex* mutex) { mutex->lock(); });
        return work();
    }

    // SourceCommands.cpp
    bool runNextCommand();
    QM2Result execute(const _tagCommandParam& command);
    /// The names of a command's step in the lines that say it failed the source.
    struct FailedStep {
        SourceCommand id;
        const char* name;
        const char* after;
    };
    /// Null for the commands whose failure is not told so.
    static const FailedStep* failedStep(SourceCommand id);
    void commandFailed(const _tagCommandParam& command, QM2Result error);
    QM2Result _createio(const _tagCommandParam& command);
    QM2Result _createparser(const _tagCommandParam& command);
    QM2Result _start(const _tagCommandParam& command);
    QM2Result startMedia(const _tagCommandParam& command);
    QM2Result _parserprobe(const _tagCommandParam& command);
    void startAfterProbe();
    QM2Result _reconnect(const _tagCommandParam& command);
    QM2Result _seek(const _tagCommandParam& command);
    QM2Result seekInput(const IoSeekParam& param);
    QM2Result _readaviodmltable(const _tagCommandParam& command);
    void sendStatistics(const _tagCommandParam& command);
    void _end();
    void _destroyio();
    void feedPreRead();
    void reopenArrays(std::uint32_t timeMs);
    void _clearmediaarr();

    // SourceIntake.cpp
    QM2Result _readframe();
    QM2Result takeParserEvent(QM2Result event);
    void takeAudio(const ParsedFrame& frame, bool startsNewConfig);
    void takeVideo(const ParsedFrame& frame);
    void markVideoChanges(const ParsedFrame& frame);
    void estimateFrameRate(const ParsedFrame& frame);
    void placeSourceChange();
    void sendNotices();
    void _checkparserdata();
    void _setparserdata();
    void followParserTracks();
    void _endpacket();
    void _flushbandwidthdata();

    // SourceBuffering.cpp
    void updatePlayStatus();
    /// The parser has read the track's last frame and no medium follows: what the track holds is all that will come
    /// of it, so that its level is no shortage while the other track plays on.
    bool audioRanOut();
    bool videoRanOut();
    /// What is buffered of the tracks that more may come for.
    BufferLevels::Amounts awaited(bool asSpans);
    bool IsMaxBuffer() const;
    bool isAllRead();
    bool hasCodecData() const;
    std::optional<std::uint32_t> clipByteRate() const;
    void _flushLiveData();
    QM2SourceStatus reportedStatus();

    // SourceDelivery.cpp
    std::optional<QM2Result> refusesReads() const;
    QM2Result popAudio(std::span<std::uint8_t> buffer, QM2FrameInfo& frame);
    QM2Result popVideo(std::span<std::uint8_t> buffer, QM2FrameInfo& frame);
    QM2Result adoptAudioFormat(AudioFormat format);
    QM2Result adoptVideoFormat(VideoFormat format);

    // SourceConfig.cpp
    /// An empty callback detaches the recorder.
    void attachRecorder(LPQM2SPLITTERRECORDCALLBACK callback);
    void dropDisabledTracks();
    QM2Result setLiveBuffering(bool need);
    QM2Result answerStatistics(const QM2Query& query);
    QM2Result answerBufferQuery(const QM2Query& query);
    std::uint32_t GetStatusCode() const;
    std::uint32_t ioTypeForStatistics() const;
    std::uint32_t bufferedSpan() const;
    std::uint32_t firstBufferedTime() const;

    std::mutex m_mutex;
    RecordTap m_recordTap; // Its lock comes before m_mutex.
    std::function<void()> m_wakeDriver;
    std::deque<_tagCommandParam> m_commands;
    std::vector<QM2SpliterMessage> m_outbox;
    std::bitset<static_cast<std::size_t>(Notice::Count)> m_notices;

    // The input.
    Bytes m_preRead;
    IoType m_ioType = IoType::None;
    bool m_ownsIo = true;
    bool m_interrupted = false;
    bool m_waitingInIo = false;
    bool m_ioInterruptedByCommand = false;
    bool m_inputFailed = false;
    bool m_chained = false;
    bool m_multiSourceUnit = false;
    std::int64_t m_chainTimeMs = 0;
    std::int64_t m_timelineBaseMs = 0;
    std::optional<std::uint32_t> m_timelineResumeMs;
    std::optional<std::int64_t> m_initialSeek;
    QM2Result _lLastErr = QM2_OK;
    std::uint32_t _dwStatusCode = 0;

    // The tracks, as the reader has come to know them.
    AudioFormat m_audio;
    VideoFormat m_video;
    TextFormat m_text;
    QM2FishEyeParam m_fisheye;
    std::optional<QM2KeyFrameTable> m_keyFrameTable;
    bool m_hasAudio = false;
    bool m_hasVideo = false;
    bool m_hasText = false;
    bool _bDisableAudio = false;
    bool _bDisableVideo = false;
    bool m_delivered = false;

    // The intake, which is ahead of the reader by what is buffered.
    VideoFormat _VideoInfo4Change;
    AudioFormat m_audio4Change;
    QM2FishEyeParam m_fisheye4Change;
    std::optional<std::uint32_t> m_markedZoomMs;
    std::optional<std::uint32_t> m_sourceChangeMs;
    std::optional<std::uint32_t> m_audioSwitchMs;
    std::optional<std::uint32_t> m_videoSwitchMs;
    std::uint32_t m_markedSpeed = 0;
    std::uint32_t m_audioFramesBeforeChange = 0;
    SilenceFiller m_silence;
    bool m_bandwidthSwitchPending = false;
    bool m_asyncSeek = false;
    bool _bCloseMediaArr = false;

    struct Statistics {
        std::uint32_t openTick = 0;
        std::uint32_t _dwSourceOpenedCost = 0;
        std::uint32_t reportTick = 0;
        std::uint64_t liveDelaySumMs = 0;
        std::uint32_t liveDelaySamples = 1;
        std::uint32_t flushCount = 0;
        std::uint32_t flushedMs = 0;
        std::uint32_t milliFps = 0;
        std::uint32_t framesCounted = 0;
        std::optional<std::uint32_t> firstVideoMs;
        BitrateMeter transfer{1000};
        CollectedStatistics collected;
    } m_statistics;
};

} // namespace intake
