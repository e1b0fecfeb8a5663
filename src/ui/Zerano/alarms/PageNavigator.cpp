#include "PageNavigator.h"

#include "src/ui/Zerano/widgets/Styling.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

namespace {

constexpr int kHeight = 24;
constexpr int kPageWidth = 36;
constexpr int kStepWidth = 80;
constexpr int kGroupGap = 18;

} // namespace

PageNavigator::PageNavigator(QWidget* parent, int blockSize)
    : QWidget(parent), m_blockSize(std::max(blockSize, 3) | 1) {
    auto* row = MakeLayout<QHBoxLayout>(this, {0, 0, 20, 0}, 6);
    row->addStretch();
    connect(addButton(row, "pBtnPreviousPage", tr("上一页"), kStepWidth), &QPushButton::clicked, this,
            [this] { turnTo(m_currentPage - 1); });
    row->addSpacing(kGroupGap);
    addPageButtons(row);
    m_leftSeparator = addButton(row, "pBtnLeftSeparate", "...", kPageWidth);
    addPageButtons(row);
    m_rightSeparator = addButton(row, "pBtnRightSeparate", "...", kPageWidth);
    addPageButtons(row);
    row->addSpacing(kGroupGap);
    connect(addButton(row, "pBtnNextPage", tr("下一页"), kStepWidth), &QPushButton::clicked, this,
            [this] { turnTo(m_currentPage + 1); });
    row->addSpacing(kGroupGap);
    addGotoField(row);
    updatePageLabels();
}

QPushButton* PageNavigator::addButton(QHBoxLayout* row, const QString& name, const QString& text, int width) {
    auto* button = MakeNamed<QPushButton>(name, this, {width, kHeight});
    button->setText(text);
    row->addWidget(button);
    return button;
}

void PageNavigator::addPageButtons(QHBoxLayout* row) {
    for (int i = 0; i < m_blockSize; ++i) {
        QPushButton* button = addButton(row, QString("pBtnPage%1").arg(m_pageButtons.size() + 1), {}, kPageWidth);
        connect(button, &QPushButton::clicked, this, [this, button] { turnTo(button->text().toInt()); });
        m_pageButtons.push_back(button);
    }
}

void PageNavigator::addGotoField(QHBoxLayout* row) {
    m_goto = MakeNamed<QLineEdit>("pageLineEdit", this, {42, kHeight});
    m_goto->setAlignment(Qt::AlignCenter);
    m_goto->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]{0,8}"), this));
    connect(m_goto, &QLineEdit::returnPressed, this, [this] { setCurrentPage(m_goto->text().toInt(), true); });
    row->addWidget(new QLabel(tr("第")));
    row->addWidget(m_goto);
    row->addWidget(new QLabel(tr("页")));
}

void PageNavigator::setMaxPage(int maxPage) {
    if (std::exchange(m_maxPage, std::max(maxPage, 1)) == std::max(maxPage, 1))
        return;
    m_currentPage = 1;
    updatePageLabels();
}

void PageNavigator::setCurrentPage(int page, bool signalEmitted) {
    page = std::clamp(page, 1, m_maxPage);
    if (std::exchange(m_currentPage, page) == page)
        return;
    updatePageLabels();
    if (signalEmitted)
        emit currentPageChanged(page);
}

void PageNavigator::turnTo(int page) {
    m_goto->clear();
    setCurrentPage(page, true);
}

void PageNavigator::updatePageLabels() {
    // The middle group centres on the current page, as far as the groups beside it allow.
    const int lastGroup = std::max(m_maxPage - m_blockSize, 2 * m_blockSize) + 1;
    const int middleGroup = std::clamp(m_currentPage - m_blockSize / 2, m_blockSize + 1, lastGroup - m_blockSize);
    const int firstPages[] = {1, middleGroup, lastGroup};
    m_leftSeparator->setVisible(middleGroup > m_blockSize + 1);
    m_rightSeparator->setVisible(middleGroup + m_blockSize < lastGroup);

    for (int i = 0; QPushButton * button : m_pageButtons) {
        const int page = firstPages[i / m_blockSize] + i % m_blockSize;
        button->setText(QString::number(page));
        button->setVisible(page <= m_maxPage);
        SetStyleProperty(button, "currentPage", page == m_currentPage);
        ++i;
    }
}
