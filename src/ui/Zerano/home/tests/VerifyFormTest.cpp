#include "src/ui/Zerano/core/tests/client/ClientTest.h"
#include "src/ui/Zerano/home/lan/DlgVerifyInfo.h"
#include "src/ui/Zerano/models/ModelLanPlay.h"
#include "src/ui/Zerano/widgets/GlobalObj.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace {

TEST(VerifyForm, TakesOnlyTheAnswerForItsOwnCamera) {
    test::Client client;
    DlgVerifyInfo form(nullptr);
    form.SetDeviceInfo({.ip = "127.0.0.1", .deviceId = "0200090000ff"});
    bool closed = false;
    QObject::connect(&form, &DlgVerifyInfo::signalClose, [&] { closed = true; });
    const test::Heard<ZrUInt32, QString> answers(&client.core, &ZrCore::sginallUILanDeviceVerifyResult);

    // Another form's camera accepts its credentials while this form waits for its own, which the core does not know.
    QTimer::singleShot(0, &client.core, [&] { emit client.core.sginallUILanDeviceVerifyResult(0, "020009000001"); });
    form.findChild<QLineEdit*>("lEdt_UserName")->setText("admin");
    form.findChild<QLineEdit*>("lEdt_Password")->setText("secret");
    form.findChild<QPushButton*>("pBtn_Confirm")->click();

    EXPECT_FALSE(closed);
    ASSERT_EQ(answers.count(), 2U);
    const auto& [refusal, camera] = answers.all[1];
    EXPECT_EQ(camera, "0200090000ff");
    EXPECT_NE(refusal, 0U);
    const auto* error = form.findChild<QLabel*>("lab_ErrorDesc");
    EXPECT_FALSE(error->isHidden());
    EXPECT_EQ(error->text(), GlobalObj::GetErrorText(static_cast<int>(refusal)));
}

} // namespace
