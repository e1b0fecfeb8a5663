# Outside libraries, all from Debian (scripts/packages.txt).

find_package(Threads REQUIRED)
find_package(Qt5 REQUIRED COMPONENTS Concurrent Core Gui LinguistTools Network Quick Sql Svg Test WebEngineWidgets Widgets X11Extras)
find_package(CURL REQUIRED)          # CURL::libcurl
find_package(OpenSSL 3 REQUIRED)     # OpenSSL::Crypto, OpenSSL::SSL
find_package(Protobuf REQUIRED)      # protobuf::libprotobuf, protobuf::libprotobuf-lite
find_package(fmt REQUIRED)           # fmt::fmt
find_package(spdlog REQUIRED)        # spdlog::spdlog
find_package(GTest REQUIRED CONFIG)  # GTest::gtest, GTest::gmock
find_package(Python3 REQUIRED COMPONENTS Interpreter)

# Each of these is linked as PkgConfig::<name>.
find_package(PkgConfig REQUIRED)
foreach(name IN ITEMS cpp-httplib egl freetype2 glesv2 jsoncpp libavcodec libavformat libavutil libdw libhwy libpulse
                      libqrencode libswresample libswscale opus speexdsp x11 xcb-shm xcb xext)
    pkg_check_modules(${name} REQUIRED QUIET IMPORTED_TARGET ${name})
endforeach()

link_libraries(Threads::Threads)
