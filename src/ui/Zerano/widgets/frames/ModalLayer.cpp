#include "ModalLayer.h"

#include "Translucency.h"
#include "base/CHandle.h"
#include "src/ui/Zerano/widgets/Styling.h"

#include <QApplication>
#include <QFrame>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>
#include <QX11Info>
#include <xcb/xcb.h>

#include <algorithm>
#include <optional>
#include <string_view>

namespace {

/// How often a layer asks again for the keyboard, and for how long at most. A window manager answers within
/// milliseconds; only a very busy machine makes it pass over a request.
constexpr std::chrono::milliseconds kAskAgainEvery(100);
constexpr std::chrono::milliseconds kKeyboardPatience(5000);

/// The window that the X server gives the keys to, or none (0) or the pointer's (1); unknown off X11.
std::optional<xcb_window_t> keyboardHolder() {
    if (!QX11Info::isPlatformX11())
        return std::nullopt;
    xcb_connection_t* connection = QX11Info::connection();
    const zr::CHandle<xcb_get_input_focus_reply_t, free> reply(
        xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    if (!reply)
        return std::nullopt;
    return reply->focus;
}

xcb_atom_t atomNamed(xcb_connection_t* connection, std::string_view name) {
    const zr::CHandle<xcb_intern_atom_reply_t, free> reply(
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, false, name.size(), name.data()), nullptr));
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

/// Whether a window manager runs and says that it gives a window the keyboard on request: on a display without one,
/// nobody would hear the request.
bool windowManagerActivates(xcb_connection_t* connection, xcb_atom_t request) {
    // In 32-bit units; window managers name about a hundred hints.
    constexpr uint32_t kMostHints = 4096;
    const zr::CHandle<xcb_get_property_reply_t, free> supported(
        xcb_get_property_reply(connection,
                               xcb_get_property(connection, false, QX11Info::appRootWindow(),
                                                atomNamed(connection, "_NET_SUPPORTED"), XCB_ATOM_ATOM, 0, kMostHints),
                               nullptr));
    if (!supported || supported->format != 32 || request == XCB_ATOM_NONE)
        return false;
    const auto* hints = static_cast<const xcb_atom_t*>(xcb_get_property_value(supported.get()));
    const auto* end = hints + xcb_get_property_value_length(supported.get()) / sizeof(xcb_atom_t);
    return std::find(hints, end, request) != end;
}

/// Asks the window manager for the keyboard, as the Extended Window Manager Hints have it. Qt sets the keyboard itself
/// instead while it counts a window opened from this one as active, also one that has just closed; when the X server
/// has given this window the keyboard already, nothing changes, and Qt never hears that this window has it. The X
/// server hands this request to Qt too, and Qt takes it as news that the window is active. Where no window manager
/// takes such requests, Qt's own call sets the keyboard directly.
void askForActivation(QWidget* window) {
    if (!QX11Info::isPlatformX11()) {
        window->activateWindow();
        return;
    }
    constexpr uint32_t kFromApplication = 1;
    xcb_connection_t* connection = QX11Info::connection();
    const xcb_atom_t request = atomNamed(connection, "_NET_ACTIVE_WINDOW");
    if (!windowManagerActivates(connection, request)) {
        window->activateWindow();
        return;
    }
    const xcb_client_message_event_t message{
        .response_type = XCB_CLIENT_MESSAGE,
        .format = 32,
        .window = static_cast<xcb_window_t>(window->winId()),
        .type = request,
        .data = {.data32 = {kFromApplication, static_cast<uint32_t>(QX11Info::appTime()), XCB_NONE}},
    };
    xcb_send_event(connection, false, QX11Info::appRootWindow(),
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY |
                       XCB_EVENT_MASK_STRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(connection);
}

bool isOurWindow(xcb_window_t window) {
    const auto windows = QGuiApplication::allWindows();
    return std::any_of(windows.begin(), windows.end(),
                       [window](const QWindow* ours) { return ours->handle() && ours->winId() == window; });
}

/// Whose pictures only the screen has: the video surfaces of the tiles, and the pages of the browser engine.
bool showsForeignPixels(const QWidget* widget) {
    return widget->objectName() == QLatin1String("wgt_Render") || widget->objectName() == QLatin1String("webView");
}

/// Only the screen has the video, but it may also still show a pop-up that has just closed, since nothing has yet
/// painted the window beneath it again. So the widgets paint all the rest themselves. A window that is not on the
/// screen yet is painted whole by its widgets.
QPixmap pictureOf(QWidget* window) {
    const bool onScreen = window->windowHandle() && window->windowHandle()->isExposed();
    if (!onScreen)
        return window->grab();

    QPixmap picture = window->screen()->grabWindow(window->winId());
    QRegion painted(window->rect());
    for (const QWidget* child : window->findChildren<QWidget*>()) {
        if (showsForeignPixels(child) && child->isVisible())
            painted -= QRect(child->mapTo(window, QPoint()), child->size());
    }
    QPainter painter(&picture);
    window->render(&painter, {}, painted);
    return picture;
}

} // namespace

ModalLayer::ModalLayer(QWidget* parent, bool closeOnClickOutside)
    : QDialog(parent, Qt::Tool | Qt::FramelessWindowHint), m_bCloseOnClickOutside(closeOnClickOutside),
      m_keyboardPatience(kKeyboardPatience) {
    setAttribute(Qt::WA_TranslucentBackground, HasCompositor());
    if (parent)
        parent->installEventFilter(this);
    m_askAgain.setSingleShot(true);
    connect(&m_askAgain, &QTimer::timeout, this, &ModalLayer::askForKeyboard);
}

void ModalLayer::setContent(QWidget* content) {
    m_content = content;
    auto* background = MakeNamed<QFrame>("fm_BackgroundBase", this);
    MakeLayout<QVBoxLayout>(background)->addWidget(content, 0, Qt::AlignCenter);
    MakeLayout<QVBoxLayout>(this)->addWidget(background);
    coverParent();
}

void ModalLayer::ShowOverParent() {
    QWidget* parent = parentWidget();
    if (parent && !isVisible() && !testAttribute(Qt::WA_TranslucentBackground))
        m_backdrop = pictureOf(parent);
    coverParent();
    static quint64 shownSoFar = 0;
    m_shownOrder = ++shownSoFar;
    show();
    // A window manager need not give the keyboard to a tool window, and Escape would then go to the covered window.
    claimKeyboard();
}

void ModalLayer::coverParent() {
    if (const QWidget* parent = parentWidget())
        setGeometry(QRect(parent->mapToGlobal({0, 0}), parent->size()));
}

bool ModalLayer::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && isVisible()) {
        if (event->type() == QEvent::Move || event->type() == QEvent::Resize)
            coverParent();
        else if (event->type() == QEvent::WindowActivate)
            claimKeyboard();
    }
    return false;
}

bool ModalLayer::event(QEvent* event) {
    // A window opened from the layer, such as a folder chooser, has closed. The window manager may give the keyboard
    // back to the covered window, or to the layer before Qt has heard that the chooser had it: Qt then counts no
    // window active and hears of no change, and Escape goes nowhere.
    if (event->type() == QEvent::WindowUnblocked && isVisible())
        claimKeyboard();
    return QDialog::event(event);
}

// A busy window manager may pass over a request, or give the keyboard elsewhere first, so the layer asks until it
// has the keyboard, for a while.
void ModalLayer::claimKeyboard() {
    m_claimedFor.start();
    m_askAgain.start(0);
}

void ModalLayer::askForKeyboard() {
    const QWidget* modal = QApplication::activeModalWidget();
    if (!isVisible() || isCoveredByALaterLayer() || (modal && modal != this) || holdsKeyboard() ||
        keyboardChosenElsewhere() || m_claimedFor.hasExpired(m_keyboardPatience.count()))
        return;
    raise();
    askForActivation(this);
    m_askAgain.start(kAskAgainEvery);
}

// Qt counts a window active as soon as it asks the window manager for it, so the X server is asked too.
bool ModalLayer::holdsKeyboard() const {
    const auto holder = keyboardHolder();
    return QApplication::activeWindow() == this && (!holder || *holder == winId());
}

// Another of our windows that the user has turned to, or another program's: the keyboard is left there. The covered
// window and the other layers over it are no choice of the user's.
bool ModalLayer::keyboardChosenElsewhere() const {
    const QWidget* active = QApplication::activeWindow();
    const auto* layer = qobject_cast<const ModalLayer*>(active);
    if (active && active != this && !(layer && layer->parentWidget() == parentWidget()) &&
        (!parentWidget() || active != parentWidget()->window()))
        return true;
    const auto holder = keyboardHolder();
    return holder && *holder != XCB_NONE && *holder != XCB_INPUT_FOCUS_POINTER_ROOT &&
           *holder != QX11Info::appRootWindow() && !isOurWindow(*holder);
}

// Another layer shown over the same window since, such as an update offered while the settings are open, stays in
// front of this one and keeps the keyboard.
bool ModalLayer::isCoveredByALaterLayer() const {
    if (!parentWidget())
        return false;
    const auto layers = parentWidget()->findChildren<ModalLayer*>(QString(), Qt::FindDirectChildrenOnly);
    return std::any_of(layers.begin(), layers.end(), [this](const ModalLayer* layer) {
        return layer->isVisible() && layer->m_shownOrder > m_shownOrder;
    });
}

void ModalLayer::mouseReleaseEvent(QMouseEvent* event) {
    if (m_bCloseOnClickOutside && m_content && !m_content->geometry().contains(event->pos()))
        accept();
}

void ModalLayer::paintEvent(QPaintEvent*) {
    if (!m_backdrop.isNull())
        QPainter(this).drawPixmap(rect(), m_backdrop);
}
