// The cash items of a Kontír hand-over: one record and element per settlement row of the work
// table, read with its voucher, partner, journal code and settled document; a cash rounding
// difference of one or two forints adds a record and an element on the rounding accounts.

#include <cmath>
#include <set>
#include <stdexcept>
#include <utility>
#include <vector>

#include "core/altproc.h"
#include "core/dat.h"
#include "core/docamounts.h"
#include "core/docentry.h"
#include "exchange/kontir.h"
#include "exchange/kontirgrammar.h"
#include "platform/db/statement.h"
#include "platform/text/utf8.h"

namespace zerib::exchange {

namespace {

using namespace kontirgrammar;

// The work table's cash rows by desk, date and voucher number.
constexpr const char* kontir_q_cashRows =
    "SELECT NAPLOKOD, TIPUS, BIZONYLAT, PENZTARKOD, BRUTTO FROM %W "
    "ORDER BY PENZTARKOD, TELJKELT, BIZONYLAT";
// The first settlement row of a voucher at its desk with its partner and the stored version in
// force of the document it settles (a modified invoice is read as it now stands).
const std::string kontir_q_cashVoucher =
    "SELECT FIRST 1 P.PTIPUS, P.PBIZONYLAT, P.TELJKELT, COALESCE(P.PERTEK, P.ERTEK) ERTEK, "
    "P.SZOVEG, P.CIMZETT, "
    "P.PENZTARKOD, P.ALAPBIZ, U.KOD AS PARTNERKOD, U.NEV, U.ADOSZAM, U.PFJSZ, "
    "U.IRSZAM, U.VAROS, U.UTCA, F.TIPUS AS FTIPUS, F.BIZONYLAT AS FBIZONYLAT, F.VERZIO AS "
    "FVERZIO, F.STORNOJEL AS FSTORNOJEL, F.BRUTTOFT, "
    "F.SZAMLASZAM FROM PENZUGY P LEFT JOIN UGYFEL U ON U.KOD = P.UGYFELKOD "
    "LEFT JOIN FORGFEJ F ON F.TIPUS = P.FTIPUS AND F.BIZONYLAT = P.FBIZONYLAT AND " +
    core::StoredVersionCondition("F") +
    " WHERE P.PTIPUS = :PTIPUS AND P.PBIZONYLAT = :PBIZONYLAT "
    "AND P.PENZTARKOD IS NOT DISTINCT FROM :PENZTARKOD "
    "ORDER BY P.FTIPUS, P.FBIZONYLAT, P.SZEMETKE";

// The cash files book an item's VAT at the rates of the document it settles, between the desk
// and fixed accounts for the small items and the rounding differences.
constexpr const char* kSmallIncomeAccount = "869";
constexpr const char* kSmallExpenseAccount = "969";
constexpr const char* kRoundingIncomeAccount = "9696";
constexpr const char* kRoundingExpenseAccount = "8696";
constexpr const char* kRoundingIncomeText = "KEREKÍTÉS BEVÉT";
constexpr const char* kRoundingExpenseText = "KEREKÍTÉS RÁFOR";
constexpr const char* kCashXmlVersion = "1.12.2.8";

struct CashRow {
    std::string code, type, number;
    db::Value desk;
    double amount = 0;
};

struct Voucher {
    std::string type, number, date, text, addressee, desk, base;
    double value = 0;
    bool partnerFound = false;
    Partner partner;
    std::string docType, docCancel, invoiceNumber, docNumber;
    int docVersion = 0;
    double docGross = 0;
};

std::vector<CashRow> readCashRows(core::Td& td, const std::string& table) {
    db::Statement s(td.db1, onWorkTable(kontir_q_cashRows, table));
    s.open();
    std::vector<CashRow> out;
    while (s.fetch())
        out.push_back({textOf(s.value("NAPLOKOD")), textOf(s.value("TIPUS")),
                       textOf(s.value("BIZONYLAT")), s.value("PENZTARKOD"),
                       numberOf(s.value("BRUTTO"))});
    return out;
}

Voucher readVoucher(db::Statement& s, const CashRow& row) {
    s.setParam("PTIPUS", db::Value(row.type));
    s.setParam("PBIZONYLAT", db::Value(row.number));
    s.setParam("PENZTARKOD", row.desk);
    s.open();
    Voucher v;
    if (!s.fetch())
        throw std::runtime_error("A pénztárbizonylat nem található: " + row.type + " " +
                                 row.number);
    v.type = textOf(s.value("PTIPUS"));
    v.number = textOf(s.value("PBIZONYLAT"));
    v.date = textOf(s.value("TELJKELT"));
    v.value = numberOf(s.value("ERTEK"));
    v.text = textOf(s.value("SZOVEG"));
    v.addressee = textOf(s.value("CIMZETT"));
    v.desk = textOf(s.value("PENZTARKOD"));
    v.base = textOf(s.value("ALAPBIZ"));
    v.partnerFound = !s.value("PARTNERKOD").isNull();
    v.partner = {textOf(s.value("NEV")),    textOf(s.value("ADOSZAM")), textOf(s.value("PFJSZ")),
                 textOf(s.value("IRSZAM")), textOf(s.value("VAROS")),   textOf(s.value("UTCA"))};
    v.docType = textOf(s.value("FTIPUS"));
    v.docCancel = textOf(s.value("FSTORNOJEL"));
    v.docGross = numberOf(s.value("BRUTTOFT"));
    v.docNumber = s.value("FBIZONYLAT").isNull() ? std::string() : s.value("FBIZONYLAT").asString();
    v.docVersion =
        s.value("FVERZIO").isNull() ? 0 : static_cast<int>(s.value("FVERZIO").asInteger());
    v.invoiceNumber = textOf(s.value("SZAMLASZAM"));
    s.close();
    return v;
}

// The voucher identifier: "B" for a receipt, "K" for a payment, the desk, "/" and the number.
std::string voucherIdOf(const Voucher& v) {
    return std::string(KontirCashIsPayment(v.type) ? "K" : "B") + v.desk + "/" + v.number;
}

// The partner block of an element, when the voucher names a known partner or an addressee.
void writePartner(XmlLines& x, const Voucher& v) {
    if (!v.partnerFound && v.addressee.empty()) return;
    x.raw("<partneradat>");
    const auto [name1, name2] = nameParts(v.partnerFound ? v.partner.name : v.addressee);
    x.element("nev1", name1);
    if (!name2.empty()) x.element("nev2", name2);
    if (v.partnerFound && !v.partner.taxNumber.empty()) x.element("adoszam", v.partner.taxNumber);
    x.raw("</partneradat>");
}

void openElement(XmlLines& x, const Voucher& v, const std::string& voucherNo) {
    x.raw("<bizonylat>");
    x.element("bizonylatszam", voucherNo);
    x.element("biz_egyedi_id", voucherIdOf(v));
    x.element("konyv_dat", v.date);
    x.element("teljesites_dat", v.date);
    writePartner(x, v);
}

void closeElement(XmlLines& x) {
    x.raw("</kontirozas>");
    x.raw("</kontirozasok>");
    x.raw("</bizonylat>");
}

// The lines that open a record: the journal type and the month and day of the voucher.
void openRecord(TextLines& t, const JournalCode& c, const Voucher& v) {
    t.raw("");
    t.raw("^startrecord");
    t.raw(padded("^type", 7) + c.type);
    t.field("S05", datePart(v.date, 5));
    t.field("S10", datePart(v.date, 8));
}

// The settled invoice, the voucher number and the partner of a record.
void referenceFields(TextLines& t, const Voucher& v, const std::string& voucherNo) {
    t.field("S35", v.invoiceNumber);
    t.field("S40", v.invoiceNumber);
    t.field("pbiz", voucherNo);
    const std::string name1 = v.partnerFound ? nameParts(v.partner.name).first : std::string();
    if (!name1.empty()) t.raw(partnerLine(v.partner, name1));
}

// The posted amount split over the settled document's rates (core::SplitGrossOverRates); an
// item settling no document with amounts at the default code.
std::vector<core::RateAmounts> vatShares(core::Td& td, const Voucher& v, double posted) {
    std::vector<core::RateAmounts> shares;
    if (!v.docType.empty() && v.docVersion > 0)
        shares = core::SplitGrossOverRates(
            core::ReadDocumentAmounts(td, v.docType, v.docNumber, v.docVersion).rates, posted, 0);
    if (shares.empty()) {
        shares = core::SplitGrossOverRates(
            {{.code = td.DefaultVatCode, .rate = td.DefaultVatRate, .net = 1}}, posted, 0);
    }
    return shares;
}

// "27%-os ÁFA"; a code without a rate of its own by its code.
std::string vatName(const core::Td& td, const std::string& code) {
    const std::string label = VatRateLabel(td, code);
    return label == "0,00" ? code : label.substr(0, label.size() - 3) + "%-os ÁFA";
}

void writeItemElement(XmlLines& x, const core::Td& td, const JournalCode& c, const Voucher& v,
                      const std::string& voucherNo, double amount, const KontirCashFigures& f,
                      const std::vector<core::RateAmounts>& shares) {
    openElement(x, v, voucherNo);
    x.element("bizonylat_brutto", num(kWhole, f.cash));
    x.raw("<kontirozasok>");
    // One posting per rate of the settled document when the item bears VAT.
    const std::size_t postings = c.vatAccount.empty() ? 1 : shares.size();
    for (std::size_t i = 0; i < postings; ++i) {
        if (i > 0) x.raw("</kontirozas>");
        x.raw("<kontirozas>");
        x.element("konyveles_tipusa", c.type);
        x.element("penztar_fokszam", c.debit);
        x.element("ellenszamla", !f.small     ? c.credit
                                 : amount > 0 ? kSmallIncomeAccount
                                              : kSmallExpenseAccount);
        x.element("penztarbizszam", voucherNo);
        x.element("hiv_bizszam", v.invoiceNumber);
        x.element("megjegyzes", text::leftChars(v.text, 30));
        // The cash that moved, as the text record posts it (a rounding difference has its own).
        x.element("brutto", num(kAmount, c.vatAccount.empty() ? f.posted : shares[i].gross()));
        // The side is the voucher's own, as in the text record: a cancelling voucher posts on
        // the side opposite to the one it cancels.
        x.element("ellenszamla_jellege", f.sign > 0 ? "K" : "T");
        if (!c.vatAccount.empty()) {
            const core::RateAmounts& r = shares[i];
            x.element("afafokszam", c.vatAccount);
            x.element("afateljdat", v.date);
            x.element("afaszazalek", VatRateLabel(td, r.code));
            x.element("afanev", vatName(td, r.code));
            x.element("netto", num(kAmount, r.net));
            x.element("afaertek", num(kAmount, r.vat));
            x.element("afagyujtokod", c.vatLine);
        }
    }
    closeElement(x);
}

// One record per rate of the settled document when the item bears VAT.
void writeItemRecord(TextLines& t, const core::Td& td, const JournalCode& c, const Voucher& v,
                     const std::string& voucherNo, const KontirCashFigures& f,
                     const std::vector<core::RateAmounts>& shares) {
    const bool vat = !c.vatAccount.empty();
    const std::size_t records = vat ? shares.size() : 1;
    for (std::size_t i = 0; i < records; ++i) {
        const double posted = vat ? shares[i].gross() : f.posted;
        openRecord(t, c, v);
        if (vat) t.field("S20", f.sign > 0 ? "K" : "T");
        t.field("S25", f.sign > 0 ? c.debit : c.credit);
        t.field("S27", f.sign > 0 ? c.credit : c.debit);
        if (vat) {
            t.field("S30", c.vatAccount);
            t.field("Afadat", v.date);
        }
        referenceFields(t, v, voucherNo);
        if (!v.text.empty()) t.field("S50", text::leftChars(v.text, 40));
        if (!c.comment.empty()) t.field("S45", c.comment);
        t.field("S60", num(kAmount, posted));
        if (vat) {
            t.field("S55", shares[i].code);
            t.field("S65", num(kAmount, shares[i].net));
            t.field("S70", num(kAmount, shares[i].vat));
            t.field("AFAGYUJT", c.vatLine);
        }
        t.workNumber(c.costCentre, num(kAmount, posted));
        t.raw("^endrecord");
    }
}

// The record and element of a rounding difference: an income on the desk against the rounding
// income account, an expense from the rounding expense account against the desk.
void writeRounding(TextLines& t, XmlLines& x, const JournalCode& c, const Voucher& v,
                   const std::string& voucherNo, double difference) {
    const bool income = difference > 0;
    const char* text = income ? kRoundingIncomeText : kRoundingExpenseText;
    const std::string amount = num(kAmount, std::fabs(difference));
    openRecord(t, c, v);
    t.field("S25", income ? c.debit : kRoundingExpenseAccount);
    t.field("S27", income ? kRoundingIncomeAccount : c.debit);
    t.field("S45", text);
    referenceFields(t, v, voucherNo);
    t.field("S50", text::leftChars(v.text, 40));
    t.field("S60", amount);
    t.raw("^endrecord");

    openElement(x, v, voucherNo);
    x.raw("<kontirozasok>");
    x.raw("<kontirozas>");
    x.element("konyveles_tipusa", c.type);
    x.element("penztar_fokszam", c.debit);
    x.element("ellenszamla", income ? kRoundingIncomeAccount : kRoundingExpenseAccount);
    x.element("ellenszamla_jellege", income ? "K" : "T");
    x.element("megjegyzes", text);
    x.element("penztarbizszam", voucherNo);
    x.element("hiv_bizszam", v.invoiceNumber);
    x.element("brutto", amount);
    closeElement(x);
}

}  // namespace

bool KontirCashIsPayment(std::string_view voucherType) {
    return voucherType.size() >= 3 && voucherType[2] == '-';
}

KontirCashFigures KontirCashFiguresOf(std::string_view voucherType, std::string_view codeSign,
                                      double voucherValue, double cashAmount, double settledGross) {
    KontirCashFigures f;
    // A cancelling voucher reverses the one it cancels by its own amounts (negated) or its
    // kind (the opposite one): its cancel mark turns nothing more, or the pair would post the
    // cancelled amount twice instead of nothing.
    f.sign = KontirPostingSign(codeSign, "", voucherValue, "");
    if (KontirCashIsPayment(voucherType)) f.sign = -f.sign;
    f.cash = std::fabs(core::RoundDecimals(0, cashAmount));
    // The settled gross as a whole number rounds its halves to even, unlike every other
    // figure here; the bookkeeping side has always received it so.
    const double settled = std::fabs(std::nearbyint(settledGross));
    f.invoice = settled != 0 ? settled : f.cash;
    f.small = f.invoice < 3;
    f.posted = std::fabs(f.cash - f.invoice) <= 2 ? f.invoice : f.cash;
    const double difference = f.cash - f.invoice;
    const double size = std::fabs(difference);
    if (!f.small && (size == 1 || size == 2)) f.rounding = f.sign * difference;
    return f;
}

KontirFiles KontirExport::WriteCash(const std::string& folder, const KontirClock& clock,
                                    const ExportProgress& progress) {
    const std::map<std::string, JournalCode> codes = journalCodes(td_);
    const std::vector<CashRow> rows = readCashRows(td_, table_.Name());
    if (rows.empty()) return {};
    if (progress.begin) progress.begin(static_cast<int>(rows.size()));

    FilePair pair(td_, clock, kCashXmlVersion);
    TextLines& t = pair.text;
    XmlLines& x = pair.xml;

    db::Statement voucherQuery(td_.db1, kontir_q_cashVoucher);
    std::set<std::pair<std::string, std::string>> vouchers;  // type, number
    for (const CashRow& row : rows) {
        const auto c = codes.find(row.code);
        if (c == codes.end())
            throw std::runtime_error("Ismeretlen könyvelési naplókód: " + row.code);
        const Voucher v = readVoucher(voucherQuery, row);
        const std::string voucherNo = v.base.empty() ? voucherIdOf(v) : v.base;
        const KontirCashFigures f =
            KontirCashFiguresOf(v.type, c->second.sign, v.value, row.amount, v.docGross);
        const std::vector<core::RateAmounts> shares = vatShares(td_, v, f.posted);
        writeItemElement(x, td_, c->second, v, voucherNo, row.amount, f, shares);
        writeItemRecord(t, td_, c->second, v, voucherNo, f, shares);
        if (f.rounding != 0) writeRounding(t, x, c->second, v, voucherNo, f.rounding);
        vouchers.emplace(row.type, row.number);
        if (progress.step) progress.step();
    }
    return pair.handOver(td_, NtaxHandOverCounter(NtaxSelection::KontirCash), folder,
                         KontirCashPrefix, skipHandedOver_, [&vouchers](HandOverRun& run) {
                             for (const auto& [type, number] : vouchers)
                                 run.markFinanceVoucher(type, number);
                         });
}

}  // namespace zerib::exchange
