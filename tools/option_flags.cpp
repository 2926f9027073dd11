#include "tools/option_flags.h"

#include "engine/rules/option_table.h"

#include <QLocale>
#include <QRegularExpression>

#include <cmath>
#include <optional>

namespace lumarek {

namespace {

QString text_of(std::string_view text) {
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

QString allowed_choices(const OptionKey& option) {
    QStringList items;
    for (std::string_view item : option.choices)
        items << text_of(item);
    return items.join(", ");
}

QString range_of(const OptionKey& option) {
    QLocale german(QLocale::German);
    german.setNumberOptions(QLocale::OmitGroupSeparator);
    return QStringLiteral("%1 bis %2")
        .arg(german.toString(option.min), german.toString(option.max));
}

// A display name, or the start of exactly one, in any letter case.
std::optional<QString> choice_named(const OptionKey& option, const QString& given) {
    std::optional<QString> found;
    for (std::string_view item : option.choices) {
        const QString name = text_of(item);
        if (name == given)
            return name;
        if (!given.isEmpty() && name.startsWith(given, Qt::CaseInsensitive)) {
            if (found)
                return std::nullopt;
            found = name;
        }
    }
    return found;
}

// The value as the settings file would hold it, or an error text.
QString read_value(const OptionKey& option, const QString& flag, const QString& given,
                   Settings& value) {
    switch (option.type) {
    case OptionType::Integer: {
        static const QRegularExpression whole(QStringLiteral("^[+-]?[0-9]{1,9}$"));
        const double number = given.toDouble();
        if (!whole.match(given).hasMatch() || number < option.min || number > option.max)
            return QStringLiteral("%1: „%2“ ist keine ganze Zahl von %3.")
                .arg(flag, given, range_of(option));
        value = given.toLongLong();
        return {};
    }
    case OptionType::Number: {
        // German input takes a decimal comma; a point is read as well.
        bool read = false;
        QString decimal = given;
        const double number = decimal.replace(u',', u'.').toDouble(&read);
        if (!read || !std::isfinite(number) || number < option.min || number > option.max)
            return QStringLiteral("%1: „%2“ ist keine Zahl von %3.")
                .arg(flag, given, range_of(option));
        value = number;
        return {};
    }
    case OptionType::Choice: {
        const std::optional<QString> name = choice_named(option, given);
        if (!name)
            return QStringLiteral("%1: „%2“ ist nicht erlaubt. Erlaubt sind: %3.")
                .arg(flag, given, allowed_choices(option));
        value = name->toStdString();
        return {};
    }
    case OptionType::Text:
    case OptionType::Flag:
        break;
    }
    value = given.toStdString();
    return {};
}

} // namespace

bool parse_option_flag(const QStringList& args, int& i, Settings& overrides, QString& error) {
    const QString& arg = args[i];
    for (const OptionKey* option : option_table) {
        if (option->flag.empty())
            continue;
        const QString flag = text_of(option->flag);
        const QString negated = QStringLiteral("--no-") + flag.mid(2);
        const bool is_flag = option->type == OptionType::Flag;
        if (arg == negated && (is_flag || !option->switches_on.empty())) {
            overrides[is_flag ? option->key : option->switches_on] = false;
            return true;
        }
        if (is_flag && arg == flag) {
            overrides[option->key] = true;
            return true;
        }
        if (is_flag && arg.startsWith(flag + u'=')) {
            error = QStringLiteral("%1 steht ohne Wert; %2 schaltet aus.").arg(flag, negated);
            return true;
        }
        QString given;
        if (arg == flag) {
            if (i + 1 == args.size()) {
                error = QStringLiteral("Nach %1 fehlt ein Wert.").arg(flag);
                return true;
            }
            given = args[++i];
        } else if (arg.startsWith(flag + u'=')) {
            given = arg.mid(flag.size() + 1);
        } else {
            continue;
        }
        Settings value;
        error = read_value(*option, flag, given, value);
        if (error.isEmpty()) {
            overrides[option->key] = value;
            if (!option->switches_on.empty())
                overrides[option->switches_on] = true;
        }
        return true;
    }
    return false;
}

QString option_flags_help() {
    QString help;
    for (const OptionKey* option : option_table) {
        if (option->flag.empty())
            continue;
        QString call = text_of(option->flag);
        QString label = text_of(option->label);
        switch (option->type) {
        case OptionType::Integer:
        case OptionType::Number:
            call += QStringLiteral(" ZAHL");
            label += QStringLiteral(" (%1)").arg(range_of(*option));
            break;
        case OptionType::Text:
            call += QStringLiteral(" TEXT");
            break;
        case OptionType::Choice:
            call += QStringLiteral(" WERT");
            label += QStringLiteral(": %1").arg(allowed_choices(*option));
            break;
        case OptionType::Flag:
            call = QStringLiteral("%1, --no-%2").arg(call, call.mid(2));
            break;
        }
        if (!option->switches_on.empty())
            label +=
                QStringLiteral("; --no-%1 schaltet sie aus").arg(call.mid(2).section(u' ', 0, 0));
        help += QStringLiteral("  %1\n      %2\n").arg(call, label);
    }
    return help;
}

} // namespace lumarek
