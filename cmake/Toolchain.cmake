# Compiler, linker and output settings, the same for every target.

set(ZDESK_SANITIZE "" CACHE STRING "Sanitizers to build with, as -fsanitize takes them")
option(ZDESK_FUZZ "Build the fuzz targets for libFuzzer (clang only)" OFF)

set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
set(CMAKE_CXX_VISIBILITY_PRESET hidden)
set(CMAKE_VISIBILITY_INLINES_HIDDEN ON)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)
set(CMAKE_OPTIMIZE_DEPENDENCIES ON)
set(CMAKE_LINK_DEPENDS_NO_SHARED ON)

# Everything deliverable lands in one folder that can be moved as a whole.
set(ZDESK_BIN_DIR ${CMAKE_BINARY_DIR}/bin)
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${ZDESK_BIN_DIR})
set(CMAKE_LIBRARY_OUTPUT_DIRECTORY ${ZDESK_BIN_DIR})
set(CMAKE_BUILD_RPATH_USE_ORIGIN ON)

# Includes are spelt from the root; generated headers mirror the tree in the build folder.
include_directories(${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR})

add_compile_options(-pipe -g1 -Wall -Wextra -Werror -Wno-missing-field-initializers -Wno-multichar)
if(CMAKE_CXX_COMPILER_ID STREQUAL GNU)
    # GCC 12 raises these falsely inside std::string and std::optional.
    add_compile_options(-Wno-restrict -Wno-maybe-uninitialized -Wno-stringop-overflow -Wno-array-bounds)
endif()

if(ZDESK_SANITIZE)
    add_compile_options(-Og -fno-omit-frame-pointer -fsanitize=${ZDESK_SANITIZE} -fno-sanitize-recover=all)
    add_link_options(-fsanitize=${ZDESK_SANITIZE})
    if(ZDESK_SANITIZE MATCHES undefined)
        # The check needs type information that Qt and our hidden symbols keep private.
        add_compile_options(-fno-sanitize=vptr)
    endif()
    if(ZDESK_FUZZ)
        add_compile_options(-fsanitize=fuzzer-no-link)
    endif()
else()
    add_compile_options(-O2)
    string(APPEND CMAKE_SHARED_LINKER_FLAGS " -Wl,--no-undefined")
    string(APPEND CMAKE_MODULE_LINKER_FLAGS " -Wl,--no-undefined")
endif()
add_link_options(-Wl,--as-needed -Wl,--build-id)

find_program(MOLD mold)
if(MOLD)
    add_link_options(-fuse-ld=mold)
endif()

find_program(CCACHE ccache)
if(CCACHE)
    # With paths made relative, every checkout shares the cache.
    set(CMAKE_CXX_COMPILER_LAUNCHER env CCACHE_BASEDIR=${CMAKE_SOURCE_DIR} CCACHE_NOHASHDIR=1 ${CCACHE})
endif()
