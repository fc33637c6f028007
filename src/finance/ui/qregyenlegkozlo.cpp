/*
 * Lays out one balance notice per customer name and adds the balances up from the inside out while
 * the bands print. Three nested groups break on name, on code and on currency, so the rows of
 * q_lista have to arrive sorted in that order. Each currency footer hands its sum to codeText_ and
 * nameBalances_; the code footer and the name footer print what has gathered there and empty it
 * for the next group. The group balance in the summary is not added up here but handed in through
 * SetGroupBalance, which, like SetDetailed, has to be called before printing because both change
 * band heights.
 */
#include "finance/ui/qregyenlegkozlo.h"

#include "core/dat.h"
#include "finance/egyenlegkozlo.h"
#include "platform/report/pagesetup.h"
#include "platform/text/floatformat.h"

namespace zerib::finance {

namespace {

constexpr double kRowQregyenlegkozlo = 14;
constexpr const char* kAmountMaskQregyenlegkozlo = "###,###,###,###.###";

}  // namespace

// head_ is built in the initializer list, and its argument creates the outermost group band on the
// way. That band therefore exists before the constructor body runs, and it is the first group
// added.
TQR_egyenlegkozlo::TQR_egyenlegkozlo(core::Td& td)
    : report::Report(kNoticeTitle),
      q_lista(td.db1, "q_lista"),
      // The notice carries the logo whatever the printer: unlike the lists, it is a letter.
      header(*this, td, {.logoOnMatrix = true}),
      td_(td),
      head_(addGroup("GroupHeaderBand1", "UGYFELNEV", 100), 4) {
    page = report::PageSetup::a4();
    options.printIfEmpty = true;
    font.family = "Arial";
    font.size = 8;
    setDataSource(q_lista);
    header.qrs_cim->font().bold = true;

    // Fetches the band made in the initializer list. The name has to stay the same in both places,
    // as the result is dereferenced without a check.
    auto& name = static_cast<report::GroupBand&>(*findBand("GroupHeaderBand1"));
    name.forceNewPage = true;
    name.beforePrint = [this](report::Band&, bool&) {
        // Fill has to come first: vevo is the same label that Fill writes the plain name into, so
        // the other order would lose the code. With code K01 and name Alfa the line ends up as
        // "K01 Alfa". If a name has several codes, the head shows the one of the row that is
        // current here.
        head_.Fill(td_, q_lista.FieldByName("UGYFELKOD").AsString());
        head_.vevo->caption = q_lista.FieldByName("UGYFELKOD").AsString() + " " +
                              q_lista.FieldByName("UGYFELNEV").AsString();
        nameBalances_.clear();
        codeText_.clear();
    };
    report::Band& sentence = name.addChild("ChildBand1", 24);
    L_REM1 = &sentence.addLabel("L_REM1", {0, 4, 700, kRowQregyenlegkozlo}, "");
    // The titles hang on the sentence band, which hangs on the name header, so they come once per
    // letter head and not once per code or currency.
    titles_ = &sentence.addChild("ChildBand2", 32);
    titles_->frame.bottom = true;
    const std::pair<const char*, std::pair<double, const char*>> captions[] = {
        {"qrl_szamlaszam", {0, "Számlaszám:"}},  {"qrl_telj", {110, "Telj.kelte"}},
        {"qrl_fizhat", {170, "Fiz.határidő"}},   {"qrl_kelt", {230, "Számla kelte"}},
        {"qrl_osszeg", {300, "Számla Összege"}}, {"qrl_utalt", {390, "Utalt összeg"}},
        {"qrl_ido", {470, "Utalás ideje"}},      {"qrl_egyenleg", {550, "Egyenleg"}}};
    for (const auto& [n, place] : captions)
        titles_->addLabel(n, {place.first, 14, 80, kRowQregyenlegkozlo}, place.second);

    // The expression repeats the name before the code, so the code group also closes whenever the
    // name changes.
    code_ = &addGroup("GroupHeaderBand2", "UGYFELNEV + UGYFELKOD", 24);
    report::Label& codeLine = code_->addLabel("L_kod", {0, 4, 700, kRowQregyenlegkozlo}, "");
    code_->beforePrint = [this, &codeLine](report::Band&, bool&) {
        codeLine.caption = NoticeMailingLine(td_, q_lista.FieldByName("UGYFELKOD").AsString());
        codeText_.clear();
    };

    // Name and code are part of the currency key as well. If one code ends with EUR rows and the
    // next begins with EUR rows, DEVIZANEM alone would not change and the two balances would run
    // together.
    report::GroupBand& currency =
        addGroup("GroupHeaderBand3", "UGYFELNEV + UGYFELKOD + DEVIZANEM", 16);
    report::DataField& currencyName =
        currency.addDataField("qrdb_devizanem", {0, 1, 60, kRowQregyenlegkozlo}, "DEVIZANEM");
    currencyName.font().bold = true;

    detail_ = &addBand(report::BandType::Detail, "DetailBand1", 16);
    const std::pair<const char*, std::pair<double, const char*>> texts[] = {
        {"qrdb_szamlaszam", {0, "SZAMLASZAM"}},
        {"qrdb_teljkelt", {110, "TELJKELT"}},
        {"qrdb_fizhatido", {170, "FIZHATIDO"}},
        {"qrdb_szamlakelt", {230, "SZAMLAKELT"}},
        {"qrdb_pteljkelt", {470, "PTELJKELT"}}};
    // These boxes are all 58 wide, which fits the 60 wide date columns; a longer text such as an
    // invoice number is shrunk to fit.
    for (const auto& [n, place] : texts)
        detail_->addDataField(n, {place.first, 1, 58, kRowQregyenlegkozlo}, place.second)
            .shrinkToFit = true;
    for (const auto& [n, left, field] :
         {std::tuple{"qrdb_bevetel", 300.0, "BEVETEL"}, {"qrdb_pbevetel", 390.0, "PBEVETEL"}}) {
        report::DataField& f = detail_->addDataField(n, {left, 1, 70, kRowQregyenlegkozlo}, field);
        f.mask = kAmountMaskQregyenlegkozlo;
        f.align = report::Align::Right;
    }
    // Same left edge, width and mask as the currency sum in the footer below, so the balance
    // stands right under the figures it adds up.
    report::DataField& owed =
        detail_->addDataField("qrdb_kiadas", {550, 1, 80, kRowQregyenlegkozlo}, "KIADAS");
    owed.mask = kNoticeBalanceMask;
    owed.align = report::Align::Right;
    owed.font().bold = true;

    report::Band& currencyFooter = currency.addFooter("GroupFooterBand3", 18);
    currencyFooter.addLabel("qrl_devegyenleg", {300, 2, 120, kRowQregyenlegkozlo},
                            "Devizanem egyenleg");
    report::ExpressionField& balance = currencyFooter.addExpression(
        "qre_kiadas", {550, 2, 80, kRowQregyenlegkozlo}, "SUM(KIADAS)");
    balance.mask = kNoticeBalanceMask;
    balance.align = report::Align::Right;
    // Without the reset the next currency would start from this one's sum.
    balance.resetAfterPrint = true;
    balance.font().bold = true;
    balance.font().underline = true;
    // Printing this field is also what feeds the outer balances, so it has to print once for every
    // currency group. With 100 EUR and then 5000 HUF under one code, codeText_ becomes two lines,
    // one per currency. If a second code of the same name brings 50 EUR, nameBalances_ holds 150
    // for EUR. The currency is read from the current row, which must still belong to the group
    // being closed.
    balance.onPrint = [this, &balance](report::TextElement&, std::string& text) {
        const std::string code = q_lista.FieldByName("DEVIZANEM").AsString();
        const double value = balance.value().asNumber();
        text = text::formatFloat(kNoticeBalanceMask, value);
        codeText_ += (codeText_.empty() ? "" : "\n") + text + " " + code;
        nameBalances_[code] += value;
    };

    report::Band& codeFooter = code_->addFooter("GroupFooterBand2", 24);
    codeFooter.addLabel("qrl_kodegyenleg", {300, 4, 120, kRowQregyenlegkozlo},
                        "Ügyfélkód egyenleg :");
    L_kodegyenleg = &codeFooter.addMemo("L_kodegyenleg", {430, 4, 200, kRowQregyenlegkozlo});
    L_kodegyenleg->stretch = true;
    // codeText_ is complete here because the currency footers lie inside the code group. Emptying
    // it keeps these lines out of the next code's balance.
    codeFooter.beforePrint = [this](report::Band&, bool&) {
        L_kodegyenleg->setText(codeText_);
        codeText_.clear();
    };

    report::Band& nameFooter = name.addFooter("GroupFooterBand1", 24);
    nameFooter.addLabel("qrl_ugyfelegyenleg", {300, 4, 120, kRowQregyenlegkozlo},
                        "Ügyfél egyenleg :");
    L_ugyfelegyenleg = &nameFooter.addMemo("L_ugyfelegyenleg", {430, 4, 200, kRowQregyenlegkozlo});
    L_ugyfelegyenleg->stretch = true;
    // The map hands the balances over sorted by currency code, whereas the lines of a code balance
    // keep the order in which the currencies were printed.
    nameFooter.beforePrint = [this](report::Band&, bool&) {
        L_ugyfelegyenleg->setText(
            LetterBalancesText({nameBalances_.begin(), nameBalances_.end()}, kNoticeBalanceMask));
        nameBalances_.clear();
    };

    report::Band& summary = addBand(report::BandType::Summary, "SummaryBand1", 24);
    summary.addLabel("qrl_csopegyenleg", {0, 4, 140, kRowQregyenlegkozlo},
                     "Ügyfélcsoport egyenleg:");
    L_csopegyenleg = &summary.addMemo("L_csopegyenleg", {150, 4, 200, kRowQregyenlegkozlo});
    L_csopegyenleg->stretch = true;
    // The letter text is a child of the summary band, so it depends on that band being printed
    // even when there is no group balance to show.
    report::Band& text = summary.addChild("ChildBand3", 20);
    M_rizsa = &text.addMemo("M_rizsa", {0, 4, 700, kRowQregyenlegkozlo});
    M_rizsa->stretch = true;
    summary_ = &summary;

    // The same object can be run more than once, for example for the preview and then for the
    // printer, so nothing may be left over from an earlier run.
    beforePrint = [this](report::Report&) {
        header.BeforePrint(td_.LoginUserName);
        nameBalances_.clear();
        codeText_.clear();
    };
}

// The bands are flattened, not removed, so the choice can be switched back. 32 and 16 repeat the
// heights given in the constructor and have to change together with them.
void TQR_egyenlegkozlo::SetDetailed(bool detailed) {
    titles_->height = detailed ? 32 : 0;
    detail_->height = detailed ? 16 : 0;
}

// The balances are used only when enabled is true. The 24s repeat the heights from the
// constructor, and the header and the footer of the code group are always switched together.
void TQR_egyenlegkozlo::SetGroupBalance(bool enabled,
                                        std::vector<std::pair<std::string, double>> balances) {
    code_->height = enabled ? 24 : 0;
    code_->footer()->height = enabled ? 24 : 0;
    // Without a group the summary only carries the letter text that follows it.
    summary_->height = enabled ? 24 : 1;
    // Reaches only the caption and the memo on the summary band itself; M_rizsa sits on the child
    // band and stays visible.
    for (const auto& element : summary_->elements()) element->visible = enabled;
    // Setting an empty text drops the balances of an earlier call made with a group.
    L_csopegyenleg->setText(enabled ? LetterBalancesText(balances, kNoticeGroupBalanceMask)
                                    : std::string());
}

}  // namespace zerib::finance
