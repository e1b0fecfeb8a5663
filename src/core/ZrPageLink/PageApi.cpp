#include "PageApi.h"

#include "adapters/host/Folders.h"
#include "src/common/ZrJournal/Log.h"

#include <QLibrary>

PageApi LoadPageApi(const QString& libraryFile) {
    PageApi api;
    QLibrary library(libraryFile);
    api.loaded = library.load();
    if (!api.loaded) {
        zr::Logger("ZrPageLink").error("{}", library.errorString().toStdString());
        return api;
    }

    const auto resolve = [&]<class Function>(Function& slot, const char* name) {
        slot = reinterpret_cast<Function>(library.resolve(name));
        if (!slot)
            api.missing.append(name);
    };
#define ZR_RESOLVE_SLOT(name) resolve(api.name, #name);
    ZR_PAGE_FUNCTIONS(ZR_RESOLVE_SLOT)
#undef ZR_RESOLVE_SLOT
    return api;
}

const PageApi& BindPageApi() {
    static const PageApi instance = [] {
        PageApi api = LoadPageApi(QString::fromStdString(zr::GetModuleFolder() / "libPageHost.so"));
        if (api.usable()) {
            const std::string roots = zr::extraCertificateFile();
            const PageSettings settings{roots.c_str()};
            api.pageInitializeEx(&settings);
        }
        return api;
    }();
    return instance;
}
