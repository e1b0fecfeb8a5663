#pragma once

#include <functional>

class QObject;
class QString;
class QUrl;

namespace zr {

/// Hands an address (a web page's, or a file's as file://) to the desktop's opener. GUI thread. `failed` runs on the
/// GUI thread when the desktop could not open it, unless `context` has gone by then; nothing is heard of an opener
/// that succeeds, or that still runs.
void openOnDesktop(const QUrl& address, QObject* context, std::function<void()> failed);

/// Opens the desktop's file manager on a folder, or on a file's folder with the file selected. `failed` runs, on the
/// GUI thread, when it cannot: the path is neither, or the desktop failed. Any thread; may block for a few seconds.
void showInFileBrowser(const QString& path, QObject* context, std::function<void()> failed);

} // namespace zr
