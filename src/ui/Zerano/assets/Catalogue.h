#pragma once

#include <QTranslator>

#include <vector>

/// The translations of all the UI modules into one language. A text is looked up in its own context first and then
/// among the entries that serve every context. Read-only after construction, so any thread may translate.
class Catalogue : public QTranslator {
public:
    static constexpr auto kObjectName = "Catalogue";

    Catalogue(const QString& languageCode, QObject* parent);

    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* source, const char* disambiguation, int count) const override;

private:
    std::vector<const QTranslator*> m_modules;
};
