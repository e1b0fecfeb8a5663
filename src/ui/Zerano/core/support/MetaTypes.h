#pragma once

namespace zr {

/// Lets the signals of the client core cross threads. May be called more than once.
void registerCoreMetaTypes();

} // namespace zr
