#pragma once

#include "engine/rules/option_names.h"

#include <string>

namespace lumarek {

inline constexpr double MM_TO_PT = 72.0 / 25.4;

// The yes/no options that the engine reads just as they are stored. The form's value and
// the engine's `NumberingOptions` both hold them, so that a new one is a member here and
// a row of `option_table`, read and written by the table alone.
struct Switches {
    bool merge = false;
    // Copies named as the courts' electronic intake accepts them.
    bool court_file_names = false;
    // A table of the attachments beside the copies, and at the front of the merged file.
    bool attachment_index = false;
    // Every stamped page is checked for content under its labels.
    bool check_overlap = true;
    // Makes room for the labels where they would cover content; works with the check only.
    bool shrink_content = false;
    // Pages without a text layer of their own get an invisible one, read from their image.
    bool recognize_text = false;
    // A white box behind each label, so that it reads on photos and dark scans.
    bool label_background = false;
    // The copies go into folders of one message to the court each (see message_plan.h).
    bool split_messages = false;
    // Photos and other pictures made into pages are stored no finer than a court needs.
    bool reduce_photos = false;

    bool operator==(const Switches&) const = default;
};

// Every numbering option as the form shows it and the command line sets it: the one
// typed value behind the settings object, read and written through `option_table`. The
// member initializers are the options' defaults, what the form shows when the settings
// hold no readable value. The engine takes this value as it is (see numbering_options.h);
// the settings object is its stored form only.
struct Options : Switches {
    std::string folder;
    int start_no = 1;
    std::string prefix;
    std::string separator{separator_names[0]};
    std::string position{position_names[5]};
    double font_size = 10;
    // The engine stamps in points; the settings file also holds the margins so.
    double margin_x_mm = 8.5;
    double margin_y_mm = 8.5;
    bool page_numbering = false;
    int page_start_no = 1;
    std::string page_number_mode{page_number_modes[0]};
    std::string page_position{position_names[4]};
    // What one message may carry, in MB of 1,000,000 bytes; the court takes 200 MB with
    // the brief.
    int message_limit_mb = 190;
};

} // namespace lumarek
