/*
 * Lays out and fills an A4 list that prints one line per row of the query it is given. The
 * constructor builds the bands once; labels whose text depends on the run start empty and are
 * filled later by SetRun and QuickRepBeforePrint. SetRun has to come before printing, because it
 * also stores the flag that QuickRepBeforePrint, hooked to beforePrint, applies to the document
 * column. The query and the Td are held by reference, so both must outlive the report.
 */
#include "taxreporting/ui/qr_intrastat.h"

#include "core/dat.h"
#include "core/logosize.h"
#include "platform/db/query.h"
#include "taxreporting/intrastat.h"

namespace zerib::taxreporting {

namespace {

constexpr const char* kWholeMask = "###,###,###";
constexpr const char* kMassMask = "###,###,###.###";

// A template, because data fields and summary expressions both pass through it; it returns the
// same field, so the call can wrap the add call directly.
template <class Field>
Field& rightAligned(Field& field, const char* mask) {
    field.align = report::Align::Right;
    field.mask = mask;
    return field;
}

}  // namespace

Tqrintrastat::Tqrintrastat(core::Td& td, db::Query& rows)
    : report::Report("Intrastat lista"), td_(td), rows_(rows), companyRows_(td.q_ceg) {
    page = report::PageSetup::a4();
    font.size = 8;
    setDataSource(rows);

    report::Band& header = addBand(report::BandType::PageHeader, "PageHeaderBand1", 110);
    // The 50 by 50 box is a starting size; QuickRepBeforePrint replaces it once a logo has loaded.
    I_logo = &header.addImage("I_logo", {0, 0, 50, 50});
    report::Label& title = header.addLabel("qrl_cim", {220, 0, 280, 18}, "Intrastat lista");
    title.font().size = 10;
    title.font().bold = true;
    report::DataField& company = header.addDataField("qrdb_cegnev", {0, 54, 300, 14}, "NEV");
    // The report's own source is the Intrastat rows, so the company name needs this separate
    // source over q_ceg; without it NEV would be looked up in the wrong query.
    company.source = &companyRows_;
    company.font().bold = true;
    qrl_idoszak = &header.addLabel("qrl_idoszak", {220, 22, 280, 14}, "");
    qrl_feltetel = &header.addLabel("qrl_feltetel", {0, 72, 500, 14}, "");
    qrl_tipusok = &header.addLabel("qrl_tipusok", {0, 88, 500, 14}, "");
    header.addLabel("qrl_kelte", {520, 0, 70, 14}, "Lista kelte:");
    header.addSystemData("QRSysData1", {592, 0, 126, 14}, report::SystemData::Kind::DateTime);
    header.addLabel("qrl_oldal", {520, 16, 70, 14}, "Oldal:");
    header.addSystemData("QRSysData4", {592, 16, 126, 14}, report::SystemData::Kind::PageNumber);
    header.addLabel("qrl_keszitette_c", {520, 32, 70, 14}, "Készítette:");
    qrl_keszitette = &header.addLabel("qrl_keszitette", {592, 32, 126, 14}, "");

    // The left edges and widths of the three numeric columns (252/100, 356/110, 470/120) recur in
    // the detail and summary bands; change them in all three places or the right-aligned figures
    // no longer line up.
    report::Band& columns = addBand(report::BandType::ColumnHeader, "ColumnHeaderBand1", 18);
    columns.frame.bottom = true;
    columns.addLabel("qrl_sorszam", {0, 2, 30, 14}, "");
    columns.addLabel("qrl_kshkod", {34, 2, 90, 14}, "KSH szám");
    columns.addLabel("qrl_bizonylat", {128, 2, 120, 14}, "Bizonylat");
    columns.addLabel("qrl_mennyiseg", {252, 2, 100, 14}, "Mennyiség").align = report::Align::Right;
    columns.addLabel("qrl_ftertek", {356, 2, 110, 14}, "Ft érték").align = report::Align::Right;
    columns.addLabel("qrl_tomeg", {470, 2, 120, 14}, "Tömeg (kg)").align = report::Align::Right;
    columns.addLabel("qrl_tagallam", {600, 2, 60, 14}, "Tagállam");

    report::Band& detail = addBand(report::BandType::Detail, "DetailBand1", 16);
    detail.addSystemData("qrs_sorszam", {0, 1, 30, 14}, report::SystemData::Kind::DetailNumber);
    detail.addDataField("qrdb_kshkod", {34, 1, 90, 14}, "KSHKOD");
    report::DataField& document =
        detail.addDataField("qrdbt_bizonylat", {128, 1, 120, 14}, "TIPUS");
    // The field itself yields TIPUS; the handler appends BIZONYLAT of the row being printed, so
    // type "SZ" with number "123" prints as "SZ 123". It reads rows_ directly and so depends on
    // the query standing on the printed row.
    document.onPrint = [this](report::TextElement&, std::string& text) {
        text += " " + rows_.FieldByName("BIZONYLAT").AsString();
    };
    rightAligned(detail.addDataField("qrdb_mennyiseg", {252, 1, 100, 14}, "MENNYISEG"), kWholeMask);
    rightAligned(detail.addDataField("qrdb_ftertek", {356, 1, 110, 14}, "FTERTEK"), kWholeMask);
    rightAligned(detail.addDataField("qrdb_tomeg", {470, 1, 120, 14}, "TOMEG"), kMassMask);
    detail.addDataField("qrdb_tagallam", {600, 1, 60, 14}, "TAGALLAM");

    report::Band& summary = addBand(report::BandType::Summary, "SummaryBand1", 40);
    summary.frame.top = true;
    summary.addLabel("qrl_osszes", {34, 4, 90, 14}, "Összes tétel:");
    summary.addExpression("qre_tetel", {128, 4, 60, 14}, "COUNT");
    rightAligned(summary.addExpression("qre_mennyiseg", {252, 4, 100, 14}, "SUM(MENNYISEG)"),
                 kWholeMask);
    rightAligned(summary.addExpression("qre_ftertek", {356, 4, 110, 14}, "SUM(FTERTEK)"),
                 kWholeMask);
    rightAligned(summary.addExpression("qre_tomeg", {470, 4, 120, 14}, "SUM(TOMEG)"), kWholeMask);
    summary.addLabel("qrl_lapszoveg", {34, 22, 420, 14},
                     "Ha egy lapra 5 tétel kerül, akkor az összesen kitöltendő lapok száma:");
    // Filled just before printing, when the row count of the query is asked for.
    qrl_lapok = &summary.addLabel("qrl_lapok", {470, 22, 60, 14}, "");

    report::Band& footer = addBand(report::BandType::PageFooter, "PageFooterBand1", 16);
    footer.addLabel("qrl_nev", {0, 2, 120, 12}, "qr_intrastat").font().size = 6;

    beforePrint = [this](report::Report&) { QuickRepBeforePrint(); };
}

// Callable again for another run: it overwrites the captions. The column switch is merely stored
// here and takes effect in QuickRepBeforePrint.
void Tqrintrastat::SetRun(const std::string& period, const std::string& conditions,
                          const std::string& typeList, bool perDocument) {
    qrl_idoszak->caption = period;
    qrl_feltetel->caption = conditions;
    qrl_tipusok->caption = typeList;
    qrl_keszitette->caption = td_.LoginUserName;
    perDocument_ = perDocument;
}

void Tqrintrastat::QuickRepBeforePrint() {
    // The page header prints the company name from this query, so it must be open by now; one that
    // is already open is left as it is.
    if (!td_.q_ceg.Active()) core::Td::ReopenQuery(td_.q_ceg);
    // The heading and the field are found by the names given in the constructor. A renamed element
    // would be skipped silently and stay visible. Assigning the flag both ways brings the column
    // back when a later run wants it.
    for (const char* name : {"qrl_bizonylat", "qrdbt_bizonylat"})
        if (report::Element* element = findElement(name)) element->visible = perDocument_;
    qrl_lapok->caption = std::to_string(IntrastatSheetCount(rows_.RecordCount()));
    const core::LogoPlacement logo = core::ListLogo(td_);
    // Cleared first, so that a run without a logo file, or with one that fails to load, does not
    // print the previous picture.
    I_logo->clear();
    if (logo.File.empty() || !I_logo->load(logo.File)) return;
    I_logo->box.width = logo.Width;
    I_logo->box.height = logo.Height;
}

}  // namespace zerib::taxreporting
