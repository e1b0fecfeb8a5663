/*
 * Turns Annex B clips into a list of steps and plays them through the splitter interface, so that
 * the frame reader gets known frames and results. append fills the script, ReadVideoFrame hands
 * out the step at next, and SeekVideoFrame moves next. On the other side, openForPlanes comes
 * before read and playToEnd, which pull pictures from the reader and keep a hash and a time for
 * each.
 */
#include "ReaderFixture.h"

#include "base/Crypto.h"
#include "base/Files.h"
#include "engine/common/bitstream/AnnexB.h"

using namespace bitstream;

void ScriptedSource::append(const std::filesystem::path& clip) {
    constexpr int kH264Delimiter = 9, kH265Delimiter = 35;
    const bool isHevc = clip.extension() == ".hevc";
    video.dwVideoType = isHevc ? fourcc::kHevc : fourcc::kH264;
    const std::string file = zr::readFile(clip).value();
    for (NalReader reader({reinterpret_cast<const uint8_t*>(file.data()), file.size()});
         const auto nal = reader.next();) {
        const int type = isHevc ? h265::nalType(nal->bytes[0]) : h264::nalType(nal->bytes[0]);
        // A delimiter starts a new step, and the NAL units up to the next one are gathered in it.
        // The first clip therefore has to begin with a delimiter, as script.back() needs an
        // element.
        if (type == (isHevc ? kH265Delimiter : kH264Delimiter)) {
            // Times go on from the duration so far, so a second clip follows the first. The third
            // step starts at 80 ms and brings the duration to 120.
            script.push_back({.frame = {0, video.dwDuration, kFrameMs}});
            video.dwDuration += kFrameMs;
        }
        Step& step = script.back();
        step.bytes.insert(step.bytes.end(), {0, 0, 0, 1});
        step.bytes.insert(step.bytes.end(), nal->bytes.begin(), nal->bytes.end());
        step.frame.bIsSync |= isHevc ? type == h265::kSps : type == h264::kSps;
    }
}

QM2Result ScriptedSource::ReadVideoFrame(std::span<uint8_t> buffer, QM2FrameInfo& frame) {
    if (!buffer.data())
        return QM2_OK;
    if (next == script.size())
        return QM2_ERR_SPLITER_DATAEND;
    const Step& step = script[next];
    // The frame's details, size included, are filled in before the room is checked, and next stays
    // put when the buffer is too small. The caller can then enlarge it and ask for the same step
    // again.
    frame = step.frame;
    frame.dwFrameSize = step.bytes.size();
    if (step.bytes.size() > buffer.size())
        return QM2_ERR_BUFFER_TOO_SMALL;
    std::ranges::copy(step.bytes, buffer.begin());
    ++next;
    return step.result;
}

QM2Result ScriptedSource::SeekVideoFrame(bool, uint32_t& positionMs) {
    // Time becomes an index, so 130 ms gives step 3; this holds while each step before it is one
    // frame. From there it goes back to a sync frame. If there is none, next wraps round and at()
    // throws.
    for (next = positionMs / kFrameMs; !script.at(next).frame.bIsSync;)
        --next;
    positionMs = script[next].frame.dwTimeStart;
    return QM2_OK;
}

QM2Result ScriptedSource::GetClipInfo(QM2ClipInfo& info) {
    info.bHasVideo = true;
    return QM2_OK;
}

QM2Result ScriptedSource::GetVideoInfo(QM2VideoInfo& info) {
    info = video;
    return QM2_OK;
}

QM2Result ScriptedSource::GetConfig(const QM2Query& query) {
    if (query.id() == QM2_CFG_COMMON_VIDEOSPECDATA)
        return query.answer(QM2_CFG_COMMON_VIDEOSPECDATA, spec);
    if (query.id() == QM2_CFG_SPLITER_MULTISRC_SWITCH_READY)
        return query.answer(QM2_CFG_SPLITER_MULTISRC_SWITCH_READY, switchReady);
    return QM2_ERR_UNSUPPORTED;
}

void ReaderFixture::openForPlanes() {
    m_reader->SetConfig({QM2_CFG_DISPLAY_FISHEYE_MODE, 1});
    ASSERT_EQ(m_reader->Open(m_source), QM2_OK);
}

QM2Result ReaderFixture::read() {
    QM2Result result = QM2_ERR_BUFFER_TOO_SMALL;
    while (result == QM2_ERR_BUFFER_TOO_SMALL)
        result = m_reader->ReadVideoFrame(&m_picture, m_time);
    return result;
}

ReaderFixture::Playback ReaderFixture::playToEnd() {
    Playback played;
    // The limit of 1000 notices ends the loop if the reader never reports the end of the video.
    for (QM2Result result = read(); result != QM2_ERR_MEDIASTREAM_VIDEOEND && played.notices.size() < 1000;
         result = read()) {
        if (result != QM2_OK) {
            played.notices.push_back(result);
            continue;
        }
        const std::string_view planes(static_cast<const char*>(m_picture.data), m_picture.info.dwLength);
        played.hashes.push_back(zr::crypto::toHex(zr::crypto::md5(planes)));
        played.times.push_back(m_time.dwTimeStart);
    }
    return played;
}
