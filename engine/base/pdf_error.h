#pragma once

// The error every layer of the engine throws for a file it cannot work on.

#include <cstddef>
#include <exception>
#include <stdexcept>
#include <string>
#include <utility>

namespace lumarek {

// What a caller decides by: ask for a password, offer a repair, mark the file in the list.
enum class ErrorKind {
    General,          // anything else: the sentence names what could not be done
    NotFound,         // the file is gone: deleted or moved since it was listed
    NotReadable,      // the file is there, but the system does not let it be read
    NeedsPassword,    // a password of its own keeps the file shut
    Damaged,          // no PDF, or one that lost pages or their content
    NotWritable,      // a copy, a working copy or the output folder cannot be written
    MissingCharacter, // the label font lacks a character of the label
    DoesNotFit,       // the label does not fit on the page with these settings
    DamagedImage,     // an image file (photo, scan) whose picture cannot be decoded
    NeedsConverter,   // an office document, and no LibreOffice to convert it
};

// What went wrong, as the sentence the user reads names it (error_text.h). Most name what
// the engine was doing; the rest what it found.
enum class Problem {
    StartLibrary,
    LoadFont,
    UseFont,
    ReadFontMetrics,
    EmbedFont,
    OpenFile,
    ReadFile,
    ReadPages,
    ReadPage, // facts: page
    ReadPageSize,
    ReadPageGeometry,
    ReadPageContent,
    ShrinkPageContent,
    WriteLabel,
    CheckCoveredContent,
    RenderPage,
    NewDocument,
    CopyPages,
    RemovePages,
    WriteIndex,
    LinkIndexRow,
    WriteBookmarks,
    SaveFile,
    CopyFile,
    CreateOutputFolder, // facts: path
    FileGone,
    PasswordNeeded,
    WrongPassword,
    NoReadablePages,
    PageUnreadable,  // facts: page
    PageContentLost, // facts: page
    AlreadySaved,
    NoSuchPage, // facts: page
    NotUpdatable,
    CharacterMissing, // facts: character
    LabelDoesNotFit,
    StartRecognition,
    ImageUnreadable,
    ConverterMissing,
    ConversionFailed,
    Unknown,
};

// The few facts a sentence names.
struct ErrorFacts {
    int page = 0; // counted from 1
    char32_t character = 0;
    std::string path; // UTF-8
    // The system's own description of why, where it tells the user what to do ("Keine
    // Berechtigung", "Auf dem Gerät ist kein Speicherplatz mehr verfügbar").
    std::string reason;

    static ErrorFacts on_page(int page) { return {page, 0, {}, {}}; }
    static ErrorFacts of_character(char32_t character) { return {0, character, {}, {}}; }
    static ErrorFacts at(std::string path) { return {0, 0, std::move(path), {}}; }
    static ErrorFacts because(std::string reason) { return {0, 0, {}, std::move(reason)}; }
};

// Every failure of the engine on a file. The user reads user_message(), a German sentence;
// what() adds the technical detail (MuPDF's message, say) for the log.
class PdfError : public std::runtime_error {
  public:
    // Of the kind the problem usually is.
    explicit PdfError(Problem problem, const ErrorFacts& facts = {},
                      const std::string& detail = {});
    PdfError(ErrorKind kind, Problem problem, const ErrorFacts& facts = {},
             const std::string& detail = {});

    ErrorKind kind() const noexcept { return kind_; }
    Problem problem() const noexcept { return problem_; }
    std::string user_message() const;
    // Empty where there is none.
    std::string detail() const;

  private:
    struct Texts {
        std::string message;
        std::string detail;
    };
    PdfError(const Texts& texts, ErrorKind kind, Problem problem);

    ErrorKind kind_;
    Problem problem_;
    // what() is the message, then the detail in brackets: copying stays free of throws.
    std::size_t message_size_;
};

// For any error a caller catches: a PdfError's sentence, another exception's own text,
// "Unbekannter Fehler." for anything else.
std::string user_message(const std::exception& error);
std::string user_message(const std::exception_ptr& error);

// A PdfError's kind; General for anything else.
ErrorKind error_kind(const std::exception& error) noexcept;
ErrorKind error_kind(const std::exception_ptr& error) noexcept;

} // namespace lumarek
