#include "core/logosize.h"

#include <filesystem>
#include <system_error>

#include "core/altproc.h"
#include "core/datglobals.h"

namespace zerib::core {

namespace {
constexpr int kMaxLogoWidth = 200;
}  // namespace

LogoPlacement ListLogo(const ConfigGlobals& config, int height) {
    LogoPlacement logo;
    std::error_code error;
    if (config.LogoPictureFile.empty() || config.MatrixPrinting ||
        !std::filesystem::is_regular_file(config.LogoPictureFile, error))
        return logo;
    const double ratio = config.LogoAspectRatio;
    logo.File = config.LogoPictureFile;
    logo.Height = height;
    logo.Width = static_cast<int>(RoundHalfAway(static_cast<long double>(height) * ratio));
    if (logo.Width > kMaxLogoWidth) {
        logo.Width = kMaxLogoWidth;
        logo.Height =
            static_cast<int>(RoundHalfAway(kMaxLogoWidth / static_cast<long double>(ratio)));
    }
    return logo;
}

}  // namespace zerib::core
