// The report file: prepared pages written with QDataStream. A logo repeated on every page is
// stored once and referred to by its index.

#include <QDataStream>
#include <QFile>
#include <QSaveFile>
#include <map>

#include "errors.h"
#include "pages.h"

namespace zerib::report {

namespace {

// Leads the file, so that load can refuse a foreign file before it interprets anything else.
constexpr quint32 kMagic = 0x5A525054;  // "ZRPT"
// load accepts this number alone. Any change to the fields written or their order needs a new
// number, and files with the old one are then refused.
constexpr quint16 kFormatVersion = 1;

// These numbers are stored in files, so existing entries must keep their values; a new kind goes
// at the end.
enum class Tag : quint8 { Text = 1, Line, Rect, Picture };

QString fromUtf8(const std::string& s) {
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}
std::string toUtf8(const QString& s) {
    return s.toUtf8().toStdString();
}

// Each write has a read that takes the same fields in the same order. The stream holds no field
// names, so both must be changed together.
void write(QDataStream& out, const Box& b) {
    out << b.left << b.top << b.width << b.height;
}
void read(QDataStream& in, Box& b) {
    in >> b.left >> b.top >> b.width >> b.height;
}

void write(QDataStream& out, const Font& f) {
    out << fromUtf8(f.family) << f.size << f.bold << f.italic << f.underline << f.colour;
}
void read(QDataStream& in, Font& f) {
    QString family;
    in >> family >> f.size >> f.bold >> f.italic >> f.underline >> f.colour;
    f.family = toUtf8(family);
}

// Orientation and column count go out in fixed-width types, so the file does not depend on the
// size of an enum or an int.
void write(QDataStream& out, const PageSetup& p) {
    out << p.paperWidth << p.paperHeight << qint8(p.orientation) << p.leftMargin << p.topMargin
        << p.rightMargin << p.bottomMargin << qint32(p.columns) << p.columnSpace;
}
void read(QDataStream& in, PageSetup& p) {
    qint8 orientation = 0;
    qint32 columns = 1;
    in >> p.paperWidth >> p.paperHeight >> orientation >> p.leftMargin >> p.topMargin >>
        p.rightMargin >> p.bottomMargin >> columns >> p.columnSpace;
    // Portrait is written as 0, and any other value reads as landscape.
    p.orientation = orientation ? Orientation::Landscape : Orientation::Portrait;
    p.columns = columns;
}

QString fileName(const std::filesystem::path& path) {
    return QString::fromStdString(path.string());
}

}  // namespace

// Writes the header, title, page setup, print time, pictures and then pages. load reads in exactly
// this order.
void PreparedReport::save(const std::filesystem::path& path) const {
    // Replaced only whole: a failed save leaves an earlier list of the name as it was.
    QSaveFile file(fileName(path));
    if (!file.open(QIODevice::WriteOnly))
        throw ReportError("A lista nem menthető ide: " + path.string());
    QDataStream out(&file);
    // Fixes the encoding of Qt types such as QImage, QColor and QDateTime, so files stay readable
    // when the program is built with a newer Qt. load must set the same version.
    out.setVersion(QDataStream::Qt_6_4);
    out << kMagic << kFormatVersion;
    out << fromUtf8(title);
    write(out, setup);
    out << printedAt;

    // Copies of one QImage share a cacheKey, so a logo copied onto every page is found once. The
    // index is the list's size at first sight: for pictures A, B, A the map holds A = 0 and B = 1,
    // and the second A adds nothing. Images loaded separately have different keys even when their
    // pixels match.
    std::map<qint64, quint32> pictureIndex;
    std::vector<const QImage*> pictures;
    for (const auto& page : pages)
        for (const auto& item : page.items)
            if (const auto* p = std::get_if<PictureItem>(&item))
                if (pictureIndex.emplace(p->image.cacheKey(), quint32(pictures.size())).second)
                    pictures.push_back(&p->image);
    // The pictures precede the pages, so every index can be resolved as soon as load meets it.
    out << quint32(pictures.size());
    for (const auto* image : pictures) out << *image;

    out << quint32(pages.size());
    for (const auto& page : pages) {
        out << quint32(page.items.size());
        for (const auto& item : page.items) {
            // Each item starts with its tag, which tells load which fields follow.
            if (const auto* t = std::get_if<TextItem>(&item)) {
                out << quint8(Tag::Text);
                write(out, t->box);
                out << fromUtf8(t->text);
                write(out, t->font);
                out << qint8(t->align) << fromUtf8(t->element);
            } else if (const auto* l = std::get_if<LineItem>(&item)) {
                out << quint8(Tag::Line) << l->x1 << l->y1 << l->x2 << l->y2 << l->width
                    << l->colour;
            } else if (const auto* r = std::get_if<RectItem>(&item)) {
                out << quint8(Tag::Rect);
                write(out, r->box);
                out << r->penWidth << r->pen << r->fill;
            } else if (const auto* p = std::get_if<PictureItem>(&item)) {
                out << quint8(Tag::Picture);
                write(out, p->box);
                // The key is always present, because the first pass went through the same items.
                out << pictureIndex.at(p->image.cacheKey());
            }
        }
    }
    // After cancelWriting, commit returns false, so a stream error and a failed commit both end in
    // the exception on the next line.
    if (out.status() != QDataStream::Ok) file.cancelWriting();
    if (!file.commit()) throw ReportError("A lista nem menthető ide: " + path.string());
}

// Builds the report in a local object and throws on any failure, so the caller gets a complete
// report or none.
PreparedReport PreparedReport::load(const std::filesystem::path& path) {
    const std::string unreadable = "Ez nem olvasható mentett lista: " + path.string();
    QFile file(fileName(path));
    if (!file.open(QIODevice::ReadOnly)) throw ReportError(unreadable);
    QDataStream in(&file);
    in.setVersion(QDataStream::Qt_6_4);
    quint32 magic = 0;
    quint16 version = 0;
    in >> magic >> version;
    // A file too short to hold the header leaves zeros here and is refused as well.
    if (magic != kMagic || version != kFormatVersion) throw ReportError(unreadable);

    PreparedReport r;
    QString title;
    in >> title;
    r.title = toUtf8(title);
    read(in, r.setup);
    in >> r.printedAt;

    quint32 pictureCount = 0;
    in >> pictureCount;
    std::vector<QImage> pictures;
    // The count comes from the file, so the stream status is tested on every turn: in a truncated
    // file the loop ends after the first failed read instead of running to the count. The page and
    // item loops do the same.
    for (quint32 i = 0; i < pictureCount && in.status() == QDataStream::Ok; ++i) {
        QImage image;
        in >> image;
        pictures.push_back(image);
    }

    quint32 pageCount = 0;
    in >> pageCount;
    for (quint32 p = 0; p < pageCount && in.status() == QDataStream::Ok; ++p) {
        PreparedPage page;
        quint32 itemCount = 0;
        in >> itemCount;
        for (quint32 i = 0; i < itemCount && in.status() == QDataStream::Ok; ++i) {
            quint8 tag = 0;
            in >> tag;
            switch (Tag(tag)) {
                case Tag::Text: {
                    TextItem t;
                    QString text, element;
                    qint8 align = 0;
                    read(in, t.box);
                    in >> text;
                    read(in, t.font);
                    in >> align >> element;
                    t.text = toUtf8(text);
                    t.align = Align(align);
                    t.element = toUtf8(element);
                    page.items.push_back(std::move(t));
                    break;
                }
                case Tag::Line: {
                    LineItem l;
                    in >> l.x1 >> l.y1 >> l.x2 >> l.y2 >> l.width >> l.colour;
                    page.items.push_back(l);
                    break;
                }
                case Tag::Rect: {
                    RectItem r;
                    read(in, r.box);
                    in >> r.penWidth >> r.pen >> r.fill;
                    page.items.push_back(r);
                    break;
                }
                case Tag::Picture: {
                    PictureItem pic;
                    quint32 index = 0;
                    read(in, pic.box);
                    in >> index;
                    // Checked before the lookup, since the index comes from the file and indexing
                    // a vector outside its range is undefined.
                    if (index >= pictures.size()) throw ReportError(unreadable);
                    // The copy shares its pixels with the list, so a repeated logo is held in
                    // memory once, and its common cacheKey lets a later save store it once again.
                    pic.image = pictures[index];
                    page.items.push_back(std::move(pic));
                    break;
                }
                // Items carry no length, so an unknown one cannot be skipped. A tag missing at the
                // end of a truncated file reads as 0 and also lands here.
                default:
                    throw ReportError(unreadable);
            }
        }
        r.pages.push_back(std::move(page));
    }
    // Catches a stream that ran out and merely ended the loops above, which would otherwise pass
    // for a shorter report.
    if (in.status() != QDataStream::Ok) throw ReportError(unreadable);
    return r;
}

}  // namespace zerib::report
