#include "textlayout.h"

#include <QFontMetricsF>
#include <QImage>
#include <QTextLayout>

#include "platform/ui/qtext.h"

namespace zerib::report {

namespace {

constexpr double kMeasureDpi = 1200.0;
constexpr double kToLayout = kLayoutDpi / kMeasureDpi;

// The paint device text is measured against.
const QImage& measuringDevice() {
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_ARGB32);
        int dotsPerMeter = int(kMeasureDpi / 0.0254 + 0.5);
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
        return image;
    }();
    return device;
}

QFontMetricsF metrics(const Font& font) {
    return QFontMetricsF(toQFont(font), &measuringDevice());
}

std::vector<std::string_view> splitAtBreaks(std::string_view text) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n') continue;
        parts.push_back(text.substr(start, i - start));
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    // A break at the very end closes the last line; it does not open an empty one.
    if (start < text.size() || parts.empty()) parts.push_back(text.substr(start));
    return parts;
}

}  // namespace

QFont toQFont(const Font& font) {
    QFont f(ui::qs(font.family));
    f.setPointSizeF(font.size);
    f.setBold(font.bold);
    f.setItalic(font.italic);
    f.setUnderline(font.underline);
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setKerning(false);
    return f;
}

double lineHeight(const Font& font) {
    return metrics(font).lineSpacing() * kToLayout;
}

double ascent(const Font& font) {
    return metrics(font).ascent() * kToLayout;
}

double textWidth(std::string_view text, const Font& font) {
    return metrics(font).horizontalAdvance(ui::qs(text)) * kToLayout;
}

std::vector<std::string> breakLines(std::string_view text, const Font& font, double width,
                                    bool wordWrap) {
    std::vector<std::string> lines;
    if (text.empty()) return lines;
    QFont qfont = toQFont(font);
    for (std::string_view part : splitAtBreaks(text)) {
        if (!wordWrap || part.empty()) {
            lines.emplace_back(part);
            continue;
        }
        QString s = ui::qs(part);
        QTextLayout layout(s, qfont, &measuringDevice());
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width / kToLayout);
            // The blank a line was broken at stays with the line; it prints nothing. Leading
            // blanks stay: monospaced memos align their columns with them.
            QString piece = s.mid(line.textStart(), line.textLength());
            while (!piece.isEmpty() && piece.back().isSpace()) piece.chop(1);
            lines.push_back(ui::utf8(piece));
        }
        layout.endLayout();
    }
    return lines;
}

}  // namespace zerib::report
