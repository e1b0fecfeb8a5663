#pragma once

#include <filesystem>
#include <string>

namespace standin {

/// The PEM files of the stand-in's own authority and of the server certificate that all its TLS listeners use.
struct Certificates {
    std::filesystem::path authority;
    std::filesystem::path server; ///< valid for "localhost", 127.0.0.1 and the listening address
    std::filesystem::path serverKey;

    /// Makes the authority unless `folder` holds one, and issues a new server certificate.
    /// @throws std::runtime_error
    static Certificates prepare(const std::filesystem::path& folder, const std::string& address);
};

} // namespace standin
