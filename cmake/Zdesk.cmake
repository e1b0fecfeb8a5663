# How a folder declares its targets. Unless SOURCES names them, a target is made of every source below its folder,
# but for tests/ and for folders that have a CMakeLists.txt of their own.

include(GoogleTest)

# All of build/bin: every program and plug-in, with the libraries they use.
add_custom_target(deliverables)

# Adds every folder below the given roots that has a CMakeLists.txt.
function(zdesk_add_components)
    list(TRANSFORM ARGN APPEND /CMakeLists.txt OUTPUT_VARIABLE patterns)
    file(GLOB_RECURSE lists CONFIGURE_DEPENDS ${patterns})
    list(TRANSFORM lists REPLACE "/CMakeLists.txt$" "" OUTPUT_VARIABLE folders)
    set_property(GLOBAL PROPERTY ZDESK_COMPONENTS ${folders})
    foreach(folder IN LISTS folders)
        add_subdirectory(${folder})
    endforeach()
endfunction()

function(_zdesk_sources_below out folder)
    file(GLOB_RECURSE files CONFIGURE_DEPENDS RELATIVE ${folder} ${folder}/*.cpp ${folder}/*.h ${folder}/*.ui)
    list(FILTER files EXCLUDE REGEX "(^|/)tests/")
    get_property(components GLOBAL PROPERTY ZDESK_COMPONENTS)
    foreach(component IN LISTS components)
        cmake_path(RELATIVE_PATH component BASE_DIRECTORY ${folder})
        if(NOT component MATCHES "^\\.")
            list(FILTER files EXCLUDE REGEX "^${component}/")
        endif()
    endforeach()
    list(TRANSFORM files PREPEND ${folder}/)
    set(${out} ${files} PARENT_SCOPE)
endfunction()

function(_zdesk_define target)
    cmake_parse_arguments(arg "QT" "" "SOURCES;PUBLIC;PRIVATE;NEEDS" ${ARGN})
    if(NOT arg_SOURCES)
        _zdesk_sources_below(arg_SOURCES ${CMAKE_CURRENT_SOURCE_DIR})
    endif()
    target_sources(${target} PRIVATE ${arg_SOURCES})
    target_link_libraries(${target} PUBLIC ${arg_PUBLIC} PRIVATE ${arg_PRIVATE})
    set_target_properties(${target} PROPERTIES LINKER_LANGUAGE CXX)
    if(arg_NEEDS)
        add_dependencies(${target} ${arg_NEEDS})
    endif()
    if(arg_QT)
        set_target_properties(${target} PROPERTIES AUTOMOC ON AUTOUIC ON AUTORCC ON AUTOGEN_ORIGIN_DEPENDS OFF)
    endif()
endfunction()

# zdesk_library(<name> [SHARED] [QT] [SOURCES ...] [PUBLIC <libraries>] [PRIVATE <libraries>] [NEEDS <targets>])
# Static unless SHARED; a shared library exports only what is marked ZR_EXPORT. QT runs moc and uic. NEEDS names
# targets that are used at run time or generate files.
function(zdesk_library name)
    cmake_parse_arguments(arg "SHARED" "" "" ${ARGN})
    if(arg_SHARED)
        add_library(${name} SHARED)
    else()
        add_library(${name} STATIC)
    endif()
    _zdesk_define(${name} ${arg_UNPARSED_ARGUMENTS})
endfunction()

# An engine plug-in, which exports its two entry points and nothing else. Arguments as for zdesk_library.
function(zdesk_plugin name)
    add_library(${name} MODULE)
    _zdesk_define(${name} ${ARGN})
    target_link_options(${name} PRIVATE -Wl,--version-script=${CMAKE_SOURCE_DIR}/cmake/plugin-exports.map)
    add_dependencies(deliverables ${name})
endfunction()

# A program. Arguments as for zdesk_library; a TOOL is no deliverable, and lands in tests/ beside bin/.
function(zdesk_program name)
    cmake_parse_arguments(arg "TOOL" "" "" ${ARGN})
    add_executable(${name})
    _zdesk_define(${name} ${arg_UNPARSED_ARGUMENTS} NEEDS ZdeskConfig)
    if(arg_TOOL)
        set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    else()
        add_dependencies(deliverables ${name})
    endif()
endfunction()

# zdesk_test(<name> LABEL <label> [QT | DESKTOP] [CONCURRENT [WHOLE]] [BROWSER] [SOURCES ...] [LINK <libraries>]
#            [NEEDS <targets>] [CORES <n>])
# A GoogleTest program made of the folder's tests/; ctest runs each case in a process of its own. QT gives the cases
# an off-screen QApplication, DESKTOP one on a private X server (test::desktop()). CONCURRENT adds the program to
# those that run under the thread sanitizer; WHOLE runs it there once more with all its cases in one process
# (<name>.whole), as a lock order that only two cases together show is a deadlock all the same. BROWSER says that the
# cases, or the client they start, host the browser engine (so, like DESKTOP cases, they go without the leak checker).
# CORES tells ctest how many cores a case keeps busy.
function(zdesk_test name)
    cmake_parse_arguments(arg "QT;DESKTOP;CONCURRENT;WHOLE;BROWSER" "LABEL;CORES" "SOURCES;LINK;NEEDS" ${ARGN})
    if(ZDESK_SANITIZE STREQUAL thread AND NOT arg_CONCURRENT)
        return()
    endif()
    if(NOT arg_SOURCES)
        _zdesk_sources_below(arg_SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/tests)
    endif()
    if(NOT arg_CORES)
        set(arg_CORES 1)
    endif()
    if(arg_DESKTOP)
        set(main TestMainDesktop)
    elseif(arg_QT)
        set(main TestMainQt)
    else()
        set(main TestMain)
    endif()
    zdesk_program(${name} TOOL SOURCES ${arg_SOURCES} PRIVATE ${main} ${arg_LINK} NEEDS ${arg_NEEDS})
    # Test bodies are macro-heavy and run once: optimising them costs far more than it gains.
    target_compile_options(${name} PRIVATE -O0)
    # The sanitizers split their options at blanks, so a path among them is quoted.
    set(environment "")
    if(ZDESK_SANITIZE MATCHES thread)
        set(environment "TSAN_OPTIONS=suppressions=\"${CMAKE_SOURCE_DIR}/cmake/sanitizers/races.supp\"")
    elseif(ZDESK_SANITIZE MATCHES address)
        # Programs that the tests start inherit these too.
        set(environment "LSAN_OPTIONS=suppressions=\"${CMAKE_SOURCE_DIR}/cmake/sanitizers/leaks.supp\"")
        if(arg_DESKTOP OR arg_BROWSER)
            # The GL driver and the browser engine leave leaks that only whole stacks could tell from ours, and
            # whole-stack unwinding deadlocks in the GL driver's code generator. The leak checker's tracer also
            # faults now and then while it stops the browser engine's threads. Such processes are checked for
            # memory errors only.
            set(environment "ASAN_OPTIONS=detect_leaks=0")
        endif()
    endif()
    # A sanitizer slows the busiest cases, many GL displays under the thread sanitizer most, several times over.
    set(timeout 300)
    if(ZDESK_SANITIZE)
        set(timeout 900)
    endif()
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES
                         PROPERTIES LABELS ${arg_LABEL} TIMEOUT ${timeout} PROCESSORS ${arg_CORES}
                                    ENVIRONMENT "${environment}")
    if(arg_WHOLE AND ZDESK_SANITIZE STREQUAL thread)
        # The sanitizer's report fails the process as any failed case does.
        add_test(NAME ${name}.whole COMMAND ${name})
        set_tests_properties(${name}.whole PROPERTIES LABELS ${arg_LABEL} TIMEOUT ${timeout} PROCESSORS ${arg_CORES}
                                                      ENVIRONMENT "${environment}")
    endif()
endfunction()

# zdesk_proto_library(<name> [LITE]) compiles the folder's .proto files; they import each other by bare name, and
# their headers are included as "<folder>/<file>.pb.h".
function(zdesk_proto_library name)
    cmake_parse_arguments(arg "LITE" "" "" ${ARGN})
    file(GLOB schemas CONFIGURE_DEPENDS *.proto)
    foreach(schema IN LISTS schemas)
        cmake_path(GET schema STEM stem)
        list(APPEND generated ${CMAKE_CURRENT_BINARY_DIR}/${stem}.pb.cc ${CMAKE_CURRENT_BINARY_DIR}/${stem}.pb.h)
    endforeach()
    add_custom_command(OUTPUT ${generated} DEPENDS ${schemas}
        COMMAND protobuf::protoc --cpp_out=${CMAKE_CURRENT_BINARY_DIR} -I${CMAKE_CURRENT_SOURCE_DIR} ${schemas})
    add_library(${name} STATIC ${generated})
    target_compile_options(${name} PRIVATE -w -O1)
    target_link_libraries(${name} PUBLIC $<IF:$<BOOL:${arg_LITE}>,protobuf::libprotobuf-lite,protobuf::libprotobuf>)
endfunction()
