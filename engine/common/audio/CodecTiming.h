#pragma once

#include "engine/common/BenchmarkTiming.h"
#include "engine/include/QM2Config.h"

/// Times an audio codec's calls while the player's mode asks for that.
class CodecTiming {
public:
    /// Takes QM2_CFG_PLAYER_MODE.
    QM2Result setMode(const QM2Setting& setting) {
        const QM2PlayerMode& mode = setting.get(QM2_CFG_PLAYER_MODE);
        const CMBenchmark::Config config{mode.dwMode, mode.fParam};
        m_table.SetConfig(&config);
        return QM2_OK;
    }

    CMBenchmark::Scope measure() { return {m_table, kItem}; }

    /// Answers QM2_CFG_COMMON_BENCHMARK, once a call has been timed.
    QM2Result answer(const QM2Query& query) const {
        if (!m_table.FindItem(kItem))
            return QM2_ERR_INVALID_PARAM;
        query.out(QM2_CFG_COMMON_BENCHMARK).audioDecode = totalTiming(m_table, kItem);
        return QM2_OK;
    }

private:
    static constexpr uint32_t kItem = 4;

    CMBenchmark m_table;
};
