#include "ConfigurationCheck.h"

#include "adapters/host/Keys.h"
#include "src/core/ZrSettingsHub/HostConfig.h"
#include "src/net/http/HttpClient.h"

#include <QCoreApplication>
#include <algorithm>
#include <array>

namespace {

/// Those that the sign-in itself needs: the application's credential, and the cipher of the reply's secret.
constexpr std::array kSignInKeys{"applicationProductKey", "applicationProductSecret", "aesKey", "aesIv"};

} // namespace

QString ConfigurationProblem() {
    if (!zr::IsHostConfigComplete())
        return QCoreApplication::translate(
            "ConfigurationCheck",
            "The service's address is missing: the file config/host_config.json is missing or damaged. "
            "Please reinstall the program.");
    if (std::ranges::any_of(kSignInKeys, [](const char* name) { return zr::builtInKey(name).empty(); }))
        return QCoreApplication::translate(
            "ConfigurationCheck", "The program's keys are missing: the file config/keys.json is missing or incomplete. "
                                  "Please reinstall the program.");
    if (zr::HttpClient::IsCertificateRefused())
        return QCoreApplication::translate(
            "ConfigurationCheck", "The service's certificate could not be verified. Please check that the file "
                                  "bundle/certificate.crt is in place, or reinstall the program.");
    return {};
}
