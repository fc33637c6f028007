/*
 * Builds the blocks the invoice layouts share and adapts them to the document being printed. The
 * Add functions place labels and data fields at fixed coordinates on a band and hand back pointers
 * to the elements that a run changes. The SetUp functions set visibility and captions through
 * those pointers, so the band has to outlive them. The Assign and Open functions prepare the
 * queries for payment, partner code and bank account; the payment method's row has to be open
 * before SetUpAdvancePayment reads it.
 */
#include "printing/ui/invoiceparts.h"

#include "core/dat.h"
#include "platform/db/query.h"
#include "platform/text/utf8.h"
#include "printing/layoutframe.h"
#include "printing/szamla.h"
#include "printing/ui/layoutparts.h"

namespace zerib::printing {

// The slash and the copy count are placed relative to countLeft: at 616 the printed number takes
// 616 to 646 and ends against the slash at 648, and the copy count starts at 658. That label stays
// empty until SetUpCopyCount fills it.
CopyCountRow AddCopyCountRow(report::Band& h, report::DataSource& headerRows, double left,
                             double top, double captionWidth, double countLeft) {
    CopyCountRow r;
    r.qrl_peldany = &h.addLabel("qrl_peldany", {left, top, captionWidth, 16}, "Példány:");
    r.qrdb_nyomtpeld = &rightAligned(
        addFieldOf(h, "qrdb_nyomtpeld", {countLeft, top, 30, 16}, "NYOMTPELD", headerRows));
    r.qrl_per = &h.addLabel("qrl_per", {countLeft + 32, top, 8, 16}, "/");
    r.qrl_printpld = &h.addLabel("qrl_printpld", {countLeft + 42, top, 40, 16}, "");
    return r;
}

// The row and the copies line appear or vanish together, while the copy mark follows its own flag.
// The captions are set even when the row is hidden, so no text of an earlier run stays behind.
void SetUpCopyCount(const CopyBlock& copies, const CopyCountRow& row, report::Label& copiesLine,
                    report::Label& copyMark) {
    ShowElements({row.qrl_peldany, row.qrdb_nyomtpeld, row.qrl_per, row.qrl_printpld, &copiesLine},
                 copies.shown);
    copyMark.visible = copies.copyMark;
    row.qrl_peldany->caption = copies.countCaption;
    row.qrl_printpld->caption = copies.copyCountCaption;
    copiesLine.caption = copies.copiesLine;
}

// Apart from the caption, whose box the caller gives, the rows end at a common right edge of 718:
// 600 + 118 for the number, 636 + 82 for the original number, 516 + 202 for the copies line and
// the page number.
AdvanceNumberColumn AddAdvanceNumberColumn(report::Band& h, report::DataSource& headerRows,
                                           const char* caption, report::Box captionBox,
                                           const char* numberField) {
    AdvanceNumberColumn c;
    h.addLabel("qrl_szamlaszam", captionBox, caption);
    sized(addFieldOf(h, "qrdb_szamlaszam", {600, 0, 118, 18}, numberField, headerRows), 12, true);
    c.qrl_eredetibiz = &h.addLabel("qrl_eredetibiz", {516, 20, 120, 16}, "Eredeti számlaszám:");
    c.qrdb_alapbizsz = &addFieldOf(h, "qrdb_alapbizsz", {636, 20, 82, 16}, "ALAPBIZSZ", headerRows);
    c.copies = AddCopyCountRow(h, headerRows, 516, 36, 100, 616);
    c.qrl_sumpld = &h.addLabel("qrl_sumpld", {516, 52, 202, 16}, "");
    AddPageNumber(h, {516, 70, 202, 16});
    return c;
}

// The two rows share the column edges, so each value caption of the second row stands under one of
// the first. Only the captions that a layout may switch are returned; the others are fixed once
// added.
ForintColumnCaptions AddForintColumnCaptions(report::Band& c, const ForintColumns& k, bool weight) {
    ForintColumnCaptions r;
    auto right = [&c](const char* name, report::Box box, const char* caption) {
        return &rightAligned(c.addLabel(name, box, caption));
    };
    c.addLabel("qrl_no", {0, 2, 22, 14}, "No.");
    c.addLabel("qrl_arukod", {k.code, 2, k.codeWidth, 14}, "Árukód");
    c.addLabel("qrl_megnevezes", {k.name, 2, 170, 14}, "Megnevezés");
    right("qrl_mennyiseg", {k.qty, 2, 56, 14}, "Mennyiség");
    r.qrl_inputar = right("qrl_inputar", {k.a, 2, k.width, 14}, "Nettó egységár");
    right("qrl_nettoar", {k.b, 2, k.width, 14}, "Nettó ár");
    right("qrl_afakulcs", {k.c, 2, k.width, 14}, "ÁFA %");
    right("qrl_bruttoar", {k.d, 2, k.lastWidth, 14}, "ÁFÁS ár");
    c.addLabel("qrl_ksh", {k.code, 18, k.codeWidth, 14}, "KSH kód");
    // Without weight the pointer stays null, so a caller has to check it before use.
    if (weight) r.qrl_suly = right("qrl_suly", {k.qty, 18, 56, 14}, "Súly (kg)");
    r.qrl_raktar = &c.addLabel("qrl_raktar", {k.unit, 18, 30, 14}, "Raktár");
    r.qrl_eng = right("qrl_eng", {k.a, 18, k.width, 14}, "Eng.%");
    right("qrl_nettoertek", {k.b, 18, k.width, 14}, "Nettó érték");
    right("qrl_afaertek", {k.c, 18, k.width, 14}, "ÁFA érték");
    right("qrl_bruttoertek", {k.d, 18, k.lastWidth, 14}, "ÁFÁs érték");
    return r;
}

EndValueColumns AddEndValueBand(report::Band& footer, double net, double vat, double gross,
                                double width, double grossWidth) {
    EndValueColumns e;
    e.chb_vege = &footer.addChild("chb_vege", 20);
    // The band is reached through the reference to e, so chb_vege has to be set before the first
    // column is added. Stretch lets a long text grow downwards instead of being cut at the 16 high
    // box.
    auto column = [&e](const char* name, double x, double w, bool right) {
        report::Label& l = e.chb_vege->addLabel(name, {x, 2, w, 16}, "");
        l.stretch = true;
        if (right) l.align = report::Align::Right;
        return &l;
    };
    // The name column stops 2 short of the net column: with net at 370 it is 368 wide.
    e.qrl_forgveg = column("qrl_forgveg", 0, net - 2, false);
    e.qrl_forgvegnetto = column("qrl_forgvegnetto", net, width, true);
    e.qrl_forgvegafa = column("qrl_forgvegafa", vat, width, true);
    e.qrl_forgvegbrutto = column("qrl_forgvegbrutto", gross, grossWidth, true);
    return e;
}

void AddPageNumber(report::Band& h, report::Box box) {
    h.addSystemData("qrs_oldal", box, report::SystemData::Kind::PageNumber).prefix = "Oldal: ";
}

AdvanceSellerBlock AddAdvanceSellerBlock(report::Band& t, core::Td& td,
                                         report::DataSource& companyRows,
                                         report::DataSource& bankRows,
                                         report::DataSource& headerRows,
                                         const AdvanceSellerStyle& style) {
    AdvanceSellerBlock b;
    t.addLabel("qrl_szallito", {0, 2, style.captionWidth, 16}, style.caption).font().underline =
        true;
    sized(addFieldOf(t, "qrdb_cegnev", {0, 18, 360, 16}, "NEV", companyRows), 10, true);
    addFieldOf(t, "qrdb_irszam", {0, 34, 40, 16}, "IRSZAM", companyRows).onPrint =
        [](report::TextElement&, std::string& text) { text = PostalCodeText(text); };
    addFieldOf(t, "qrdb_varos", {42, 34, 318, 16}, "VAROS", companyRows);
    addFieldOf(t, "qrdb_utca", {0, 50, 360, 16}, "UTCA", companyRows);
    t.addLabel("qrl_adoszamcim", {0, 66, 70, 16}, "Adószám:");
    addFieldOf(t, "qrdb_adoszam", {70, 66, 290, 16}, "ADOSZAM", companyRows);
    t.addLabel("qrl_telefon", {0, 82, 70, 16}, "Telefon:");
    addFieldOf(t, "qrdb_telefon", {70, 82, 290, 16}, "TELEFON", companyRows);
    b.qrl_fax = &t.addLabel("qrl_fax", {0, 98, 70, 16}, "Fax:");
    b.qrdb_fax = &addFieldOf(t, "qrdb_fax", {70, 98, 290, 16}, "FAX", companyRows);
    t.addLabel("qrl_email", {0, 114, 70, 16}, "e-mail:");
    auto& email = addFieldOf(t, "qrdb_email", {70, 114, 290, 16}, "EMAIL", companyRows);
    // The function is copied into the handler because the style need not live as long as the band;
    // td is held by reference and must outlive it. The site is asked for at print time, so the
    // address follows the site valid then.
    if (style.siteCode)
        email.onPrint = [&td, siteCode = style.siteCode](report::TextElement&, std::string& text) {
            text = CompanyEmailText(td, siteCode(), text);
        };
    // From here the rows move with the web line. Without it the bank account is at 130 and the
    // maker at 146; with it they are at 146 and 162, and the last row ends at 178, still within
    // the 180 high vertical rule.
    double y = 130;
    if (style.webLine) {
        t.addLabel("qrl_www", {0, y, 360, 16}, "").onPrint = [&td](report::TextElement&,
                                                                   std::string& text) {
            // The company query may be closed, empty or without a WWW column when the band prints;
            // in each case the line prints empty.
            const db::Field* www = td.q_ceg.Active() ? td.q_ceg.FindField("WWW") : nullptr;
            text = www && !td.q_ceg.IsEmpty() ? www->AsString() : std::string();
        };
        y += 16;
    }
    b.qrl_bank = &t.addLabel("qrl_bank", {0, y, 112, 16}, "Bankszámla szám:");
    b.qrdb_bank = &addFieldOf(t, "qrdb_bank", {116, y, 244, 16}, "SZAMLASZAM", bankRows);
    t.addLabel("qrl_keszitette", {0, y + 16, 80, 16}, "Készítette:");
    addFieldOf(t, "qrdb_juzer", {80, y + 16, 280, 16}, "JUZER", headerRows).onPrint =
        [&td](report::TextElement&, std::string& text) { text = UserNameText(td, text); };
    t.addShape("qrs_fuggoleges", {362, 0, 6, 180}, report::Shape::Kind::VerticalLine);
    return b;
}

// Rows keep their places whatever the style leaves out: without the second name the line at 34
// stays blank and the address still starts at 50. The rule stays at 116, just under the customer
// code, which ends at 114.
void AddAdvanceBuyerBlock(report::Band& t, report::DataSource& headerRows,
                          const AdvanceBuyerStyle& style) {
    constexpr double x = kForintBuyerLeft;
    t.addLabel("qrl_vevo", {x, 2, style.captionWidth, 16}, style.caption).font().underline = true;
    sized(addFieldOf(t, "qrdb_ugyfelnev", {x, 18, 346, 16}, "UGYFELNEV", headerRows), 10, true);
    if (style.secondName)
        sized(addFieldOf(t, "qrdb_ugyfelnev2", {x, 34, 346, 16}, "UGYFELNEV2", headerRows), 10,
              true);
    addFieldOf(t, "qrdb_ugyfelirsz", {x, 50, 40, 16}, "UGYFELIRSZ", headerRows).onPrint =
        [](report::TextElement&, std::string& text) { text = PostalCodeText(text); };
    addFieldOf(t, "qrdb_ugyfelvaro", {x + 42, 50, 304, 16}, "UGYFELVARO", headerRows);
    addFieldOf(t, "qrdb_ugyfelutca", {x, 66, 346, 16}, "UGYFELUTCA", headerRows);
    if (style.taxAndCode) {
        t.addLabel("qrl_ugyfeladocim", {x, 82, 60, 16}, "Adószám:");
        addFieldOf(t, "qrdb_ugyfelado", {x + 60, 82, 286, 16}, "UGYFELADO", headerRows);
        t.addLabel("qrl_vevokod", {x, 98, 60, 16}, "Vevőkód:");
        addFieldOf(t, "qrdb_ugyfelkod", {x + 60, 98, 286, 16}, "UGYFELKOD", headerRows);
    }
    t.addShape("qrs_vizszintes", {x, 116, kPageWidth - x, 6}, report::Shape::Kind::HorizontalLine);
}

// Rows are stacked by a running y from 124, in steps of 16. The voucher line therefore lands at
// 172, or at 204 when the currency and exchange rate rows come before it.
AdvanceVoucherLine AddAdvanceDatesBlock(report::Band& t, report::DataSource& headerRows,
                                        report::DataSource& payModeRows,
                                        report::DataSource& voucherRows,
                                        const AdvanceDatesStyle& style) {
    constexpr double x = kForintBuyerLeft;
    const double valueLeft = x + style.captionWidth;
    double y = 124;
    // Adds a caption and value pair, moves y on, and returns the value field so that the caller
    // can still set its mask. It reads from headerRows only, which is why the payment row below is
    // added by hand.
    auto row = [&](const char* name, const char* caption, const char* field) {
        t.addLabel(std::string("qrl_") + name, {x, y, style.captionWidth, 16}, caption);
        report::DataField& value =
            addFieldOf(t, std::string("qrdb_") + name, {valueLeft, y, style.valueWidth, 16}, field,
                       headerRows);
        y += 16;
        return &value;
    };
    row("teljkelt", "Teljesítés kelte:", "TELJKELT");
    row("szamlakelt", "Számla kelte:", "SZAMLAKELT");
    const double due = x + style.dueCaptionWidth;
    t.addLabel("qrl_fizhatido", {x, y, style.dueCaptionWidth, 16}, "Fizetési határidő, mód:");
    addFieldOf(t, "qrdb_fizhatido", {due, y, 70, 16}, "FIZHATIDO", headerRows);
    // The method's name takes what is left up to the block's right edge: with a 150 wide caption,
    // due is 522, the field starts at 594 and is 124 wide, ending at 718.
    addFieldOf(t, "qrdb_fizmodnev", {due + 72, y, x + 346 - due - 72, 16}, "NEV", payModeRows);
    y += 16;
    // The mask is dereferenced here, so it must never be null; an empty one leaves both rows out.
    if (*style.exchangeRateMask != '\0') {
        row("devizanem", "Devizanem:", "DEVIZANEM");
        row("arfolyam", "Árfolyam:", "ARFOLYAM")->mask = style.exchangeRateMask;
    }
    AdvanceVoucherLine v;
    v.qrl_pbiz = &t.addLabel("qrl_pbiz", {x, y, style.captionWidth, 16}, style.voucherCaption);
    v.qrdb_pbiz = &addFieldOf(t, "qrdb_pbiz", {valueLeft, y, style.voucherWidth, 16}, "PBIZONYLAT",
                              voucherRows);
    return v;
}

void SetUpAdvancePayment(const AdvanceSellerBlock& seller, const AdvanceVoucherLine& voucher,
                         const db::Dataset& payMode) {
    // Only the exact value "I" means the cash desk; any other value shows the bank account. One of
    // the two pairs is thus always visible, never both.
    const bool cashDesk = RowText(payMode, "PENZTAR") == "I";
    ShowElements({voucher.qrl_pbiz, voucher.qrdb_pbiz}, cashDesk);
    ShowElements({seller.qrl_bank, seller.qrdb_bank}, !cashDesk);
}

report::Band& AddCommentBand(report::Band& t, report::DataSource& headerRows) {
    report::Band& band = t.addChild("ChildBand1", 20);
    band.frame.bottom = true;
    auto& comment = addFieldOf(band, "qrdb_komment", {0, 2, kPageWidth, 16}, "KOMMENT", headerRows);
    // Wrapping and stretching together let a long comment run on over several lines.
    comment.stretch = comment.wordWrap = true;
    return band;
}

// OpenPaymentRows and OpenInvoiceBankAccount pass only parameter names and values, so these
// statements have to be assigned before either is called.
void AssignPaymentRowsSql(db::Query& payMode, db::Query& voucher, db::Query& bankAccount) {
    payMode.SQL().Assign(PaymentMethodSql());
    voucher.SQL().Assign(CashVoucherSql());
    bankAccount.SQL().Assign(BankAccountSql());
}

// The payment method's code comes from the header's row, so the header has to be open on the
// document first. The voucher is found by the document's type and number instead.
void OpenPaymentRows(db::Query& payMode, db::Query& voucher, const db::Dataset& header,
                     const std::string& docType, const std::string& docNumber) {
    core::Td::OpenQueryParams(payMode, {"fizmod"}, false, {RowText(header, "FIZMOD")});
    core::Td::OpenQueryParams(voucher, {"ftipus", "fbizonylat"}, false, {docType, docNumber});
}

// The article is read from the current row of lines, so this has to be called again whenever the
// lines move on. The ugyfel parameter gets the customer's group, not the customer's own code.
void OpenPartnerCode(db::Query& partnerCode, const db::Dataset& lines, const db::Dataset& customer,
                     const db::Dataset& header) {
    core::Td::OpenQueryParams(
        partnerCode, {"arukod", "ugyfel", "mikortol"}, false,
        {RowText(lines, "ARUKOD"), RowText(customer, "CSOPORT"), RowText(header, "TELJKELT")});
}

void OpenInvoiceBankAccount(db::Query& bankAccount, const db::Dataset& header,
                            const db::Dataset& company, bool headerAccount) {
    // Trimming makes an account of blanks count as none: "   " in the header falls back to the
    // company's account, just as headerAccount set to false does.
    std::string bank = headerAccount ? text::trim(RowText(header, "BANKSZAMLA")) : "";
    if (bank.empty()) bank = RowText(company, "BANKSZAMLA");
    core::Td::OpenQueryParams(bankAccount, {"bankszamla"}, false, {bank});
}

}  // namespace zerib::printing
