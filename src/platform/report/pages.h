#pragma once

#include <QDateTime>
#include <QImage>
#include <filesystem>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "pagesetup.h"
#include "style.h"

namespace zerib::report {

// What a run leaves on a page, positioned in layout units from the paper's top left corner.

// One line of text; a text of several lines gives one item per line.
struct TextItem {
    Box box;
    std::string text;
    Font font;
    Align align = Align::Left;
    std::string element;  // name of the element that printed it, empty when unnamed
};

struct LineItem {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    double width = 1;
    QColor colour = Qt::black;
};

struct RectItem {
    Box box;
    double penWidth = 1;  // 0: no outline
    QColor pen = Qt::black;
    QColor fill;  // invalid: not filled
};

struct PictureItem {
    Box box;
    QImage image;  // drawn stretched into the box
};

using PageItem = std::variant<TextItem, LineItem, RectItem, PictureItem>;

struct PreparedPage {
    std::vector<PageItem> items;

    std::vector<const TextItem*> texts() const;
    // The texts printed by the named element on this page, top to bottom.
    std::vector<const TextItem*> textsOf(std::string_view element) const;
    // The first text of the named element; nullptr when it printed nothing here.
    const TextItem* textOf(std::string_view element) const;
};

// The pages of one run: what the preview shows, the printer prints and a report file keeps.
struct PreparedReport {
    std::string title;
    PageSetup setup;
    QDateTime printedAt;
    std::vector<PreparedPage> pages;

    // Our own report file: the prepared pages, so a preview can show them again later.
    // Both raise ReportError with a Hungarian message when the file cannot be written or read.
    void save(const std::filesystem::path& path) const;
    static PreparedReport load(const std::filesystem::path& path);
};

}  // namespace zerib::report
