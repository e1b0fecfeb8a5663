/*
 * Joins the translation files of the UI modules, and Qt's own for Chinese, into one translator.
 * The constructor keeps the files that loaded, in order, and translate() asks them in that order,
 * so the earlier module wins within a context.
 */
#include "Catalogue.h"

#include "src/common/ZrClientUtil/InterfaceTables.h"

#include <QLibraryInfo>

namespace {

constexpr auto kAnyContext = "*";

} // namespace

Catalogue::Catalogue(const QString& languageCode, QObject* parent) : QTranslator(parent) {
    setObjectName(kObjectName);
    for (const QString module : kUiModuleNames) {
        auto* translator = new QTranslator(this);
        if (translator->load(QString(":/Zerano/Assets/transtrator/%1_%2.qm").arg(module, languageCode)))
            m_modules.push_back(translator);
    }
    // Qt's own texts, as in the folder dialog and the menus of text fields.
    auto* qtTexts = new QTranslator(this);
    if (languageCode == "zh" && qtTexts->load("qtbase_zh_CN", QLibraryInfo::location(QLibraryInfo::TranslationsPath)))
        m_modules.push_back(qtTexts);
}

QString Catalogue::translate(const char* context, const char* source, const char* disambiguation, int count) const {
    for (const char* candidate : {context, kAnyContext}) {
        for (const QTranslator* module : m_modules) {
            if (QString text = module->translate(candidate, source, disambiguation, count); !text.isEmpty())
                return text;
        }
    }
    // A null string tells Qt that nothing was found, so it goes on to other translators and at
    // last to the source text.
    return {};
}
