// lumarek-batch: numbers the PDFs of one folder into its PDF_Ausgabe sub-folder with the
// same engine, order and settings rules as the window.

#include "config/cache_files.h"
#include "config/form_values.h"
#include "config/numbering_templates.h"
#include "config/openmp_threads.h"
#include "config/paths.h"
#include "config/settings_file.h"
#include "engine/office/office_conversion.h"
#include "engine/pdf/pdf_document.h"
#include "engine/rules/output_names.h"
#include "engine/rules/pdf_listing.h"
#include "engine/run/batch_run.h"
#include "engine/run/file_facts.h"
#include "engine/run/hint_sentences.h"
#include "engine/run/recognition_status.h"
#include "engine/run/run_summary.h"
#include "engine/run/stale_outputs.h"
#include "tools/option_flags.h"
#include "tools/password_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <mutex>
#ifdef _WIN32
#include <io.h>
// Windows' io.h offers these two POSIX calls with a leading underscore; the macros let
// ProgressOutput use one spelling on both platforms.
#define isatty _isatty
#define fileno _fileno
#else
#include <unistd.h>
#endif

using namespace lumarek;

namespace {

// The three codes are promised to scripts in help_end, so a change here needs the same change in
// that text.
constexpr int exit_all_numbered = 0;
// Also returned for a folder without usable files, a stopped run and a cache that could not be
// emptied when no folder was given.
constexpr int exit_some_failed = 1;
// Covers a wrong call and also a settings file, password file or folder listing that cannot be
// read.
constexpr int exit_usage = 2;

// The help is printed in five pieces. This one ends with the --settings line because
// settings_file_help() continues that entry, its lines indented by 20 spaces to meet the column
// where the descriptions start.
const char* const help_call =
    "Aufruf: lumarek-batch ORDNER [--settings DATEI] [--template NAME] [--files NAME…]\n"
    "                     [Nummerierungsoptionen]\n"
    "\n"
    "Nummeriert alle PDF-Dateien in ORDNER als Anhänge und schreibt die nummerierten\n"
    "Kopien nach ORDNER/PDF_Ausgabe. Die Dateien werden wie im Programmfenster in\n"
    "natürlicher Reihenfolge nummeriert (Anhang 2 vor Anhang 10). Bilder (JPEG, PNG,\n"
    "TIFF, HEIC) werden Anhänge wie PDF-Dateien, jedes als PDF auf A4-Seiten.\n"
    "Office-Dokumente (DOCX, DOC, ODT, RTF) wandelt LibreOffice vorher in PDF um.\n"
    "\n"
    "  --settings DATEI  Einstellungen aus einer JSON-Datei in der Form von settings.json\n";

// Ends with the introduction to the numbering options, so the lines of option_flags_help() have to
// follow it directly.
const char* const help_options =
    "  --template NAME   Nimmt die Werte der gespeicherten Nummerierungsvorlage NAME aus\n"
    "                    der Einstellungsdatei (ohne --settings aus der settings.json des\n"
    "                    Programms).\n"
    "  --files NAME…     Nummeriert nur diese PDF-Dateien aus ORDNER, in dieser\n"
    "                    Reihenfolge (Namen ohne Ordner, bis zur nächsten Option).\n"
    "  --skip-unreadable Nummeriert nur die Dateien, die sich öffnen und kopieren lassen;\n"
    "                    die Nummern rücken auf, auch für eine Datei, die erst im Lauf\n"
    "                    fehlschlägt. Ohne die Option behält eine solche Datei ihre Nummer.\n"
    "  --passwords DATEI Kennwörter für Dateien, die eines zum Öffnen brauchen: je Zeile\n"
    "                    „Dateiname<Tabulator>Kennwort“. Die Kopien werden ohne Kennwort\n"
    "                    geschrieben.\n"
    "  --clean-output    Verschiebt ältere PDF-Dateien in ORDNER/PDF_Ausgabe, die dieser\n"
    "                    Lauf nicht schreibt, vorher in den Papierkorb.\n"
    "  --clear-cache     Leert den Zwischenspeicher der Texterkennung (gelesene Seiten,\n"
    "                    ~/.cache/lumarek); ohne ORDNER nur das.\n"
    "  --help            Zeigt diese Hilfe.\n"
    "\n"
    "Nummerierungsoptionen gehen den Werten aus --settings und --template vor. Ein WERT\n"
    "darf abgekürzt werden, solange er eindeutig bleibt, auch jedes seiner Wörter\n"
    "(--position \"unten r\", --position \"ob re\").\n";

const char* const help_end =
    "\n"
    "Strg+C beendet den Lauf nach der Datei, die gerade nummeriert wird.\n"
    "\n"
    "Rückgabewert: 0, wenn alle Dateien nummeriert wurden (mit --skip-unreadable: alle,\n"
    "die sich öffnen lassen); 1, wenn einzelne Dateien fehlschlugen, der Lauf abgebrochen\n"
    "wurde oder der Ordner keine PDF-Dateien enthält; 2 bei falschem Aufruf, unlesbarer\n"
    "Einstellungs- oder Kennwortdatei.\n";

// Writes UTF-8 whatever the locale and flushes after each line, so that a script reading through a
// pipe gets a line as soon as it is told and not when a buffer fills.
void print(FILE* stream, const QString& line) {
    std::fputs(line.toUtf8().constData(), stream);
    std::fputc('\n', stream);
    std::fflush(stream);
}

// Hands back the exit code so that main can report and leave in one statement.
int usage_error(const QString& message) {
    print(stderr, message);
    print(stderr, QStringLiteral("Hilfe: lumarek-batch --help"));
    return exit_usage;
}

// What the command line asked for, before anything is looked up: names are kept as typed and
// checked later in main, except that a numbering option's value is already checked while parsing.
struct Arguments {
    QString folder;
    QString settings_file;
    QString template_name; // empty: none
    QStringList files;     // empty: every PDF of the folder
    // Kept as pending changes and not as values, because the settings and the template they
    // override are loaded after parsing. Where a flag stands relative to --settings or --template
    // therefore makes no difference.
    OptionFlags overrides; // numbering options given as flags
    QString password_file; // empty: none
    bool skip_unreadable = false;
    bool clean_output = false;
    bool clear_cache = false;
};

// Empty error text on success.
QString parse_arguments(const QStringList& args, Arguments& parsed, bool& help) {
    // Starts at 1 because args[0] is the program's own name. Options with a separate value advance
    // `i` themselves, so the loop's own step then moves on to the next option.
    for (int i = 1; i < args.size(); ++i) {
        const QString& arg = args[i];
        if (arg == "--help" || arg == "-h") {
            // Parsing goes on after --help, and main looks at the error text first: "--help --foo"
            // ends as a wrong call, not with the help.
            help = true;
        } else if (arg == "--settings") {
            if (++i == args.size())
                return QStringLiteral("Nach --settings fehlt der Name der Einstellungsdatei.");
            parsed.settings_file = args[i];
        } else if (arg.startsWith("--settings=")) {
            // 11 is the length of "--settings=", so the rest is the path, which may itself contain
            // an equals sign.
            parsed.settings_file = arg.mid(11);
        } else if (arg == "--template") {
            // The size test has to come first, since args[i] would be out of range at the end of
            // the list. A blank name is refused because an empty template_name means that no
            // template was asked for.
            if (++i == args.size() || args[i].trimmed().isEmpty())
                return QStringLiteral("Nach --template fehlt der Name der Nummerierungsvorlage.");
            parsed.template_name = args[i].trimmed();
        } else if (arg == "--files") {
            // Takes names up to the next argument starting with two dashes, so a folder written
            // straight after them would be read as one more file name. In "ORDNER --files b.pdf
            // a.pdf --merge" the list becomes b.pdf, a.pdf, in that order. A second --files adds
            // to the list.
            while (i + 1 < args.size() && !args[i + 1].startsWith("--"))
                parsed.files << args[++i];
            if (parsed.files.isEmpty())
                return QStringLiteral("Nach --files fehlen die Namen der PDF-Dateien.");
        } else if (arg == "--skip-unreadable") {
            parsed.skip_unreadable = true;
        } else if (arg == "--clean-output") {
            parsed.clean_output = true;
        } else if (arg == "--clear-cache") {
            parsed.clear_cache = true;
        } else if (arg == "--passwords") {
            if (++i == args.size())
                return QStringLiteral("Nach --passwords fehlt der Name der Kennwortdatei.");
            parsed.password_file = args[i];
        } else if (QString error; parsed.overrides.parse(args, i, error)) {
            // parse() has recognised the argument and moved `i` past its value; the error text
            // alone tells whether that value was acceptable.
            if (!error.isEmpty())
                return error;
        } else if (arg.startsWith('-') && arg.size() > 1) {
            // Tested after the numbering flags, which would otherwise be refused here. A lone "-"
            // is let through and taken as a folder name.
            return QStringLiteral("Unbekannte Option: %1").arg(arg);
        } else if (parsed.folder.isEmpty()) {
            parsed.folder = arg;
        } else {
            return QStringLiteral("Nur ein Ordner kann angegeben werden.");
        }
    }
    // --clear-cache may stand alone, and --help needs nothing else; any other call must name a
    // folder.
    if (!help && !parsed.clear_cache && parsed.folder.isEmpty())
        return QStringLiteral("Es fehlt der Ordner mit den PDF-Dateien.");
    return {};
}

// Empty error text on success.
QString read_settings(const QString& path, Settings& stored) {
    // Without a path the result is an empty object rather than JSON null, so the caller can treat
    // "no file" like a file that sets nothing.
    stored = Settings::object();
    if (path.isEmpty())
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("Die Einstellungsdatei „%1“ kann nicht gelesen werden.").arg(path);
    const QByteArray bytes = file.readAll();
    try {
        // Malformed input throws before the assignment, so `stored` is still the empty object when
        // the error is returned.
        stored = Settings::parse(bytes.begin(), bytes.end());
    } catch (const nlohmann::json::exception& error) {
        return QStringLiteral("Die Einstellungsdatei „%1“ ist kein gültiges JSON: %2")
            .arg(path, QString::fromUtf8(error.what()));
    }
    // Text such as [1, 2] or 3 is valid JSON and gets past the parser, but it has no keys to look
    // settings up by.
    if (!stored.is_object())
        return QStringLiteral("Die Einstellungsdatei „%1“ enthält kein JSON-Objekt.").arg(path);
    return {};
}

// The form of a window showing `options` after loading the template `name` (names are
// stored trimmed, as the window saves them). Empty error text on success.
QString apply_template(const Settings& stored, const QString& name, Options& options) {
    // `entry` points into this object, so it has to live until template_form_values has read the
    // entry.
    const Settings templates = templates_in(stored);
    const auto entry = templates.find(name.toStdString());
    // The order of the tests matters: the end iterator must not be dereferenced. An entry that is
    // no object or has no keys is answered like a name that does not exist.
    if (entry == templates.end() || !entry->is_object() || entry->empty()) {
        const QStringList names = sorted_template_names(templates);
        return names.isEmpty()
                   ? QStringLiteral("Es ist keine Nummerierungsvorlage gespeichert.")
                   : QStringLiteral("Die Nummerierungsvorlage „%1“ gibt es nicht. Gespeichert "
                                    "sind: %2")
                         .arg(name, names.join(", "));
    }
    // `options` goes in as the form's state and comes out with the template laid over it; on the
    // error path above it stays unchanged.
    options = template_form_values(*entry, options);
    return {};
}

// Empty error text when every name is one of the folder's PDFs and none comes twice.
QString check_file_order(const QStringList& order, const QStringList& listed,
                         const QString& folder) {
    // Names are compared exactly, including upper and lower case. For a.pdf, b.pdf, a.pdf the
    // third name is refused, as one source would otherwise enter the run twice.
    QStringList seen;
    for (const QString& name : order) {
        if (!listed.contains(name))
            return QStringLiteral("„%1“ ist keine PDF-Datei in „%2“.")
                .arg(name, QDir::toNativeSeparators(folder));
        if (seen.contains(name))
            return QStringLiteral("„%1“ ist bei --files mehrfach angegeben.").arg(name);
        seen << name;
    }
    return {};
}

// On a terminal one line shows the run's progress and is rewritten for each file or page
// recognised; into a pipe or a file each gets a line of its own, which scripts can read.
// Files and recognised pages are told from different threads.
QString conversion_line(int done, int documents) {
    // Shared by ProgressOutput and by skip_unreadable, which converts documents before any
    // ProgressOutput exists, so that both report in the same words.
    return QStringLiteral("Umgewandelt: %1 von %2 Office-Dokumenten").arg(done).arg(documents);
}

// Every public method takes the mutex and then calls show(), if at all, with it held. std::mutex
// is not recursive, so show() must not lock it again, and a new public method has to lock it
// before touching the flags below.
class ProgressOutput {
  public:
    explicit ProgressOutput(int total) : total(total), terminal(isatty(fileno(stdout)) == 1) {
        // Times the run from construction; page_recognised passes the elapsed milliseconds on.
        // Main therefore creates the object right before the run, after the slower preparations.
        clock.start();
    }

    // Prints nothing itself. The failure is remembered for the next file_handled call, so it has
    // to be told before the same file is reported as handled.
    void file_failed() {
        std::lock_guard lock(mutex);
        last_failed = true;
    }

    void file_handled(int handled, const QString& name) {
        std::lock_guard lock(mutex);
        // With a total of 12, a failure followed by file_handled(3, "a.pdf") gives "[3/12] Fehler:
        // a.pdf". The name is filled in last because a further arg() would replace a "%1"
        // occurring in a file name.
        const QString line =
            QStringLiteral("[%1/%2] %3: %4")
                .arg(handled)
                .arg(total)
                .arg(last_failed ? QStringLiteral("Fehler") : QStringLiteral("Bearbeitet"))
                .arg(name);
        // Cleared even when the line below is not shown; otherwise the next file would be reported
        // as failed too.
        last_failed = false;
        // While pages are still being recognised, the terminal's one line tells of them.
        if (!terminal || !recognising)
            show(line);
    }

    void page_recognised(int done, int total_pages, const QString& name) {
        std::lock_guard lock(mutex);
        // Set before the line is shown and read by file_handled: on a terminal it keeps file lines
        // from overwriting the recognition status. In a pipe both kinds of line are written.
        recognising = recognition_going(done, total_pages);
        show(recognition_status(done, total_pages, name, clock.elapsed()));
    }

    // Office documents are converted before the first file is numbered.
    void document_converted(int done, int documents) {
        std::lock_guard lock(mutex);
        show(conversion_line(done, documents));
    }

    // Closes the terminal's open line so that what follows starts on a line of its own. Call it
    // before printing errors or the summary. Nothing is printed if no line is open, as is the case
    // in a pipe.
    void finish() {
        std::lock_guard lock(mutex);
        if (line_open)
            print(stdout, {});
        line_open = false;
    }

  private:
    // The caller must hold the mutex.
    void show(const QString& line) {
        if (!terminal) {
            print(stdout, line);
            return;
        }
        // Carriage return and erase-to-end-of-line redraw the one line in place.
        std::fputs(("\r\033[K" + line).toUtf8().constData(), stdout);
        // The line has no newline that would push it out of the buffer, so without the flush it
        // could appear late.
        std::fflush(stdout);
        line_open = true;
    }

    // The number of files in the run, shown as the second figure in "[3/12]".
    const int total;
    const bool terminal;
    QElapsedTimer clock;
    std::mutex mutex;
    // True while the terminal's current line still lacks its newline.
    bool line_open = false;
    // Carries a failure from file_failed to the file_handled call that reports it.
    bool last_failed = false;
    bool recognising = false;
};

// Hints go to stderr with the errors, which leaves stdout to the progress and the summary.
void print_hint(const QString& hint) {
    print(stderr, QStringLiteral("Hinweis: ") + hint);
}

// Takes the files a run cannot number out of `files` (they do not open, or no copy of them
// can be written), each named with why.
void skip_unreadable(const QString& folder, QStringList& files,
                     const QHash<QString, QString>& passwords) {
    // The office documents are converted in one start of LibreOffice, not one each as
    // their facts are read; the run finds them converted.
    std::vector<std::string> documents;
    for (const QString& name : files)
        if (has_office_suffix(name))
            documents.push_back(QDir(folder).filePath(name).toStdString());
    // Without a converter nothing is converted here, and the documents reach the NeedsConverter
    // case below.
    if (!documents.empty() && office_converter_available())
        convert_office_documents(
            documents, [](int done, int total) { print(stdout, conversion_line(done, total)); });
    // Collected in the order of `files`, since the order decides the numbers: if b of a, b, c does
    // not open, c moves up to second place.
    QStringList opening;
    for (const QString& name : files) {
        // A file without an entry in the password file gets an empty password here.
        const FileFacts facts = file_facts(QDir(folder).filePath(name).toStdString(),
                                           passwords.value(name).toStdString());
        // A document no LibreOffice converts is left to the run, which names it as the
        // window does.
        if (facts.numberable() || facts.failure_kind == ErrorKind::NeedsConverter)
            opening << name;
        else
            print(stderr, QStringLiteral("Übersprungen: %1: %2")
                              .arg(name, QString::fromStdString(facts.failure)));
    }
    // May leave the list empty, which the caller has to check before it starts a run.
    files = opening;
}

// Moves older files the run will not write to the trash and gives those it moved; names
// those it cannot move.
QStringList clean_output(const QString& folder, const QStringList& stale) {
    const QString out = QDir(folder).filePath(QString::fromUtf8(output_folder_name));
    // What comes back are the names still in the folder, so the files really moved are the stale
    // ones without these. With three stale files and one kept, two are returned and the hint says
    // "1 von 3".
    const QStringList kept = move_to_trash(out, stale);
    QStringList moved;
    for (const QString& name : stale)
        if (!kept.contains(name))
            moved << name;
    if (!kept.isEmpty())
        print_hint(QStringLiteral("%1 von %2 älteren Dateien im Ausgabeordner konnten nicht in "
                                  "den Papierkorb verschoben werden (auf diesem System gibt es "
                                  "keinen Papierkorb, oder sie sind in Gebrauch).")
                       .arg(kept.size())
                       .arg(stale.size()));
    return moved;
}

// Says what was removed, as the window's status line does; false when something stayed.
bool clear_caches() {
    // Read before clearing, because the success message tells how much was freed. The failure
    // message asks for the size again, as it tells what is left.
    const std::uint64_t before = cache_size();
    const QString place = QDir::toNativeSeparators(cache_dir());
    if (!clear_cache()) {
        print(stderr, QStringLiteral("Der Zwischenspeicher in „%1“ konnte nicht ganz geleert "
                                     "werden; %2 sind geblieben.")
                          .arg(place, cache_size_text(cache_size())));
        return false;
    }
    print(stdout,
          QStringLiteral("Zwischenspeicher geleert (%1): %2").arg(cache_size_text(before), place));
    return true;
}

// Ctrl+C ends the run after the files at hand, so that no copy is left half-written; one
// whose pages are still being recognised is left unnumbered.
std::atomic_bool interrupted{false};

// A signal handler may do very little, so this one sets the flag and leaves the printing and
// stopping to the normal flow. Ctrl+C and a termination request are treated alike, hence the
// ignored signal number.
extern "C" void on_interrupt(int) {
    interrupted.store(true);
}

} // namespace

// Works through the stages in a fixed order: arguments, cache, options, file list, passwords,
// skipping, cleaning, run, report. Up to the cleaning step nothing in the output folder is moved
// by this function, so a wrong option or name ends the call before older copies are touched.
int main(int argc, char** argv) {
    start_with_one_openmp_thread(argv);
    QCoreApplication app(argc, argv);
    Arguments args;
    bool help = false;
    if (const QString error = parse_arguments(app.arguments(), args, help); !error.isEmpty())
        return usage_error(error);
    if (help) {
        std::fputs(help_call, stdout);
        std::fputs(settings_file_help().toUtf8().constData(), stdout);
        std::fputs(help_options, stdout);
        std::fputs(option_flags_help().toUtf8().constData(), stdout);
        std::fputs(help_end, stdout);
        return exit_all_numbered;
    }
    // Comes before the folder is checked. Given together with a folder, a cache that could not be
    // emptied is reported but does not hold up the run.
    if (args.clear_cache) {
        const bool cleared = clear_caches();
        if (args.folder.isEmpty())
            return cleared ? exit_all_numbered : exit_some_failed;
    }
    // Made absolute once for all later steps; the error message below still quotes the folder as
    // it was typed.
    const QString folder = QFileInfo(args.folder).absoluteFilePath();
    if (!QFileInfo(folder).isDir())
        return usage_error(QStringLiteral("„%1“ ist kein Ordner.").arg(args.folder));

    Settings stored;
    // Three cases: a settings file is read if given; a template alone takes the window's saved
    // settings, whose other values then apply as well; with neither, read_settings gets an empty
    // path and returns an empty object, so the window's saved settings play no part.
    if (args.settings_file.isEmpty() && !args.template_name.isEmpty()) {
        // Templates are saved in the window, so without --settings they come from its file.
        stored = load_settings();
    } else if (const QString error = read_settings(args.settings_file, stored); !error.isEmpty()) {
        print(stderr, error);
        return exit_usage;
    }
    // The values a freshly opened window would show for these settings.
    Options options = form_values(stored);
    // Laid over the form values of the settings, so a value in the template goes before the one in
    // the settings file.
    if (!args.template_name.isEmpty()) {
        if (const QString error = apply_template(stored, args.template_name, options);
            !error.isEmpty())
            return usage_error(error);
    }
    // Last of the three layers, so flags win: "--start 7" holds whatever the settings file or
    // template put there.
    args.overrides.apply_to(options);
    // Every file would fail alike: refused before one is touched.
    if (const std::optional<char32_t> missing = first_missing_character(options.prefix)) {
        // Checks the final prefix, so one from the settings file or the template is caught here
        // too. The error object is built for its message and not thrown.
        const PdfError error(Problem::CharacterMissing, ErrorFacts::of_character(*missing));
        return usage_error(QStringLiteral("--prefix: ") +
                           QString::fromStdString(error.user_message()));
    }

    QStringList listed;
    try {
        listed = list_source_names(folder);
    } catch (const std::exception& error) {
        print(stderr, QString::fromUtf8(error.what()));
        return exit_usage;
    }
    // `listed` stays complete for the password check below, while `files` shrinks to what is to be
    // numbered, in numbering order.
    QStringList files = listed;
    if (!args.files.isEmpty()) {
        if (const QString error = check_file_order(args.files, listed, folder); !error.isEmpty())
            return usage_error(error);
        files = args.files;
    }
    if (files.isEmpty()) {
        print(stderr,
              QStringLiteral("Keine PDF-Dateien oder Bilder in „%1“ gefunden.").arg(folder));
        return exit_some_failed;
    }
    QHash<QString, QString> passwords;
    if (!args.password_file.isEmpty()) {
        if (const QString error = read_password_file(args.password_file, passwords);
            !error.isEmpty()) {
            print(stderr, error);
            return exit_usage;
        }
        if (readable_by_others(args.password_file))
            print_hint(QStringLiteral("Die Kennwortdatei ist auch für andere Benutzer lesbar."));
        // A misspelt name would leave its file shut without a word on why.
        QStringList unknown;
        // Compared with the whole folder and not with `files`, so a password for a file left out
        // by --files draws no hint.
        for (auto entry = passwords.cbegin(); entry != passwords.cend(); ++entry)
            if (!listed.contains(entry.key()))
                unknown << entry.key();
        // QHash has no fixed order; sorting keeps the hints in the same order from run to run.
        unknown.sort();
        for (const QString& name : unknown)
            print_hint(QStringLiteral("%1: Keine Datei „%2“ im Ordner.")
                           .arg(QFileInfo(args.password_file).fileName(), name));
    }
    // Must come before the cleaning, because the files that remain decide which outputs count as
    // stale, and before the progress display, whose total is their number.
    if (args.skip_unreadable) {
        skip_unreadable(folder, files, passwords);
        if (files.isEmpty()) {
            print(stderr, QStringLiteral("Keine der PDF-Dateien lässt sich öffnen."));
            return exit_some_failed;
        }
    }
    // Derived once, so that the stale-file checks, the run and the summary all work from the same
    // numbering.
    const NumberingOptions numbering = numbering_options(options);
    QStringList moved;
    if (args.clean_output)
        moved = clean_output(folder, stale_outputs(folder, files, numbering));

    ProgressOutput progress(int(files.size()));
    // The callbacks below hold `progress` by reference, so it has to outlive run_batch, as it does
    // here in main's scope.
    BatchCallbacks callbacks;
    // The name is ignored because the progress callback supplies it for the line.
    callbacks.failed = [&](const QString&) { progress.file_failed(); };
    callbacks.conversion_progress = [&](int done, int documents) {
        progress.document_converted(done, documents);
    };
    callbacks.progress = [&](int handled, const QString& name) {
        progress.file_handled(handled, name);
    };
    callbacks.recognition_progress = [&](int done, int total, const QString& name) {
        progress.page_recognised(done, total, name);
    };
    callbacks.stop = &interrupted;
    callbacks.text_cache = text_cache_dir();
    // Installed just before the run, the part that heeds the flag. During the preparations above,
    // Ctrl+C still has its default effect and ends the program at once.
    std::signal(SIGINT, on_interrupt);
    std::signal(SIGTERM, on_interrupt);
    const BatchResult result =
        run_batch({folder, files, numbering, passwords, args.skip_unreadable}, callbacks);
    // Needed before the first error line, which would otherwise be appended to the progress line
    // on a terminal.
    progress.finish();

    // First: whether the merged file and index beside the copies may be filed.
    if (const QString note = outdated_outputs_note(result.outdated); !note.isEmpty())
        print(stderr, note);
    for (const QString& line : error_lines(result))
        print(stderr, QStringLiteral("Fehler: ") + line);
    // Reports what clean_output moved; the list is empty without --clean-output.
    for (const Hint& hint : moved_outputs_hint(moved))
        print_hint(hint_sentence(hint, Audience::CommandLine));
    // Looked up anew after the run, this time with the names it has written, so files moved to the
    // trash earlier no longer appear.
    for (const Hint& hint :
         stale_outputs_hint(stale_outputs(folder, files, numbering, result.written)))
        print_hint(hint_sentence(hint, Audience::CommandLine));
    for (const Hint& hint : result.hints)
        print_hint(hint_sentence(hint, Audience::CommandLine));
    if (result.stopped)
        print(stderr, QStringLiteral("Abgebrochen: Die übrigen Dateien wurden nicht nummeriert, "
                                     "die zusammengeführte Datei nicht geschrieben."));
    print(stdout, summary_text(summarise_run(result, numbering), result.out));
    // The condition reads as (all written and not stopped): a stopped run returns 1 even if no
    // single file failed.
    return all_written(result) && !result.stopped ? exit_all_numbered : exit_some_failed;
}
