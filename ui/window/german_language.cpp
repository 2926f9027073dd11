#include "ui/window/german_language.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace lumarek {

namespace {

// Qt's German translation leaves the key beside the letters "Return"; German keyboards,
// and GNOME's German key names, call it "Eingabe". Asked before Qt's translation.
class GermanKeyNames : public QTranslator {
  public:
    using QTranslator::QTranslator;

    bool isEmpty() const override { return false; }

    QString translate(const char* context, const char* source, const char* disambiguation,
                      int n) const override {
        Q_UNUSED(disambiguation);
        Q_UNUSED(n);
        if (qstrcmp(context, "QShortcut") == 0 && qstrcmp(source, "Return") == 0)
            return QStringLiteral("Eingabe");
        return {};
    }
};

} // namespace

void use_german(QApplication& app) {
    // Number fields created from now on write and read a decimal comma.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    auto* translator = new QTranslator(&app);
    // Without the translations installed, Qt's own texts stay English; nothing else breaks.
    if (translator->load(QStringLiteral("qtbase_de"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(translator);
    QApplication::installTranslator(new GermanKeyNames(&app));
}

} // namespace lumarek
