#pragma once

class QString;

namespace zr {

/// Opens the desktop's file manager on a folder, or on a file's folder with the file selected. Does nothing for any
/// other path. May block for a few seconds.
void showInFileBrowser(const QString& path);

} // namespace zr
