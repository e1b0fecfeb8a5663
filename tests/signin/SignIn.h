#pragma once

#include "tests/standin/StandIn.h"

namespace test {

/// Signs the shared cloud client in to the running stand-in as the demo user, for tests of the layers below the
/// client core. Throws on failure.
void signIn();

} // namespace test
