/*
 * Takes a producer's configuration records and frames and writes them into one MP4 file after
 * another. StreamDataCb leads m_phase from the video record over the audio record to the frames;
 * m_clock then gives each frame its time, and takePicture or takeSound passes it on. A file opens
 * at an entry picture while recording is on, and closes when the size changes, after certain gaps,
 * or at the stop. SetAudioType has to come before the first record. Public methods lock m_mutex;
 * the private ones rely on its being held.
 */
#include "Mp4MuxManager.h"

#include "base/Locked.h"

#include "MuxLog.h"
#include "RawConversion.h"

#include <algorithm>

using namespace mux;
using trb::MuxAudioType;
using trb::MuxResult;

namespace {

constexpr std::size_t kMaxPathLength = 259;
constexpr std::size_t kMaxEarlySoundFrames = 200;

bool isUsablePath(const std::string& path) {
    return !path.empty() && path.size() <= kMaxPathLength;
}

} // namespace

// ---- Setting up ----

bool Mp4MuxManager::SetMp4Library(const std::string& path) {
    PlatLogPrint("Mp4MuxManager: SetMp4Library %s...", path.c_str());
    if (!isUsablePath(path))
        return false;
    const std::lock_guard lock(m_mutex);
    m_libraryPath = path;
    return true;
}

void Mp4MuxManager::SetCallback(MP4MUXCBPROC callback) {
    const std::lock_guard lock(m_mutex);
    // An empty callback leaves the former one in place, whereas the two setters below take an
    // empty one as "none".
    if (callback)
        m_onProgress = std::move(callback);
}

void Mp4MuxManager::SetFileCallback(MP4MUXFILEPROC callback) {
    const std::lock_guard lock(m_mutex);
    m_onFile = std::move(callback);
}

void Mp4MuxManager::SetNoticeCallback(MP4MUXNOTICEPROC callback) {
    const std::lock_guard lock(m_mutex);
    m_onNotice = std::move(callback);
}

void Mp4MuxManager::SetAudioType(MuxAudioType type) {
    const std::lock_guard lock(m_mutex);
    m_audioType = type;
}

// ---- The configuration records ----

MuxResult Mp4MuxManager::StreamDataCb(const Mp4MuxFrame& frame) {
    const std::lock_guard lock(m_mutex);
    // Without an audio type nothing is accepted, not even the video record.
    if (!m_audioType || m_phase == Phase::Failed)
        return MuxResult::Refused;
    if (m_phase == Phase::VideoConfig)
        return takeVideoConfig(frame);
    if (m_phase == Phase::AudioConfig && !frame.bVideo) {
        // A record that was taken goes on to CheckStreamData, because an ADTS record is itself a
        // frame of sound. A bare configuration is recognised there by isSound and left out.
        if (const MuxResult result = takeAudioConfig(frame); result != MuxResult::Taken)
            return result;
    }
    return CheckStreamData(frame);
}

MuxResult Mp4MuxManager::takeVideoConfig(const Mp4MuxFrame& record) {
    const auto codec = VideoConfig::detectCodec(record.data);
    // A first record without a known codec ends the stream for good, unlike one whose sets are
    // merely incomplete, below.
    if (!codec)
        return refuseStream(MuxResult::NoParameterSets, "get video type failed!");
    if (!record.bVideo || record.data.size() > VideoConfig::kMaxSize)
        return refuseStream(MuxResult::Refused, "cannot get video config 2");
    m_video.emplace(*codec);
    if (!m_video->update(record.data) || !m_video->hasSize())
        return MuxResult::Refused; // The next record may do better.
    m_phase = Phase::AudioConfig;
    return MuxResult::Taken;
}

MuxResult Mp4MuxManager::takeAudioConfig(const Mp4MuxFrame& record) {
    if (m_audioType == MuxAudioType::G726)
        return refuseStream(MuxResult::Refused, "invalid audio type:1.");
    const bool isAac = m_audioType == MuxAudioType::AacOrOther;
    // Only AAC can come with ADTS headers. For G.711 the record is read as an AudioSpecificConfig,
    // which here gives just the rate and the channels.
    const auto adts = isAac ? mp4::AdtsHeader::parse(record.data) : std::nullopt;
    const auto format = adts ? adts->format() : mp4::parseAudioSpecificConfig(record.data);
    if (!format || format->sampleRate == 0)
        return refuseStream(MuxResult::Refused, adts ? "cannot get adts config" : "cannot get audio config");

    if (!isAac) {
        using Law = G711Transcoder::Law;
        HUB_LOG("CheckStreamData create g711 decoder");
        HUB_LOG("CheckStreamData create aac encoder");
        m_transcoder = G711Transcoder::open(m_audioType == MuxAudioType::G711A ? Law::A : Law::Mu, *format);
        // The phase stays at AudioConfig, so the next sound record tries again.
        if (!m_transcoder) {
            HUB_LOG("CheckStreamData aac init failed!");
            return MuxResult::EncoderFailed;
        }
    }
    HUB_LOG("StreamDataCb get audio config, channum:%u, sample:%u", format->channels, format->sampleRate);
    m_audio = format;
    // Kept so that isSound can tell repetitions of the record from sound. With ADTS there is no
    // such record, and it stays empty.
    if (!adts)
        m_audioConfig.assign(record.data.begin(), record.data.end());
    m_phase = Phase::Frames;
    return MuxResult::Taken;
}

// Sets the phase in which StreamDataCb refuses every call.
MuxResult Mp4MuxManager::refuseStream(MuxResult result, const char* reason) {
    HUB_LOG("StreamDataCb %s", reason);
    m_phase = Phase::Failed;
    return result;
}

// ---- Frames ----

MuxResult Mp4MuxManager::CheckStreamData(const Mp4MuxFrame& frame) {
    // Producers may repeat their configuration records, which are neither pictures nor sound.
    if (frame.bVideo && m_video->pictureIn(frame.data) == VideoConfig::Picture::None) {
        // Only between files: an open one was set up with the parameters it began with.
        if (!m_file)
            m_video->update(frame.data);
        return MuxResult::Taken;
    }
    m_phase = Phase::Frames; // A picture in the place of the audio configuration means that there is no sound.
    // Frames that arrive before the recording starts do not even reach the clock.
    if (!m_recording)
        return MuxResult::Taken;

    MuxResult result = MuxResult::Taken;
    if (frame.bVideo || isSound(frame)) {
        // The clock can hold frames back, as the release in StopRecordViaCb shows, so the callback
        // need not run just once for each frame. A result other than Taken from any of them is
        // what the caller gets.
        m_clock.place(frame, [&](const Mp4MuxFrame& timed, Time time) {
            if (const MuxResult taken = takeTimed(timed, time); taken != MuxResult::Taken)
                result = taken;
        });
    }
    // Lost data outranks the frame's own result. Once a file could not be completed, every
    // recorded frame reports it until the recording stops.
    return m_lostData || (m_file && m_file->hasFailed()) ? MuxResult::WriteFailed : result;
}

// Without an audio configuration nothing is sound. Zeros are kept for the transcoder, because in
// G.711 they are ordinary codes; for AAC an empty frame is dropped along with them.
bool Mp4MuxManager::isSound(const Mp4MuxFrame& frame) const {
    // Sources fill a silence with zeros, which are no AAC.
    return m_audio && !std::ranges::equal(frame.data, m_audioConfig) &&
           (m_transcoder || !std::ranges::all_of(frame.data, [](std::uint8_t byte) { return byte == 0; }));
}

MuxResult Mp4MuxManager::takeTimed(const Mp4MuxFrame& frame, Time time) {
    if (frame.bVideo)
        return takePicture(frame, time);
    takeSound(frame, time);
    return MuxResult::Taken;
}

// The order matters: first the parameter sets are read, then an old file may be closed, then
// leading pictures are dropped, and only then is the picture written or a new file begun. A step
// that closes the file lets the same picture open the next one.
MuxResult Mp4MuxManager::takePicture(const Mp4MuxFrame& frame, Time time) {
    using Picture = VideoConfig::Picture;
    const Picture kind = m_video->pictureIn(frame.data);
    // Cameras with open groups of pictures send no IDR picture after their first.
    const bool isEntry = kind == Picture::Idr || kind == Picture::RandomAccess;
    // The producer's flag makes a key frame, but only an entry by its own type can begin a file.
    const bool isKeyFrame = frame.bSync || isEntry;
    if (isKeyFrame && !m_video->update(frame.data)) {
        // What follows refers to it, and would be written broken. Before a file has begun it is said too: the
        // file begins a key frame later than the producer asked.
        if (!m_leftOut)
            m_leftOut = LeftOut{frame.dwTimeStamp};
        // The key frame counts as well: with 24 pictures behind it the report says 25.
        ++m_leftOut->pictures;
        return MuxResult::BadKeyFrame;
    }
    if (m_leftOut && !isKeyFrame) {
        ++m_leftOut->pictures;
        return MuxResult::Taken;
    }
    // A decoder that reads on across the gap would count the pictures from a random access point that is no IDR
    // picture on from those before the gap, and show them out of place: the next file begins there.
    const bool beginsAnew = m_leftOut && kind == Picture::RandomAccess;
    // Only a key frame whose sets were read gets here while something is left out, so the gap ends
    // now.
    if (m_leftOut)
        reportLeftOut("the key frame at " + std::to_string(frame.dwTimeStamp) + " ms");
    if (m_file && (beginsAnew || !m_file->showsSize(m_video->params()))) {
        if (!beginsAnew)
            HUB_LOG("CheckStreamData change resolution happened!!!");
        // Runs with m_mutex held, so the callback must not wait for another thread that needs this
        // object. A file that failed is not announced.
        if (const std::string path = finishFile(); !path.empty() && m_onFile)
            m_onFile(path);
        ++m_fileIndex;
    }

    // The leading pictures of a random access point refer to pictures before it, which a file that begins there lacks.
    if (isEntry && !m_file && kind == Picture::RandomAccess)
        m_leading.beginAt(m_video->params().codec, m_video->selfContained(frame.data));
    else if (isEntry)
        m_leading.end();
    else if (m_leading.leavesOut(frame.data, kind))
        return MuxResult::Taken;

    MediaSample picture{true, isKeyFrame, time, m_video->frameInterval()};
    if (m_file) {
        picture.data.assign(frame.data.begin(), frame.data.end());
        m_file->add(std::move(picture));
        return MuxResult::Taken;
    }
    const bool hevc = m_video->params().codec == mp4::VideoCodec::H265;
    if (!isEntry || m_libraryPath.empty()) {
        if (hevc && !m_libraryPath.empty())
            HUB_LOG("not find H.265 IDR!");
        return MuxResult::Taken;
    }
    // Some parameter set is still missing; a later entry picture may bring it.
    if (!m_video->isComplete())
        return MuxResult::Taken;
    // The first picture has to carry its parameter sets. They are added where the frame lacks
    // them, which the difference in size shows.
    picture.data = m_video->selfContained(frame.data);
    const bool copiesSets = picture.data.size() != frame.data.size();
    if (hevc)
        HUB_LOG("H.265 bFoundIDR:%d, bFoundHdr=%d!", kind == Picture::Idr, !copiesSets);
    else
        HUB_LOG("record mp4 with H.264 started, found first I frame and bCopyHdr %d, starttime=%u", copiesSets,
                frame.dwTimeStamp);
    beginFile(std::move(picture));
    return MuxResult::Taken;
}

void Mp4MuxManager::reportLeftOut(const std::string& until) {
    const std::string line = "left out " + std::to_string(m_leftOut->pictures) + " pictures from the key frame at " +
                             std::to_string(m_leftOut->fromMs) + " ms, whose parameter sets cannot be read, until " +
                             until;
    // Cleared only after the line is built from it, so that the next gap is counted afresh.
    m_leftOut.reset();
    if (m_onNotice)
        m_onNotice(line);
    else
        HUB_LOG("CheckStreamData %s", line.c_str());
}

void Mp4MuxManager::takeSound(const Mp4MuxFrame& frame, Time start) {
    // One input frame may give no AAC frame or several, each with its own time.
    if (m_transcoder)
        return addSound(m_transcoder->transcode(frame.data, start));
    addSound({{false, false, start, aacFrameLength(m_audio->sampleRate), {frame.data.begin(), frame.data.end()}}});
}

void Mp4MuxManager::addSound(std::vector<MediaSample> frames) {
    for (MediaSample& sound : frames) {
        if (m_file)
            m_file->add(std::move(sound));
        else
            m_earlySound.push_back(std::move(sound));
    }
    // While no file is open the oldest sound goes first, which bounds the memory if no entry
    // picture comes.
    while (m_earlySound.size() > kMaxEarlySoundFrames)
        m_earlySound.pop_front();
}

// ---- Files ----

void Mp4MuxManager::beginFile(MediaSample keyFrame) {
    // May keep `this`, since the file that calls it is a member.
    const auto onLength = [this](Time length) {
        if (m_onProgress)
            m_onProgress(static_cast<int>(std::chrono::round<std::chrono::milliseconds>(length).count()));
    };
    m_file.emplace(OutputFile::Setup{nextFilePath(), m_video->params(), m_video->frameInterval(),
                                     m_video->reorderDepth(), m_audio, /*removesGaps=*/true, onLength});
    m_file->add(std::move(keyFrame));
    // The exchange empties the queue, so no sound is added twice.
    for (MediaSample& sound : std::exchange(m_earlySound, {}))
        m_file->add(std::move(sound));
}

std::filesystem::path Mp4MuxManager::nextFilePath() const {
    std::error_code ignored;
    // A path that is no directory names the first file itself, and later files get a free number.
    // In a directory each name is built from the time, the file's index and the height.
    if (!is_directory(m_libraryPath, ignored))
        return m_fileIndex == 1 ? m_libraryPath : trb::freeNumberedPath(m_libraryPath);

    using namespace std::chrono;
    const std::string ending = "_" + std::to_string(m_fileIndex) + "_" + std::to_string(m_video->params().height) + "p";
    // A download can finish several files within a millisecond.
    for (auto now = floor<milliseconds>(system_clock::now().time_since_epoch());; ++now) {
        // At 5 ms the second file of 1080 lines is 5000_2_1080p.mp4. If that exists, the next
        // millisecond is tried, giving 6000.
        const auto path = m_libraryPath / (std::to_string(microseconds(now).count()) + ending + ".mp4");
        if (!exists(path, ignored))
            return path;
    }
}

std::string Mp4MuxManager::finishFile() {
    // Has to come before the close: this sound belongs to the next file, which beginFile hands it
    // to.
    m_earlySound = m_file->takeSoundAhead();
    const bool complete = m_file->close();
    const std::string path = m_file->path();
    m_file.reset();
    HUB_LOG("StopRecordViaCb file path: %s%s", path.c_str(), complete ? "" : " (failed)");
    // Stays set over the following files, so that one failure is not forgotten when a later file
    // succeeds.
    m_lostData = m_lostData || !complete;
    std::error_code ignored;
    // Unlike the returned path, this also names a file that was not completed, as long as it
    // exists.
    m_savedPart = std::filesystem::exists(path, ignored) ? path : "";
    return complete ? path : "";
}

Mp4MuxManager::Mp4MuxManager() {
    HUB_LOG("Mp4MuxManager constructed.");
}

Mp4MuxManager::~Mp4MuxManager() {
    // Closes a file that is still open; its path goes to nobody.
    StopRecordViaCb();
    HUB_LOG("~Mp4MuxManager released.");
}

void Mp4MuxManager::StartRecordViaCb() {
    const std::lock_guard lock(m_mutex);
    // The configuration counter: the records taken so far, -1 when they were refused.
    const int configured = m_phase == Phase::Failed ? -1 : static_cast<int>(m_phase);
    HUB_LOG("StartRecordViaCb m_bGotAVConfig=%d m_nCbIndex=%d m_lastAudioTime=%u m_lastVideoTime=%u",
            m_audioType.has_value(), configured, m_clock.lastStamp(false), m_clock.lastStamp(true));
    // No file is opened yet: takePicture does that at the next entry picture.
    m_recording = true;
}

std::string Mp4MuxManager::StopRecordViaCb() {
    const std::lock_guard lock(m_mutex);
    HUB_LOG("StopRecordViaCb m_pMFPacker:%p", m_file ? static_cast<const void*>(&*m_file) : nullptr);
    // Frames that the clock still holds come first, as they may yet go into the file or even begin
    // one. Only then is the transcoder flushed, so that its last sound follows them.
    m_clock.release([this](const Mp4MuxFrame& frame, Time time) { takeTimed(frame, time); });
    if (m_file && m_transcoder)
        addSound(m_transcoder->flush());
    // Cleared before finishFile, which sets it again; without an open file it stays empty.
    m_savedPart.clear();
    if (m_leftOut)
        reportLeftOut("the recording stopped");
    const std::string path = m_file ? finishFile() : "";
    m_recording = false;
    m_fileIndex = 1;
    // finishFile has just put the sound ahead in here, and it must not run into the next
    // recording.
    m_earlySound.clear();
    // Empty if any file of the recording failed, even when the last one is complete.
    return std::exchange(m_lostData, false) ? "" : path;
}

std::string Mp4MuxManager::SavedPart() {
    return zr::copyLocked(m_mutex, m_savedPart);
}

bool Mp4MuxManager::DumpConvertFile(const std::filesystem::path& source, const std::filesystem::path& destination) {
    m_conversionCancelled = false;
    // Held only to copy the callback. The conversion runs without the lock, so a long one does not
    // hold up the stream, and a callback set meanwhile does not affect it.
    std::unique_lock lock(m_mutex);
    const MP4MUXCBPROC onPercent = m_onProgress;
    lock.unlock();
    return isUsablePath(source) && isUsablePath(destination) &&
           mux::DumpConvertFile(source, destination, onPercent, m_conversionCancelled);
}
