/*
 * Prints the customer balance list: invoices on the left, the payments against them on the right,
 * grouped by customer and currency. Detail cells are formatted by addNumber from the current row
 * of q_lista. The group footer's cells, set up by addSum, print the column sums and at the same
 * moment add them to totals_, by column and currency. The summary then reads totals_, so it
 * depends on the footers having printed before it, and the report's beforePrint empties totals_
 * for each run.
 */
#include "finance/ui/qregyenleg2.h"

#include "core/altproc.h"
#include "core/dat.h"
#include "finance/egyenleg2.h"
#include "platform/db/statement.h"
#include "platform/report/pagesetup.h"
#include "platform/text/floatformat.h"
#include "platform/text/utf8.h"

namespace zerib::finance {

namespace {

constexpr const char* kForintMask = "###,###,###,##0";
// With no 0 digit in it, this mask leaves a zero amount as an empty cell; addNumber picks it for
// some of the forint columns.
constexpr const char* kForintBlankZeroMask = "###,###,###,###";
constexpr const char* kCurrencyMask = "###,###,###,##0.00";
constexpr double kRowQregyenleg2 = 14;

}  // namespace

TQR_egyenleg2::TQR_egyenleg2(core::Td& td)
    : report::Report("Vevő egyenleg"), q_lista(td.db1, "q_lista"), header(*this, td), td_(td) {
    page = report::PageSetup::a4(report::Orientation::Landscape);
    options.printIfEmpty = true;
    options.firstPageHeader = true;
    options.lastPageFooter = true;
    font.family = "Arial";
    font.size = 7;
    setDataSource(q_lista);
    // Not a label of its own but the header's qrl_idoszak, so text written through L_hivparam
    // appears in the header's place for it.
    L_hivparam = header.qrl_idoszak;
    L_CEG = &header.band->addLabel("L_CEG", {0, 62, 400, 12}, "");

    report::Band& titles = header.band->addChild("ChildBand1", 34);
    titles.frame.bottom = true;
    L_ugyfeloldal = &titles.addLabel("L_ugyfeloldal", {0, 2, 300, 12}, "");
    titles.addLabel("qrl_penzugyi", {520, 2, 300, 12}, " Pénzügyi oldal:");
    struct Title {
        const char* name;
        double left;
        const char* text;
    };
    const Title captions[] = {{"qrl_tip", 0, "Tip."},
                              {"qrl_szamlaszam", 26, "Számlaszám"},
                              {"qrl_bizonylat", 126, "Bizonylatszám"},
                              {"qrl_teljkelt", 186, "Telj. kelte"},
                              {"qrl_fizmod", 240, "Fiz.m."},
                              {"qrl_fizhatido", 266, "Fiz.határidő"},
                              {"qrl_fertek", 320, "+-Érték"},
                              {"qrl_ptipus", 430, "Ptipus"},
                              {"qrl_pbizonylat", 480, "Pbizonylat"},
                              {"qrl_pteljkelt", 530, "Telj. kelte"},
                              {"qrl_pertek", 584, "+-Érték"},
                              {"qrl_sconto", 694, "Sconto"},
                              {"qrl_knap", 770, "K. nap"},
                              {"qrl_tartozas", 810, "Tartozás"},
                              {"qrl_lejart", 890, "Lejárt tartozás"}};
    for (const Title& t : captions) titles.addLabel(t.name, {t.left, 18, 80, 12}, t.text);

    // The currency is part of the key, so a customer with invoices in HUF and EUR gets two groups
    // and no footer sum mixes currencies. The rows must arrive with equal keys together, or one
    // customer's balance would be split over several footers.
    report::GroupBand& group =
        addGroup("GroupHeaderBand1", "UGYFELNEV + UGYFELKOD + DEVIZANEM", 16);
    group.font().bold = true;
    group.addLabel("qrl_ugyfel", {0, 2, 40, kRowQregyenleg2}, "Ügyfél:");
    group.addDataField("qrdb_ugyfelkod", {42, 2, 60, kRowQregyenleg2}, "UGYFELKOD");
    group.addDataField("qrdb_ugyfelnev", {104, 2, 300, kRowQregyenleg2}, "UGYFELNEV");
    group.addLabel("qrl_pfjsz", {420, 2, 40, kRowQregyenleg2}, "PFJSZ:");
    L_pfjsz = &group.addLabel("L_pfjsz", {462, 2, 250, kRowQregyenleg2}, "");
    group.beforePrint = [this](report::Band&, bool&) {
        // Looks the account up once per group, by the customer code of the row the group starts
        // with. When no row is found the caption is emptied, since otherwise the previous
        // customer's account would stay on the label.
        db::Statement holder(td_.db1, kHolderAccount);
        holder.setParam("KOD", q_lista.FieldByName("UGYFELKOD").AsString());
        holder.open();
        L_pfjsz->caption =
            holder.fetch() ? StatementBankAccountText(holder.value("PFJSZ").asString()) : "";
        holder.close();
    };

    report::Band& detail = addBand(report::BandType::Detail, "DetailBand1", kRowQregyenleg2);
    const std::pair<const char*, std::pair<double, const char*>> texts[] = {
        {"qrdb_tipus", {0, "TIPUS"}},           {"qrdb_szamlaszam", {26, "SZAMLASZAM"}},
        {"qrdb_bizonylat", {126, "BIZONYLAT"}}, {"qrdb_teljkelt", {186, "TELJKELT"}},
        {"qrdb_fizmod", {240, "FIZMOD"}},       {"qrdb_fizhatido", {266, "FIZHATIDO"}},
        {"qrdb_devizanem", {400, "DEVIZANEM"}}, {"qrdb_pbizonylat", {480, "PBIZONYLAT"}},
        {"qrdb_pteljkelt", {530, "PTELJKELT"}}, {"qrdb_pdevizanem", {664, "PDEVIZANEM"}}};
    for (const auto& [name, place] : texts)
        detail.addDataField(name, {place.first, 0, 60, kRowQregyenleg2}, place.second).shrinkToFit =
            true;
    // The desk's code before a cash item's kind, the bank's before the others.
    detail.addDataField("qrdb_ptipus", {430, 0, 48, kRowQregyenleg2}, "PTIPUS").onPrint =
        [this](report::TextElement&, std::string& text) {
            // The second letter decides: PP+ has a P there and takes PENZTARKOD, while SUM has a U
            // and takes BANKKOD. The length test comes first so that an empty or one-letter type
            // is not indexed past its end.
            const bool cash = text.size() > 1 && text[1] == 'P';
            text = q_lista.FieldByName(cash ? "PENZTARKOD" : "BANKKOD").AsString() + " " + text;
        };
    addNumber(detail, "qrdb_fertek", 320, "F_ERTEK");
    addNumber(detail, "qrdb_pertek", 584, "P_ERTEK");
    addNumber(detail, "qrdb_sertek", 694, "S_ERTEK");
    addNumber(detail, "qrdb_tartozas", 810, "PTARTOZAS");
    addNumber(detail, "qrdb_lejart", 890, "PTARTHTUL");
    report::DataField& days =
        detail.addDataField("qrdb_knap", {764, 0, 40, kRowQregyenleg2}, "KNAP");
    days.mask = "#,###";
    days.align = report::Align::Right;

    report::Band& footer = group.addFooter("GroupFooterBand1", 18);
    footer.frame.top = true;
    footer.addDataField("qrdb_fnev", {0, 2, 200, kRowQregyenleg2}, "UGYFELNEV").shrinkToFit = true;
    footer.addLabel("qrl_egyenlege", {204, 2, 50, kRowQregyenleg2}, "egyenlege:");
    // What the partner owes: the invoices less what paid them and the cash discounts let go.
    report::ExpressionField& balance = footer.addExpression(
        "qre_egyenlege", {250, 2, 70, kRowQregyenleg2}, "SUM(F_ERTEK - P_ERTEK - S_ERTEK)");
    // Lets the next group start from zero. An invoice of 1,000 with 700 paid and a discount of 50
    // leaves 1,000 - 700 - 50 = 250 in this field.
    balance.resetAfterPrint = true;
    balance.align = report::Align::Right;
    // Replaces the expression's own text, because the amount needs the group's currency after it.
    // This field uses the two-decimal mask for forint as well, unlike the column sums beside it.
    balance.onPrint = [this, &balance](report::TextElement&, std::string& text) {
        text = text::formatFloat(kCurrencyMask, balance.value().asNumber()) + " " +
               q_lista.FieldByName("DEVIZANEM").AsString();
    };
    // Only the first element names std::tuple; the type of the list is deduced from it, and the
    // braces that follow are converted to that type. The positions repeat those of the detail
    // columns, so each sum stands under its column.
    for (const auto& [name, left, field] : {std::tuple{"qre_fertek", 320.0, "F_ERTEK"},
                                            {"qre_pertek", 584.0, "P_ERTEK"},
                                            {"qre_sertek", 694.0, "S_ERTEK"},
                                            {"qre_tartozas", 810.0, "PTARTOZAS"},
                                            {"qre_lejart", 890.0, "PTARTHTUL"}})
        addSum(footer, name, left, field);

    report::Band& summary = addBand(report::BandType::Summary, "SummaryBand1", 36);
    summary.frame.top = true;
    summary.addLabel("qrl_mindosszesen", {0, 2, 90, kRowQregyenleg2}, "Egyenleg összesen:");
    L_mindosszesen = &summary.addLabel("L_mindosszesen", {92, 2, 600, kRowQregyenleg2}, "");
    // Each column's total per currency, one line each: the sums of the holders' printed sums.
    std::vector<std::pair<report::Memo*, std::string>> totals;
    for (const auto& [name, left, field] : {std::tuple{"qrs_fertek", 320.0, "F_ERTEK"},
                                            {"qrs_pertek", 584.0, "P_ERTEK"},
                                            {"qrs_sertek", 694.0, "S_ERTEK"},
                                            {"qrs_tartozas", 810.0, "PTARTOZAS"},
                                            {"qrs_lejart", 890.0, "PTARTHTUL"}}) {
        report::Memo& m = summary.addMemo(name, {left, 2, 76, kRowQregyenleg2});
        m.align = report::Align::Right;
        m.shrinkToFit = true;
        m.stretch = true;
        totals.emplace_back(&m, field);
    }
    // The vector totals is local to the constructor, so the lambda keeps a copy of it for print
    // time; totals_ is the member that the footers fill. A column holding 300 in HUF and 20 in EUR
    // gets two lines, and one without sums stays empty. The memos are cleared first because add
    // would otherwise append to the lines of an earlier run.
    summary.beforePrint = [this, totals](report::Band&, bool&) {
        for (const auto& [memo, field] : totals) {
            memo->clear();
            for (const auto& [currency, sum] : totals_[field])
                memo->add(text::formatFloat(currency == "HUF" ? kForintMask : kCurrencyMask, sum) +
                          " " + currency);
        }
    };

    // A preview followed by a print goes through the footers twice; without the clear the summary
    // of the second run would show doubled totals.
    beforePrint = [this](report::Report&) {
        header.BeforePrint(td_.LoginUserName);
        totals_.clear();
    };
}

// Adds a right-aligned amount cell whose text is rebuilt at print time from the current row,
// because the mask depends on the row's currency. The column name is copied into the callback,
// which runs long after this method has returned.
void TQR_egyenleg2::addNumber(report::Band& band, const char* name, double left,
                              const char* field) {
    report::DataField& f = band.addDataField(name, {left, 0, 76, kRowQregyenleg2}, field);
    f.align = report::Align::Right;
    f.shrinkToFit = true;
    const std::string column = field;
    f.onPrint = [this, column](report::TextElement&, std::string& text) {
        const bool forint = text::trim(q_lista.FieldByName("DEVIZANEM").AsString()) == "HUF";
        // The C row shows the invoice's payments and discounts together in both columns.
        const bool total = q_lista.FieldByName("PTIPUS").AsString() == "SUM" &&
                           (column == "P_ERTEK" || column == "S_ERTEK");
        // On a SUM row the P_ERTEK and S_ERTEK cells both show PRESZSUM. This changes the printed
        // text only: the footer expressions add up the fields themselves, so PRESZSUM does not
        // enter the balance.
        const double value = q_lista.FieldByName(total ? "PRESZSUM" : column).AsFloat();
        const bool blankZero =
            total || column == "S_ERTEK" || column == "PTARTOZAS" || column == "PTARTHTUL";
        // Currency is tested first, so a zero in EUR prints as 0.00 in any column. In forint a
        // zero F_ERTEK prints as 0, while a zero S_ERTEK or PTARTOZAS leaves the cell blank.
        text = text::formatFloat(!forint     ? kCurrencyMask
                                 : blankZero ? kForintBlankZeroMask
                                             : kForintMask,
                                 value);
    };
}

// Adds a footer cell that sums one column over the group. Its callback has a side effect, the
// entry in totals_, so a footer cell that did not print would also be absent from the summary.
void TQR_egyenleg2::addSum(report::Band& band, const char* name, double left,
                           const char* field) {
    report::ExpressionField& e =
        band.addExpression(name, {left, 2, 76, kRowQregyenleg2}, "SUM(" + std::string(field) + ")");
    e.align = report::Align::Right;
    e.shrinkToFit = true;
    e.resetAfterPrint = true;
    // The callback reads the expression's value while the footer prints, before resetAfterPrint
    // clears it for the next group. The currency is trimmed because it serves as the key in
    // totals_, where padded and plain codes would make two entries.
    e.onPrint = [this, &e, column = std::string(field)](report::TextElement&, std::string& text) {
        const std::string currency = text::trim(q_lista.FieldByName("DEVIZANEM").AsString());
        const bool forint = currency == "HUF";
        // Rounded to what the mask shows before it is added, so the summary equals the sum of the
        // printed footers. Two forint groups of 10.4 print as 10 and 10 and total 20, whereas the
        // unrounded 20.8 would print as 21.
        const double printed = core::RoundDecimals(forint ? 0 : 2, e.value().asNumber());
        text = text::formatFloat(forint ? kForintMask : kCurrencyMask, printed);
        totals_[column][currency] += printed;
    };
}

}  // namespace zerib::finance
