// The whole client against the player a user would pick instead: the real Zdesk on a private desktop, its process
// tree counted with its web engine, and one mpv a tile beside it, on the same clip at the same tile size.
//
// Each picture of the clip carries its frame number as twelve black or white boxes across the middle (eleven bits,
// lowest first, and an even-parity box). A thread reads those boxes straight from the X server's frame buffer, so
// what counts as shown is what reached the screen, and the stand-in's log says when it sent each frame.
//
//     BenchClient            the speed measures, as JSON lines
//     BenchClient --soak M [CSV]   M minutes of sixteen tiles on a tour, with alarms, recordings and relay restarts;
//                                  a sample every half minute, into CSV too
#include "tests/e2e/client/Zdesk.h"
#include "tests/support/Media.h"
#include "tests/support/Network.h"
#include "tests/support/Sound.h"

#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace test;
using namespace std::chrono_literals;

namespace {

constexpr int kTiles = 16;
constexpr int kFewTiles = 4;
constexpr int kClipSeconds = 60;
constexpr int kFrameRate = 25;
// Whole milliseconds: 1000 / 25 divides evenly, which the latency sums rely on. A rate of 30 would
// lose a third of a millisecond a picture.
constexpr int kFrameMs = 1000 / kFrameRate;
// Eleven bits count to 2047, enough for the 60 * 25 = 1500 pictures of the clip; ten would end at
// 1023. A longer clip or a higher rate may need another box.
constexpr int kBits = 11;
constexpr int kBoxes = kBits + 1;
constexpr auto kWarmUp = 10s;
constexpr auto kWindow = 20s;
// FrameWatch reckons the start of the pixels and the length of a row from these two, so they must
// agree with the size of the X server's screen.
constexpr int kScreenWidth = 1920;
constexpr int kScreenHeight = 1080;

int64_t wallMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

void report(const std::string& key, const std::string& measure, double value, const char* bound = nullptr,
            double limit = 0) {
    std::string line = fmt::format(R"({{"key":"{}","measure":"{}","value":{:.3f})", key, measure, value);
    if (bound)
        line += fmt::format(R"(,"{}":{:g})", bound, limit);
    std::printf("%s}\n", line.c_str());
    std::fflush(stdout);
}

void note(const std::string& text) {
    std::fprintf(stderr, "bench: %s\n", text.c_str());
}

// The clip

/// 720p25 at 1.5 Mbit/s, a minute long, its frame number in boxes; with a sound track when asked.
std::filesystem::path makeClip(bool withSound) {
    // A black band from 40 % to 60 % of the height lies behind the boxes, which take 43 % to 57 %.
    // The row at mid-height that frameIn() samples thus crosses only boxes and black.
    std::string filters = "drawbox=x=0:y=ih*0.40:w=iw:h=ih*0.20:color=black:t=fill";
    std::string parity;
    for (int bit = 0; bit < kBoxes; ++bit) {
        // Bit `bit` of frame number n. For frame 13 (binary 1101) and bit 3 this is floor(13 / 8)
        // % 2 = 1, so the fourth box is white.
        const std::string value = fmt::format("mod(floor(n/{}),2)", 1 << bit);
        if (bit < kBits)
            parity += (bit ? "+" : "") + value;
        // The last box is white when the number has an odd count of ones, which makes the white
        // boxes even in all: frame 13 has three ones, and the parity box makes four.
        const std::string on = bit < kBits ? value : fmt::format("mod({},2)", parity);
        // The gaps of black keep neighbouring boxes apart when the picture is scaled down. Box 1
        // spans 118 to 200, around the 160 at which frameIn() would read it in a picture 1280
        // wide. The quotes keep the commas of the expression from ending the filter.
        filters += fmt::format(",drawbox=x={}:y=ih*0.43:w={}:h=ih*0.14:color=white:t=fill:enable='eq({},1)'",
                               1280 * bit / kBoxes + 12, 1280 / kBoxes - 24, on);
    }
    Command arguments{"-f", "lavfi", "-i", fmt::format("testsrc2=s=1280x720:r={}", kFrameRate)};
    if (withSound)
        arguments.insert(arguments.end(), {"-f", "lavfi", "-i", "sine=f=440:r=16000"});
    // -t stands behind the inputs, so it bounds the output and ends the endless sources. -bf 0
    // leaves out B-frames, so pictures are stored in the order they are shown, as the sum of start
    // and frame * 40 ms in latencies() needs.
    arguments.insert(arguments.end(), {"-t",       std::to_string(kClipSeconds),
                                       "-vf",      filters,
                                       "-c:v",     "libx264",
                                       "-preset",  "veryfast",
                                       "-b:v",     "1500k",
                                       "-maxrate", "1500k",
                                       "-bufsize", "3000k",
                                       "-g",       "50",
                                       "-bf",      "0",
                                       "-pix_fmt", "yuv420p"});
    if (withSound)
        arguments.insert(arguments.end(), {"-c:a", "aac", "-b:a", "32k", "-ac", "1"});
    return ffmpegMake(arguments, ".mp4");
}

// The process tree

std::vector<pid_t> processTree(pid_t root) {
    // A stat file names the parent of a process but not its children, so one pass over /proc
    // gathers the processes by parent before the tree is followed down.
    std::multimap<pid_t, pid_t> children;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename();
        if (!std::ranges::all_of(name, ::isdigit))
            continue;
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        std::getline(stat, line);
        // The command name stands in parentheses and may itself hold spaces or ")", so the fields
        // are counted from the last one. A process that ended since the listing gives an empty
        // line and is skipped.
        const size_t close = line.rfind(')');
        if (close == std::string::npos)
            continue;
        char state = 0;
        pid_t parent = 0;
        if (std::sscanf(line.c_str() + close + 1, " %c %d", &state, &parent) == 2)
            children.emplace(parent, std::stoi(name));
    }
    std::vector<pid_t> tree{root};
    // The vector is result and queue at once: children are appended while the loop runs, so it
    // goes by index, which survives a reallocation, and ends when no process brings a new child.
    for (size_t i = 0; i < tree.size(); ++i) {
        const auto [first, last] = children.equal_range(tree[i]);
        for (auto child = first; child != last; ++child)
            tree.push_back(child->second);
    }
    return tree;
}

/// User and system time, in seconds, of each process.
std::map<pid_t, double> cpuTimes(const std::vector<pid_t>& processes) {
    static const double ticks = double(sysconf(_SC_CLK_TCK));
    std::map<pid_t, double> times;
    for (const pid_t pid : processes) {
        std::ifstream stat(fmt::format("/proc/{}/stat", pid));
        std::string line;
        if (!std::getline(stat, line) || line.rfind(')') == std::string::npos)
            continue;
        // Skips ") ", so the first word is field 3 and field k sits at index k - 3: utime at 11,
        // stime at 12.
        std::istringstream fields(line.substr(line.rfind(')') + 2));
        std::vector<std::string> field((std::istream_iterator<std::string>(fields)), {});
        // After the name: state is field 3, utime 14 and stime 15.
        if (field.size() > 12)
            times[pid] = (std::stod(field[11]) + std::stod(field[12])) / ticks;
    }
    return times;
}

double pssMiB(const std::vector<pid_t>& processes) {
    double kiB = 0;
    for (const pid_t pid : processes) {
        std::ifstream rollup(fmt::format("/proc/{}/smaps_rollup", pid));
        // PSS divides a shared page among the processes that map it, so the sum over a tree counts
        // no shared library twice. Only the word "Pss:" itself matches; lines such as "Pss_Anon:"
        // are parts of it and are passed over.
        for (std::string name; rollup >> name;) {
            if (name == "Pss:") {
                double value = 0;
                rollup >> value;
                kiB += value;
                break;
            }
            rollup.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
        }
    }
    return kiB / 1024;
}

struct Load {
    double cores = 0;
    double pssMiB = 0;
    size_t processes = 0;
};

/// Cores used over `window` by the trees below `roots`, and their memory at its end.
Load measureLoad(const std::function<std::vector<pid_t>()>& roots, std::chrono::milliseconds window) {
    const auto treeOf = [&] {
        std::vector<pid_t> all;
        for (const pid_t root : roots())
            std::ranges::copy(processTree(root), std::back_inserter(all));
        return all;
    };
    const auto before = cpuTimes(treeOf());
    const auto start = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(window);
    const std::vector<pid_t> tree = treeOf();
    const auto after = cpuTimes(tree);
    // Divides by the time that really passed, since looking through /proc adds to the sleep.
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    double used = 0;
    // A process that started within the window has no earlier reading and counts from zero, with
    // all its time. Thirty CPU seconds over a window of twenty make 1.5 cores.
    for (const auto& [pid, time] : after)
        used += time - (before.contains(pid) ? before.at(pid) : 0);
    return {used / seconds, pssMiB(tree), tree.size()};
}

// The screen

/// Reads the frame numbers that the tiles show, from the frame buffer, as often as it can.
class FrameWatch {
public:
    struct Change {
        int tile;
        int frame;
        int64_t atMs;
    };

    FrameWatch() {
        const int descriptor = open(desktop().frameBufferFile().c_str(), O_RDONLY | O_CLOEXEC);
        struct stat status {};
        if (descriptor < 0 || fstat(descriptor, &status) != 0)
            throw std::runtime_error("cannot read the frame buffer");
        m_size = size_t(status.st_size);
        m_map = static_cast<const uint8_t*>(mmap(nullptr, m_size, PROT_READ, MAP_SHARED, descriptor, 0));
        close(descriptor);
        if (m_map == MAP_FAILED)
            throw std::runtime_error("cannot map the frame buffer");
        // The pixels are the last 1920 * 1080 * 4 = 8294400 bytes of the file, whatever header
        // comes before them: four bytes a pixel, rows without padding.
        m_pixels = m_map + m_size - size_t(kScreenWidth) * kScreenHeight * 4;
    }
    ~FrameWatch() {
        // The thread reads through the mapping, so it must have ended before munmap().
        stop();
        munmap(const_cast<uint8_t*>(m_map), m_size);
    }

    /// The frame number in `area`, when it shows one whole.
    std::optional<int> frameIn(const Rect& area) const {
        // Needs no running thread, so callers may poll it directly. The area must lie wholly on
        // the screen, as the pixel addresses are reckoned straight from it.
        const int y = area.y + area.height / 2;
        int value = 0;
        int ones = 0;
        for (int box = 0; box < kBoxes; ++box) {
            // The centre of the box. In a tile 480 wide, box 0 is read at 1 * 480 / 24 = 20 and
            // box 1 at 60; multiplying first keeps the rounding below one pixel.
            const int x = area.x + (2 * box + 1) * area.width / (2 * kBoxes);
            const uint8_t* pixel = m_pixels + (size_t(y) * kScreenWidth + size_t(x)) * 4;
            // A mean that counts the middle channel, green, twice. Scaling and compression may
            // lift black to 60 and lower white to 190; between those the box is undecided and the
            // whole number is given up.
            const int light = (pixel[0] + 2 * pixel[1] + pixel[2]) / 4;
            if (light > 60 && light < 190)
                return std::nullopt;
            const bool on = light >= 190;
            if (box < kBits)
                value |= int(on) << box;
            ones += int(on);
        }
        // An odd count of white boxes means that a box was misread, as when two pictures mix; a
        // number from 1500 up is not in the clip.
        if (ones % 2 != 0 || value >= kClipSeconds * kFrameRate)
            return std::nullopt;
        return value;
    }

    void start(std::vector<Rect> tiles) {
        // The old thread must be gone before `m_tiles` changes, because it reads them without a
        // lock. Changes recorded earlier stay, so callers ask for them by time.
        stop();
        m_tiles = std::move(tiles);
        m_running = true;
        m_thread = std::thread([this] {
            // No frame has the number -1, so the first picture seen in a tile counts as a change.
            std::vector<int> last(m_tiles.size(), -1);
            while (m_running) {
                const int64_t now = wallMs();
                for (size_t tile = 0; tile < m_tiles.size(); ++tile) {
                    const auto frame = frameIn(m_tiles[tile]);
                    // An unreadable moment leaves `last` as it was, so the same number coming back
                    // after it is not counted twice.
                    if (frame && *frame != last[tile]) {
                        last[tile] = *frame;
                        const std::lock_guard lock(m_mutex);
                        m_changes.push_back({int(tile), *frame, now});
                    }
                }
                std::this_thread::sleep_for(2ms);
            }
        });
    }

    void stop() {
        // May be called when nothing runs, so start() and the destructor need not ask. The thread
        // ends after its current pass.
        m_running = false;
        if (m_thread.joinable())
            m_thread.join();
    }

    std::vector<Change> changesSince(int64_t fromMs) const {
        const std::lock_guard lock(m_mutex);
        std::vector<Change> found;
        std::ranges::copy_if(m_changes, std::back_inserter(found), [&](const Change& c) { return c.atMs >= fromMs; });
        return found;
    }

private:
    const uint8_t* m_map = nullptr;
    const uint8_t* m_pixels = nullptr;
    size_t m_size = 0;
    std::vector<Rect> m_tiles;
    std::atomic<bool> m_running = false;
    std::thread m_thread;
    mutable std::mutex m_mutex;
    // Guarded by `m_mutex`, in the order seen, and never emptied: sixteen tiles at 25 pictures a
    // second add up to 400 entries a second.
    std::vector<Change> m_changes;
};

// Sorts its own copy, so the caller's order stays. With an even count it takes the upper of the
// two middle values: 3 for 1, 2, 3, 4.
double median(std::vector<double> values) {
    if (values.empty())
        return std::nan("");
    std::ranges::sort(values);
    return values[values.size() / 2];
}

double percentile(std::vector<double> values, double share) {
    if (values.empty())
        return std::nan("");
    std::ranges::sort(values);
    // The share times the count, cut to an index: 0.95 of 50 values is 47.5 and gives index 47.
    // The minimum keeps a share of 1 from pointing behind the end.
    return values[std::min(values.size() - 1, size_t(share * double(values.size())))];
}

// The client

class Bench {
public:
    Bench() : m_service({"--cameras", std::to_string(kTiles), "--warm-up", "0"}) {}

    void useClip(const std::filesystem::path& clip, bool withSound) {
        for (int camera = 1; camera <= kTiles; ++camera)
            m_service.control(
                "camera",
                json({{"id", demo::cameraId(camera)}, {"clip", clip.string()}, {"sound", withSound ? "aac" : "none"}}));
    }

    std::string name(int camera) const { return m_service.device(demo::cameraId(camera))["name"].asString(); }

    /// When the stand-in began to send each live loop of each camera, by camera number, oldest first.
    std::map<int, std::vector<int64_t>> loopStarts() const {
        // Log order is kept within each camera, so the starts ascend, as the binary search in
        // latencies() needs.
        std::map<int, std::vector<int64_t>> starts;
        for (const Json::Value& entry : m_service.requests("camera/live")) {
            for (int camera = 1; camera <= kTiles; ++camera) {
                if (entry["id"].asString() == demo::cameraId(camera))
                    starts[camera].push_back(entry["firstFrameMs"].asInt64());
            }
        }
        return starts;
    }

    /// How long after the stand-in sent it each change reached the screen, in ms. Tile N shows camera `firstCamera`
    /// + N, in the loop that began last before the change.
    std::vector<double> latencies(const std::vector<FrameWatch::Change>& changes, int firstCamera) const {
        const auto starts = loopStarts();
        std::vector<double> found;
        for (const auto& change : changes) {
            const auto loops = starts.find(firstCamera + change.tile);
            if (loops == starts.end())
                continue;
            // The first loop that began after the change; the one before it is taken as the loop
            // that the picture came from.
            const auto after = std::ranges::upper_bound(loops->second, change.atMs);
            if (after == loops->second.begin())
                continue;
            const int64_t start = *std::prev(after);
            const int64_t loopMs = int64_t(kClipSeconds) * 1000;
            // Time from when the picture was due in the first round of the loop to its arrival.
            // With the loop begun at 1000, frame 25 is due at 2000, and seen at 2120 it is 120 ms
            // old.
            const int64_t sinceStart = change.atMs - start - int64_t(change.frame) * kFrameMs;
            if (sinceStart < 0)
                continue; // a picture of the loop before
            // One logged start may cover several rounds of the clip, so whole rounds are added:
            // frame 50 seen 62100 ms after the start gives 60100, one round of 60000, and a
            // latency of 100. The result thus stays below one round.
            const int64_t sentMs = start + change.frame * kFrameMs + (sinceStart / loopMs) * loopMs;
            found.push_back(double(change.atMs - sentMs));
        }
        return found;
    }

    StandIn m_service;
};

std::vector<Rect> tileAreas(Zdesk& client, int count) {
    std::vector<Rect> areas;
    // Taken once, so the areas hold only while the window and its layout stay as they are.
    // frameIn() and the geometry given to mpv both use them as screen coordinates.
    for (int tile = 0; tile < count; ++tile)
        areas.push_back(client.waitFor(fmt::format("WgtVideoItem{}", tile)).area);
    return areas;
}

/// Waits until every tile shows a frame number.
void awaitPictures(const FrameWatch& watch, const std::vector<Rect>& tiles, const std::string& what) {
    // The tiles must all be readable in the same poll; the thread of `watch` need not run for it.
    if (!waitUntil(
            [&] { return std::ranges::all_of(tiles, [&](const Rect& t) { return watch.frameIn(t).has_value(); }); }))
        throw std::runtime_error(what + ": not every tile showed a picture");
}

struct Run {
    Load load;
    double shown = 0;
    std::vector<double> latencies;
};

/// Measures the client's tree while the tiles play, after a warm-up.
Run measureTiles(Bench& bench, Zdesk& client, FrameWatch& watch, const std::vector<Rect>& tiles) {
    // The watch runs through the warm-up too, so that a picture already standing at `from` does
    // not count as new.
    watch.start(tiles);
    std::this_thread::sleep_for(kWarmUp);
    const int64_t from = wallMs();
    Run run;
    run.load = measureLoad([&] { return std::vector{client.process().pid()}; }, kWindow);
    const int64_t to = wallMs();
    auto changes = watch.changesSince(from);
    // The thread still runs after the window, so later changes are cut off: `shown` divides by `to
    // - from` and must count the same span.
    std::erase_if(changes, [&](const auto& change) { return change.atMs >= to; });
    // The share of the pictures that were due: sixteen tiles over 20000 ms at 40 ms each make
    // 8000, so 7960 changes give 0.995.
    run.shown = double(changes.size()) / (double(tiles.size()) * double(to - from) / kFrameMs);
    run.latencies = bench.latencies(changes, 1);
    return run;
}

/// The load of programs of the peer or the floor, after their warm-up.
Load measureWarmedUp(const std::vector<std::unique_ptr<Process>>& programs, const std::string& name) {
    std::this_thread::sleep_for(kWarmUp);
    // Asked after the warm-up, so that a program that failed to start ends the run and does not
    // pass for a very light one.
    for (const auto& program : programs) {
        if (!program->running())
            throw std::runtime_error(name + " stopped: " + program->errors());
    }
    return measureLoad(
        [&] {
            std::vector<pid_t> pids;
            for (const auto& program : programs)
                pids.push_back(program->pid());
            return pids;
        },
        kWindow);
}

/// One mpv a tile, each where the client put that tile.
Load measurePeer(const std::filesystem::path& clip, const std::vector<Rect>& tiles) {
    std::vector<std::unique_ptr<Process>> players;
    for (const Rect& tile : tiles) {
        players.push_back(std::make_unique<Process>(
            Command{"mpv", "--no-config", "--no-osc", "--vo=x11", "--profile=sw-fast", "--ao=null", "--loop",
                    "--really-quiet", "--no-border",
                    fmt::format("--geometry={}x{}+{}+{}", tile.width, tile.height, tile.x, tile.y), clip.string()}));
    }
    return measureWarmedUp(players, "mpv");
}

/// Cores that one decoder on one thread needs for the clip in real time.
double floorCores(const std::filesystem::path& clip) {
    // RUSAGE_CHILDREN sums the children that have ended and been waited for, so the difference is
    // ffmpeg alone as long as no other child is waited for in between.
    rusage before{};
    getrusage(RUSAGE_CHILDREN, &before);
    outputOf({"ffmpeg", "-nostdin", "-v", "error", "-threads", "1", "-i", clip.string(), "-f", "null", "-"});
    rusage after{};
    getrusage(RUSAGE_CHILDREN, &after);
    const auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    const double used =
        seconds(after.ru_utime) - seconds(before.ru_utime) + seconds(after.ru_stime) - seconds(before.ru_stime);
    // Decoding is not paced here, so its CPU time is set against the length of the clip: 3 seconds
    // of CPU for 60 of video make 0.05 cores.
    return used / kClipSeconds;
}

/// Cores that sixteen decoders on one thread each need for the clip when each is paced to real time, as a player's
/// decoder is: a picture is decoded every 40 ms, by which time the other decoders have pushed its reference pictures
/// out of the cache.
double pacedFloorCores(const std::filesystem::path& clip) {
    std::vector<std::unique_ptr<Process>> decoders;
    for (int tile = 0; tile < kTiles; ++tile) {
        decoders.push_back(
            std::make_unique<Process>(Command{"ffmpeg", "-nostdin", "-v", "error", "-threads", "1", "-re",
                                              "-stream_loop", "-1", "-i", clip.string(), "-f", "null", "-"}));
    }
    // Already the sum over the sixteen, unlike the result of floorCores(), which the caller
    // multiplies.
    return measureWarmedUp(decoders, "ffmpeg").cores;
}

/// Opens cameras `first` to `last` (counting from 1) into the tiles that follow on.
void openCameras(Bench& bench, Zdesk& client, int first, int last) {
    for (int camera = first; camera <= last; ++camera)
        client.openCamera(bench.name(camera));
}

/// Sixteen tiles of one clip on a client that starts afresh.
Run measureSixteen(Bench& bench, std::vector<Rect>& grid) {
    Zdesk client;
    client.signIn();
    client.click("pBtn_Split4");
    FrameWatch watch;
    grid = tileAreas(client, kTiles);
    openCameras(bench, client, 1, kTiles);
    awaitPictures(watch, grid, "sixteen tiles");
    const Run run = measureTiles(bench, client, watch, grid);
    watch.stop();
    client.quit();
    return run;
}

/// One camera that has the window to itself, as a client that starts afresh opens it: with its sound on, when the
/// clip has any.
struct Single {
    Run run;
    bool heard = false;
};

Single measureOne(Bench& bench, const SoundServer& speakers) {
    Zdesk client;
    client.signIn();
    FrameWatch watch;
    openCameras(bench, client, 1, 1);
    const std::vector<Rect> whole = tileAreas(client, 1);
    awaitPictures(watch, whole, "one tile");
    // Sound from before this point may belong to an earlier client, so only samples after it
    // count.
    const size_t heardBefore = speakers.heardCount();
    Single single;
    single.run = measureTiles(bench, client, watch, whole);
    const Samples heard = speakers.heard();
    // Silence has a level of 0, so anything above 1 counts as heard. The minimum keeps the start
    // of the span within the samples, which subspan() requires.
    single.heard = rootMeanSquare(std::span(heard).subspan(std::min(heardBefore, heard.size()))) > 1;
    watch.stop();
    client.quit();
    return single;
}

/// From the double click on a camera of the tree to its first picture, on a client that starts afresh.
double measureFirstPicture(Bench& bench) {
    Zdesk client;
    client.signIn();
    FrameWatch watch;
    const std::string tree = "treeView_SelectOrg";
    const Rect area = client.waitFor("WgtVideoItem0").area;
    std::vector<std::string> texts;
    if (!waitUntil([&] {
            texts = client.rows(tree);
            return texts.size() > 1;
        }))
        throw std::runtime_error("the tree showed no store");
    // The camera may lie under a store that is still closed; the click is left out when its row is
    // already there.
    if (std::ranges::find(texts, bench.name(1)) == texts.end())
        client.click(client.waitForRow(tree, texts[1]));
    // Found before the clock starts, so that the search for the row is not part of the figure.
    const Widget row = client.waitForRow(tree, bench.name(1));
    const auto start = std::chrono::steady_clock::now();
    Zdesk::doubleClick(row);
    if (!waitUntil([&] { return watch.frameIn(area).has_value(); }, 10s))
        throw std::runtime_error("the first picture never came");
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    client.quit();
    return ms;
}

void measureSpeed() {
    const SoundServer speakers;
    const auto silentClip = makeClip(false);
    const auto soundClip = makeClip(true);
    Bench bench;
    bench.useClip(silentClip, false);

    std::vector<Rect> grid;
    Run four;
    {
        // The block ends this client before measureSixteen() starts its own, so the two do not
        // compete for the machine.
        Zdesk client;
        client.signIn();
        // Signed in, nothing playing. The first seconds after sign-in still load the tree and the pages.
        std::this_thread::sleep_for(5s);
        const Load idle = measureLoad([&] { return std::vector{client.process().pid()}; }, kWindow);
        report("idle_cores", "Signed in, no tile playing: cores", idle.cores, "at_most", 0.02);

        note("measuring four tiles");
        // Sixteen places with four in use, so that the tiles have the same size in both runs and
        // `cpu_scaling` compares only their number.
        client.click("pBtn_Split4");
        FrameWatch watch;
        grid = tileAreas(client, kTiles);
        openCameras(bench, client, 1, kFewTiles);
        const std::vector<Rect> few(grid.begin(), grid.begin() + kFewTiles);
        awaitPictures(watch, few, "four tiles");
        four = measureTiles(bench, client, watch, few);
        watch.stop();
        client.quit();
    }

    note("measuring sixteen tiles");
    const Run sixteen = measureSixteen(bench, grid);
    note("measuring one tile");
    const Single silentOne = measureOne(bench, speakers);
    note("measuring sixteen tiles with sound tracks");
    bench.useClip(soundClip, true);
    const Run sixteenSound = measureSixteen(bench, grid);
    note("measuring one tile with its sound on");
    const Single soundOne = measureOne(bench, speakers);
    const Run& one = soundOne.run;
    const bool heard = soundOne.heard;
    bench.useClip(silentClip, false);
    const double firstPictureMs = measureFirstPicture(bench);

    note("measuring mpv");
    // The clients have quit by now, so mpv and ffmpeg do not share the machine with them, and mpv
    // gets the tile places of the last grid.
    const Load peer = measurePeer(silentClip, grid);
    const Load peerSound = measurePeer(soundClip, grid);
    const double floor = floorCores(silentClip) * kTiles;
    const double floorSound = floorCores(soundClip) * kTiles;
    const double pacedFloor = pacedFloorCores(silentClip);

    report("client_cores", "Zdesk, 16 tiles of 720p25 without sound: cores", sixteen.load.cores);
    report("client_cores_sound", "Zdesk, 16 tiles of 720p25 with sound tracks: cores", sixteenSound.load.cores);
    report("client_pss_mib", "Zdesk, 16 tiles: PSS of its process tree, MiB", sixteen.load.pssMiB);
    report("client_processes", "Zdesk, 16 tiles: processes in its tree", double(sixteen.load.processes));
    report("peer_cores", "mpv, 16 tiles without sound: cores", peer.cores);
    report("peer_cores_sound", "mpv, 16 tiles with sound tracks: cores", peerSound.cores);
    report("peer_pss_mib", "mpv, 16 tiles: PSS, MiB", peer.pssMiB);
    report("floor_cores", "ffmpeg -threads 1, 16 streams decoded: cores", floor);
    report("floor_cores_sound", "ffmpeg -threads 1, 16 streams with sound decoded: cores", floorSound);
    report("floor_paced_cores", "ffmpeg -threads 1 -re, 16 streams decoded at once in real time: cores", pacedFloor);
    report("cpu_vs_peer", "CPU, 16 tiles of 720p25, against mpv", sixteen.load.cores / peer.cores, "at_most", 0.6);
    report("cpu_vs_peer_sound", "CPU, 16 tiles of 720p25 with sound tracks, against mpv",
           sixteenSound.load.cores / peerSound.cores, "at_most", 0.65);
    report("cpu_vs_floor", "CPU, 16 tiles of 720p25, against decoding alone", sixteen.load.cores / floor, "at_most",
           1.5);
    report("shown", "Share of pictures shown, 16 tiles", sixteen.shown, "at_least", 0.99);
    report("shown_sound", "Share of pictures shown, 16 tiles with sound tracks", sixteenSound.shown, "at_least", 0.99);
    report("memory_vs_peer", "PSS memory, 16 tiles, against mpv", sixteen.load.pssMiB / peer.pssMiB, "at_most", 0.75);
    report("cpu_scaling", "CPU per tile at 16 tiles, against 4 tiles of the same size",
           (sixteen.load.cores / kTiles) / (four.load.cores / kFewTiles), "at_most", 1.15);
    report("latency_16_ms", "Camera to screen, 16 tiles, median ms", median(sixteen.latencies));
    report("latency_16_sound_ms", "Camera to screen, 16 tiles with sound tracks, median ms",
           median(sixteenSound.latencies));
    report("latency_silent_ms", "Camera to screen, one tile of a clip without sound, median ms",
           median(silentOne.run.latencies));
    report("shown_one", "Share of pictures shown, one tile with its sound on", one.shown, "at_least", 0.99);
    report("latency_ms", "Camera to screen, one tile with its sound on, median ms", median(one.latencies), "at_most",
           300);
    report("latency_p95_ms", "Camera to screen, one tile with its sound on, 95th percentile ms",
           percentile(one.latencies, 0.95));
    report("sound_heard", "The tile's sound reached the speaker (1 yes, 0 no)", heard ? 1 : 0);
    report("first_picture_ms", "Double click to first picture, ms", firstPictureMs, "at_most", 500);
}

// The soak

/// Cameras in the tour: as many as the tiles, so that each cycle starts every stream anew in the same tile.
constexpr int kTourSeconds = 60;
constexpr auto kSoakSample = 30s;
constexpr auto kAlarmEvery = 20s;
constexpr auto kRelayRestartEvery = 4min;
constexpr auto kRecordingEvery = 3min;
constexpr auto kRecordingLength = 1min;
/// The player gives a stream up when it shows nothing for this long; a picture that stands still for longer than
/// that while it looks live is a fault.
constexpr int64_t kFrozenLimitMs = 10'000;

// One row of the table. `latencyMs` is the median since the sample before, and `liveTiles` counts
// the tiles whose number changed at least once in that time.
struct SoakSample {
    double minute = 0;
    double pssMiB = 0;
    size_t threads = 0;
    size_t descriptors = 0;
    double latencyMs = 0;
    int liveTiles = 0;
};

size_t countOverTree(pid_t root, size_t (*count)(pid_t)) {
    size_t total = 0;
    for (const pid_t pid : processTree(root))
        total += count(pid);
    return total;
}

double mean(const std::vector<double>& values) {
    double sum = 0;
    for (const double value : values)
        sum += value;
    return values.empty() ? 0 : sum / double(values.size());
}

void soak(int minutes, const std::filesystem::path& tablePath) {
    const SoundServer speakers;
    const auto clip = makeClip(true);
    Bench bench;
    bench.useClip(clip, true);
    Json::Value devices(Json::arrayValue);
    for (int camera = 1; camera <= kTiles; ++camera)
        devices.append(demo::cameraId(camera));
    bench.m_service.control(
        "plan", json({{"id", "soak"}, {"name", "Soak"}, {"intervalSeconds", kTourSeconds}, {"devices", devices}}));

    Zdesk client;
    client.signIn();
    client.click("pBtn_Split4");
    FrameWatch watch;
    const std::vector<Rect> grid = tileAreas(client, kTiles);
    openCameras(bench, client, 1, kTiles);
    awaitPictures(watch, grid, "sixteen tiles");
    client.invoke("pBtn_PullAll", "click");
    watch.start(grid);

    const auto start = std::chrono::steady_clock::now();
    const auto end = start + std::chrono::minutes(minutes);
    // A sixth of the run, but at least a minute: ten minutes of an hour. Samples before it are
    // printed but kept out of the comparison.
    const auto warmUp = start + std::chrono::minutes(std::max(1, minutes / 6));
    auto nextSample = start + kSoakSample, nextAlarm = start + kAlarmEvery;
    auto nextRestart = start + kRelayRestartEvery, nextRecording = start + kRecordingEvery;
    // Set while a recording runs, so it also keeps a second one from starting.
    std::optional<std::chrono::steady_clock::time_point> recordingUntil;
    int alarms = 0, restarts = 0, recordings = 0, troubles = 0;
    int64_t sampledFrom = wallMs();
    int64_t worstFrozenMs = 0;
    std::vector<int64_t> lastChange(kTiles, wallMs());
    std::vector<int> lastFrame(kTiles, -1);
    std::vector<SoakSample> samples;
    // A failed action is counted and the soak goes on; `soak_troubles` reports the sum. The end of
    // the client itself is not treated so: the loop throws for it.
    const auto attempt = [&](const char* what, const std::function<void()>& action) {
        try {
            action();
        } catch (const std::exception& error) {
            ++troubles;
            note(fmt::format("{} failed: {}", what, error.what()));
        }
    };

    std::FILE* table = tablePath.empty() ? nullptr : std::fopen(tablePath.c_str(), "w");
    if (table)
        std::fprintf(table, "minute,pss_mib,threads,descriptors,latency_ms,live_tiles\n");
    for (auto now = start; now < end; now = std::chrono::steady_clock::now()) {
        if (!client.process().running())
            throw std::runtime_error("the client has stopped:\n" + client.log());
        if (now >= nextAlarm) {
            // Moves on by the plan and not from `now`, so a slow action does not shift later
            // alarms; those overdue follow one a pass.
            nextAlarm += kAlarmEvery;
            attempt("an alarm", [&] {
                // Goes through the cameras in turn, 1 to 16 and then 1 again. The count rises only
                // after success, so a failed alarm is tried on the same camera next time.
                bench.m_service.control("alarm", json({{"id", demo::cameraId(1 + alarms % kTiles)}}));
                ++alarms;
            });
        }
        if (now >= nextRestart) {
            nextRestart += kRelayRestartEvery;
            attempt("the relay's restart", [&] {
                bench.m_service.control("relay", json({{"restart", true}}));
                ++restarts;
            });
        }
        if (now >= nextRecording && !recordingUntil) {
            nextRecording += kRecordingEvery;
            // The control bar offers recording only outside a tour, and a tour that stops clears its tiles.
            attempt("a recording", [&] {
                client.click("pBtn_StopPolling");
                openCameras(bench, client, 1, kTiles);
                awaitPictures(watch, grid, "sixteen tiles after the tour");
                client.click(fmt::format("WgtVideoItem{}", recordings % kTiles));
                client.click("pBtn_Record");
                // Set only once the button was clicked, so a failure before it leaves nothing to
                // end. The minute counts from `now`, the start of this pass, so the time spent
                // reopening the tiles is part of it.
                recordingUntil = now + kRecordingLength;
                ++recordings;
            });
        }
        if (recordingUntil && now >= *recordingUntil) {
            // Cleared before the clicks, so a failure is not repeated at each pass.
            recordingUntil.reset();
            attempt("the end of a recording", [&] {
                client.click("pBtn_Record");
                client.invoke("pBtn_PullAll", "click");
            });
        }

        // A tile whose picture stands still while it still looks like video.
        const int64_t wall = wallMs();
        for (int tile = 0; tile < kTiles; ++tile) {
            const auto frame = watch.frameIn(grid[size_t(tile)]);
            // A tile without a readable number does not count as frozen, so it restarts the count
            // as a new picture does. Frame 300 first seen at 5000 and still there at 9200 stood
            // still for 4200 ms.
            if (!frame || *frame != lastFrame[size_t(tile)]) {
                lastFrame[size_t(tile)] = frame.value_or(-1);
                lastChange[size_t(tile)] = wall;
            } else {
                worstFrozenMs = std::max(worstFrozenMs, wall - lastChange[size_t(tile)]);
            }
        }

        if (now >= nextSample) {
            nextSample += kSoakSample;
            const auto changes = watch.changesSince(sampledFrom);
            std::set<int> live;
            for (const auto& change : changes)
                live.insert(change.tile);
            std::vector<double> latencies;
            attempt("reading the stand-in's log", [&] { latencies = bench.latencies(changes, 1); });
            sampledFrom = wall;
            const pid_t pid = client.process().pid();
            const SoakSample sample{std::chrono::duration<double>(now - start).count() / 60,
                                    pssMiB(processTree(pid)),
                                    countOverTree(pid, [](pid_t p) { return threadCount(p); }),
                                    countOverTree(pid, [](pid_t p) { return descriptorCount(p); }),
                                    median(latencies),
                                    int(live.size())};
            if (now >= warmUp)
                samples.push_back(sample);
            const std::string line =
                fmt::format("{:.1f},{:.1f},{},{},{:.0f},{}", sample.minute, sample.pssMiB, sample.threads,
                            sample.descriptors, sample.latencyMs, sample.liveTiles);
            note(line);
            if (table) {
                std::fprintf(table, "%s\n", line.c_str());
                std::fflush(table);
            }
        }
        std::this_thread::sleep_for(100ms);
    }
    watch.stop();
    if (table)
        std::fclose(table);
    // The two groups of three must not overlap. With a warm-up of one minute and a sample every 30
    // seconds, about four minutes of running give the six samples.
    if (samples.size() < 6)
        throw std::runtime_error("the soak was too short to compare its start and its end");

    // The first and the last three samples after the warm-up.
    const auto ends = [&](auto field) {
        // Means of three damp the swing of a single sample. With ten samples these are numbers 0
        // to 2 and 7 to 9.
        std::vector<double> first, last;
        for (size_t i = 0; i < 3; ++i) {
            first.push_back(double(field(samples[i])));
            last.push_back(double(field(samples[samples.size() - 3 + i])));
        }
        return std::pair{mean(first), mean(last)};
    };
    const auto [pssBefore, pssAfter] = ends([](const SoakSample& s) { return s.pssMiB; });
    const auto [threadsBefore, threadsAfter] = ends([](const SoakSample& s) { return s.threads; });
    const auto [fdsBefore, fdsAfter] = ends([](const SoakSample& s) { return s.descriptors; });
    const auto [latencyBefore, latencyAfter] = ends([](const SoakSample& s) { return s.latencyMs; });
    int fewestLive = kTiles;
    for (const SoakSample& sample : samples)
        fewestLive = std::min(fewestLive, sample.liveTiles);

    report("soak_minutes", "Soak: minutes run", double(minutes));
    // Growth as a share of the start: 410 MiB after 400 give 410 / 400 - 1 = 0.025, within the
    // bound of 0.05.
    report("soak_memory_growth", "Soak: growth of PSS after the warm-up, share", pssAfter / pssBefore - 1, "at_most",
           0.05);
    report("soak_pss_mib", "Soak: PSS at the end, MiB", pssAfter);
    report("soak_threads_growth", "Soak: threads gained after the warm-up", threadsAfter - threadsBefore, "at_most", 0);
    report("soak_descriptors_growth", "Soak: descriptors gained after the warm-up", fdsAfter - fdsBefore, "at_most", 0);
    report("soak_latency_growth_ms", "Soak: growth of the median latency after the warm-up, ms",
           latencyAfter - latencyBefore, "at_most", 100);
    report("soak_frozen_ms", "Soak: longest a tile's picture stood still while it looked live, ms",
           double(worstFrozenMs), "at_most", double(kFrozenLimitMs));
    report("soak_fewest_live_tiles", "Soak: fewest tiles that moved within a sample", fewestLive);
    report("soak_events", "Soak: alarms, relay restarts and recordings made", alarms + restarts + recordings);
    report("soak_troubles", "Soak: actions that failed", troubles, "at_most", 0);
    client.quit();
}

} // namespace

int main(int argc, char** argv) {
    isolateEnvironment();
    enterPrivateNetwork();
    try {
        if (argc > 2 && std::string(argv[1]) == "--soak")
            soak(std::stoi(argv[2]), argc > 3 ? argv[3] : "");
        else
            measureSpeed();
    } catch (const std::exception& error) {
        // A measure that could not be made ends the run with 1; a figure outside its bound does
        // not, as the bounds are only printed.
        std::fprintf(stderr, "BenchClient: %s\n", error.what());
        return 1;
    }
}
