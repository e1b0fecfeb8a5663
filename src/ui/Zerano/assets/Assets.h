#pragma once

#include <QString>

namespace zr {

/// Registers the resource bundles and gives the application its catalogues ("en" or "zh"), font, icon and style sheet.
/// Call it on the GUI thread, after the application object is built and before the first widget.
void InstallAssets(const QString& languageCode);

} // namespace zr
