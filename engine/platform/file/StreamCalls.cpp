/*
 * Opens files and memory as streams and forwards calls on a stream pointer to its virtual methods,
 * with a failure value for a null stream. The open mode decides between a direct file and one
 * written by a background thread. The caller owns the result until it passes it to PlatFileClose.
 */
#include "MemoryStream.h"
#include "WriterStream.h"
#include "engine/platform/PlatString.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>

namespace {

// Read and ReadWrite need an existing file, while the other modes create a missing one. The two
// append modes keep the old content; the Create modes empty the file.
int openFlags(PlatOpenMode mode) {
    switch (mode) {
    case PlatOpenMode::Create:
    case PlatOpenMode::CreateBuffered: return O_WRONLY | O_CREAT | O_TRUNC;
    case PlatOpenMode::Append: return O_WRONLY | O_CREAT | O_APPEND;
    case PlatOpenMode::ReadWrite: return O_RDWR;
    case PlatOpenMode::CreateReadWrite: return O_RDWR | O_CREAT | O_TRUNC;
    case PlatOpenMode::ReadAppend: return O_RDWR | O_CREAT | O_APPEND;
    case PlatOpenMode::Read: break;
    }
    return O_RDONLY;
}

PlatStream* openFile(const std::filesystem::path& path, PlatOpenMode mode, int droppedFlags) {
    constexpr mode_t kPermissions = 0666; // less the user's umask
    std::error_code ignored;
    // Linux lets a directory be opened for reading, which would give a stream whose reads all
    // fail.
    if (std::filesystem::is_directory(path, ignored))
        return nullptr;
    const int descriptor = open(path.c_str(), (openFlags(mode) & ~droppedFlags) | O_CLOEXEC, kPermissions);
    if (descriptor < 0)
        return nullptr;
    // Tests the mode's own flags, not the reduced ones, so a wide append open also starts at the
    // end. O_APPEND by itself moves the position only when something is written.
    if (openFlags(mode) & O_APPEND)
        lseek(descriptor, 0, SEEK_END);
    if (mode == PlatOpenMode::CreateBuffered)
        return new WriterStream(descriptor);
    return new FileStream(descriptor);
}

// A request for zero bytes gives -1 as well.
int64_t failureIfNothing(size_t moved) {
    return moved == 0 ? -1 : static_cast<int64_t>(moved);
}

} // namespace

PlatStream* PlatFileOpen(const std::filesystem::path& path, PlatOpenMode mode) {
    return openFile(path, mode, 0);
}

PlatStream* PlatFileOpenSafe(const char* path, PlatOpenMode mode) {
    return path ? PlatFileOpen(path, mode) : nullptr;
}

PlatStream* PlatFileCreate(const std::filesystem::path& path) {
    return PlatFileOpen(path, PlatOpenMode::Create);
}

PlatStream* PlatFileOpenW(const wchar_t* path, PlatOpenMode mode) {
    // Without O_APPEND the kernel no longer forces each write to the end, so a seek back followed
    // by a write overwrites old content.
    return openFile(PlatNarrow(path), mode, O_APPEND);
}

PlatStream* PlatFileOpenWSafe(const wchar_t* path, PlatOpenMode mode) {
    // Needs no null check: a null path narrows to an empty one, which cannot be opened.
    return PlatFileOpenW(path, mode);
}

PlatStream* PlatFileCreateW(const wchar_t* path) {
    return PlatFileOpenW(path, PlatOpenMode::Create);
}

PlatStream* PlatMemStreamOpen(void* buffer, size_t length) {
    // The caller's buffer is used in place and must outlive the stream. With a null buffer,
    // `length` is ignored and the stream grows as needed.
    return buffer ? new MemoryStream({static_cast<std::byte*>(buffer), length}) : new MemoryStream;
}

size_t PlatFileRead(PlatStream* stream, void* buffer, size_t length) {
    return stream ? stream->read({static_cast<std::byte*>(buffer), length}) : 0;
}

size_t PlatFileWrite(PlatStream* stream, const void* data, size_t length) {
    return stream ? stream->write({static_cast<const std::byte*>(data), length}) : 0;
}

int64_t PlatFileReadEx(PlatStream* stream, void* buffer, size_t length) {
    return failureIfNothing(PlatFileRead(stream, buffer, length));
}

int64_t PlatFileWriteEx(PlatStream* stream, const void* data, size_t length) {
    return failureIfNothing(PlatFileWrite(stream, data, length));
}

int PlatFileSeek(PlatStream* stream, PlatSeekOrigin origin, int32_t offset) {
    return PlatFileSeek64(stream, origin, offset);
}

int PlatFileSeek64(PlatStream* stream, PlatSeekOrigin origin, int64_t offset) {
    return stream ? stream->seek(origin, offset) : -1;
}

int32_t PlatFileTell(PlatStream* stream) {
    // Positions above 2147483647 do not fit; larger files need PlatFileTell64.
    return static_cast<int32_t>(PlatFileTell64(stream));
}

int64_t PlatFileTell64(PlatStream* stream) {
    return stream ? stream->position() : -1;
}

int32_t PlatFileGetLength(PlatStream* stream) {
    return static_cast<int32_t>(PlatFileGetLength64(stream));
}

int64_t PlatFileGetLength64(PlatStream* stream) {
    return stream ? stream->length() : -1;
}

bool PlatFileFlush(PlatStream* stream) {
    return stream && stream->flush();
}

bool PlatFileClose(PlatStream* stream) {
    // Deletes the stream whatever close returns, so the pointer is invalid even after a failure.
    const std::unique_ptr<PlatStream> owned(stream);
    return owned && owned->close();
}

bool PlatFileCloseSafe(PlatStream* stream) {
    return PlatFileClose(stream);
}

size_t PlatFileCopyData(PlatStream* source, PlatStream* destination, size_t length) {
    constexpr size_t kBlockBytes = 128 * 1024;
    std::vector<std::byte> block(std::min(length, kBlockBytes));
    size_t copied = 0;
    while (copied < length) {
        // 300000 bytes move as blocks of 131072, 131072 and 37856. A `length` beyond the source's
        // end copies what is there.
        const size_t read = PlatFileRead(source, block.data(), std::min(block.size(), length - copied));
        const size_t written = PlatFileWrite(destination, block.data(), read);
        copied += written;
        // Stops at the end of the source or when the destination takes less than it was given. In
        // the latter case the source has already moved past the bytes that were not written.
        if (written == 0 || written < read)
            break;
    }
    return copied;
}
