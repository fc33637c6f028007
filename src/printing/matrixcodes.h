#pragma once

#include <string>

// The control words of the dot-matrix texts and their Epson ESC/P codes.
namespace zerib::printing {

// The printer code of a control word ("KIEMELTBE" gives ESC "E"). The match is exact and
// case-sensitive; any other word gives an empty code.
void MatrixControlCode(const std::string& Name, std::string& Code);

// The code of a control word as an expression, for the builders' templates.
std::string MatrixCode(const std::string& Name);

// S becomes Width blanks (none for a width below 1).
void SpaceString(int Width, std::string& S);

}  // namespace zerib::printing
