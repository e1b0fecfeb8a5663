/*
 * Exercises the module hub against two builds of one sample plug-in, each of which makes its own
 * subtype. hubOf writes a plug-in list to a scratch file and opens a hub on it, and the tests then
 * create components through that hub. A sample carries the subtype of the library that made it, so
 * a test can tell which plug-in answered.
 */
#include "Sample.h"
#include "adapters/modulehub/Component.h"
#include "base/Files.h"
#include "tests/support/Environment.h"

#include <gmock/gmock.h>
#include <thread>

namespace {

constexpr QM2FourCC kOne = makeFourCC("one"), kTwo = makeFourCC("two");

std::string entry(const std::filesystem::path& library, const std::string& types = "smpl") {
    return "[" + library.filename().string() + "]\nLibrary=" + library.string() + "\nTypes=" + types + "\n";
}

std::string bothSamples() {
    // Only the first plug-in is listed for abcd. The second has no types, so it is asked for every
    // type.
    return entry(test::builtFile("libSamplePlugin-one.so"), "abcd, smpl") +
           entry(test::builtFile("libSamplePlugin-two.so"), "");
}

modulehub::Hub hubOf(const std::string& list) {
    const auto path = test::scratchFile(".ini");
    zr::writeFile(path, list);
    return modulehub::open(path.c_str());
}

TEST(ModuleHub, AsksTheNextPluginWhenOneRefuses) {
    const auto hub = hubOf(bothSamples());
    uint32_t result = 0;
    for (const QM2FourCC subtype : {kOne, kTwo})
        EXPECT_EQ(modulehub::create<Sample>(hub.get(), kSampleType, subtype)->madeBy, subtype);
    // Both plug-ins know the type but neither makes subtype 0, so the error is the one their
    // CreateInstance returns.
    EXPECT_EQ(modulehub::create<Sample>(hub.get(), kSampleType, 0, &result), nullptr);
    EXPECT_EQ(result, QM2_ERR_NOTSUPPORT_FILE);
    // The first plug-in is listed for abcd, yet its QueryType denies it, as does the second's, so
    // the error differs from that of a refused subtype.
    EXPECT_EQ(modulehub::create<Sample>(hub.get(), makeFourCC("abcd"), kOne, &result), nullptr);
    EXPECT_EQ(result, QM2_ERR_UNSUPPORTED);
}

TEST(ModuleHub, OutlivesItsHandleForComponentsThatReleaseEachOther) {
    auto hub = hubOf(bothSamples());
    auto outer = modulehub::create<Sample>(hub.get(), kSampleType, kOne);
    auto inner = modulehub::create<Sample>(hub.get(), kSampleType, kTwo);
    bool innerDestroyed = false;
    inner->onDestruction = [&] { innerDestroyed = true; };
    // Destroying outer releases inner from within outer's destructor, so one release runs inside
    // another.
    outer->onDestruction = [&] { inner.reset(); };

    Sample stranger;
    EXPECT_EQ(QM2ModuleHub_ReleaseInstance(hub.get(), kSampleType, kOne, &stranger), QM2_ERR_INVALID_PARAM);
    EXPECT_EQ(QM2ModuleHub_ReleaseInstance(hub.get(), kSampleType, kTwo, outer.get()), QM2_ERR_UNSUPPORTED);
    // From here only the components are left to keep their libraries usable.
    hub.reset();
    EXPECT_FALSE(innerDestroyed);
    outer.reset();
    EXPECT_TRUE(innerDestroyed);
}

TEST(ModuleHub, ReportsWhatIsMissingOrBroken) {
    const auto garbage = test::scratchFolder() / "libGarbage.so";
    zr::writeFile(garbage, "not a library");
    for (const auto& library :
         {std::filesystem::path("libAbsent.so"), garbage.filename(), test::builtFile("libModuleHub.so")}) {
        testing::internal::CaptureStderr();
        uint32_t result = 0;
        EXPECT_EQ(modulehub::create<Sample>(hubOf(entry(library)).get(), kSampleType, kOne, &result), nullptr);
        EXPECT_EQ(result, QM2_ERR_UNSUPPORTED);
        // The broken entry comes first, so a sample is made only if the hub goes on to the entries
        // after it.
        EXPECT_NE(modulehub::create<Sample>(hubOf(entry(library) + bothSamples()).get(), kSampleType, kOne), nullptr);
        EXPECT_THAT(testing::internal::GetCapturedStderr(), testing::HasSubstr(library.string()));
    }
    QM2ModuleHub* hub = nullptr;
    // A missing list fails the opening itself, whereas a missing library shows only when a
    // component is requested.
    EXPECT_EQ(QM2ModuleHub_Initialize(&hub, (test::scratchFolder() / "absent.ini").c_str()), QM2_ERR_FILESTREAM_OPEN);
}

TEST(ModuleHub, ServesManyThreadsFromTheFirstCall) {
    const auto hub = hubOf(bothSamples());
    // Declared after hub, so the threads are joined before the hub is released. Nothing is created
    // beforehand, which leaves the first loading of the libraries to the threads.
    std::vector<std::jthread> threads;
    for (int i = 0; i < 8; ++i) {
        threads.emplace_back([&] {
            for (int round = 0; round < 200; ++round)
                EXPECT_NE(modulehub::create<Sample>(hub.get(), kSampleType, round % 2 ? kOne : kTwo), nullptr);
        });
    }
}

} // namespace
