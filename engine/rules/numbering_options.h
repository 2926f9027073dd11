#pragma once

#include "engine/rules/options.h"
#include "engine/rules/settings_object.h"

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace lumarek {

// Raised when a value the engine needs is missing from the settings or cannot be read
// as the type it needs.
class SettingsError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

enum class Band { Top, Bottom };
enum class Align { Left, Centre, Right };

struct Placement {
    Band band = Band::Bottom;
    Align align = Align::Right;
    bool operator==(const Placement&) const = default;
};

// Any text is read, by exact comparison: "Oben…" is the top band, everything else the
// bottom; "…links" is left, "…mittig" centred, everything else right.
Placement read_position(std::string_view name);

enum class Separator { Space, LineBreak };
enum class PageNumberMode { Continuous, PerAttachment };

// A value the engine cannot stamp without. A missing one fails where it is first used,
// so that a run records it against each file as it comes.
template <typename T> class Required {
  public:
    Required(std::optional<T> value, std::string_view key) : value_(std::move(value)), key_(key) {}

    const T& get() const {
        if (!value_)
            throw SettingsError("Die Einstellung „" + std::string(key_) +
                                "“ fehlt oder ist ungültig.");
        return *value_;
    }

  private:
    std::optional<T> value_;
    std::string_view key_;
};

struct PageNumbering {
    long long start_no = 1;
    PageNumberMode mode = PageNumberMode::Continuous;
    Placement placement;
    // The page number's position names the label's exactly: one label carries both.
    bool joined = false;
};

// Everything numbering reads from a settings snapshot, read once and typed: the switches
// as they are stored, the rest in the engine's own terms.
struct NumberingOptions : Switches {
    Required<long long> start_no;
    std::string prefix;
    Separator separator = Separator::Space;
    Required<Placement> position;
    Required<double> font_size;
    Required<double> margin_x; // points
    Required<double> margin_y; // points
    std::optional<PageNumbering> page_numbering;
};

struct OptionKey;

// false, null, 0, "", [] and {} are no; every other value is yes (so "false" is yes).
bool is_truthy(const Settings& value);

// A yes/no row of the option table as the form and the engine both read it: the
// default of `Options` when the member is missing, its truthiness otherwise.
bool read_flag(const Settings& s, const OptionKey& option);
// Every row that `Switches` holds, read so.
Switches read_switches(const Settings& s);

// The one place where numbering reads the settings object, by the rows of the option
// table and the engine's rules for a snapshot (see option_table.h).
NumberingOptions numbering_options(const Settings& snapshot);

} // namespace lumarek
