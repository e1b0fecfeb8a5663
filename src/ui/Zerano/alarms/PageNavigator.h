#pragma once

#include <QWidget>

#include <vector>

class QHBoxLayout;
class QLineEdit;
class QPushButton;

/// The page bar under a list: previous and next, the first, the nearest and the last pages, and a field to jump.
class PageNavigator : public QWidget {
    Q_OBJECT

public:
    /// `blockSize` is the number of buttons in each of the three groups; it is made odd, and at least 3.
    PageNavigator(QWidget* parent, int blockSize);

    int blockSize() const { return m_blockSize; }
    int maxPage() const { return m_maxPage; }
    int currentPage() const { return m_currentPage; }

    /// A new maximum goes back to page 1, silently.
    void setMaxPage(int maxPage);
    void setCurrentPage(int page, bool signalEmitted = false);

signals:
    void currentPageChanged(int page);

private:
    QPushButton* addButton(QHBoxLayout* row, const QString& name, const QString& text, int width);
    void addPageButtons(QHBoxLayout* row);
    void addGotoField(QHBoxLayout* row);
    void turnTo(int page);
    void updatePageLabels();

    const int m_blockSize;
    int m_maxPage = 1;
    int m_currentPage = 1;
    std::vector<QPushButton*> m_pageButtons;
    QPushButton* m_leftSeparator = nullptr;
    QPushButton* m_rightSeparator = nullptr;
    QLineEdit* m_goto = nullptr;
};
