#pragma once

#include <QImage>
#include <filesystem>

#include "pages.h"

class QPainter;
class QPrinter;

namespace zerib::report {

// Paints a page with the painter, whose device resolution sets the scale (the painter must
// carry no transform of its own); (0, 0) is the paper's top left corner.
void paintPage(QPainter& painter, const PreparedPage& page);

// The page as a picture at zoom times its layout size (1: 96 dpi), on white paper.
QImage pageImage(const PreparedReport& report, std::size_t index, double zoom);

// The pages as a PDF file with the fonts embedded. A report without pages gives one blank page.
// Raises ReportError when the file cannot be written.
void writePdf(const PreparedReport& report, const std::filesystem::path& file);

// Prints the pages on the printer on the report's paper, as one job named by the title.
// Raises ReportError when the printer cannot be used.
void printPages(const PreparedReport& report, QPrinter& printer);

}  // namespace zerib::report
