#pragma once

#include "Scene.h"

#include <deque>
#include <future>
#include <mutex>

namespace standin {

/// Makes the cameras' tracks and pictures in the background, each once. No call blocks; a failure is thrown by the
/// future's get(). The destructor waits for what is under way. Thread-safe.
class Studio {
public:
    using TrackFuture = std::shared_future<Track>;

    /// What the scene loops: its clip, or the generated live picture.
    TrackFuture loopedVideo(const Scene& scene);
    /// The generated recording that begins at a multiple of Scene::kTakeMs.
    TrackFuture recordedVideo(const Scene& scene, int64_t takeStartMs);
    /// Not valid() for a scene without sound.
    TrackFuture sound(const Scene& scene);
    /// A JPEG picture: as live, or as recorded at a time above 0.
    std::shared_future<std::string> picture(const Scene& scene, int64_t timeMs = 0);

    template <class Result>
    static bool isReady(const std::shared_future<Result>& future) {
        return future.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    }

private:
    /// The latest results by recipe.
    template <class Result>
    class Shelf {
    public:
        std::shared_future<Result> get(const Arguments& recipe, std::function<Result()> make);

    private:
        std::mutex m_mutex;
        std::deque<std::pair<Arguments, std::shared_future<Result>>> m_items;
    };

    Shelf<Track> m_loops;
    Shelf<Track> m_takes;
    Shelf<std::string> m_pictures;
};

} // namespace standin
