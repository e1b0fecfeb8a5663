#include "Assets.h"

#include "Catalogue.h"

#include <QApplication>
#include <QFile>
#include <QFont>
#include <QIcon>
#include <QPalette>

// Q_INIT_RESOURCE only works outside any namespace.
static void registerBundles() {
    Q_INIT_RESOURCE(main);
    Q_INIT_RESOURCE(uicommon);
    Q_INIT_RESOURCE(pcsettings);
    Q_INIT_RESOURCE(addface);
}

namespace zr {
namespace {

constexpr int kDefaultFontPixels = 12;

QFont applicationFont() {
    // The first family is rare on Linux; the others have the same proportions and cover Chinese too.
    const QString family = QStringLiteral("微软雅黑");
    QFont::insertSubstitutions(family, {"WenQuanYi Micro Hei", "Noto Sans CJK SC"});
    QFont font(family);
    font.setPixelSize(kDefaultFontPixels);
    return font;
}

QString styleSheet() {
    QFile file(":/Assets/Qss/Zerano.qss");
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

void InstallAssets(const QString& languageCode) {
    registerBundles();
    delete qApp->findChild<QTranslator*>(Catalogue::kObjectName);
    QApplication::installTranslator(new Catalogue(languageCode, qApp));

    // The style sheets assume a light look, whatever the desktop's theme is.
    QApplication::setStyle("Fusion");
    QPalette palette(QColor(0xF5F5F5), Qt::white);
    palette.setColor(QPalette::Highlight, QColor(0x3CBDFF));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    QApplication::setPalette(palette);
    QApplication::setFont(applicationFont());
    QApplication::setWindowIcon(QIcon(":/Zerano/Assets/Image/logo/sys_logo.png"));
    qApp->setStyleSheet(styleSheet());
}

} // namespace zr
