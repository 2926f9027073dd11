/*
 * Supplies the sentence and the default kind a PdfError is built from: error_text for each one,
 * usual_kind only where the thrower passed no kind. Both are switches over Problem without shared
 * state, so the result depends on the arguments alone. Problems phrased as a failed action go
 * through cannot, which appends facts.reason; those that state a finding return their own sentence
 * and ignore the reason. A new Problem needs a case in error_text, or it reads as an unknown
 * error, and one in usual_kind unless General suits it.
 */
#include "engine/base/error_text.h"

#include <cstdio>

namespace lumarek {

namespace {

// Encodes one code point as one to four bytes, because appending a char32_t to a std::string
// directly would narrow it to a single char. The lead byte carries the length and the highest
// bits, each following byte six more bits under the marker 0x80.
std::string utf8(char32_t c) {
    std::string out;
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        // U+00E4 (ä): 0xE4 >> 6 is 3, giving 0xC3, and the low six bits 0x24 give 0xA4.
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        // U+20AC (€) becomes E2 82 AC: the top four bits are 2, the middle six 0x02, the low six
        // 0x2C.
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
    return out;
}

std::string code_point(char32_t c) {
    char code[16];
    // Pads to four hex digits and uses more where needed: 0xE4 gives U+00E4, 0x1F600 gives
    // U+1F600. Even eight digits take only 11 bytes with prefix and terminator, so the buffer
    // cannot overflow.
    std::snprintf(code, sizeof code, "U+%04X", unsigned(c));
    return code;
}

// What could not be done, as a sentence: the reason in brackets only where one is known.
std::string cannot(const std::string& what, const ErrorFacts& facts) {
    // `what` must come without its full stop, which has to follow the bracket: "Die Datei kann
    // nicht gespeichert werden (Keine Berechtigung)."
    if (facts.reason.empty())
        return what + ".";
    return what + " (" + facts.reason + ").";
}

} // namespace

std::string error_text(Problem problem, const ErrorFacts& facts) {
    const std::string page = std::to_string(facts.page);
    switch (problem) {
    case Problem::StartLibrary:
        return cannot("Die PDF-Bibliothek konnte nicht gestartet werden", facts);
    case Problem::LoadFont:
        return cannot("Die Schrift Helvetica kann nicht geladen werden", facts);
    case Problem::UseFont:
        return cannot("Die Schrift Helvetica kann nicht verwendet werden", facts);
    case Problem::ReadFontMetrics:
        return cannot("Die Maße der Schrift Helvetica fehlen", facts);
    case Problem::EmbedFont:
        return cannot("Die Schrift kann nicht in die Seite eingebunden werden", facts);
    case Problem::OpenFile:
        return cannot("Die Datei kann nicht als PDF geöffnet werden", facts);
    case Problem::ReadFile:
        return cannot("Die Datei kann nicht gelesen werden", facts);
    case Problem::ReadPages:
        return cannot("Die Seiten der Datei können nicht gelesen werden", facts);
    case Problem::ReadPage:
        return cannot("Seite " + page + " kann nicht gelesen werden", facts);
    case Problem::ReadPageSize:
        return cannot("Die Seitengröße kann nicht bestimmt werden", facts);
    case Problem::ReadPageGeometry:
        return cannot("Die Seitengeometrie kann nicht gelesen werden", facts);
    case Problem::ReadPageContent:
        return cannot("Der Seiteninhalt kann nicht gelesen werden", facts);
    case Problem::ShrinkPageContent:
        return cannot("Der Seiteninhalt kann nicht verkleinert werden", facts);
    case Problem::WriteLabel:
        return cannot("Der Text kann nicht auf die Seite geschrieben werden", facts);
    case Problem::CheckCoveredContent:
        return cannot("Die Seite kann nicht auf verdeckten Inhalt geprüft werden", facts);
    case Problem::RenderPage:
        return cannot("Die Seite kann nicht dargestellt werden", facts);
    case Problem::NewDocument:
        return cannot("Ein neues PDF-Dokument kann nicht angelegt werden", facts);
    case Problem::CopyPages:
        return cannot("Die Seiten können nicht übernommen werden", facts);
    case Problem::RemovePages:
        return cannot("Seiten können nicht entfernt werden", facts);
    case Problem::WriteIndex:
        return cannot("Das Anlagenverzeichnis kann nicht geschrieben werden", facts);
    case Problem::LinkIndexRow:
        return cannot("Der Verweis im Anlagenverzeichnis kann nicht angelegt werden", facts);
    case Problem::WriteBookmarks:
        return cannot("Die Lesezeichen können nicht angelegt werden", facts);
    case Problem::SaveFile:
        return cannot("Die Datei kann nicht gespeichert werden", facts);
    case Problem::CopyFile:
        return cannot("Die Datei kann nicht kopiert werden", facts);
    case Problem::CreateOutputFolder:
        return cannot("Der Ausgabeordner „" + facts.path + "“ kann nicht angelegt werden", facts);
    // From here on the sentence already says why, so facts.reason is not shown even when it is
    // set.
    case Problem::FileGone:
        return "Die Datei wurde nicht gefunden (gelöscht oder verschoben?).";
    case Problem::PasswordNeeded:
        return "Die Datei ist durch ein Kennwort geschützt und kann nicht geöffnet werden.";
    case Problem::WrongPassword:
        return "Das Kennwort für die Datei ist falsch.";
    case Problem::NoReadablePages:
        return "Die Datei enthält keine lesbaren Seiten.";
    case Problem::PageUnreadable:
        return "Die Datei ist beschädigt: Seite " + page +
               " kann nicht gelesen werden. Die Datei bitte in einem PDF-Programm neu speichern "
               "und dann nummerieren.";
    case Problem::PageContentLost:
        return "Die Datei ist beschädigt: Der Inhalt von Seite " + page + " fehlt.";
    case Problem::AlreadySaved:
        return "Das Dokument wurde bereits gespeichert und kann nicht weiter bearbeitet werden.";
    case Problem::NoSuchPage:
        return "Seite " + page + " gibt es in der Datei nicht.";
    case Problem::NotUpdatable:
        return "Die Datei lässt sich nicht als Nachtrag ändern.";
    // Names the character twice, since the glyph alone may be invisible or look like another:
    // U+20AC reads „€“ (U+20AC).
    case Problem::CharacterMissing:
        return "Das Zeichen „" + utf8(facts.character) + "“ (" + code_point(facts.character) +
               ") ist in der Schrift Helvetica nicht enthalten.";
    case Problem::LabelDoesNotFit:
        return "Text passt mit diesen Einstellungen nicht auf die Seite.";
    case Problem::StartRecognition:
        return "Die Texterkennung kann nicht gestartet werden: Die Pakete tesseract-ocr-deu "
               "und tesseract-ocr-osd fehlen.";
    case Problem::ImageUnreadable:
        return "Das Bild ist beschädigt und kann nicht gelesen werden.";
    case Problem::ConverterMissing:
        return "Zum Umwandeln wird LibreOffice benötigt (Paket libreoffice-writer-nogui).";
    case Problem::ConversionFailed:
        return "Das Dokument konnte nicht in PDF umgewandelt werden.";
    // Shares the final return with values outside the enumeration. Without a default label,
    // compilers that check enum switches can point out a Problem that has no sentence.
    case Problem::Unknown:
        break;
    }
    return "Unbekannter Fehler.";
}

// NotReadable is not among the results, so a thrower that means it has to use the PdfError
// constructor that takes a kind.
ErrorKind usual_kind(Problem problem) {
    switch (problem) {
    case Problem::FileGone:
        return ErrorKind::NotFound;
    case Problem::PasswordNeeded:
    case Problem::WrongPassword:
        return ErrorKind::NeedsPassword;
    case Problem::OpenFile:
    case Problem::NoReadablePages:
    case Problem::PageUnreadable:
    case Problem::PageContentLost:
        return ErrorKind::Damaged;
    case Problem::CopyFile:
    case Problem::CreateOutputFolder:
        return ErrorKind::NotWritable;
    case Problem::CharacterMissing:
        return ErrorKind::MissingCharacter;
    case Problem::LabelDoesNotFit:
        return ErrorKind::DoesNotFit;
    case Problem::ImageUnreadable:
        return ErrorKind::DamagedImage;
    case Problem::ConverterMissing:
        return ErrorKind::NeedsConverter;
    case Problem::ConversionFailed:
        return ErrorKind::Damaged;
    // Takes in ReadFile and SaveFile, for example. The default also means that a newly added
    // Problem becomes General without a compiler warning.
    default:
        return ErrorKind::General;
    }
}

} // namespace lumarek
