#include "engine/pdf/q_balance.h"

#include <string.h>

namespace lumarek::mupdf {

namespace {

// Longer words than this are left to MuPDF's lexer, which reads them in pieces.
constexpr size_t longest_quick_word = 127;

constexpr int is_white(int c) {
    return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == 0;
}

constexpr int is_delimiter(int c) {
    return c == '(' || c == ')' || c == '<' || c == '>' || c == '[' || c == ']' || c == '{' ||
           c == '}' || c == '/' || c == '%';
}

// Bytes that may go on in a name, number or operator; '#' (an escape in a name) ends it
// too, so that the scan can leave such a word to the lexer.
struct WordBytes {
    bool in_word[256] = {};
    constexpr WordBytes() {
        for (int c = 0; c < 256; ++c)
            in_word[c] = !is_white(c) && !is_delimiter(c) && c != '#';
    }
};
constexpr WordBytes word_bytes;

int is_hex_digit(int c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

int byte_at(const unsigned char* data, size_t size, size_t at) {
    return at < size ? data[at] : EOF;
}

// Inline image data is binary: returns the offset just past the "EI" that ends the data
// starting at `at` (just after the ID operator), or the end.
size_t skip_inline_image(const unsigned char* data, size_t size, size_t at) {
    int previous = byte_at(data, size, at); // the single white-space byte after ID
    at += previous != EOF;
    int c = byte_at(data, size, at);
    at += c != EOF;
    while (c != EOF) {
        if (c == 'E' && is_white(previous)) {
            const int next = byte_at(data, size, at);
            at += next != EOF;
            if (next == 'I') {
                const int after = byte_at(data, size, at);
                if (after == EOF || is_white(after) || after == '/' || after == '[' ||
                    after == '<' || after == '(')
                    return at;
            }
            previous = next;
            c = byte_at(data, size, at);
            at += c != EOF;
            continue;
        }
        previous = c;
        c = byte_at(data, size, at);
        at += c != EOF;
    }
    return at;
}

void note_q(QBalance* balance) {
    balance->depth++;
}

void note_Q(fz_context* ctx, QBalance* balance, int64_t end) {
    if (balance->depth > 0) {
        balance->depth--;
        return;
    }
    if (balance->unmatched == balance->unmatched_capacity) {
        const int capacity = balance->unmatched_capacity ? balance->unmatched_capacity * 2 : 8;
        balance->unmatched_at =
            (int64_t*)fz_realloc(ctx, balance->unmatched_at, sizeof(int64_t) * (size_t)capacity);
        balance->unmatched_capacity = capacity;
    }
    balance->unmatched_at[balance->unmatched++] = end;
}

// A number as MuPDF's lexer reads one whole: sign, digits, at most one point.
int is_plain_number(const unsigned char* word, size_t length) {
    size_t i = word[0] == '+' || word[0] == '-';
    int points = 0;
    for (; i < length; ++i) {
        if (word[i] == '.')
            points++;
        else if (word[i] < '0' || word[i] > '9')
            return 0;
    }
    return points <= 1;
}

// Reads the content in one pass over its bytes, token by token as MuPDF's lexer splits
// it, without building the tokens. Returns 0 at anything it does not read exactly as the
// lexer does (a stray delimiter, an escape in a word, a number run into a word), which is
// then left to the lexer.
int scan_balance(fz_context* ctx, const unsigned char* data, size_t size, QBalance* balance) {
    size_t at = 0;
    while (at < size) {
        const int c = data[at];
        if (is_white(c)) {
            ++at;
        } else if (c == '%') {
            while (at < size && data[at] != '\n' && data[at] != '\r')
                ++at;
        } else if (c == '(') {
            int depth = 0;
            for (; at < size; ++at) {
                if (data[at] == '\\')
                    ++at;
                else if (data[at] == '(')
                    ++depth;
                else if (data[at] == ')' && --depth == 0)
                    break;
            }
            ++at;
        } else if (c == '<' && byte_at(data, size, at + 1) == '<') {
            at += 2;
        } else if (c == '<') {
            for (++at; at < size && data[at] != '>'; ++at)
                if (!is_hex_digit(data[at]) && !is_white(data[at]))
                    return 0;
            if (at == size)
                return 0;
            ++at;
        } else if (c == '>') {
            if (byte_at(data, size, at + 1) != '>')
                return 0;
            at += 2;
        } else if (c == ')') {
            return 0;
        } else if (c == '[' || c == ']' || c == '{' || c == '}') {
            ++at;
        } else {
            // A name, a number or an operator: a run of regular bytes.
            const size_t begin = c == '/' ? at + 1 : at;
            size_t end = begin;
            while (end < size && word_bytes.in_word[data[end]])
                ++end;
            const size_t length = end - begin;
            if (length > longest_quick_word || (end < size && data[end] == '#'))
                return 0;
            at = end;
            if (c == '/')
                continue;
            if (c == '+' || c == '-' || c == '.' || (c >= '0' && c <= '9')) {
                if (!is_plain_number(data + begin, length))
                    return 0;
            } else if (length == 1 && c == 'q') {
                note_q(balance);
            } else if (length == 1 && c == 'Q') {
                note_Q(ctx, balance, (int64_t)end);
            } else if (length == 2 && c == 'I' && data[begin + 1] == 'D') {
                at = skip_inline_image(data, size, end);
            }
        }
    }
    return 1;
}

void lex_balance(fz_context* ctx, fz_buffer* content, QBalance* balance) {
    fz_stream* stm = NULL;
    // The buffer is the struct's own small one; pdf_lex grows it on the heap for longer
    // tokens (a long string of text), so its size must be given as the small size.
    pdf_lexbuf lexbuf;
    pdf_lexbuf_init(ctx, &lexbuf, PDF_LEXBUF_SMALL);
    fz_var(stm);
    fz_try(ctx) {
        unsigned char* data = NULL;
        const size_t size = fz_buffer_storage(ctx, content, &data);
        stm = fz_open_buffer(ctx, content);
        // Viewers skip a stray token and draw on, as MuPDF does up to this many.
        int errors_left = 100;
        for (;;) {
            pdf_token token = pdf_lex(ctx, stm, &lexbuf);
            if (token == PDF_TOK_EOF)
                break;
            if (token == PDF_TOK_ERROR && --errors_left == 0)
                break;
            if (token != PDF_TOK_KEYWORD)
                continue;
            if (!strcmp(lexbuf.scratch, "ID")) {
                const size_t end = skip_inline_image(data, size, (size_t)fz_tell(ctx, stm));
                fz_seek(ctx, stm, (int64_t)end, SEEK_SET);
            } else if (!strcmp(lexbuf.scratch, "q")) {
                note_q(balance);
            } else if (!strcmp(lexbuf.scratch, "Q")) {
                note_Q(ctx, balance, fz_tell(ctx, stm));
            }
        }
    }
    fz_always(ctx) {
        fz_drop_stream(ctx, stm);
        pdf_lexbuf_fin(ctx, &lexbuf);
    }
    fz_catch(ctx) {
        fz_rethrow(ctx);
    }
}

} // namespace

// Lexing every token costs more than all the rest of stamping a text page; the quick scan
// gives the same answer on the content of nearly every page.
void measure_q_balance(fz_context* ctx, fz_buffer* content, QBalance* balance) {
    unsigned char* data = NULL;
    const size_t size = fz_buffer_storage(ctx, content, &data);
    if (scan_balance(ctx, data, size, balance))
        return;
    balance->depth = 0;
    balance->unmatched = 0;
    lex_balance(ctx, content, balance);
}

} // namespace lumarek::mupdf
