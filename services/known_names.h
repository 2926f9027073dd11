#pragma once

#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <memory>
#include <mutex>
#include <set>

namespace lumarek {

// The names on this computer that the application has met: the client's folders and
// files, the user's home, the application's own folders. What it logs and reports has
// each of them replaced wherever it stands, as written, quoted, escaped (JSON, shell,
// HTML) or URL-encoded, in any letter case and either Unicode normal form. Names are
// added, never forgotten: a late report may still name a folder chosen before. Any
// thread.
class KnownNames {
  public:
    // `path` and its parents (below the root), and the names of its folders below the
    // user's home (or below the first, outside it).
    void add_folder(const QString& path);
    // A place (home, an application folder): its path only, as its folders' names
    // ("home", "bin") are everybody's words.
    void add_place(const QString& path);
    // File names without a folder, with and without their extension.
    void add_files(const QStringList& names);

    // The text with every path replaced by "[PFAD]", every file name by "[PDF-DATEI]"
    // (a PDF) or "[DATEI]", every folder's name by "[NAME]"; longer names first.
    QString replace_in(const QString& text) const;

  private:
    struct Patterns {
        QRegularExpression paths, files, names;
    };
    void rebuild();

    mutable std::mutex mutex;
    std::set<QString> paths, files, names;
    std::shared_ptr<const Patterns> patterns;
};

} // namespace lumarek
