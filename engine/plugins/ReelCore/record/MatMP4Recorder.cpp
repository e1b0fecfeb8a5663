/*
 * Drives one muxer handle from set-up to closing. Init creates the handle, tells it the target,
 * the callbacks and the codecs, and keeps the entry through which all data enters the muxer. The
 * codec configuration goes through that entry before Init returns, so it precedes StartRecord and
 * the frames.
 */
#include "MatMP4Recorder.h"

#include "engine/plugins/ReelCore/support/Log.h"

bool MatMP4Recorder::Init(const Setup& setup, MP4MUXCBPROC onLength) {
    MUX_LOG("MatMP4Recorder::Init FILE_PATH %s 1", setup.target.c_str());
    m_handle.reset(trb::KX_mp4mux_proxy_init());
    // With NoMuxer.cpp the handle is null, and this call is what turns the recording down.
    if (!trb::KX_mp4mux_proxy_setlibrary(m_handle.get(), setup.target))
        return false;
    trb::KX_mp4mux_proxy_set_callback(m_handle.get(), std::move(onLength));
    trb::KX_mp4mux_proxy_set_notice_callback(
        m_handle.get(), [](const std::string& line) { MUX_LOG("MatMP4Recorder %s", line.c_str()); });
    trb::KX_mp4mux_proxy_set_av_type(m_handle.get(), trb::muxAudioType(setup.audio.dwAudioType),
                                     trb::muxVideoType(setup.video.dwVideoType));
    m_entry = trb::KX_mp4mux_proxy_getcb(m_handle.get());
    // The entry is called without a further check, here and by the splitter's feed, so Init cannot
    // succeed without one.
    if (!m_entry)
        return false;
    sendConfiguration(true, setup.videoSpecData);
    sendConfiguration(false, setup.audioSpecData);
    return true;
}

void MatMP4Recorder::sendConfiguration(bool video, const QM2SpecData& specData) {
    // A track without configuration sends nothing.
    if (specData.info.empty())
        return;
    m_entry({.bVideo = video, .data = specData.info, .dwTimeSpan = trb::kConfigRecordSpanMs});
}

void MatMP4Recorder::StartRecord() {
    MUX_LOG("MatMP4Recorder::StartRecord");
    trb::KX_mp4mux_proxy_startrecord(m_handle.get());
}

std::string MatMP4Recorder::StopRecord() {
    std::string path = trb::KX_mp4mux_proxy_stoprecord(m_handle.get());
    MUX_LOG("MatMP4Recorder::StopRecord %s", path.c_str());
    return path;
}

void MatMP4Recorder::UnInit::operator()(Mp4MuxManager* handle) const {
    trb::KX_mp4mux_proxy_uninit(handle);
}
