#pragma once

#include "FramelessWindow.h"
#include "Translucency.h"
#include "src/ui/Zerano/widgets/Placement.h"
#include "src/ui/Zerano/widgets/Styling.h"

#include <QVBoxLayout>

/// Hosts one content widget on a shadow. `T` is built from a parent widget, names its caption with `GetTitleWidget()`
/// and closes the dialog by emitting `signalClose()`. Fill `m_pWidget`, then call `ExecCentered()`.
template <class T>
class ZrFramelessDialog : public FramelessWindow {
public:
    explicit ZrFramelessDialog(QWidget* parent = nullptr)
        : FramelessWindow(parent), m_pLayout(MakeLayout<QVBoxLayout>(this, QMargins() + kShadowWidth)),
          m_pWidget(new T(this)) {
        // Content of a fixed size makes the dialog's size fixed too.
        m_pLayout->setSizeConstraint(QLayout::SetMinAndMaxSize);
        m_pLayout->addWidget(m_pWidget);
        resize(m_pWidget->size().grownBy(m_pLayout->contentsMargins()));
        FloatWithShadow(this, m_pWidget, kShadowWidth);
        setTitleBar(m_pWidget->GetTitleWidget());

        connect(m_pWidget, &T::signalClose, this, &QDialog::accept);
        connect(this, &FramelessWindow::signalMax, this,
                [this](bool maximized) { m_pLayout->setContentsMargins(QMargins() + (maximized ? 0 : kShadowWidth)); });
    }

    /// Runs the dialog modally over the middle of the main window.
    int ExecCentered() {
        m_pLayout->activate();
        MoveWidgetToCenter(this, g_pMainWindow);
        return exec();
    }

    QVBoxLayout* const m_pLayout;
    T* const m_pWidget;

private:
    static constexpr int kShadowWidth = 20;
};
