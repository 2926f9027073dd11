#pragma once

// The error every layer of the engine throws for a file it cannot work on.

#include <stdexcept>

namespace lumarek {

// Every failure of the PDF layer; the message is shown to the user as it is.
class PdfError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

} // namespace lumarek
