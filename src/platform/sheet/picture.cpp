/*
 * Walks the segments of a JPEG from the start of the file, each giving its own length, until the
 * first frame header, whose size ends the search. A resolution met on the way is kept. A broken
 * chain of segments, or data that ends before a frame, raises SheetError.
 */
#include "platform/sheet/picture.h"

#include <fstream>
#include <iterator>
#include <vector>

#include "platform/sheet/worksheet.h"

namespace zerib::sheet {

namespace {

// The high byte comes first: 0x01 0x2C gives 256 + 44 = 300. The caller must know that at + 1 lies
// inside the data.
int word(const std::vector<unsigned char>& b, std::size_t at) {
    return b[at] << 8 | b[at + 1];
}

}  // namespace

JpegInfo readJpegInfo(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) throw SheetError("A kép nem nyitható meg: " + path);
    const std::vector<unsigned char> b((std::istreambuf_iterator<char>(file)),
                                       std::istreambuf_iterator<char>());
    const SheetError notJpeg("A kép nem JPEG formátumú: " + path);
    if (b.size() < 4 || b[0] != 0xFF || b[1] != 0xD8) throw notJpeg;
    JpegInfo info;
    std::size_t at = 2;
    while (at + 4 <= b.size()) {
        if (b[at] != 0xFF) throw notJpeg;
        const unsigned char marker = b[at + 1];
        if (marker == 0xFF) {  // fill byte
            ++at;
            continue;
        }
        const int length = word(b, at + 2);
        // The length counts its own two bytes but not the two of the marker. Once this holds, the
        // reads below need only a minimum length to stay inside the data.
        if (length < 2 || at + 2 + length > b.size()) throw notJpeg;
        const std::size_t body = at + 4;
        if (marker == 0xE0 && length >= 14 && b[body] == 'J' && b[body + 1] == 'F' &&
            b[body + 2] == 'I' && b[body + 3] == 'F' && b[body + 4] == 0) {
            const int units = b[body + 7];
            const double x = word(b, body + 8), y = word(b, body + 10);
            // 1: dots per inch, 2: dots per centimetre; 0 states only the aspect ratio.
            if (units != 0 && x > 0 && y > 0) {
                // 118 dots per centimetre become 118 * 2.54 = 299.72 per inch.
                const double factor = units == 2 ? 2.54 : 1;
                info.xDpi = x * factor;
                info.yDpi = y * factor;
            }
        }
        // Start of frame: every coding but the huffman/arithmetic tables and the restart marks.
        const bool frame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame && length >= 7) {
            info.height = word(b, body + 1);
            info.width = word(b, body + 3);
            if (info.width <= 0 || info.height <= 0) throw notJpeg;
            return info;
        }
        at += 2 + length;
    }
    throw notJpeg;
}

}  // namespace zerib::sheet
