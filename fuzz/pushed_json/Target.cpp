// An event that the service pushes: a JSON envelope with another JSON text inside.
#include "src/ui/Zerano/core/alarms/AlarmIntake.h"

#ifndef __has_feature
#define __has_feature(feature) 0 // GCC's own word is __SANITIZE_ADDRESS__
#endif

#if defined(__SANITIZE_ADDRESS__) || __has_feature(address_sanitizer)
#include <QJsonDocument>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <sanitizer/lsan_interface.h>

// Qt 5.15's parser loses the object that a later member of the same name replaces ({"a":{},"a":1}). The leak
// suppressions know that loss by QJsonDocument::fromJson, but in a text nested a dozen or more levels deep the parser's
// own frames, which have no names outside Qt, fill the leak's stack and push that name off it. So this program stands
// between our code and Qt's parser and keeps what the parser allocates out of the leak check, at any depth. What our
// code allocates is still checked, a copy of the document that it leaks too.
QJsonDocument QJsonDocument::fromJson(const QByteArray& json, QJsonParseError* error) {
    using FromJson = QJsonDocument (*)(const QByteArray&, QJsonParseError*);
    static const auto qtFromJson =
        reinterpret_cast<FromJson>(dlsym(RTLD_NEXT, "_ZN13QJsonDocument8fromJsonERK10QByteArrayP15QJsonParseError"));
    if (!qtFromJson) {
        std::fprintf(stderr, "Qt's QJsonDocument::fromJson not found: %s\n", dlerror());
        std::abort();
    }
    const __lsan::ScopedDisabler qtsOwn;
    return qtFromJson(json, error);
}
#endif

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    (void)StruEventInfo::parse(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
