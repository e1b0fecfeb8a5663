/*
 * Holds what one clip does to its components as a set: it closes them, chooses which display the
 * player draws on, and passes a setting to the targets of its route.
 */
#include "Playback.h"

QM2Result Playback::close() {
    if (player)
        player->Close();
    return stream ? stream->Close() : QM2_OK;
}

void Playback::selectDisplay(bool hidden) {
    if (player)
        player->SetDisplay(hidden ? &virtualDisplay : display.get());
}

// With several targets, the last one reached gives the answer.
QM2Result Playback::apply(const QM2Setting& setting, const ConfigRoute& route) {
    QM2Result result = route.withoutTarget;
    if (route.flags & ConfigRoute::kStream)
        result = stream->SetConfig(setting);
    if ((route.flags & ConfigRoute::kDisplay) && display)
        result = display->SetDisplayParam(setting);
    if ((route.flags & ConfigRoute::kPlayer) && player)
        result = player->SetConfig(setting);
    return route.flags & ConfigRoute::kAlwaysOk ? QM2_OK : result;
}
