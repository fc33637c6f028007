#include "exchange/novitax.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <tuple>
#include <utility>

#include "core/altproc.h"
#include "core/dat.h"
#include "core/docamounts.h"
#include "core/sqlname.h"
#include "exchange/kontir.h"
#include "exchange/kontirgrammar.h"
#include "platform/db/connection.h"
#include "platform/db/statement.h"
#include "platform/text/codepage.h"
#include "platform/text/utf8.h"
#include "platform/text/wholefile.h"

namespace zerib::exchange {

namespace {

constexpr const char* novitax_u_collective =
    "UPDATE %W SET UGYFELKOD = :UGYFELKOD WHERE NAPLOKOD IN (:KOD1, :KOD2)";
constexpr const char* novitax_q_missing =
    "SELECT DISTINCT W.UGYFELKOD, U.NEV FROM %W W JOIN UGYFEL U ON U.KOD = W.UGYFELKOD "
    "WHERE U.KONYVKOD IS NULL OR U.KONYVKOD = 0 ORDER BY U.NEV";
constexpr const char* novitax_q_partners =
    "SELECT U.KOD, U.KONYVKOD, U.NEV, U.IRSZAM, U.VAROS, U.UTCA, U.TELEFON, U.ADOSZAM, U.BANKNEV, "
    "U.PFJSZ FROM UGYFEL U WHERE U.KOD IN (SELECT UGYFELKOD FROM %W) ORDER BY U.KOD";
constexpr const char* novitax_q_rows =
    "SELECT W.NAPLOKOD, W.TIPUS, W.BIZONYLAT, W.VERZIO, F.SZAMLAKELT, F.FIZHATIDO, F.TELJKELT, "
    "F.NETTOFT, F.BRUTTOFT, F.STORNOJEL, U.KONYVKOD, C.NAPLOJEL, C.KOMMENT, C.TSZLA, C.KSZLA, "
    "C.BEVSOR, C.KTSGH, C.ELOJEL FROM %W W JOIN FORGFEJ F ON F.TIPUS = W.TIPUS AND "
    "F.BIZONYLAT = W.BIZONYLAT AND F.VERZIO = W.VERZIO LEFT JOIN UGYFEL U ON U.KOD = "
    "W.UGYFELKOD LEFT JOIN SZ_NTAXKOD C ON C.KOD = W.NAPLOKOD "
    "ORDER BY W.NAPLOKOD, W.TIPUS, W.BIZONYLAT, W.VERZIO";
constexpr const char* novitax_q_vatCode = "SELECT NTAXKOD, NTAXSZAZ FROM SZ_ADO WHERE KOD = :KOD";
// The VAT code of a document without lines.
constexpr const char* kNoLinesVatCode = "0";

using kontirgrammar::onWorkTable;

std::string textOfNovitax(const db::Value& v) {
    return v.isNull() ? std::string() : text::trim(v.asString());
}
std::int64_t whole(double x) {
    return static_cast<std::int64_t>(core::RoundDecimals(0, x));
}

// A field of a line: the text in the file's code page, then cut or filled with blanks to its
// width in bytes, so a letter the code page lacks ("?") still takes one byte.
std::string field(std::string_view utf8, int width) {
    std::string bytes = text::fromUtf8(utf8, text::CodePage::Windows1250);
    bytes.resize(static_cast<std::size_t>(width), ' ');
    return bytes;
}
// A number's field: a number cut to the width would be another amount, so one that does not
// fit stops the run, naming whose field it is, before anything is written or marked.
std::string numberField(std::int64_t number, int width, const std::string& owner,
                        const char* name) {
    const std::string digits = std::to_string(number);
    if (digits.size() > static_cast<std::size_t>(width))
        throw std::runtime_error("A " + owner + " " + name +
                                 " mezője nem fér el a NOVITAX rekordban.");
    return field(digits, width);
}
std::string blanks(int width) {
    return std::string(static_cast<std::size_t>(width), ' ');
}

struct Rate {
    double net = 0;
    std::string vatCode, vatPercent;  // NTAXKOD, NTAXSZAZ
};

// A VAT code's codes in the bookkeeping (blank when the code has none).
Rate bookkeepingCodes(core::Td& td, const std::string& code) {
    Rate r;
    db::Statement vat(td.db1, novitax_q_vatCode);
    vat.setParam("KOD", db::Value(code));
    vat.open();
    if (vat.fetch()) {
        r.vatCode = textOfNovitax(vat.value("NTAXKOD"));
        r.vatPercent = textOfNovitax(vat.value("NTAXSZAZ"));
    }
    vat.close();
    return r;
}

// The handling cost per VAT code, signed as the document's amounts: what its amounts with the
// handling-cost items (all) hold beyond those without them (others), in VAT-code order. So the
// handling postings and the others add up to the header's figures, a storno's and a credit
// note's handling cost included, and a supplier's document, whose items its lines' prices
// carry already, posts none of its own.
std::vector<core::RateAmounts> handlingRates(const core::DocumentAmounts& all,
                                             const core::DocumentAmounts& others) {
    std::map<std::string, double> net;
    for (const core::RateAmounts& r : all.rates) net[r.code] += r.net;
    for (const core::RateAmounts& r : others.rates) net[r.code] -= r.net;
    std::vector<core::RateAmounts> out;
    for (const auto& [code, value] : net) {
        core::RateAmounts r;
        r.code = code;
        r.net = value;
        out.push_back(std::move(r));
    }
    return out;
}

struct JournalCode {
    std::string code, type, comment, debit, credit, line, costCentre;
};

std::string postingLine(char sign, const JournalCode& c, std::string_view credit, const Rate& rate,
                        std::string_view comment, const std::string& document) {
    return std::string(1, sign) + field(c.debit, 7) + field(credit, 7) + field(rate.vatCode, 2) +
           field(rate.vatPercent, 2) + field(c.line, 2) +
           numberField(std::llabs(whole(rate.net)), 10, document, "tétel nettó") + blanks(8) +
           field(comment, 40) + blanks(8) + blanks(8) + blanks(2) + blanks(10) +
           field(c.costCentre, 10);
}

void writeBytes(const std::string& path, const std::string& bytes) {
    text::WriteWholeFile(text::utf8Path(path), bytes);
}

}  // namespace

std::string NovitaxDoneText(int documents, int partners) {
    return "Az adatexport befelyeződött.\nÁtadott bizonylatok: " + std::to_string(documents) +
           "\nÁtadott ügyfelek: " + std::to_string(partners);
}

int NovitaxSign(std::string_view codeSign, double taken, std::string_view cancelMark) {
    int sign = (taken < 0 || text::trim(codeSign) == "-") ? -1 : 1;
    if (text::trim(cancelMark) == "S") sign = -sign;
    return sign;
}

NovitaxExport::NovitaxExport(core::Td& td) : td_(td) {}

NovitaxExport::~NovitaxExport() = default;

const std::string& NovitaxExport::WorkTable() const {
    static const std::string none;
    return table_ ? table_->Name() : none;
}

void NovitaxExport::Finish() {
    if (!table_ || table_->Name().empty()) return;
    const std::string name = table_->Name();
    try {
        td_.db1.executeImmediate("drop table " + core::checkedSqlName(name));
    } catch (...) {
        return;  // the session's end tries again
    }
    auto& list = td_.SessionTempTables;
    list.erase(std::remove(list.begin(), list.end(), name), list.end());
    table_.reset();
}

std::vector<std::string> NovitaxExport::MissingPartnerLines() const {
    return {onWorkTable(novitax_q_missing, WorkTable())};
}

std::vector<std::string> NovitaxExport::HandedOverLines() const {
    const std::string t = core::checkedSqlName(WorkTable());
    return {"Select " + t + ".UGYFELKOD, " + t + ".TIPUS, " + t + ".BIZONYLAT, " + t +
                ".NAPLOKOD, F.BRUTTOFT, F.BRUTTO, UGYFEL.NEV",
            "FROM " + t + " JOIN FORGFEJ F ON F.TIPUS = " + t + ".TIPUS AND F.BIZONYLAT = " + t +
                ".BIZONYLAT AND F.VERZIO = " + t + ".VERZIO",
            "JOIN UGYFEL ON UGYFEL.KOD = " + t + ".UGYFELKOD",
            "ORDER BY " + t + ".TIPUS, " + t + ".BIZONYLAT"};
}

NovitaxResult NovitaxExport::Run(const std::string& folder, const NtaxFilters& filters,
                                 const ExportProgress& progress) {
    Finish();
    table_ = std::make_unique<core::ReportWorkTable>(td_, KontirWorkTablePrefix);
    const std::string& table = table_->Prepare({{"NAPLOKOD", "VARCHAR(2)"},
                                                {"TIPUS", "VARCHAR(3)"},
                                                core::DocNumberColumn(td_, "BIZONYLAT"),
                                                {"VERZIO", "INTEGER"},
                                                {"UGYFELKOD", "VARCHAR(7)"}});
    // 1-2. The invoice codes and their documents.
    std::vector<std::pair<std::string, std::string>> codes;  // code, condition
    {
        db::Statement s(td_.db1, std::string(kontir_q_codes) +
                                     NtaxJournalCodeCondition(filters.journalCodes) +
                                     " ORDER BY KOD");
        s.setParam("NTAXATAD", db::Value("I"));
        s.open();
        while (s.fetch())
            codes.emplace_back(textOfNovitax(s.value("KOD")), textOfNovitax(s.value("FELTETEL")));
    }
    const NtaxCondition filter = NtaxFilterCondition(NtaxSelection::Novitax, filters);
    std::int64_t rows = 0;
    for (const auto& [code, condition] : codes) {
        // The code's condition is the site's own SQL text over the header.
        std::string select = novitax_q_select;
        if (!condition.empty()) select += " AND (" + condition + ")";
        select += filter.sql;
        std::vector<std::pair<std::string, db::Value>> params{{"NAPLOKOD", db::Value(code)}};
        for (const auto& [name, value] : filter.params) params.emplace_back(name, db::Value(value));
        rows += table_->Fill(select, params);
    }
    NovitaxResult result;
    if (rows == 0) return result;

    // 4. The collective partners.
    for (const auto& [partner, first, second] :
         {std::tuple{"9999999", "PK", "PV"}, std::tuple{"1111111", "ZZ", "ZZ"}}) {
        db::Statement s(td_.db1, onWorkTable(novitax_u_collective, table));
        s.setParam("UGYFELKOD", db::Value(partner));
        s.setParam("KOD1", db::Value(first));
        s.setParam("KOD2", db::Value(second));
        s.execute();
    }

    // 5. Every partner must have its number.
    {
        db::Statement s(td_.db1, onWorkTable(novitax_q_missing, table));
        s.open();
        if (s.fetch()) {
            result.outcome = NovitaxResult::Outcome::MissingNumbers;
            return result;
        }
    }

    // 6. PARTNER.TXT.
    std::string partners;
    {
        db::Statement s(td_.db1, onWorkTable(novitax_q_partners, table));
        s.open();
        while (s.fetch()) {
            std::string pfjsz = textOfNovitax(s.value("PFJSZ"));
            if (pfjsz.starts_with('-')) pfjsz.clear();
            std::string taxNumber = textOfNovitax(s.value("ADOSZAM"));
            taxNumber.erase(std::remove(taxNumber.begin(), taxNumber.end(), '-'), taxNumber.end());
            const db::Value& number = s.value("KONYVKOD");
            partners += numberField(number.isNull() ? 0 : number.asInteger(), 8,
                                    textOfNovitax(s.value("KOD")) + " ügyfél", "NTAX ügyfélkód") +
                        field(textOfNovitax(s.value("NEV")), 40) +
                        field(textOfNovitax(s.value("IRSZAM")), 5) +
                        field(textOfNovitax(s.value("VAROS")), 30) +
                        field(textOfNovitax(s.value("UTCA")), 35) +
                        field(textOfNovitax(s.value("TELEFON")), 20) + blanks(20) +
                        field(text::trim(taxNumber), 11) +
                        field(textOfNovitax(s.value("BANKNEV")), 25) + field(pfjsz, 26) +
                        blanks(10) + "\r\n";
            ++result.partners;
        }
    }
    if (progress.begin) progress.begin(result.partners + 2 * static_cast<int>(rows));
    if (progress.step)
        for (int i = 0; i < result.partners; ++i) progress.step();

    // 7. SZAMLA.TXT.
    // A document under several journal codes is marked once.
    std::set<std::tuple<std::string, std::string, int>> marks;  // type, number, version
    std::string invoices;
    {
        db::Statement s(td_.db1, onWorkTable(novitax_q_rows, table));
        s.open();
        while (s.fetch()) {
            const JournalCode c{
                textOfNovitax(s.value("NAPLOKOD")), textOfNovitax(s.value("NAPLOJEL")),
                textOfNovitax(s.value("KOMMENT")),  textOfNovitax(s.value("TSZLA")),
                textOfNovitax(s.value("KSZLA")),    textOfNovitax(s.value("BEVSOR")),
                textOfNovitax(s.value("KTSGH"))};
            const std::string type = textOfNovitax(s.value("TIPUS"));
            const std::string number = textOfNovitax(s.value("BIZONYLAT"));
            const int version = static_cast<int>(s.value("VERZIO").asInteger());
            // The document's amounts per rate, its handling cost posted on its own account.
            core::DocumentAmountOptions options;
            options.withoutItem = NovitaxHandlingCode;
            const core::DocumentAmounts amounts =
                core::ReadDocumentAmounts(td_, type, number, version, options);
            // The header's net and VAT: the document's amounts with its handling cost, less the
            // advances a final invoice deducts, in the document's own direction (negative where
            // they run against it, as a discount larger than the goods does), so that they are
            // the sums of its postings and of every tax list's figures.
            const core::DocumentAmounts all = core::ReadDocumentAmounts(td_, type, number, version);
            const int sign = NovitaxSign(textOfNovitax(s.value("ELOJEL")),
                                         amounts.effect * (amounts.storno ? -1 : 1),
                                         textOfNovitax(s.value("STORNOJEL")));
            const std::string performed = textOfNovitax(s.value("TELJKELT"));
            const std::string month = performed.size() >= 7 ? performed.substr(5, 2) : "";
            const std::string mark = text::leftChars(c.code, 2) + "@";
            const db::Value& partner = s.value("KONYVKOD");
            const std::int64_t wholeNet = whole(all.effect * all.net);
            const std::int64_t wholeVat = whole(all.effect * all.vat);
            const std::string document = type + " " + number + " bizonylat";
            invoices += "@" + field(mark, 2) + field(c.type, 2) + field(mark + number, 10) +
                        field(textOfNovitax(s.value("SZAMLAKELT")), 10) +
                        field(textOfNovitax(s.value("FIZHATIDO")), 10) + field(performed, 10) +
                        field(month, 2) + field(month, 2) +
                        numberField(partner.isNull() ? 0 : partner.asInteger(), 8, document,
                                    "NTAX ügyfélkód") +
                        field(c.comment, 40) + numberField(sign * wholeNet, 10, document, "nettó") +
                        numberField(sign * wholeVat, 10, document, "áfa") + field(number, 10) +
                        blanks(1) + blanks(8) + blanks(5) + "\r\n";

            const char signMark = sign < 0 ? '-' : '+';
            // A rate's posting goes the document's way, the other way when that rate's amount
            // runs against the document's (a discount item alone at its rate); the rates in
            // VAT-code order.
            std::vector<core::RateAmounts> rates = amounts.rates;
            std::stable_sort(rates.begin(), rates.end(),
                             [](const core::RateAmounts& a, const core::RateAmounts& b) {
                                 return std::tie(a.code, a.rate) < std::tie(b.code, b.rate);
                             });
            const auto markOf = [&](double net) {
                return net * amounts.effect < 0 ? (sign < 0 ? '+' : '-') : signMark;
            };
            for (const core::RateAmounts& r : rates) {
                if (whole(r.net) == 0) continue;
                Rate rate = bookkeepingCodes(td_, r.code);
                rate.net = r.net;
                invoices +=
                    postingLine(markOf(r.net), c, c.credit, rate, c.comment, document) + "\r\n";
            }
            if (amounts.rates.empty()) {
                Rate none;
                db::Statement vat(td_.db1, novitax_q_vatCode);
                vat.setParam("KOD", db::Value(kNoLinesVatCode));
                vat.open();
                none.vatCode = kNoLinesVatCode;
                if (vat.fetch()) {
                    none.vatCode = textOfNovitax(vat.value("NTAXKOD"));
                    none.vatPercent = textOfNovitax(vat.value("NTAXSZAZ"));
                }
                invoices += postingLine(signMark, c, c.credit, none, c.comment, document) + "\r\n";
            }
            for (const core::RateAmounts& r : handlingRates(all, amounts)) {
                if (whole(r.net) == 0) continue;
                Rate rate = bookkeepingCodes(td_, r.code);
                rate.net = r.net;
                invoices += postingLine(markOf(r.net), c, NovitaxHandlingAccount, rate,
                                        NovitaxHandlingText, document) +
                            "\r\n";
            }
            marks.emplace(type, number, version);
            if (progress.step) progress.step();
        }
    }

    // 8. The files and the marks as one hand-over.
    auto run = HandOverRun::begin(td_, NtaxHandOverCounter(NtaxSelection::Novitax),
                                  filters.skipHandedOver);
    if (!run) {
        result.outcome = NovitaxResult::Outcome::NoHandOver;
        return result;
    }
    const std::string dir = core::AddTrailingBackslash(folder);
    writeBytes(run->fileFor(dir + NovitaxPartnerFile), partners);
    writeBytes(run->fileFor(dir + NovitaxInvoiceFile), invoices);
    for (const auto& [type, number, version] : marks) {
        run->markDocument(type, number, version);
        if (progress.step) progress.step();
    }
    // The bar counted a mark per row.
    if (progress.step)
        for (auto i = static_cast<std::int64_t>(marks.size()); i < rows; ++i) progress.step();
    run->commit();
    result.outcome = NovitaxResult::Outcome::Written;
    result.documents = static_cast<int>(rows);
    return result;
}

}  // namespace zerib::exchange
