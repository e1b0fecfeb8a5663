#pragma once

#include "src/ui/Zerano/devices/ZrTypes.h"

#include <QObject>
#include <QTimer>

class WgtHeartbeat;

/// Follows whether somebody is signed in, runs what must run meanwhile, and is the one way out of that state: log-off,
/// password change, kick-out and expired login all end here. GUI thread only.
class SignInFlow : public QObject {
    Q_OBJECT

public:
    explicit SignInFlow(QWidget* window);

    bool IsSignedIn() const { return m_signedIn; }
    /// Forgets the remembered password and waits, in a nested event loop, until the core has signed out.
    void SignOut();
    void slotLoginExpire();

signals:
    void signalSignedIn();
    void signalSigningOut();
    void signalSignedOut();
    /// The client's own sign-in failed, and the user has been told.
    void signalSignInFailed();

private:
    void slotLoginFinish();
    void slotLoginFailed(ZrStatus status);
    static QString failureText(ZrStatus status);
    void slotCoreSignedOut();
    /// Does nothing unless somebody is signed in, so that a burst of notices gives one message.
    void forceSignOut(const QString& reason);
    void refreshStores();

    QWidget* m_window;
    WgtHeartbeat* m_heartbeat;
    QTimer m_storeRefresh;
    bool m_signedIn = false;
};
