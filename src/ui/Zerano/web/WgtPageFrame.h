#pragma once

#include <QWidget>

class LoadingIndicator;
class PageUrl;
class PageView;
class QLabel;

/// A card that shows the sign-in page or a camera's event list. A page that does not load ends in a message, after
/// which the card closes. The caller checks the network first.
class WgtPageFrame : public QWidget {
    Q_OBJECT

public:
    /// Loads the browser engine, and tells the user of each function that it lacks. False when it did not load.
    static bool InitPageApi();

    explicit WgtPageFrame(QWidget* parent);

    void ShowLoginWidget();
    void ShowEventListWidget(const std::string& deviceId, const std::string& token, const QString& deviceName,
                             const QString& shareId);

signals:
    void signalClose();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildForm();
    QWidget* makeCloseButton(const char* name);
    void load(const PageUrl& url);
    void slotLoginResult(bool bLoginSucc);
    void reportFailure(const QString& message);

    QWidget* m_titleBar;
    QLabel* m_title;
    QWidget* m_rightColumn;
    QWidget* m_body;
    PageView* m_view;
    LoadingIndicator* m_loading;
    bool m_showsLogin = false;
};
