#include "ui/run/hint_groups.h"

#include <QRegularExpression>

#include <utility>
#include <vector>

namespace lumarek {

namespace {

struct Split {
    QString name; // empty for a hint on the whole set
    QString text;
};

// A file name may itself hold ": ", so the name ends at the first ": " after ".pdf".
Split split_hint(const QString& hint) {
    for (qsizetype at = hint.indexOf(QStringLiteral(": ")); at >= 0;
         at = hint.indexOf(QStringLiteral(": "), at + 1))
        if (hint.left(at).endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
            return {hint.left(at), hint.mid(at + 2)};
    return {{}, hint};
}

// What hints of one kind share: their text without the details in parentheses.
QString kind_of(const QString& text) {
    static const QRegularExpression details(QStringLiteral("\\s*\\([^)]*\\)"));
    return QString(text).remove(details);
}

// Kinds whose entry reads better under a heading: the first sentence of the shared text,
// and the heading that replaces it.
const std::pair<QString, QString> headings[] = {
    {QStringLiteral("Das besondere elektronische Anwaltspostfach nimmt den Dateinamen nicht an."),
     QStringLiteral("Dateinamen, die das Anwaltspostfach nicht annimmt")},
};

QString group_entry(const QStringList& names, const QString& kind) {
    for (const auto& [sentence, heading] : headings)
        if (kind.startsWith(sentence))
            return heading + QStringLiteral(": ") + named_files(names) + u'.' +
                   kind.mid(sentence.size());
    return named_files(names) + QStringLiteral(": ") + kind;
}

} // namespace

QString named_files(const QStringList& names) {
    if (names.size() < 2)
        return names.join(QString());
    if (names.size() > 3)
        return names[0] + QStringLiteral(", ") + names[1] +
               QStringLiteral(" und %1 weitere").arg(names.size() - 2);
    return QStringList(names.mid(0, names.size() - 1)).join(QStringLiteral(", ")) +
           QStringLiteral(" und ") + names.last();
}

QStringList grouped_hints(const QStringList& hints) {
    struct Group {
        QString kind;
        QString first_hint;
        QStringList names;
    };
    std::vector<Group> groups;
    for (const QString& hint : hints) {
        const Split split = split_hint(hint);
        const QString kind = kind_of(split.text);
        Group* found = nullptr;
        if (!split.name.isEmpty())
            for (Group& group : groups)
                if (!group.names.isEmpty() && group.kind == kind)
                    found = &group;
        if (found)
            found->names << split.name;
        else
            groups.push_back(
                {kind, hint, split.name.isEmpty() ? QStringList() : QStringList{split.name}});
    }
    QStringList entries;
    for (const Group& group : groups)
        entries << (group.names.size() > 1 ? group_entry(group.names, group.kind)
                                           : group.first_hint);
    return entries;
}

} // namespace lumarek
