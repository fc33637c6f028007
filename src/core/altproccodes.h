#pragma once

#include <string>
#include <string_view>

// Texts turned into other forms: the printer's code page, plain letters, XML escapes, and the
// scrambled form in which the company row keeps its upload settings.
namespace zerib::core {

// The text in code page 852, the code page of the dot-matrix printers: the Hungarian accented
// letters become their DOS Latin-2 bytes ("á" A0 ... "Ű" EB), ASCII and control codes stay, and
// so do the printer's frame characters ("─" C4, "│" B3 ...). A character the code page lacks
// becomes "?".
std::string HungarianToCP852(std::string_view text);

// The text reduced to plain characters, per character: an accented letter becomes its base
// letter ("Ő" -> "O", "ű" -> "u"); digits, ASCII letters, the blank and . , - / ( ) ; " : |
// stay; every other character becomes "A".
std::string StripAccents(std::string_view text);

// "&" first, then ">", "<", the double quote and "'" become entities; with commaToDot every
// "," becomes "." (numbers written with a decimal comma). An entity already in the text is
// escaped again.
std::string XmlEscape(std::string_view text, bool commaToDot);
// The reverse: "&amp;" first, then "&gt;", "&lt;", "&quot;", "&apos;", so "&amp;lt;" gives "<".
std::string XmlUnescape(std::string_view text);

// A settings text in a form not to be read at a glance (the FTP settings of the company row),
// keyed by the installation's setting ZERIB_SCRAMBLE_KEY (a built-in key when unset):
// printable ASCII characters are shifted along the key, every other byte stays, so the
// length is kept and the text stays printable. This hides a text from the eye, not from
// anyone who tries. UnscrambleText(ScrambleText(t)) == t.
std::string ScrambleText(std::string_view text);
std::string UnscrambleText(std::string_view text);

}  // namespace zerib::core
