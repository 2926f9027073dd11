#pragma once

#include "engine/base/recognised_page.h"

namespace lumarek {

class PdfPage;

// Writes the recognised words invisibly (text render mode 3) on the places where they
// stand on the page as displayed, each stretched to its box, so that selecting and
// searching find them there. The page looks as before: the words go in a content stream
// of their own ahead of the page's content, whose streams and images stay as they are.
void add_text_layer(PdfPage& page, const RecognisedPage& text);

} // namespace lumarek
