#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace test {

struct Rgb {
    int red = 0;
    int green = 0;
    int blue = 0;
    bool operator==(const Rgb&) const = default;
};

/// The largest difference in any one component.
int distance(Rgb a, Rgb b);

struct Rect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool operator==(const Rect&) const = default;
};

/// Packed 8-bit RGB, top row first.
struct Image {
    int width = 0;
    int height = 0;
    std::string pixels;

    /// Anything that ffmpeg decodes; of a video, the first picture that `filter` lets through.
    static Image load(const std::filesystem::path& file, const std::string& filter = "null");
    void save(const std::filesystem::path& file) const;

    Rgb at(int x, int y) const;
    Image crop(Rect area) const;
    Rgb average() const;
    bool operator==(const Image&) const = default;
};

/// In dB; 0 when the sizes differ.
double psnr(const Image& a, const Image& b);

} // namespace test
