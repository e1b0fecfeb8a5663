/*
 * Converts between picture files and packed RGB bytes by piping through ffmpeg, and measures or
 * compares the result in memory. Apart from that, the work is index arithmetic on one string:
 * pixel (x, y) starts at byte (y * width + x) * 3, with no padding between rows. The code relies
 * on the string holding exactly width * height * 3 bytes.
 */
#include "Image.h"

#include "Process.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace test {

int distance(Rgb a, Rgb b) {
    return std::max({std::abs(a.red - b.red), std::abs(a.green - b.green), std::abs(a.blue - b.blue)});
}

Image Image::load(const std::filesystem::path& file, const std::string& filter) {
    const std::string ppm = outputOf({"ffmpeg", "-v", "error", "-i", file, "-vf", filter, "-frames:v", "1", "-pix_fmt",
                                      "rgb24", "-c:v", "ppm", "-f", "image2pipe", "-"});
    Image image;
    std::string magic;
    // The PPM header is text: a magic word, the width and the height come first.
    std::istringstream(ppm.substr(0, 32)) >> magic >> image.width >> image.height;
    // Taking the pixels from the end spares measuring the header: a 320x180 picture is the last
    // 172800 bytes.
    image.pixels = ppm.substr(ppm.size() - std::size_t(image.width) * image.height * 3);
    return image;
}

void Image::save(const std::filesystem::path& file) const {
    outputOf({"ffmpeg", "-v", "error", "-y", "-f", "rawvideo", "-pix_fmt", "rgb24", "-s",
              std::to_string(width) + "x" + std::to_string(height), "-i", "-", file},
             pixels);
}

Rgb Image::at(int x, int y) const {
    // Beyond the end of the string this throws, but an x past the width lands in a later row.
    const auto component = [&](int i) { return std::uint8_t(pixels.at((std::size_t(y) * width + x) * 3 + i)); };
    return {component(0), component(1), component(2)};
}

Image Image::crop(Rect area) const {
    Image part{area.width, area.height, {}};
    for (int y = area.y; y < area.y + area.height; ++y)
        part.pixels.append(pixels, (std::size_t(y) * width + area.x) * 3, std::size_t(area.width) * 3);
    return part;
}

Rgb Image::average() const {
    std::size_t sums[3] = {};
    for (std::size_t i = 0; i < pixels.size(); ++i)
        sums[i % 3] += std::uint8_t(pixels[i]);
    // The minimum of 1 makes an empty image average to black instead of dividing by zero.
    const std::size_t count = std::max<std::size_t>(pixels.size() / 3, 1);
    return {int(sums[0] / count), int(sums[1] / count), int(sums[2] / count)};
}

double psnr(const Image& a, const Image& b) {
    if (a.width != b.width || a.height != b.height || a.pixels.empty())
        return 0;
    double squares = 0;
    for (std::size_t i = 0; i < a.pixels.size(); ++i) {
        const double difference = std::uint8_t(a.pixels[i]) - std::uint8_t(b.pixels[i]);
        squares += difference * difference;
    }
    // Off by one in every byte gives about 48.1 dB; equal images give infinity, since `squares` is
    // then 0.
    return 10 * std::log10(255.0 * 255.0 * double(a.pixels.size()) / squares);
}

} // namespace test
