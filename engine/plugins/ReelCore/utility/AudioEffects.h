// The audio-effect properties: an equalizer in the audio decoder, and the output's own effect.
#pragma once

#include "engine/include/QM2MediaOutputStream.h"

class PlayerAudio;

/// A property that is not known is ignored.
QM2Result GetAudioEffect(IQM2MediaOutputStream& stream, PlayerAudio& output, QM2AudioEffect& effect);
QM2Result SetAudioEffect(IQM2MediaOutputStream& stream, PlayerAudio& output, const QM2AudioEffect& effect);
