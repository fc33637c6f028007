/*
 * Draws prepared pages on three kinds of device: an image for the preview, a PDF file and a
 * printer. All of them go through paintPage(), which converts layout units into device dots by the
 * resolution of the device, so each caller sets that resolution, the paper and the margins before
 * its painter begins. The PDF and the printer share paintPages() for moving from sheet to sheet,
 * and report their failures as ReportError.
 */
#include "render.h"

#include <QFile>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QSaveFile>
#include <functional>

#include "errors.h"
#include "platform/ui/qtext.h"
#include "textlayout.h"

namespace zerib::report {

namespace {

// Gives the horizontal part alone; paintPage() adds the top alignment. Values other than centre
// and right fall back to left.
Qt::Alignment alignment(Align align) {
    switch (align) {
        case Align::Center:
            return Qt::AlignHCenter;
        case Align::Right:
            return Qt::AlignRight;
        default:
            return Qt::AlignLeft;
    }
}

// The page as printed: the paper turned by the orientation.
QPageSize pageSize(const PageSetup& setup) {
    // The orientation is already in the width and height, so the PDF writer is given no
    // orientation of its own. An exact match keeps an unusual size from being replaced by a
    // standard one close to it.
    return QPageSize(QSizeF(toMm(setup.width()), toMm(setup.height())), QPageSize::Millimeter, {},
                     QPageSize::ExactMatch);
}

void paintPages(QPainter& painter, const PreparedReport& report,
                const std::function<bool()>& newPage) {
    // A paged device stands on its first sheet as soon as the painter begins, so a new one is
    // asked for from the second page on: 3 pages make 2 calls. Without pages the loop draws
    // nothing and that first sheet stays blank.
    for (std::size_t i = 0; i < report.pages.size(); ++i) {
        if (i && !newPage()) throw ReportError("Nem sikerült új lapot kezdeni.");
        paintPage(painter, report.pages[i]);
    }
}

}  // namespace

void paintPage(QPainter& painter, const PreparedPage& page) {
    const QPaintDevice* device = painter.device();
    // On a device of 192 dpi the factor is 2, so a box starting at 48 layout units starts at dot
    // 96. The two directions are kept apart because their resolutions may differ.
    const double sx = device->logicalDpiX() / kLayoutDpi;
    const double sy = device->logicalDpiY() / kLayoutDpi;
    auto rect = [&](const Box& b) {
        return QRectF(b.left * sx, b.top * sy, b.width * sx, b.height * sy);
    };

    // The same painter goes on to the next page, so the font, pen and hints set here must not
    // carry over.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Points into page.items, which does not change while painting. Lines, rectangles and pictures
    // leave the painter's font alone, so it still holds for a text that follows them.
    const Font* current = nullptr;  // most texts share the font of the text before them
    for (const auto& item : page.items) {
        if (const auto* t = std::get_if<TextItem>(&item)) {
            if (!current || !(*current == t->font)) {
                painter.setFont(toQFont(t->font));
                current = &t->font;
            }
            // Set for every text, even when the font is unchanged, since a line or rectangle in
            // between leaves its own pen behind.
            painter.setPen(t->font.colour);
            // A text larger than its box runs over the edge instead of being cut off.
            painter.drawText(rect(t->box), alignment(t->align) | Qt::AlignTop | Qt::TextDontClip,
                             ui::qs(t->text));
        } else if (const auto* l = std::get_if<LineItem>(&item)) {
            QPen pen(l->colour, l->width * sx);
            // Ends the line exactly at its two points; Qt's default square cap would lengthen it
            // by half its width at both ends.
            pen.setCapStyle(Qt::FlatCap);
            painter.setPen(pen);
            painter.drawLine(QPointF(l->x1 * sx, l->y1 * sy), QPointF(l->x2 * sx, l->y2 * sy));
        } else if (const auto* r = std::get_if<RectItem>(&item)) {
            // Qt draws a pen of width 0 as a line one dot wide, so a rectangle without a border
            // needs NoPen.
            painter.setPen(r->penWidth > 0 ? QPen(r->pen, r->penWidth * sx) : QPen(Qt::NoPen));
            painter.setBrush(r->fill.isValid() ? QBrush(r->fill) : QBrush(Qt::NoBrush));
            painter.drawRect(rect(r->box));
            painter.setBrush(Qt::NoBrush);
        } else if (const auto* p = std::get_if<PictureItem>(&item)) {
            // Stretches the picture to fill the box, whatever its own proportions.
            painter.drawImage(rect(p->box), p->image);
        }
    }
    painter.restore();
}

QImage pageImage(const PreparedReport& report, std::size_t index, double zoom) {
    const PageSetup& setup = report.setup;
    QImage image(int(setup.width() * zoom + 0.5), int(setup.height() * zoom + 0.5),
                 QImage::Format_ARGB32_Premultiplied);
    // The zoom reaches paintPage() through the resolution of the image: at zoom 2 this gives 7559
    // dots per metre, which Qt reports as 192 dpi, and everything is drawn twice as large. It has
    // to be set before the painter begins.
    int dotsPerMeter = int(kLayoutDpi * zoom / 0.0254 + 0.5);
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    image.fill(Qt::white);
    // An index past the end leaves the white paper, which is what the preview shows for a report
    // without pages.
    if (index < report.pages.size()) {
        QPainter painter(&image);
        paintPage(painter, report.pages[index]);
    }
    return image;
}

void writePdf(const PreparedReport& report, const std::filesystem::path& file) {
    const std::string failed = "A PDF fájl nem írható: " + file.string();
    // Written beside the target and put in its place only when complete: a failure leaves a
    // file already there as it was.
    QSaveFile out(ui::qs(file.string()));
    if (!out.open(QIODevice::WriteOnly)) throw ReportError(failed);
    QPdfWriter writer(&out);
    writer.setResolution(1200);
    writer.setTitle(ui::qs(report.title));
    writer.setCreator(QStringLiteral("zerib"));
    writer.setPageSize(pageSize(report.setup));
    // Without margins the origin of the painter is the corner of the paper, as paintPage()
    // expects.
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter;
    if (!painter.begin(&writer)) throw ReportError(failed);
    paintPages(painter, report, [&] { return writer.newPage(); });
    // The order matters: end() completes the PDF and only then may commit() put it in place. If
    // end() fails, commit() is skipped and QSaveFile drops what was written.
    if (!painter.end() || !out.commit()) throw ReportError(failed);
}

void printPages(const PreparedReport& report, QPrinter& printer) {
    const PageSetup& setup = report.setup;
    // Moves the origin from the corner of the printable area to the corner of the paper, from
    // which the layout measures.
    printer.setFullPage(true);
    printer.setDocName(ui::qs(report.title));
    // Unlike pageSize(), this passes the paper unturned and the orientation separately; turning
    // the size as well would apply the orientation twice. The fuzzy match lets a size slightly off
    // a standard one be taken as that standard paper.
    printer.setPageSize(QPageSize(QSizeF(setup.paperWidth, setup.paperHeight),
                                  QPageSize::Millimeter, {}, QPageSize::FuzzyMatch));
    printer.setPageOrientation(setup.orientation == Orientation::Landscape ? QPageLayout::Landscape
                                                                           : QPageLayout::Portrait);
    // The printer by its name, or the file that takes its place.
    const std::string target = ui::utf8(
        printer.outputFileName().isEmpty() ? printer.printerName() : printer.outputFileName());
    const std::string named = target.empty() ? "." : ": " + target;
    QPainter painter;
    if (!painter.begin(&printer)) throw ReportError("A nyomtató nem használható" + named);
    paintPages(painter, report, [&] { return printer.newPage(); });
    // Some failures of a print job show only when it is closed, so the result of end() is checked
    // too.
    if (!painter.end()) throw ReportError("A nyomtatás nem sikerült" + named);
}

}  // namespace zerib::report
