// The choice of a document's layout and of the layout whose printer is set up, and the
// options the print dialog offers, as tables of cases.

#include <gtest/gtest.h>

#include "printing/printpld.h"

namespace zerib::printing {
namespace {

// Expected as a whole mask for the invoice rows whose header query is ByNumber. It holds no
// SetsDocVersion, unlike kExport, whose rows look the header up by version.
constexpr unsigned kInvoice = SetsPreviousPrintCount | SetsCopyCount | SetsShowDiscount |
                              SetsShowSupplierCodes | SetsIsPreview;
// SetsShowDiscount and SetsShowSupplierCodes are left out on purpose: the ULMB export row adds the
// supplier codes with an extra "|", while the HWRT and DROVIK rows must not have them.
constexpr unsigned kExport =
    SetsDocVersion | SetsIsPreview | SetsPreviousPrintCount | SetsCopyCount;

// One row of the table: the context goes into ChooseDispatch and the other members are what the
// chosen DispatchRow must hold. Rows are filled by position, so a new member belongs at the end
// with a default, or the existing rows shift or stop compiling.
struct DispatchCase {
    DispatchContext context;
    DispatchAction action;
    std::string layout;
    unsigned fields;
    HeaderQuery header;
    bool voucher;
    Counting counting;
    // Stands for a row without a title function, which differs from a function returning an empty
    // text. The test turns a missing function into the same "-" before comparing.
    std::string title = "-";  // "-": the title is not set
    PricesFrom prices = PricesFrom::NotSet;
};

// The stored version defaults to the same value as the program version, so a case that names only
// a type is a document stored by the running program. The two boxes keep the initial values of
// DispatchContext unless withBoxes sets them.
DispatchContext doc(std::string type, std::string version = "5.7.11.7", std::string edition = {},
                    std::string currency = {}, bool matrix = false) {
    return {.type = std::move(type),
            .storedVersion = std::move(version),
            .currency = std::move(currency),
            .edition = std::move(edition),
            .programVersion = "5.7.11.7",
            .matrixPrinting = matrix};
}

// Changes the running program's version and leaves the stored one alone, which lets a case show
// which of the two decides. The context is taken by value, so the result is a separate one that
// can be nested straight into a table row.
DispatchContext withProgram(DispatchContext c, std::string program) {
    c.programVersion = std::move(program);
    return c;
}

// For the picking list cases, where the boxes choose both layout and title. In QUNDAR checked
// prices give Tqrvrend and unchecked ones Tqrvkom; customerGetsPicking then turns the title of the
// priced one from "Megrendelés visszaigazolás" into "Szállítólevél".
DispatchContext withBoxes(DispatchContext c, bool prices, bool customerGetsPicking) {
    c.pricesChecked = prices;
    c.customerGetsPicking = customerGetsPicking;
    return c;
}

TEST(PrintDispatch, TheTableChoosesTheLayoutAndWhatIsSetOnIt) {
    using A = DispatchAction;
    using H = HeaderQuery;
    using C = Counting;
    const auto hq = H::ByNumber;
    const auto every = C::EveryVersion;
    const std::vector<DispatchCase> cases{
        // invoices by the version that stored them; "5.7.10" is above "5.7.9.0"
        {doc("EBN", "5.7.9.0"), A::Layout, "Tqrszamla3", kInvoice, hq, true, every},
        {doc("EBN", "5.7.10"), A::Layout, "Tqrszamla3", kInvoice, hq, true, every},
        {doc("EBN", "5.7.8.99"), A::Layout, "Tqrszamla", kInvoice, hq, true, every},
        {doc("EBN", ""), A::Layout, "Tqrszamla", kInvoice, hq, true, every},
        {doc("VBT", "5.7.11.7"), A::Layout, "Tqrszamla3", kInvoice, hq, true, every},
        // dot-matrix printing takes the listed invoice types, not the technical invoice
        {doc("EBN", "5.7.11.7", "", "", true), A::Matrix, "Tqrszamla", 0, H::Dialog, false, every},
        {doc("EBT", "5.7.11.7", "", "", true), A::Layout, "Tqrszamla3", kInvoice, hq, true, every},
        // currency invoices
        {doc("EBD", "5.6.13.8"), A::Layout, "Tqrszamlad2", kInvoice, hq, true, every},
        {doc("EBD", "5.6.13.7"), A::Layout, "Tqrszamlad", kInvoice, hq, true, every},
        {doc("VBD", "5.7.9.0"), A::Layout, "Tqrszamlad3", kInvoice, hq, true, every},
        // advance invoices by currency: empty and HUF are forints
        {doc("EBE", "", "", ""), A::Layout, "Tqreszamla",
         SetsPreviousPrintCount | SetsCopyCount | SetsIsPreview | SetsShowDiscount, H::Dialog, true,
         every},
        {doc("EEE", "", "", "HUF"), A::Layout, "Tqreszamla",
         SetsPreviousPrintCount | SetsCopyCount | SetsIsPreview | SetsShowDiscount, H::Dialog, true,
         every},
        {doc("EUE", "", "", "EUR"), A::Layout, "Tqreszamlad",
         SetsPreviousPrintCount | SetsCopyCount | SetsIsPreview | SetsShowDiscount, H::Dialog, true,
         every},
        {doc("VBE", "", "", "EUR"), A::Layout, "Tqreszamladv",
         SetsPreviousPrintCount | SetsCopyCount | SetsIsPreview, H::Dialog, true, every},
        {doc("EBJ", "", "", "EUR"), A::Layout, "Tqrdijbeker2",
         SetsPreviousPrintCount | SetsCopyCount | SetsIsPreview | SetsShowDiscount, H::Dialog,
         false, every},
        // picking lists: the priced order confirmation outside two editions
        {withBoxes(doc("EBF", "", "ULMB"), true, false), A::Layout, "Tqrvkom", SetsDocVersion,
         H::Dialog, false, C::PrintedVersion, "Komissió lista", PricesFrom::CheckBox},
        {withBoxes(doc("EBF", "", "ULMB"), true, true), A::Layout, "Tqrvkom", SetsDocVersion,
         H::Dialog, false, C::PrintedVersion, "Szállítólevél", PricesFrom::CheckBox},
        {withBoxes(doc("EBF", "", "QUNDAR"), true, true), A::Layout, "Tqrvrend",
         SetsDocVersion | SetsShowDiscount, H::Dialog, false, C::None, "Szállítólevél"},
        {withBoxes(doc("EBF", "", "QUNDAR"), true, false), A::Layout, "Tqrvrend",
         SetsDocVersion | SetsShowDiscount, H::Dialog, false, C::None,
         "Megrendelés visszaigazolás"},
        {withBoxes(doc("EBF", "", "QUNDAR"), false, false), A::Layout, "Tqrvkom", SetsDocVersion,
         H::Dialog, false, C::PrintedVersion, "Komissió lista", PricesFrom::CheckBox},
        {doc("EBF", "", "", "", true), A::Matrix, "Tqrvkom", SetsDocVersion, H::Dialog, false,
         C::PrintedVersion, "-", PricesFrom::CheckBox},
        // delivery notes
        {doc("EBS", "", "DROVIK"), A::Layout, "Tqrvszallevt",
         SetsDocVersion | SetsPreviousPrintCount | SetsCopyCount | SetsShowDiscount, H::ByVersion,
         false, every, "-", PricesFrom::Dialog},
        {doc("VBS", "", "HWRT"), A::Layout, "Tqrvszallev",
         SetsDocVersion | SetsPreviousPrintCount | SetsCopyCount | SetsShowDiscount |
             SetsShowSupplierCodes,
         H::ByVersion, false, every, "-", PricesFrom::Dialog},
        // export invoices of two editions by the running program, whatever stored them
        {doc("EEK", "5.0.0.1", "HWRT"), A::Layout, "Tqrexporta2", kExport, H::ByVersion, true,
         every},
        {withProgram(doc("EEK", "5.7.11.7", "HWRT"), "5.5.28.12"), A::Layout, "Tqrexporta", kExport,
         H::ByVersion, true, C::None},
        {withProgram(doc("VUK", "5.0", "DROVIK"), "5.5.28.13"), A::Layout, "Tqrexporta2", kExport,
         H::ByVersion, true, every},
        {doc("EUK", "5.0", "ULMB"), A::Layout, "Tqrexpszamla", kExport | SetsShowSupplierCodes,
         H::ByVersion, true, C::PrintedVersion},
        // receipts and the rest
        {doc("BBD"), A::Layout, "Tqrbelfbevdev", 0, H::Dialog, true, C::None,
         "Cikk bevételezése devizában", PricesFrom::Dialog},
        {doc("SBD"), A::Layout, "Tqrbelfbevdev", 0, H::Dialog, true, C::None,
         "Szállítónak visszáru devizás", PricesFrom::Dialog},
        {doc("SIK"), A::Layout, "Tqrimpbevet", 0, H::Dialog, true, C::None,
         "Import szállító visszáru", PricesFrom::Dialog},
        {doc("XBS"), A::Layout, "Tqrbevet", SetsDocVersion, H::Dialog, true, C::None, "-",
         PricesFrom::Dialog},
        {doc("EBB"), A::Layout, "Tqrveseti", SetsShowDiscount, H::Dialog, false, C::None, "-",
         PricesFrom::Always},
        {doc("EBR"), A::Layout, "Tqrvrend", SetsDocVersion | SetsShowDiscount, H::Dialog, false,
         C::None, "Megrendelés visszaigazolás"},
        {doc("BIR"), A::Layout, "Tqriszrend", SetsDocVersion | SetsSortOrder | SetsShowLineComments,
         H::Dialog, false, C::None, "-", PricesFrom::Dialog},
        {doc("MR-"), A::Layout, "Tqrrkozi", 0, H::Dialog, false, every, "-", PricesFrom::Dialog},
        {doc("MRI"), A::Layout, "Tqrrkozigeny", SetsDocVersion, H::Dialog, false, every},
        {doc("MS+"), A::Layout, "Tqrbontas", 0, H::Dialog, false, C::None},
        {doc("EBA"), A::Quote, "", SetsDocVersion | SetsShowDiscount | SetsShowForintPrices,
         H::Dialog, false, C::None},
        {doc("EDI"), A::Skip, "", 0, H::Dialog, false, C::None},
    };
    for (const DispatchCase& c : cases) {
        // The trace leaves out the boxes, the program version and the matrix flag. The two ULMB
        // picking list cases therefore show the same trace, and only the expected title in the
        // failure tells them apart.
        SCOPED_TRACE(c.context.type + " " + c.context.storedVersion + " " + c.context.edition +
                     " " + c.context.currency);
        const DispatchRow* row = ChooseDispatch(c.context);
        // Must be an ASSERT: the checks below dereference the row. A missing row ends the whole
        // test, so later cases are not reached, whereas a failed EXPECT lets the loop go on.
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->action, c.action);
        // Empty for Quote and Skip. A quote gets its layout later from the answer to a question,
        // through QuoteLayout.
        EXPECT_EQ(row->layout, c.layout);
        // The masks are compared for equality, so a flag too many fails just as a missing one
        // does.
        EXPECT_EQ(row->fields, c.fields);
        EXPECT_EQ(row->header, c.header);
        EXPECT_EQ(row->voucher, c.voucher);
        EXPECT_EQ(row->counting, c.counting);
        EXPECT_EQ(row->prices, c.prices);
        // The title is computed from the context, not stored as text, because it can depend on the
        // boxes: EBF in ULMB is "Komissió lista", or "Szállítólevél" when the customer gets the
        // picking list.
        EXPECT_EQ(row->title ? row->title(c.context) : "-", c.title);
    }
    // A null row is the answer for a type the table does not list. "EB" shows that the beginning
    // of listed types such as EBN is not enough for a match.
    for (const char* unlisted : {"PP+", "ML+", "", "EB"})
        EXPECT_EQ(ChooseDispatch(doc(unlisted)), nullptr);
    // The type is put into the middle of the sentence, and the "\r" is part of the expected text.
    EXPECT_EQ(UnhandledTypeMessage("PP+"),
              "Szóljon annak a hüje programozónak,\rhogy a bizonylat nyomtatást tegye bele a PP+ "
              "esetére");
}

TEST(PrintDispatch, QuoteAnswersChooseTheLayout) {
    // The argument says whether the third button, pictures with description, is offered. The order
    // matters, since the position of the button is the answer QuoteLayout receives.
    EXPECT_EQ(QuoteButtons(false),
              (std::vector<std::string>{"Normál ajánlat", "Ajánlat képekkel"}));
    EXPECT_EQ(QuoteButtons(true).size(), 3u);
    EXPECT_EQ(QuoteButtons(true)[2], "Ajánlat képekkel és leírással");
    // Answers 0 to 2 are the button positions; 3 and -1 lie just outside them and must give an
    // empty name, not a fallback layout.
    const std::vector<std::pair<int, std::string>> answers{
        {0, "Tqrvarajanl"}, {1, "Tqrvarajanlp"}, {2, "Tqrvarajanlpl"}, {3, ""}, {-1, ""}};
    for (const auto& [answer, layout] : answers) EXPECT_EQ(QuoteLayout(answer), layout) << answer;
}

// The set-up has its own choice, apart from ChooseDispatch. It agrees on the version boundaries of
// EBN and EBD, yet refuses VBT, XBS and SIK, for which the dispatch table does name a layout.
TEST(PrintDispatch, PrinterSetUpChoosesTheLayoutOrRefuses) {
    struct Case {
        DispatchContext context;
        // Matters for the two EBA cases, where it picks Tqrvarajanlp over Tqrvarajanl; the other
        // cases pass false.
        bool pictureQuote;
        std::string layout;
    };
    const std::vector<Case> cases{
        {doc("EBN", "5.7.8.99"), false, "Tqrszamla"},
        {doc("VBV", "5.7.9.0"), false, "Tqrszamla3"},
        {doc("EBE", "", "", "EUR"), false, "Tqreszamlad"},
        {doc("EBE", "", "", ""), false, "Tqreszamla"},
        {doc("VEE", "", "", "HUF"), false, "Tqreszamlav"},
        {doc("EBD", "5.6.13.7"), false, "Tqrszamlad"},
        {doc("EBD", "5.6.13.8"), false, "Tqrszamlad2"},
        {doc("EBD", "5.7.9.0"), false, "Tqrszamlad3"},
        {doc("EBA"), true, "Tqrvarajanlp"},
        {doc("EBA"), false, "Tqrvarajanl"},
        {doc("SBB"), false, "Tqrbevet"},
        {doc("EEK", "", "ULMB"), false, "Tqrexpszamla"},
        {withProgram(doc("EEK", "", "HWRT"), "5.5.28.12"), false, "Tqrexporta"},
        {doc("VUK", "", "DROVIK"), false, "Tqrexporta2"},
        {doc("EEJ", "", "", "EUR"), false, "Tqrdijbeker2"},
        {doc("MG-"), false, "Tqrgyartas"},
        {doc("BBD"), false, "Tqrbelfbevdev"},
    };
    // The message names only the type, which the three EBD cases share; the expected layout in the
    // failure shows which one it was.
    for (const Case& c : cases)
        EXPECT_EQ(SetupLayout(c.context, c.pictureQuote), c.layout) << c.context.type;
    // An empty name is the refusal, so a caller has to test for it before looking up a layout.
    for (const char* refused : {"VBT", "EBG", "XBS", "SIS", "SIK", "PP+"})
        EXPECT_EQ(SetupLayout(doc(refused), false), "") << refused;
    EXPECT_EQ(SetupRefusal("VBT"), "Nem lehet beállítani a nyomtatót a VBT esetén");
    // The question needs the second argument as well as the quote type; without it EBA is set up
    // unasked.
    EXPECT_TRUE(SetupAsksPictureQuote("EBA", true));
    EXPECT_FALSE(SetupAsksPictureQuote("EBA", false));
}

TEST(PrintDialogRules, PanelsFollowTypeEditionAndCurrency) {
    struct Case {
        std::string type, edition, currency;
        bool lineComments;
        // Members a case does not name take the defaults of DialogRules, so changing a default
        // there changes what these cases expect.
        DialogRules rules;
    };
    // decidesSupplierCodes is separate from supplierCodePanel. EBR in QUNDAR decides and hides the
    // panel, while BBS does not decide, and the dialog then leaves the panel as the previous
    // showing had it. The forint panel needs a foreign currency: EBA in TOSKELD has it with EUR
    // and not with HUF.
    const std::vector<Case> cases{
        {"BBS", "", "", false, {.pricePanel = true, .pricesChecked = true}},
        {"EBF",
         "DROVIK",
         "",
         false,
         {.pricePanel = true, .pricesChecked = false, .decidesSupplierCodes = true}},
        {"EBF",
         "TOSKELD",
         "",
         false,
         {.pricePanel = true, .decidesSupplierCodes = true, .pickingPanel = true}},
        {"EBN", "QUNDAR", "", false, {.supplierCodePanel = true, .decidesSupplierCodes = true}},
        {"EBR", "QUNDAR", "", false, {.decidesSupplierCodes = true}},
        {"BIR", "", "", true, {.pricePanel = true, .sortPanel = true, .lineCommentPanel = true}},
        {"BBR", "", "", false, {.pricePanel = true, .sortPanel = true}},
        {"EBA",
         "TOSKELD",
         "EUR",
         false,
         {.supplierCodePanel = true, .decidesSupplierCodes = true, .forintPanel = true}},
        {"EBA", "TOSKELD", "HUF", false, {.supplierCodePanel = true, .decidesSupplierCodes = true}},
        {"MR+", "", "", false, {}},
        {"MR-", "", "", false, {.pricePanel = true}},
    };
    for (const Case& c : cases) {
        // The currency is not in the trace, so the EUR and HUF quotes look alike here; they differ
        // only in forintPanel, the last check.
        SCOPED_TRACE(c.type + " " + c.edition);
        const DialogRules r = DialogRulesFor(c.type, c.edition, c.currency, c.lineComments);
        EXPECT_EQ(r.pricePanel, c.rules.pricePanel);
        EXPECT_EQ(r.pricesChecked, c.rules.pricesChecked);
        EXPECT_EQ(r.supplierCodePanel, c.rules.supplierCodePanel);
        EXPECT_EQ(r.decidesSupplierCodes, c.rules.decidesSupplierCodes);
        EXPECT_EQ(r.sortPanel, c.rules.sortPanel);
        EXPECT_EQ(r.lineCommentPanel, c.rules.lineCommentPanel);
        EXPECT_EQ(r.pickingPanel, c.rules.pickingPanel);
        EXPECT_EQ(r.forintPanel, c.rules.forintPanel);
    }
}

TEST(PrintDialogRules, CopiesAndVoucherBox) {
    // The first two arguments compete and the larger wins: 3 against 1 offers 3, and 1 against 4
    // on the next line offers 4.
    EXPECT_EQ(OfferedCopies("3", "1", true, "2", false), "3");
    EXPECT_EQ(OfferedCopies("1", "4", true, "2", false), "4");
    // With the third argument false the "4" is passed over and the fourth argument, "2", is
    // offered.
    EXPECT_EQ(OfferedCopies("", "4", false, "2", false), "2");
    EXPECT_EQ(OfferedCopies("", "", true, "2", false), "2");  // the company's is not set
    // The last argument overrides the rest: one copy is offered despite the 3 and the 4. The
    // dialog shows the same "1" when dot-matrix printing is on.
    EXPECT_EQ(OfferedCopies("3", "4", true, "2", true), "1");
    // The first argument must be "I" in each case. The third counts only when the second is true,
    // so here its empty text does no harm, while "N" two lines below clears the box.
    EXPECT_TRUE(VoucherChecked("I", false, ""));
    EXPECT_TRUE(VoucherChecked("I", true, "I"));
    EXPECT_FALSE(VoucherChecked("I", true, "N"));
    EXPECT_FALSE(VoucherChecked("N", true, "I"));
    EXPECT_TRUE(SettlesByCash("PP+"));
    EXPECT_TRUE(SettlesByCash("PP-"));
    // The ending "+" alone does not make a cash type, and an empty type is answered with false.
    EXPECT_FALSE(SettlesByCash("BB+"));
    EXPECT_FALSE(SettlesByCash(""));
}

}  // namespace
}  // namespace zerib::printing
