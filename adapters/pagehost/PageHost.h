#pragma once

// The embedded browser engine, on Qt WebEngine. The client loads it by name and resolves these functions (PageApi.h).
// GUI thread only, while the application object lives. Texts are UTF-8. No callback runs inside one of these calls.

#include "base/Export.h"

#include <cstdint>

class QWidget;
struct PageWindow;
struct ScriptCallState;

struct PageSettings {
    /// A PEM file of roots to trust besides the system's; may be null.
    const char* extraRootsFile;
};

enum class PageWindowKind {
    Floating = 1, ///< A frameless window above its parent, placed in screen coordinates.
    Child = 2,
};

enum class ScriptCallMode {
    /// The page waits for the result, so the function must return at once and leave every view alone.
    Answered,
    /// The page goes on; the function runs from the event loop, in the order of the calls, and may do anything.
    Posted,
};

/// A value of the running script call, valid until the bound function returns. 0 is `undefined`.
using ScriptValue = std::int64_t;
using ScriptFunction = ScriptValue (*)(ScriptCallState* call, void* user);
using PageReadyCallback = void (*)(PageWindow* view, void* user);

extern "C" {

ZR_EXPORT void pageInitializeEx(const PageSettings* settings);

/// Gives the main frame of every view made later a global function, from before its first script.
ZR_EXPORT void pageJsBindFunction(const char* name, ScriptFunction function, void* user, ScriptCallMode mode);

/// The view starts hidden. Its handle stays valid until pageDestroyWebWindow, even when the parent goes first.
ZR_EXPORT PageWindow* pageCreateWebWindow(PageWindowKind kind, QWidget* parent, int x, int y, int width, int height);
ZR_EXPORT void pageDestroyWebWindow(PageWindow* view);

/// Called each time a page has loaded, and never for a load that failed.
ZR_EXPORT void pageOnDocumentReady(PageWindow* view, PageReadyCallback callback, void* user);
ZR_EXPORT void pageLoadURL(PageWindow* view, const char* url);
/// Valid until the next call for this view.
ZR_EXPORT const char* pageGetURL(PageWindow* view);
/// Runs the script as a closure in the main frame.
ZR_EXPORT void pageRunJs(PageWindow* view, const char* script);

ZR_EXPORT void pageShowWindow(PageWindow* view, bool visible);
ZR_EXPORT void pageMoveWindow(PageWindow* view, int x, int y, int width, int height);
ZR_EXPORT void pageShowDevTools(PageWindow* view);

/// The engine's own text. All views share their user agent, as they share their cookies.
ZR_EXPORT const char* pageGetUserAgent();
ZR_EXPORT void pageSetUserAgent(const char* text);

/// An argument that the page did not pass is `undefined`.
ZR_EXPORT ScriptValue scriptArg(ScriptCallState* call, int index);
/// Objects and arrays read as JSON, anything else as the script's String() gives it.
ZR_EXPORT const char* scriptToString(ScriptCallState* call, ScriptValue value);
ZR_EXPORT PageWindow* scriptGetWebView(ScriptCallState* call);
ZR_EXPORT ScriptValue scriptString(ScriptCallState* call, const char* text);
ZR_EXPORT ScriptValue scriptInt(ScriptCallState* call, int number);
}
