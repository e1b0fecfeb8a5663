#pragma once

#include "engine/plugins/StreamIntake/base/SourceCodes.h"

#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace intake {

/// One unit of a list that plays as one timeline: main media, or an advertisement that plays inside it.
struct _tag_QM2MULTISRCUNITINFO {
    enum Kind : std::uint32_t { Main = 1, Advertisement = 2 };
    static constexpr std::uint32_t kFromFile = 3;
    static constexpr std::uint32_t kFromSplitter = 0;

    Kind kind = Main;
    std::uint32_t listCode = kFromFile;
    std::uint32_t moff = 0;     ///< ms. Main media: its position in the main medium; an advertisement: where it plays.
    std::uint32_t toff = 0;     ///< ms on the common timeline.
    std::uint32_t duration = 0; ///< ms
    std::string verId;          ///< At most 36 characters.
    std::string url;
    std::string timeUrl; ///< The advertisement's tracking address; empty for none.
};
using MultiSourceUnit = _tag_QM2MULTISRCUNITINFO;

/// The units of a multi-source list in the order they play, and the arithmetic that puts them on one timeline.
/// Not thread-safe: its users guard it with their own lock.
class MultiSourceUnitList {
public:
    static constexpr QM2Result kCannotOpen = 257;

    std::size_t size() const { return m_units.size(); }
    bool empty() const { return m_units.empty(); }
    /// The first unit for an index out of range. The list must not be empty.
    const MultiSourceUnit& unit(std::size_t index) const;
    MultiSourceUnit& unit(std::size_t index);
    void append(MultiSourceUnit unit);
    void insertBefore(std::size_t index, MultiSourceUnit unit);
    void clear();
    std::uint32_t totalDuration() const { return m_total; }
    std::uint32_t advertisementDuration() const { return m_advertisements; }

    /// The list file ("mulitsrclist", whose name is spelt so in the files): 0, kCannotOpen, 1 for no list.
    QM2Result readListFile(const std::filesystem::path& path);
    /// The advertisements for a main medium of `mainDurationMs`; 2 unless the list holds one unit.
    QM2Result readAdvertisementFile(const std::filesystem::path& path, std::uint32_t mainDurationMs);

    void recomputeOffsets();
    std::int64_t baseTime(std::size_t index) const;
    std::int64_t baseTimeResumed(std::size_t index, std::uint32_t mediaMs) const;

    struct Switch {
        std::optional<std::uint32_t> positionMs; ///< Within the main medium; none when it plays to its end.
        std::optional<std::size_t> next;         ///< The unit to open after it.
    };
    Switch switchPosition(std::size_t index, std::uint32_t mediaMs) const;

    struct Place {
        std::size_t mainUnit = 0;
        std::uint32_t mediaMs = 0;
    };
    /// 2 at or beyond the end, 1 for an empty list or no main unit before the position.
    QM2Result map(std::uint32_t timelineMs, Place& place) const;

    struct Run {
        std::size_t first = 0;
        std::size_t count = 0;
        std::uint32_t durationMs = 0;
    };
    /// The advertisements from `index` on that play at the same place; 2 for a main unit or an index beyond.
    QM2Result mergeRun(std::size_t index, Run& run) const;

    // Corrections once the real lengths are known.
    void correctMainDuration(std::size_t index, std::uint32_t realMs);
    void correctAdvertisementRun(const Run& run, std::uint32_t realMs);
    void correctStop(std::size_t mainUnit, std::size_t next, std::uint32_t reachedMs);
    void correctMainEnd(std::size_t index, std::uint32_t lastTimestampMs);

private:
    void insertAdvertisement(MultiSourceUnit unit);

    std::vector<MultiSourceUnit> m_units;
    std::uint32_t m_total = 0;
    std::uint32_t m_advertisements = 0;
};

/// Lists that are named in URLs by id, since no address may travel in one. Ids are small, positive and never reused.
class UnitListRegistry {
public:
    static std::uint32_t add(std::shared_ptr<MultiSourceUnitList> list);
    static void remove(std::uint32_t id);
    static std::shared_ptr<MultiSourceUnitList> find(std::uint32_t id);
};

} // namespace intake
