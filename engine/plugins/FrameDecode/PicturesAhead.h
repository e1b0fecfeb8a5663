#pragma once

#include "adapters/present/Libav.h"
#include "engine/include/QM2Media.h"
#include "engine/include/QM2Result.h"

#include <deque>
#include <optional>

/// What the reader decoded before it was asked for, in the order of the source: pictures and, last, the answer that
/// ended the run, which the caller has to see in its place.
class PicturesAhead {
public:
    struct Answer {
        QM2Result result = QM2_OK;
        QM2FrameTime time;
    };

    bool isEmpty() const { return m_entries.empty(); }
    size_t size() const { return m_entries.size(); }

    /// Takes the reference of `decoded`. False when memory runs out; `decoded` then keeps it.
    bool keep(AVFrame& decoded, QM2FrameTime time);
    void keepAnswer(QM2Result result, QM2FrameTime time);
    /// The oldest entry. Its picture, if it has one, replaces that of `into`.
    std::optional<Answer> take(AVFrame& into);
    void clear() { m_entries.clear(); }

private:
    struct Entry {
        libav::Ptr<AVFrame> picture; ///< none for an answer
        Answer answer;
    };
    std::deque<Entry> m_entries;
};
