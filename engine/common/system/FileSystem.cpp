#include "FileSystem.h"

#include "adapters/host/Folders.h"
#include "engine/common/CommonResult.h"
#include "engine/platform/PlatString.h"

#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <set>

namespace fs = std::filesystem;

struct DirListing {
    DirFilter filter;
    std::set<std::string> unread;
};

namespace {

template <typename Char>
int deliver(const std::basic_string<Char>& text, Char* buffer, size_t size) {
    if (text.size() >= size)
        return kCommonRefused;
    std::copy_n(text.c_str(), text.size() + 1, buffer);
    return kCommonOk;
}

std::string moduleDir() {
    return zr::GetModuleFolder() / "";
}

} // namespace

DirListing* DirOpen(const char* pattern, DirFilter filter) {
    const fs::path folder = fs::path(pattern).parent_path();
    std::string mask = fs::path(pattern).filename();
    if (mask.empty() || mask == "*.*")
        mask = "*";

    auto* listing = new DirListing{filter, {}};
    std::error_code error;
    for (fs::directory_iterator entry(folder.empty() ? "." : folder, error); entry != end(entry);
         entry.increment(error)) {
        const fs::path name = entry->path().filename();
        if (fnmatch(mask.c_str(), name.c_str(), 0) == 0)
            listing->unread.insert(folder / name);
    }
    return listing;
}

DirListing* DirOpenW(const wchar_t* pattern, DirFilter filter) {
    return DirOpen(PlatNarrow(pattern).c_str(), filter);
}

void DirClose(DirListing* listing) {
    delete listing;
}

bool DirReadInfo(DirListing* listing, std::string* path, FileInfo* info) {
    while (!listing->unread.empty()) {
        *path = listing->unread.extract(listing->unread.begin()).value();
        if (!GetFileInfo(info, path->c_str()))
            continue;
        const DirFilter kind = info->attributes & FileInfo::Directory ? DirFilter::Directories : DirFilter::Files;
        if (listing->filter == kind || listing->filter == DirFilter::Both)
            return true;
    }
    return false;
}

bool DirReadInfoW(DirListing* listing, std::wstring* path, FileInfo* info) {
    std::string narrow;
    const bool found = DirReadInfo(listing, &narrow, info);
    *path = PlatWiden(narrow);
    return found;
}

bool DirRead(DirListing* listing, std::string* path, bool* isDirectory) {
    FileInfo info;
    const bool found = DirReadInfo(listing, path, &info);
    *isDirectory = info.attributes & FileInfo::Directory;
    return found;
}

bool DirReadW(DirListing* listing, std::wstring* path, bool* isDirectory) {
    std::string narrow;
    const bool found = DirRead(listing, &narrow, isDirectory);
    *path = PlatWiden(narrow);
    return found;
}

bool GetFileInfo(FileInfo* info, const char* path) {
    struct statx status {};
    if (statx(AT_FDCWD, path, 0, STATX_BASIC_STATS | STATX_BTIME, &status) != 0)
        return false;
    uint32_t attributes = 0;
    if (!(status.stx_mode & S_IWUSR))
        attributes |= FileInfo::ReadOnly;
    if (fs::path(path).filename().string().starts_with('.'))
        attributes |= FileInfo::Hidden;
    if (S_ISDIR(status.stx_mode))
        attributes |= FileInfo::Directory;

    const auto seconds = [](const statx_timestamp& time) { return static_cast<uint32_t>(time.tv_sec); };
    *info = {attributes == 0 ? FileInfo::Normal : attributes, static_cast<uint32_t>(status.stx_size),
             seconds(status.stx_mask & STATX_BTIME ? status.stx_btime : status.stx_ctime), seconds(status.stx_atime),
             seconds(status.stx_mtime)};
    return true;
}

bool GetFileInfoW(FileInfo* info, const wchar_t* path) {
    return GetFileInfo(info, PlatNarrow(path).c_str());
}

int GetDiskFreeBytes(const char* path, uint64_t* bytes) {
    if (!path || *path == '\0')
        return kCommonBadArgument;
    std::error_code error;
    const fs::space_info space = fs::space(path, error);
    *bytes = error ? 0 : space.available;
    return error ? kCommonRefused : kCommonOk;
}

int GetDiskFreeBytesW(const wchar_t* path, uint64_t* bytes) {
    return GetDiskFreeBytes(PlatNarrow(path).c_str(), bytes);
}

int GetModuleDir(char* buffer, size_t size) {
    return deliver(moduleDir(), buffer, size);
}

int GetModuleDirW(wchar_t* buffer, size_t size) {
    return deliver(PlatWiden(moduleDir()), buffer, size);
}

bool MakeDir(const char* path) {
    std::error_code error;
    return fs::create_directory(path, error);
}

bool MakeDirW(const wchar_t* path) {
    return MakeDir(PlatNarrow(path).c_str());
}

bool RemoveDir(const char* path) {
    return rmdir(path) == 0;
}

bool RemoveDirW(const wchar_t* path) {
    return RemoveDir(PlatNarrow(path).c_str());
}

bool IsDirectory(const char* path) {
    std::error_code error;
    return fs::is_directory(path, error);
}

bool IsDirectoryW(const wchar_t* path) {
    return IsDirectory(PlatNarrow(path).c_str());
}
