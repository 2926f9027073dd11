#pragma once

#include <string>
#include <vector>

namespace lumarek {

// A page rendered in grey for text recognition: one byte a pixel, rows without padding.
struct GreyImage {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> samples;
};

// How a page was rendered to be read: the resolution and the quarter turns clockwise that
// set its text upright.
struct PageRender {
    double dpi = 300;
    int quarter_turns = 0;
    bool operator==(const PageRender&) const = default;
};

// A word read from an upright render, in that render's pixels from its top left corner.
struct RecognisedWord {
    std::string text; // UTF-8
    int left = 0, top = 0, right = 0, bottom = 0;
    int baseline = 0;    // where the letters stand
    int line_height = 0; // of the word's line, from its highest to its lowest letter
    bool line_end = false;
    bool operator==(const RecognisedWord&) const = default;
};

// The text of one page as recognition read it.
struct RecognisedPage {
    PageRender render;
    std::vector<RecognisedWord> words;
    // Low confidence, or little text on a dark page: the reading may be poor.
    bool unsure = false;
    bool operator==(const RecognisedPage&) const = default;
};

} // namespace lumarek
