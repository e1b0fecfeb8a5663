#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace zr {

std::optional<std::string> readFile(const std::filesystem::path& path);

enum class FileAccess { Everyone, OwnerOnly };

/// Writes beside the file and renames, so a failure leaves the old content whole.
bool writeFile(const std::filesystem::path& path, std::string_view content, FileAccess access = FileAccess::Everyone);

/// Makes text from outside fit to be one path component: separators, control characters and the dots of ".." become
/// underscores.
std::string safeFileName(std::string_view text);

/// Deletes the oldest regular files with this extension (".log") until at most `keep` are left. Best effort.
void keepNewestFiles(const std::filesystem::path& folder, std::string_view extension, std::size_t keep);

} // namespace zr
