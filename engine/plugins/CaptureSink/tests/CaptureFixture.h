/*
 * Gives the capture sink's tests a hub with three plug-ins, opened from a generated list, and a
 * scratch destination. The journal muxer logs its calls beside that destination, where muxerCalls
 * reads them back.
 */
#pragma once

#include "adapters/modulehub/Component.h"
#include "base/Files.h"
#include "engine/include/QM2Recorder.h"
#include "engine/plugins/CaptureSink/CaptureResult.h"
#include "tests/support/Environment.h"

#include <gtest/gtest.h>

/// A plug-in manager that also has the journal muxer, and a destination for that.
class CaptureFixture : public testing::Test {
protected:
    static QM2AudioInfo mono(QM2FourCC codec, uint32_t rate) {
        return {.dwAudioType = codec, .dwChannel = 1, .dwBitsPerSample = 16, .dwSamplingRate = rate};
    }

    static modulehub::Hub openHub() {
        std::string list;
        // Each name becomes a section, such as "[SoundPack]" with the path of libSoundPack.so as
        // its Library.
        for (const std::string name : {"CaptureSink", "SoundPack", "JournalMuxer"})
            list += "[" + name + "]\nLibrary=" + test::builtFile("lib" + name + ".so").string() + "\n";
        const auto file = test::scratchFile(".ini");
        zr::writeFile(file, list);
        return modulehub::open(file.c_str());
    }

    // Empty as long as no muxer has been created.
    std::string muxerCalls() const { return zr::readFile(m_destination + ".calls").value_or(""); }

    const modulehub::Hub m_hub = openHub();
    const std::string m_destination = test::scratchFile(".aac");
};
