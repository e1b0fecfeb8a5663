/*
 * Translates numbered effect properties into configuration calls on the media stream or the audio
 * output. A bit in the property number decides between the two: with it the request concerns the
 * stream's equalizer, without it the output's own effect. Equalizer requests first read the
 * current state, and a change to gains or preset edits that copy and sends the whole structure
 * back. Values arrive in the effect's input list and answers leave in its output list or its name.
 */
#include "AudioEffects.h"

#include <algorithm>

#include "engine/plugins/ReelCore/player/PlayerAudio.h"

namespace {

// The position in this list is the preset number that clients use, so the order must not change.
// "Custom" must stay last, because kCustomPreset is derived from the count: 16 names make it
// number 15.
constexpr const char* kPresetNames[] = {"Default", "Rock", "Pop",       "Bass",  "Treble", "Bass&Treble",
                                        "Country", "Jazz", "Classical", "Blues", "Dance",  "Disco",
                                        "Soft",    "3D",   "Hall",      "Custom"};
constexpr int32_t kPresetCount = std::size(kPresetNames);
constexpr int32_t kCustomPreset = kPresetCount - 1;
constexpr int32_t kBandCount = QM2_EQUALIZER_BAND_COUNT;
constexpr int32_t kMaxGainDb = 12;
constexpr int32_t kPresetNameLimit = 32;
constexpr uint32_t kEqualizerPropertyBit = 0x1000;

QM2Result readEqualizer(IQM2MediaOutputStream& stream, QM2Equalizer& equalizer, QM2EqualizerBands& bands) {
    QM2Result result = stream.GetConfig({QM2_CFG_COMMON_EQUALIZER, equalizer});
    if (result == QM2_OK)
        result = stream.GetConfig({QM2_CFG_COMMON_EQUALIZER_BANDS, bands});
    // The callers use bandCount as the limit for indexing gains, so it is forced into 0 to
    // kBandCount whatever the stream reports.
    equalizer.bandCount = std::clamp(equalizer.bandCount, 0, kBandCount);
    return result;
}

/// Whether the first input value is one of 0 to `count` - 1.
bool picksOneOf(const QM2AudioEffect& effect, int32_t count) {
    // The test for an empty list has to come first, since the others read element 0.
    return !effect.input.empty() && effect.input[0] >= 0 && effect.input[0] < count;
}

QM2Result getEqualizerProperty(IQM2MediaOutputStream& stream, QM2AudioEffect& effect) {
    QM2Equalizer equalizer;
    QM2EqualizerBands bands;
    if (const QM2Result result = readEqualizer(stream, equalizer, bands); result != QM2_OK)
        return result;
    std::vector<int32_t>& output = effect.output;
    switch (effect.property) {
    case QM2_EFFECT_EQ_ENABLE: output = {configValue(stream, QM2_CFG_COMMON_EQUALIZER_ENABLE)}; break;
    case QM2_EFFECT_EQ_BAND_COUNT: output = {kBandCount}; break;
    // Lowest first, so the answer is -12 and 12.
    case QM2_EFFECT_EQ_GAIN_RANGE: output = {-kMaxGainDb, kMaxGainDb}; break;
    case QM2_EFFECT_EQ_BAND_GAIN:
        if (!picksOneOf(effect, equalizer.bandCount))
            return QM2_ERR_INVALID_PARAM;
        output = {equalizer.gains[effect.input[0]]};
        break;
    case QM2_EFFECT_EQ_PRESET: output = {equalizer.preset}; break;
    case QM2_EFFECT_EQ_PRESET_COUNT: output = {kPresetCount}; break;
    case QM2_EFFECT_EQ_PRESET_NAME:
        if (!picksOneOf(effect, kPresetCount))
            return QM2_ERR_INVALID_PARAM;
        // The text goes into name; output keeps what it held.
        effect.name = kPresetNames[effect.input[0]];
        break;
    case QM2_EFFECT_EQ_PRESET_NAME_LIMIT: output = {kPresetNameLimit}; break;
    case QM2_EFFECT_EQ_FREQUENCY_COUNT: output = {bands.bandCount}; break;
    case QM2_EFFECT_EQ_FREQUENCIES: output.assign(bands.centreHz.begin(), bands.centreHz.end()); break;
    case QM2_EFFECT_EQ_ALL_GAINS:
        // Only the bands in use are copied, not the whole array.
        output.assign(equalizer.gains.begin(), equalizer.gains.begin() + equalizer.bandCount);
        break;
    default: break;
    }
    return QM2_OK;
}

// Reads input[0] without checking for an empty list; SetAudioEffect has already refused one.
QM2Result setEqualizerProperty(IQM2MediaOutputStream& stream, const QM2AudioEffect& effect) {
    QM2Equalizer equalizer;
    QM2EqualizerBands bands;
    if (const QM2Result result = readEqualizer(stream, equalizer, bands); result != QM2_OK)
        return result;
    const std::vector<int32_t>& input = effect.input;
    // Gains changed by hand no longer match a named preset, so the gain cases send this value. The
    // preset case overwrites it, and the enable case returns without sending the structure.
    equalizer.preset = kCustomPreset;
    switch (effect.property) {
    case QM2_EFFECT_EQ_ENABLE: return stream.SetConfig({QM2_CFG_COMMON_EQUALIZER_ENABLE, input[0] != 0});
    case QM2_EFFECT_EQ_BAND_GAIN:
        // Needs two values, the band and its gain: {3, 6} sets band 3 to 6.
        if (input.size() < 2 || !picksOneOf(effect, equalizer.bandCount))
            return QM2_ERR_INVALID_PARAM;
        equalizer.gains[input[0]] = input[1];
        break;
    case QM2_EFFECT_EQ_PRESET:
        // Custom stands for whatever gains are set already, so there is nothing to send.
        if (input[0] == kCustomPreset)
            return QM2_OK;
        equalizer.preset = input[0];
        break;
    case QM2_EFFECT_EQ_ALL_GAINS:
        // A shorter list is accepted: three values change bands 0 to 2 and leave the others as
        // they were read.
        if (std::ssize(input) > equalizer.bandCount)
            return QM2_ERR_INVALID_PARAM;
        std::ranges::copy(input, equalizer.gains.begin());
        break;
    default: return QM2_OK;
    }
    return stream.SetConfig({QM2_CFG_COMMON_EQUALIZER, equalizer});
}

} // namespace

QM2Result GetAudioEffect(IQM2MediaOutputStream& stream, PlayerAudio& output, QM2AudioEffect& effect) {
    if (effect.property & kEqualizerPropertyBit)
        return getEqualizerProperty(stream, effect);
    if (effect.property == QM2_EFFECT_OUTPUT_ENABLE) {
        // Any other property without the equalizer bit leaves output untouched and still reports
        // success.
        effect.output = {configValue(output, QM2_CFG_COMMON_OUTPUT_EFFECT_ENABLE)};
    }
    return QM2_OK;
}

QM2Result SetAudioEffect(IQM2MediaOutputStream& stream, PlayerAudio& output, const QM2AudioEffect& effect) {
    // Every setter below reads input[0], so an empty list is refused here, even for a property
    // that would otherwise be ignored.
    if (effect.input.empty())
        return QM2_ERR_INVALID_PARAM;
    if (effect.property & kEqualizerPropertyBit)
        return setEqualizerProperty(stream, effect);
    switch (effect.property) {
    case QM2_EFFECT_OUTPUT_ENABLE: return output.SetConfig({QM2_CFG_COMMON_OUTPUT_EFFECT_ENABLE, effect.input[0]});
    case QM2_EFFECT_OUTPUT_STRENGTH: return output.SetConfig({QM2_CFG_COMMON_OUTPUT_EFFECT_STRENGTH, effect.input[0]});
    default: return QM2_OK;
    }
}
