#pragma once

// Builders that the settings screens share, on top of the client's common ones. Each adds its widget to the layout.

#include "src/ui/Zerano/video/Controls.h"
#include "src/ui/Zerano/widgets/Styling.h"

#include <QBoxLayout>

class QCheckBox;
class QComboBox;

enum class ButtonLook { Primary, Plain, Link };

QPushButton* AddButton(QBoxLayout* layout, const char* name, const QString& text, ButtonLook look,
                       QSize size = {0, 30});
/// A check box that looks like a radio button.
QCheckBox* AddChoice(QBoxLayout* layout, const char* name, const QString& text);
QComboBox* AddComboBox(QBoxLayout* layout, const char* name, QSize size, const QStringList& items);
/// A label for text from outside, which is never taken for markup and can be copied.
QLabel* AddValueLabel(QBoxLayout* layout, const char* name);

/// A row that begins with a caption of that width. The row's widget is its layout's `parentWidget()`.
QHBoxLayout* AddFormRow(QBoxLayout* column, const char* name, const QString& caption, int captionWidth);
/// The bar at the foot of a dialog; what is added to it sits at its right end.
QHBoxLayout* AddBottomBar(QBoxLayout* column);

inline constexpr QSize kDialogButtonSize{122, 36};
