#include "CMulStreamIntake.h"
#include "engine/plugins/StreamIntake/base/Factories.h"
#include "engine/plugins/StreamIntake/source/IBaseSource.h"
#include "engine/plugins/StreamIntake/source/multi/CMulMediaNormalSource.h"

namespace intake {
namespace {

constexpr std::string_view kScheme = "multisource://";

} // namespace

CMulStreamIntake::~CMulStreamIntake() {
    Close();
}

std::vector<CMulStreamIntake::Stretch> CMulStreamIntake::stretches() const {
    const std::lock_guard lock(m_mutex);
    return m_stretches;
}

std::vector<CMulStreamIntake::Stretch> CMulStreamIntake::planStretches() const {
    const MultiSourceUnitList& list = *m_units;
    std::vector<Stretch> plan;
    std::vector<bool> placed(list.size(), false);
    const auto advertisementRun = [&](std::size_t first) {
        MultiSourceUnitList::Run run;
        list.mergeRun(first, run);
        for (std::size_t i = run.first; i < run.first + run.count; ++i)
            placed[i] = true;
        return Stretch{.unit = first,
                     .units = run.count,
                     .advertisement = true,
                     .url = list.unit(first).url,
                     .baseTimeMs = list.baseTime(first)};
    };
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (placed[i])
            continue;
        if (list.unit(i).kind == MultiSourceUnit::Advertisement) {
            plan.push_back(advertisementRun(i));
            continue;
        }
        std::uint32_t resume = 0;
        for (;;) {
            const auto next = list.switchPosition(i, resume);
            plan.push_back({.unit = i,
                            .url = list.unit(i).url,
                            .startMs = resume,
                            .switchMs = next.positionMs,
                            .baseTimeMs = resume == 0 ? list.baseTime(i)
                                                      : list.baseTimeResumed(i, list.unit(i).moff + resume)});
            if (!next.positionMs || !next.next)
                break;
            plan.push_back(advertisementRun(*next.next));
            resume = *next.positionMs;
        }
    }
    return plan;
}

QM2Result CMulStreamIntake::Open(const std::string& url) {
    const std::lock_guard lock(m_mutex);
    if (m_current || url.empty() || !url.starts_with(kScheme))
        return QERR_UNKNOWN;
    const std::string rest = url.substr(kScheme.size());
    if (const auto media = rest.find("mediaurl="); media != std::string::npos) {
        const std::size_t end = rest.find(';', media);
        const auto advert = rest.find("advpath=");
        if (end == std::string::npos || advert == std::string::npos)
            return QM2_OK;
        const std::uint32_t duration = static_cast<std::uint32_t>(numberAfter(rest, "mediaduration=").value_or(0));
        m_units->clear();
        m_units->append({.kind = MultiSourceUnit::Main,
                         .listCode = MultiSourceUnit::kFromSplitter,
                         .duration = duration,
                         .url = rest.substr(media + 9, end - media - 9)});
        const std::string advertFile = rest.substr(advert + 8, rest.find(';', advert) - advert - 8);
        m_units->readAdvertisementFile(advertFile, duration);
    } else if (const QM2Result result = m_units->readListFile(rest); result != QM2_OK) {
        return result;
    }
    if (m_units->empty())
        return QM2_OK;
    if (m_units->size() == 1)
        return QERR_UNKNOWN;
    m_unitsId = UnitListRegistry::add(m_units);
    m_stretches = planStretches();
    m_currentStretch = 0;
    m_current = openStretch(0, std::nullopt);
    if (!m_current) {
        m_openFailed = true;
        return QERR_OPEN_FAILED;
    }
    m_second = m_stretches.size() > 1 ? openStretch(1, std::nullopt) : nullptr;
    return QM2_ERR_ASYNC_PROC;
}

std::shared_ptr<IBaseSource> CMulStreamIntake::openStretch(std::size_t index, std::optional<std::uint32_t> fromMs) {
    const Stretch& stretch = m_stretches.at(index);
    std::shared_ptr<IBaseSource> source;
    std::string url = stretch.url;
    if (stretch.advertisement && stretch.units > 1) {
        source = std::make_shared<CMulMediaNormalSource>();
        url = "playlist://http://multisrc=" + std::to_string(m_unitsId) + ";index=" + std::to_string(stretch.unit) +
              ";num=" + std::to_string(stretch.units);
    } else {
        source = CreateSource(m_settings.logLevel, GetSourceType(url));
    }
    if (!source)
        return nullptr;
    source->SetGlobalConfig(m_settings);
    source->placeOnTimeline(stretch.baseTimeMs, fromMs.value_or(stretch.startMs));
    if (stretch.switchMs)
        source->setSourceChangePosition(static_cast<std::uint32_t>(stretch.baseTimeMs + *stretch.switchMs));
    if (!isAccepted(source->Open(url))) {
        source->Close();
        return nullptr;
    }
    return source;
}

void CMulStreamIntake::closeSources() {
    for (auto* slot : {&m_current, &m_second}) {
        if (*slot)
            (*slot)->Close();
        slot->reset();
    }
}

QM2Result CMulStreamIntake::Close() {
    std::unique_lock lock(m_mutex);
    closeSources();
    if (m_unitsId != 0)
        UnitListRegistry::remove(std::exchange(m_unitsId, 0));
    return QM2_OK;
}

void CMulStreamIntake::switchToNext() {
    m_reached[kAudio] = m_reached[kVideo] = false;
    if (m_current)
        m_current->Close();
    m_current = std::move(m_second);
    ++m_currentStretch;
    m_second = m_currentStretch + 1 < m_stretches.size() ? openStretch(m_currentStretch + 1, std::nullopt) : nullptr;
}

QM2Result CMulStreamIntake::read(Track track, std::span<uint8_t> buffer, QM2FrameInfo& frame) {
    const std::lock_guard lock(m_mutex);
    if (!m_current)
        return m_currentStretch >= m_stretches.size() ? QM2_ERR_SPLITER_DATAEND : QM2_ERR_NOT_READY;
    if (m_reached[track])
        return QM2_ERR_NOT_READY;
    const QM2Result result =
        track == kVideo ? m_current->ReadVideoFrame(buffer, frame) : m_current->ReadAudioFrame(buffer, frame);
    const bool last = m_currentStretch + 1 >= m_stretches.size();
    if (result == QM2_ERR_SPLITER_SOURCE_CHANGED || (result == QM2_ERR_SPLITER_DATAEND && !last)) {
        m_reached[track] = true;
        QM2ClipInfo clip;
        m_current->GetClipInfo(clip);
        const Track other = track == kVideo ? kAudio : kVideo;
        const bool otherPresent = other == kVideo ? clip.bHasVideo : clip.bHasAudio;
        // The other track goes on until it gets there too.
        if (m_reached[other] || !otherPresent)
            switchToNext();
        return QM2_ERR_NOT_READY;
    }
    return result;
}

QM2Result CMulStreamIntake::ReadVideoFrame(std::span<uint8_t> buffer, QM2FrameInfo& frame) {
    return read(kVideo, buffer, frame);
}

QM2Result CMulStreamIntake::ReadAudioFrame(std::span<uint8_t> buffer, QM2FrameInfo& frame) {
    return read(kAudio, buffer, frame);
}

QM2Result CMulStreamIntake::SeekVideoFrame(bool, uint32_t& positionMs) {
    const std::lock_guard lock(m_mutex);
    MultiSourceUnitList::Place place;
    if (const QM2Result result = m_units->map(positionMs, place); result != QM2_OK)
        return result;
    std::size_t index = 0;
    for (std::size_t i = 0; i < m_stretches.size(); ++i) {
        const Stretch& stretch = m_stretches[i];
        if (!stretch.advertisement && stretch.unit == place.mainUnit && stretch.startMs <= place.mediaMs)
            index = i;
    }
    closeSources();
    m_reached[kAudio] = m_reached[kVideo] = false;
    m_currentStretch = index;
    m_current = openStretch(index, place.mediaMs);
    m_second = index + 1 < m_stretches.size() ? openStretch(index + 1, std::nullopt) : nullptr;
    m_lastSeekMs = positionMs;
    m_openFailed = !m_current;
    return m_current ? QM2_ERR_ASYNC_PROC : QERR_OPEN_FAILED;
}

QM2Result CMulStreamIntake::SeekAudioFrame(uint32_t&) {
    return QM2_OK; // The video's seek has moved both.
}

QM2Result CMulStreamIntake::GetClipInfo(QM2ClipInfo& info) {
    const std::lock_guard lock(m_mutex);
    if (!m_current)
        return QM2_ERR_NOT_READY;
    const QM2Result result = m_current->GetClipInfo(info);
    info.dwDuration = m_units->totalDuration();
    return result;
}

QM2Result CMulStreamIntake::GetAudioInfo(QM2AudioInfo& info) {
    const std::lock_guard lock(m_mutex);
    return m_current ? m_current->GetAudioInfo(info) : QM2_ERR_NOT_READY;
}

QM2Result CMulStreamIntake::GetVideoInfo(QM2VideoInfo& info) {
    const std::lock_guard lock(m_mutex);
    return m_current ? m_current->GetVideoInfo(info) : QM2_ERR_NOT_READY;
}

QM2Result CMulStreamIntake::GetSourceControl(MQM2MediaSourceController*& controller) {
    const std::lock_guard lock(m_mutex);
    controller = this;
    return m_openFailed ? QERR_OPEN_FAILED : QM2_OK;
}

QM2Result CMulStreamIntake::GetConfig(const QM2Query& query) {
    const std::lock_guard lock(m_mutex);
    switch (query.id()) {
    case QM2_CFG_SPLITER_MULTISRC_LIST: {
        QM2SegmentList segments;
        for (std::size_t i = 0; i < m_units->size(); ++i) {
            const MultiSourceUnit& unit = m_units->unit(i);
            segments.push_back({unit.kind == MultiSourceUnit::Main ? QM2Segment::Content : QM2Segment::Advertisement,
                                static_cast<std::uint32_t>(i), unit.moff, unit.toff, unit.duration, unit.verId});
        }
        return query.answer(QM2_CFG_SPLITER_MULTISRC_LIST, segments);
    }
    case QM2_CFG_SPLITER_MULTISRC_SWITCH_READY:
        return query.answer(QM2_CFG_SPLITER_MULTISRC_SWITCH_READY, !m_reached[kAudio] && !m_reached[kVideo]);
    case QM2_CFG_SPLITER_MULTISRC_ADS_DURATION:
        return query.answer(QM2_CFG_SPLITER_MULTISRC_ADS_DURATION, m_units->advertisementDuration());
    case QM2_CFG_SPLITER_MULTISRC_SEEK_POSITION:
        if (!m_lastSeekMs)
            return 5;
        return query.answer(QM2_CFG_SPLITER_MULTISRC_SEEK_POSITION, *m_lastSeekMs);
    default: return m_current ? m_current->GetConfig(query) : QM2_OK;
    }
}

QM2Result CMulStreamIntake::SetConfig(const QM2Setting& setting) {
    const std::lock_guard lock(m_mutex);
    m_settings.store(setting);
    return m_current ? m_current->SetConfig(setting) : QM2_OK;
}

QM2Result CMulStreamIntake::Start() {
    const std::lock_guard lock(m_mutex);
    return m_current ? m_current->Play() : QERR_UNKNOWN;
}

QM2Result CMulStreamIntake::Pause() {
    const std::lock_guard lock(m_mutex);
    return m_current ? m_current->Pause() : QERR_UNKNOWN;
}

QM2Result CMulStreamIntake::Stop() {
    const std::lock_guard lock(m_mutex);
    QM2Result result = QERR_UNKNOWN;
    for (const auto& source : {m_current, m_second}) {
        if (source)
            result = source->Stop();
    }
    return result;
}

QM2Result CMulStreamIntake::QueryStatus(QM2SourceStatus& status, uint32_t& bufferingPercent) {
    const std::lock_guard lock(m_mutex);
    if (m_openFailed)
        return QERR_OPEN_FAILED;
    if (!m_current) {
        status = QM2_SOURCESTATUS_OPENING;
        return QM2_OK;
    }
    return m_current->QueryStatus(status, bufferingPercent);
}

} // namespace intake
