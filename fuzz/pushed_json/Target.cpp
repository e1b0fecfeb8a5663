// An event that the service pushes: a JSON envelope with another JSON text inside.
#include "src/ui/Zerano/core/alarms/AlarmIntake.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    (void)StruEventInfo::parse(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
