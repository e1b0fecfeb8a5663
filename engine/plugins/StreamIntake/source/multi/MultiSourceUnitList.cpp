/*
 * Keeps main media and advertisements in playing order and turns their lengths into positions on
 * one common timeline. A reader fills the list, recomputeOffsets lays the units out, and map,
 * baseTime and switchPosition translate between places in a medium and places on the timeline. An
 * advertisement inside a medium stands behind it in the list, although the rest of that medium
 * plays after it; much of the arithmetic follows from that. Once real lengths are known, the
 * correct functions move the stored places.
 */
#include "MultiSourceUnitList.h"
#include "base/Files.h"
#include "engine/plugins/StreamIntake/xml/CXmlDoc.h"

#include <algorithm>
#include <charconv>
#include <map>

namespace intake {
namespace {

constexpr std::size_t kVerIdLength = 36;
constexpr std::uint32_t kMsPerMinute = 60000;
constexpr std::uint32_t kMainEndSlackMs = 100;

std::optional<std::string> readText(const std::filesystem::path& path) {
    return zr::readFile(path);
}

// Text that does not begin with a number gives 0, as does one too large for 64 bits. Digits before
// other text count, so "15.5" gives 15.
std::int64_t number(const std::string& text) {
    std::int64_t value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

// Clamps instead of wrapping: a negative difference becomes 0, where a plain cast would make it a
// huge offset.
std::uint32_t ms(std::int64_t value) {
    return static_cast<std::uint32_t>(std::clamp<std::int64_t>(value, 0, UINT32_MAX));
}

} // namespace

const MultiSourceUnit& MultiSourceUnitList::unit(std::size_t index) const {
    return m_units.at(index < m_units.size() ? index : 0);
}

MultiSourceUnit& MultiSourceUnitList::unit(std::size_t index) {
    return m_units.at(index < m_units.size() ? index : 0);
}

void MultiSourceUnitList::append(MultiSourceUnit unit) {
    m_units.push_back(std::move(unit));
}

void MultiSourceUnitList::insertBefore(std::size_t index, MultiSourceUnit unit) {
    // An index past the end appends. Offsets and totals stay as they were, so recomputeOffsets has
    // to follow.
    m_units.insert(m_units.begin() + static_cast<std::ptrdiff_t>(std::min(index, m_units.size())), std::move(unit));
}

void MultiSourceUnitList::clear() {
    m_units.clear();
    m_total = m_advertisements = 0;
}

void MultiSourceUnitList::insertAdvertisement(MultiSourceUnit unit) {
    // Advertisements at one offset keep their order, and play before the main media that starts there.
    const auto before = std::ranges::find_if(m_units, [&](const MultiSourceUnit& u) {
        return (u.kind == MultiSourceUnit::Main && u.moff >= unit.moff) ||
               (u.kind == MultiSourceUnit::Advertisement && u.moff > unit.moff);
    });
    // With media at 0 and 60000, an advertisement for 20000 or for 60000 lands between the two,
    // and one for 0 goes to the front.
    m_units.insert(before, std::move(unit));
}

QM2Result MultiSourceUnitList::readListFile(const std::filesystem::path& path) {
    const auto text = readText(path);
    if (!text)
        return kCannotOpen;
    CXmlDoc xml;
    if (!xml.LoadDocument(*text) || !xml.SeekElement("mulitsrclist") || !xml.EnterElement() ||
        !xml.SeekElement("videolist") || !xml.EnterElement())
        return QERR_UNKNOWN;
    // Clearing waits until the video list has been found, so a file that fails before that leaves
    // the present units alone.
    clear();
    std::uint32_t mainOffset = 0;
    while (xml.SeekElement("seg")) {
        const std::uint32_t duration = ms(number(xml.attribute("duration").value_or("0")));
        append({.kind = MultiSourceUnit::Main, .moff = mainOffset, .duration = duration, .url = xml.text()});
        mainOffset += duration;
        m_total += duration;
    }
    xml.LeaveElement();
    if (xml.SeekElement("advlist") && xml.EnterElement()) {
        while (xml.SeekElement("seg")) {
            const std::uint32_t duration = ms(number(xml.attribute("duration").value_or("0")));
            insertAdvertisement({.kind = MultiSourceUnit::Advertisement,
                                 .moff = ms(number(xml.attribute("offset").value_or("0"))),
                                 .duration = duration,
                                 .url = xml.text()});
            m_total += duration;
            // recomputeOffsets sums the total afresh but does not touch this share, so it has to
            // be counted here.
            m_advertisements += duration;
        }
    }
    recomputeOffsets();
    return m_units.empty() ? QERR_UNKNOWN : QM2_OK;
}

QM2Result MultiSourceUnitList::readAdvertisementFile(const std::filesystem::path& path, std::uint32_t mainMs) {
    if (m_units.size() != 1)
        return QM2_ERR_INVALID_PARAM;
    const auto text = readText(path);
    if (!text)
        return kCannotOpen;
    CXmlDoc xml;
    if (xml.LoadDocument(*text) && xml.SeekElement("root") && xml.EnterElement() && xml.SeekElement("InfoList") &&
        xml.EnterElement()) {
        while (xml.SeekElement("Info") && xml.EnterElement()) {
            if (!xml.SeekElement("StartTime"))
                break;
            const std::int64_t start = number(xml.text());
            if (!xml.SeekElement("AdList") || !xml.EnterElement())
                break;
            bool stopped = false;
            while (!stopped && xml.SeekElement("Ad") && xml.EnterElement()) {
                const auto field = [&](std::string_view name) -> std::optional<std::string> {
                    // Steps out of the element and in again before it searches, so that a find
                    // does not depend on where the one before it ended.
                    xml.LeaveElement();
                    xml.EnterElement();
                    return xml.SeekElement(name) ? std::optional(xml.text()) : std::nullopt;
                };
                const auto verId = field("VerID");
                const auto source = field("VerSRC");
                const auto playTime = field("PlayTime");
                const auto more = field("moretime");
                const auto less = field("lesstime");
                const auto timeUrl = field("TimeURL");
                xml.LeaveElement();
                if (!verId || !source || !playTime || !more || !less || !timeUrl) {
                    // A missing field ends the reading of the whole file, not just of this entry.
                    // The advertisements taken so far stay, and the result is still QM2_OK.
                    stopped = true;
                    break;
                }
                if (source->find("http") == std::string::npos)
                    continue;
                const std::uint32_t moreMs = ms(number(*more) * kMsPerMinute);
                const std::uint32_t lessMs = ms(number(*less) * kMsPerMinute);
                // The limits are in minutes and both exclude: with 10 and 30, a medium of 600000
                // ms or less is skipped, and so is one of 1800000 ms or more. An upper limit of 0
                // means none.
                if (moreMs >= mainMs || (lessMs != 0 && mainMs >= lessMs))
                    continue;
                // StartTime and PlayTime are in seconds: 90 becomes 90000 ms and "15.5" becomes
                // 15500 ms. A negative start stands for the end of the medium.
                MultiSourceUnit ad{.kind = MultiSourceUnit::Advertisement,
                                   .moff = start < 0 ? mainMs : ms(start * 1000),
                                   .duration = ms(static_cast<std::int64_t>(std::stod(*playTime) * 1000)),
                                   .verId = verId->substr(0, kVerIdLength),
                                   .url = *source,
                                   .timeUrl = timeUrl->find("http") != std::string::npos ? *timeUrl : std::string{}};
                m_total += ad.duration;
                m_advertisements += ad.duration;
                if (start < 0 || ad.moff >= mainMs) {
                    // switchPosition passes over places beyond the medium's end, so later ones are
                    // pulled back to it. Appending keeps them in the order of the file.
                    ad.moff = mainMs;
                    append(std::move(ad));
                } else {
                    insertAdvertisement(std::move(ad));
                }
            }
            xml.LeaveElement();
            xml.LeaveElement();
            if (stopped)
                break;
        }
    }
    recomputeOffsets();
    return QM2_OK;
}

// With a medium of 60000 and advertisements of 5000 at 20000 and 40000, the running sum at the
// first is 60000, so its offset is 20000 + 60000 - 60000 = 20000; at the second it is 65000, which
// gives 45000. An advertisement at the medium's end takes the running sum itself.
void MultiSourceUnitList::recomputeOffsets() {
    std::uint32_t running = 0;
    const MultiSourceUnit* main = nullptr;
    m_total = 0;
    for (MultiSourceUnit& u : m_units) {
        u.toff = running;
        if (u.kind == MultiSourceUnit::Main) {
            main = &u;
        } else if (main && u.moff < main->moff + main->duration) {
            // Inside the main medium: where it plays there, counting the advertisements placed before it.
            u.toff = ms(std::int64_t{u.moff} + running - main->moff - main->duration);
        }
        running += u.duration;
        m_total += u.duration;
    }
}

std::int64_t MultiSourceUnitList::baseTime(std::size_t index) const {
    std::int64_t sum = 0;
    const MultiSourceUnit* main = nullptr;
    for (std::size_t i = 0; i < index && i < m_units.size(); ++i) {
        sum += m_units[i].duration;
        if (m_units[i].kind == MultiSourceUnit::Main)
            main = &m_units[i];
    }
    // The sum counts the whole medium, but only the part before the advertisement has played, so
    // the rest comes off: 60000 - (60000 - 20000) = 20000.
    if (index < m_units.size() && m_units[index].kind == MultiSourceUnit::Advertisement && main &&
        m_units[index].moff < main->moff + main->duration)
        sum -= std::int64_t{main->moff} + main->duration - m_units[index].moff;
    return sum;
}

// Here mediaMs is on the same scale as moff, so a caller adds the medium's own moff to a position
// inside it. With an advertisement of 5000 at 20000, resuming at 30000 gives a base of 5000, and
// the frame at 30000 shows at 35000. The loop stops at the first later place, so it relies on the
// list being in order.
std::int64_t MultiSourceUnitList::baseTimeResumed(std::size_t index, std::uint32_t mediaMs) const {
    std::int64_t base = unit(index).toff;
    for (std::size_t i = index + 1; i < m_units.size() && m_units[i].moff <= mediaMs; ++i)
        base += m_units[i].duration;
    return base;
}

MultiSourceUnitList::Switch MultiSourceUnitList::switchPosition(std::size_t index, std::uint32_t mediaMs) const {
    Switch result;
    if (index >= m_units.size() || m_units[index].kind != MultiSourceUnit::Main)
        return result;
    const MultiSourceUnit& main = m_units[index];
    const std::uint64_t end = std::uint64_t{main.moff} + main.duration;
    for (std::size_t i = index + 1; i < m_units.size(); ++i) {
        const MultiSourceUnit& u = m_units[i];
        if (u.kind == MultiSourceUnit::Main) {
            result.next = i;
            return result;
        }
        // A place equal to the current position counts as played; otherwise the medium would stop
        // at the same advertisement again after coming back from it.
        if (u.moff <= std::uint64_t{main.moff} + mediaMs || u.moff > end)
            continue;
        result.next = i;
        if (u.moff != end)
            result.positionMs = u.moff - main.moff;
        return result;
    }
    return result;
}

QM2Result MultiSourceUnitList::map(std::uint32_t timelineMs, Place& place) const {
    if (m_units.empty())
        return 1;
    if (timelineMs >= m_total)
        return 2;
    std::size_t holder = 0;
    for (std::size_t i = 0; i < m_units.size(); ++i) {
        // The last unit that starts at or before the position wins. An advertisement also holds
        // the stretch of the medium that plays after it, as that has no unit of its own.
        if (m_units[i].toff <= timelineMs)
            holder = i;
    }
    std::optional<std::size_t> main;
    for (std::size_t i = 0; i <= holder; ++i) {
        if (m_units[i].kind == MultiSourceUnit::Main)
            main = i;
    }
    if (!main)
        return 1;
    const MultiSourceUnit& b = m_units[*main];
    const MultiSourceUnit& c = m_units[holder];
    place.mainUnit = *main;
    if (holder == *main) {
        place.mediaMs = timelineMs - b.toff;
        return QM2_OK;
    }
    // Before the advertisement's place, so that playing on reaches it again; never before the medium's start.
    const std::int64_t media = std::int64_t{c.moff} - b.moff + (std::int64_t{timelineMs} - c.toff) - c.duration;
    // With an advertisement of 5000 at 20000, timeline position 30000 gives 20000 + 10000 - 5000 =
    // 25000, while 22000, inside the advertisement, gives 17000.
    place.mediaMs = ms(media);
    return QM2_OK;
}

QM2Result MultiSourceUnitList::mergeRun(std::size_t index, Run& run) const {
    if (index >= m_units.size() || m_units[index].kind != MultiSourceUnit::Advertisement)
        return QM2_ERR_INVALID_PARAM;
    run = {index, 1, m_units[index].duration};
    for (std::size_t i = index + 1; i < m_units.size(); ++i) {
        if (m_units[i].kind != MultiSourceUnit::Advertisement || m_units[i].moff != m_units[index].moff)
            break;
        ++run.count;
        run.durationMs += m_units[i].duration;
    }
    return QM2_OK;
}

void MultiSourceUnitList::correctMainDuration(std::size_t index, std::uint32_t realMs) {
    // A real length of 0 means that it is not known, and the listed one stays.
    if (index >= m_units.size() || realMs == 0 || m_units[index].duration == realMs)
        return;
    MultiSourceUnit& main = m_units[index];
    main.duration = realMs;
    const std::uint32_t end = main.moff + realMs;
    for (std::size_t i = index + 1; i < m_units.size(); ++i) {
        // Places past the new end come back to it, since switchPosition would pass over them: when
        // 60000 shrinks to 58000, an advertisement at 60000 moves to 58000.
        if (m_units[i].moff > end)
            m_units[i].moff = end;
        if (m_units[i].kind == MultiSourceUnit::Main)
            break;
    }
    recomputeOffsets();
}

void MultiSourceUnitList::correctAdvertisementRun(const Run& run, std::uint32_t realMs) {
    if (realMs == 0 || realMs == run.durationMs || run.count == 0 || run.first + run.count > m_units.size())
        return;
    const std::int64_t difference = std::int64_t{realMs} - run.durationMs;
    const std::uint32_t toff = m_units[run.first].toff;
    for (std::size_t i = run.first; i < run.first + run.count; ++i) {
        // The real length is known only for the run as a whole, so the last unit carries all of it
        // and the others none. As they share one offset, map picks that last unit and subtracts
        // the full length. Units of 5000 and 10000 that really take 14000 become 0 and 14000, and
        // what follows moves 1000 earlier.
        m_units[i].duration = i + 1 == run.first + run.count ? realMs : 0;
        m_units[i].toff = toff;
    }
    for (std::size_t i = run.first + run.count; i < m_units.size(); ++i)
        m_units[i].toff = ms(m_units[i].toff + difference);
    m_total = ms(m_total + difference);
    m_advertisements = ms(m_advertisements + difference);
}

void MultiSourceUnitList::correctStop(std::size_t mainUnit, std::size_t next, std::uint32_t reachedMs) {
    if (mainUnit >= m_units.size() || next >= m_units.size())
        return;
    const std::int64_t nextMoff = m_units[next].moff;
    const std::int64_t shift = std::int64_t{reachedMs} + m_units[mainUnit].moff - nextMoff;
    // For a medium at 0 whose stop was planned at 20000 but came at 20400, the advertisement moves
    // to 20400 and its timeline offset grows by 400.
    for (std::size_t i = next; i < m_units.size() && m_units[i].moff < reachedMs; ++i) {
        m_units[i].moff = reachedMs;
        m_units[i].toff = ms(m_units[i].toff + shift);
    }
}

void MultiSourceUnitList::correctMainEnd(std::size_t index, std::uint32_t lastTimestampMs) {
    if (index >= m_units.size())
        return;
    MultiSourceUnit& main = m_units[index];
    const std::int64_t difference = std::int64_t{lastTimestampMs} - main.duration;
    if (std::abs(difference) <= kMainEndSlackMs)
        return;
    // For a medium at 0 listed with 60000 whose last timestamp is 59500, an advertisement at 60000
    // moves to 59500 and its offset drops by 500. A difference of up to 100 ms has already been
    // let pass.
    for (std::size_t i = index + 1; i < m_units.size(); ++i) {
        if (m_units[i].moff == main.duration) {
            m_units[i].moff = lastTimestampMs;
            m_units[i].toff = ms(m_units[i].toff + difference);
        }
    }
    main.duration = lastTimestampMs;
    m_total = ms(m_total + difference);
}

// ---- Registry ----

namespace {

struct Registry {
    std::mutex mutex;
    std::map<std::uint32_t, std::weak_ptr<MultiSourceUnitList>> lists;
    std::uint32_t lastId = 0;
};

Registry& registry() {
    static Registry instance;
    return instance;
}

} // namespace

std::uint32_t UnitListRegistry::add(std::shared_ptr<MultiSourceUnitList> list) {
    Registry& r = registry();
    const std::lock_guard lock(r.mutex);
    // The registry holds a weak reference, so it does not keep a list alive. Counting starts at 1,
    // which leaves 0 free to mean no id.
    r.lists[++r.lastId] = list;
    return r.lastId;
}

void UnitListRegistry::remove(std::uint32_t id) {
    Registry& r = registry();
    const std::lock_guard lock(r.mutex);
    r.lists.erase(id);
}

std::shared_ptr<MultiSourceUnitList> UnitListRegistry::find(std::uint32_t id) {
    Registry& r = registry();
    const std::lock_guard lock(r.mutex);
    const auto found = r.lists.find(id);
    // A list that is already destroyed gives null, just as an unknown id does. The lock covers the
    // lookup, not the list's contents.
    return found == r.lists.end() ? nullptr : found->second.lock();
}

} // namespace intake
