#include "engine/outputs/message_folders.h"

#include "engine/outputs/index_file.h"
#include "engine/rules/message_plan.h"
#include "engine/rules/output_names.h"
#include "engine/rules/pdf_listing.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace lumarek {

namespace {

std::vector<SentMessage> sent_messages(const std::vector<PlannedMessage>& plan) {
    std::vector<SentMessage> messages;
    for (const PlannedMessage& message : plan)
        messages.push_back({message_folder_name(int(messages.size()) + 1),
                            message.first,
                            message.count,
                            0,
                            0,
                            message.over_limit,
                            {},
                            0});
    return messages;
}

// Replaces a copy of an earlier run of the same name, as saving a copy does.
void move_file(const QString& from, const QString& to) {
    if (QFileInfo(to).isFile())
        QFile::remove(to);
    if (!QFile::rename(from, to))
        throw PdfError(Problem::CopyFile, ErrorFacts::at(to.toStdString()));
}

} // namespace

QStringList message_folder_files(const QString& out) {
    QStringList files;
    const QDir dir(out);
    for (const QString& folder : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        if (is_message_folder_name(folder))
            try {
                for (const QString& name : list_pdf_names(dir.filePath(folder)))
                    files << folder + u'/' + name;
            } catch (const std::exception&) {
                // An unreadable folder is the user's to sort out; the run reports its own.
            }
    return files;
}

void remove_empty_message_folders(const QString& out) {
    const QDir dir(out);
    for (const QString& folder : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        if (is_message_folder_name(folder))
            dir.rmdir(folder); // only ever removes a folder with nothing in it
}

std::uint64_t MessageFolders::index_bytes(const RunEnd& end,
                                          const std::vector<SentMessage>& messages) const {
    const QTemporaryDir dir;
    return write_index_file(index_of(options, src, end.numbered, messages),
                            dir.filePath(QStringLiteral("index.pdf")));
}

std::vector<SentMessage> MessageFolders::planned(const RunEnd& end) const {
    std::vector<std::uint64_t> sizes;
    for (const NumberedFile& file : end.numbered)
        sizes.push_back(std::uint64_t(QFileInfo(QDir(out).filePath(file.copy_name)).size()));
    const bool with_index = !index.isEmpty() && !end.stopped;
    // The index names each attachment's message, so its size depends on the plan; a plan
    // that leaves it too little room is made again with more, which ends as the room
    // only grows.
    std::uint64_t room = 0;
    for (;;) {
        std::vector<SentMessage> messages = sent_messages(plan_messages(
            sizes, options.message_limit, message_file_limit, room, with_index ? 1 : 0));
        if (!with_index)
            return messages;
        std::uint64_t needed = 0;
        try {
            needed = index_bytes(end, messages);
        } catch (const std::exception&) {
            return messages; // the index part reports why it cannot be written
        }
        if (needed <= room)
            return messages;
        room = needed;
    }
}

void MessageFolders::finish(const RunEnd& end, FinishedOutputs& finished, RunErrors& errors) {
    if (end.numbered.empty())
        return;
    std::vector<SentMessage> messages = planned(end);
    for (SentMessage& message : messages) {
        const QDir folder(QDir(out).filePath(message.folder));
        try {
            if (!QDir().mkpath(folder.path()))
                throw PdfError(Problem::CreateOutputFolder,
                               ErrorFacts::at(folder.path().toStdString()));
            for (int i = message.first; i < message.first + message.count; ++i) {
                const QString& name = end.numbered[std::size_t(i)].copy_name;
                move_file(QDir(out).filePath(name), folder.filePath(name));
                if (const qsizetype at = finished.written.indexOf(name); at >= 0)
                    finished.written[at] = message.folder + u'/' + name;
                message.bytes += std::uint64_t(QFileInfo(folder.filePath(name)).size());
                ++message.files;
            }
        } catch (const std::exception&) {
            // The copies not moved stay beside the folders, where the user sees them.
            errors.add(message.folder, "Nachrichten", std::current_exception());
            return;
        }
    }
    finished.messages = std::move(messages);
}

QStringList MessageFolders::left_from_earlier(const FinishedOutputs& finished) const {
    QStringList left;
    for (const QString& name : message_folder_files(out))
        if (!finished.written.contains(name, Qt::CaseInsensitive))
            left << name;
    return left;
}

} // namespace lumarek
