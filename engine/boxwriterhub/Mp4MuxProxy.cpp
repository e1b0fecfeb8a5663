/*
 * Forwards plain functions to an Mp4MuxManager, which the caller holds as a bare pointer from init
 * to uninit. Functions that take a handle check it before use, and a null one gives false, an
 * empty value or no action. Frames take another path: getcb hands out a closure that calls the
 * manager directly. Completing interrupted files needs no handle, as it works from the journals
 * found in a folder.
 */
#include "Mp4MuxProxy.h"

#include "engine/common/system/WallClock.h"
#include "mp4/CMP4MFPacker.h"
#include "pipeline/Mp4MuxManager.h"

namespace trb {

const char* KX_mp4mux_get_version() {
    return "1.0.0.8307";
}

const char* KX_mp4mux_proxy_get_version() {
    return "1.0.0.7";
}

Mp4MuxManager* KX_mp4mux_proxy_init() {
    // When the object cannot be allocated this gives null instead of throwing, and the other
    // functions accept that null.
    auto* handle = new (std::nothrow) Mp4MuxManager;
    CommonPrintf("KX_mp4mux_proxy_init mp4mux handle:%p, lenth of uint:%d\n", handle,
                 static_cast<int>(sizeof(std::uint32_t)));
    return handle;
}

int KX_mp4mux_proxy_uninit(Mp4MuxManager* handle) {
    CommonPrintf("handle:%p, uninit.\n", handle);
    // Deleting null does nothing, so no check is needed. Entries from getcb still hold this
    // pointer and must not be called afterwards.
    delete handle;
    return 0;
}

bool KX_mp4mux_proxy_setlibrary(Mp4MuxManager* handle, const std::string& path) {
    CommonPrintf("handle:%p, path:%s\n", handle, path.c_str());
    return handle && handle->SetMp4Library(path);
}

// The logged pfncb is the address of the parameter, so it tells whether a callback was given but
// cannot identify it.
void KX_mp4mux_proxy_set_callback(Mp4MuxManager* handle, MP4MUXCBPROC callback) {
    // A caller binds its own value into the callback, so no user value comes with it.
    CommonPrintf("handle:%p, setcb, pfncb:%p, usrdata:%p.\n", handle,
                 callback ? static_cast<const void*>(&callback) : nullptr, nullptr);
    if (handle)
        handle->SetCallback(std::move(callback));
}

void KX_mp4mux_proxy_set_file_callback(Mp4MuxManager* handle, MP4MUXFILEPROC callback) {
    if (handle)
        handle->SetFileCallback(std::move(callback));
}

void KX_mp4mux_proxy_set_notice_callback(Mp4MuxManager* handle, MP4MUXNOTICEPROC callback) {
    if (handle)
        handle->SetNoticeCallback(std::move(callback));
}

// The video's type is taken from the stream itself.
bool KX_mp4mux_proxy_set_av_type(Mp4MuxManager* handle, MuxAudioType audio, MuxVideoType video) {
    CommonPrintf("handle:%p, audiotype:%d, videotype:%d\n", handle, static_cast<int>(audio), static_cast<int>(video));
    if (handle)
        handle->SetAudioType(audio);
    // True says only that there was a handle.
    return handle != nullptr;
}

StreamDataCbEntry KX_mp4mux_proxy_getcb(Mp4MuxManager* handle) {
    CommonPrintf("handle:%p\n", handle);
    if (!handle)
        return {};
    // The closure captures the bare pointer and does not keep the manager alive. The cast turns
    // the answer into the plain int that the entry returns.
    return [handle](const Mp4MuxFrame& frame) { return static_cast<int>(handle->StreamDataCb(frame)); };
}

void KX_mp4mux_proxy_startrecord(Mp4MuxManager* handle) {
    CommonPrintf("handle:%p, start\n", handle);
    if (handle)
        handle->StartRecordViaCb();
}

std::string KX_mp4mux_proxy_stoprecord(Mp4MuxManager* handle) {
    CommonPrintf("handle:%p, stop\n", handle);
    return handle ? handle->StopRecordViaCb() : "";
}

std::string KX_mp4mux_proxy_savedpart(Mp4MuxManager* handle) {
    return handle ? handle->SavedPart() : "";
}

bool KX_mp4mux_proxy_startdumpconvert(Mp4MuxManager* handle, const std::filesystem::path& source,
                                      const std::filesystem::path& destination) {
    CommonPrintf("handle:%p, start dumpconvert, sourcePath:%s, dstPath:%s\n", handle, source.c_str(),
                 destination.c_str());
    return handle && handle->DumpConvertFile(source, destination);
}

void KX_mp4mux_proxy_canceldumpconvert(Mp4MuxManager* handle) {
    CommonPrintf("handle:%p, cancel dumpconvert.\n", handle);
    if (handle)
        handle->CancelDumpConvert();
}

InterruptedFiles KX_mp4mux_complete_interrupted(const std::filesystem::path& folder) {
    namespace fs = std::filesystem;
    // The path for an empty name is just what pathFor adds, so the scan follows the journal class
    // if its ending changes.
    const std::string ending = mp4::RecoveryJournal::pathFor("").string();
    // The journals are collected before the first is completed, because completing can delete
    // files, and a folder should not change under its iterator.
    std::vector<fs::path> journals;
    std::error_code error;
    // An error in opening the folder or in advancing ends the scan with what was found so far. One
    // from is_regular_file only skips that entry, since increment sets the error anew.
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        // The name must be longer than the ending, so a file called just like the ending, with no
        // recording's name before it, is passed over.
        if (name.size() > ending.size() && name.ends_with(ending) && entry->is_regular_file(error))
            journals.push_back(entry->path());
    }

    InterruptedFiles files;
    for (const fs::path& journal : journals) {
        // stem() drops only the last extension: with an ending of ".x", "clip.mp4.x" gives
        // "clip.mp4". The ending therefore has to remain a single extension.
        const fs::path file = journal.parent_path() / journal.stem();
        const bool completed = mp4::CMP4MFPacker::CompleteInterrupted(file) == mp4::Result::Ok;
        (completed ? files.completed : files.lost).push_back(file);
    }
    return files;
}

} // namespace trb
