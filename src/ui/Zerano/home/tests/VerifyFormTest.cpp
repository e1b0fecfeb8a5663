#include "src/ui/Zerano/core/tests/client/ClientTest.h"
#include "src/ui/Zerano/home/lan/DlgVerifyInfo.h"
#include "src/ui/Zerano/models/ModelLanPlay.h"
#include "src/ui/Zerano/widgets/GlobalObj.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <functional>

namespace {

TEST(VerifyForm, TakesOnlyTheAnswerToItsLatestCheckOfItsOwnCamera) {
    test::Client client;
    DlgVerifyInfo form(nullptr);
    form.SetDeviceInfo({.ip = "127.0.0.1", .deviceId = "0200090000ff"});
    bool closed = false;
    QObject::connect(&form, &DlgVerifyInfo::signalClose, [&] { closed = true; });
    const test::Heard<ZrUInt32, QString, quint64> answers(&client.core, &ZrCore::sginallUILanDeviceVerifyResult);
    const auto confirm = [&](const std::function<void()>& meanwhile) {
        QTimer::singleShot(0, &client.core, meanwhile);
        form.findChild<QLineEdit*>("lEdt_UserName")->setText("admin");
        form.findChild<QLineEdit*>("lEdt_Password")->setText("secret");
        form.findChild<QPushButton*>("pBtn_Confirm")->click();
    };

    // Nothing answers for the camera, so each check is refused.
    confirm([] {});
    // The form and this test each take the answer in an event of their own, which may come after the wait ended.
    ASSERT_TRUE(test::waitUntil([&] { return answers.count() == 1; }));
    const quint64 first = std::get<2>(answers.all[0]);
    // While the second check waits, another form's camera accepts, and so does this camera's first check, late.
    confirm([&] {
        emit client.core.sginallUILanDeviceVerifyResult(0, "020009000001", first + 1);
        emit client.core.sginallUILanDeviceVerifyResult(0, "0200090000ff", first);
    });

    EXPECT_FALSE(closed);
    ASSERT_TRUE(test::waitUntil([&] { return answers.count() == 4; }));
    const auto& [refusal, camera, check] = answers.all[3];
    EXPECT_EQ(std::tie(camera, check), std::tuple("0200090000ff", first + 1));
    EXPECT_NE(refusal, 0U);
    const auto* error = form.findChild<QLabel*>("lab_ErrorDesc");
    EXPECT_FALSE(error->isHidden());
    EXPECT_EQ(error->text(), GlobalObj::GetErrorText(static_cast<int>(refusal)));
}

} // namespace
