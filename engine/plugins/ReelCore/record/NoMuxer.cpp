// Takes the place of boxwriterhub, which is not built yet: without a handle, recording is refused.
#include "engine/boxwriterhub/Mp4MuxProxy.h"

namespace trb {

Mp4MuxManager* KX_mp4mux_proxy_init() { return nullptr; }
int KX_mp4mux_proxy_uninit(Mp4MuxManager*) { return 0; }
bool KX_mp4mux_proxy_setlibrary(Mp4MuxManager*, const std::string&) { return false; }
void KX_mp4mux_proxy_set_callback(Mp4MuxManager*, MP4MUXCBPROC) {}
bool KX_mp4mux_proxy_set_av_type(Mp4MuxManager*, MuxAudioType, MuxVideoType) { return false; }
StreamDataCbEntry KX_mp4mux_proxy_getcb(Mp4MuxManager*) { return {}; }
void KX_mp4mux_proxy_startrecord(Mp4MuxManager*) {}
std::string KX_mp4mux_proxy_stoprecord(Mp4MuxManager*) { return {}; }

}  // namespace trb
