#pragma once

/// Marks what a shared library offers; everything else in it is hidden.
#define ZR_EXPORT __attribute__((visibility("default")))
