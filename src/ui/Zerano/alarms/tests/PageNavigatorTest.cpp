/*
 * Checks which page buttons the bar offers for a page count and a current page, and which user
 * actions it announces through currentPageChanged. The bar is read through its child buttons,
 * whose order among the children is taken as their order on screen.
 */
#include "src/ui/Zerano/alarms/PageNavigator.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gmock/gmock.h>

namespace {

std::string pagesOffered(const PageNavigator& bar) {
    QStringList texts;
    for (const QPushButton* button : bar.findChildren<QPushButton*>()) {
        if (!button->isHidden())
            texts << (button->property("currentPage").toBool() ? "[" + button->text() + "]" : button->text());
    }
    // Cuts off the first and last visible buttons, the ones for the previous and next page. The
    // "..." gaps stay in, as they are buttons too.
    return texts.mid(1, texts.size() - 2).join(' ').toStdString();
}

} // namespace

TEST(PageNavigator, OffersTheFirstTheNearestAndTheLastPages) {
    // Zero pages count as one. With 10 pages and page 5 current, 1 to 3 and 4 to 6 join up, while
    // page 7 alone is replaced by "...".
    const std::tuple<int, int, const char*> cases[] = {{0, 1, "[1]"},
                                                       {5, 9, "1 2 3 4 [5]"},
                                                       {9, 2, "1 [2] 3 4 5 6 7 8 9"},
                                                       {10, 5, "1 2 3 4 [5] 6 ... 8 9 10"},
                                                       {10, 6, "1 2 3 ... 5 [6] 7 8 9 10"},
                                                       {20, 10, "1 2 3 ... 9 [10] 11 ... 18 19 20"},
                                                       {20, 16, "1 2 3 ... 15 [16] 17 18 19 20"}};
    PageNavigator bar(nullptr, 2);
    for (const auto& [pages, current, expected] : cases) {
        bar.setMaxPage(pages);
        bar.setCurrentPage(current);
        EXPECT_EQ(pagesOffered(bar), expected);
    }
}

TEST(PageNavigator, AnnouncesOnlyRealTurnsByTheUser) {
    PageNavigator bar(nullptr, 3);
    std::vector<int> turns;
    QObject::connect(&bar, &PageNavigator::currentPageChanged, [&](int page) { turns.push_back(page); });
    bar.setMaxPage(12);
    auto* field = bar.findChild<QLineEdit*>();
    // Previous on page 1 announces nothing, 999 is cut to page 12, Next on page 12 announces
    // nothing, the button gives 2, and Return with nothing newly typed gives 1.
    bar.findChild<QPushButton*>("pBtnPreviousPage")->click();
    QTest::keyClicks(field, "999\r");
    bar.findChild<QPushButton*>("pBtnNextPage")->click();
    bar.findChild<QPushButton*>("pBtnPage2")->click();
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_THAT(turns, testing::ElementsAre(12, 2, 1));
}
