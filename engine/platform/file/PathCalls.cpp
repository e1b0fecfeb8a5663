/*
 * Queries, copies, moves and deletes files by path, reporting failure through return values. The
 * wide functions convert their paths and call the narrow ones, and the size queries also take a
 * glob pattern.
 */
#include "engine/platform/PlatFile.h"
#include "engine/platform/PlatString.h"

#include <glob.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// A file whose name equals the pattern wins, so brackets in a real name are not taken as a
// wildcard. Without a match the path is empty, which makes the size query answer 0.
fs::path firstMatch(const char* pattern) {
    if (PlatFileExists(pattern))
        return pattern;
    glob_t matches{};
    const fs::path first = glob(pattern, 0, nullptr, &matches) == 0 ? matches.gl_pathv[0] : "";
    globfree(&matches);
    return first;
}

} // namespace

bool PlatFileExists(const fs::path& path) {
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    return fs::exists(status) && !fs::is_directory(status);
}

int64_t PlatFileGetSize64(const char* path) {
    if (!path)
        return -1;
    std::error_code error;
    const auto size = fs::file_size(firstMatch(path), error);
    return error ? 0 : static_cast<int64_t>(size);
}

uint32_t PlatFileGetSize(const char* path) {
    // Keeps the low 32 bits: a file of 4 GiB and 5 bytes reports 5.
    return path ? static_cast<uint32_t>(PlatFileGetSize64(path)) : 0;
}

bool PlatFileCopy(const fs::path& to, const fs::path& from, bool failIfExists) {
    std::error_code error;
    return fs::copy_file(from, to, failIfExists ? fs::copy_options::none : fs::copy_options::overwrite_existing, error);
}

bool PlatFileMove(const fs::path& to, const fs::path& from) {
    std::error_code error;
    // A POSIX rename silently replaces an existing file, so the destination is checked first.
    if (fs::exists(to, error))
        return false;
    fs::rename(from, to, error);
    // A rename cannot cross file systems. The source is deleted only after a complete copy; if
    // that deletion fails, both files remain and the result is false.
    if (error == std::errc::cross_device_link)
        return PlatFileCopy(to, from, true) && PlatFileDelete(from);
    return !error;
}

bool PlatFileRename(const fs::path& from, const fs::path& to) {
    return PlatFileMove(to, from);
}

bool PlatFileDelete(const fs::path& path) {
    // Unlike std::filesystem::remove, unlink does not delete an empty directory.
    return unlink(path.c_str()) == 0;
}

bool PlatFileExistsW(const wchar_t* path) {
    return PlatFileExists(PlatNarrow(path));
}

int64_t PlatFileGetSize64W(const wchar_t* path) {
    return path ? PlatFileGetSize64(PlatNarrow(path).c_str()) : -1;
}

uint32_t PlatFileGetSizeW(const wchar_t* path) {
    return PlatFileGetSize(PlatNarrow(path).c_str());
}

bool PlatFileCopyW(const wchar_t* to, const wchar_t* from, bool failIfExists) {
    return PlatFileCopy(PlatNarrow(to), PlatNarrow(from), failIfExists);
}

bool PlatFileMoveW(const wchar_t* to, const wchar_t* from) {
    return PlatFileMove(PlatNarrow(to), PlatNarrow(from));
}

bool PlatFileRenameW(const wchar_t* from, const wchar_t* to) {
    return PlatFileMoveW(to, from);
}

bool PlatFileDeleteW(const wchar_t* path) {
    return PlatFileDelete(PlatNarrow(path));
}
