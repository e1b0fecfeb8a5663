// For targets that link the source plug-in's core without its live source, the one caller of the transport.
#include "flowrelay/include/FlowRelay.h"

std::int32_t TRB::KX_player_read_data(TsHandle, unsigned char*, std::int32_t) {
    return -1;
}
