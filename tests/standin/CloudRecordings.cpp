/*
 * Fetches a camera's recordings once, on construction, and answers from that copy with addresses
 * and time ranges; later changes in the service are not seen.
 */
#include "CloudRecordings.h"

#include "base/Crypto.h"

namespace test {

CloudRecordings::CloudRecordings(const StandIn& standIn, const std::string& deviceId)
    : m_url(standIn.url()), m_recordings(standIn.control("recordings", json({{"id", deviceId}}))) {
    const Json::Value device = standIn.device(deviceId);
    const std::string query = "client_id=" + device["productKey"].asString() + "&device_id=" + deviceId +
                              "&token=" + device["token"].asString();
    // The order differs on purpose: the channel stands last in the address but directly after the
    // secret in the signed text.
    m_signedQuery = query + "&channel_id=2&sig=" +
                    zr::crypto::toHex(zr::crypto::md5(device["productSecret"].asString() + "&channel_id=2&" + query));
}

std::string CloudRecordings::address(int region, const std::string& kind) const {
    return m_url + m_recordings["regions"][region]["path"].asString() + "/orbet/v6/" + kind + "/download?" +
           m_signedQuery;
}

QM2TimeRange CloudRecordings::period(int region, const char* list, int index) const {
    const Json::Value& periods = m_recordings["regions"][region][list];
    // With five periods, -1 becomes 5 - 1 = 4, the last one.
    const Json::Value& found = periods[index < 0 ? int(periods.size()) + index : index];
    return {found["start"].asInt64(), found["end"].asInt64()};
}

} // namespace test
