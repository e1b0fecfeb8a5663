/*
 * Queues decoded pictures and bare results in one line, so that take() gives them back in the
 * order they were kept. Pictures are moved by reference, without copying pixels.
 */
#include "PicturesAhead.h"

bool PicturesAhead::keep(AVFrame& decoded, QM2FrameTime time) {
    libav::Ptr<AVFrame> picture(av_frame_alloc());
    // On failure `decoded` is untouched and still belongs to the caller.
    if (!picture)
        return false;
    av_frame_move_ref(picture.get(), &decoded);
    m_entries.push_back({std::move(picture), {QM2_OK, time}});
    return true;
}

void PicturesAhead::keepAnswer(QM2Result result, QM2FrameTime time) {
    m_entries.push_back({nullptr, {result, time}});
}

std::optional<PicturesAhead::Answer> PicturesAhead::take(AVFrame& into) {
    if (m_entries.empty())
        return std::nullopt;
    Entry entry = std::move(m_entries.front());
    m_entries.pop_front();
    // A bare result has no picture, and leaves the frame in `into` as it was.
    if (entry.picture) {
        av_frame_unref(&into);
        av_frame_move_ref(&into, entry.picture.get());
    }
    return entry.answer;
}
