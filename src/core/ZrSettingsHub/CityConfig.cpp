/*
 * Loads a table of cities from one of two XML files and answers lookups in it by index, id, value
 * text or UTC offset. parseCities turns the file's text into items, one static table keeps them,
 * and the free functions forward to it. Loading has to come first: until then the table is empty,
 * an index yields an empty text and a search yields 0. Nothing here is locked, and a further load
 * can move the items, which invalidates spans and pointers handed out earlier.
 */
#include "CityConfig.h"

#include "LocalConfig.h"
#include "adapters/host/Folders.h"
#include "base/Files.h"
#include "base/Text.h"
#include "src/common/ZrJournal/Log.h"

#include <QXmlStreamReader>
#include <algorithm>
#include <charconv>
#include <optional>
#include <vector>

namespace {

constexpr zr::Logger kLog{"ZrSettingsHub"};
constexpr std::size_t kMaxFieldBytes = 99;

std::string field(const QString& text) {
    return std::string(zr::utf8Prefix(text.toStdString(), kMaxFieldBytes));
}

// Enters the root element whatever its name, then takes its timezone children and skips the others
// with all they contain. An XML error met on the way discards the items read so far.
std::vector<CITY_ITEM> parseCities(const std::string& text) {
    QXmlStreamReader xml(QByteArray::fromStdString(text));
    std::vector<CITY_ITEM> items;
    xml.readNextStartElement();
    while (xml.readNextStartElement()) {
        if (xml.name() != "timezone") {
            xml.skipCurrentElement();
            continue;
        }
        // Copied before the text is read: readElementText moves the reader on to the end tag,
        // where these attributes are no longer available.
        const QXmlStreamAttributes attributes = xml.attributes();
        items.push_back({field(xml.readElementText(QXmlStreamReader::SkipChildElements)),
                         field(attributes.value("id").toString()), field(attributes.value("value").toString())});
    }
    return xml.hasError() ? std::vector<CITY_ITEM>() : items;
}

/// The seconds after "offset " in a value, as a number: a text search for "+1" would also find "+10".
std::optional<int> utcOffsetOf(const std::string& value) {
    constexpr std::string_view kKey = "offset ";
    const std::size_t at = value.rfind(kKey);
    if (at == std::string::npos)
        return std::nullopt;
    int seconds = 0;
    const char* first = value.data() + at + kKey.size();
    const char* last = value.data() + value.size();
    const auto [end, error] = std::from_chars(first, last, seconds);
    // The number must fill the rest of the value: "offset 19800" gives 19800, while "offset
    // 19800s" gives nothing.
    return error == std::errc() && end == last ? std::optional(seconds) : std::nullopt;
}

class ZrCityConfig {
public:
    static ZrCityConfig& instance() {
        static ZrCityConfig config;
        return config;
    }

    int InitializeCityConfig(bool chinese) {
        const auto text = zr::readFile(zr::configFolder() / (chinese ? "timezones-zh.xml" : "timezones-en.xml"));
        if (!text) {
            kLog.critical("timezone file not exist!!!");
            return -1;
        }
        const std::vector<CITY_ITEM> items = parseCities(*text);
        m_items.insert(m_items.end(), items.begin(), items.end());
        return items.empty() ? -1 : 0;
    }

    std::span<const CITY_ITEM> items() const { return m_items; }

    // A negative index turns into a huge unsigned number, so one comparison rejects both ends.
    // m_none lives as long as the table, which keeps the reference, and a c_str() taken from it,
    // valid.
    const CITY_ITEM& at(int index) const { return std::size_t(index) < m_items.size() ? m_items[index] : m_none; }

    template <typename Test>
    int indexOf(Test test) const {
        const auto found = std::ranges::find_if(m_items, test);
        // 0 is also the index of the first city, so a caller cannot tell a miss from a match
        // there.
        return found == m_items.end() ? 0 : int(found - m_items.begin());
    }

private:
    std::vector<CITY_ITEM> m_items;
    const CITY_ITEM m_none;
};

} // namespace

int InitializeCityConfig(bool chinese) {
    return ZrCityConfig::instance().InitializeCityConfig(chinese);
}

std::span<const CITY_ITEM> GetTotalCityItems() {
    return ZrCityConfig::instance().items();
}

const char* GetCityValue(int index) {
    return ZrCityConfig::instance().at(index).value.c_str();
}

const char* GetCurCity() {
    return ZrCityConfig::instance().at(localConfigInstance()->GetCurAddDeviceIndex()).name.c_str();
}

const char* CurAddDeviceCityValue() {
    return GetCityValue(localConfigInstance()->GetCurAddDeviceIndex());
}

int GetIndexByCityId(const char* id) {
    return ZrCityConfig::instance().indexOf([&](const CITY_ITEM& city) { return id && city.id == id; });
}

int GetIndexByTimeZone(const char* text) {
    return ZrCityConfig::instance().indexOf(
        [&](const CITY_ITEM& city) { return text && city.value.find(text) != std::string::npos; });
}

int GetIndexByUtcOffset(int offsetSeconds) {
    constexpr int kSecondsPerHour = 3600;
    return ZrCityConfig::instance().indexOf([&](const CITY_ITEM& city) {
        const std::optional<int> seconds = utcOffsetOf(city.value);
        // Division truncates towards zero: 19800 and 18000 both give 5, and -12600 gives -3. A
        // value without a readable offset is passed over.
        return seconds && *seconds / kSecondsPerHour == offsetSeconds / kSecondsPerHour;
    });
}
