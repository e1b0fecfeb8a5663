#pragma once

#include "StandIn.h"
#include "engine/include/QM2ConfigValues.h"

namespace test {

/// What a stand-in's cloud store holds of one camera. Regions count from the newest; a negative index from the end.
class CloudRecordings {
public:
    CloudRecordings(const StandIn& standIn, const std::string& deviceId);

    /// The signed address of a download ("section", "highlights" or "protected"), without the player's scheme.
    std::string address(int region, const std::string& kind = "section") const;
    QM2TimeRange section(int region, int index) const { return period(region, "sections", index); }
    QM2TimeRange event(int region, int index) const { return period(region, "events", index); }
    std::string contentKey() const { return m_recordings["contentKey"].asString(); }

private:
    QM2TimeRange period(int region, const char* list, int index) const;

    std::string m_url;
    std::string m_signedQuery;
    Json::Value m_recordings;
};

} // namespace test
