/*
 * Translates control words into printer control sequences through a fixed table and builds runs of
 * blanks. An unknown word gives an empty code, not an error.
 */
#include "matrixcodes.h"

#include <array>
#include <string_view>
#include <utility>

namespace zerib::printing {
namespace {

// The literals before E and F are split because a hex escape would otherwise take those letters as
// further digits.
constexpr std::array<std::pair<std::string_view, std::string_view>, 14> kControlCodes{{
    {"KIEMELTBE",
     "\x1b"
     "E"},
    {"KIEMELTKI",
     "\x1b"
     "F"},
    {"MAGASBE", "\x1bw1"},
    {"MAGASKI", "\x1bw0"},
    {"SZELESBE", "\x1bW1"},
    {"SZELESKI", "\x1bW0"},
    {"CONDBE", "\x0f"},
    {"SURUBE", "\x0f"},
    {"CONDKI", "\x12"},
    {"SURUKI", "\x12"},
    {"LAPDOB", "\x0c"},
    {"CPI12", "\x1bM"},
    {"CPI10", "\x1bP"},
    {"ALAP", "\x1b@"},
}};

}  // namespace

void MatrixControlCode(const std::string& Name, std::string& Code) {
    Code.clear();
    for (const auto& [word, code] : kControlCodes)
        if (word == Name) Code = code;
}

std::string MatrixCode(const std::string& Name) {
    std::string code;
    MatrixControlCode(Name, code);
    return code;
}

void SpaceString(int Width, std::string& S) {
    // A zero or negative width gives an empty string; unchecked, a negative one would convert to a
    // huge length.
    S.assign(Width > 0 ? Width : 0, ' ');
}

}  // namespace zerib::printing
