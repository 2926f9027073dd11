/*
 * Loads and saves the settings object as JSON text. Loading answers every failure with an empty
 * object, so callers need no error path. Saving builds the whole text in memory first: write_value
 * recurses through objects and arrays, gives floats to float_text and leaves other values to the
 * library's dump.
 */
#include "config/settings_file.h"

#include "config/constants.h"
#include "config/paths.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace lumarek {

namespace {

// Asked anew for each load and save, so a call of redirect_app_dir takes effect at once.
QString settings_path() {
    return QDir(app_dir()).filePath(SETTINGS);
}

// Shortest digits that read back to the same value, laid out fixed between 1e-4 and
// 1e16 and in exponent form outside, always with a fraction or an exponent.
std::string float_text(double value) {
    // JSON has no notation for infinity or NaN.
    if (!std::isfinite(value))
        return "null";
    char buffer[64];
    // Without a precision, to_chars gives the shortest digits that round-trip. 12.5 arrives as
    // "1.25e+01", from which the lines below take the digits "125" and the exponent 1.
    const auto end =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific).ptr;
    const std::string scientific(buffer, end);
    const auto e = scientific.find('e');
    const bool negative = scientific[0] == '-';
    std::string digits = scientific.substr(negative ? 1 : 0, e - (negative ? 1 : 0));
    digits.erase(std::remove(digits.begin(), digits.end(), '.'), digits.end());
    const int exponent = std::atoi(scientific.c_str() + e + 1);

    std::string out = negative ? "-" : "";
    // The exponent gets at least two digits: 1e16 becomes "1e+16" and 0.00001 becomes "1e-05".
    if (exponent < -4 || exponent >= 16) {
        out += digits.substr(0, 1);
        if (digits.size() > 1)
            out += '.' + digits.substr(1);
        const int magnitude = std::abs(exponent);
        out += exponent < 0 ? "e-" : "e+";
        if (magnitude < 10)
            out += '0';
        out += std::to_string(magnitude);
    } else if (exponent < 0) {
        // 0.00125 has the digits "125" and the exponent -3, so two zeros stand between the point
        // and the digits.
        out += "0." + std::string(std::size_t(-exponent - 1), '0') + digits;
    } else {
        // 1200 has the digits "12" and the exponent 3, so it is filled up to four whole digits and
        // becomes "1200.0"; without the ".0" it would be read back as an integer. 12.5 is split
        // after two digits.
        const std::size_t whole = std::size_t(exponent) + 1;
        if (digits.size() <= whole)
            out += digits + std::string(whole - digits.size(), '0') + ".0";
        else
            out += digits.substr(0, whole) + '.' + digits.substr(whole);
    }
    return out;
}

// `level` is the depth of the value itself. The first line is not indented here, because it
// continues the line the caller has begun.
void write_value(std::string& out, const Settings& value, int level) {
    const std::string inner(std::size_t(level + 1) * 2, ' ');
    const std::string outer(std::size_t(level) * 2, ' ');
    switch (value.type()) {
    case Settings::value_t::object: {
        if (value.empty()) {
            out += "{}";
            return;
        }
        out += "{\n";
        // Counts down to find the last member, which must have no comma after it.
        std::size_t left = value.size();
        for (const auto& [key, member] : value.items()) {
            // Making the key a JSON value gets it quoted and escaped. Bytes that are not UTF-8 are
            // replaced, where dump's default would throw.
            out += inner + Settings(key).dump(-1, ' ', false, Settings::error_handler_t::replace);
            out += ": ";
            write_value(out, member, level + 1);
            out += --left ? ",\n" : "\n";
        }
        out += outer + "}";
        return;
    }
    case Settings::value_t::array: {
        if (value.empty()) {
            out += "[]";
            return;
        }
        out += "[\n";
        std::size_t left = value.size();
        for (const auto& element : value) {
            out += inner;
            write_value(out, element, level + 1);
            out += --left ? ",\n" : "\n";
        }
        out += outer + "]";
        return;
    }
    case Settings::value_t::number_float:
        out += float_text(value.get<double>());
        return;
    default:
        out += value.dump(-1, ' ', false, Settings::error_handler_t::replace);
        return;
    }
}

} // namespace

std::string settings_text(const Settings& s) {
    std::string out;
    write_value(out, s, 0);
    return out;
}

Settings parse_settings(const QByteArray& bytes) {
    Settings parsed = Settings::parse(bytes.begin(), bytes.end(), nullptr, false);
    return parsed.is_object() ? parsed : Settings::object();
}

Settings load_settings() {
    QFile file(settings_path());
    if (!file.open(QIODevice::ReadOnly))
        return Settings::object();
    return parse_settings(file.readAll());
}

void save_settings(const Settings& s) {
    const std::string text = settings_text(s);
    QSaveFile file(settings_path());
    if (!file.open(QIODevice::WriteOnly))
        return;
    // After a short write the cancelled file is dropped, and the previous settings stay.
    if (file.write(text.data(), qint64(text.size())) != qint64(text.size())) {
        file.cancelWriting();
        return;
    }
    // Until this call the text is in a temporary file; only now does it take the place of
    // settings.json.
    file.commit();
}

} // namespace lumarek
