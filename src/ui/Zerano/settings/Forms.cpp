/*
 * Builds the styled buttons, choices, combo boxes, labels and rows of the settings forms and puts
 * each into the layout it is given. Most are tagged with a formLook property that a style sheet
 * can select by, and the widget or inner layout is returned for the caller to connect or fill.
 */
#include "Forms.h"

#include <QCheckBox>
#include <QComboBox>
#include <QListView>

namespace {

constexpr int kRowHeight = 32;
constexpr int kRowSpacing = 12;
constexpr int kBottomBarHeight = 64;

} // namespace

QPushButton* AddButton(QBoxLayout* layout, const char* name, const QString& text, ButtonLook look, QSize size) {
    // Indexed by the enum's value, so the order has to follow ButtonLook: Link is 2 and gives
    // "link".
    constexpr const char* kLookNames[] = {"primary", "plain", "link"};
    QPushButton* button = AddTextButton(layout, name, size, text);
    button->setProperty("formLook", kLookNames[static_cast<int>(look)]);
    button->setCursor(Qt::PointingHandCursor);
    // Push buttons in a QDialog are auto-default otherwise, and Enter in a field could press one.
    button->setAutoDefault(false);
    return button;
}

QCheckBox* AddChoice(QBoxLayout* layout, const char* name, const QString& text) {
    auto* box = MakeNamed<QCheckBox>(name, nullptr);
    box->setProperty("formLook", "choice");
    box->setText(text);
    box->setMinimumWidth(80);
    layout->addWidget(box);
    return box;
}

QComboBox* AddComboBox(QBoxLayout* layout, const char* name, QSize size, const QStringList& items) {
    auto* box = MakeNamed<QComboBox>(name, nullptr, size);
    // The default view ignores the style sheet's item heights.
    box->setView(new QListView);
    box->view()->setObjectName("formComboView");
    // The view sits in the combo box's popup by now, so window() is that popup and not the dialog
    // around the form.
    box->view()->window()->setWindowFlag(Qt::NoDropShadowWindowHint);
    box->addItems(items);
    layout->addWidget(box);
    return box;
}

QLabel* AddValueLabel(QBoxLayout* layout, const char* name) {
    QLabel* label = AddLabel(layout, name);
    label->setProperty("formLook", "value");
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

QHBoxLayout* AddFormRow(QBoxLayout* column, const char* name, const QString& caption, int captionWidth) {
    auto* widget = MakeNamed<QWidget>(name, nullptr);
    column->addWidget(widget);
    auto* row = MakeLayout<QHBoxLayout>(widget, {}, kRowSpacing);
    row->setAlignment(Qt::AlignLeft);
    AddLabel(row, "lab_Caption", caption, {captionWidth, kRowHeight})->setProperty("formLook", "caption");
    return row;
}

QHBoxLayout* AddBottomBar(QBoxLayout* column) {
    auto* bar = MakeNamed<QWidget>("wgtFormBottom", nullptr);
    bar->setFixedHeight(kBottomBarHeight);
    column->addWidget(bar);
    auto* row = MakeLayout<QHBoxLayout>(bar, {24, 0, 24, 0}, kRowSpacing);
    // The stretch comes first and takes the free width, which pushes later buttons to the right.
    row->addStretch();
    return row;
}
