/*
 * Prints cost-centre movements with a running balance, one centre to a page. SetRun only stores
 * the centre and the period; the report's beforePrint opens q_lista for the centre and hands the
 * period to the page header, and the two closing hooks shut the query again. Within a group the
 * header zeroes RunningSum, each detail line adds its delta and the footer prints the result, so
 * the calculation depends on the order of the bands.
 */
#include "finance/ui/qr_tagi.h"

#include "core/dat.h"
#include "finance/tagi.h"
#include "platform/report/pagesetup.h"
#include "platform/text/floatformat.h"
#include "platform/text/utf8.h"

namespace zerib::finance {

namespace {

constexpr const char* kAmountMask = "###,###,###,##0";

// The cast to double is exact up to 2^53, far above the twelve digits of the mask.
std::string amountText(std::int64_t value) {
    return text::formatFloat(kAmountMask, static_cast<double>(value));
}

report::Label& amountLabel(report::Band& band, const char* name, report::Box box) {
    report::Label& label = band.addLabel(name, box, "");
    label.align = report::Align::Right;
    return label;
}

}  // namespace

Tqrtagi::Tqrtagi(core::Td& td)
    : report::Report(kTagiCaption), q_lista(td.db1, "q_lista"), header(*this, td), td_(td) {
    page = report::PageSetup::a4(report::Orientation::Portrait);
    options.printIfEmpty = true;
    font.size = 8;
    setDataSource(q_lista);

    report::Band& columns = addBand(report::BandType::ColumnHeader, "ColumnHeaderBand1", 30);
    columns.frame.bottom = true;
    columns.addLabel("QRLabel1", {0, 0, 150, 12}, "Pénzügyi ");
    columns.addLabel("QRLabel2", {0, 14, 150, 12}, "dátum,           bizonylat");
    columns.addLabel("QRLabel3", {130, 0, 190, 12}, "Zerib bizonylat");
    columns.addLabel("QRLabel4", {130, 14, 190, 12}, "típus,     dátum,     számlaszám");
    columns.addLabel("QRLabel5", {330, 14, 150, 12}, "Ügyfél neve");
    columns.addLabel("QRLabel6", {480, 14, 100, 12}, "Nettó összeg").align = report::Align::Right;

    report::GroupBand& group = addGroup("QRGroup1", "KTSGHELY", 22);
    group.forceNewPage = true;
    group.addDataField("QRDBText1", {0, 4, 300, 14}, "NEV").font().bold = true;
    L_nyito = &amountLabel(group, "L_nyito", {590, 4, 100, 14});
    group.beforePrint = [this](report::Band&, bool&) {
        // Restarts at 0 and not at the opening balance, which is worked out separately for
        // display. Without the reset the next centre would carry on from the previous one's total.
        RunningSum = 0;
        L_nyito->caption = amountText(CentreBalanceBefore(
            td_, text::trim(q_lista.FieldByName("KTSGHELY").AsString()), from_));
    };

    report::Band& detail = addBand(report::BandType::Detail, "QRBand3", 14);
    detail.addDataField("QRDBText2", {0, 0, 60, 12}, "TELJKELT");
    detail.addDataField("QRDBText3", {62, 0, 60, 12}, "PBIZONYLAT");
    detail.addDataField("QRDBText4", {130, 0, 30, 12}, "FTIPUS");
    detail.addDataField("QRDBText5", {162, 0, 60, 12}, "SZAMLAKELT");
    detail.addDataField("QRDBText9", {224, 0, 100, 12}, "SZAMLASZAM");
    detail.addDataField("QRDBText6", {330, 0, 150, 12}, "UGYFELNEV");
    L_ertek = &amountLabel(detail, "L_ertek", {480, 0, 100, 12});
    L_egyenleg = &amountLabel(detail, "L_egyenleg", {590, 0, 100, 12});
    detail.beforePrint = [this](report::Band&, bool& print) {
        const std::string ptipus = text::trim(q_lista.FieldByName("PTIPUS").AsString());
        const std::int64_t ertek = q_lista.FieldByName("ERTEK").AsInteger();
        // q_lista is opened by centre alone, so the period is applied here row by row: delta is
        // what the row adds to the balance, prints is whether its line appears.
        const MovementRow row =
            MovementInPeriod(q_lista.FieldByName("TELJKELT").AsString(), ptipus, ertek, from_, to_);
        // Added whatever prints says, so the balance does not depend on the line being shown.
        // Deltas of 1,000 and -400 give balances of 1,000 and 600, and the footer repeats 600.
        RunningSum += row.delta;
        print = row.prints;
        L_ertek->caption = MovementSignText(ptipus) + amountText(ertek);
        L_egyenleg->caption = amountText(RunningSum);
    };

    report::Band& footer = group.addFooter("QRBand4", 20);
    footer.frame.top = true;
    footer.addDataField("QRDBText7", {0, 3, 300, 14}, "NEV");
    footer.addLabel("QRLabel7", {330, 3, 100, 14}, "Összesen");
    L_osszesen = &amountLabel(footer, "L_osszesen", {590, 3, 100, 14});
    footer.beforePrint = [this](report::Band&, bool&) {
        L_osszesen->caption = amountText(RunningSum);
    };

    beforePrint = [this](report::Report&) {
        RunningSum = 0;
        // Opened anew at the start of each run, so SetRun has to be called before it to choose the
        // centre.
        OpenAllocationMovements(q_lista, centre_);
        header.SetPeriod(from_, to_);
        header.BeforePrint(td_.LoginUserName);
    };
    // A run can end as a preview or as a print, so both hooks close the query.
    afterPreview = [this](report::Report&) { q_lista.Close(); };
    afterPrint = [this](report::Report&) { q_lista.Close(); };
}

void Tqrtagi::SetRun(const std::string& Centre, const std::string& From, const std::string& To) {
    // Trimmed so that a centre of blanks counts as empty, which selects every centre.
    centre_ = text::trim(Centre);
    from_ = text::trim(From);
    to_ = text::trim(To);
}

}  // namespace zerib::finance
