/*
 * Decides whether a list carries the logo and works out its size in pixels from the wanted height
 * and the configured ratio. An empty File in the result means no logo, and the sizes are then 0.
 */
#include "core/logosize.h"

#include <cmath>
#include <filesystem>
#include <system_error>

#include "core/altproc.h"
#include "core/datglobals.h"

namespace zerib::core {

namespace {
constexpr int kMaxLogoWidth = 200;

int roundPixels(long double x, LogoRounding rounding) {
    // nearbyint follows the current rounding mode, by default halves to even: 2.5 gives 2, while
    // the other branch gives 3.
    if (rounding == LogoRounding::ToNearest) return static_cast<int>(std::nearbyint(x));
    return static_cast<int>(RoundHalfAway(x));
}
}  // namespace

LogoPlacement ListLogo(const ConfigGlobals& config, int height, LogoRounding rounding,
                       bool onMatrix) {
    LogoPlacement logo;
    std::error_code error;
    // The error_code form makes a path that cannot be examined count as no file instead of raising
    // an exception.
    if (config.LogoPictureFile.empty() || (config.MatrixPrinting && !onMatrix) ||
        !std::filesystem::is_regular_file(config.LogoPictureFile, error))
        return logo;
    const double ratio = config.LogoAspectRatio;
    logo.File = config.LogoPictureFile;
    logo.Height = height;
    logo.Width = roundPixels(static_cast<long double>(height) * ratio, rounding);
    if (logo.Width > kMaxLogoWidth) {
        logo.Width = kMaxLogoWidth;
        // Height 50 and ratio 5 give a width of 250, so the logo becomes 200 by 40. The ratio
        // cannot be 0 here, since the width was over 200.
        logo.Height = roundPixels(kMaxLogoWidth / static_cast<long double>(ratio), rounding);
    }
    return logo;
}

}  // namespace zerib::core
