// Files, memory streams and files with a background writer behind one handle,
// and path helpers. A stream belongs to one thread at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>

class PlatStream;

enum class PlatOpenMode {
    Read = 1,            ///< an existing file
    Create = 2,          ///< write only; emptied or created
    Append = 3,          ///< write only, at the end; created when missing
    ReadWrite = 4,       ///< an existing file
    CreateReadWrite = 5, ///< emptied or created
    ReadAppend = 6,      ///< as Append, and readable
    CreateBuffered = 7,  ///< as Create, but a background thread waits for the disk
};

/// Not the order of the C library.
enum class PlatSeekOrigin { Start = 0, End = 1, Current = 2 };

/// Null when the file cannot be opened.
PlatStream* PlatFileOpen(const std::filesystem::path& path, PlatOpenMode mode);
PlatStream* PlatFileOpenSafe(const char* path, PlatOpenMode mode);
PlatStream* PlatFileCreate(const std::filesystem::path& path);

/// The wide forms only begin at the end in the two append modes: after a seek
/// they write in place.
PlatStream* PlatFileOpenW(const wchar_t* path, PlatOpenMode mode);
PlatStream* PlatFileOpenWSafe(const wchar_t* path, PlatOpenMode mode);
PlatStream* PlatFileCreateW(const wchar_t* path);

/// A stream over the caller's buffer or, with a null buffer, over memory that
/// grows as it is written.
PlatStream* PlatMemStreamOpen(void* buffer, size_t length);

/// Bytes moved; 0 at the end or on failure.
size_t PlatFileRead(PlatStream* stream, void* buffer, size_t length);
size_t PlatFileWrite(PlatStream* stream, const void* data, size_t length);
/// The same with -1 in place of 0.
int64_t PlatFileReadEx(PlatStream* stream, void* buffer, size_t length);
int64_t PlatFileWriteEx(PlatStream* stream, const void* data, size_t length);

/// 0, or -1 on failure. A memory stream stops at its ends, and answers 1 to an
/// unknown origin.
int PlatFileSeek(PlatStream* stream, PlatSeekOrigin origin, int32_t offset);
int PlatFileSeek64(PlatStream* stream, PlatSeekOrigin origin, int64_t offset);

/// -1 on failure.
int32_t PlatFileTell(PlatStream* stream);
int64_t PlatFileTell64(PlatStream* stream);
int32_t PlatFileGetLength(PlatStream* stream);
int64_t PlatFileGetLength64(PlatStream* stream);

bool PlatFileFlush(PlatStream* stream);

/// Frees the handle. False when accepted data did not reach the file, or for
/// null.
bool PlatFileClose(PlatStream* stream);
bool PlatFileCloseSafe(PlatStream* stream);

struct PlatStreamCloser {
    void operator()(PlatStream* stream) const { PlatFileClose(stream); }
};
using PlatStreamPtr = std::unique_ptr<PlatStream, PlatStreamCloser>;

/// Returns the bytes copied.
size_t PlatFileCopyData(PlatStream* source, PlatStream* destination, size_t length);

/// A folder does not count.
bool PlatFileExists(const std::filesystem::path& path);
/// 0 for a missing file, -1 for a null path. A wildcard path gives the size of
/// its first match.
int64_t PlatFileGetSize64(const char* path);
/// The low 32 bits of the size.
uint32_t PlatFileGetSize(const char* path);
/// Copy and move take the destination first, rename the source. Move and rename
/// never replace a file.
bool PlatFileCopy(const std::filesystem::path& to, const std::filesystem::path& from, bool failIfExists);
bool PlatFileMove(const std::filesystem::path& to, const std::filesystem::path& from);
bool PlatFileRename(const std::filesystem::path& from, const std::filesystem::path& to);
bool PlatFileDelete(const std::filesystem::path& path);

bool PlatFileExistsW(const wchar_t* path);
int64_t PlatFileGetSize64W(const wchar_t* path);
uint32_t PlatFileGetSizeW(const wchar_t* path);
bool PlatFileCopyW(const wchar_t* to, const wchar_t* from, bool failIfExists);
bool PlatFileMoveW(const wchar_t* to, const wchar_t* from);
bool PlatFileRenameW(const wchar_t* from, const wchar_t* to);
bool PlatFileDeleteW(const wchar_t* path);
