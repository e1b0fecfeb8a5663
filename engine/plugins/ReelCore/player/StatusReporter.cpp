#include "StatusReporter.h"

#include <algorithm>

#include "engine/plugins/ReelCore/support/Log.h"

namespace {

constexpr uint32_t kErrorCodes[] = {
    QM2_ERR_HTTP_NETWORK,          QM2_ERR_NOTSUPPORT_FILE,        QM2_ERR_DISPLAY_INIT,
    QM2_ERR_AUDIO_DEVICE,          QM2_MESSAGE_BAD_VIDEO_NO_AUDIO, QM2_MESSAGE_BAD_AUDIO_NO_VIDEO,
    QM2_MESSAGE_NOTHING_DECODABLE, QM2_MESSAGE_DECODER_LOST,
};

constexpr struct {
    uint32_t errors;
    uint32_t code;
} kCodecMessages[] = {
    {QM2_CODECERR_FILE, QM2_ERR_NOTSUPPORT_FILE},
    {QM2_CODECERR_VIDEO, QM2_ERR_MEDIACODEC_VIDEO_UNSUPPORTED},
    {QM2_CODECERR_AUDIO, QM2_ERR_MEDIACODEC_AUDIO_UNSUPPORTED},
    {QM2_CODECERR_VIDEO | QM2_CODECERR_AUDIO, QM2_MESSAGE_NOTHING_DECODABLE},
    {QM2_CODECERR_NO_VIDEO, QM2_MESSAGE_NO_VIDEO},
    {QM2_CODECERR_NO_VIDEO | QM2_CODECERR_AUDIO, QM2_MESSAGE_BAD_AUDIO_NO_VIDEO},
    {QM2_CODECERR_NO_AUDIO, QM2_MESSAGE_NO_AUDIO},
    {QM2_CODECERR_NO_AUDIO | QM2_CODECERR_VIDEO, QM2_MESSAGE_BAD_VIDEO_NO_AUDIO},
};

QM2Result statusFor(QM2RecordEvent::Type type) {
    switch (type) {
    case QM2RecordEvent::Length: return QM2_RECORD_STATUS_LENGTH;
    case QM2RecordEvent::Finished: return QM2_RECORD_STATUS_FINISHED;
    default: return QM2_RECORD_STATUS_FAILED;
    }
}

} // namespace

void StatusReporter::setStatusCallback(QM2StatusCallback callback) {
    const std::lock_guard lock(m_mutex);
    m_callbacks.status = std::move(callback);
}

void StatusReporter::setRecordCallback(QM2RecordCallback callback) {
    const std::lock_guard lock(m_mutex);
    m_callbacks.record = std::move(callback);
}

void StatusReporter::setTextCallback(QM2TextCallback callback) {
    const std::lock_guard lock(m_mutex);
    m_callbacks.text = std::move(callback);
}

void StatusReporter::post(News news) {
    {
        const std::lock_guard lock(m_mutex);
        m_posted.push_back(std::move(news));
    }
    m_onPosted();
}

void StatusReporter::postMessage(uint32_t code, uint32_t kind) {
    post(QM2PlayerCallbackData{QM2_STATE_PLAYER_MESSAGE, code, code, kind});
}

void StatusReporter::postNotice(uint32_t code, uint32_t value) {
    post(QM2PlayerCallbackData{QM2_STATE_PLAYER_MESSAGE, QM2_OK, code, value});
}

void StatusReporter::NotifyClientErrorOccurs(uint32_t code) {
    PLAYER_LOG("CQM2Player::NotifyClientErrorOccurs m_callbackData.resStatus = %u", code);
    postMessage(code, std::ranges::count(kErrorCodes, code) > 0 ? QM2_MESSAGE_KIND_ERROR : QM2_MESSAGE_KIND_INFO);
}

void StatusReporter::postCodecErrors(uint32_t errors) {
    for (const auto& row : kCodecMessages) {
        if (row.errors == errors)
            NotifyClientErrorOccurs(row.code);
    }
}

void StatusReporter::deliver() {
    std::unique_lock lock(m_mutex);
    if (m_posted.empty())
        return;
    m_delivering.swap(m_posted);
    const Callbacks callbacks = m_callbacks;
    lock.unlock();

    for (const News& news : m_delivering)
        std::visit(callbacks, news);
    m_delivering.clear();
}

void StatusReporter::Callbacks::operator()(const QM2PlayerCallbackData& data) const {
    if (status)
        status(data);
}

void StatusReporter::Callbacks::operator()(const QM2RecordEvent& event) const {
    if (record) {
        record(event);
    } else if (event.type != QM2RecordEvent::Started) {
        (*this)(QM2PlayerCallbackData{QM2_STATE_PLAYER_PLAYING, statusFor(event.type), event.lengthMs});
    }
}

void StatusReporter::Callbacks::operator()(const QM2TextCue& cue) const {
    if (text)
        text(cue);
    if (cue.text.empty())
        return;
    (*this)(QM2PlayerCallbackData{QM2_STATE_PLAYER_TEXT_CUE, QM2_OK, cue.dwTimeStart, cue.dwTimeSpan, cue.text.c_str(),
                                  static_cast<uint32_t>(cue.text.size())});
}
