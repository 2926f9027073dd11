#pragma once

#include "engine/settings_object.h"

#include <stdexcept>
#include <string>

namespace lumarek {

// Raised when a key the engine needs is missing from the settings object or cannot
// be read as the type it needs.
class SettingsError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// false, null, 0, "", [] and {} are no; every other value is yes (so "false" is yes).
bool is_truthy(const Settings& value);

bool flag(const Settings& s, const char* key);
std::string text_or(const Settings& s, const char* key, const std::string& fallback);
long long integer_or(const Settings& s, const char* key, long long fallback);
std::string required_text(const Settings& s, const char* key);
long long required_integer(const Settings& s, const char* key);
double required_number(const Settings& s, const char* key);

} // namespace lumarek
