// The transport's own log, FlowRelay.log. Off until it has a folder and is enabled. Any thread.
#pragma once

#include <filesystem>
#include <string_view>

namespace TRB::log {

void setEnabled(bool enabled);
void setFolder(const std::filesystem::path& folder);

/// Writes one line. Never pass tokens, keys or the texts of relayed messages.
void write(std::string_view subject, std::string_view text);

} // namespace TRB::log
