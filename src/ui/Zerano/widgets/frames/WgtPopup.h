#pragma once

#include "Translucency.h"
#include "src/ui/Zerano/widgets/Styling.h"

#include <QVBoxLayout>

/// A pop-up window that holds one `T`, built from a parent widget, on a thin shadow. The owner keeps the pop-up and
/// moves and shows it for each use; the content ends it with `parentWidget()->close()`.
template <class T>
class WgtPopup : public QWidget {
public:
    static constexpr int kShadowWidth = 5;

    explicit WgtPopup(QWidget* parent = nullptr)
        : QWidget(parent, Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint), m_pWidget(new T(this)) {
        const QMargins shadow = QMargins() + kShadowWidth;
        MakeLayout<QVBoxLayout>(this, shadow)->addWidget(m_pWidget);
        resize(m_pWidget->size().grownBy(shadow));
        FloatWithShadow(this, m_pWidget, kShadowWidth);
    }

    T* const m_pWidget;
};
