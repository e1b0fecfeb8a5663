#pragma once

#include "MultiSourceUnitList.h"
#include "engine/plugins/StreamIntake/source/IBaseSource.h"

namespace intake {

/// Plays a list of media files one after the other as one timeline, and seeks across them by their durations.
/// The list comes from a local XML file ("playlist://" and "//" and its path), or from a unit list of the multi-source
/// splitter ("playlist://http://multisrc=" id ";index=" first ";num=" count, the id that UnitListRegistry gave).
/// When the XML names a `ServerAPI`, the list is fetched anew from there every five minutes.
class CMulMediaNormalSource final : public IBaseSource {
public:
    /// At most this many media, each named in fewer than kMaxUrlLength characters.
    static constexpr std::size_t kMaxUrls = 1024;
    static constexpr std::size_t kMaxUrlLength = 8192;
    static constexpr QM2Result kCannotOpenList = 4104;
    static constexpr std::uint32_t kRefreshMs = 300000;

    struct _tagMMUrlParam {
        std::uint32_t index = 0;
        std::uint32_t durationMs = 0;
        std::uint64_t size = 0;
        std::uint32_t baseTimeMs = 0;
        std::string url;
    };

    explicit CMulMediaNormalSource(PlatTimeSource now = PlatGetTickCount);

    std::vector<_tagMMUrlParam> entries() const;
    std::uint32_t durationMs() const;

private:
    QM2Result doOpen(const std::string& url) override;
    QM2Result doSeekVideo(std::uint32_t& positionMs) override;
    QM2Result Active() override;
    bool IsHasNextMedia() override;
    QM2Result OpenNext(const _tagCommandParam& command) override;
    QM2Result UpdateUrl(const _tagCommandParam& command) override;
    void doInterrupt() override;

    QM2Result fromUnitList(std::string_view url);
    QM2Result ParserXml1(std::string_view url);
    QM2Result ParserXml2(std::string_view answer);
    QM2Result addEntry(std::uint32_t index, std::uint32_t durationMs, std::uint64_t size, std::string url);
    _tagCommandParam startOf(std::size_t index, std::optional<std::int64_t> offset) const;

    PlatTimeSource m_now;
    mutable std::mutex m_listMutex; ///< The entries and the counts, between the reader's seeks and the worker.
    std::vector<_tagMMUrlParam> m_entries;
    std::uint32_t m_dwCurUrlIndex = 0;
    std::uint32_t m_dwDuration = 0;
    std::uint64_t m_llTotalSize = 0;
    std::string m_refreshAddress;
    std::shared_ptr<IBaseIo> m_refreshInput;
    std::string m_refreshAnswer;
    bool m_refreshPending = false;
    std::uint32_t m_refreshTick = 0;
};

} // namespace intake
