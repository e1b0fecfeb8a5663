#pragma once

#include "Records.h"

namespace standin {

/// The business of Demo.h with `cameras` cameras in its root store.
Records demoRecords(int cameras);

} // namespace standin
