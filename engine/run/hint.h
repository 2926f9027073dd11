#pragma once

#include "engine/rules/option_table.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <iterator>
#include <vector>

namespace lumarek {

// What a note on a numbered file or on the set is about. Each kind has its sentence in
// hint_sentences.cpp, which is all a new kind needs besides the place that finds it.
enum class HintKind {
    // On one numbered file.
    SignedAndOwnerProtected,
    SignatureNotKept,
    CertificationLost,
    SignatureNotInMerged, // `names`: the merged file
    EarlierLabelReplaced,
    EarlierLabelKept,
    JavaScript,
    EmbeddedFiles,
    PagesWithoutText,    // `pages`; `option` adds the text
    ContentShrunk,       // to `amount` percent
    LabelCoversContent,  // on `pages`
    LabelCoversUnshrunk, // on `pages`; shrinking would need less than `limit` percent
    NameRefused,         // `names`: the mailbox's rules it breaks; `option` renames
    PasswordRemoved,     // from the copy
    TextRecognised,      // on `pages`
    RecognitionUnsure,   // on `pages`
    // On the set.
    IndexRenamed,          // `names`: the usual name, the one written instead
    MergedRenamed,         // `names`: the usual name, the one written instead
    TooManyFiles,          // `amount` files, `limit` a message may carry
    CopiesTooLarge,        // `amount` bytes, `limit` a message may carry
    MergedTooLarge,        // `names`: the merged file; `amount` bytes, `limit` a message may carry
    AttachmentOverLimit,   // `file`, whose copy of `amount` bytes is over the `limit` per message
    RecognitionNotStarted, // `detail`: why, as the error says it
    OlderFiles,            // `names`: PDFs in the output folder this run did not write
    OlderFilesMoved,       // `names`: such PDFs moved to the trash before the run
    OfficeLeftOut,         // `names`: office documents, as no LibreOffice converts them
};

// A note that is no failure: its kind and the facts its sentence is made from.
struct Hint {
    HintKind kind;
    QString file = {};                 // the numbered file it is on; empty for the set
    std::vector<int> pages = {};       // from 0
    const OptionKey* option = nullptr; // the option that would help
    QStringList names = {};
    std::uint64_t amount = 0;
    std::uint64_t limit = 0;
    QString detail = {};

    bool operator==(const Hint&) const = default;
};

using Hints = std::vector<Hint>;

inline void append(Hints& hints, Hints more) {
    hints.insert(hints.end(), std::make_move_iterator(more.begin()),
                 std::make_move_iterator(more.end()));
}

} // namespace lumarek
