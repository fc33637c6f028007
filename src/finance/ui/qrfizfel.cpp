/*
 * Lays out one payment reminder per customer and totals its invoices per currency while the rows
 * print. The group header fills the letter head and empties totals_, each detail row adds its
 * amounts, and the group footer prints the totals, followed by the letter text. The rows of
 * q_lista have to come sorted by name and code, because a change in either starts a new letter.
 * The letter head is a class of its own that puts its labels on whatever band it is given, so
 * other letters can use it too.
 */
#include "finance/ui/qrfizfel.h"

#include "core/dat.h"
#include "finance/fizfel.h"
#include "finance/komplevel.h"
#include "platform/report/pagesetup.h"

namespace zerib::finance {

namespace {

constexpr double kRowQrfizfel = 14;
constexpr const char* kAmountMaskQrfizfel = "###,###,###,###.###";
// Differs from the row mask only in the 0 at the units place, which asks for a digit there, so
// that a total of nothing still shows as 0.
constexpr const char* kTotalMask = "###,###,###,##0.###";

}  // namespace

// Adds the labels to the band and keeps pointers to those that Fill changes, so the band has to
// outlive this object. Each party takes five lines, the last one ending 78 below top: with top 4
// that is 82, which fits a band 100 high.
LetterHeadLabels::LetterHeadLabels(report::Band& band, double top) {
    auto party = [&](const char* prefix, double x, const char* caption, Party& p) {
        const std::string n(prefix);
        band.addLabel(n + "_cim", {x, top, 60, kRowQrfizfel}, caption);
        p.nev = &band.addLabel(n + "_nev", {x + 62, top, 260, kRowQrfizfel}, "");
        p.irszam = &band.addLabel(n + "_irszam", {x + 62, top + 16, 40, kRowQrfizfel}, "");
        p.varos = &band.addLabel(n + "_varos", {x + 104, top + 16, 200, kRowQrfizfel}, "");
        p.utca = &band.addLabel(n + "_utca", {x + 62, top + 32, 260, kRowQrfizfel}, "");
        band.addLabel(n + "_szlcim", {x + 62, top + 48, 70, kRowQrfizfel}, "Számlaszám:");
        p.szamlaszam =
            &band.addLabel(n + "_szamlaszam", {x + 134, top + 48, 190, kRowQrfizfel}, "");
        band.addLabel(n + "_adocim", {x + 62, top + 64, 70, kRowQrfizfel}, "Adószám:");
        p.adoszam = &band.addLabel(n + "_adoszam", {x + 134, top + 64, 190, kRowQrfizfel}, "");
    };
    // A party is 324 wide (134 + 190), so the second one at 360 clears the first and ends at 684.
    party("szallito", 0, "Szállító:", own_);
    party("vevo", 360, "Vevő:", customer_);
    // These are second names for labels that Fill writes, so a caption set through them lasts only
    // until the next Fill.
    vevo = customer_.nev;
    L_szamlaszam = own_.szamlaszam;
}

// Both parties are fetched anew and every caption is overwritten at each call, so nothing of the
// previous customer stays in the head.
void LetterHeadLabels::Fill(core::Td& td, const std::string& customerCode) {
    const auto show = [](const LetterParty& p, Party& l) {
        l.nev->caption = p.Nev;
        l.irszam->caption = p.Irszam;
        l.varos->caption = p.Varos;
        l.utca->caption = p.Utca;
        l.szamlaszam->caption = p.Szamlaszam;
        l.adoszam->caption = p.Adoszam;
    };
    show(OwnCompany(td), own_);
    show(LetterPartner(td, customerCode), customer_);
}

// The group key joins name and code, so two customers both called Alfa with codes 01 and 02 get
// separate letters. As the band is created while head_ is being initialized, the body has to look
// it up by its name.
TQR_fizfel::TQR_fizfel(core::Td& td)
    : report::Report(kFizfelTitle),
      q_lista(td.db1, "q_lista"),
      header(*this, td),
      td_(td),
      head_(addGroup("GroupHeaderBand1", "UGYFELNEV + UGYFELKOD", 100), 4) {
    page = report::PageSetup::a4();
    options.printIfEmpty = true;
    options.firstPageHeader = true;
    options.lastPageFooter = true;
    font.family = "Arial";
    font.size = 8;
    setDataSource(q_lista);

    // The title is a memo of its own: "fizfel_cim.txt" may give it several lines.
    header.qrs_cim->visible = false;
    M_CIM = &header.band->addMemo("M_CIM", {200, 4, 300, 40});
    M_CIM->font().bold = true;
    M_CIM->font().size = 12;
    // The title is asked for whenever the header band prints and not once in the constructor.
    header.band->beforePrint = [this](report::Band&, bool&) {
        M_CIM->lines = ReminderTitle(td_.ProgramPath);
    };
    // Stays blank unless the caller sets the caption of L_egyeb before the run.
    report::Band& remarks = header.band->addChild("ChildBand3", 18);
    L_egyeb = &remarks.addLabel("L_egyeb", {0, 2, 700, kRowQrfizfel}, "");

    auto& group = static_cast<report::GroupBand&>(*findBand("GroupHeaderBand1"));
    group.forceNewPage = true;
    // Runs before the detail rows of the letter, so both the head and the totals start afresh for
    // this customer.
    group.beforePrint = [this](report::Band&, bool&) {
        head_.Fill(td_, q_lista.FieldByName("UGYFELKOD").AsString());
        totals_.clear();
    };
    report::Band& greeting = group.addChild("ChildBand1", 40);
    greeting.addLabel("QRLabel_tisztelt", {0, 4, 300, kRowQrfizfel}, "Tisztelt Partnerünk !");
    L_REM1 = &greeting.addLabel("L_REM1", {0, 22, 700, kRowQrfizfel}, "");

    // Greeting and titles form a chain of child bands under the group header, which puts them
    // between the letter head and the first invoice.
    report::Band& titles = greeting.addChild("ChildBand2", 32);
    titles.frame.bottom = true;
    // Each title has its own top because the payment column has two levels: "Utalt összeg" at 2
    // stands above "Tartozik" and "Követel" at 16, the titles of PBEVETEL and PKIADAS.
    struct Title {
        const char* name;
        double left, top;
        const char* text;
    };
    const Title captions[] = {
        {"qrl_azon", 0, 2, "Számla azonosító"},   {"qrl_telj", 130, 2, "Telj.kelte"},
        {"qrl_fizhat", 190, 2, "Fiz.határidő"},   {"qrl_kelt", 250, 2, "Számla kelte"},
        {"qrl_osszeg", 310, 2, "Számla Összege"}, {"qrl_utalt", 400, 2, "Utalt összeg"},
        {"qrl_tartozik", 380, 16, "Tartozik"},    {"qrl_kovetel", 450, 16, "Követel"},
        {"qrl_ido", 530, 2, "Utalás ideje"},      {"qrl_elteres", 600, 2, "Eltérés"}};
    for (const Title& t : captions)
        titles.addLabel(t.name, {t.left, t.top, 80, kRowQrfizfel}, t.text);

    report::Band& detail = addBand(report::BandType::Detail, "DetailBand1", 16);
    detail.addDataField("qrdb_tipus", {0, 1, 26, kRowQrfizfel}, "TIPUS");
    detail.addDataField("qrdb_szamlaszam", {28, 1, 100, kRowQrfizfel}, "SZAMLASZAM").shrinkToFit =
        true;
    detail.addDataField("qrdb_teljkelt", {130, 1, 58, kRowQrfizfel}, "TELJKELT");
    detail.addDataField("qrdb_fizhatido", {190, 1, 58, kRowQrfizfel}, "FIZHATIDO");
    detail.addDataField("qrdb_szamlakelt", {250, 1, 58, kRowQrfizfel}, "SZAMLAKELT");
    detail.addDataField("qrdb_pteljkelt", {530, 1, 58, kRowQrfizfel}, "PTELJKELT");
    // Each box is 68 wide in steps of at least 70, so right-aligned amounts in neighbouring
    // columns never touch.
    for (const auto& [name, left, field] : {std::tuple{"qrdb_bevetel", 310.0, "BEVETEL"},
                                            {"qrdb_pbevetel", 380.0, "PBEVETEL"},
                                            {"qrdb_pkiadas", 450.0, "PKIADAS"},
                                            {"qrdb_kiadas", 600.0, "KIADAS"}}) {
        report::DataField& f = detail.addDataField(name, {left, 1, 68, kRowQrfizfel}, field);
        f.mask = kAmountMaskQrfizfel;
        f.align = report::Align::Right;
    }

    report::Band& footer = group.addFooter("GroupFooterBand1", 20);
    footer.frame.top = true;
    footer.addLabel("qrl_osszesen", {0, 3, 80, kRowQrfizfel}, "Összesen:");
    // A customer's invoices may be in several currencies: one total line per currency.
    report::Memo& asked = footer.addMemo("qre_bevetel", {250, 3, 128, kRowQrfizfel});
    report::Memo& owed = footer.addMemo("qre_kiadas", {540, 3, 128, kRowQrfizfel});
    // The right edges match the detail columns: 250 + 128 = 378 = 310 + 68 for BEVETEL, and 540 +
    // 128 = 668 = 600 + 68 for KIADAS. Both memos stretch, as every further currency needs another
    // line.
    for (report::Memo* memo : {&asked, &owed}) {
        memo->align = report::Align::Right;
        memo->stretch = true;
    }
    // The binding refers into the map, so += changes the stored sums, and a currency seen for the
    // first time starts from zero. HUF rows of 100 and 200 and an EUR row of 50 give HUF 300 and
    // EUR 50. A row counts when its band prints, so each one has to print exactly once.
    detail.beforePrint = [this](report::Band&, bool&) {
        auto& [bevetel, kiadas] = totals_[q_lista.FieldByName("DEVIZANEM").AsString()];
        bevetel += q_lista.FieldByName("BEVETEL").AsFloat();
        kiadas += q_lista.FieldByName("KIADAS").AsFloat();
    };
    // Both lists are filled in one pass over the map, so their currencies come in the same order,
    // sorted by code.
    footer.beforePrint = [this, &asked, &owed](report::Band&, bool&) {
        std::vector<std::pair<std::string, double>> bevetel, kiadas;
        for (const auto& [currency, sums] : totals_) {
            bevetel.emplace_back(currency, sums.first);
            kiadas.emplace_back(currency, sums.second);
        }
        asked.setText(LetterBalancesText(bevetel, kTotalMask));
        owed.setText(LetterBalancesText(kiadas, kTotalMask));
        totals_.clear();
    };
    // As a child of the footer the text comes after the totals and closes each letter.
    report::Band& text = footer.addChild("ChildBand4", 20);
    M_rizsa = &text.addMemo("M_rizsa", {0, 4, 700, kRowQrfizfel});
    M_rizsa->wordWrap = true;
    M_rizsa->stretch = true;
    // letterText is read only at printing, so it may still be set after the constructor, up to the
    // start of the run.
    text.beforePrint = [this](report::Band&, bool&) {
        M_rizsa->lines = ReminderLetterText(td_.ProgramPath, letterText);
    };

    // The totals need no reset here, because each group header empties them.
    beforePrint = [this](report::Report&) { header.BeforePrint(td_.LoginUserName); };
}

}  // namespace zerib::finance
