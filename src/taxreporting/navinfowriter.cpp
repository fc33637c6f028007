// The audit data export's file: the selected invoices read in three statements, the tree
// built with its checks, the text written under a temporary name and renamed.

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <system_error>

#include "core/altproc.h"
#include "core/dat.h"
#include "core/taxtypes.h"
#include "core/usermessage.h"
#include "navinfo.h"
#include "navinfoxml.h"
#include "platform/text/utf8.h"
#include "platform/text/wholefile.h"

namespace zerib::taxreporting {

namespace fs = std::filesystem;

namespace {

// So many invoices are named in the message about missing data; the rest are counted.
constexpr std::size_t kListedInvoices = 20;

// The conditions appended to this text fix the aliases F and B; B is joined for them alone, as
// none of its columns is selected. Partner data come through outer joins, so an invoice whose
// partner has no row in UGYFEL or UGYFELPK is still selected, with those columns null.
inline constexpr const char* kInvoicesSql =
    "SELECT F.SZAMLASZAM, F.STORNOJEL, F.TIPUS, F.HELYESBITO, F.SZAMLAKELT, F.TELJKELT,"
    " F.UGYFELADO, F.UGYFELNEV, F.UGYFELIRSZ, F.UGYFELVARO, F.UGYFELKER, F.UGYFELKOZTER,"
    " F.UGYFELUTCA, F.UGYFELKOZJEL, F.UGYFELHSZ, F.UGYFELEP, F.UGYFELLH, F.UGYFELEM,"
    " F.UGYFELAJTO, F.ALAPBIZSZ, F.AFAS, F.FIZHATIDO, F.FIZMOD, F.DEVIZANEM, F.NETTOFT,"
    " F.BRUTTOFT, F.BIZONYLAT, F.VERZIO, F.SORSZAM, F.UGYFELKOD, U.NEV2, P.PK_NEV,"
    " P.PK_ADOSZAM, P.PK_IRSZAM, P.PK_VAROS, P.PK_KERULET, P.PK_KOZTER, P.PK_KOZJEL, P.PK_HSZ,"
    " P.PK_EPULET, P.PK_LEPCSOHAZ, P.PK_EMELET, P.PK_AJTO"
    " FROM FORGFEJ F JOIN SZ_BIZTIP B ON B.KOD = F.TIPUS"
    " LEFT OUTER JOIN UGYFEL U ON U.KOD = F.UGYFELKOD"
    " LEFT OUTER JOIN UGYFELPK P ON P.KOD = F.UGYFELKOD";

// Repeats the joins to F and B so that the invoice conditions and parameters fit unchanged. VERZIO
// belongs to the join, or lines of other versions would be mixed in. A line without a product row
// stays, with KSHKOD and M_EGYSEG null. Apart from TETELSOR, the column names are those of
// kEndItemsSql, so both kinds of row can be treated as invoice items; a column added here is
// needed there too.
inline constexpr const char* kLinesSql =
    "SELECT S.TIPUS, S.BIZONYLAT, S.VERZIO, S.TETELSOR, S.ARUNEV, S.ARUKOD, S.MENNYISEG, S.NETTO,"
    " S.NETTOAR, S.AFAKULCS, S.AFASZORZO, F.KEREKNETTO, S.AFA, S.BRUTTO, S.ENGERT, A.KSHKOD,"
    " A.M_EGYSEG, S.INPUTAR, S.ENGEDMENY, F.ENGEDSZAZ2 AS FEJENGED, F.KEREKINPUT"
    " FROM FORGSOR S"
    " JOIN FORGFEJ F ON F.TIPUS = S.TIPUS AND F.BIZONYLAT = S.BIZONYLAT AND F.VERZIO = S.VERZIO"
    " JOIN SZ_BIZTIP B ON B.KOD = F.TIPUS"
    " LEFT OUTER JOIN ARU A ON A.KOD = S.ARUKOD";

// The end-value items of the same versions as items of their own, so that an invoice's items
// add up to its totals: one piece each, signed by FAKTOR and rounded as the totals were; in a
// currency their value in it (ERTEK) as the price, which no discount of the document lowers.
inline constexpr const char* kEndItemsSql =
    "SELECT V.TIPUS, V.BIZONYLAT, V.VERZIO, COALESCE(K.NEV, V.KOD) AS ARUNEV, V.KOD AS ARUKOD,"
    " 1 AS MENNYISEG, ROUND(V.FTERTEK * COALESCE(V.FAKTOR, 1), COALESCE(F.KEREKNETTO, 0)) AS NETTO,"
    " ROUND(V.FTERTEK * COALESCE(V.FAKTOR, 1), COALESCE(F.KEREKNETTO, 0)) AS NETTOAR, V.AFAKULCS,"
    " V.AFASZORZO, F.KEREKNETTO,"
    " ROUND(V.FTERTEK * COALESCE(V.FAKTOR, 1) * V.AFASZORZO, COALESCE(F.KEREKNETTO, 0)) AS AFA,"
    " ROUND(V.FTERTEK * COALESCE(V.FAKTOR, 1), COALESCE(F.KEREKNETTO, 0))"
    " + ROUND(V.FTERTEK * COALESCE(V.FAKTOR, 1) * V.AFASZORZO, COALESCE(F.KEREKNETTO, 0))"
    " AS BRUTTO, 0 AS ENGERT, CAST(NULL AS VARCHAR(20)) AS KSHKOD, 'db' AS M_EGYSEG,"
    " V.ERTEK * COALESCE(V.FAKTOR, 1) AS INPUTAR, 0 AS ENGEDMENY, 0 AS FEJENGED, F.KEREKINPUT"
    " FROM FORGVEG V"
    " JOIN FORGFEJ F ON F.TIPUS = V.TIPUS AND F.BIZONYLAT = V.BIZONYLAT AND F.VERZIO = V.VERZIO"
    " JOIN SZ_BIZTIP B ON B.KOD = F.TIPUS"
    " LEFT OUTER JOIN SZ_BESZKTG K ON K.KOD = V.KOD";

// FIRST 1 caps the answer at one row where a settlement has several postcodes.
inline constexpr const char* kPostcodeSql = "SELECT FIRST 1 KOD FROM SZ_IRSZAM WHERE NEV = :nev";

// Names a document version in head, line and end-item rows alike, so the three results can be
// matched in memory. The line break keeps the parts from running together: without it type "A"
// with number "B1" and type "AB" with number "1" would share a key.
std::string versionKey(const NavRow& row) {
    return row.str("TIPUS") + '\n' + row.str("BIZONYLAT") + '\n' +
           std::to_string(static_cast<long long>(row.num("VERZIO")));
}

// The company rows by validity; the row in force on a day is the latest that started by then,
// and a day before every row takes the earliest.
class Companies {
  public:
    // Without the MIKORTOL column there is nothing to sort by, and inForce then answers with the
    // first row for any day.
    explicit Companies(core::Td& td)
        : rows_(readRows(
              td, td.CegHasMikortol ? "SELECT * FROM CEG ORDER BY MIKORTOL" : "SELECT * FROM CEG",
              {})),
          dated_(td.CegHasMikortol) {}

    // The reference points into rows_, or to a shared empty row when there is no company row, so
    // it must not outlive this object.
    const NavRow& inForce(const std::string& day) const {
        static const NavRow none;
        if (rows_.empty()) return none;
        const NavRow* found = &rows_.front();
        if (!dated_) return *found;
        // Relies on the ascending order, as a later match replaces an earlier one. With rows from
        // 2015.01.01 and 2018.07.01, the day 2017.03.05 gives the first and 2018.07.01 the second;
        // 2014.12.31 matches neither and keeps the first.
        for (const NavRow& row : rows_)
            if (row.trimmed("MIKORTOL") <= day) found = &row;
        return *found;
    }

  private:
    std::vector<NavRow> rows_;
    bool dated_;
};

// A postcode stored on the invoice wins. Otherwise it is looked up by settlement name and kept in
// known for the whole run, the fallback for an unknown name included, so a settlement is queried
// at most once.
std::string buyerPostcode(core::Td& td, const NavRow& head,
                          std::map<std::string, std::string>& known) {
    const std::string stored = head.trimmed("UGYFELIRSZ");
    if (!stored.empty()) return stored;
    const std::string settlement = head.str("UGYFELVARO");
    auto found = known.find(settlement);
    if (found == known.end()) {
        const auto rows = readRows(td, kPostcodeSql, {{"nev", db::Value(settlement)}});
        found =
            known.emplace(settlement, rows.empty() ? "1000" : rows.front().trimmed("KOD")).first;
    }
    return found->second;
}

// Adds the element or notes its label in missing, so no empty header element is written. The order
// of the calls is the order of the elements in the file.
void headerElement(pugi::xml_node root, const char* name, const std::string& value,
                   std::vector<std::string>& missing, const char* label) {
    if (value.empty()) {
        missing.push_back(label);
        return;
    }
    root.append_child(name).append_child(pugi::node_pcdata).set_value(value.c_str());
}

std::string fileText(const pugi::xml_document& doc) {
    std::ostringstream out;
    // The indent string is empty, so format_indent puts elements on lines of their own without
    // leading space. pugixml ends lines with a bare line feed, and the loop below puts a carriage
    // return before each.
    doc.save(out, "", pugi::format_indent, pugi::encoding_utf8);
    std::string text;
    for (char c : out.str()) {
        if (c == '\n') text += '\r';
        text += c;
    }
    return text;
}

void writeComplete(const std::string& file, const std::string& content) {
    const fs::path target = text::utf8Path(file);
    std::error_code ec;
    // A failed write becomes an exception that carries the error code, so the caller's success
    // message is not reached.
    if (!text::WriteWholeFile(target, content, ec))
        throw fs::filesystem_error("A fájl nem írható: " + file, target, ec);
}

std::string missingMessage(const std::vector<std::string>& invoices) {
    std::string message = "A következő számlákból hiányzik kötelező adat, a fájl nem készült el:";
    for (std::size_t i = 0; i < invoices.size() && i < kListedInvoices; ++i)
        message += "\n" + invoices[i];
    // With 23 entries the message names 20 and says that 3 more follow.
    if (invoices.size() > kListedInvoices)
        message += "\n... és még " + std::to_string(invoices.size() - kListedInvoices) + " számla";
    return message;
}

std::string joined(const std::vector<std::string>& items) {
    std::string out;
    for (const std::string& item : items) out += (out.empty() ? "" : ", ") + item;
    return out;
}

}  // namespace

// The whole tree is built in memory and the file is touched last, so a database error or a refusal
// for missing data comes before anything is written.
NavinfoOutcome mentesgombClick(core::Td& td, const NavinfoSearch& search,
                               const std::string& FileName, const NavinfoWriteProgress& progress) {
    // One condition text and one parameter list serve all three statements, so heads, lines and
    // end items cover the same invoices.
    const std::string where = core::WithVatTypeCondition(kNavinfoBaseWhere, "B") + search.Where;
    const std::vector<NavRow> heads =
        readRows(td, std::string(kInvoicesSql) + where + search.Order, search.Params);
    std::map<std::string, std::vector<NavRow>> lines;
    for (NavRow& line : readRows(td,
                                 std::string(kLinesSql) + where +
                                     " ORDER BY S.TIPUS, S.BIZONYLAT, S.VERZIO, S.TETELSOR",
                                 search.Params))
        lines[versionKey(line)].push_back(std::move(line));
    // Read after the lines, so the end items follow the ordinary ones within each invoice. In both
    // loops the key is built before push_back moves the row's content away.
    for (NavRow& item : readRows(
             td,
             std::string(kEndItemsSql) + where + " ORDER BY V.TIPUS, V.BIZONYLAT, V.VERZIO, V.KOD",
             search.Params))
        lines[versionKey(item)].push_back(std::move(item));
    const Companies companies(td);
    std::map<std::string, std::string> postcodes;

    pugi::xml_document doc;
    pugi::xml_node declaration = doc.append_child(pugi::node_declaration);
    declaration.append_attribute("version") = "1.0";
    declaration.append_attribute("encoding") = "UTF-8";
    pugi::xml_node root = doc.append_child("szamlak");
    root.append_attribute("xmlns") = kNavinfoNamespace;

    std::vector<std::string> header;
    headerElement(root, "export_datuma", core::DotsToDashes(core::TodayText()), header,
                  "export dátuma");
    // Counts the rows just read, not search.Count, so the figure fits the file even if the data
    // changed since the search.
    headerElement(root, "export_szla_db", std::to_string(heads.size()), header, "darabszám");
    headerElement(root, "kezdo_ido", NavinfoDate(search.DateFrom), header, "időszak kezdete");
    headerElement(root, "zaro_ido", NavinfoDate(search.DateTo), header, "időszak vége");
    headerElement(root, "kezdo_szla_szam", text::trim(search.FirstNumber), header,
                  "kezdő számlaszám");
    headerElement(root, "zaro_szla_szam", text::trim(search.LastNumber), header, "záró számlaszám");
    std::vector<std::string> incomplete;
    // Gaps in the header become one entry of the same list, so they are reported together with the
    // invoices and prevent the file in the same way.
    if (!header.empty()) incomplete.push_back("fejléc: " + joined(header));

    if (progress.start) progress.start(static_cast<int>(heads.size()));
    for (const NavRow& head : heads) {
        NavinfoInvoice invoice;
        invoice.head = head;
        // The seller's data are those in force on the invoice date, so an old invoice keeps the
        // company details of its time.
        invoice.seller = companies.inForce(head.trimmed("SZAMLAKELT"));
        const auto found = lines.find(versionKey(head));
        // Moving empties the map entry, so a second head with the same key would get no items. An
        // invoice without items goes on with an empty list.
        if (found != lines.end()) invoice.lines = std::move(found->second);
        invoice.buyerPostcode = buyerPostcode(td, head, postcodes);
        invoice.amounts = core::ReadDocumentAmounts(
            td, head.trimmed("TIPUS"), head.str("BIZONYLAT"), static_cast<int>(head.num("VERZIO")));
        if (progress.invoice) progress.invoice(static_cast<int>(invoice.lines.size()));
        std::vector<std::string> missing;
        AppendNavinfoInvoice(root, invoice, missing);
        // AppendNavinfoInvoice takes no callback, so the line steps are reported together once the
        // invoice is built.
        if (progress.line)
            for (std::size_t i = 0; i < invoice.lines.size(); ++i) progress.line();
        // A gap does not stop the loop, so one run names all incomplete invoices. One without an
        // invoice number is named by its type and document number.
        if (!missing.empty()) {
            const std::string number = head.trimmed("SZAMLASZAM");
            incomplete.push_back((number.empty()
                                      ? head.trimmed("TIPUS") + " " + head.trimmed("BIZONYLAT")
                                      : number) +
                                 ": " + joined(missing));
        }
    }
    if (!incomplete.empty()) {
        core::showUserMessage(missingMessage(incomplete));
        return NavinfoOutcome::MissingData;
    }
    writeComplete(FileName, fileText(doc));
    core::showUserMessage("A fájl elkészült.\n" + FileName);
    return NavinfoOutcome::Written;
}

}  // namespace zerib::taxreporting
