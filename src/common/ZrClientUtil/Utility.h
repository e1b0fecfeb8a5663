#pragma once

#include <filesystem>
#include <string>
#include <string_view>

/// Small helpers of the client. Any thread. Folders and host facts are in adapters/host.
namespace zr {

/// The client's version, which the update check compares and the About box shows.
inline constexpr const char* kClientVersion = "1.1000.3.45";

bool ReadFileToString(const std::filesystem::path& path, std::string& content);
bool WriteStringToFile(const std::filesystem::path& path, std::string_view content);

/// The "major.minor.build.revision" that a program of ours carries; "0.0.0.0" for any other file.
std::string GetFileVersion(const std::filesystem::path& path);

/// The service marks a missing position as "null", as nothing, or as 10000 and more.
bool IsCoordinateInvalid(const char* longitude, const char* latitude);
bool IsCoordinateInvalid(double value);

/// Empty, with a line on standard error, for text that is not valid Unicode.
std::string WStringToUtf8(std::wstring_view text);
std::wstring Utf8ToWString(std::string_view text);

// The narrow encoding is UTF-8 whatever the locale, so these only validate.
std::string WStringToAnsi(std::wstring_view text);
std::wstring AnsiToWString(std::string_view text);
std::string Utf8ToAnsi(std::string_view text);
std::string AnsiToUtf8(std::string_view text);

} // namespace zr
