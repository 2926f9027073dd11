#pragma once

#include <QString>
#include <QStringList>

namespace lumarek {

// What a typed value names among the display names of a choice.
struct ChoiceMatch {
    QString found;         // empty unless exactly one name fits
    QStringList ambiguous; // the names that fit when more than one does
};

// A name fits when each typed word is the start of a word of the name, in the name's
// order, without regard to letter case and accents, an umlaut also typed as "ae", "oe",
// "ue": "fortl", "ueber", "uber", "unten r", "ob re". A name typed whole wins over longer
// ones.
ChoiceMatch match_choice(const QStringList& names, const QString& typed);

} // namespace lumarek
