#pragma once

#include <atomic>
#include <mutex>

#include "adapters/modulehub/Component.h"
#include "engine/include/QM2Spliter.h"
#include "engine/plugins/ReelCore/support/SettingStore.h"

/// What the two tracks of an output stream share: its settings, and its splitter behind the
/// splitter lock. Any thread.
class StreamSource {
public:
    explicit StreamSource(const SettingStore& settings) : m_settings(settings) {}

    const SettingStore& settings() const { return m_settings; }
    QM2ModuleHub* hub() const { return m_settings.value(QM2_CFG_MODULEHUB_HDL); }

    QM2Result create(QM2FourCC subtype);
    /// Closes and releases the splitter; no reader may be left on it.
    QM2Result close();
    /// Null without a splitter.
    IQM2Spliter* splitter();
    std::recursive_mutex* lock() { return &m_mutex; }

    /// One call into the splitter; QM2_ERR_NOT_INIT without one.
    template <class... Parameters, class... Arguments>
    QM2Result call(QM2Result (IQM2Spliter::*operation)(Parameters...), Arguments&&... arguments) {
        const std::lock_guard lock(m_mutex);
        if (!m_splitter)
            return QM2_ERR_NOT_INIT;
        return (*m_splitter.*operation)(std::forward<Arguments>(arguments)...);
    }

    /// QM2_ERR_UNSUPPORTED without a splitter.
    QM2Result SetConfig(const QM2Setting& setting);
    QM2Result GetConfig(const QM2Query& query);
    bool isSeekable();

    /// QM2_CODECERR_ bits.
    uint32_t codecErrors() const { return m_codecErrors; }
    void addCodecError(uint32_t bit) { m_codecErrors |= bit; }
    /// Also tells the splitter, which may then drop the track (a QM2_TRACK_).
    void decoderFailed(uint32_t track);

private:
    const SettingStore& m_settings;
    std::atomic<uint32_t> m_codecErrors = 0;

    std::recursive_mutex m_mutex;
    modulehub::Component<IQM2Spliter> m_splitter;
};
