/*
 * Reads typed values out of a loosely typed settings object. The keyed readers look their key up
 * through member and then check the type: flag and the _or readers turn a missing or unusable
 * value into false or the fallback, while the required_ readers throw a SettingsError naming the
 * key. Nothing is cached or changed, so the calls can come in any order.
 */
#include "engine/settings_access.h"

#include <cmath>

namespace lumarek {

namespace {

// Null for an absent key and for settings that are no object. A key holding JSON null still gives
// a pointer, which the callers' type checks sort out. The pointer aims into `s` and must not
// outlive it.
const Settings* member(const Settings& s, const char* key) {
    if (!s.is_object())
        return nullptr;
    auto it = s.find(key);
    return it == s.end() ? nullptr : &*it;
}

[[noreturn]] void missing(const char* key) {
    throw SettingsError(std::string("Die Einstellung „") + key + "“ fehlt oder ist ungültig.");
}

bool as_integer(const Settings& value, long long& out) {
    if (value.is_number_integer()) {
        out = value.get<long long>();
        return true;
    }
    if (value.is_number_float()) {
        const double d = std::trunc(value.get<double>());
        // Casting NaN, infinity or an out-of-range double to long long is undefined. The limit
        // also stays below 2^53, about 9.007e15, up to which a double holds every integer exactly.
        // Fractions are already cut towards zero: 2.9 gives 2, -2.9 gives -2.
        if (!std::isfinite(d) || std::fabs(d) > 9.0e15)
            return false;
        out = static_cast<long long>(d);
        return true;
    }
    return false;
}

} // namespace

bool is_truthy(const Settings& value) {
    switch (value.type()) {
    case Settings::value_t::null:
        return false;
    case Settings::value_t::boolean:
        return value.get<bool>();
    case Settings::value_t::number_integer:
    case Settings::value_t::number_unsigned:
    case Settings::value_t::number_float:
        return value.get<double>() != 0.0;
    case Settings::value_t::string:
        return !value.get_ref<const std::string&>().empty();
    case Settings::value_t::array:
    case Settings::value_t::object:
        return !value.empty();
    default:
        return true;
    }
}

bool flag(const Settings& s, const char* key) {
    const Settings* value = member(s, key);
    return value && is_truthy(*value);
}

std::string text_or(const Settings& s, const char* key, const std::string& fallback) {
    const Settings* value = member(s, key);
    return value && value->is_string() ? value->get<std::string>() : fallback;
}

long long integer_or(const Settings& s, const char* key, long long fallback) {
    long long out = 0;
    const Settings* value = member(s, key);
    return value && as_integer(*value, out) ? out : fallback;
}

std::string required_text(const Settings& s, const char* key) {
    const Settings* value = member(s, key);
    if (!value || !value->is_string())
        missing(key);
    return value->get<std::string>();
}

long long required_integer(const Settings& s, const char* key) {
    long long out = 0;
    const Settings* value = member(s, key);
    if (!value || !as_integer(*value, out))
        missing(key);
    return out;
}

double required_number(const Settings& s, const char* key) {
    const Settings* value = member(s, key);
    if (!value || !value->is_number())
        missing(key);
    const double out = value->get<double>();
    if (!std::isfinite(out))
        missing(key);
    return out;
}

} // namespace lumarek
