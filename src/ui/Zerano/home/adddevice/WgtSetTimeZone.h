#pragma once

#include "src/ui/Zerano/home/forms/FormCard.h"

class QComboBox;

/// Chooses the city whose time zone new cameras get, and stores it in the local settings. The first time it proposes
/// one in this machine's zone, and stores that even when it is cancelled.
class WgtSetTimeZone : public FormCard {
    Q_OBJECT

public:
    static bool IsCityChosen();

    explicit WgtSetTimeZone(QWidget* parent);

private:
    void submit() override;
    void cancel() override;
    void keyPressEvent(QKeyEvent* event) override;

    QComboBox* m_cities;
};
