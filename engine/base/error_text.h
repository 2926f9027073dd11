#pragma once

// The one place where the engine's errors become the German sentences the user reads.

#include "engine/base/pdf_error.h"

#include <string>

namespace lumarek {

// The sentence for `problem`, naming the facts it needs and, where given, the system's
// reason in brackets.
std::string error_text(Problem problem, const ErrorFacts& facts = {});

// The kind a problem is unless its thrower knows better.
ErrorKind usual_kind(Problem problem);

} // namespace lumarek
