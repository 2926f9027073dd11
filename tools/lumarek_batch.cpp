// lumarek-batch: numbers the PDFs of one folder into its PDF_Ausgabe sub-folder with the
// same engine, order and settings rules as the window.

#include "app/form_values.h"
#include "engine/pdf_listing.h"
#include "engine/worker.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

using namespace lumarek;

namespace {

constexpr int exit_all_numbered = 0;
constexpr int exit_some_failed = 1;
constexpr int exit_usage = 2;

const char* const help_text =
    "Aufruf: lumarek-batch ORDNER [--settings DATEI]\n"
    "\n"
    "Nummeriert alle PDF-Dateien in ORDNER als Anhänge und schreibt die nummerierten\n"
    "Kopien nach ORDNER/PDF_Ausgabe. Die Dateien werden wie im Programmfenster in\n"
    "natürlicher Reihenfolge nummeriert (Anhang 2 vor Anhang 10).\n"
    "\n"
    "  --settings DATEI  Einstellungen aus einer JSON-Datei in der Form von settings.json\n"
    "                    (start_no, prefix, separator, position, font_size, margin_x_mm,\n"
    "                    margin_y_mm, page_numbering, page_start_no, page_number_mode,\n"
    "                    page_position, merge). Fehlende Werte nehmen die Vorgaben des\n"
    "                    Fensters an: Startnummer 1, \"Unten rechts\", Schriftgröße 10,\n"
    "                    Ränder 8,5 mm.\n"
    "  --help            Zeigt diese Hilfe.\n"
    "\n"
    "Rückgabewert: 0, wenn alle Dateien nummeriert wurden; 1, wenn einzelne Dateien\n"
    "fehlschlugen; 2 bei falschem Aufruf oder unlesbarer Einstellungsdatei.\n";

void print(FILE* stream, const QString& line) {
    std::fputs(line.toUtf8().constData(), stream);
    std::fputc('\n', stream);
    std::fflush(stream);
}

int usage_error(const QString& message) {
    print(stderr, message);
    print(stderr, QStringLiteral("Hilfe: lumarek-batch --help"));
    return exit_usage;
}

struct Arguments {
    QString folder;
    QString settings_file;
};

// Empty error text on success.
QString parse_arguments(const QStringList& args, Arguments& parsed, bool& help) {
    for (int i = 1; i < args.size(); ++i) {
        const QString& arg = args[i];
        if (arg == "--help" || arg == "-h") {
            help = true;
        } else if (arg == "--settings") {
            if (++i == args.size())
                return QStringLiteral("Nach --settings fehlt der Name der Einstellungsdatei.");
            parsed.settings_file = args[i];
        } else if (arg.startsWith("--settings=")) {
            parsed.settings_file = arg.mid(11);
        } else if (arg.startsWith('-') && arg.size() > 1) {
            return QStringLiteral("Unbekannte Option: %1").arg(arg);
        } else if (parsed.folder.isEmpty()) {
            parsed.folder = arg;
        } else {
            return QStringLiteral("Nur ein Ordner kann angegeben werden.");
        }
    }
    if (!help && parsed.folder.isEmpty())
        return QStringLiteral("Es fehlt der Ordner mit den PDF-Dateien.");
    return {};
}

// Empty error text on success.
QString read_settings(const QString& path, Settings& stored) {
    stored = Settings::object();
    if (path.isEmpty())
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("Die Einstellungsdatei „%1“ kann nicht gelesen werden.").arg(path);
    const QByteArray bytes = file.readAll();
    try {
        stored = Settings::parse(bytes.begin(), bytes.end());
    } catch (const nlohmann::json::exception& error) {
        return QStringLiteral("Die Einstellungsdatei „%1“ ist kein gültiges JSON: %2")
            .arg(path, QString::fromUtf8(error.what()));
    }
    if (!stored.is_object())
        return QStringLiteral("Die Einstellungsdatei „%1“ enthält kein JSON-Objekt.").arg(path);
    return {};
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    Arguments args;
    bool help = false;
    if (const QString error = parse_arguments(app.arguments(), args, help); !error.isEmpty())
        return usage_error(error);
    if (help) {
        std::fputs(help_text, stdout);
        return exit_all_numbered;
    }
    const QString folder = QFileInfo(args.folder).absoluteFilePath();
    if (!QFileInfo(folder).isDir())
        return usage_error(QStringLiteral("„%1“ ist kein Ordner.").arg(args.folder));

    Settings stored;
    if (const QString error = read_settings(args.settings_file, stored); !error.isEmpty()) {
        print(stderr, error);
        return exit_usage;
    }
    // The values a freshly opened window would show for these settings, exactly as its
    // run would hand them to the engine.
    const Settings snapshot = snapshot_of(stored, form_values(stored));

    QStringList files;
    try {
        files = list_pdf_names(folder);
    } catch (const std::exception& error) {
        print(stderr, QString::fromUtf8(error.what()));
        return exit_usage;
    }
    if (files.isEmpty()) {
        print(stdout, QStringLiteral("Keine PDF-Dateien in „%1“ gefunden.").arg(folder));
        return exit_all_numbered;
    }

    Worker worker(folder, files, snapshot);
    int exit_code = exit_all_numbered;
    QObject::connect(&worker, &Worker::progress, [&](int handled, const QString& name) {
        print(stdout,
              QStringLiteral("[%1/%2] Bearbeitet: %3").arg(handled).arg(files.size()).arg(name));
    });
    QObject::connect(&worker, &Worker::done, [&](const QString& out, const QStringList& errors) {
        for (const QString& line : errors)
            print(stderr, QStringLiteral("Fehler: ") + line);
        print(stdout, QStringLiteral("Ausgabe: ") + QDir::toNativeSeparators(out));
        exit_code = errors.isEmpty() ? exit_all_numbered : exit_some_failed;
        app.quit();
    });
    worker.start();
    app.exec();
    worker.wait();
    return exit_code;
}
