/*
 * Asks for confirmation only during a playback download; otherwise the || short-circuits to true
 * and no dialog appears.
 */
#include "ProxyCheckDownloadStatus.h"

#include "src/ui/Zerano/core/ZrCore.h"
#include "src/ui/Zerano/widgets/dialogs/CommonUIProxy.h"

bool ProxyCheckDownloadStatus::CheckDownloadBeforeLeave() {
    return !ZrCore::Instance()->GetPlaybackVideoManager()->IsDownloading() ||
           CommonUIProxy::Instance()->Confirm(
               tr("Warn"), tr("Exit playback will terminate the download task, are you sure to continue?"));
}
