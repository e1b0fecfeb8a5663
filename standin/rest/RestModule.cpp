/*
 * Builds the REST side of the service by handing one Operations object to each service's add
 * function in turn, then registers the control commands on the context itself.
 */
#include "RestModule.h"

#include "Services.h"

namespace standin {

std::unique_ptr<Module> makeRestModule(Context& context) {
    using namespace rest;
    Operations operations(context);
    for (const auto addService : {addAccountService, addStoreService, addFollowService, addDeviceService,
                                  addProfileService, addRecordingService, addRelayLookup, addUpdateService})
        addService(operations);
    addCommands(context);
    return std::make_unique<Module>();
}

} // namespace standin
