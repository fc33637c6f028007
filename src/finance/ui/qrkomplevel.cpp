/*
 * Prints the letter for one offsetting and, while doing so, works out the signed balance and the
 * sentence on who pays it. SetOffsetting opens the items first; when the run starts, the sum is
 * reset and both parties are read, then each detail row adds its amount, and the summary turns the
 * result into text. OffsettingLetterPreview keeps one layout, printer and preview and loads the
 * wanted offsetting into them at each Show.
 */
#include "finance/ui/qrkomplevel.h"

#include "core/customerlookups.h"
#include "core/dat.h"
#include "finance/financeitems.h"
#include "finance/pdat.h"
#include "platform/report/reportpreview.h"
#include "platform/report/reportprinter.h"
#include "platform/text/floatformat.h"
#include "platform/text/utf8.h"

namespace zerib::finance {

namespace {

report::Label& amountLabel(report::Band& band, const char* name, report::Box box) {
    report::Label& label = band.addLabel(name, box, "");
    label.align = report::Align::Right;
    return label;
}

}  // namespace

TQR_komplevel::TQR_komplevel(TP& P)
    : report::Report(kkomplevelTitlePrefix),
      q_level(P.td().db1, "q_level"),
      header(*this, P.td()),
      P_(P) {
    page = report::PageSetup::a4();
    options.printIfEmpty = true;
    font.family = "Arial";
    font.size = 9;
    // The SQL is set once; SetOffsetting only changes the parameter and opens the query again.
    q_level.SQL().Assign({kkomplevel_q_level});
    setDataSource(q_level);

    report::Band& parties = header.band->addChild("ChildBand1", 124);
    // An empty caption leaves out both the caption label and its 64 wide indent. The own company
    // therefore starts at 0, while the partner's lines start at 340 + 64 = 404.
    const auto party = [&parties](const char* prefix, double x, const char* caption,
                                  PartyLabels& labels) {
        const std::string p(prefix);
        if (*caption) parties.addLabel(p + "_cim", {x, 2, 60, 14}, caption);
        const double left = x + (*caption ? 64 : 0);
        labels.nev = &parties.addLabel(p + "_nev", {left, 2, 260, 14}, "");
        labels.irszam = &parties.addLabel(p + "_irszam", {left, 18, 50, 14}, "");
        labels.varos = &parties.addLabel(p + "_varos", {left + 54, 18, 200, 14}, "");
        labels.utca = &parties.addLabel(p + "_utca", {left, 34, 260, 14}, "");
        parties.addLabel(p + "_szamlacim", {left, 50, 70, 14}, "Számlaszám:");
        labels.szamlaszam = &parties.addLabel(p + "_szamlaszam", {left + 74, 50, 190, 14}, "");
        parties.addLabel(p + "_adocim", {left, 66, 70, 14}, "Adószám:");
        labels.adoszam = &parties.addLabel(p + "_adoszam", {left + 74, 66, 190, 14}, "");
    };
    party("ceg", 0, "", ownLabels_);
    party("ugyfel", 340, "Ügyfél:", partnerLabels_);
    report::Band& titles = parties.addChild("ChildBand2", 20);
    titles.frame.bottom = true;
    titles.addLabel("qrl_szamlaszam", {0, 3, 200, 14}, "Számlaszám");
    titles.addLabel("qrl_osszeg", {260, 3, 160, 14}, "Kompenzációs összeg").align =
        report::Align::Right;

    report::Band& detail = addBand(report::BandType::Detail, "DetailBand1", 16);
    detail.addDataField("qrdb_szamlaszam", {0, 1, 250, 14}, "SZAMLASZAM");
    L_egyenleg = &amountLabel(detail, "L_egyenleg", {260, 1, 160, 14});
    detail.addDataField("qrdb_devizanem", {426, 1, 40, 14}, "DEVIZANEM");
    // An item of type kOffsetReceivable counts as plus and every other type as minus. A receivable
    // of 1000 and another item of 400 print as 1000 and -400 and leave 600 in Sum. The type is
    // trimmed so that padding in the field cannot flip the sign. DEVIZANEM plays no part in the
    // addition, so the items of one offsetting have to share a currency.
    detail.beforePrint = [this](report::Band&, bool&) {
        const double ertek = q_level.FieldByName("ERTEK").AsFloat();
        const double egyenleg =
            text::trim(q_level.FieldByName("PTIPUS").AsString()) == kOffsetReceivable ? ertek
                                                                                      : -ertek;
        Sum += egyenleg;
        L_egyenleg->caption = text::formatFloat(kkomplevelSumMask, egyenleg);
    };

    report::Band& summary = addBand(report::BandType::Summary, "SummaryBand1", 56);
    summary.frame.top = true;
    summary.addLabel("qrl_egyenleg", {0, 4, 200, 14}, "Kompenzációs egyenleg:");
    L_osszeg = &amountLabel(summary, "L_osszeg", {260, 4, 160, 14});
    L_deviza = &summary.addLabel("L_deviza", {426, 4, 40, 14}, "");
    L_fizetes = &summary.addLabel("L_fizetes", {0, 28, 700, 14}, "");
    // The amount and the payment sentence use the same formatted text, so the two always agree.
    // The report prints even without rows; the currency is then left blank, as there is no row to
    // read it from.
    summary.beforePrint = [this](report::Band&, bool&) {
        const std::string sum = LetterSumText(Sum);
        L_osszeg->caption = sum;
        L_deviza->caption = q_level.Active() && !q_level.IsEmpty()
                                ? q_level.FieldByName("DEVIZANEM").AsString()
                                : std::string();
        L_fizetes->caption = PaymentSentence(sum, partner_.Nev, own_.Nev);
    };

    // Sum starts from zero at every run, otherwise printing after a preview would double it.
    // fillParties also has to run before the summary, whose sentence needs both names.
    beforePrint = [this](report::Report&) {
        Sum = 0;
        std::string madeBy;
        core::UserDisplayName(P_.td(), P_.td().LoginUserCode, false, madeBy);
        header.BeforePrint(madeBy);
        fillParties();
    };
}

// The trimmed number serves as both title and query parameter. The title is built anew from the
// prefix, so numbers don't pile up over repeated calls. The parties are looked up later, when the
// run starts, from the row that is current then.
void TQR_komplevel::SetOffsetting(const std::string& Pbizonylat) {
    const std::string number = text::trim(Pbizonylat);
    title = kkomplevelTitlePrefix + number;
    core::Td::OpenQueryParams(q_level, {"PBIZONYLAT"}, false, {number});
    q_level.First();
}

void TQR_komplevel::fillParties() {
    own_ = OwnCompany(P_.td());
    // Cleared first, so that an offsetting without items does not show the partner of the previous
    // letter.
    partner_ = LetterParty{};
    // One row is enough to find the partner, which means that all items of an offsetting have to
    // belong to the same customer.
    if (q_level.Active() && !q_level.IsEmpty())
        partner_ = LetterPartner(P_.td(), q_level.FieldByName("UGYFELKOD").AsString());
    const auto show = [](const LetterParty& p, PartyLabels& l) {
        l.nev->caption = p.Nev;
        l.irszam->caption = p.Irszam;
        l.varos->caption = p.Varos;
        l.utca->caption = p.Utca;
        l.szamlaszam->caption = p.Szamlaszam;
        l.adoszam->caption = p.Adoszam;
    };
    show(own_, ownLabels_);
    show(partner_, partnerLabels_);
}

OffsettingLetterPreview::OffsettingLetterPreview(TP& P) : P_(P) {}
// Defined here because the header only declares ReportPrinter and ReportPreview, and unique_ptr
// needs the complete types to delete them.
OffsettingLetterPreview::~OffsettingLetterPreview() = default;

// The reference stays valid as long as this object lives, and it can be asked for before the first
// Show.
TQR_komplevel& OffsettingLetterPreview::Layout() {
    if (!layout_) layout_ = std::make_unique<TQR_komplevel>(P_);
    return *layout_;
}

// The items are loaded before the preview opens. Printer and preview refer to the layout, so it
// has to exist first and live longest: the members are declared in the order layout, printer,
// preview and are destroyed in reverse.
void OffsettingLetterPreview::Show(const std::string& Pbizonylat) {
    TQR_komplevel& layout = Layout();
    layout.SetOffsetting(Pbizonylat);
    if (!printer_) printer_ = std::make_unique<report::ReportPrinter>(layout);
    if (!preview_) preview_ = std::make_unique<report::ReportPreview>(layout, *printer_);
    preview_->show(true);
}

}  // namespace zerib::finance
