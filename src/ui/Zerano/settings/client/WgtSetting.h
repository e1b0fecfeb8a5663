#pragma once

#include <QWidget>

class QPushButton;

/// The pop-up menu of the client's own settings. A choice, or a click anywhere else, hides it.
class WgtSetting : public QWidget {
    Q_OBJECT

public:
    /// It starts signed out.
    explicit WgtSetting(QWidget* parent);

    void SetLoginState(bool loggedIn);

signals:
    void signalShowPathSettingWnd();
    void signalShowChgPswdWnd();
    void signalShowAboutWnd();
    void signalChangeLanguage();
    void signalFeedBack();

private:
    template <class Sender, class Signal>
    QPushButton* addEntry(const char* name, const QString& text, Sender* sender, Signal signal);
    void ResizeToItems();

    QWidget* m_panel;
    QPushButton* m_paths;
    QPushButton* m_changePassword;
    QPushButton* m_checkUpdate;
    QPushButton* m_about;
    QPushButton* m_language;
};
