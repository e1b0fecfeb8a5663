#pragma once

#include "adapters/pagehost/PageHost.h"

#include <QStringList>

// clang-format off: one function a line, which the formatter would fold together.
#define ZR_PAGE_FUNCTIONS(X)                                                                                           \
    X(pageInitializeEx)                                                                                                \
    X(pageJsBindFunction)                                                                                              \
    X(pageCreateWebWindow)                                                                                             \
    X(pageDestroyWebWindow)                                                                                            \
    X(pageOnDocumentReady)                                                                                             \
    X(pageLoadURL)                                                                                                     \
    X(pageGetURL)                                                                                                      \
    X(pageRunJs)                                                                                                       \
    X(pageShowWindow)                                                                                                  \
    X(pageMoveWindow)                                                                                                  \
    X(pageShowDevTools)                                                                                                \
    X(pageGetUserAgent)                                                                                                \
    X(pageSetUserAgent)                                                                                                \
    X(scriptArg)                                                                                                       \
    X(scriptToString)                                                                                                  \
    X(scriptGetWebView)                                                                                                \
    X(scriptString)                                                                                                    \
    X(scriptInt)
// clang-format on

/// The browser engine's functions, as resolved from its library.
struct PageApi {
#define ZR_DECLARE_SLOT(name) decltype(&::name) name = nullptr;
    ZR_PAGE_FUNCTIONS(ZR_DECLARE_SLOT)
#undef ZR_DECLARE_SLOT

    bool loaded = false;
    /// The names that a loaded library lacks.
    QStringList missing;

    /// Nothing may be called unless this holds.
    bool usable() const {
        return loaded && missing.isEmpty();
    }
};

/// Resolves the functions of that library, which then stays loaded.
ZR_EXPORT PageApi LoadPageApi(const QString& libraryFile);

/// The engine beside the program, loaded and initialised by the first call. GUI thread only.
ZR_EXPORT const PageApi& BindPageApi();
