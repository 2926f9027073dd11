#pragma once

#include "config/form_values.h"
#include "engine/rules/numbering_options.h"

namespace lumarek {

// The numbering options a settings object holds, read as the command line reads its
// --settings file.
inline NumberingOptions numbering_of(const Settings& stored) {
    return numbering_options(form_values(stored));
}

} // namespace lumarek
