#include "engine/office/office_conversion.h"

#include "engine/base/cache_trim.h"
#include "engine/base/pdf_error.h"
#include "engine/base/private_folder.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

#include <chrono>
#include <mutex>

#ifdef Q_OS_UNIX
#include <signal.h>
#include <unistd.h>
#endif

namespace lumarek {

namespace {

// How long one document may take. The first document also waits for LibreOffice to
// start, which makes its profile the first time (ten seconds on a busy machine), so it may
// take twice as long.
std::chrono::milliseconds time_limit{60'000};

// Beyond this the documents converted longest ago are dropped.
constexpr std::uint64_t kept_byte_limit = 500'000'000;

// Bumped whenever documents are converted differently, so that older PDFs are not used.
constexpr const char* conversion_version = "lo1";

// One LibreOffice at a time: starts that share a profile get in each other's way.
std::mutex conversion_mutex;
QString cache_folder;
// Documents that failed, by content, so that each reader does not wait for them again.
QSet<QString> failed_keys;

QString converter_program() {
    return QStandardPaths::findExecutable(QStringLiteral("soffice"));
}

QString folder() {
    if (!cache_folder.isEmpty())
        return cache_folder;
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
           "/lumarek/Umwandlung";
}

// The content's digest: a renamed document is found again, a changed one is not.
QString key_of(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw PdfError(QFileInfo::exists(path) ? Problem::ReadFile : Problem::FileGone,
                       ErrorFacts::at(path.toStdString()), file.errorString().toStdString());
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&file);
    return QString::fromLatin1(conversion_version) + '-' +
           QString::fromLatin1(hash.result().toHex());
}

QString kept_path(const QString& key) {
    return QDir(folder()).filePath(key + ".pdf");
}

struct Pending {
    QString path;
    QString key;
};

// Ends LibreOffice with the processes it started.
void end(QProcess& process) {
#ifdef Q_OS_UNIX
    if (process.processId() > 0)
        ::kill(-pid_t(process.processId()), SIGKILL);
#endif
    process.kill();
    process.waitForFinished(5000);
}

// Work folders a conversion left when Lumarek was ended in the middle of it hold copies of
// clients' documents. A day old, no conversion of another Lumarek still uses them.
void remove_abandoned_work() {
    const QDateTime day_ago = QDateTime::currentDateTime().addDays(-1);
    for (const QFileInfo& work :
         QDir(folder()).entryInfoList({"Arbeit-*"}, QDir::Dirs | QDir::NoDotAndDotDot))
        if (work.lastModified() < day_ago)
            QDir(work.filePath()).removeRecursively();
}

// Under conversion_mutex. Inputs are copied under their keys, so that "Brief.docx" and
// "Brief.rtf" do not both become "Brief.pdf".
int convert(const std::vector<Pending>& pending, const ConversionProgress& progress,
            const std::atomic_bool* stop) {
    const QString program = converter_program();
    if (program.isEmpty() || !make_private_folder(folder()))
        return 0;
    remove_abandoned_work();
    QTemporaryDir work(QDir(folder()).filePath("Arbeit-XXXXXX"));
    const QDir in(work.path() + "/in");
    const QDir out(work.path() + "/out");
    if (!work.isValid() || !QDir().mkpath(in.path()) || !QDir().mkpath(out.path()))
        return 0;
    QStringList arguments{"--headless",
                          "--norestore",
                          "-env:UserInstallation=" +
                              QUrl::fromLocalFile(QDir(folder()).filePath("Profil")).toString(),
                          "--convert-to",
                          "pdf",
                          "--outdir",
                          out.path()};
    std::vector<const Pending*> given; // in the order LibreOffice takes them
    for (const Pending& document : pending) {
        const QString copy = in.filePath(document.key + '.' + QFileInfo(document.path).suffix());
        if (QFile::copy(document.path, copy)) {
            arguments << copy;
            given.push_back(&document);
        }
    }

    QProcess soffice;
    soffice.setProgram(program);
    soffice.setArguments(arguments);
    soffice.setStandardInputFile(QProcess::nullDevice());
#ifdef Q_OS_UNIX
    // A group of its own, so that a time limit ends every process LibreOffice started.
    soffice.setChildProcessModifier([] { ::setpgid(0, 0); });
#endif
    soffice.start();
    if (!soffice.waitForStarted())
        return 0;
    const int total = int(pending.size());
    int started = 0;
    bool ended = false;
    QElapsedTimer current;
    current.start();
    while (soffice.state() != QProcess::NotRunning) {
        if ((stop && stop->load()) ||
            current.elapsed() > (started == 0 ? 2 : 1) * time_limit.count()) {
            end(soffice);
            ended = true;
            break;
        }
        soffice.waitForReadyRead(200);
        // LibreOffice names each document as it begins with it.
        while (soffice.canReadLine())
            if (soffice.readLine().startsWith("convert ")) {
                if (started > 0 && progress)
                    progress(started, total);
                ++started;
                current.restart();
            }
    }
    // A document LibreOffice began and left without a PDF failed; one it never began (after
    // a document that ran out of time) waits for the next conversion.
    const bool stopped = stop && stop->load();
    int converted = 0;
    for (std::size_t i = 0; i < given.size(); ++i) {
        const QString made = out.filePath(given[i]->key + ".pdf");
        const bool made_well = QFileInfo(made).size() > 0;
        if (made_well)
            make_private_file(made);
        if (made_well && QFile::rename(made, kept_path(given[i]->key)))
            ++converted;
        else if (int(i) < started && !stopped)
            failed_keys.insert(given[i]->key);
    }
    if (progress && started > 0 && !ended)
        progress(total, total);
    trim_cache_files(folder(), QStringLiteral("*.pdf"), kept_byte_limit);
    return converted;
}

} // namespace

bool office_converter_available() {
    return !converter_program().isEmpty();
}

void set_office_time_limit(std::chrono::milliseconds per_document) {
    std::lock_guard lock(conversion_mutex);
    time_limit = per_document;
}

void set_office_cache_folder(const QString& folder) {
    std::lock_guard lock(conversion_mutex);
    cache_folder = folder;
}

QString office_cache_folder() {
    std::lock_guard lock(conversion_mutex);
    return folder();
}

int convert_office_documents(const std::vector<std::string>& paths,
                             const ConversionProgress& progress, const std::atomic_bool* stop) {
    std::lock_guard lock(conversion_mutex);
    failed_keys.clear(); // each run and each listing tries a failed document once more
    std::vector<Pending> pending;
    QSet<QString> keys;
    for (const std::string& path : paths) {
        const QString name = QString::fromStdString(path);
        QString key;
        try {
            key = key_of(name);
        } catch (const PdfError&) {
            continue; // its opener says why
        }
        if (!QFileInfo::exists(kept_path(key)) && !failed_keys.contains(key) &&
            !keys.contains(key)) {
            keys.insert(key);
            pending.push_back({name, key});
        }
    }
    return pending.empty() ? 0 : convert(pending, progress, stop);
}

std::string converted_pdf(const std::string& path) {
    // Without LibreOffice no document is taken, converted before or not, so that the list
    // and the run say the same about it whatever the cache holds.
    if (!office_converter_available())
        throw PdfError(Problem::ConverterMissing, ErrorFacts::at(path));
    std::lock_guard lock(conversion_mutex);
    const QString key = key_of(QString::fromStdString(path));
    const QString kept = kept_path(key);
    if (!QFileInfo::exists(kept) && !failed_keys.contains(key))
        convert({{QString::fromStdString(path), key}}, {}, nullptr);
    if (!QFileInfo::exists(kept))
        throw PdfError(Problem::ConversionFailed, ErrorFacts::at(path));
    return kept.toStdString();
}

} // namespace lumarek
