#include "FeatureMenu.h"

#include "src/ui/Zerano/widgets/Styling.h"

#include <QVBoxLayout>

namespace {

constexpr int kEntryHeight = 36;
constexpr int kPadding = 8;
/// The icon and the space on both sides of it and of the text.
constexpr int kWidthBesideText = 73;

} // namespace

FeatureMenu::FeatureMenu(const char* name, QWidget* host) : QFrame(host) {
    setObjectName(name);
    MakeLayout<QVBoxLayout>(this, {0, kPadding, 0, kPadding});
    connect(this, &FeatureMenu::signalClose, host, &QWidget::close);
}

void FeatureMenu::SetIndex(const QModelIndex& index) {
    m_index = index;
    if (m_index.isValid())
        updateEntries();
    AdjustMenuSize();
}

QPushButton* FeatureMenu::addEntry(const char* name, const QString& text, const QString& icon) {
    auto* entry = MakeNamed<QPushButton>(name, this);
    entry->setText(text);
    entry->setIcon(QIcon(icon));
    entry->setIconSize({24, 24});
    entry->setFixedHeight(kEntryHeight);
    entry->setFocusPolicy(Qt::TabFocus);
    layout()->addWidget(entry);
    entry->show();
    return entry;
}

void FeatureMenu::addReservedEntry(const char* name, const QString& text, const QString& icon) {
    QPushButton* entry = addEntry(name, text, icon);
    entry->setEnabled(false);
    entry->hide();
}

void FeatureMenu::AdjustMenuSize() {
    ensurePolished();
    int widestText = 0;
    int height = 2 * kPadding;
    for (const QPushButton* entry : findChildren<QPushButton*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (entry->isHidden())
            continue;
        widestText = std::max(widestText, entry->fontMetrics().horizontalAdvance(entry->text()));
        height += kEntryHeight;
    }
    setFixedSize(widestText + kWidthBesideText, height);
}
