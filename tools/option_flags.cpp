/*
 * Turns command-line flags into pending changes to an Options object and writes the help for them,
 * both from the same option table. parse() looks for the row an argument belongs to, read_value
 * checks and converts the value, and the result is kept as a setter. Nothing changes until
 * apply_to runs the setters in the order given, so the caller can load settings and templates in
 * between and a later flag overrides an earlier one.
 */
#include "tools/option_flags.h"

#include "config/form_values.h"
#include "engine/base/overloaded.h"
#include "engine/rules/choice_match.h"
#include "engine/rules/option_table.h"

#include <QLocale>
#include <QRegularExpression>

#include <cmath>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

namespace lumarek {

namespace {

using Setter = std::function<void(Options&)>;

// The length is passed along because a string_view need not end in a null character.
QString text_of(std::string_view text) {
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

QString allowed_choices(const OptionKey& option) {
    QStringList items;
    for (std::string_view item : option.choices)
        items << text_of(item);
    return items.join(", ");
}

// Written with a decimal comma and without group separators: a bound shown as "1.000" would be
// read back as 1, since read_value takes a point for a decimal mark.
QString range_of(const OptionKey& option) {
    QLocale german(QLocale::German);
    german.setNumberOptions(QLocale::OmitGroupSeparator);
    return QStringLiteral("%1 bis %2")
        .arg(german.toString(option.min), german.toString(option.max));
}

const OptionKey& row_named(std::string_view key) {
    // A missing key means that the table contradicts itself, not that the user typed something
    // wrong, hence an exception instead of an error text.
    for (const OptionKey* option : option_table)
        if (option->key == key)
            return *option;
    throw std::logic_error("no option " + std::string(key));
}

// Checks or clears a check box of the form.
Setter set_flag(const OptionKey& option, bool on) {
    // The row's member pointer may lead to a bool of Options or of Switches; each has its own
    // branch, and a row of another type ends in the exception.
    return std::visit(Overloaded{
                          [on](bool Options::*flag) -> Setter {
                              return [flag, on](Options& options) { options.*flag = on; };
                          },
                          [on](bool Switches::*flag) -> Setter {
                              return [flag, on](Options& options) { options.*flag = on; };
                          },
                          [](auto) -> Setter { throw std::logic_error("not a flag"); },
                      },
                      option.member);
}

template <typename T> Setter set_member(const OptionKey& option, T value) {
    // std::get throws unless T is exactly the type of the row's member, so callers must pass a
    // value already converted to that type.
    const auto member = std::get<T Options::*>(option.member);
    return [member, value](Options& options) { options.*member = value; };
}

// What the form shows for the value given, or an error text.
QString read_value(const OptionKey& option, const QString& flag, const QString& given,
                   Setter& set) {
    switch (option.type()) {
    case OptionType::Integer: {
        static const QRegularExpression whole(QStringLiteral("^[+-]?[0-9]{1,9}$"));
        const double number = given.toDouble();
        if (!whole.match(given).hasMatch() || number < option.min || number > option.max)
            return QStringLiteral("%1: „%2“ ist keine ganze Zahl von %3.")
                .arg(flag, given, range_of(option));
        set = set_member(option, shown_integer(option, number));
        return {};
    }
    case OptionType::Number: {
        // German input takes a decimal comma; a point is read as well.
        bool read = false;
        // A copy, because replace() changes the string in place and the error message has to quote
        // the input as typed. "2,5" becomes "2.5" and is read as 2.5.
        QString decimal = given;
        const double number = decimal.replace(u',', u'.').toDouble(&read);
        if (!read || !std::isfinite(number) || number < option.min || number > option.max)
            return QStringLiteral("%1: „%2“ ist keine Zahl von %3.")
                .arg(flag, given, range_of(option));
        set = set_member(option, shown_number(option, number));
        return {};
    }
    case OptionType::Choice: {
        QStringList names;
        for (std::string_view item : option.choices)
            names << text_of(item);
        const ChoiceMatch match = match_choice(names, given);
        if (!match.ambiguous.isEmpty())
            return QStringLiteral("%1: „%2“ ist mehrdeutig: %3.")
                .arg(flag, given, match.ambiguous.join(", "));
        if (match.found.isEmpty())
            return QStringLiteral("%1: „%2“ ist nicht erlaubt. Erlaubt sind: %3.")
                .arg(flag, given, allowed_choices(option));
        // Stores the full name of the choice, not the abbreviation typed.
        set = set_member(option, match.found.toStdString());
        return {};
    }
    // Text is taken as it is. Flags do not get this far, since parse() deals with them before it
    // reads a value.
    case OptionType::Text:
    case OptionType::Flag:
        break;
    }
    set = set_member(option, given.toStdString());
    return {};
}

} // namespace

bool OptionFlags::parse(const QStringList& args, int& i, QString& error) {
    const QString& arg = args[i];
    for (const OptionKey* option : option_table) {
        if (option->flag.empty())
            continue;
        const QString flag = text_of(option->flag);
        // Drops the two dashes first: "--merge" gives "--no-merge".
        const QString negated = QStringLiteral("--no-") + flag.mid(2);
        const bool is_flag = option->type() == OptionType::Flag;
        if (arg == negated && (is_flag || !option->switches_on.empty())) {
            // For an option with a value, the negated form clears the check box named by
            // switches_on and leaves the value alone.
            given.push_back(set_flag(is_flag ? *option : row_named(option->switches_on), false));
            return true;
        }
        if (is_flag && arg == flag) {
            given.push_back(set_flag(*option, true));
            return true;
        }
        if (is_flag && arg.startsWith(flag + u'=')) {
            error = QStringLiteral("%1 steht ohne Wert; %2 schaltet aus.").arg(flag, negated);
            return true;
        }
        QString value;
        if (arg == flag) {
            if (i + 1 == args.size()) {
                error = QStringLiteral("Nach %1 fehlt ein Wert.").arg(flag);
                return true;
            }
            // The next argument is taken whatever it starts with, so a negative number can be a
            // value.
            value = args[++i];
        } else if (arg.startsWith(flag + u'=')) {
            value = arg.mid(flag.size() + 1);
        } else {
            continue;
        }
        Setter set;
        error = read_value(*option, flag, value, set);
        // A wrong value keeps no setter, yet the function still returns true: the argument was
        // recognised, and the caller finds the reason in `error`.
        if (error.isEmpty()) {
            given.push_back(std::move(set));
            // Giving a value also checks the box it depends on. The setters run in order, so a
            // later negated form switches it off again, and a value after that switches it back
            // on.
            if (!option->switches_on.empty())
                given.push_back(set_flag(row_named(option->switches_on), true));
        }
        return true;
    }
    return false;
}

void OptionFlags::apply_to(Options& options) const {
    for (const Setter& set : given)
        set(options);
}

QString settings_file_help() {
    // The defaults are read from a fresh Options object, so the help follows them when they
    // change.
    const Options defaults;
    QStringList keys;
    for (const OptionKey* option : option_table)
        if (option->in_template)
            keys << text_of(option->key);
    QLocale german(QLocale::German);
    QString text = QStringLiteral("(%1). Fehlende Werte nehmen die Vorgaben des Fensters an: "
                                  "Startnummer %2, \"%3\", Schriftgröße %4, Ränder %5 mm")
                       .arg(keys.join(", "))
                       .arg(defaults.start_no)
                       .arg(QString::fromStdString(defaults.position))
                       .arg(german.toString(defaults.font_size))
                       .arg(german.toString(defaults.margin_x_mm));
    // Adds the label of each switch that is on by default.
    for (const OptionKey* option : option_table)
        if (const auto* flag = std::get_if<bool Switches::*>(&option->member);
            flag && defaults.*(*flag))
            text += ", " + text_of(option->label);
    text += '.';

    const QString indent(20, u' ');
    constexpr int width = 86;
    QString lines;
    QString line = indent;
    for (const QString& word : text.split(u' ')) {
        // The width includes the indent. At 80 characters a word of 5 still fits (80 + 1 + 5 =
        // 86), one of 6 starts a new line. The first test keeps an overlong word from leaving an
        // empty line before it.
        if (line.size() > indent.size() && line.size() + 1 + word.size() > width) {
            lines += line + u'\n';
            line = indent;
        }
        line += (line.size() > indent.size() ? QStringLiteral(" ") : QString()) + word;
    }
    return lines + line + u'\n';
}

QString option_flags_help() {
    QString help;
    for (const OptionKey* option : option_table) {
        if (option->flag.empty())
            continue;
        QString call = text_of(option->flag);
        QString label = text_of(option->label);
        switch (option->type()) {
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
        // `call` may already end in a placeholder such as " ZAHL", so the name is cut at the first
        // space.
        if (!option->switches_on.empty())
            label +=
                QStringLiteral("; --no-%1 schaltet sie aus").arg(call.mid(2).section(u' ', 0, 0));
        help += QStringLiteral("  %1\n      %2\n").arg(call, label);
    }
    return help;
}

} // namespace lumarek
