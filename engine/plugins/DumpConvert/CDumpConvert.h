#pragma once

#include "FileSeries.h"
#include "adapters/modulehub/Component.h"
#include "engine/platform/CQM2Thread.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <optional>

/// Reads a playback URL as fast as it comes and writes it into MP4 files, on a worker of its own. One thread at a time
/// may call it. A download works with the settings and callbacks that Open finds.
class CDumpConvert final : public IQM2DumpConvert, private CQM2Thread {
public:
    /// Close gives the worker `closeGrace` to wind the download down in turn before it cuts the download short.
    explicit CDumpConvert(std::chrono::milliseconds closeGrace = std::chrono::milliseconds(100));
    ~CDumpConvert() override { Close(); }

    QM2Result Open(const std::string& url) override;
    QM2Result SetConfig(const QM2Setting& setting) override;
    QM2Result SetMp4FileLength(float seconds) override;
    QM2Result SetMp4Path(const std::string& path) override;
    QM2Result Close() override;
    QM2Result RegisterProgressCallback(ProgressCallback callback) override;
    QM2Result RegisterFilePathCallback(FilePathCallback callback) override;
    QM2Result RegisterErrorCallback(ErrorCallback callback) override;

private:
    using Clock = std::chrono::steady_clock;

    struct Job {
        /// Of a setting kept for the splitter, which always keeps its time-outs.
        uint32_t timeoutMs(QM2Key<uint32_t> key) const { return splitterSettings.at(key).get(key); }

        QM2ModuleHub* hub = nullptr;
        std::map<QM2ConfigId, QM2Setting> splitterSettings;
        std::string httpHeaders; ///< Kept as given; a download's source is asked for none.
        FileSeries::Settings files;
        ErrorCallback onError;
    };

    /// The worker's orders, which it carries out oldest first. Any thread.
    class Commands {
    public:
        enum class Kind { Open, Close };
        struct Command {
            Kind kind;
            std::string url; ///< Of an Open.
        };

        /// Forgets what a former worker left and waits for a new one.
        void restart();
        void push(Command command);
        std::optional<Command> take();
        bool holds(Kind kind) const;
        /// The worker takes no more orders.
        void retire();
        /// At once when there is no worker. False when the time ran out first.
        bool waitUntilRetired(std::chrono::milliseconds timeout);

    private:
        mutable std::mutex m_mutex;
        std::condition_variable m_retired;
        std::deque<Command> m_commands;
        bool m_hasWorker = false;
    };

    void keepForSplitter(const QM2Setting& setting);
    /// Hands a setting given during a download to its splitter; what the splitter answers, or 0 without one.
    QM2Result forwardToSource(const QM2Setting& setting);

    // The worker's steps. Each answers QM2_ERR_ASYNC_PROC when Close has cut it short.
    unsigned Run() override;
    bool shouldStop();
    QM2Result download(const std::string& url);
    QM2Result LoadSplitter(IQM2Spliter& splitter, const std::string& url);
    QM2Result waitUntilOpened(IQM2Spliter& splitter);
    QM2Result DoRecord(IQM2Spliter& splitter, FileSeries& files);
    /// A failed query leaves `opened` false.
    QM2Result DoQuery(IQM2Spliter& splitter, bool& opened);
    /// Tells the error callback of an error unless it was the last one told.
    void report(QM2Result error);
    QM2Result waitForSource();
    void closeSource();

    const std::chrono::milliseconds m_closeGrace;
    Commands m_commands;
    Job m_next;
    Job m_job; ///< The worker's, like the fields below but the source.
    /// Only the worker makes and drops the source, under this lock, so that the caller may reach it meanwhile.
    std::mutex m_sourceMutex;
    modulehub::Component<IQM2Spliter> m_source;
    Clock::time_point m_lastProgress;
    QM2Result m_lastReported = QM2_OK;
    bool m_toldNoController = false;
};
