#pragma once

#include "engine/base/recognised_page.h"

#include <vector>

namespace lumarek {

// Puts right what the German model reads wrong in legal text, word by word in reading
// order: its symbol set lacks "§", which it reads as "$" ("$ 823", "$$ 1, 2", "($3)"),
// "§§" it often reads as "88" ("88 286, 288 BGB"), and a decimal comma after thousands' points
// comes out as a point ("4.860.00").
void correct_legal_text(std::vector<RecognisedWord>& words);

} // namespace lumarek
