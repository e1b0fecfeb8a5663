/*
 * Fills the three log levels from a JSON file; the defaults stand in for what it lacks.
 */
#include "LogLevels.h"

#include "adapters/host/Folders.h"
#include "base/Files.h"
#include "src/core/ZrSettingsHub/JsonFile.h"

LogLevels LogLevels::load() {
    // A file that cannot be read counts as empty text.
    const std::string text = zr::readFile(zr::configFolder() / "log_config.json").value_or("");
    const auto settings = zr::JsonValue::parse(text, nullptr, false);
    LogLevels levels;
    zr::KeyReader(settings)
        .read("PlayerLevel", levels.player)
        .read("FlowRelayLevel", levels.flowRelay)
        .read("ZdeskClientLevel", levels.client);
    return levels;
}
