#pragma once

#include <string>

// The size of a JPEG picture, read from its frame header, and its resolution from the JFIF
// header (96 dots per inch where it states none).
namespace zerib::sheet {

struct JpegInfo {
    int width = 0, height = 0;
    double xDpi = 96, yDpi = 96;
};

// Throws SheetError when the file cannot be read or is no JPEG.
JpegInfo readJpegInfo(const std::string& path);

}  // namespace zerib::sheet
