/*
 * Lays out the article list with three printed lines for an article. buildHeader and buildDetail
 * place captions and fields from the same column table, so a caption stands over its field when
 * both use the same column and line. beforeRun then fills the two option captions and shows or
 * hides elements by name, which makes the element names part of the contract between the methods.
 * The masks of the two sale prices are set again for each article from its currency.
 */
#include "stock/ui/qr_arulista.h"

#include "core/dat.h"
#include "platform/report/band.h"
#include "platform/report/element.h"

namespace zerib::stock {

namespace {

constexpr double kLineQrArulista = 12;

// The columns of the three lines: the left edge and the width.
struct Column {
    double left;
    double width;
};
// The columns follow each other with a gap of 2: kCode ends at 70 and kName starts at 72. The last
// one ends at 668 + 50 = 718, where the date and page number in the page header end too, so
// widening a column means moving those after it.
constexpr Column kCode{0, 70}, kName{72, 150}, kKsh{224, 80}, kPlace{306, 64}, kPack{372, 64},
    kVat{438, 52}, kBuy{492, 60}, kBuyCurrency{554, 24}, kSale{580, 60}, kSaleCurrency{642, 24},
    kStock{668, 50};

report::Box box(Column c, int line) {
    return {c.left, 1 + line * kLineQrArulista, c.width, kLineQrArulista};
}

}  // namespace

Tqrarulista::Tqrarulista(core::Td& td) : ArticleListLayout(td, "Cikktörzs lista (saját)") {
    buildHeader();
    buildDetail();
    report::Band& summary = addBand(report::BandType::Summary, "SummaryBand1", 20);
    summary.addLabel("qrl_osszes", {0, 4, 100, 14}, "Összes tétel:");
    summary.addSystemData("qrsd_db", {102, 4, 80, 14}, report::SystemData::Kind::DetailNumber);
    report::Band& footer = addBand(report::BandType::PageFooter, "PageFooterBand1", 16);
    footer.addLabel("qrl_program", {0, 2, 300, 14}, "arulista, qr_arulista").font().size = 7;
}

void Tqrarulista::buildHeader() {
    report::Band& page = addBand(report::BandType::PageHeader, "PageHeaderBand1", 74);
    report::Label& title = page.addLabel("qrl_cim", {0, 0, 250, 20}, "Cikktörzs lista (saját)");
    title.font().bold = true;
    title.font().size = 12;
    addLogo(page, 260);
    auto& made =
        page.addSystemData("qrsd_keszult", {518, 0, 200, 14}, report::SystemData::Kind::DateTime);
    made.prefix = "Készült: ";
    made.align = report::Align::Right;
    auto& pageNo = page.addSystemData("qrsd_lapszam", {518, 16, 200, 14},
                                      report::SystemData::Kind::PageNumber);
    pageNo.prefix = "Lapszám: ";
    pageNo.align = report::Align::Right;
    // These two captions stay empty here because they depend on the options, which beforeRun
    // reads.
    page.addLabel("qrl_keszlet", {0, 24, 250, 14}, "");
    page.addLabel("qrl_arerv", {0, 40, 250, 14}, "");

    report::Band& columns = addBand(report::BandType::ColumnHeader, "ColumnHeaderBand1", 40);
    columns.font().size = 7;
    columns.font().bold = true;
    columns.frame.bottom = true;
    struct Caption {
        const char* name;
        Column column;
        int line;
        const char* text;
        bool right;
    };
    // Some lines have no caption, such as the second and third line of the name column. The flag
    // for right alignment is set for the number columns, to match their fields.
    for (const Caption& c : {Caption{"qrl_kod", kCode, 0, "Kód", false},
                             Caption{"qrl_szkod", kCode, 1, "Szállítói kód", false},
                             Caption{"qrl_gyarikod", kCode, 2, "Gyártói kódok", false},
                             Caption{"qrl_nev", kName, 0, "Megnevezés", false},
                             Caption{"qrl_kshkod", kKsh, 1, "KSH kód", false},
                             Caption{"qrl_ean", kKsh, 2, "EAN kód", false},
                             Caption{"qrl_rakhely", kPlace, 0, "Rakhely", false},
                             Caption{"qrl_megys", kPlace, 2, "Menny.egység", false},
                             Caption{"qrl_csegys", kPack, 0, "Csom.egység", false},
                             Caption{"qrl_csoport", kPack, 2, "Csoport", false},
                             Caption{"qrl_afa", kVat, 0, "ÁFA %", false},
                             Caption{"qrl_tipus", kVat, 1, "Típus", false},
                             Caption{"qrl_devbeszar", kBuy, 0, "Besz ár dev.", true},
                             Caption{"qrl_beszlista", kBuy, 1, "Besz listaár", true},
                             Caption{"qrl_beszar", kBuy, 2, "Besz.nettó ár", true},
                             Caption{"qrl_partnerar", kSale, 0, "Nettó listaár", true},
                             Caption{"qrl_afasar", kSale, 1, "ÁFÁs listaár", true},
                             Caption{"qrl_minimalar", kSale, 2, "Min.elad.ár", true},
                             Caption{"qrl_keszletfej", kStock, 0, "Készlet", true}})
        columns.addLabel(c.name, box(c.column, c.line), c.text).align =
            c.right ? report::Align::Right : report::Align::Left;
}

void Tqrarulista::buildDetail() {
    // Three lines of 12 and 4 to spare give 40, the height of the column header.
    report::Band& detail =
        addBand(report::BandType::Detail, "DetailBand1", 3 * kLineQrArulista + 4);
    detail.font().size = 7;
    detail.frame.bottom = true;
    struct Cell {
        const char* field;
        Column column;
        int line;
        const char* mask;
    };
    for (const Cell& c : {Cell{"KOD", kCode, 0, ""},
                          Cell{"SZKOD", kCode, 1, ""},
                          Cell{"GYARIKOD", kCode, 2, ""},
                          Cell{"NEV", kName, 0, ""},
                          Cell{"NEV2", kName, 1, ""},
                          Cell{"GYARIKOD2", kName, 2, ""},
                          Cell{"KSHNEV", kKsh, 0, ""},
                          Cell{"KSHKOD", kKsh, 1, ""},
                          Cell{"EAN", kKsh, 2, ""},
                          Cell{"RAKFOHELY", kPlace, 0, ""},
                          Cell{"RAKHELY", kPlace, 1, ""},
                          Cell{"M_EGYSEG", kPlace, 2, ""},
                          Cell{"CS_EGYSEG", kPack, 0, ""},
                          Cell{"CS_EGYSEG2", kPack, 1, ""},
                          Cell{"CSOPORT1", kPack, 2, ""},
                          Cell{"AFAKULCS", kVat, 0, ""},
                          Cell{"JELLEG", kVat, 1, ""},
                          Cell{"CSOPORT2", kVat, 2, ""},
                          Cell{"DEVBESZAR", kBuy, 0, "####.##"},
                          Cell{"DEVIZANEM", kBuyCurrency, 0, ""},
                          Cell{"BESZLISTA", kBuy, 1, "#######"},
                          Cell{"BESZAR", kBuy, 2, "#######"},
                          Cell{"PARTNERAR", kSale, 0, ""},
                          Cell{"EDEVIZANEM", kSaleCurrency, 0, ""},
                          Cell{"AFASAR", kSale, 1, ""},
                          Cell{"MINIMALAR", kSale, 2, "#######"},
                          Cell{"KESZLET", kStock, 0, "#####0"}}) {
        // The element's name is made from the field's, so KESZLET becomes qrdb_KESZLET;
        // beforePrint and beforeRun look elements up by these names.
        report::DataField& field =
            detail.addDataField(std::string("qrdb_") + c.field, box(c.column, c.line), c.field);
        field.mask = c.mask;
        // A field with a mask is a number and goes to the right. The net and gross sale price have
        // no mask yet, so they are recognised by the left edge of their column; the currency codes
        // stand in columns of their own and stay at the left.
        if (*c.mask != '\0' || c.column.left == kSale.left) field.align = report::Align::Right;
    }
    // Runs before each detail band is printed, since the sale currency can differ from article to
    // article. The mask from SalePriceMask replaces the one left by the article before.
    detail.beforePrint = [this](report::Band& band, bool&) {
        const std::string mask = SalePriceMask(column("EDEVIZANEM"));
        for (const char* name : {"qrdb_PARTNERAR", "qrdb_AFASAR"})
            dynamic_cast<report::DataField*>(band.findElement(name))->mask = mask;
    };
}

// The name has to belong to an element added by the constructor, because the result of findElement
// is used directly.
void Tqrarulista::show(const char* name, bool shown) {
    findElement(name)->visible = shown;
}

// The layout object can serve several runs, so visibility is set in both directions: what one run
// hides, the next can show again.
void Tqrarulista::beforeRun() {
    loadLogo(false);
    const bool stockFilter = Options.stockFilter != 0;
    report::Band& page = *band(report::BandType::PageHeader);
    dynamic_cast<report::Label*>(page.findElement("qrl_keszlet"))->caption =
        "Ahol a készlet: " + Options.stockFilterCaption;
    dynamic_cast<report::Label*>(page.findElement("qrl_arerv"))->caption =
        "Ár érvényes: " + Options.priceDate;
    // The stock column, its caption and the filter's text belong together and appear when a stock
    // filter is set, that is, when its value is not 0.
    for (const char* name : {"qrl_keszlet", "qrl_keszletfej", "qrdb_KESZLET"})
        show(name, stockFilter);
    for (const char* name :
         {"qrl_devbeszar", "qrl_beszar", "qrl_partnerar", "qrl_afasar", "qrl_arerv"})
        show(name, Options.prices);
    // The minimum price needs both options: with prices switched off it stays hidden even if
    // minimumPrice is set.
    const bool minimum = Options.prices && Options.minimumPrice;
    for (const char* name : {"qrl_minimalar", "qrdb_MINIMALAR"}) show(name, minimum);
}

}  // namespace zerib::stock
