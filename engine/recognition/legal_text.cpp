#include "engine/recognition/legal_text.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace lumarek {

namespace {

constexpr std::string_view section_sign = "\u00A7";

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// What follows a section sign standing alone as a word.
bool follows_section_sign(std::string_view next) {
    static constexpr std::array<std::string_view, 3> words = {"ff.", "f.", "Abs."};
    if (!next.empty() && is_digit(next.front()))
        return true;
    for (std::string_view word : words)
        if (next == word)
            return true;
    return false;
}

// The codes a citation of a section ends in, as the model reads them.
bool is_code_of_law(std::string_view word) {
    static constexpr std::array<std::string_view, 24> codes = {
        "BGB", "ZPO",  "StGB", "StPO",  "HGB",   "GG",     "VwGO", "VwVfG",
        "AO",  "InsO", "UWG",  "ArbGG", "KSchG", "FamFG",  "GVG",  "RVG",
        "GKG", "VVG",  "WEG",  "AktG",  "GmbHG", "BetrVG", "OWiG", "EGBGB"};
    while (!word.empty() &&
           (word.back() == '.' || word.back() == ',' || word.back() == ';' || word.back() == ')'))
        word.remove_suffix(1);
    for (std::string_view code : codes)
        if (word == code)
            return true;
    return false;
}

// "§§" as the model often reads it: "88" before a number that a code of law follows.
bool is_misread_double_section(const std::vector<RecognisedWord>& words, std::size_t i) {
    if (words[i].text != "88" || i + 1 >= words.size() || words[i + 1].text.empty() ||
        !is_digit(words[i + 1].text.front()))
        return false;
    for (std::size_t next = i + 2; next < std::min(words.size(), i + 7); ++next)
        if (is_code_of_law(words[next].text))
            return true;
    return false;
}

// Each run of "$" that stands before a digit, or ends the word before `next` that a
// section sign would precede, becomes as many "§".
std::string with_section_signs(const std::string& text, std::string_view next) {
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] != '$') {
            out += text[i++];
            continue;
        }
        std::size_t end = i;
        while (end < text.size() && text[end] == '$')
            ++end;
        const bool section = end < text.size() ? is_digit(text[end]) : follows_section_sign(next);
        for (std::size_t n = i; n < end; ++n)
            out += section ? section_sign : std::string_view("$");
        i = end;
    }
    return out;
}

// "4.860.00" → "4.860,00": points between groups of three digits, then two decimals.
void restore_decimal_comma(std::string& text) {
    std::size_t digits_end = 0;
    while (digits_end < text.size() && (is_digit(text[digits_end]) || text[digits_end] == '.'))
        ++digits_end;
    const std::string_view number(text.data(), digits_end);
    const std::size_t first_point = number.find('.');
    if (first_point == std::string_view::npos || first_point == 0 || first_point > 3)
        return;
    const std::size_t last_point = number.rfind('.');
    if (last_point == first_point || number.size() - last_point != 3)
        return;
    for (std::size_t group = first_point; group < last_point; group += 4)
        if (number[group] != '.' || group + 4 > last_point ||
            number.substr(group + 1, 3).find('.') != std::string_view::npos)
            return;
    text[last_point] = ',';
}

} // namespace

void correct_legal_text(std::vector<RecognisedWord>& words) {
    for (std::size_t i = 0; i < words.size(); ++i) {
        std::string& text = words[i].text;
        if (text.find('$') != std::string::npos)
            text = with_section_signs(
                text, i + 1 < words.size() ? std::string_view(words[i + 1].text) : "");
        if (is_misread_double_section(words, i))
            text = std::string(section_sign) + std::string(section_sign);
        restore_decimal_comma(text);
    }
}

} // namespace lumarek
