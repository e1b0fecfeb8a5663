#include "src/ui/Zerano/alarms/WgtAlarmTip.h"
#include "src/ui/Zerano/assets/Assets.h"
#include "tests/support/Wait.h"

#include <QApplication>
#include <QLabel>
#include <QScreen>
#include <gtest/gtest.h>

#include <atomic>

namespace {

/// A wall clock that stands still until the test moves it, and counts how often the pop-up read it.
struct StoppedClock {
    WgtAlarmTip::Clock reader() {
        return [this] {
            ++reads;
            return seconds.load();
        };
    }
    std::atomic<qint64> seconds{1'000'000};
    std::atomic<int> reads{0};
};

TEST(AlarmTip, ClosesOnTheFirstTickSixWholeSecondsAfterItCame) {
    StoppedClock clock;
    WgtAlarmTip tip(nullptr, clock.reader());
    tip.show();
    ASSERT_EQ(clock.reads, 1);

    // Five whole seconds are not enough, however long the tick took to come.
    clock.seconds += 5;
    ASSERT_TRUE(test::waitUntil([&] { return clock.reads >= 3; }));
    EXPECT_TRUE(tip.isVisible());

    clock.seconds += 1;
    const int readsBefore = clock.reads;
    EXPECT_TRUE(test::waitUntil([&] { return !tip.isVisible(); }));
    EXPECT_EQ(clock.reads, readsBefore + 1);
}

TEST(AlarmTip, ANewerAlarmTakesThePlaceOfTheOneShown) {
    StoppedClock clock;
    WgtAlarmTip first(nullptr, clock.reader());
    WgtAlarmTip second(nullptr, clock.reader());
    WgtAlarmTip third(nullptr, clock.reader());
    first.ShowAnimated();
    const QRect screen = first.screen()->geometry();
    const QPoint inside(screen.right() + 1 - first.width(), screen.top() + 60);

    // While the first still slides in, the second goes on from where it is. A test held up past the slide sees it
    // go on from where the first came to rest, which is the same rule.
    ASSERT_TRUE(test::waitUntil([&] { return first.pos().x() <= screen.right(); }));
    const QPoint reached = first.pos();
    second.ShowAnimated();
    EXPECT_FALSE(first.isVisible());
    EXPECT_EQ(second.pos(), reached);
    ASSERT_TRUE(test::waitUntil([&] { return second.pos() == inside; }));

    third.ShowAnimated();
    EXPECT_FALSE(second.isVisible());
    EXPECT_TRUE(third.isVisible());
    EXPECT_EQ(third.pos(), inside);
}

TEST(AlarmTip, ShowsTheMessageOnTwoLinesWithinThePopUp) {
    zr::InstallAssets("en");
    StoppedClock clock;
    WgtAlarmTip tip(nullptr, clock.reader());
    tip.show();
    auto* message = tip.findChild<QLabel*>("labelMessage");
    const QString whole = "\"Back door\" Detected Motion, Please click to view!";
    for (const auto& [text, shown] : {std::pair{whole, whole}, {QString(200, 'x'), QString()}}) {
        tip.SetDeviceName(text);
        QApplication::processEvents();
        const QStringList lines = message->text().split('\n');
        ASSERT_EQ(lines.size(), 2);
        for (const QString& line : lines)
            EXPECT_LE(message->fontMetrics().horizontalAdvance(line), 248) << line.toStdString();
        if (!shown.isEmpty())
            EXPECT_EQ(lines.join(' '), shown);
        else
            EXPECT_TRUE(lines[1].endsWith(QChar(0x2026)));
        // Nothing of the label lies outside the pop-up.
        EXPECT_TRUE(tip.rect().contains(QRect(message->mapTo(&tip, QPoint()), message->sizeHint())));
    }
}

} // namespace
