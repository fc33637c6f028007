#include "textlayout.h"

#include <QFontMetricsF>
#include <QImage>
#include <QTextLayout>

#include <memory>
#include <unordered_map>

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

// A font's measures, made once per thread: building the Qt font and its metrics looks the font
// up in the font database, which costs more than measuring a short text. The widths of the
// texts measured in a font are kept too (a run of documents measures the same labels on every
// page); the set is dropped whole when it grows large. Measuring is a function of the text and
// the font, so a kept width is the width measured again.
struct MeasuredFont {
    std::string family;
    double size = 0;
    bool bold = false, italic = false, underline = false;
    QFont qfont;
    QFontMetricsF metrics;
    double lineHeight = 0, ascent = 0;
    std::unordered_map<std::string, double> widths;

    explicit MeasuredFont(const Font& f)
        : family(f.family), size(f.size), bold(f.bold), italic(f.italic),
          underline(f.underline), qfont(toQFont(f)), metrics(qfont, &measuringDevice()),
          lineHeight(metrics.lineSpacing() * kToLayout), ascent(metrics.ascent() * kToLayout) {}
    // The colour does not change a measure.
    bool measures(const Font& f) const {
        return f.size == size && f.bold == bold && f.italic == italic &&
               f.underline == underline && f.family == family;
    }
};

constexpr std::size_t kKeptWidths = 8192;

MeasuredFont& measured(const Font& font) {
    // Never destroyed: a Qt font must not outlive the application, which ends before the
    // thread's own objects do.
    thread_local auto& fonts = *new std::vector<std::unique_ptr<MeasuredFont>>();
    for (auto& m : fonts)
        if (m->measures(font)) return *m;
    return *fonts.emplace_back(std::make_unique<MeasuredFont>(font));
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
    return measured(font).lineHeight;
}

double ascent(const Font& font) {
    return measured(font).ascent;
}

double textWidth(std::string_view text, const Font& font) {
    MeasuredFont& m = measured(font);
    if (auto it = m.widths.find(std::string(text)); it != m.widths.end()) return it->second;
    const double width = m.metrics.horizontalAdvance(ui::qs(text)) * kToLayout;
    if (m.widths.size() >= kKeptWidths) m.widths.clear();
    m.widths.emplace(text, width);
    return width;
}

std::vector<std::string> breakLines(std::string_view text, const Font& font, double width,
                                    bool wordWrap) {
    std::vector<std::string> lines;
    if (text.empty()) return lines;
    const QFont& qfont = measured(font).qfont;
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
