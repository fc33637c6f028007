#include "exchange/kontir.h"
#include <algorithm>

#include <cstdio>
#include <ctime>
#include <fstream>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "core/altproc.h"
#include "core/altproccodes.h"
#include "core/amounts.h"
#include "core/dat.h"
#include "core/docamounts.h"
#include "core/sqlname.h"
#include "exchange/kontirgrammar.h"
#include "platform/db/statement.h"
#include "platform/text/codepage.h"
#include "platform/text/floatformat.h"
#include "platform/text/numberformat.h"
#include "platform/text/utf8.h"
#include "platform/text/wholefile.h"

namespace zerib::exchange {

namespace kontirgrammar {

namespace {
// Kontír reads a decimal comma whatever the workstation's settings are.
const text::NumberFormat kKontirNumbers{',', ' '};

// The parts of a time stamp: "yyyy.mm.dd", "hh:nn:ss" and "yyyymmdd_hhnnss".
enum class StampForm { Date, Time, FileName };
std::string stamp(std::chrono::local_seconds at, StampForm form) {
    const auto days = std::chrono::floor<std::chrono::days>(at);
    const std::chrono::year_month_day date{days};
    const std::chrono::hh_mm_ss time{at - days};
    const int y = static_cast<int>(date.year());
    const unsigned mo = static_cast<unsigned>(date.month()), d = static_cast<unsigned>(date.day());
    const int h = static_cast<int>(time.hours().count());
    const int mi = static_cast<int>(time.minutes().count());
    const int s = static_cast<int>(time.seconds().count());
    char buffer[32];
    switch (form) {
        case StampForm::Date:
            std::snprintf(buffer, sizeof buffer, "%04d.%02u.%02u", y, mo, d);
            break;
        case StampForm::Time:
            std::snprintf(buffer, sizeof buffer, "%02d:%02d:%02d", h, mi, s);
            break;
        case StampForm::FileName:
            std::snprintf(buffer, sizeof buffer, "%04d%02u%02u_%02d%02d%02d", y, mo, d, h, mi, s);
            break;
    }
    return buffer;
}

}  // namespace

std::string num(const char* mask, double value) {
    return text::formatFloat(mask, value, kKontirNumbers);
}

std::string textOf(const db::Value& v) {
    return v.isNull() ? std::string() : text::trim(v.asString());
}
double numberOf(const db::Value& v) {
    return v.isNull() ? 0.0 : v.asDouble();
}

double whole(double x) {
    return core::RoundDecimals(0, x);
}

constexpr const char* kontir_q_codeRows =
    "SELECT KOD, NAPLOJEL, TSZLA, KSZLA, ASZLA, ELOJEL, KOMMENT, BEVSOR, KTSGH FROM SZ_NTAXKOD";

std::map<std::string, JournalCode> journalCodes(core::Td& td) {
    std::map<std::string, JournalCode> out;
    db::Statement s(td.db1, kontir_q_codeRows);
    s.open();
    while (s.fetch()) {
        JournalCode c{
            textOf(s.value("KOD")),     textOf(s.value("NAPLOJEL")), textOf(s.value("TSZLA")),
            textOf(s.value("KSZLA")),   textOf(s.value("ASZLA")),    textOf(s.value("ELOJEL")),
            textOf(s.value("KOMMENT")), textOf(s.value("BEVSOR")),   textOf(s.value("KTSGH"))};
        out.emplace(c.code, std::move(c));
    }
    return out;
}

// The text padded with blanks or cut to the given number of characters.
std::string fitted(std::string_view text, int width) {
    return core::PadRight(text::leftChars(text, width), ' ', width);
}
std::string padded(std::string_view text, int width) {
    return core::PadRight(text, ' ', width);
}

// The partner name in the two parts the files give it: 40 characters broken at a blank.
std::pair<std::string, std::string> nameParts(const std::string& name) {
    std::string first, rest;
    core::SplitAtWordBoundary(text::trim(name), 40, first, rest);
    return {first, rest};
}

// The partner in fixed columns: the name from column 18, the tax number from 49, the account
// from 70, the postcode from 95, the town from 104 and the street from 135.
std::string partnerLine(const Partner& partner, const std::string& name1) {
    std::string line = padded("^field S75", 17) + name1;
    const auto then = [&line](int column, const std::string& value) {
        line = fitted(line, column) + value;
    };
    then(48, partner.taxNumber);
    then(69, partner.account);
    then(94, partner.postcode);
    then(103, partner.city);
    then(134, partner.street);
    return line;
}

// The month or day of a "yyyy.mm.dd" date without its leading zero.
std::string datePart(const std::string& date, std::size_t at) {
    std::string part = date.size() >= at + 2 ? date.substr(at, 2) : std::string();
    if (part.size() == 2 && part[0] == '0') part.erase(0, 1);
    return part;
}

// The statement with the work table's name in place of "%W".
std::string onWorkTable(std::string_view sql, const std::string& table) {
    std::string out(sql);
    for (auto at = out.find("%W"); at != std::string::npos; at = out.find("%W", at))
        out.replace(at, 2, core::checkedSqlName(table));
    return out;
}

namespace {

void writeFile(const std::string& path, const std::string& utf8, text::CodePage codePage) {
    text::WriteWholeFile(text::utf8Path(path), text::fromUtf8(utf8, codePage));
}

void writeTextHeader(TextLines& t, const std::string& company, std::chrono::local_seconds at) {
    t.raw(padded("^programname", 14) + "Kontir 2000 Win32");
    t.raw(padded("^version", 14) + "2.0");
    t.raw(padded("^codepage", 14) + "W");
    t.raw(padded("^date", 14) + stamp(at, StampForm::Date));
    t.raw(padded("^time", 14) + stamp(at, StampForm::Time));
    t.raw(padded("^firmname", 14) + company);
}

void writeXmlHeader(XmlLines& x, std::string_view version, const std::string& company,
                    std::chrono::local_seconds at) {
    x.raw("<?xml version=\"1.0\" encoding=\"ISO8859-2\"?>");
    x.raw("<konyveles>");
    x.raw("<program>Kontír FB </program>");
    x.element("verzio", version);
    x.element("feladdatum", stamp(at, StampForm::Date));
    x.element("feladido", stamp(at, StampForm::Time));
    x.element("cegnev", company);
}

}  // namespace

FilePair::FilePair(const core::Td& td, const KontirClock& clock, std::string_view xmlVersion) {
    const std::string company = text::trim(td.CegValue("NEV"));
    textAt_ = clock();
    writeTextHeader(text, company, textAt_);
    xmlAt_ = clock();
    writeXmlHeader(xml, xmlVersion, company, xmlAt_);
}

KontirFiles FilePair::handOver(core::Td& td, std::string_view counter, const std::string& folder,
                               std::string_view prefix, bool onlyNotHandedOver,
                               const std::function<void(HandOverRun&)>& mark) {
    xml.raw("</konyveles>");
    auto run = HandOverRun::begin(td, counter, onlyNotHandedOver);
    if (!run) return {};
    const std::string dir = core::AddTrailingBackslash(folder) + std::string(prefix);
    KontirFiles files;
    files.text = dir + stamp(textAt_, StampForm::FileName) + ".TXT";
    files.xml = dir + stamp(xmlAt_, StampForm::FileName) + ".XML";
    writeFile(run->fileFor(files.text), text.out, text::CodePage::Windows1250);
    writeFile(run->fileFor(files.xml), xml.out, text::CodePage::Iso8859_2);
    mark(*run);
    files.handOverNumber = run->number();
    run->commit();
    return files;
}

}  // namespace kontirgrammar

namespace {

using namespace kontirgrammar;

constexpr const char* kForeign = "##########0.000";
constexpr const char* kRate = "##########0.0000";

// The work table's rows with their document version, its partner and the first VAT code of its
// lines (the advance's rate); "%W" stands for the work table.
constexpr const char* kontir_q_rows =
    "SELECT W.NAPLOKOD, F.TIPUS, F.BIZONYLAT, F.VERZIO, F.FIZHATIDO, F.TELJKELT, F.NETTOERT, "
    "F.BRUTTOERT, F.NETTOFT, F.BRUTTO, F.STORNOJEL, F.BRUTTOFT, F.DEVIZANEM, F.ARFOLYAM, "
    "F.SZAMLASZAM, F.ELOLEG, U.NEV, U.ADOSZAM, U.PFJSZ, U.IRSZAM, U.VAROS, U.UTCA, "
    "(SELECT FIRST 1 S.AFAKULCS FROM FORGSOR S WHERE S.TIPUS = F.TIPUS AND S.BIZONYLAT = "
    "F.BIZONYLAT AND S.VERZIO = F.VERZIO ORDER BY S.AFAKULCS, S.AFASZORZO) AS SORKULCS, "
    "(SELECT FIRST 1 S.AFASZORZO FROM FORGSOR S WHERE S.TIPUS = F.TIPUS AND S.BIZONYLAT = "
    "F.BIZONYLAT AND S.VERZIO = F.VERZIO ORDER BY S.AFAKULCS, S.AFASZORZO) AS SORSZORZO "
    "FROM %W W JOIN FORGFEJ F ON F.TIPUS = W.TIPUS AND F.BIZONYLAT = W.BIZONYLAT "
    "AND F.VERZIO = W.VERZIO LEFT JOIN UGYFEL U ON U.KOD = W.UGYFELKOD "
    "ORDER BY W.TIPUS, W.BIZONYLAT, W.VERZIO, W.NAPLOKOD";
// The headers of the work table's documents, found by their key (a work table has no index).
constexpr const char* kontir_u_heads =
    "MERGE INTO FORGFEJ USING (SELECT DISTINCT TIPUS, BIZONYLAT, VERZIO FROM %W) W "
    "ON FORGFEJ.TIPUS = W.TIPUS AND FORGFEJ.BIZONYLAT = W.BIZONYLAT AND FORGFEJ.VERZIO = "
    "W.VERZIO WHEN MATCHED";
// The end-value items a run hands over with its "B4" rows; with the skip tick only those not
// handed over before, which are the ones the selection summed.
constexpr const char* kontir_u_endvalues =
    "MERGE INTO FORGVEG USING (SELECT DISTINCT TIPUS, BIZONYLAT, VERZIO FROM %W WHERE NAPLOKOD "
    "= 'B4') W ON FORGVEG.TIPUS = W.TIPUS AND FORGVEG.BIZONYLAT = W.BIZONYLAT AND "
    "FORGVEG.VERZIO = W.VERZIO WHEN MATCHED";
constexpr const char* kontir_u_mark = " THEN UPDATE SET ATAD = :ATAD";

struct Head {
    std::string type, number, due, performed, cancel, currency, invoiceNumber;
    int version = 1;
    double netForeign = 0, grossForeign = 0, netHuf = 0, gross = 0, grossHuf = 0, rate = 0;
    double advance = 0;
};

struct Document {
    Head head;
    Partner partner;
    std::string lineVatCode;
    double lineVatFactor = 0;
    // Its amounts per rate and what it does (core::ReadDocumentAmounts), read once per document.
    core::DocumentAmounts amounts;
    // The run hands its end-value items over under their own code ("B4").
    bool itemsApart = false;
    // The run hands the advances it deducts over under their own code.
    bool advanceApart = false;
};

// One work-table row with its document.
struct WorkRow {
    std::string code;
    Document document;
};

using Params = std::vector<std::pair<std::string, db::Value>>;

std::vector<WorkRow> readRows(core::Td& td, const std::string& table) {
    db::Statement s(td.db1, onWorkTable(kontir_q_rows, table));
    s.open();
    std::vector<WorkRow> out;
    while (s.fetch()) {
        WorkRow row{textOf(s.value("NAPLOKOD")), {}};
        Document& d = row.document;
        Head& h = d.head;
        h.type = textOf(s.value("TIPUS"));
        h.number = textOf(s.value("BIZONYLAT"));
        h.version = static_cast<int>(s.value("VERZIO").asInteger());
        h.due = textOf(s.value("FIZHATIDO"));
        h.performed = textOf(s.value("TELJKELT"));
        h.netForeign = numberOf(s.value("NETTOERT"));
        h.grossForeign = numberOf(s.value("BRUTTOERT"));
        h.netHuf = numberOf(s.value("NETTOFT"));
        h.gross = numberOf(s.value("BRUTTO"));
        h.cancel = textOf(s.value("STORNOJEL"));
        h.grossHuf = numberOf(s.value("BRUTTOFT"));
        h.currency = textOf(s.value("DEVIZANEM"));
        h.rate = numberOf(s.value("ARFOLYAM"));
        h.invoiceNumber = textOf(s.value("SZAMLASZAM"));
        h.advance = numberOf(s.value("ELOLEG"));
        d.partner = {textOf(s.value("NEV")),   textOf(s.value("ADOSZAM")),
                     textOf(s.value("PFJSZ")), textOf(s.value("IRSZAM")),
                     textOf(s.value("VAROS")), textOf(s.value("UTCA"))};
        d.lineVatCode = textOf(s.value("SORKULCS"));
        d.lineVatFactor = numberOf(s.value("SORSZORZO"));
        out.push_back(std::move(row));
    }
    return out;
}

struct Posting {
    double gross = 0, net = 0, vat = 0;
    std::string vatLabel;
};

// A document of negative amounts (a credit note) is posted on the other side
// (KontirPostingSign), so its advance goes as what it takes back: unsigned.
double postedAmount(const Head& h, double amount) {
    return h.netHuf < 0 ? -amount : amount;
}

// The side of a posting: the code's sign, turned for a document that takes a sale back (a
// return, a credit note, a storno of a sale; the storno of one of those turns it back).
int postingSign(const JournalCode& c, const Document& d) {
    return (text::trim(c.sign) == "-" ? -1 : 1) * d.amounts.effect;
}

// The postings of a code, one per VAT rate, the amounts as the document's side takes them (what
// a return takes back positive): the advance as one; the end-value items under their own code;
// the document under any other code, its end-value items left to their code when the run hands
// them over under it. A document without lines or items posts its header's amounts.
std::vector<Posting> postingsOf(const core::Td& td, const Document& d, const std::string& code) {
    std::vector<Posting> out;
    const int e = d.amounts.effect;
    if (code == NtaxAdvanceCode) {
        // The advances deducted at their own rates (core::ReadDocumentAmounts), as what the
        // document takes back: positive for a sale.
        for (const core::RateAmounts& r : d.amounts.rates) {
            if (r.advanceNet == 0 && r.advanceVat == 0) continue;
            Posting p;
            p.net = -r.advanceNet * e;
            p.vat = -r.advanceVat * e;
            p.gross = p.net + p.vat;
            p.vatLabel = VatRateLabel(td, r.code);
            out.push_back(p);
        }
        return out;
    }
    const bool items = code == NtaxEndValueCode;
    for (const core::RateAmounts& r : d.amounts.rates) {
        Posting p;
        p.net = items ? r.itemsNet : d.itemsApart ? r.net - r.itemsNet : r.net;
        p.vat = items ? r.itemsVat : d.itemsApart ? r.vat - r.itemsVat : r.vat;
        if (!items && d.advanceApart) {
            p.net -= r.advanceNet;
            p.vat -= r.advanceVat;
        }
        if (p.net == 0 && p.vat == 0) continue;
        p.net *= e;
        p.vat *= e;
        p.gross = p.net + p.vat;
        // The items' own code has always been handed over with the bare VAT code.
        p.vatLabel = items ? r.code : VatRateLabel(td, r.code);
        out.push_back(p);
    }
    if (out.empty() && !items) {
        Posting p;
        p.gross = postedAmount(d.head, d.head.grossHuf);
        p.net = postedAmount(d.head, d.head.netHuf);
        p.vat = postedAmount(d.head, whole(d.head.grossHuf - d.head.netHuf));
        p.vatLabel = VatRateLabel(td, d.lineVatCode);
        out.push_back(p);
    }
    return out;
}

// A code without a VAT account posts the gross of its postings as one.
std::vector<Posting> withoutVat(std::vector<Posting> postings) {
    Posting all;
    for (const Posting& p : postings) all.gross += p.gross;
    return {all};
}

bool foreignCurrency(const std::string& currency) {
    return !core::IsForintCurrency(currency);
}

void writeXmlDocument(const core::Td& td, XmlLines& x, const Document& d,
                      const std::vector<const JournalCode*>& codes) {
    const Head& h = d.head;
    x.raw("<bizonylat>");
    x.element("bizonylatszam", h.invoiceNumber);
    x.element("konyv_dat", h.performed);
    x.element("teljesites_dat", h.performed);
    x.element("esedekesseg_dat", h.due);
    x.raw("<partneradat>");
    const auto [name1, name2] = nameParts(d.partner.name);
    x.element("nev1", name1);
    if (!name2.empty()) x.element("nev2", name2);
    x.element("adoszam", d.partner.taxNumber);
    if (!d.partner.account.empty()) x.element("bankszamlaszam", d.partner.account);
    x.raw("<cim>");
    x.element("telepules", d.partner.city);
    x.element("irszam", d.partner.postcode);
    x.raw("</cim>");
    x.raw("</partneradat>");
    x.element("bizonylat_netto", num(kWhole, h.netHuf));
    x.element("bizonylat_brutto", num(kWhole, h.grossHuf));
    const std::string currency = core::IsForintCurrency(h.currency) ? "HUF" : h.currency;
    x.element("devizanem", currency);
    if (currency != "HUF") {
        x.element("deviza_bizonylat_netto", num(kForeign, h.netForeign));
        x.element("deviza_bizonylat_brutto", num(kForeign, h.grossForeign));
        x.raw("<devizaadat>");
        x.raw("<bankkod>MNB</bankkod>");
        x.element("deviza", currency);
        x.raw("<arfolyamtipus>K</arfolyamtipus>");
        x.element("arfolyam", num(kRate, h.rate));
        x.element("devizaertek", num(kAmount, h.gross));
        x.raw("</devizaadat>");
    }
    x.raw("<kontirozasok>");
    for (const JournalCode* c : codes) {
        const int sign = postingSign(*c, d);
        const bool vat = !c->vatAccount.empty();
        std::vector<Posting> postings = postingsOf(td, d, c->code);
        if (!vat) postings = withoutVat(std::move(postings));
        for (const Posting& p : postings) {
            x.raw("<kontirozas>");
            x.element("konyveles_tipusa", c->type);
            x.element("tartozik", sign > 0 ? c->debit : c->credit);
            x.element("kovetel", sign > 0 ? c->credit : c->debit);
            if (vat) {
                x.element("afaszamla_jellege", sign > 0 ? "K" : "T");
                x.element("afafokszam", c->vatAccount);
                x.element("afateljdat", h.performed);
                x.element("afagyujtokod", c->vatLine);
            }
            if (!c->comment.empty()) x.element("megjegyzes", text::leftChars(c->comment, 30));
            x.element("brutto", num(kAmount, p.gross));
            if (vat) {
                x.element("afaszazalek", p.vatLabel);
                x.element("netto", num(kAmount, p.net));
                x.element("afaertek", num(kAmount, p.vat));
            }
            x.raw("</kontirozas>");
        }
    }
    x.raw("</kontirozasok>");
    x.raw("</bizonylat>");
}

// The records of a document under its code: one per VAT rate of the document's whole amounts
// (its end-value items among them), or of the advance.
void writeTextRecords(const core::Td& td, TextLines& t, const Document& d, const JournalCode& c) {
    const Head& h = d.head;
    const int sign = postingSign(c, d);
    const bool vat = !c.vatAccount.empty();
    Document whole = d;
    whole.itemsApart = false;
    whole.advanceApart = false;
    const std::string code = c.code == NtaxAdvanceCode ? c.code : std::string();
    std::vector<Posting> postings = postingsOf(td, whole, code);
    if (!vat) postings = withoutVat(std::move(postings));
    for (const Posting& p : postings) {
        t.raw("");
        t.raw("^startrecord");
        t.raw(padded("^type", 7) + c.type);
        t.field("S05", datePart(h.performed, 5));
        t.field("S10", datePart(h.performed, 8));
        if (vat) t.field("S20", sign > 0 ? "K" : "T");
        t.field("S25", sign > 0 ? c.debit : c.credit);
        t.field("S27", sign > 0 ? c.credit : c.debit);
        if (vat) {
            t.field("S30", c.vatAccount);
            t.field("Afadat", h.performed);
        }
        t.field("S35", h.invoiceNumber);
        if (!c.comment.empty()) t.field("S45", c.comment);
        const std::string name1 = nameParts(d.partner.name).first;
        if (!name1.empty()) t.raw(partnerLine(d.partner, name1));
        t.field("S60", num(kAmount, p.gross));
        if (vat) {
            t.field("S55", p.vatLabel);
            t.field("S65", num(kAmount, p.net));
            t.field("S70", num(kAmount, p.vat));
        }
        t.field("S85", h.performed);
        if (vat) t.field("AFAGYUJT", c.vatLine);
        if (foreignCurrency(h.currency)) {
            t.field("devtip", h.currency);
            t.field("devbank", "MNB");
            t.field("devarf", "K");
            t.field("arfolyam", num(kRate, h.rate));
            t.field("devertek", num(kAmount, h.gross));
        }
        t.workNumber(c.costCentre, num(kAmount, p.net));
        t.raw("^endrecord");
    }
}

}  // namespace

std::string VatRateLabel(const core::Td& td, std::string_view vatCode) {
    std::string code = text::trim(vatCode);
    if (code.empty()) code = td.DefaultVatCode;
    // An exempt, out-of-scope or reverse-charge code bears no rate of its own.
    if (!std::all_of(code.begin(), code.end(), [](char c) { return c >= '0' && c <= '9'; }))
        code = "0";
    return code + ",00";
}

int KontirPostingSign(std::string_view codeSign, std::string_view docType, double netHuf,
                      std::string_view cancelMark) {
    int sign = text::trim(codeSign) == "-" ? -1 : 1;
    if (docType.starts_with('V')) sign = -sign;
    if (docType.starts_with('S')) sign = -sign;
    if (netHuf < 0) sign = -sign;
    if (text::trim(cancelMark) == "S") sign = -sign;
    return sign;
}

std::chrono::local_seconds KontirLocalNow() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    using namespace std::chrono;
    const local_days day{year{local.tm_year + 1900} / (local.tm_mon + 1) / local.tm_mday};
    return local_seconds{day} + hours{local.tm_hour} + minutes{local.tm_min} +
           seconds{local.tm_sec};
}

KontirExport::KontirExport(core::Td& td) : td_(td), table_(td, KontirWorkTablePrefix) {}

std::int64_t KontirExport::Select(const NtaxFilters& filters, bool cash,
                                  const std::function<void(const std::string&)>& shown) {
    table_.Prepare({{"NAPLOKOD", "VARCHAR(2)"},
                    {"TIPUS", "VARCHAR(3)"},
                    core::DocNumberColumn(td_, "BIZONYLAT"),
                    {"FTIPUS", "VARCHAR(3)"},
                    core::DocNumberColumn(td_, "FBIZONYLAT"),
                    {"VERZIO", "INTEGER"},
                    {"FIZMOD", "VARCHAR(1)"},
                    {"PENZTARKOD", "VARCHAR(1)"},
                    {"UGYFELKOD", "VARCHAR(7)"},
                    {"TELJKELT", "VARCHAR(10)"},
                    core::AmountColumn("BRUTTOFT"),
                    core::AmountColumn("BRUTTO")});
    std::vector<std::pair<std::string, std::string>> codes;  // code, condition
    {
        db::Statement s(td_.db1, std::string(kontir_q_codes) +
                                     NtaxJournalCodeCondition(filters.journalCodes) +
                                     " ORDER BY KOD");
        s.setParam("NTAXATAD", db::Value(cash ? "P" : "I"));
        s.open();
        while (s.fetch()) codes.emplace_back(textOf(s.value("KOD")), textOf(s.value("FELTETEL")));
    }
    skipHandedOver_ = filters.skipHandedOver;
    std::int64_t rows = 0;
    for (const auto& [code, condition] : codes) {
        const bool endValues = !cash && code == NtaxEndValueCode;
        NtaxFilters applied = filters;
        if (endValues) applied.skipHandedOver = false;  // tested on the items instead
        const NtaxCondition filter = NtaxFilterCondition(
            cash ? NtaxSelection::KontirCash : NtaxSelection::KontirInvoices, applied);
        std::string select = cash        ? kontir_q_cash
                             : endValues ? kontir_q_endvalues
                                         : kontir_q_invoices;
        // The code's condition is the site's own SQL text over the header or the voucher.
        select += " AND (" + condition + ")" + filter.sql;
        if (endValues) {
            if (filters.skipHandedOver) select += kontir_endvalues_skip;
            select += kontir_q_endvalues_group;
        }
        Params params{{"NAPLOKOD", db::Value(code)}};
        for (const auto& [name, value] : filter.params) params.emplace_back(name, db::Value(value));
        if (shown) shown("Insert Into " + table_.Name() + " " + select);
        rows += table_.Fill(select, params);
    }
    return rows;
}

KontirFiles KontirExport::WriteInvoices(const std::string& folder, const KontirClock& clock,
                                        const ExportProgress& progress) {
    const std::map<std::string, JournalCode> codes = journalCodes(td_);
    const std::vector<WorkRow> rows = readRows(td_, table_.Name());
    if (rows.empty()) return {};
    if (progress.begin) progress.begin(static_cast<int>(rows.size()));

    FilePair pair(td_, clock, "1.2014.10.13");
    TextLines& t = pair.text;
    XmlLines& x = pair.xml;

    for (std::size_t first = 0; first < rows.size();) {
        std::size_t end = first;
        std::vector<const JournalCode*> docCodes;
        const Head& head = rows[first].document.head;
        while (end < rows.size() && rows[end].document.head.type == head.type &&
               rows[end].document.head.number == head.number &&
               rows[end].document.head.version == head.version) {
            const auto c = codes.find(rows[end].code);
            if (c == codes.end())
                throw std::runtime_error("Ismeretlen könyvelési naplókód: " + rows[end].code);
            docCodes.push_back(&c->second);
            ++end;
        }
        Document d = rows[first].document;
        d.amounts = core::ReadDocumentAmounts(td_, d.head.type, d.head.number, d.head.version);
        for (const JournalCode* c : docCodes) {
            if (c->code == NtaxEndValueCode) d.itemsApart = true;
            if (c->code == NtaxAdvanceCode) d.advanceApart = true;
        }
        writeXmlDocument(td_, x, d, docCodes);
        writeTextRecords(td_, t, d, *docCodes.back());
        if (progress.step)
            for (std::size_t i = first; i < end; ++i) progress.step();
        first = end;
    }
    // The documents the selection took as not handed over (the end-value items are tested on
    // their own rows, their heads may have gone before).
    std::set<std::tuple<std::string, std::string, int>> selected;
    if (skipHandedOver_)
        for (const WorkRow& row : rows)
            if (row.code != NtaxEndValueCode)
                selected.emplace(row.document.head.type, row.document.head.number,
                                 row.document.head.version);
    return pair.handOver(
        td_, NtaxHandOverCounter(NtaxSelection::KontirInvoices), folder, KontirInvoicePrefix,
        skipHandedOver_, [&](HandOverRun& run) {
            for (const auto& [type, number, version] : selected)
                run.markDocument(type, number, version);
            const auto mark = [&](const char* sql, const char* extra) {
                db::Statement s(td_.db1, onWorkTable(sql, table_.Name()) + extra + kontir_u_mark);
                s.setParam("ATAD", db::Value(run.number()));
                s.execute();
            };
            mark(kontir_u_heads, "");
            mark(kontir_u_endvalues, skipHandedOver_ ? kontir_endvalues_skip : "");
        });
}

}  // namespace zerib::exchange
