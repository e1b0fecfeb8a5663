#pragma once

#include <mutex>
#include <variant>
#include <vector>

#include "engine/include/QM2ConfigValues.h"
#include "engine/include/QM2Status.h"

/// The player's news for its client. Any thread may post; the player thread delivers between two
/// steps, with no lock held, so a callback can neither deadlock with a caller nor see half a step.
class StatusReporter {
public:
    /// `onPosted` tells the delivering thread that there is work.
    explicit StatusReporter(std::function<void()> onPosted) : m_onPosted(std::move(onPosted)) {}

    void setStatusCallback(QM2StatusCallback callback);
    void setRecordCallback(QM2RecordCallback callback);
    void setTextCallback(QM2TextCallback callback);

    using News = std::variant<QM2PlayerCallbackData, QM2RecordEvent, QM2TextCue>;
    void post(News news);

    /// A message whose code is also its result.
    void postMessage(uint32_t code, uint32_t kind);
    /// A message that is no error and carries a value.
    void postNotice(uint32_t code, uint32_t value);
    void NotifyClientErrorOccurs(uint32_t code);
    /// The message, if there is one, for these QM2_CODECERR_ bits.
    void postCodecErrors(uint32_t errors);

    /// One thread at a time.
    void deliver();

private:
    struct Callbacks {
        QM2StatusCallback status;
        QM2RecordCallback record;
        QM2TextCallback text;

        void operator()(const QM2PlayerCallbackData& data) const;
        void operator()(const QM2RecordEvent& event) const;
        void operator()(const QM2TextCue& cue) const;
    };

    const std::function<void()> m_onPosted;
    std::vector<News> m_delivering;

    std::mutex m_mutex;
    Callbacks m_callbacks;
    std::vector<News> m_posted;
};
