#pragma once

#include "standin/frame/Http.h"

namespace standin {

class Business;

/// What the pages of the web site ask of the service, below /pc/api/: they read and change the business's stores,
/// devices and polling plans. The pages run inside the signed-in client, so only the attendance page, which is
/// given the user's token, proves who asks.
void addPageApi(Routes& routes, Business& business);

} // namespace standin
