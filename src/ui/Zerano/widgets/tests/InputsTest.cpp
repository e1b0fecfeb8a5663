/*
 * Drives the input widgets as a user would, with synthetic clicks, wheel turns and scroll bar
 * moves, and checks the values and signals that come out. The fixture installs the assets before a
 * test builds its widgets. Results that arrive over time, such as a glide, are polled with
 * test::waitUntil, while those due at once are checked right after the call. Children are found by
 * object name, so renaming one in a widget breaks its lookup here.
 */
#include "src/ui/Zerano/assets/Assets.h"
#include "src/ui/Zerano/widgets/calendar/QScrollTime.h"
#include "src/ui/Zerano/widgets/frames/BackPaintWidget.h"
#include "src/ui/Zerano/widgets/inputs/SelectLineEdit.h"
#include "src/ui/Zerano/widgets/inputs/SensitivitySlider.h"
#include "src/ui/Zerano/widgets/inputs/SwitchButton.h"
#include "src/ui/Zerano/widgets/inputs/ZrNumberEdit.h"
#include "src/ui/Zerano/widgets/inputs/ZrTimeEditor.h"
#include "tests/support/Desktop.h"

#include <QApplication>
#include <QListView>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class Inputs : public testing::Test {
protected:
    void SetUp() override { zr::InstallAssets("en"); }
};

TEST_F(Inputs, ASwitchGlidesOnAClickAndJumpsWhenSet) {
    SwitchButton toggle;
    toggle.setFixedSize(60, 20);
    // Both colours are red, so the pixel probe finds the slider whether the switch is on or off.
    toggle.setSliderColor(Qt::red, Qt::red);
    QSignalSpy changes(&toggle, &SwitchButton::checkedChanged);
    const auto sliderIsAt = [&](int x) { return toggle.grab().toImage().pixelColor(x, 10) == Qt::red; };
    ASSERT_TRUE(sliderIsAt(10));

    QTest::mouseClick(&toggle, Qt::LeftButton);
    EXPECT_TRUE(test::waitUntil([&] { return sliderIsAt(56); }));
    // The click has already checked the switch, so this changes nothing and the count stays at 1.
    toggle.setChecked(true);
    EXPECT_EQ(changes.count(), 1);
    toggle.setChecked(false);
    // There is no wait here, so a slider still gliding over from the right would fail the check.
    EXPECT_TRUE(sliderIsAt(4));
    EXPECT_EQ(changes.count(), 2);
}

TEST_F(Inputs, TheTimePickerTakesAClickOnARowButNotOnTheChosenOne) {
    QScrollTime picker(false, 0, 60, 0, nullptr);
    picker.show();
    QSignalSpy changes(&picker, &QScrollTime::timeChanged);
    auto* minutes = picker.findChild<QListView*>("listViewMinute");
    QSignalSpy pressed(minutes, &QListView::pressed);
    // The band holds the rows from 87 to 122; the next value lies below it.
    QTest::mouseClick(minutes->viewport(), Qt::LeftButton, {}, QPoint(20, 90));
    QTest::mouseClick(minutes->viewport(), Qt::LeftButton, {}, QPoint(20, 120));
    EXPECT_EQ(pressed.count(), 0);
    QTest::mouseClick(minutes->viewport(), Qt::LeftButton, {}, QPoint(20, 130));
    EXPECT_EQ(pressed.count(), 1);
    ASSERT_TRUE(test::waitUntil([&] { return !changes.isEmpty(); }));
    EXPECT_EQ(changes.last()[0].toTime(), QTime(0, 1));
}

TEST_F(Inputs, TheTimePickerSnapsToTheRowUnderTheMiddleOfItsColumn) {
    QScrollTime picker(false, 0, 60, 0, nullptr);
    picker.show();
    QSignalSpy changes(&picker, &QScrollTime::timeChanged);
    QScrollBar* minutes = picker.findChild<QListView*>("listViewMinute")->verticalScrollBar();
    // The middle of the column lies 9 pixels into the band, so a row counts from 9 pixels above it to 26 below.
    constexpr int kRow = 35;
    for (const auto& [offset, minute] : {std::pair{12, 10}, {20, 10}, {25, 10}, {26, 11}, {-9, 10}, {-12, 9}}) {
        SCOPED_TRACE(offset);
        // Starting from row 30 keeps the former case's report from passing for this one's.
        minutes->setValue(30 * kRow);
        // With offset 25 the value is 375 and snaps back to 350, minute 10; with 26 it is 376 and
        // moves on to 385, minute 11.
        minutes->setValue(10 * kRow + offset);
        EXPECT_EQ(minutes->value(), minute * kRow);
        ASSERT_FALSE(changes.isEmpty());
        EXPECT_EQ(changes.last()[0].toTime(), QTime(0, minute));
    }
}

TEST_F(Inputs, TheSliderJumpsToTheNearestStep) {
    SensitivitySlider slider;
    slider.resize(216, 20);
    slider.setMaximum(0);
    slider.grab(); // A range without steps must paint too.
    slider.setMaximum(4);
    // The order makes every click change the value. With about 54 pixels to a step, 70 lies near
    // 1.3 and goes down to 1, while 140 lies near 2.6 and goes up to 3.
    for (const auto& [x, step] : {std::pair{215, 4}, {70, 1}, {140, 3}, {1, 0}}) {
        QTest::mouseClick(&slider, Qt::LeftButton, {}, {x, 10});
        EXPECT_EQ(slider.value(), step) << x;
    }
}

TEST_F(Inputs, TheTimeEditorStepsWithinItsBounds) {
    ZrTimeEditor editor;
    editor.SetTime({22, 0, 56});
    const auto step = [&](const char* field, const char* button) {
        editor.findChild<ZrNumberEdit*>(field)->findChild<QPushButton*>(button)->click();
    };
    step("lEdt_Hour", "pBtn_Increase");
    // The hour is already 23 and must stay there instead of wrapping to 0.
    step("lEdt_Hour", "pBtn_Increase");
    step("lEdt_Min", "pBtn_Decrease");
    // A wheel notch is 120 units, so 600 asks for five steps from 56, and the seconds must stop at
    // 59.
    QWheelEvent fiveNotches({}, {}, {}, {0, 600}, {}, {}, Qt::NoScrollPhase, false);
    QApplication::sendEvent(editor.findChild<ZrNumberEdit*>("lEdt_Sec"), &fiveNotches);
    EXPECT_EQ(editor.GetTime(), QTime(23, 0, 59));
}

TEST_F(Inputs, APickerOpensWhereItFitsAndClosesOnAChoiceOrAClickElsewhere) {
    struct Picker : DevicePicker {
        void HideSelectAllBox() override {}
    };
    auto* picker = new Picker;
    picker->setFixedSize(200, 300);
    SelectLineEdit field(picker, nullptr);
    field.setWindowFlags(Qt::FramelessWindowHint);
    field.setGeometry(100, 1000, 200, 30);
    field.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&field, 60'000));
    QSignalSpy choices(&field, &SelectLineEdit::signalSelectAllDevice);

    QTest::mouseClick(&field, Qt::LeftButton);
    ASSERT_TRUE(picker->isVisible());
    // Below the field the picker would reach from 1030 to 1330, so it opens above: 1000 - 300 =
    // 700.
    EXPECT_EQ(picker->window()->pos(), QPoint(92, 700));
    emit picker->signalAllSelectDevice();
    EXPECT_FALSE(picker->isVisible());
    EXPECT_EQ(choices.count(), 1);

    field.ShowPopup();
    // The click goes through the desktop, so the popup must be on screen first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(picker->window(), 60'000));
    test::desktop().click(900, 100);
    EXPECT_TRUE(test::waitUntil([&] { return !picker->isVisible(); }));
}

} // namespace
