// Every document layout on a document with the longest values its columns hold: no printed
// text may run into another, so the customer and an inspector can read every figure.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "platform/db/statement.h"
#include "platform/report/render.h"
#include "szamlafixture.h"

namespace zerib::printing {
namespace {

// Every item of every page as a line of text, for comparing a layout's output before and after
// a change of its code (OVERLAP_DUMP names the folder).
void dumpPages(const report::PreparedReport& pages, const std::string& path) {
    // An unopenable path raises no error: the stream fails and the writes do nothing, so the
    // folder must exist before the test runs.
    std::ofstream out(path);
    for (std::size_t i = 0; i < pages.pages.size(); ++i) {
        out << "page " << i << "\n";
        // Items are written in their stored order, so a change in drawing order shows up in a
        // comparison as well as a change of position.
        for (const report::PageItem& item : pages.pages[i].items) {
            // get_if gives null when the item holds another kind, so the chain falls through to
            // the next. Text lines carry the element name, box, font and alignment, and bars
            // around the text make leading and trailing spaces visible.
            if (const auto* t = std::get_if<report::TextItem>(&item))
                out << "T " << t->element << " " << t->box.left << "," << t->box.top << ","
                    << t->box.width << "," << t->box.height << " " << t->font.family << "/"
                    << t->font.size << (t->font.bold ? "b" : "") << (t->font.italic ? "i" : "")
                    << " a" << int(t->align) << " |" << t->text << "|\n";
            else if (const auto* l = std::get_if<report::LineItem>(&item))
                out << "L " << l->x1 << "," << l->y1 << "," << l->x2 << "," << l->y2 << " "
                    << l->width << "\n";
            else if (const auto* r = std::get_if<report::RectItem>(&item))
                out << "R " << r->box.left << "," << r->box.top << "," << r->box.width << ","
                    << r->box.height << " " << r->penWidth << " " << r->fill.name().toStdString()
                    << "\n";
            else
                out << "P\n";
        }
    }
}

// The same text is written to the article table in SetUp, so a layout prints the long name whether
// it reads the article or the document line.
constexpr const char* kName = "Akkus ütvefúró-csavarozó készlet 2 akkuval, koffer";
constexpr const char* kName2 = "Hatrészes, krómvanádium betétekkel, tartódobozzal";

// One run of the test: a layout and the document type printed with it. The two flags default to
// false, so a plain forint case needs just the two names.
struct LayoutCase {
    const char* layout;
    const char* type;
    bool currency = false;
    bool storno = false;  // a cancelled correction naming the invoice it cancels
};

// The database fixture is not parameterised itself, so the parameter interface is added as a
// second base, which is what makes GetParam and TEST_P available.
class LayoutOverlap : public test::SzamlaFixture, public testing::WithParamInterface<LayoutCase> {
  protected:
    void SetUp() override {
        // Names and codes to the full width of their columns.
        exec(
            "UPDATE ARU SET NEV = 'Akkus ütvefúró-csavarozó készlet 2 akkuval, koffer', "
            "NEV2 = 'Hatrészes, krómvanádium betétekkel, tartódobozzal', KSHNEV = 'VTSZ', "
            "KSHKOD = '82054000', M_EGYSEG = 'KARTON' WHERE KOD IN ('A001', 'A002')");
        // Both the billing and the delivery address are stretched, since a layout may print the
        // two side by side.
        exec(
            "UPDATE UGYFEL SET NEV = 'Alfa Építőipari Kereskedelmi és Szolgáltató Kft. Budaörs',"
            " VAROS = 'Budapest XI. kerület', UTCA = 'Bartók Béla út 112. "
            "félemelet 3. ajtó', SZNEV = 'Alfa Építőipari Kereskedelmi és Szolgáltató Kft. "
            "raktára', SZVAROS = 'Budaörs', SZUTCA = 'Ipari park, Gyár utca 14. C épület' "
            "WHERE KOD = 'V000001'");
    }
};

TEST_P(LayoutOverlap, NoTextRunsIntoAnother) {
    const LayoutCase& c = GetParam();
    Columns columns{{"UGYFELNEV", "Alfa Építőipari Kereskedelmi és Szolgáltató Kft. Budaörs"},
                    {"FIZHATIDO", "2026.03.17"}};
    // A currency case adds the exchange rate and two-decimal rounding, so a layout also has to
    // find room for the foreign amounts.
    if (c.currency) {
        columns.insert(
            {{"DEVIZANEM", "EUR"}, {"ARFOLYAM", 412.35}, {"KEREKINPUT", 2}, {"KEREKNETTO", 2}});
    }
    // 1234.56 keeps its cents for the currency documents. The forint price is larger with one
    // decimal, and at a quantity of 1250.5 it gives a net above 154 million before discount, which
    // fills the amount columns.
    const double price = c.currency ? 1234.56 : 123456.7;
    if (c.storno) {
        // The cancelled invoice is stored first, without lines. Its STORNOBIZ names L000001, the
        // document printed below, and that link is how its invoice number can reach the storno.
        invoice({.type = c.type, .number = "L000000"}, {},
                {{"SZAMLASZAM", "SZ-2026/0001234"}, {"STORNOBIZ", "L000001"}});
    }
    if (c.storno) columns["HELYESBITO"] = "H";
    // The lines mix a fractional quantity, a negative one, a discount, long and short names and
    // several VAT codes, so wide values stand next to each other in most columns.
    invoice({.type = c.type,
             .number = "L000001",
             .stornoMark = c.storno ? "S" : "N",
             .comment = "Szállítás a raktárba, előzetes telefonos egyeztetés után"},
            {{.article = "A001",
              .quantity = 1250.5,
              .netPrice = price,
              .inputPrice = price,
              .discount = 12.5,
              .name = kName,
              .name2 = kName2},
             {.article = "A002",
              .quantity = -17,
              .netPrice = price,
              .inputPrice = price,
              .name = kName,
              .name2 = kName2},
             {.article = "K001",
              .quantity = 3,
              .netPrice = 4560.5,
              .inputPrice = 4560.5,
              .vatRate = 0.05,
              .vatCode = "5"},
             // Six codes: the VAT breakdown at its longest.
             {.article = "B001",
              .quantity = 2,
              .netPrice = 990,
              .inputPrice = 990,
              .vatRate = 0.18,
              .vatCode = "18"},
             {.article = "B002",
              .quantity = 1,
              .netPrice = 4990,
              .inputPrice = 4990,
              .vatRate = 0,
              .vatCode = "AM"},
             {.article = "S001", .quantity = 1, .netPrice = 2500, .vatRate = 0, .vatCode = "00"},
             {.article = "S001", .quantity = 1, .netPrice = 1500, .vatRate = 0, .vatCode = "FA"}},
            columns);
    // Layouts are looked up by name, so one test body covers all of them. A misspelt or
    // unregistered name ends the run at the assertion below, before the pointer is used.
    DocumentLayout* layout = registry.layout(c.layout);
    ASSERT_NE(layout, nullptr);
    layout->DocTypeCode = c.type;
    layout->DocNumber = "L000001";
    layout->DocVersion = 1;
    // The optional columns are switched on because they take space from the others, which makes
    // this the tightest arrangement.
    layout->ShowDiscount = true;
    layout->ShowSupplierCodes = true;
    const report::PreparedReport pages = layout->prepare();
    // Without a page there would be no texts to compare, and the overlap check would pass without
    // having looked at anything.
    ASSERT_FALSE(pages.pages.empty());
    // Meant for looking at a failure by eye: each page is saved as a picture when the variable
    // names a folder. Normal runs skip it.
    if (getenv("OVERLAP_PNG"))
        for (std::size_t i = 0; i < pages.pages.size(); ++i)
            report::pageImage(pages, i, 2.5)
                .save(QString::fromStdString(std::string(getenv("OVERLAP_PNG")) + "/" + c.layout +
                                             c.type + std::to_string(i) + ".png"));
    // The d and s endings keep the runs of one layout and type apart. Tqrszamla3 with EBN, for
    // example, is run both plain and as a storno, and the second would otherwise overwrite the
    // first.
    if (getenv("OVERLAP_DUMP"))
        dumpPages(pages, std::string(getenv("OVERLAP_DUMP")) + "/" + c.layout + c.type +
                             (c.currency ? "d" : "") + (c.storno ? "s" : "") + ".txt");
    // Confirms that the link to the cancelled invoice was followed. If the number were missing,
    // the overlap check would pass without its longest storno text.
    if (c.storno) {
        EXPECT_EQ(test::textOf(pages, "qrl_stornozottszam"), "SZ-2026/0001234");
    }
    // Each overlap is a failure of its own and does not stop the loop, so one run lists all the
    // places to correct in a layout.
    for (const std::string& overlap : test::overlappingTexts(pages)) ADD_FAILURE() << overlap;
}

// A new layout needs a line here to be covered. Layouts that print several types, or both forint
// and currency documents, are listed once for each combination, because their columns differ.
INSTANTIATE_TEST_SUITE_P(
    EveryLayout, LayoutOverlap,
    testing::Values(LayoutCase{"Tqregyeb", "ME+"}, LayoutCase{"Tqrbontas", "MS+"},
                    LayoutCase{"Tqrgyartas", "MG+"}, LayoutCase{"Tqrrbizo", "MB+"},
                    LayoutCase{"Tqrszamla", "EBN"}, LayoutCase{"Tqrszamla3", "EBN"},
                    LayoutCase{"Tqrszamla3", "VBN"}, LayoutCase{"Tqrszamla3", "EBN", false, true},
                    LayoutCase{"Tqrszamlad3", "EBD", true, true},
                    LayoutCase{"Tqrszamlad", "EBD", true}, LayoutCase{"Tqrszamlad2", "EBD", true},
                    LayoutCase{"Tqrszamlad3", "EBD", true}, LayoutCase{"Tqreszamla", "EBE"},
                    LayoutCase{"Tqreszamlad", "EBE", true}, LayoutCase{"Tqreszamladv", "VBE", true},
                    LayoutCase{"Tqreszamlav", "VBE"}, LayoutCase{"Tqrexpszamla", "EEK", true},
                    LayoutCase{"Tqrexporta2", "EEK", true}, LayoutCase{"Tqrvkom", "EBF"},
                    LayoutCase{"Tqrvarajanl", "EBA"}, LayoutCase{"Tqrvarajanl", "EBA", true},
                    LayoutCase{"Tqrvrend", "EBR"}, LayoutCase{"Tqrvrend", "EBR", true},
                    LayoutCase{"Tqrveseti", "EBB"}, LayoutCase{"Tqrvszallev", "EBS"},
                    LayoutCase{"Tqrvszallev", "EBS", true}, LayoutCase{"Tqrszrend", "BBR"},
                    LayoutCase{"Tqrszajanl", "BBA"}, LayoutCase{"Tqriszrend", "BIR", true},
                    LayoutCase{"Tqrrkozi", "MR+"}, LayoutCase{"Tqrrkozigeny", "MRI"},
                    LayoutCase{"Tqrbevet", "BBS"}, LayoutCase{"Tqrimpbevet", "BIS", true},
                    LayoutCase{"Tqrbelfbevdev", "BBD", true}, LayoutCase{"Tqrdijbeker", "EBJ"},
                    LayoutCase{"Tqrdijbeker2", "EBJ", true}, LayoutCase{"Tqrfoglalo", "EBI"},
                    LayoutCase{"Tqrvszallevt", "EBS"}, LayoutCase{"Tqrvarajanlp", "EBA"},
                    LayoutCase{"Tqrvarajanlpl", "EBA"}),
    [](const testing::TestParamInfo<LayoutCase>& info) {
        // Test names must be unique within the suite, so the flags become part of the name:
        // Tqrvrend with EBR appears as Tqrvrend_EBR and Tqrvrend_EBR_EUR.
        std::string name = std::string(info.param.layout) + "_" + info.param.type +
                           (info.param.currency ? "_EUR" : "") +
                           (info.param.storno ? "_storno" : "");
        // GoogleTest accepts only letters, digits and underscores in a parameter name, so MB+
        // becomes MBP. A type with another sign, such as a minus, would need a replacement of its
        // own.
        std::replace(name.begin(), name.end(), '+', 'P');
        return name;
    });

}  // namespace
}  // namespace zerib::printing
