#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/query.h"

// Document numbers: every number the program hands out is drawn from a SORSZAM counter (one
// row per sequence, working year and site) and formatted plainly, with the site and type
// letters, or by the company's number mask CEG.BIZSZMASK.
//
// Drawing takes the counter row with one conditional update that succeeds only while its
// FOGLALT is empty, inside the caller's transaction when there is one. Two workstations
// therefore never take the same number, and a number drawn by a store that is rolled back
// goes back to the counter with it: numbers have no gaps and no repeats. A FOGLALT that
// others can see (the closed year's "ÉV LEZÁRVA", a lock an earlier program left) makes the
// counter busy, and the user decides whether to try again.
namespace zerib::core {

class Td;

// What a routine that makes a number gives back when it made none.
inline constexpr std::string_view NoDocNumber = "-1";
// The mask when CEG has no BIZSZMASK or it is blank.
inline constexpr std::string_view DefaultDocNumberMask = "yytbn5";

// Draws the next number of the counter Kind for WorkingYear and SiteCode, creating the row
// (ELSO 1, UTOLSO 0) on its first draw. Number receives UTOLSO + 1 and the result is it
// formatted: without Formatted the two year digits and the number padded to Width - 2
// digits; Formatted with UseMask by FormatDocNumberMask with DocNumberMask; Formatted
// without it by FormatDocNumberLetters. Width 0 means DocNumberWidth. With Write false
// nothing is written: the result shows the number that would come next.
//
// NoDocNumber (Number untouched) when the user gave up on a busy counter, when the number no
// longer fits the mask's width (the user is told which counter is full), or when a draw by a
// mask without the site's letter could give another site the same number: the company has more
// than one open site, or another site's counter of the kind is in this database (the user is
// told which mask to change). Nothing is drawn then.
// Database errors pass to the caller; nothing of the draw remains then.
std::string NextDocNumber(Td& td, std::string_view Kind, std::string_view DocType, int& Number,
                          bool Formatted, bool Write, bool UseMask, int Width);

// The two year digits, the own site's letter (when the site row has a code), the type's
// letter (when the type has a row and a letter), and the number padded to fill Width.
std::string FormatDocNumberLetters(Td& td, int Number, int Width, std::string_view DocType);

// The number by a mask, DocNumberWidth characters at most: see applyDocNumberMask. The
// type's code and letter are read only when the mask asks for them.
std::string FormatDocNumberMask(Td& td, int Number, std::string_view Mask,
                                std::string_view SiteLetter, std::string_view DocType);

// The own site's letter: BETU of q_sz_thely's current row, trimmed; empty while it is closed.
std::string OwnSiteLetter(const Td& td);

// What the mask tokens stand for.
struct DocNumberParts {
    std::string year;        // four digits ("yyyy"; "yy" takes its characters 3 and 4)
    std::string siteLetter;  // "t"
    std::string typeCode;    // "k"
    std::string typeLetter;  // "b"
};

struct MaskedDocNumber {
    std::string text;
    // False when the number did not fit beside the fixed parts and was written as stars.
    bool fits = true;
};

// The mask with its parts replaced by the values (the grammar below), its number zero-padded
// to the width its "n" asks for. When the result would be longer than width, surplus leading
// zeros of the number are cut; a number that still does not fit becomes "*"s filling what is
// left of width.
MaskedDocNumber applyDocNumberMask(int number, std::string_view mask, const DocNumberParts& parts,
                                   int width);

// The mask grammar. A mask is read left to right as tokens: "yyyy" (the full year), "yy" (its
// last two digits), "t" (the own site's letter), "k" (the document type's code), "b" (the
// type's letter) and "n" (the number; a digit 1-9 right after it is the zero-padded width).
// Only the first token of each kind stands for its part; a later one, and every other
// character, is copied as it is.
struct DocNumberMaskToken {
    enum class Kind { FullYear, ShortYear, SiteLetter, TypeCode, TypeLetter, Number, Literal };
    Kind kind;
    std::string text;  // as written in the mask
    int digits = 0;    // Number: the padded width, 0 when the "n" has no digit
};
std::vector<DocNumberMaskToken> tokenizeDocNumberMask(std::string_view mask);

// The parts of a number as the mask editor arranges them.
enum class DocNumberPart { Year, Site, Code, Letter, Number };
inline constexpr int DocNumberPartCount = 5;

// A mask by its parts: which parts the number has, in which order, with the separator
// ("", "/", "-" or " ") after each.
struct DocNumberLayout {
    struct Entry {
        DocNumberPart part;
        std::string separator;
    };
    std::vector<Entry> parts;
    bool fullYear = false;  // "yyyy" rather than "yy"
    // The number padded with zeros to this width ("n5"); none: not padded ("n").
    std::optional<int> paddedWidth;
};

// The parts of a mask: each part once, where it first stands, with the separator character
// that follows it. Characters that are neither part nor separator are left out.
DocNumberLayout parseDocNumberMask(std::string_view mask);
// The mask of the parts in their order.
std::string composeDocNumberMask(const DocNumberLayout& layout);
// A sample number: each part's sample text followed by its separator.
std::string composeDocNumberSample(const DocNumberLayout& layout,
                                   const std::array<std::string, DocNumberPartCount>& samples);

// What the mask editor shows and saves.
// The document types that have a letter, by letter (KOD, NEV, BETU, SORSZAM).
void configureLetteredDocTypes(db::Query& q);
// The last number drawn from the counter Kind in the session's year and site: 1 when the
// counter has no row while others exist, 0 when there are no counters at all.
int LastNumberOfCounter(Td& td, std::string_view Kind);
// Why the mask editor must not save a mask: it has no number part, or it has no site letter
// while the company has more than one open site (two sites would hand out the same numbers,
// which the exchange between them cannot tell apart), or even its shortest number is wider
// than DocNumberWidth, so that every draw would be refused. Empty when it may be saved.
std::string DocNumberMaskProblem(Td& td, std::string_view mask);
// Writes the mask into every CEG row and re-reads the company row, so the session's drawing
// follows it.
void SaveDocNumberMask(Td& td, const std::string& mask);

}  // namespace zerib::core
