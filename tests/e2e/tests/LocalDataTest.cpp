#include "adapters/host/Folders.h"
#include "base/Files.h"
#include "tests/e2e/client/Zdesk.h"

#include <gmock/gmock.h>

namespace {

using namespace test;
using testing::HasSubstr;
using testing::StartsWith;
namespace fs = std::filesystem;

TEST(LocalData, TheWindowSaysOnceWhatWasSetAsideOrWillNotBeKept) {
    const StandIn service{{"--cameras", "1"}};
    const fs::path folder = zr::GetDbFolder();
    struct Loss {
        const char* language;
        std::function<void()> make;
        std::string said;
    };
    const Loss losses[] = {
        {"english", [&] { ASSERT_TRUE(zr::writeFile(folder / "Zdesk.db", std::string(4096, 'x'))); },
         "The data saved on this computer could not be read. It has been set aside as " + folder.string() +
             "/Zdesk.db.broken-"},
        // A file where the data folder should be, which stops root as well.
        {"chinese", [&] { fs::remove_all(folder), zr::writeFile(folder, "not a folder"); },
         "无法在 " + (folder / "Zdesk.db").string() + " 保存数据，本次的历史记录、告警消息和密码将不会保留。"},
    };
    for (const auto& [language, make, said] : losses) {
        SCOPED_TRACE(language);
        make();
        Zdesk client({.language = language});
        EXPECT_THAT(client.answerMessageBox(), StartsWith(said));
        // Signing in stores the login, which fails again, unsaid.
        client.signIn();
        EXPECT_FALSE(client.shows("ZrMessageBox"));
        EXPECT_EQ(client.quit(), 0);
        fs::remove_all(folder);
    }
}

} // namespace
