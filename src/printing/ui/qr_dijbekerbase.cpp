/*
 * Reshapes the currency advance frame into a payment request by finding its elements by name and
 * changing their captions, boxes and visibility. The constructors work on what the frame has
 * already built, and QuickRepBeforePrint adjusts the result for each document after the base has
 * done its own setup. While printing, the wrapped title and summary events run the frame's handler
 * first and then the derived layout's hook. The payable is parsed back from labels the frame has
 * filled, so that order must hold.
 */
#include "printing/ui/qr_dijbekerbase.h"

#include <filesystem>

#include "core/altproc.h"
#include "core/amounts.h"
#include "core/dat.h"
#include "platform/text/floatformat.h"
#include "platform/text/utf8.h"
#include "printing/dijbeker.h"
#include "printing/ui/layoutparts.h"

namespace zerib::printing {

namespace {

// The rows of the customer block under the fulfilment date, as the frame places them.
constexpr double kBuyer = 372, kRow = 16, kPayModeRow = 172;

}  // namespace

RequestLayout::RequestLayout(core::Td& td_, std::string className, AdvanceVariant variant,
                             const char* dateField)
    : CurrencyAdvanceLayout(td_, std::move(className), variant, {}) {
    LabelOf(*this, "qrl_eredetibiz").caption = "Eredeti bizonylatszám:";
    LabelOf(*this, "qrl_szamlakelt").caption = "Bizonylat kelte:";
    // The static casts here rely on the frame having created these two names as data fields.
    static_cast<report::DataField*>(findElement("qrdb_szamlakelt"))->field = dateField;
    LabelOf(*this, "qrl_fizhatido").caption = "Fizetési határidő:";
    static_cast<report::DataField*>(findElement("qrdb_eng"))->mask = "##.##";

    // The payment method gets a row of its own; the currency rows move down below it.
    report::Band& title = *findBand("QRBand1");
    title.addLabel("qrl_fizmod", {kBuyer, kPayModeRow, 150, kRow}, "Fizetési mód:");
    findElement("qrdb_fizmodnev")->box = {kBuyer + 150, kPayModeRow, 196, kRow};
    // Each name is tested because a frame may lack the currency rows; those present drop by 16, so
    // one at 172 would move to 188 and clear the payment method's row.
    for (const char* name : {"qrl_devizanem", "qrdb_devizanem", "qrl_arfolyam", "qrdb_arfolyam"})
        if (report::Element* e = findElement(name)) e->box.top += kRow;
    // The frame's handler is copied before the assignment below replaces it. Calling the copy
    // first lets titleBeforePrint override what the frame decided, such as whether the fax row
    // shows.
    auto frameRule = title.beforePrint;
    title.beforePrint = [this, frameRule](report::Band& band, bool& printBand) {
        frameRule(band, printBand);
        titleBeforePrint();
    };

    report::Band& summary = summaryBand();
    auto frameSummary = summary.beforePrint;
    // Wrapped like the title: summaryBeforePrint reads the totals out of the labels, so the frame
    // must have written them by then.
    summary.beforePrint = [this, frameSummary](report::Band& band, bool& printBand) {
        frameSummary(band, printBand);
        summaryBeforePrint();
    };
}

void RequestLayout::QuickRepBeforePrint() {
    // The base goes first so that nothing it sets up can undo the changes below.
    CurrencyAdvanceLayout::QuickRepBeforePrint();
    // No cash voucher and no copies sentence; the copy line always reads "Példány:".
    for (const char* name : {"qrl_pbiz", "qrdb_pbiz", "qrl_sumpld"})
        findElement(name)->visible = false;
    LabelOf(*this, "qrl_peldany").caption = "Példány:";
}

// One discount above zero is enough, but only with ShowDiscount on: ENGEDMENY 0 with ENGEDSZAZ2 5
// shows the columns, two zeros hide them.
bool RequestLayout::showsDiscountColumns() const {
    return ShowDiscount && (headerNumber("ENGEDMENY") > 0 || headerNumber("ENGEDSZAZ2") > 0);
}

// A request's lines print as stored, whatever the document: no amount sign.
std::string RequestLayout::signOf(std::string_view) const {
    return {};
}

namespace {

constexpr double kTextsRow = 56, kMemoRow = 74, kSummaryHeight = 110;
constexpr report::Box kSignature{kPageWidth - 160, kMemoRow, 160, 60};

void showAll(report::Report& layout, std::initializer_list<const char*> names, bool visible) {
    for (const char* name : names) layout.findElement(name)->visible = visible;
}

}  // namespace

DijbekerLayout::DijbekerLayout(core::Td& td_, std::string className)
    : RequestLayout(td_, std::move(className),
                    {.title = "DÍJBEKÉRŐ előleghez",
                     .numberCaption = "Bizonylat száma:",
                     .supplierCaption = "Szállító adatai:",
                     .exchangeRateMask = "#####.###"},
                    "BIZKELT") {
    // The base constructor has already given this query its SQL; the request's own replaces it
    // before any run opens it.
    q_sz_banksz.SQL().Assign(RequestBankAccountSql());
    LabelOf(*this, "qrl_devizanem").caption = "Devizanem";
    LabelOf(*this, "qrl_arfolyam").caption = "Árfolyam";
    showAll(*this, {"qrl_raktar", "qrdb_raktar", "qrl_afabontcim", "qrl_afaszoveg"}, false);
    findElement("qrdb_vegkomment")->box.top = kTextsRow;
    i_alairas = &summaryBand().addImage("i_alairas", kSignature);

    auto& fax = *static_cast<report::TextElement*>(findElement("qrdb_fax"));
    // Reads faxRow_ when the field prints, because titleBeforePrint fills it only during the run.
    fax.onPrint = [this](report::TextElement&, std::string& text) { text = faxRow_.text; };
    auto& account = *static_cast<report::TextElement*>(findElement("qrdb_bank"));
    account.onPrint = [this](report::TextElement&, std::string& text) {
        text = RequestBankAccountText(headerText("DEVIZANEM"), RowText(q_sz_banksz, "IBAN"), text);
    };
}

void DijbekerLayout::QuickRepBeforePrint() {
    RequestLayout::QuickRepBeforePrint();
    // The titles depend on the opened header, so each run replaces the fixed title given to the
    // constructor.
    const RequestTitles titles = RequestTitlesOf(headerText("MOZGASKOD"), DocTypeCode);
    title = titles.title;
    caption("qrl_cim") = titles.title;
    caption("qrl_bruttocim") = titles.caption;
    // The frame's end texts are the type's end text and then the storno's note and the
    // preview's lines: a request keeps the end text alone.
    auto& memo = *static_cast<report::Memo*>(findElement("QRMemo1"));
    // This must equal the number of lines the base has just appended: a storno previewed with two
    // preview lines loses its last three. The min keeps the unsigned subtraction from wrapping
    // when the memo is shorter than that.
    const std::size_t added = (isStorno() ? 1 : 0) + (IsPreview ? PreviewLines().size() : 0);
    memo.lines.resize(memo.lines.size() - std::min(added, memo.lines.size()));
    showAll(*this, {"qrl_devizanem", "qrdb_devizanem", "qrl_arfolyam", "qrdb_arfolyam"},
            !IsForintDocument(headerText("DEVIZANEM")));
    loadSignature();
}

void DijbekerLayout::loadSignature() {
    // Clearing first keeps a signature from an earlier run off a document that has none.
    i_alairas->clear();
    if (td.HasDocTypePicture) {
        const std::string file = text::trim(RowText(td.q_szbiztip, "KEPFILE"));
        std::error_code error;
        // With the error code argument a failed file lookup counts as no signature instead of
        // throwing.
        if (!file.empty() && std::filesystem::is_regular_file(td.ProgramPath + file, error))
            i_alairas->load(td.ProgramPath + file);
    }
    // Tests the loaded picture, not the file name, so a file that yields no picture also gets the
    // plain layout. With a picture the memo stops 10 units left of it and the band grows to 74 +
    // 60 + 2 = 136; without one the memo takes the full width and the height is 110.
    const bool hasSignature = !i_alairas->picture.isNull();
    findElement("QRMemo1")->box.width = hasSignature ? kSignature.left - 10 : kPageWidth;
    summaryBand().height = hasSignature ? kSignature.top + kSignature.height + 2 : kSummaryHeight;
}

std::string DijbekerLayout::lineMask() const {
    return core::NumberFormatMask(15, static_cast<int>(headerNumber("KEREKINPUT")), true, true);
}

void DijbekerLayout::titleBeforePrint() {
    faxRow_ = FaxOrSwiftRow(RowText(q_sz_banksz, "DEVIZANEM"), RowText(q_sz_banksz, "BIC"),
                            RowText(q_ceg, "FAX"));
    caption("qrl_fax") = faxRow_.caption;
    showAll(*this, {"qrl_fax", "qrdb_fax"}, faxRow_.shown);
}

void DijbekerLayout::summaryBeforePrint() {
    const std::string currency = headerText("DEVIZANEM");
    // Parsing the labels bases the payable on the rounded totals the page shows. Its words are
    // then made from the payable text itself, so figure and words agree.
    const std::string payable = payableText(core::ParseNumber(caption("qrl_sumnetto")),
                                            core::ParseNumber(caption("qrl_sumafa")),
                                            core::ParseNumber(caption("qrl_sumbrutto")));
    caption("qrl_aruertek") = payable;
    caption("qrl_aruertekbetu") = RequestWords(core::ParseNumber(payable), currency);
    // The requested amount comes from the header's BRUTTO and does not depend on the printed line
    // totals.
    const double requested = headerNumber("BRUTTO");
    caption("qrl_brutto") = text::formatFloat(RequestAmountMask(currency), requested);
    caption("qrl_bruttobetu") = RequestWords(requested, currency);
}

}  // namespace zerib::printing
