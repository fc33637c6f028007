/*
 * Takes in a document that a partner sent as dBase files and stores it as a temporary document of
 * our own. The header file's name leads to the line and end-value files, which are read into plain
 * structures. PreparePartnerImport gathers what is to be shown and writes nothing;
 * WritePartnerTempDocument reads the files again and stores header, lines and end items in one
 * transaction. FinishPartnerImport comes last: it deletes the temporary document and renames the
 * header file if a document was made. The partner's type and number kept in EREDET, checked under
 * a lock on our type, stop the same document from being received twice.
 */
#include "exchange/readzerib.h"

#include <array>
#include <cmath>
#include <filesystem>
#include <limits>
#include <utility>

#include "core/altproc.h"
#include "core/amounts.h"
#include "core/apphooks.h"
#include "core/bizonylatszam.h"
#include "core/customerlookups.h"
#include "core/dat.h"
#include "core/docentry.h"
#include "core/doclock.h"
#include "core/lockwait.h"
#include "core/usermessage.h"
#include "documents/bizfelcustomer.h"
#include "documents/bizfelprice.h"
#include "documents/biztip.h"
#include "documents/dat2endvalues.h"
#include "platform/db/errors.h"
#include "platform/db/statement.h"
#include "platform/dbf/dbf.h"
#include "platform/text/utf8.h"

namespace zerib::exchange {

namespace {

// Customers may share a tax number. The ordering makes firstText pick the lowest code each time.
constexpr const char* readzerib_q_customer_by_taxnumber =
    "SELECT KOD FROM UGYFEL WHERE ADOSZAM = :ADOSZAM ORDER BY KOD";
// FORGFEJ can hold several versions of one document. DISTINCT keeps these from counting as several
// documents in CorrectionText.
constexpr const char* readzerib_q_corrected =
    "SELECT DISTINCT BIZONYLAT FROM FORGFEJ WHERE TIPUS = :TIPUS AND SZAMLASZAM = :SZAMLASZAM "
    "ORDER BY BIZONYLAT";
// An article by its own code first; a partner's code that is only another article's SZKOD
// comes second, so that one article's SZKOD never hides another article's KOD.
constexpr const char* readzerib_q_article_by_code = "SELECT KOD FROM ARU WHERE KOD = :KOD";
// Several articles can carry the same SZKOD; the lowest KOD is the one taken.
constexpr const char* readzerib_q_article_by_partner_code =
    "SELECT KOD FROM ARU WHERE SZKOD = :KOD ORDER BY KOD";
constexpr const char* readzerib_q_group = "SELECT KOD FROM SZ_ACSOP1 WHERE KOD = :KOD";
constexpr const char* readzerib_q_first_group = "SELECT KOD FROM SZ_ACSOP1 ORDER BY KOD";
constexpr const char* readzerib_i_article =
    "INSERT INTO ARU (KOD, NEV, NEV2, M_EGYSEG, KSHNEV, KSHKOD, AFAKULCS, JELLEG, AKTIV, "
    "CSOPORT1, NAME) VALUES (:KOD, :NEV, :NEV2, :M_EGYSEG, :KSHNEV, :KSHKOD, :AFAKULCS, 'E', "
    "'I', :CSOPORT1, :NAME)";
// The version is fixed at 1 here and in the line and end-item inserts; FinishPartnerImport deletes
// that same version.
constexpr const char* readzerib_i_header =
    "INSERT INTO FORGFEJ (TIPUS, BIZONYLAT, VERZIO, UGYFELKOD, UGYFELNEV, UGYFELIRSZ, "
    "UGYFELVARO, UGYFELUTCA, TELJKELT, FIZMOD, FIZHATIDO, DEVIZANEM, ARFOLYAM, SZAMLASZAM, "
    "SZAMLAKELT, ENGEDSZAZ2, AKTIV, DEFAULT_AR, SZALLEVSZ, EREDET, KOMMENT, HELYESBITO, "
    "ALAPBIZSZ) VALUES (:TIPUS, :BIZONYLAT, 1, :UGYFELKOD, :UGYFELNEV, :UGYFELIRSZ, "
    ":UGYFELVARO, :UGYFELUTCA, :TELJKELT, :FIZMOD, :FIZHATIDO, :DEVIZANEM, :ARFOLYAM, "
    ":SZAMLASZAM, :SZAMLAKELT, :ENGEDSZAZ2, 'I', "
    ":DEFAULT_AR, :SZALLEVSZ, :EREDET, :KOMMENT, :HELYESBITO, :ALAPBIZSZ)";
constexpr const char* readzerib_i_line =
    "INSERT INTO FORGSOR (TIPUS, BIZONYLAT, VERZIO, TETELSOR, AKTIV, RAKTAR, ARUKOD, ARUNEV, "
    "ARUNEV2, AFAKULCS, MENNYISEG, AFASZORZO, INPUTAR, ENGEDMENY, ENGERT, NETTOAR, NETTO, "
    "BRUTTO, HELYESBITO, TKULD) VALUES (:TIPUS, :BIZONYLAT, 1, :TETELSOR, 'N', :RAKTAR, "
    ":ARUKOD, :ARUNEV, :ARUNEV2, :AFAKULCS, :MENNYISEG, :AFASZORZO, :INPUTAR, :ENGEDMENY, "
    ":ENGERT, :NETTOAR, :NETTO, :BRUTTO, :HELYESBITO, :TKULD)";
constexpr const char* readzerib_i_end_item =
    "INSERT INTO FORGVEG (TIPUS, BIZONYLAT, VERZIO, KOD, ERTEK, SZAZALEK, FTERTEK, FAKTOR, "
    "ELOJEL, DEVIZANEM, ARFOLYAM, AFAKULCS, AFASZORZO) VALUES (:TIPUS, :BIZONYLAT, 1, :KOD, "
    ":ERTEK, :SZAZALEK, :FTERTEK, :FAKTOR, :ELOJEL, :DEVIZANEM, :ARFOLYAM, :AFAKULCS, "
    ":AFASZORZO)";

// A pair received before: a document of ours made from the same partner document (its type
// and number in EREDET) of the same partner, stored or still in entry.
constexpr const char* readzerib_q_received =
    "SELECT FIRST 1 BIZONYLAT FROM FORGFEJ WHERE TIPUS = :TIPUS AND EREDET = :EREDET AND "
    "COALESCE(UGYFELKOD, '') = :UGYFELKOD ORDER BY BIZONYLAT";

// Held by the desk receiving a document into the type (HoldTypeForReceiving).
constexpr const char* readzerib_q_hold_type =
    "SELECT KOD FROM SZ_BIZTIP WHERE KOD = :KOD WITH LOCK";

// Our type <- the partner's type it is made from.
constexpr std::array<std::pair<const char*, const char*>, 7> kTypeMap{{
    {"BBS", "EBS"},
    {"BBK", "EBN"},
    {"BBU", "EBN"},
    {"BBA", "EBA"},
    {"EBA", "BBA"},
    {"EBR", "BBR"},
    {"BBB", "MB+"},
}};

// Four characters long, which withHeaderPrefixReplaced relies on when it replaces exactly four.
// PartnerHeaderPattern looks for files with the same prefix.
constexpr const char* kHeaderPrefix = "FEJ_";

// The file name's "FEJ_" replaced, the folder left as it is.
std::string withHeaderPrefixReplaced(const std::string& headerPath, const char* by) {
    // The prefix is searched in any letter case but only in the file's name, so a folder called
    // "FEJ_OLD" is not touched. A name without the prefix comes back as it was, which
    // ReadPartnerEndItems uses to tell that there is no separate file.
    const std::filesystem::path path(headerPath);
    std::string name = path.filename().string();
    if (const auto at = text::toUpper(name).find(kHeaderPrefix); at != std::string::npos)
        name.replace(at, 4, by);
    return (path.parent_path() / name).string();
}

// Holds references only, so the table and the record must outlive it. A missing column reads as
// empty text or 0, which lets files with fewer columns be read; where absence itself matters, the
// callers ask has first.
struct DbfRow {
    const dbf::DbfTable& table;
    const std::vector<dbf::Value>& record;

    bool has(std::string_view name) const { return table.columnIndex(name) >= 0; }
    std::string text(std::string_view name) const {
        if (!has(name)) return {};
        const dbf::Value v = table.value(record, name);
        if (v.kind == dbf::Value::Kind::Number) return text::trim(std::to_string(v.number));
        return text::trim(v.text);
    }
    double number(std::string_view name) const {
        if (!has(name)) return 0;
        const dbf::Value v = table.value(record, name);
        // A text in a number column counts as 0 and raises no error.
        return v.kind == dbf::Value::Kind::Number ? v.number : 0;
    }
};

// A partner's file is read whole or not at all: a file cut short would make a document
// with lines missing.
dbf::DbfTable openWhole(const std::string& path) {
    dbf::DbfTable table = dbf::DbfTable::open(path);
    // recordCount holds the records that can be read, so the sum is what the file's header
    // promised: 8 read and 2 missing are reported as 10 stated and 8 readable.
    if (const int missing = table.missingRecords(); missing > 0)
        throw dbf::TableError("A(z) " + path + " fájl csonka: a fejléce szerint " +
                              std::to_string(table.recordCount() + missing) +
                              " tétel van benne, de csak " + std::to_string(table.recordCount()) +
                              " olvasható be egészben. A bizonylat nem olvasható be.");
    return table;
}

// Gives the first row's first column, so with several matches the query's ORDER BY decides. No row
// and a blank value both come back empty, and callers take either as not found.
std::string firstText(core::Td& td, const char* sql, const char* param, const std::string& value) {
    db::Statement s(td.db1, sql);
    s.setParam(param, value);
    s.open();
    return s.fetch() ? text::trim(s.value(0).asString()) : std::string();
}

std::string typeLabel(const documents::DocType& type) {
    return type.KOD + " " + type.NEV;
}

// Articles are found by code, and unknown ones are made, within the import's transaction.
class ArticleResolver {
  public:
    explicit ArticleResolver(core::Td& td) : td_(td) {}

    // Our code of the line's article; empty when it is unknown and none is to be made.
    std::string codeFor(const PartnerLine& line, bool create) {
        // An article made for an earlier line is found here by its KOD, because the lookup runs on
        // the same connection as the insert. An article that occurs on several lines is therefore
        // made once.
        std::string code = firstText(td_, readzerib_q_article_by_code, "KOD", line.ARUKOD);
        if (code.empty())
            code = firstText(td_, readzerib_q_article_by_partner_code, "KOD", line.ARUKOD);
        // Without create an unknown article gives an empty code, on which the import leaves the
        // line out.
        if (!code.empty() || !create) return code;
        insert(line);
        return line.ARUKOD;
    }

  private:
    // Makes the article under the partner's own code. When its group is unknown here the first
    // group stands in, and NAME records the swap: for X9 replaced by A1 it starts "ÚJ CSOPORT:X9
    // HELYETT A1. ".
    void insert(const PartnerLine& line) {
        std::string group = firstText(td_, readzerib_q_group, "KOD", line.CSOPORT1);
        std::string name = kReadzeribNewArticleName;
        if (group.empty()) {
            db::Statement first(td_.db1, readzerib_q_first_group);
            first.open();
            if (first.fetch()) group = text::trim(first.value(0).asString());
            name = "ÚJ CSOPORT:" + line.CSOPORT1 + " HELYETT " + group + ". " + name;
        }
        db::Statement s(td_.db1, readzerib_i_article);
        s.setParam("KOD", line.ARUKOD);
        s.setParam("NEV", line.ARUNEV);
        s.setParam("NEV2", line.ARUNEV2);
        s.setParam("M_EGYSEG", line.M_EGYSEG);
        s.setParam("KSHNEV", line.KSHNEV);
        s.setParam("KSHKOD", line.KSHKOD);
        s.setParam("AFAKULCS", line.AFAKULCS);
        // The group is still empty when SZ_ACSOP1 has no rows at all; NULL is stored then instead
        // of an empty code.
        s.setParam("CSOPORT1", group.empty() ? db::Value() : db::Value(group));
        // The swap text stands in front, so the cut to 50 takes from the usual name and keeps the
        // group codes.
        s.setParam("NAME", text::leftChars(name, 50));
        s.execute();
    }

    core::Td& td_;
};

// INPUTAR and ENGERT are in the document's currency, ENGEDMENY is a percentage, and NETTOAR, NETTO
// and BRUTTO are in forints. Both ways of pricing a line must fill it in these units.
struct LinePrices {
    double INPUTAR = 0, ENGEDMENY = 0, ENGERT = 0, NETTOAR = 0, NETTO = 0, BRUTTO = 0;
};

// The line's prices as the file states them: the list price in the document's currency, the
// net figures in forints at the header's rate, and the line's discount the file gives. A file
// of an older version states no rate: its net figures are forints already, and its discount is
// what the net price leaves of the list price.
LinePrices filePrices(const PartnerLine& line, const PartnerHeader& header) {
    // A rate that is absent or 0 counts as 1, so the net figures pass through unchanged.
    const double rate = header.ARFOLYAM && *header.ARFOLYAM != 0 ? *header.ARFOLYAM : 1;
    LinePrices p;
    p.INPUTAR = line.EGYSEGAR;
    p.NETTOAR = line.NETTOAR * rate;
    // Divides by the list price, so EGYSEGAR must not be 0; WritePartnerTempDocument checks that
    // before it calls. With a list price of 200 and a net price of 150 the derived discount is 100
    // - 75 = 25 percent.
    p.ENGEDMENY = header.ARFOLYAM && line.ENGEDMENY ? *line.ENGEDMENY
                                                    : 100 - line.NETTOAR / line.EGYSEGAR * 100;
    p.ENGERT = line.ENGERT;
    p.NETTO = line.NETTOERTEK * rate;
    // The gross amount is worked out only when the file has none. AFASZORZO is a fraction: at 0.27
    // a net 1000 gives 1270.
    p.BRUTTO = line.BRUTTOERTEK ? *line.BRUTTOERTEK * rate : (line.AFASZORZO + 1) * p.NETTO;
    return p;
}

}  // namespace

// Without conversion the partner's type equals ours. With it, a type that is not in the map gives
// no value, meaning it cannot be received. BBK and BBU both come from EBN, so the map can be read
// only from our side.
std::optional<std::string> PartnerTypeFor(const std::string& ourType, bool convertType) {
    if (!convertType) return ourType;
    for (const auto& [ours, theirs] : kTypeMap)
        if (ourType == ours) return std::string(theirs);
    return std::nullopt;
}

std::string PartnerPairReceivedText(const std::string& origin, const std::string& ours) {
    return "A partner " + origin + " bizonylatát már beolvasták, ebből készült: " + ours +
           ". Még egyszer nem olvasható be.";
}

std::string ReceivingBusyText(const std::string& ourType) {
    return "Egy másik munkahely most olvas be " + ourType +
           " bizonylatot, és még nem végzett vele.";
}

// Needs a running transaction, since the row lock lasts until that transaction ends. Only a lock
// conflict leads to the question; other database errors go on to the caller. The loop goes on
// until the lock is won or the user gives up.
bool HoldTypeForReceiving(core::Td& td, const std::string& ourType) {
    for (;;) {
        try {
            core::LockRowsBySelect(td.db1, readzerib_q_hold_type,
                                   [&](db::Statement& hold) { hold.setParam("KOD", ourType); });
            return true;
        } catch (const db::EngineError& e) {
            if (e.category() != db::ErrorCategory::LockConflict) throw;
        }
        // Answer 1 is the second label, giving up; another answer tries the lock again.
        if (core::AskChoice(ReceivingBusyText(ourType), 2, {"Újra próbál", "Megszakít"}) == 1)
            return false;
    }
}

std::string UnreadableTypeText(const std::string& ourType) {
    return "Ezt a típust: " + ourType + ", (még) nem tudjuk beolvasni";
}

// Joined as plain text, so the folder must end with its separator: "in/" and "EBS" give
// "in/FEJ_EBS*.DBF".
std::string PartnerHeaderPattern(const std::string& receiveFolder, const std::string& partnerType) {
    return receiveFolder + kHeaderPrefix + partnerType + "*.DBF";
}

std::string PartnerLinePath(const std::string& headerPath) {
    return withHeaderPrefixReplaced(headerPath, "SOR_");
}

std::string PartnerEndItemPath(const std::string& headerPath) {
    return withHeaderPrefixReplaced(headerPath, "VEG_");
}

// The hyphen takes the name out of PartnerHeaderPattern, so a processed file no longer turns up
// among those waiting.
std::string PartnerProcessedPath(const std::string& headerPath) {
    return withHeaderPrefixReplaced(headerPath, "FEJ-");
}

// The header is the file's first record, and further ones are ignored. A file without records
// gives an empty header, not an error.
PartnerHeader ReadPartnerHeader(const std::string& path) {
    const dbf::DbfTable table = openWhole(path);
    const auto records = table.records();
    PartnerHeader h;
    if (records.empty()) return h;
    const DbfRow row{table, records.front()};
    h.TIPUS = row.text("TIPUS");
    h.BIZONYLAT = row.text("BIZONYLAT");
    h.SZAMLAKELT = row.text("SZAMLAKELT");
    h.TELJKELT = row.text("TELJKELT");
    h.FIZHATIDO = row.text("FIZHATIDO");
    h.FIZMOD = row.text("FIZMOD");
    h.DEVIZANEM = row.text("DEVIZANEM");
    h.SZAMLASZAM = row.text("SZAMLASZAM");
    h.ENGEDSZAZ2 = row.number("ENGEDSZAZ2");
    // Set only when the column exists: filePrices takes a missing rate as the sign of an older
    // file, which a plain 0 could not tell it.
    if (row.has("ARFOLYAM")) h.ARFOLYAM = row.number("ARFOLYAM");
    h.UGYFELKOD = row.text("UGYFELKOD");
    h.UGYFELNEV = row.text("UGYFELNEV");
    h.UGYFELIRSZ = row.text("UGYFELIRSZ");
    h.UGYFELVARO = row.text("UGYFELVARO");
    h.UGYFELUTCA = row.text("UGYFELUTCA");
    h.ADOSZAM = row.text("ADOSZAM");
    // Remembers whether the column was there at all; without it CorrectionText says nothing.
    h.hasCorrection = row.has("HELYESBITO");
    h.HELYESBITO = row.text("HELYESBITO");
    h.ALAPBIZSZ = row.text("ALAPBIZSZ");
    return h;
}

std::vector<PartnerLine> ReadPartnerLines(const std::string& path) {
    const dbf::DbfTable table = openWhole(path);
    std::vector<PartnerLine> lines;
    for (const auto& record : table.records()) {
        const DbfRow row{table, record};
        PartnerLine l;
        // Put together before the checks so that both errors name the same record, counted from 1.
        const std::string which =
            "A(z) " + path + " fájl " + std::to_string(lines.size() + 1) + ". tételének ";
        // A line number is a whole number a line can have; any other is a damaged record.
        const double lineNumber = row.number("TETELSOR");
        // Written as a negated "all hold" so that NaN, which fails every comparison, is refused
        // too, as is 2.5. The range has to be tested before the cast, because converting a double
        // that does not fit an int is undefined. A file without the column gives 0 and passes.
        if (!(lineNumber == std::floor(lineNumber) &&
              lineNumber >= std::numeric_limits<int>::min() &&
              lineNumber <= std::numeric_limits<int>::max()))
            throw dbf::TableError(which + "hibás a sorszáma: a fájl sérült, nem olvasható be.");
        l.TETELSOR = static_cast<int>(lineNumber);
        l.ARUKOD = row.text("ARUKOD");
        // Every line the partner wrote names its article: a blank one is a damaged record.
        if (l.ARUKOD.empty())
            throw dbf::TableError(which + "nincs cikkszáma: a fájl sérült, nem olvasható be.");
        l.ARUNEV = row.text("ARUNEV");
        l.ARUNEV2 = row.text("ARUNEV2");
        l.CSOPORT1 = row.text("CSOPORT1");
        l.KSHNEV = row.text("KSHNEV");
        l.KSHKOD = row.text("KSHKOD");
        l.M_EGYSEG = row.text("M_EGYSEG");
        l.AFAKULCS = row.text("AFAKULCS");
        l.MENNYISEG = row.number("MENNYISEG");
        l.EGYSEGAR = row.number("EGYSEGAR");
        // Left unset without the column, and filePrices then derives the discount from the two
        // prices.
        if (row.has("ENGEDMENY")) l.ENGEDMENY = row.number("ENGEDMENY");
        l.ENGERT = row.number("ENGERT");
        l.NETTOAR = row.number("NETTOAR");
        l.NETTOERTEK = row.number("NETTOERTEK");
        l.AFASZORZO = row.number("AFASZORZO");
        // dBase field names hold at most ten characters, so the full name may arrive cut to
        // "BRUTTOERTE". The first of the two that exists is taken.
        for (const char* gross : {"BRUTTOERTE", "BRUTTOERTEK"})
            if (!l.BRUTTOERTEK && row.has(gross)) l.BRUTTOERTEK = row.number(gross);
        // Unset and blank differ here: the import takes over the line's warehouse only if the
        // column was in the file.
        if (row.has("RAKTAR")) l.RAKTAR = row.text("RAKTAR");
        if (row.has("HELYESBITO")) {
            l.HELYESBITO = row.text("HELYESBITO");
            l.TKULD = static_cast<int>(row.number("TKULD"));
        }
        lines.push_back(std::move(l));
    }
    return lines;
}

std::vector<PartnerEndItem> ReadPartnerEndItems(const std::string& headerPath) {
    const std::string path = PartnerEndItemPath(headerPath);
    std::error_code error;
    // End values are optional, so a missing file gives an empty list. The first test stops a
    // header name without the prefix from being read as its own end-value file. The error code
    // keeps exists from throwing.
    if (path == headerPath || !std::filesystem::exists(path, error)) return {};
    const dbf::DbfTable table = openWhole(path);
    std::vector<PartnerEndItem> items;
    for (const auto& record : table.records()) {
        const DbfRow row{table, record};
        PartnerEndItem item;
        item.KOD = row.text("KOD");
        // A record without a code is taken as damage and stops the whole import, as a line without
        // an article does.
        if (item.KOD.empty())
            throw dbf::TableError("A(z) " + path + " fájl " + std::to_string(items.size() + 1) +
                                  ". tételének nincs kódja: a fájl sérült, nem olvasható be.");
        item.ERTEK = row.number("ERTEK");
        item.SZAZALEK = row.number("SZAZALEK");
        item.FTERTEK = row.number("FTERTEK");
        item.ELOJEL = row.text("ELOJEL");
        // The factor follows the sign as the end-value form gives it, whatever the file says.
        item.FAKTOR = documents::EndValueFactor(item.ELOJEL);
        item.DEVIZANEM = row.text("DEVIZANEM");
        item.ARFOLYAM = row.number("ARFOLYAM");
        item.AFAKULCS = row.text("AFAKULCS");
        item.AFASZORZO = row.number("AFASZORZO");
        items.push_back(std::move(item));
    }
    return items;
}

PartnerCustomer CustomerOfPartnerFile(core::Td& td, const PartnerHeader& header) {
    PartnerCustomer c{header.UGYFELKOD, header.UGYFELNEV, header.UGYFELIRSZ, header.UGYFELVARO,
                      header.UGYFELUTCA};
    // The tax number is tried only when the file gives no customer code; a code in the file is
    // used as it stands. With no match the code stays empty, while the name and address from the
    // file remain.
    if (c.KOD.empty() && !header.ADOSZAM.empty())
        c.KOD = firstText(td, readzerib_q_customer_by_taxnumber, "ADOSZAM", header.ADOSZAM);
    return c;
}

// Mark "M" says that a correction exists for this document, "H" that this one is itself a
// correction. Only "H" needs the database, and the text then depends on whether none, one or
// several of our documents carry the corrected number.
std::string CorrectionText(core::Td& td, const std::string& ourType, const PartnerHeader& header) {
    if (!header.hasCorrection) return {};
    if (header.HELYESBITO == "M") return "A bizonylathoz helyesbitő bizonylat is tartozik!";
    if (header.HELYESBITO != "H") return {};
    std::vector<std::string> ours;
    db::Statement s(td.db1, readzerib_q_corrected);
    s.setParam("TIPUS", ourType);
    // This finds documents taken in earlier because WritePartnerTempDocument stores the partner's
    // number in SZAMLASZAM for the types BBK, BBU and EBA.
    s.setParam("SZAMLASZAM", header.ALAPBIZSZ);
    s.open();
    while (s.fetch()) ours.push_back(text::trim(s.value(0).asString()));
    std::string text = "A " + header.ALAPBIZSZ + " sz. bizonylat helyesbitője, ";
    if (ours.size() == 1) return text + "az itteni bizonylat: " + ourType + " " + ours.front();
    if (ours.size() > 1) return text + "az itteni bizonylat: több is van ";
    return text + "ami még nem lett beolvasva.";
}

// Only reads, so it can be repeated if the user changes the type. A damaged header file makes it
// throw.
PartnerImportSetup PreparePartnerImport(core::Td& td, const std::string& headerPath,
                                        const std::string& partnerType,
                                        const std::string& ourType) {
    PartnerImportSetup setup;
    db::Query types(td.db1, "q_sz_biztip");
    const documents::DocType theirs = documents::ReadDocType(types, partnerType);
    setup.partnerTypeLabel = typeLabel(theirs);
    setup.partnerSupplierSide = theirs.supplierSide();
    const documents::DocType ours = documents::ReadDocType(types, ourType);
    setup.ourTypeLabel = typeLabel(ours);
    // A type without its own price column prices as the entry form does: by its side.
    setup.priceLevel = documents::PriceColumn(ours);
    db::Query levels(td.db1, "q_sz_arforma");
    setup.priceLevelName = documents::PriceColumnName(levels, setup.priceLevel);
    // The customer and the correction text are both worked out from the header, so it has to be
    // read before them.
    setup.header = ReadPartnerHeader(headerPath);
    setup.customer = CustomerOfPartnerFile(td, setup.header);
    setup.correctionText = CorrectionText(td, ourType, setup.header);
    return setup;
}

// Returns the temporary number as shown, or NoDocNumber when the user gives up waiting, the pair
// was received before, or no number could be drawn. Damaged files throw.
std::string WritePartnerTempDocument(core::Td& td, const PartnerImportRequest& request) {
    // The three files are read before the transaction begins, so a damaged one stops the import
    // before the type is locked or anything is written.
    const PartnerHeader header = ReadPartnerHeader(request.headerPath);
    const std::vector<PartnerLine> lines = ReadPartnerLines(PartnerLinePath(request.headerPath));
    const std::vector<PartnerEndItem> endItems = ReadPartnerEndItems(request.headerPath);
    db::Query types(td.db1, "q_sz_biztip");
    const documents::DocType ours = documents::ReadDocType(types, request.ourType);
    // One date serves twice: as the document's TELJKELT and as the day for which our own prices
    // are looked up.
    const std::string date = request.ownPriceLevel ? core::TodayText() : header.TELJKELT;

    // Stored in EREDET and compared there by the check for an earlier receipt. Changing its form
    // would make documents already taken in look new.
    const std::string origin = header.TIPUS + " " + header.BIZONYLAT;
    // Committed only at the very end; the early returns below leave without a commit.
    db::Transaction transaction(td.db1);
    // The check holds the type: a desk reading the same pair meanwhile waits for this one to
    // end and then finds what it wrote.
    if (!HoldTypeForReceiving(td, request.ourType)) return std::string(core::NoDocNumber);
    {
        db::Statement received(td.db1, readzerib_q_received);
        received.setParam("TIPUS", request.ourType);
        received.setParam("EREDET", origin);
        // The query reads a NULL customer code as empty, so a pair from an unknown customer is
        // also found again.
        received.setParam("UGYFELKOD", request.customer.KOD);
        received.open();
        if (received.fetch()) {
            core::showUserMessage(PartnerPairReceivedText(
                origin, request.ourType + " " + text::trim(received.value(0).asString())));
            return std::string(core::NoDocNumber);
        }
    }
    // Drawn only after the check, so a refused pair uses up no number.
    const std::string drawn = core::DrawTempDocNumber(td);
    if (drawn == core::NoDocNumber) return drawn;
    const std::string number = core::TempDocNumberShown(drawn);

    db::Statement h(td.db1, readzerib_i_header);
    h.setParam("TIPUS", request.ourType);
    h.setParam("BIZONYLAT", number);
    h.setParam("UGYFELKOD", request.customer.KOD);
    h.setParam("UGYFELNEV", request.customer.NEV);
    h.setParam("UGYFELIRSZ", request.customer.IRSZAM);
    h.setParam("UGYFELVARO", request.customer.VAROS);
    h.setParam("UGYFELUTCA", request.customer.UTCA);
    h.setParam("TELJKELT", date);
    h.setParam("FIZMOD", header.FIZMOD);
    h.setParam("FIZHATIDO", header.FIZHATIDO);
    h.setParam("DEVIZANEM", header.DEVIZANEM);
    // A file without a rate leaves the column to its default, as before.
    h.setParam("ARFOLYAM", header.ARFOLYAM ? db::Value(*header.ARFOLYAM) : db::Value());
    h.setParam("SZAMLAKELT", header.SZAMLAKELT);
    h.setParam("ENGEDSZAZ2", header.ENGEDSZAZ2);
    h.setParam("DEFAULT_AR", request.priceLevel);
    h.setParam("EREDET", origin);
    h.setParam("HELYESBITO", header.HELYESBITO);
    h.setParam("ALAPBIZSZ", header.ALAPBIZSZ);
    // The partner's number goes where our type expects it: for BBS into the delivery note field
    // with the invoice number cleared, for BBK, BBU and EBA into the invoice number. Other types
    // keep the invoice number from the file.
    std::string invoiceNumber = header.SZAMLASZAM, deliveryNote, comment;
    if (request.ourType == "BBS") {
        deliveryNote = header.BIZONYLAT;
        invoiceNumber.clear();
    } else if (request.ourType == "BBK" || request.ourType == "BBU") {
        invoiceNumber = header.BIZONYLAT;
        comment = request.correctionText;
    } else if (request.ourType == "EBA") {
        invoiceNumber = header.BIZONYLAT;
    }
    h.setParam("SZAMLASZAM", invoiceNumber);
    h.setParam("SZALLEVSZ", deliveryNote);
    h.setParam("KOMMENT", comment);
    h.execute();

    // Without a customer code there is nothing to look up, and prices are then worked out with the
    // default PriceCustomer.
    const std::optional<documents::CustomerRecord> customerRow =
        request.customer.KOD.empty() ? std::nullopt
                                     : documents::LocateCustomer(td, request.customer.KOD, false);
    documents::PriceCustomer priceCustomer;
    // The record counts only if its code is the one asked for, letter case aside. Otherwise
    // another customer's group and factor would shape the prices.
    if (customerRow && text::toUpper(customerRow->KOD) == text::toUpper(request.customer.KOD)) {
        if (!customerRow->CSOPORT.empty()) priceCustomer.group = customerRow->CSOPORT;
        priceCustomer.group2 = customerRow->CSOPORT2;
        priceCustomer.factor = customerRow->SZORZO;
    }
    documents::PriceQueries prices(td);
    // Our own prices are in the document's currency, at its rate.
    const std::string currency =
        core::IsForintCurrency(header.DEVIZANEM) ? std::string("HUF") : header.DEVIZANEM;
    // The same rule as in filePrices, so both ways of pricing turn currency into forints alike.
    const double rate = header.ARFOLYAM && *header.ARFOLYAM != 0 ? *header.ARFOLYAM : 1;
    const int currencyDecimals = core::RoundingDecimals(td, currency, request.ourType);
    const std::string defaultWarehouse = text::trim(td.CegValue("RAKTAR"));
    ArticleResolver articles(td);
    // One statement serves all lines, so every parameter is set again in each turn; one left out
    // would carry over the previous line's value.
    db::Statement insert(td.db1, readzerib_i_line);
    for (const PartnerLine& line : lines) {
        const std::string code = articles.codeFor(line, request.createArticles);
        // A line whose article is unknown is left out when none may be made. The others keep the
        // file's TETELSOR, so the numbering can have gaps.
        if (code.empty()) continue;
        std::string warehouse = request.warehouse.empty() ? defaultWarehouse : request.warehouse;
        // The warehouse of the request goes before the company's default. The line's own goes
        // before both, but only when the type is taken over unconverted.
        if (!request.convertType && line.RAKTAR) warehouse = *line.RAKTAR;
        LinePrices p;
        // A list price of 0 is priced our own way even when the file's prices are wanted, since
        // filePrices divides by it.
        if (request.useFilePrices && line.EGYSEGAR != 0) {
            p = filePrices(line, header);
        } else {
            const documents::PriceRequest r{request.ourType,
                                            request.priceLevel,
                                            code,
                                            warehouse,
                                            date,
                                            ours.VEVOI,
                                            request.averageCostWarehouse,
                                            currency,
                                            rate,
                                            ours.supplierSide()};
            p.INPUTAR = documents::LookupPrice(td, prices, priceCustomer, r);
            double bonus1 = 0, bonus2 = 0, bonus3 = 0;
            p.ENGEDMENY =
                core::CustomerDiscount(td, request.customer.KOD, code, bonus1, bonus2, bonus3);
            // The list price and its discount amount are the currency's, at its decimals as the
            // entry keeps them; the net price and amounts are forints at the header's rate.
            p.ENGERT = core::RoundDecimals(currencyDecimals, p.ENGEDMENY / 100 * p.INPUTAR);
            // With a list price of 100, a discount of 10 percent and a rate of 400 the net price
            // is 36000 forints. A quantity of 2 makes NETTO 72000, and with AFASZORZO 0.27 BRUTTO
            // is 91440. ENGERT stays in the currency at 10.
            p.NETTOAR = rate * (1 - p.ENGEDMENY / 100) * p.INPUTAR;
            p.NETTO = line.MENNYISEG * p.NETTOAR;
            p.BRUTTO = (line.AFASZORZO + 1) * p.NETTO;
        }
        insert.setParam("TIPUS", request.ourType);
        insert.setParam("BIZONYLAT", number);
        insert.setParam("TETELSOR", line.TETELSOR);
        insert.setParam("RAKTAR", warehouse);
        insert.setParam("ARUKOD", code);
        insert.setParam("ARUNEV", line.ARUNEV);
        insert.setParam("ARUNEV2", line.ARUNEV2);
        insert.setParam("AFAKULCS", line.AFAKULCS);
        insert.setParam("MENNYISEG", line.MENNYISEG);
        insert.setParam("AFASZORZO", line.AFASZORZO);
        insert.setParam("INPUTAR", p.INPUTAR);
        insert.setParam("ENGEDMENY", p.ENGEDMENY);
        insert.setParam("ENGERT", p.ENGERT);
        insert.setParam("NETTOAR", p.NETTOAR);
        insert.setParam("NETTO", p.NETTO);
        insert.setParam("BRUTTO", p.BRUTTO);
        // A file without the column stores an empty text here, not NULL.
        insert.setParam("HELYESBITO", line.HELYESBITO.value_or(""));
        insert.setParam("TKULD", line.TKULD);
        insert.execute();
    }
    // The end-value items count in the document's totals as they did in the sender's.
    db::Statement item(td.db1, readzerib_i_end_item);
    // Taken over with the file's amounts even when the lines were priced anew or some were left
    // out.
    for (const PartnerEndItem& e : endItems) {
        item.setParam("TIPUS", request.ourType);
        item.setParam("BIZONYLAT", number);
        item.setParam("KOD", e.KOD);
        item.setParam("ERTEK", e.ERTEK);
        item.setParam("SZAZALEK", e.SZAZALEK);
        item.setParam("FTERTEK", e.FTERTEK);
        item.setParam("FAKTOR", e.FAKTOR);
        item.setParam("ELOJEL", e.ELOJEL);
        item.setParam("DEVIZANEM", e.DEVIZANEM);
        item.setParam("ARFOLYAM", e.ARFOLYAM);
        item.setParam("AFAKULCS", e.AFAKULCS);
        item.setParam("AFASZORZO", e.AFASZORZO);
        item.execute();
    }
    // Makes header, lines and end items visible together and ends the hold on the type. A desk
    // waiting for it then finds this document in its own check.
    transaction.commit();
    return number;
}

// Called after the entry of the temporary document has ended, however it ended. A resultNumber of
// "-" leaves the header file under its name, so it can be received again.
void FinishPartnerImport(core::Td& td, const std::string& ourType, const std::string& tempNumber,
                         const std::string& resultNumber, const std::string& headerPath) {
    core::DeleteDocumentVersion(td, ourType, tempNumber, 1);
    // Only the header is renamed; the line and end-value files keep their names. The deletion
    // comes first, so if the rename throws, the temporary document has already been dealt with.
    if (resultNumber != "-") std::filesystem::rename(headerPath, PartnerProcessedPath(headerPath));
}

}  // namespace zerib::exchange
