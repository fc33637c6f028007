/*
 * Decides how a document is printed: the layout or matrix route, the fields and title that go with
 * it, and what the print dialog offers. ChooseDispatch walks an ordered table and takes the first
 * row that lists the type and whose condition holds; SetupLayout does the same kind of lookup in a
 * separate table for the printer set-up. Both use the same small conditions on a DispatchContext,
 * so a changed version or edition rule reaches both. Apart from the two tables, built on first use
 * and then constant, no state is kept.
 */
#include "printing/printpld.h"

#include <algorithm>

#include "core/altproc.h"
#include "core/altproccheck.h"

namespace zerib::printing {

namespace {

bool isOneOf(std::string_view value, std::initializer_list<std::string_view> values) {
    return std::find(values.begin(), values.end(), value) != values.end();
}

// ---- the conditions of the dispatch rows
bool matrixInvoice(const DispatchContext& c) {
    // Leaves out EBT, VBT and EB0 of the invoice types, so these go on to the layout rows even
    // when matrix printing is on.
    return c.matrixPrinting && isOneOf(c.type, {"EBK", "VBK", "EBN", "VBN", "EBY", "VBY", "VBV"});
}
bool matrix(const DispatchContext& c) {
    return c.matrixPrinting;
}
// An unset stored version counts as below the threshold, because VersionReached answers false for
// it; the older layout is then chosen.
bool belowInvoice3(const DispatchContext& c) {
    return !VersionReached(c.storedVersion, "5.7.9.0");
}
// This threshold is lower than the one in belowInvoice3, so whoever combines the two must test
// this one first. Otherwise the older versions would already be caught by the wider condition.
bool belowCurrency2(const DispatchContext& c) {
    return !VersionReached(c.storedVersion, "5.6.13.8");
}
bool foreign(const DispatchContext& c) {
    return IsForeignCurrency(c.currency);
}
// Prices alone are not enough: for ULMB and KRB a priced EBF stays with the picking layout further
// down the table.
bool pricedOrderEdition(const DispatchContext& c) {
    return c.pricesChecked && !isOneOf(c.edition, {"ULMB", "KRB"});
}
bool notDrovik(const DispatchContext& c) {
    return c.edition != "DROVIK";
}
bool exportEdition(const DispatchContext& c) {
    return isOneOf(c.edition, {"DROVIK", "HWRT"});
}
// Looks at the program's version, not the stored one that the invoice conditions use. It is a
// narrower case of exportEdition, so its row has to come before the row for exportEdition.
bool oldExportProgram(const DispatchContext& c) {
    return exportEdition(c) && !VersionReached(c.programVersion, "5.5.28.13");
}

// ---- the titles
std::string orderTitle(const DispatchContext&) {
    return "Megrendelés visszaigazolás";
}
// Differs from pickingTitle in the fallback only: this one goes with the order layout, the other
// with the picking layout. A customer who gets the picking list sees the delivery note title in
// both cases.
std::string pricedPickingTitle(const DispatchContext& c) {
    return c.customerGetsPicking ? "Szállítólevél" : "Megrendelés visszaigazolás";
}
std::string pickingTitle(const DispatchContext& c) {
    return c.customerGetsPicking ? "Szállítólevél" : "Komissió lista";
}
std::string importReceiptTitle(const DispatchContext&) {
    return "Import cikk készletre vételezése";
}
// Its row lists BBD and SBD, so the second title is the one for SBD.
std::string currencyReceiptTitle(const DispatchContext& c) {
    return c.type == "BBD" ? "Cikk bevételezése devizában" : "Szállítónak visszáru devizás";
}
std::string importReturnTitle(const DispatchContext&) {
    return "Import szállító visszáru";
}

using Types = std::vector<std::string>;
constexpr unsigned kInvoiceFields = SetsPreviousPrintCount | SetsCopyCount | SetsShowDiscount |
                                    SetsShowSupplierCodes | SetsIsPreview;
// Holds no SetsShowDiscount because the refund rows use it as it stands; the advance, EBG and
// request rows add that flag themselves.
constexpr unsigned kAdvanceFields = SetsPreviousPrintCount | SetsCopyCount | SetsIsPreview;
// SetsShowSupplierCodes is left out for the Tqrvszallevt row; the other two delivery rows add it.
constexpr unsigned kDeliveryFields =
    SetsDocVersion | SetsPreviousPrintCount | SetsCopyCount | SetsShowDiscount;
constexpr unsigned kExportFields =
    SetsDocVersion | SetsIsPreview | SetsPreviousPrintCount | SetsCopyCount;
constexpr auto kLayout = DispatchAction::Layout;
constexpr auto kEvery = Counting::EveryVersion;

// Row order is part of the logic, since the first match wins. Within a group of types the narrow
// conditions stand first and a row without a condition closes the group, so a listed type always
// finds a row. A new conditional row must go above that closing row or it is never reached.
// Members left out at the end of a row keep the defaults of DispatchRow.
std::vector<DispatchRow> makeDispatchTable() {
    const Types invoices{"EBN", "EBK", "EBT", "EBY", "VBN", "VBK", "VBY", "VBT", "EB0", "VBV"};
    const Types currencyInvoices{"EBD", "VBD"};
    const Types advances{"EBE", "EUE", "EEE"};
    const Types requests{"EBJ", "EBI", "EUJ", "EEJ"};
    // With matrix printing off, notDrovik takes the other editions, so the closing delivery row
    // serves DROVIK alone.
    const Types deliveries{"EBS", "VBS"};
    // For DROVIK and HWRT the program version decides between Tqrexporta and Tqrexporta2; other
    // editions reach the closing row with Tqrexpszamla.
    const Types exports{"EEK", "VEK", "EUK", "VUK"};
    const Types refunds{"VBE", "VUE", "VEE"};
    const auto hq = HeaderQuery::ByNumber;
    const auto hv = HeaderQuery::ByVersion;
    const auto dlg = PricesFrom::Dialog;
    // The last row, for EDI, has the Skip action. Listing it there keeps it apart from an unknown
    // type, for which ChooseDispatch returns null.
    return {
        {invoices,
         matrixInvoice,
         DispatchAction::Matrix,
         "Tqrszamla",
         0,
         {},
         {},
         {},
         false,
         kEvery},
        {invoices, belowInvoice3, kLayout, "Tqrszamla", kInvoiceFields, {}, {}, hq, true, kEvery},
        {invoices, nullptr, kLayout, "Tqrszamla3", kInvoiceFields, {}, {}, hq, true, kEvery},
        {currencyInvoices,
         belowCurrency2,
         kLayout,
         "Tqrszamlad",
         kInvoiceFields,
         {},
         {},
         hq,
         true,
         kEvery},
        {currencyInvoices,
         belowInvoice3,
         kLayout,
         "Tqrszamlad2",
         kInvoiceFields,
         {},
         {},
         hq,
         true,
         kEvery},
        {currencyInvoices,
         nullptr,
         kLayout,
         "Tqrszamlad3",
         kInvoiceFields,
         {},
         {},
         hq,
         true,
         kEvery},
        {advances,
         foreign,
         kLayout,
         "Tqreszamlad",
         kAdvanceFields | SetsShowDiscount,
         {},
         {},
         {},
         true,
         kEvery},
        {advances,
         nullptr,
         kLayout,
         "Tqreszamla",
         kAdvanceFields | SetsShowDiscount,
         {},
         {},
         {},
         true,
         kEvery},
        {{"EBG"},
         nullptr,
         kLayout,
         "Tqrfoglalo",
         kAdvanceFields | SetsShowDiscount,
         {},
         {},
         {},
         true,
         kEvery},
        {requests,
         foreign,
         kLayout,
         "Tqrdijbeker2",
         kAdvanceFields | SetsShowDiscount,
         {},
         {},
         {},
         false,
         kEvery},
        {requests,
         nullptr,
         kLayout,
         "Tqrdijbeker",
         kAdvanceFields | SetsShowDiscount,
         {},
         {},
         {},
         false,
         kEvery},
        {{"EBR"}, nullptr, kLayout, "Tqrvrend", SetsDocVersion | SetsShowDiscount, {}, orderTitle},
        {{"EBF"},
         matrix,
         DispatchAction::Matrix,
         "Tqrvkom",
         SetsDocVersion,
         PricesFrom::CheckBox,
         {},
         {},
         false,
         Counting::PrintedVersion},
        {{"EBF"},
         pricedOrderEdition,
         kLayout,
         "Tqrvrend",
         SetsDocVersion | SetsShowDiscount,
         {},
         pricedPickingTitle},
        {{"EBF"},
         nullptr,
         kLayout,
         "Tqrvkom",
         SetsDocVersion,
         PricesFrom::CheckBox,
         pickingTitle,
         {},
         false,
         Counting::PrintedVersion},
        {deliveries,
         matrix,
         DispatchAction::Matrix,
         "Tqrvszallev",
         kDeliveryFields | SetsShowSupplierCodes,
         dlg,
         {},
         hv,
         false,
         kEvery},
        {deliveries,
         notDrovik,
         kLayout,
         "Tqrvszallev",
         kDeliveryFields | SetsShowSupplierCodes,
         dlg,
         {},
         hv,
         false,
         kEvery},
        {deliveries, nullptr, kLayout, "Tqrvszallevt", kDeliveryFields, dlg, {}, hv, false, kEvery},
        {{"EBB", "VBB"}, nullptr, kLayout, "Tqrveseti", SetsShowDiscount, PricesFrom::Always},
        {{"BBS", "BBK", "BBB", "BBU", "XBS"},
         nullptr,
         kLayout,
         "Tqrbevet",
         SetsDocVersion,
         dlg,
         {},
         {},
         true},
        {{"BIS", "BIK"}, nullptr, kLayout, "Tqrimpbevet", 0, dlg, importReceiptTitle, {}, true},
        {{"BBD", "SBD"}, nullptr, kLayout, "Tqrbelfbevdev", 0, dlg, currencyReceiptTitle, {}, true},
        {{"SIS", "SIK"}, nullptr, kLayout, "Tqrimpbevet", 0, dlg, importReturnTitle, {}, true},
        {{"SBS", "SBK", "SBU", "SBB"},
         nullptr,
         kLayout,
         "Tqrbevet",
         SetsDocVersion,
         dlg,
         {},
         {},
         true},
        {{"EBA"},
         nullptr,
         DispatchAction::Quote,
         "",
         SetsDocVersion | SetsShowDiscount | SetsShowForintPrices},
        {{"BBR"}, nullptr, kLayout, "Tqrszrend", SetsDocVersion, dlg},
        {{"BIR"},
         nullptr,
         kLayout,
         "Tqriszrend",
         SetsDocVersion | SetsSortOrder | SetsShowLineComments,
         dlg},
        {{"BBA"}, nullptr, kLayout, "Tqrszajanl", SetsDocVersion},
        {{"ME+", "ME-"}, nullptr, kLayout, "Tqregyeb"},
        {{"MR+", "MR-"}, nullptr, kLayout, "Tqrrkozi", 0, dlg, {}, {}, false, kEvery},
        {{"MRI"}, nullptr, kLayout, "Tqrrkozigeny", SetsDocVersion, {}, {}, {}, false, kEvery},
        {{"MB+", "MB-"}, nullptr, kLayout, "Tqrrbizo"},
        {{"MS+", "MS-"}, nullptr, kLayout, "Tqrbontas"},
        {{"MG+", "MG-"}, nullptr, kLayout, "Tqrgyartas"},
        {exports, oldExportProgram, kLayout, "Tqrexporta", kExportFields, {}, {}, hv, true},
        {exports, exportEdition, kLayout, "Tqrexporta2", kExportFields, {}, {}, hv, true, kEvery},
        {exports,
         nullptr,
         kLayout,
         "Tqrexpszamla",
         kExportFields | SetsShowSupplierCodes,
         {},
         {},
         hv,
         true,
         Counting::PrintedVersion},
        {refunds, foreign, kLayout, "Tqreszamladv", kAdvanceFields, {}, {}, {}, true, kEvery},
        {refunds, nullptr, kLayout, "Tqreszamlav", kAdvanceFields, {}, {}, {}, true, kEvery},
        {{"EDI"}, nullptr, DispatchAction::Skip, ""},
    };
}

bool listed(const Types& types, std::string_view type) {
    return std::find(types.begin(), types.end(), type) != types.end();
}

// ---- the printer set-up's choice
std::string invoiceSetup(const DispatchContext& c, bool) {
    // Repeats the choice of the dispatch rows without the matrix case. A new invoice layout has to
    // be entered here as well as in makeDispatchTable. The unnamed flag is there because the
    // chooser functions share one signature; only quoteSetup reads it.
    return belowInvoice3(c) ? "Tqrszamla" : "Tqrszamla3";
}
std::string advanceSetup(const DispatchContext& c, bool) {
    return foreign(c) ? "Tqreszamlad" : "Tqreszamla";
}
std::string refundSetup(const DispatchContext& c, bool) {
    return foreign(c) ? "Tqreszamladv" : "Tqreszamlav";
}
std::string currencyInvoiceSetup(const DispatchContext& c, bool) {
    if (belowCurrency2(c)) return "Tqrszamlad";
    return belowInvoice3(c) ? "Tqrszamlad2" : "Tqrszamlad3";
}
std::string quoteSetup(const DispatchContext&, bool pictureQuote) {
    return pictureQuote ? "Tqrvarajanlp" : "Tqrvarajanl";
}
std::string exportSetup(const DispatchContext& c, bool) {
    // Other editions leave here, so the program version matters to the export editions only.
    if (!exportEdition(c)) return "Tqrexpszamla";
    return oldExportProgram(c) ? "Tqrexporta" : "Tqrexporta2";
}
std::string requestSetup(const DispatchContext& c, bool) {
    return foreign(c) ? "Tqrdijbeker2" : "Tqrdijbeker";
}

// A row carries either a fixed layout name or a function that picks one. When choose is set it
// wins, and layout stays empty.
struct SetupRow {
    Types types;
    std::string layout;                                             // fixed, or
    std::string (*choose)(const DispatchContext&, bool) = nullptr;  // chosen
};

// Holds fewer types than the dispatch table: VBT, EBG, XBS, SIS, SIK and EDI are not listed, and
// SetupLayout returns an empty name for them.
const std::vector<SetupRow>& setupTable() {
    static const std::vector<SetupRow> rows{
        {{"EBN", "EBK", "EBT", "EBY", "VBN", "VBK", "VBY", "EB0", "VBV"}, "", invoiceSetup},
        {{"EBE", "EUE", "EEE"}, "", advanceSetup},
        {{"VBE", "VUE", "VEE"}, "", refundSetup},
        {{"EBD", "VBD"}, "", currencyInvoiceSetup},
        {{"EBR"}, "Tqrvrend"},
        {{"EBF"}, "Tqrvkom"},
        {{"EBS", "VBS"}, "Tqrvszallev"},
        {{"EBB", "VBB"}, "Tqrveseti"},
        {{"BBS", "BBK", "BBB", "BBU", "SBS", "SBK", "SBU", "SBB"}, "Tqrbevet"},
        {{"BIS", "BIK"}, "Tqrimpbevet"},
        {{"EBA"}, "", quoteSetup},
        {{"BBR"}, "Tqrszrend"},
        {{"BIR"}, "Tqriszrend"},
        {{"BBA"}, "Tqrszajanl"},
        {{"ME+", "ME-"}, "Tqregyeb"},
        {{"MR+", "MR-"}, "Tqrrkozi"},
        {{"MB+", "MB-"}, "Tqrrbizo"},
        {{"MRI"}, "Tqrrkozigeny"},
        {{"MS+", "MS-"}, "Tqrbontas"},
        {{"EEK", "VEK", "EUK", "VUK"}, "", exportSetup},
        {{"EBJ", "EBI", "EUJ", "EEJ"}, "", requestSetup},
        {{"MG+", "MG-"}, "Tqrgyartas"},
        {{"BBD", "SBD"}, "Tqrbelfbevdev"},
    };
    return rows;
}

}  // namespace

bool VersionReached(std::string_view stored, std::string_view threshold) {
    return !stored.empty() && core::HigherVersion(stored, threshold) == stored;
}

// An empty currency counts as domestic, so a document without one gets the forint layout.
bool IsForeignCurrency(std::string_view currency) {
    return !currency.empty() && currency != "HUF";
}

const std::vector<DispatchRow>& DispatchTable() {
    static const std::vector<DispatchRow> rows = makeDispatchTable();
    return rows;
}

// The returned pointer leads into the static table, so it stays valid and must not be deleted.
// Null means that no row lists the type. Example: EBF without matrix printing, with prices checked
// and edition ULMB, fails the first two EBF rows and gets Tqrvkom from the third.
const DispatchRow* ChooseDispatch(const DispatchContext& context) {
    for (const DispatchRow& row : DispatchTable())
        if (listed(row.types, context.type) && (!row.when || row.when(context))) return &row;
    return nullptr;
}

// The position of a button is the answer QuoteLayout expects, 0 to 2. The optional button goes
// last so that the first two keep their numbers.
std::vector<std::string> QuoteButtons(bool describedQuotes) {
    std::vector<std::string> buttons{"Normál ajánlat", "Ajánlat képekkel"};
    if (describedQuotes) buttons.push_back("Ajánlat képekkel és leírással");
    return buttons;
}

std::string QuoteLayout(int answer) {
    switch (answer) {
        case 0:
            return "Tqrvarajanl";
        case 1:
            return "Tqrvarajanlp";
        case 2:
            return "Tqrvarajanlpl";
        // An answer that belongs to no button gives an empty layout name.
        default:
            return {};
    }
}

std::string UnhandledTypeMessage(std::string_view type) {
    return "Szóljon annak a hüje programozónak,\rhogy a bizonylat nyomtatást tegye bele a " +
           std::string(type) + " esetére";
}

bool SetupAsksPictureQuote(std::string_view type, bool pictureQuotes) {
    return type == "EBA" && pictureQuotes;
}

// Matches on the type alone; conditions are left to the row's function. pictureQuote has an effect
// for EBA only. An empty result means the type has no set-up row.
std::string SetupLayout(const DispatchContext& context, bool pictureQuote) {
    for (const SetupRow& row : setupTable())
        if (listed(row.types, context.type))
            return row.choose ? row.choose(context, pictureQuote) : row.layout;
    return {};
}

std::string SetupRefusal(std::string_view type) {
    return "Nem lehet beállítani a nyomtatót a " + std::string(type) + " esetén";
}

DialogRules DialogRulesFor(std::string_view type, std::string_view edition,
                           std::string_view currency, bool hasLineComments) {
    DialogRules rules;
    // The comma closes the code, so a shorter code cannot match the start of a longer one. It also
    // means that the last entry of kPriceOptionTypes needs its comma.
    const std::string typeComma = std::string(type) + ",";
    rules.pricePanel = std::string_view(kPriceOptionTypes).find(typeComma) != std::string::npos;
    // True also for types without a price panel; only EBF in the DROVIK edition, and only with the
    // panel shown, starts unchecked.
    rules.pricesChecked = !(rules.pricePanel && type == "EBF" && edition == "DROVIK");
    const bool ownEdition = isOneOf(edition, {"TOSKELD", "QUNDAR"});
    // Goes by the first letter alone and does not depend on the edition, so it can be true where
    // supplierCodePanel is false.
    rules.decidesSupplierCodes = type.starts_with("E");
    rules.supplierCodePanel = ownEdition && !isOneOf(type, {"EBF", "EBR"});
    const bool order = isOneOf(type, {"BIR", "BBR"});
    rules.sortPanel = order;
    rules.lineCommentPanel = order && hasLineComments;
    rules.pickingPanel = type == "EBF" && ownEdition;
    // Compares with HUF directly, so an empty currency shows the panel too, unlike in
    // IsForeignCurrency.
    rules.forintPanel = type == "EBA" && ownEdition && currency != "HUF";
    return rules;
}

std::string OfferedCopies(std::string_view customerCopies, const std::string& companyCopies,
                          bool companyHasCopies, const std::string& current, bool matrixPrinting) {
    // Comes first, so matrix printing offers one copy whatever the customer and the company have
    // set.
    if (matrixPrinting) return "1";
    // The customer's number counts from 2 up: "3" is offered as it is, while "1" or an empty text
    // leaves the choice to the company setting.
    if (core::DigitsToIntDef(customerCopies, 0) >= 2) return std::string(customerCopies);
    // An empty company setting offers nothing: the box keeps its number rather than going
    // blank, which would print no copy at all.
    return companyHasCopies && !companyCopies.empty() ? companyCopies : current;
}

// The invoice's own flag can only switch the voucher off. When autoVoucher is not "I" the answer
// is false, whatever the invoice says; when it is "I", an invoice flag that is present decides.
bool VoucherChecked(std::string_view autoVoucher, bool hasInvoiceVoucher,
                    std::string_view invoiceVoucher) {
    const bool checked = autoVoucher == "I";
    if (checked && hasInvoiceVoucher) return invoiceVoucher == "I";
    return checked;
}

// The empty test is needed because a search for an empty text succeeds at position 0, which would
// make a missing finance type count as cash.
bool SettlesByCash(std::string_view financeType) {
    return !financeType.empty() &&
           std::string_view("PP+;PP-").find(financeType) != std::string::npos;
}

}  // namespace zerib::printing
