#pragma once

#include "ModalLayer.h"

/// A `ModalLayer` around one `T`, which is built from a parent widget and closes the layer by emitting `signalClose()`.
/// Closing only hides the layer, so the content keeps its state. Show it with `ShowOverParent()`.
template <class T>
class DlgModalBase : public ModalLayer {
public:
    explicit DlgModalBase(QWidget* parent, bool closeOnClickOutside = true)
        : ModalLayer(parent, closeOnClickOutside), m_pWidget(new T(this)) {
        setContent(m_pWidget);
        connect(m_pWidget, &T::signalClose, this, &QDialog::accept);
    }

    T* const m_pWidget;
};
