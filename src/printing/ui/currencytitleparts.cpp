#include "printing/ui/currencytitleparts.h"

#include <string>

#include "printing/layoutframe.h"
#include "printing/ui/layoutparts.h"

namespace zerib::printing {

CurrencyDatesBlock AddCurrencyDatesBlock(report::Band& t, core::Td& td,
                                         report::DataSource& headerRows,
                                         report::DataSource& payModeRows,
                                         report::DataSource& voucherRows) {
    CurrencyDatesBlock b;
    t.addShape("qrs_vizszintes", {0, 178, kPageWidth, 6}, report::Shape::Kind::HorizontalLine);

    t.addLabel("qrl_teljkelt", {0, 186, 95, 16}, "Teljesítés kelte:");
    addFieldOf(t, "qrdb_teljkelt", {95, 186, 80, 16}, "TELJKELT", headerRows);
    t.addLabel("qrl_szamlakelt", {178, 186, 84, 16}, "Számla kelte:");
    addFieldOf(t, "qrdb_szamlakelt", {264, 186, 76, 16}, "SZAMLAKELT", headerRows);
    t.addLabel("qrl_fizhatido", {0, 202, 140, 16}, "Fizetési határidő, mód:");
    addFieldOf(t, "qrdb_fizhatido", {140, 202, 70, 16}, "FIZHATIDO", headerRows);
    addFieldOf(t, "qrdb_fizmodnev", {212, 202, 126, 16}, "NEV", payModeRows);
    b.qrl_pbiz = &t.addLabel("qrl_pbiz", {340, 202, 150, 16}, "Bevételi pénztárbizonylat:");
    b.qrdb_pbiz = &addFieldOf(t, "qrdb_pbiz", {490, 202, 120, 16}, "PBIZONYLAT", voucherRows);
    b.qrl_sumpld = &t.addLabel("qrl_sumpld", {0, 218, 360, 16}, "");
    rightAligned(sized(addFieldOf(t, "qrdb_juzer", {400, 218, 318, 16}, "JUZER", headerRows), 9))
        .onPrint = [&td](report::TextElement&, std::string& text) {
        const std::string name = UserNameText(td, text);
        text = name.empty() ? std::string() : "Készítette: " + name;
    };

    b.ChildBand1 = &t.addChild("ChildBand1", 22);
    b.m_megjegyzes = &b.ChildBand1->addMemo("m_megjegyzes", {0, 2, 500, 16});
    b.m_megjegyzes->stretch = b.m_megjegyzes->wordWrap = true;
    b.qrl_nemvegleges = &sized(
        b.ChildBand1->addLabel("qrl_nemvegleges", {502, 0, 216, 20}, kUnfinishedDocText), 16);
    return b;
}

}  // namespace zerib::printing
