#pragma once

#include "LiveGrid.h"
#include "NoticeRouter.h"
#include "PlaybackDesk.h"
#include "PollTour.h"
#include "SoloControls.h"
#include "Stage.h"
#include "ViewModes.h"

/// The parts that ZrCore delegates to; for its own source files only.
struct ZrCore::Parts {
    explicit Parts(ZrCore& core) : stage(core) {}

    /// Lets every part's work run out and empties every tile. The parts refer to each other, so none may go before
    /// this.
    void shutDown() {
        ++stage.leaving;
        tour.pause();
        errands.waitUntilIdle();
        solo.finishWork();
        stage.finishDeciding();
        playback.finishWork();
        stage.detachEverything(false);
    }

    Stage stage;
    LiveGrid grid{stage};
    PollTour tour{stage, grid};
    PlaybackDesk playback{stage};
    ViewModes modes{stage, grid, playback};
    SoloControls solo{stage};
    NoticeRouter notices{stage};
    /// Slow jobs that concern no tile yet.
    TaskPool errands{2};
};
