// Alone in its file: the path differs between checkouts, which would defeat the compiler cache for anything else here.
#include "Environment.h"

std::filesystem::path test::sourceFolder() {
    return ZDESK_SOURCE_DIR;
}
