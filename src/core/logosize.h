#pragma once

#include <string>

namespace zerib::core {

struct ConfigGlobals;

// The company logo of the printed lists: the picture file and the size it is drawn at.
struct LogoPlacement {
    std::string File;  // empty: no logo
    int Width = 0;
    int Height = 0;
};

// The logo is printed when the configured picture file exists and the lists are not printed
// on a dot-matrix printer. It is height pixels high (50 on most lists) and as wide as the
// configured ratio makes it; a logo wider than 200 pixels is scaled down to 200 wide, keeping
// the ratio. Pixel counts are rounded half away from zero, or to the nearest with halves to
// the even count where a list asks for it.
enum class LogoRounding { HalfAwayFromZero, ToNearest };
// With onMatrix the logo is printed on a dot-matrix printer too (the lists that ask for it).
LogoPlacement ListLogo(const ConfigGlobals& config, int height = 50,
                       LogoRounding rounding = LogoRounding::HalfAwayFromZero,
                       bool onMatrix = false);

}  // namespace zerib::core
