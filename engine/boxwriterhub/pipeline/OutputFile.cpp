/*
 * Writes one MP4 file. Samples pass through an interleaver; from there sound goes straight to the
 * packer, while pictures go through a second queue that settles their decode and presentation
 * times. Times come in on the producer's clock and are shifted so that the first sample lies at
 * zero. A failure to open or write sets m_failed, which stops both draining loops. Sound meant for
 * the next file has to be taken back before close(), which flushes both queues.
 */
#include "OutputFile.h"

#include "MuxLog.h"

namespace mux {
namespace {

double inPackerUnits(Time time) {
    return static_cast<double>(time.count());
}

} // namespace

OutputFile::OutputFile(Setup setup)
    : m_setup(std::move(setup)), m_interleaver(m_setup.audio.has_value()),
      m_pictures(m_setup.video.codec, m_setup.reorderDepth, m_setup.frameInterval) {
    m_failed = !open();
    PlatLogPrint(m_failed ? "Mp4MuxManager: open mp4mux packer failed." : "Mp4MuxManager: open mp4mux packer success.");
}

bool OutputFile::open() {
    using mp4::Result;
    m_packer.KeepJournal();
    const Result opened = m_packer.Open(m_setup.path);
    // close() deletes an unplayable file only when this is set, so whatever already lies at a path
    // that could not be created is left alone.
    m_created = opened != Result::CannotCreate && opened != Result::InvalidArgument;
    if (opened != Result::Ok)
        return false;
    if (const auto& audio = m_setup.audio;
        audio && m_packer.AddAudioTrack({mp4::AudioCodec::Aac, audio->channels, audio->sampleRate}) != Result::Ok)
        return false;
    return m_packer.AddVideoTrack(m_setup.video) == Result::Ok && m_packer.SetVideoLastSampleOpen(true) == Result::Ok &&
           m_packer.BuildMovieHeader({}) == Result::Ok;
}

void OutputFile::add(MediaSample sample) {
    if (!m_origin)
        m_picturesEnd = *(m_origin = sample.start);
    if (m_failed || (!sample.video && (!m_setup.audio || sample.start < *m_origin)))
        return;
    if (sample.video)
        m_picturesEnd = std::max(m_picturesEnd, sample.end());
    m_interleaver.push(std::move(sample));
    writeDue();
}

void OutputFile::writeDue() {
    while (auto sample = m_failed ? std::nullopt : m_interleaver.pop()) {
        sample->start -= *m_origin;
        if (m_setup.removesGaps)
            m_gaps.shift(*sample);
        if (sample->video) {
            m_pictures.push(std::move(*sample));
            writePictures();
        } else {
            writeAudio(*sample);
        }
    }
}

void OutputFile::writePictures() {
    while (auto picture = m_failed ? std::nullopt : m_pictures.pop())
        writeVideo(*picture);
}

void OutputFile::writeVideo(const PictureOrder::Timed& timed) {
    const MediaSample& picture = timed.picture;
    if (!accepted(m_packer.WriteVideoSample(picture.data, !picture.sync, inPackerUnits(timed.presentationTime),
                                            inPackerUnits(timed.decodeTime))))
        return;
    // Pictures arrive in the order of decoding, so one written later may be shown earlier; the
    // maximum keeps the reported length from shrinking.
    m_shownEnd = std::max(m_shownEnd, timed.presentationTime + picture.span);
    if (m_setup.onLength)
        m_setup.onLength(m_shownEnd);
}

void OutputFile::writeAudio(const MediaSample& sound) {
    // A frame that comes about when the last one ends follows it seamlessly: a jittering clock must not be heard.
    const Time lateness = sound.start - m_soundEnd.value_or(sound.start);
    if (lateness < -sound.span) {
        using std::chrono::milliseconds;
        const auto startMs = static_cast<unsigned>(std::chrono::duration_cast<milliseconds>(sound.start).count());
        HUB_LOG("CheckStreamData drop audio pkt, starttime=%u(%u),last=%u", startMs, startMs,
                static_cast<unsigned>(std::chrono::duration_cast<milliseconds>(*m_soundEnd).count()));
        return;
    }
    // With a 20 ms span and sound written up to 100 ms, a frame at 75 was dropped above, those at
    // 85 and 109 are moved to 100, and one at 115 keeps its time and leaves a gap.
    const Time time = lateness > sound.span / 2 ? sound.start : sound.start - lateness;
    if (accepted(m_packer.WriteAudioSample(sound.data, inPackerUnits(time))))
        m_soundEnd = time + sound.span;
}

// A frame that makes no sense is left out. Only trouble with the file itself ends it.
bool OutputFile::accepted(mp4::Result result) {
    m_failed = m_failed || result == mp4::Result::WriteFailed;
    return result == mp4::Result::Ok;
}

std::deque<MediaSample> OutputFile::takeSoundAhead() {
    // Both sides are on the producer's clock here, since sound is shifted to the origin only when
    // it leaves the interleaver.
    return m_interleaver.takeSoundAfter(m_picturesEnd + m_setup.frameInterval / 2);
}

bool OutputFile::close() {
    // The interleaver is emptied first because it feeds m_pictures; ending that queue earlier
    // would settle times before its last pictures had come.
    m_interleaver.end();
    writeDue();
    m_pictures.end();
    writePictures();
    // Close() stands first so that it also runs for a file that has failed.
    const bool complete = m_packer.Close() == mp4::Result::Ok && !m_failed;
    if (std::error_code ignored; m_created && !m_packer.isPlayable() && is_regular_file(m_setup.path, ignored))
        std::filesystem::remove(m_setup.path, ignored);
    return complete;
}

} // namespace mux
