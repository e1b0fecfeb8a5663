#pragma once

// The parts that ZrDataCore delegates to; for its own source files only.

#include "FollowList.h"
#include "PollPlans.h"
#include "StoreBrowser.h"
#include "src/ui/Zerano/core/ZrDataCore.h"
#include "src/ui/Zerano/core/alarms/AlarmIntake.h"
#include "src/ui/Zerano/core/alarms/AlarmPictures.h"
#include "src/ui/Zerano/core/lan/MgrLanDevice.h"
#include "src/ui/Zerano/core/requests/MgrDevThumbnail.h"
#include "src/ui/Zerano/core/requests/MgrNetUser.h"
#include "src/ui/Zerano/core/support/CallbackGate.h"
#include "src/ui/Zerano/models/ModelDevList.h"
#include "src/ui/Zerano/models/ModelFollow.h"
#include "src/ui/Zerano/models/ModelHistory.h"
#include "src/ui/Zerano/models/ModelLanAddDevice.h"
#include "src/ui/Zerano/models/ModelLanPlay.h"
#include "src/ui/Zerano/models/ModelPollingTask.h"
#include "src/ui/Zerano/models/ModelStore.h"

struct ZrDataCore::Models {
    ModelDevList deviceList;
    ModelStore stores;
    ModelFollow follows;
    ModelHistory history;
    ModelPollingTask plans;
    ModelAlarmMsg alarms;
    ModelLanAddDevice lanAddable;
    ModelLanPlay lanPlayable;
};

/// All that has threads, and so ends with UnInitialize().
struct ZrDataCore::Services {
    Services(ZrDataCore& hub, Models& models);

    MgrNetUser user;
    StoreBrowser stores;
    FollowList follows;
    PollPlans plans;
    MgrLanDevice lan;
    MgrDevThumbnail thumbnails;
    AlarmPictures alarmPictures;
    AlarmIntake alarmIntake;
    /// History loads and camera bindings.
    RequestQueue errands{2};
    /// Last, so that it closes before anything that the notices use goes.
    CallbackGate noticeGate;
};
