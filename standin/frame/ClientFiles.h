#pragma once

#include "Module.h"

namespace standin {

/// Every host at the stand-in's one address.
Endpoints defaultEndpoints(const Options& options, const std::string& url);

/// Brings config/ and bundle/ of `clientDir` up to date with those beside the program.
void copyDefaultConfiguration(const std::filesystem::path& clientDir);

/// Writes what points a client at the stand-in: bundle/certificate.crt, then config/host_config.json.
/// @throws std::runtime_error
void writeClientFiles(const Context& context);

} // namespace standin
