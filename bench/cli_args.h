/*
 * Sorts the command line once, in the constructor, into positional arguments, flags and option
 * values; the accessors only look things up afterwards. An unknown option or a missing value
 * throws std::invalid_argument at construction, whereas a malformed number is noticed only when
 * number() asks for it.
 */
#pragma once

// The few command-line forms the benchmark programs take: positional arguments, flags and
// "--name VALUE" options.

#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace lumarek::bench {

class CliArgs {
  public:
    // valued: the options that take a value; flags: those that stand alone.
    CliArgs(int argc, char** argv, const std::set<std::string>& valued,
            const std::set<std::string>& flags = {}) {
        for (int i = 1; i < argc; ++i) {
            const std::string arg = argv[i];
            // Only a leading "--" marks an option, so "-x" counts as positional.
            if (arg.rfind("--", 0) != 0) {
                positional_.push_back(arg);
            } else if (flags.count(arg) != 0) {
                flags_.insert(arg);
            } else if (valued.count(arg) == 0) {
                throw std::invalid_argument("unknown option " + arg);
            } else if (i + 1 < argc) {
                // The next argument is taken as it stands, even if it starts with "--", and
                // skipped by the loop. A repeated option keeps its last value.
                values_[arg] = argv[++i];
            } else {
                throw std::invalid_argument(arg + " needs a value");
            }
        }
    }

    const std::vector<std::string>& positional() const { return positional_; }
    bool flag(const std::string& name) const { return flags_.count(name) != 0; }
    std::string text(const std::string& name, const std::string& fallback = {}) const {
        const auto it = values_.find(name);
        return it == values_.end() ? fallback : it->second;
    }
    // The fallback is returned unchecked; the rule of at least 1 applies to given values only.
    int number(const std::string& name, int fallback) const {
        const auto it = values_.find(name);
        if (it == values_.end()) {
            return fallback;
        }
        std::size_t used = 0;
        int value = 0;
        try {
            value = std::stoi(it->second, &used);
        } catch (const std::exception&) {
            used = 0;
        }
        // stoi() stops at the first character it cannot use: "12x" gives 12 with used = 2 of 3,
        // and is refused here. Text without a number and values too large for int arrive with used
        // = 0.
        if (used == 0 || used != it->second.size() || value < 1) {
            throw std::invalid_argument(name + " needs a positive whole number");
        }
        return value;
    }

  private:
    std::vector<std::string> positional_;
    std::set<std::string> flags_;
    std::map<std::string, std::string> values_;
};

} // namespace lumarek::bench
