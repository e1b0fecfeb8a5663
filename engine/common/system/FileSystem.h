// Folders and facts about files. The W forms take and give wide text. The int results are those of CommonResult.h.
#pragma once

#include <cstdint>
#include <string>

struct FileInfo {
    enum Attribute : uint32_t { ReadOnly = 1, Hidden = 2, Directory = 8, Normal = 16 };

    uint32_t attributes = 0; ///< Normal only when no other applies
    uint32_t size = 0;       ///< the low 32 bits
    uint32_t created = 0;    ///< seconds since 1970 UTC, like the next two
    uint32_t accessed = 0;
    uint32_t written = 0;
};

enum class DirFilter { Files = 0, Directories = 1, Both = 2 };

struct DirListing;

/// Lists a folder, given with a trailing "/", or the matches of a wildcard in the last part of a path; by name.
DirListing* DirOpen(const char* pattern, DirFilter filter);
DirListing* DirOpenW(const wchar_t* pattern, DirFilter filter);
void DirClose(DirListing* listing);
inline constexpr auto DirOpenEx = DirOpen;
inline constexpr auto DirOpenExW = DirOpenW;
inline constexpr auto DirCloseW = DirClose;

/// The next entry; false at the end.
bool DirReadInfo(DirListing* listing, std::string* path, FileInfo* info);
bool DirReadInfoW(DirListing* listing, std::wstring* path, FileInfo* info);
bool DirRead(DirListing* listing, std::string* path, bool* isDirectory);
bool DirReadW(DirListing* listing, std::wstring* path, bool* isDirectory);

bool GetFileInfo(FileInfo* info, const char* path);
bool GetFileInfoW(FileInfo* info, const wchar_t* path);

/// The bytes that this user may still write on the disk of `path`. 1 when the query fails, 2 without a path.
int GetDiskFreeBytes(const char* path, uint64_t* bytes);
int GetDiskFreeBytesW(const wchar_t* path, uint64_t* bytes);

/// The running program's folder, with its trailing "/". 1 when it does not fit.
int GetModuleDir(char* buffer, size_t size);
int GetModuleDirW(wchar_t* buffer, size_t size);

/// One level, and only an empty folder.
bool MakeDir(const char* path);
bool MakeDirW(const wchar_t* path);
bool RemoveDir(const char* path);
bool RemoveDirW(const wchar_t* path);

bool IsDirectory(const char* path);
bool IsDirectoryW(const wchar_t* path);
