/*
 * Serves the supplier document list and the changes started from it: merging documents, turning a
 * quotation into an order, retiring a version, and carrying order remainders over to a receipt.
 * Merge and conversion look up the type's counter, lock their source versions through underLocks
 * and open a transaction inside it, where the number is drawn, the new document written and the
 * sources made inactive. NoDocNumber coming back from that work means nothing is committed.
 * Retiring takes no lock but checks for one inside its transaction. The other functions supply SQL
 * texts and small rules for rows and menus.
 */
#include "orders/szrend.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <map>
#include <optional>
#include <utility>

#include "core/altproc.h"
#include "core/amounts.h"
#include "core/bizonylatszam.h"
#include "core/dat.h"
#include "core/doclock.h"
#include "core/lockwait.h"
#include "core/usermessage.h"
#include "documents/dat2.h"
#include "documents/eladarauto.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/db/statement.h"
#include "platform/text/datetimeformat.h"
#include "platform/text/utf8.h"

namespace zerib::orders {

namespace {

constexpr const char* kCounterOfType = "Select SORSZAM From SZ_BIZTIP Where KOD = :kod";
constexpr const char* kRetireLinesSzrend =
    "Update Forgsor Set AKTIV= 'N' Where Tipus= :tipus and BIZONYLAT = :bizonylat and verzio = "
    ":verzio";
// Besides making the header inactive it records why in SORS and, in RENDELESSZ, which document
// replaced it.
constexpr const char* kRetireHeader =
    "Update FORGFEJ Set AKTIV = 'N', sors = :sors, RENDELESSZ = :rendelessz Where TIPUS = :tipus "
    "and BIZONYLAT = :bizonylat and VERZIO = :verzio";
// Shared by merge and conversion. The parameter ma supplies both TELJKELT and BIZKELT. ARFOLYAM is
// not among the columns: kHeaderRate sets it afterwards, for currency documents only.
constexpr const char* kNewHeader =
    "insert into Forgfej (TIPUS, BIZONYLAT, VERZIO, UGYFELNEV, UGYFELVARO, NETTOFT, BRUTTO, "
    "TELJKELT, UGYFELKOD, UGYFELIRSZ, UGYFELUTCA, KOMMENT, AKTIV, JUZER, BIZKELT, BIZTIME, EV, "
    "DEVIZANEM, NYOMTPELD, DEFAULT_AR, AJANLATSZ, VEGKOMMENT, NETTOERT, BRUTTOFT, KEREKINPUT, "
    "KEREKNETTO) values (:tipus, :bizonylat, 1, :ugyfelnev, :ugyfelvaro, :nettoft, :brutto, :ma, "
    ":ugyfelkod, :ugyfelirsz, :ugyfelutca, :komment, 'I', :juzer, :ma, :ido, :ev, :devizanem, 1, "
    ":default_ar, :ajanlatsz, :vegkomment, :nettoert, :bruttoft, :kerekinput, :kereknetto)";
// Apart from ARFOLYAM, each column here is also a parameter of kNewHeader in lower case, because
// the conversion copies them by name. A column added here needs its parameter there.
constexpr const char* kQuotationHeader =
    "Select UGYFELNEV, UGYFELVARO, NETTOFT, BRUTTO, UGYFELKOD, UGYFELIRSZ, UGYFELUTCA, KOMMENT, "
    "DEVIZANEM, DEFAULT_AR, NETTOERT, BRUTTOFT, KEREKINPUT, KEREKNETTO, ARFOLYAM From FORGFEJ "
    "Where TIPUS "
    "= :tipus and BIZONYLAT = :bizonylat and VERZIO = :verzio";
constexpr const char* kLineNumbers =
    "Select TETELSOR From FORGSOR Where TIPUS = :tipus and BIZONYLAT = :bizonylat and VERZIO = "
    ":verzio Order by TETELSOR";
// Unlike kRetireHeader this names no version: it takes the active headers of the number. It also
// overwrites FOGLALT, the column the list reads to show a row as locked.
constexpr const char* kRetireMergedHeaders =
    "UPDATE FORGFEJ Set AKTIV = 'N', rendelessz = :rendelessz, foglalt = :foglalt Where Tipus= "
    ":tipus and aktiv='I' and bizonylat = :bizonylat";
constexpr const char* kRetireMergedLines =
    "UPDATE FORGSOR Set AKTIV = 'N' Where Tipus= :tipus and bizonylat = :bizonylat";
// The currency and rate of a version to merge and how many end-value items it carries, read
// once it is locked.
constexpr const char* kMergedSource =
    "Select F.DEVIZANEM, F.ARFOLYAM, (Select Count(*) From FORGVEG V Where V.TIPUS = F.TIPUS and "
    "V.BIZONYLAT = F.BIZONYLAT and V.VERZIO = F.VERZIO) VEGTETELEK From FORGFEJ F Where F.TIPUS "
    "= :tipus and F.BIZONYLAT = :bizonylat and F.VERZIO = :verzio";
// The version is fixed at 1 because it is meant for documents just made with kNewHeader and
// insertLineSql, which both write version 1.
constexpr const char* kHeaderRate =
    "Update FORGFEJ Set ARFOLYAM = :arfolyam Where TIPUS = :tipus and BIZONYLAT = :bizonylat "
    "and VERZIO = 1";

// The columns of a line the merge copies as they are, and those the quotation copies; a text
// column of the quotation copied as NULL becomes empty, any other 0.
struct Column {
    const char* name;
    bool text;
};
// TETELSOR, NETTO, AFA and BRUTTO are left out because the merge works them out anew. MergedLine
// looks up its article, warehouse, quantity, price and VAT by these names, and a lookup throws if
// one is removed from the list.
constexpr Column kMergedColumns[] = {{"RAKTAR", true},   {"ARUKOD", true},     {"MENNYISEG", false},
                                     {"INPUTAR", false}, {"ENGEDMENY", false}, {"NETTOAR", false},
                                     {"ATLAGAR", false}, {"AFAKULCS", true},   {"AFASZORZO", false},
                                     {"KTSGKOD", true},  {"KTSGHELY", true},   {"AKTIV", true},
                                     {"ARUNEV", true},   {"ARUNEV2", true},    {"ENGERT", false}};
// Here the line number and the amounts are included: a quotation line becomes an order line with
// the same figures.
constexpr Column kQuotationColumns[] = {
    {"TETELSOR", false}, {"RAKTAR", true},     {"ARUKOD", true},   {"MENNYISEG", false},
    {"INPUTAR", false},  {"ENGEDMENY", false}, {"NETTOAR", false}, {"ATLAGAR", false},
    {"AFAKULCS", true},  {"AFASZORZO", false}, {"NETTO", false},   {"AFA", false},
    {"BRUTTO", false},   {"KTSGKOD", true},    {"KTSGHELY", true}, {"ARUNEV", true},
    {"AKTIV", true},     {"ARUNEV2", true},    {"ENGERT", false}};

// The columns come out in array order, so callers can read value c as columns[c]. With
// nullsAsEmpty, RAKTAR gives "coalesce(RAKTAR, '') RAKTAR" and NETTO gives "coalesce(NETTO, 0)
// NETTO"; the alias keeps the column's name. The where text may carry an Order by as well.
template <std::size_t N>
std::string selectLineSql(const Column (&columns)[N], bool nullsAsEmpty, const char* where) {
    std::string sql = "Select ";
    for (std::size_t i = 0; i < N; ++i) {
        const std::string name = columns[i].name;
        if (i) sql += ", ";
        sql += nullsAsEmpty ? "coalesce(" + name + (columns[i].text ? ", '') " : ", 0) ") + name
                            : name;
    }
    return sql + " From FORGSOR Where " + where;
}

// The insert of a line: TIPUS, BIZONYLAT, VERZIO 1 and the columns given, each a parameter
// of its own name; extra columns after them.
template <std::size_t N>
std::string insertLineSql(const Column (&columns)[N], const std::vector<std::string>& extra) {
    // Both lists grow in the same step, so each column stays opposite its value. The key
    // parameters are in lower case, the others are spelled as the column.
    std::string names = "TIPUS, BIZONYLAT, VERZIO", values = ":tipus, :bizonylat, 1";
    for (const Column& c : columns) {
        names += std::string(", ") + c.name;
        values += std::string(", :") + c.name;
    }
    for (const std::string& name : extra) {
        names += ", " + name;
        values += ", :" + name;
    }
    return "insert into forgsor (" + names + ") values (" + values + ")";
}

// Binds the version's key and executes; parameters beyond those three must be set before the call.
void runOnVersion(db::Statement& s, const std::string& tipus, const std::string& bizonylat,
                  int verzio) {
    s.setParam("tipus", tipus);
    s.setParam("bizonylat", bizonylat);
    s.setParam("verzio", verzio);
    s.execute();
}

// Lines and header of one version inactive, with its fate and the order it became (if any).
void retireVersion(core::Td& td, const std::string& tipus, const std::string& bizonylat, int verzio,
                   const std::string& sors, const std::string& rendelessz) {
    // Lines and header are two statements, so the caller needs a transaction around them to keep a
    // version from being half retired.
    db::Statement lines(td.db1, kRetireLinesSzrend);
    runOnVersion(lines, tipus, bizonylat, verzio);
    db::Statement header(td.db1, kRetireHeader);
    header.setParam("sors", sors);
    header.setParam("rendelessz", rendelessz);
    runOnVersion(header, tipus, bizonylat, verzio);
}

std::string nowTime() {
    return text::formatDateTime("hh:nn:ss", text::now());
}

// Draws the next number of the type inside the caller's transaction; NoDocNumber after the
// user was told.
std::string drawNumber(core::Td& td, const std::string& counter, const std::string& type) {
    int drawn = 0;
    const std::string number = core::NextDocNumber(td, counter, type, drawn, true, true, true, 0);
    // The caller has to check for NoDocNumber and leave without committing.
    if (number == core::NoDocNumber) core::showUserMessage("Nem tudok kódot generálni!");
    return number;
}

// A line of the merged document.
struct MergedLine {
    int tetelsor = 0;
    std::map<std::string, db::Value> values;  // by column name
    double quantity() const { return values.at("MENNYISEG").asDouble(); }
    double price() const { return values.at("NETTOAR").asDouble(); }
    // The same VAT code and rate: a quantity ordered at another keeps its own line, so that
    // each part is taxed as it was ordered.
    bool sameVat(const MergedLine& other) const {
        // A NULL code compares as empty and surrounding blanks do not count, so NULL and a blank
        // code are the same.
        const auto code = [](const MergedLine& l) {
            const db::Value& v = l.values.at("AFAKULCS");
            return v.isNull() ? std::string() : text::trim(v.asString());
        };
        // A NULL rate compares as 0. The rates must be exactly equal; there is no tolerance as
        // there is for the price.
        const auto rate = [](const MergedLine& l) {
            const db::Value& v = l.values.at("AFASZORZO");
            return v.isNull() ? 0.0 : v.asDouble();
        };
        return code(*this) == code(other) && rate(*this) == rate(other);
    }
    // Its net and VAT as the entry writes a line's.
    core::LineAmounts amounts(int decimals) const {
        // Taken from the current quantity, so it should be called once merging is finished; an
        // earlier result would miss quantities added later.
        return core::ForintLineAmounts(quantity(), price(), values.at("AFASZORZO").asDouble(),
                                       decimals);
    }
};

// The lines of the merged document from the source lines in number and line order: a line of
// an article and warehouse already on it at a unit price within 1 takes the quantity.
std::vector<MergedLine> mergeLines(core::Td& td, const std::string& type,
                                   std::vector<std::string> numbers) {
    // The vector is the function's own copy, so sorting it leaves the caller's selection order
    // alone. The numbers sort as text.
    std::sort(numbers.begin(), numbers.end());
    // NULLs are carried over as they are. The lines are chosen by AKTIV and not by version, so
    // this has to run before the sources are retired.
    db::Statement source(td.db1, selectLineSql(kMergedColumns, false,
                                               "TIPUS = :tipus and BIZONYLAT = :bizonylat and "
                                               "AKTIV = 'I' Order by TETELSOR"));
    std::vector<MergedLine> merged;
    int i = 0;
    for (const std::string& number : numbers) {
        source.setParam("tipus", type);
        source.setParam("bizonylat", number);
        source.open();
        while (source.fetch()) {
            MergedLine line;
            // The counter also advances for lines that are then absorbed, so numbers may be
            // skipped: of three source lines with the second merged into the first, 10 and 30
            // remain.
            line.tetelsor = i++ * 10 + 10;
            for (std::size_t c = 0; c < std::size(kMergedColumns); ++c)
                line.values[kMergedColumns[c].name] = source.value(static_cast<int>(c));
            // The article's line at this price: an article ordered at two prices has a line
            // of each, and a third quantity belongs to the one of its price, not to the first.
            const auto same = std::find_if(merged.begin(), merged.end(), [&](const MergedLine& m) {
                // Prices are compared with the price of the line already kept, which does not
                // move. With 100, 101 and 102 in turn, 101 joins the line at 100, but 102 is 2
                // away from it and opens its own. The small addition lets a difference of exactly
                // 1 pass despite floating-point error.
                return m.values.at("ARUKOD").asString() == line.values.at("ARUKOD").asString() &&
                       m.values.at("RAKTAR").asString() == line.values.at("RAKTAR").asString() &&
                       m.sameVat(line) && std::fabs(m.price() - line.price()) <= 1 + 1e-9;
            });
            // Only the quantity grows: the line keeps its prices and the discount value the
            // entry wrote per unit, in the order's currency.
            if (same != merged.end()) {
                same->values["MENNYISEG"] = db::Value(same->quantity() + line.quantity());
                continue;
            }
            merged.push_back(std::move(line));
        }
        source.close();
    }
    return merged;
}

// Identifies a version to be locked; the document type is the same for all keys of a call and is
// passed separately.
struct MergeKey {
    std::string number;
    int version;
};

// What the locked sources allow: the rate of a merged currency document, the one its sources
// share, for their lines keep the forint prices they were ordered at (nothing for a forint
// merge, whose header is written without a rate as before); or the refusal. A source with
// end-value items is refused: the store spread them onto its lines' forint prices, so the
// merged document could neither leave them out (a receipt made of it would lose them) nor
// count them once more.
struct MergeSources {
    // Empty until a source in a foreign currency is found, which lets the caller tell a forint
    // merge from a rate of 0.
    std::optional<double> rate;
    // The message for the user; empty when the merge may go on.
    std::string refusal;
};
MergeSources checkSources(core::Td& td, const MergeRequest& request) {
    MergeSources merged;
    db::Statement source(td.db1, kMergedSource);
    // Stops at the first source that forbids the merge. The statement is reused, so each round
    // takes its values out and closes it before deciding anything.
    for (const SupplierHeader& row : request.selected) {
        source.setParam("tipus", request.type);
        source.setParam("bizonylat", row.BIZONYLAT);
        source.setParam("verzio", row.VERZIO);
        source.open();
        const bool found = source.fetch();
        const std::string currency = found ? source.value("DEVIZANEM").asString() : std::string();
        const db::Value rate = found ? source.value("ARFOLYAM") : db::Value();
        const bool endItems = found && source.value("VEGTETELEK").asInteger() > 0;
        source.close();
        if (endItems) {
            merged.refusal =
                "Végértéket módosító tételt tartalmazó bizonylatok nem vonhatók össze.";
            return merged;
        }
        // A version that is not found is passed over here and neither sets nor contradicts the
        // rate. Whether the currencies agree was settled before the locks were taken.
        if (!found || core::IsForintCurrency(text::trim(currency))) continue;
        // A missing rate counts as 0: two sources without a rate agree, while one without and one
        // at 350 are refused.
        const double r = rate.isNull() ? 0 : rate.asDouble();
        if (merged.rate && std::fabs(*merged.rate - r) > 1e-9) {
            merged.refusal = "Eltérő árfolyamú bizonylatok nem vonhatók össze.";
            return merged;
        }
        merged.rate = r;
    }
    return merged;
}

// Everything the merge writes, in the caller's transaction.
std::string writeMerge(core::Td& td, const MergeRequest& request, const std::string& counter) {
    std::vector<std::string> numbers;
    std::string list, comment;
    for (const SupplierHeader& row : request.selected) {
        numbers.push_back(row.BIZONYLAT);
        list += row.BIZONYLAT + ",";
        comment += text::trim(row.KOMMENT) + " ";
    }
    // Checked before the number is drawn, so a refused merge does not draw one.
    const MergeSources sources = checkSources(td, request);
    if (!sources.refusal.empty()) {
        core::showUserMessage(sources.refusal);
        return std::string(core::NoDocNumber);
    }
    // The source lines are read while they are still active; after the retiring updates below this
    // query would find none.
    const std::vector<MergedLine> lines = mergeLines(td, request.type, numbers);
    const std::string number = drawNumber(td, counter, request.type);
    if (number == core::NoDocNumber) return number;
    // The partner's data, currency and default price come from the last selected document,
    // whatever its number.
    const SupplierHeader& partner = request.selected.back();
    db::Statement header(td.db1, kNewHeader);
    header.setParam("tipus", request.type);
    header.setParam("bizonylat", number);
    header.setParam("ugyfelnev", partner.UGYFELNEV);
    header.setParam("ugyfelvaro", partner.UGYFELVARO);
    header.setParam("ugyfelkod", partner.UGYFELKOD);
    header.setParam("ugyfelirsz", partner.UGYFELIRSZ);
    header.setParam("ugyfelutca", partner.UGYFELUTCA);
    header.setParam("devizanem", partner.DEVIZANEM);
    header.setParam("default_ar", partner.DEFAULT_AR);
    // Both comment texts grow with the selection and are cut at 255 characters, so a long list of
    // source numbers can lose its end. The link that does not depend on this text is RENDELESSZ,
    // written to each source below.
    header.setParam("komment", text::leftChars(comment, 255));
    header.setParam("vegkomment",
                    text::leftChars("Alapbizonylat(ok): " + request.type + " " + list, 255));
    // The totals follow from the lines (below); the decimals of its amounts are those the
    // entry gives a new document of the type.
    for (const char* total : {"nettoft", "nettoert", "brutto", "bruttoft"})
        header.setParam(total, 0.0);
    // Line amounts are in forint whatever the document's currency, so they are rounded by the HUF
    // setting; KEREKINPUT follows the partner's currency instead.
    const int decimals = core::RoundingDecimals(td, "HUF", request.type);
    header.setParam("kerekinput", core::RoundingDecimals(td, partner.DEVIZANEM, request.type));
    header.setParam("kereknetto", decimals);
    header.setParam("ma", core::TodayText());
    header.setParam("ido", nowTime());
    header.setParam("juzer", td.LoginUserCode);
    header.setParam("ev", td.WorkingYear);
    header.setParam("ajanlatsz", std::string());
    header.execute();
    // A forint merge has no rate and leaves ARFOLYAM as the insert left it.
    if (sources.rate) {
        db::Statement rateOf(td.db1, kHeaderRate);
        rateOf.setParam("arfolyam", *sources.rate);
        rateOf.setParam("tipus", request.type);
        rateOf.setParam("bizonylat", number);
        rateOf.execute();
    }
    // The copied columns come from the source lines; the four extra ones are worked out for the
    // merged line.
    db::Statement insert(td.db1,
                         insertLineSql(kMergedColumns, {"TETELSOR", "NETTO", "AFA", "BRUTTO"}));
    for (const MergedLine& line : lines) {
        insert.setParam("tipus", request.type);
        insert.setParam("bizonylat", number);
        // The map's keys are column names, which are also the parameter names of the insert.
        for (const auto& [name, value] : line.values) insert.setParam(name, value);
        insert.setParam("TETELSOR", line.tetelsor);
        // Computed from the merged quantity instead of adding up the source lines' rounded
        // amounts. The gross is the sum of the other two, so the three agree on each line.
        const core::LineAmounts amounts = line.amounts(decimals);
        insert.setParam("NETTO", amounts.net);
        insert.setParam("AFA", amounts.vat);
        insert.setParam("BRUTTO", amounts.net + amounts.vat);
        insert.execute();
    }
    // The totals as every document's header states them: the sums of its lines' own amounts.
    documents::Td2(td).UpdateDocumentTotals(request.type, number, 1);
    // The sources are retired only after the new document is complete, each header receiving its
    // number in RENDELESSZ. All of it shares one transaction, so sources and merged document
    // change together.
    db::Statement headers(td.db1, kRetireMergedHeaders);
    db::Statement sourceLines(td.db1, kRetireMergedLines);
    for (const std::string& source : numbers) {
        headers.setParam("tipus", request.type);
        headers.setParam("bizonylat", source);
        headers.setParam("rendelessz", number);
        headers.setParam("foglalt", std::string());
        headers.execute();
        sourceLines.setParam("tipus", request.type);
        sourceLines.setParam("bizonylat", source);
        sourceLines.execute();
    }
    return number;
}

// Runs the write with every version locked before and released after, in every outcome.
template <class Write>
std::string underLocks(core::Td& td, const std::string& type, const std::vector<MergeKey>& keys,
                       Write write) {
    // Holds only the locks really taken: if the third of three is refused, the first two are
    // released and the third, held by someone else, is left alone.
    std::vector<MergeKey> locked;
    const auto release = [&] {
        for (const MergeKey& k : locked) core::SetDocLock(td, false, type, k.number, k.version);
    };
    for (const MergeKey& k : keys) {
        if (!core::TakeDocLockOrTell(td, type, k.number, k.version)) {
            release();
            return std::string(core::NoDocNumber);
        }
        locked.push_back(k);
    }
    std::string made;
    // The callers open their transaction inside write, so it has ended, by commit or by unwinding,
    // before the locks are released. The exception is passed on after the release.
    try {
        made = write();
    } catch (...) {
        release();
        throw;
    }
    release();
    return made;
}

}  // namespace

const std::vector<std::string>& SzrendHeaderSql() {
    // The empty element keeps a place between the conditions and the Order by, so a further
    // condition can be put in without taking the text apart.
    static const std::vector<std::string> sql = {
        "Select TIPUS, BIZONYLAT, VERZIO, STORNOJEL, TELJKELT, UGYFELNEV, UGYFELVARO, "
        "SZALLITANI, UGYFELUTCA, NETTOFT, BRUTTO, FOGLALT, KESZLIRANY, UGYFELKOD, SZALL_MOD, "
        "KOMMENT, VEGKOMMENT, DEFAULT_AR, UGYFELIRSZ, DEVIZANEM , RENDELESSZ, NETTOERT From "
        "Forgfej Where Tipus = :tipus and aktiv='I'",
        "",
        " Order by Bizonylat",
    };
    return sql;
}

void ApplySzrendOwnFilter(std::vector<std::string>& SqlLines, bool OwnOnly) {
    // A list too short to have the line is left unchanged. Turning the filter off writes the empty
    // line back, so the call can be repeated on the same list.
    if (SqlLines.size() > kSzrendOwnLine)
        SqlLines[kSzrendOwnLine] = OwnOnly ? documents::kOwnDocumentsLine : "";
}

void BindSzrendOwnFilter(db::Query& Headers, const core::Td& td, bool OwnOnly) {
    // The parameter is bound only when the filter is on, so this must get the same flag as
    // ApplySzrendOwnFilter.
    if (OwnOnly) Headers.ParamByName("juzer").SetValue(td.LoginUserCode);
}

// The outer join keeps lines that have no comment; the plain join to ARU leaves out a line whose
// article is not there.
const char* const kSzrendLineSqlWithComments =
    "SELECT D.KOMMENT, S.*, NETTOAR * (1+AFASZORZO) BRUTTOAR, A.SZKOD FROM FORGSOR S LEFT OUTER "
    "JOIN FORGSORDUMA D ON D.TIPUS=S.TIPUS AND D.BIZONYLAT=S.BIZONYLAT AND D.VERZIO=S.VERZIO AND "
    "D.TETELSOR=S.TETELSOR ,ARU A Where S.TIPUS = :tipus and S.BIZONYLAT = :bizonylat and "
    "S.VERZIO = :verzio AND A.KOD=S.ARUKOD ORDER BY S.TETELSOR";
// Reads FORGSOR alone and returns KOMMENT and SZKOD as blanks, so that the result has the same
// column names as the query with comments and one grid can show either.
const char* const kSzrendLineSql =
    "Select cast('' as varchar(1)) KOMMENT, FORGSOR.*, nettoar * (1+afaszorzo) bruttoar, "
    "cast('' as varchar(1)) SZKOD From FORGSOR Where TIPUS = :tipus and BIZONYLAT = :bizonylat "
    "and VERZIO = :verzio Order by TETELSOR";
const char* const kSzrendDocTypeSql = "Select * From Sz_Biztip Where kod = :kod";

const std::vector<documents::DocListSortChoice>& SzrendSortChoices() {
    static const std::vector<documents::DocListSortChoice> choices = {
        {"Bizonylatszám", "Order by BIZONYLAT"},
        {"Bizonylat kelte, bizonylatszám", "Order by TELJKELT, BIZONYLAT"},
        {"Ügyfél neve, bizonylatszám", "Order by UGYFELNEV, BIZONYLAT"},
        {"Ügyfél város, ügyfél neve, bizonylatszám", "Order by UGYFELVARO, UGYFELNEV, BIZONYLAT"},
        {"Nettó összeg, ügyfél neve, bizonylatszám", "Order by NETTOFT, UGYFELNEV, BIZONYLAT"},
    };
    return choices;
}

SupplierRowColour SupplierRowColourOf(const std::string& Foglalt, const std::string& Stornojel) {
    // The lock is tested first and hides a cancellation: a locked row with STORNOJEL "X" is shown
    // as Locked. A Foglalt of blanks only counts as not locked.
    if (!text::trim(Foglalt).empty()) return SupplierRowColour::Locked;
    if (Stornojel == "S") return SupplierRowColour::Cancelling;
    if (Stornojel == "X") return SupplierRowColour::Cancelled;
    return SupplierRowColour::Normal;
}

const std::vector<SupplierRowColourLegendEntry>& SupplierRowColourLegend() {
    static const std::vector<SupplierRowColourLegendEntry> legend = {
        {SupplierRowColour::Normal, "l_normal", "Normál bizonylat"},
        {SupplierRowColour::Locked, "l_foglalt", "Foglalt bizonylat"},
        {SupplierRowColour::Cancelling, "l_storno", "Stornó bizonylat"},
        {SupplierRowColour::Cancelled, "l_stornozott", "Stornózott bizonylat"},
    };
    return legend;
}

bool SzrendOrderItemsShown(const std::string& DocTypeCode) {
    return DocTypeCode == "BBR" || DocTypeCode == "BIR";
}

bool SzrendQuotationItemShown(const std::string& DocTypeCode) {
    // Defined as the opposite of the order items, so exactly one of the two is shown for a type.
    return !SzrendOrderItemsShown(DocTypeCode);
}

bool SzrendImportItemShown(const std::string& DocTypeCode) {
    return DocTypeCode == "BIR";
}

ArrivalEntry ArrivalEntryOf(ArrivalKind Kind, const std::string& ListType) {
    // Every list type other than BIR is treated as a home purchase.
    const bool import = ListType == "BIR";
    switch (Kind) {
        case ArrivalKind::DeliveryNote:
            return import ? ArrivalEntry{"BIS", "IMPBEVSZLEV"} : ArrivalEntry{"BBS", "BEVSZLEV"};
        case ArrivalKind::Invoice:
            return import ? ArrivalEntry{"BIK", "IMPBEVSZLA"} : ArrivalEntry{"BBK", "BEVSZLA"};
        case ArrivalKind::Consignment:
            // Consignment has one entry for both list types and takes the return below the switch.
            break;
    }
    return {"BBB", "BEBIZO"};
}

bool OneCustomer(const std::vector<std::string>& CustomerCodes) {
    // An empty list counts as one customer: the predicate, and with it front(), is not evaluated
    // when there are no elements.
    return std::all_of(CustomerCodes.begin(), CustomerCodes.end(),
                       [&](const std::string& c) { return c == CustomerCodes.front(); });
}

void CarryOverReceivedOrders(core::Td& td, const std::string& ReceiptType,
                             const std::string& ReceiptNumber, const documents::TSzelekted& Orders,
                             const std::string& EntryLock) {
    // An order another receipt has closed meanwhile is not reduced again: its row stays locked
    // until the remainders are written.
    for (const documents::TBizonylatkulcs& key : Orders)
        core::LockConsumedVersion(td, key.TIPUS, key.BIZONYLAT, key.VERZIO, EntryLock);
    // The loop above has locked all the orders by now, so none of the remainders is written before
    // the last order is held. The function does not commit: the locks and the remainders belong to
    // the caller's transaction.
    documents::Td2 d2(td);
    documents::CarryOverOrderRemainders(d2, ReceiptType, ReceiptNumber, Orders);
}

core::SourceConsumption ReceiptConsumption(const documents::TSzelekted& Orders) {
    core::SourceConsumption consumption;
    // The orders are captured by value because the function runs later, when the receipt is
    // stored, and the caller's selection may be gone by then. The receipt's own lock is passed on
    // as the entry lock.
    consumption.consume = [Orders](core::Td& td, const core::StoringDocument& receipt) {
        CarryOverReceivedOrders(td, receipt.type, receipt.number, Orders, receipt.baseLock);
    };
    return consumption;
}

void PriceSalesAfterReceipt(documents::Td2& d2, const std::string& ReceiptType,
                            const std::string& ReceiptNumber) {
    // Only a home purchase invoice carries the cost that sale prices follow.
    if (ReceiptType == "BBK") documents::AutoSalePrices(d2, ReceiptType, ReceiptNumber);
}

void CloseOrdersAgainstReceipt(documents::Td2& d2, const std::string& ReceiptType,
                               const std::string& ReceiptNumber,
                               const documents::TSzelekted& Orders) {
    core::Td& td = d2.d;
    // Another workstation that held an order and has finished since is read again.
    core::RepeatAfterLockConflicts(td.db1, [&] {
        // Opened inside the repeated function, so each attempt starts a transaction of its own
        // instead of continuing the one that hit the conflict.
        db::Transaction closing(td.db1);
        CarryOverReceivedOrders(td, ReceiptType, ReceiptNumber, Orders, "");
        closing.commit();
    });
    // Stays outside the repetition, so prices are worked out once, after the orders have been
    // closed.
    PriceSalesAfterReceipt(d2, ReceiptType, ReceiptNumber);
}

bool DocTypeCounter(core::Td& td, const std::string& Type, std::string& Counter) {
    db::Statement s(td.db1, kCounterOfType);
    s.setParam("kod", Type);
    s.open();
    const bool found = s.fetch();
    // An unknown type clears Counter as well. The return value only says whether the type exists,
    // so a known type with an empty counter still gives true.
    Counter = found ? s.value(0).asString() : std::string();
    s.close();
    return found;
}

std::string RetireSupplierVersion(core::Td& td, const std::string& Tipus,
                                  const std::string& Bizonylat, int Verzio) {
    // The check and the updates share this transaction. An empty result means the version was
    // retired; a refusal is returned as its message, without a commit.
    db::Transaction tr(td.db1);
    // Another workstation may have opened, received or retired the version since the list's
    // check.
    if (std::string refusal = core::LockedOrInactiveRefusal(td, Tipus, Bizonylat, Verzio);
        !refusal.empty())
        return refusal;
    // The fate reads like "Töröl:", the user code, ":" and the day. The order number stays empty
    // because the version was not turned into anything.
    retireVersion(td, Tipus, Bizonylat, Verzio,
                  "Töröl:" + td.LoginUserCode + ":" + core::TodayText(), "");
    tr.commit();
    return {};
}

std::string MergeSupplierDocuments(core::Td& td, const MergeRequest& Request) {
    std::string counter;
    if (!DocTypeCounter(td, Request.type, counter)) {
        core::showUserMessage("Hiányzó sorszám mező: " + Request.type);
        return std::string(core::NoDocNumber);
    }
    if (Request.selected.empty()) return std::string(core::NoDocNumber);
    // The first document is compared with itself too, which passes, so a single selection needs no
    // special case. This runs before any lock is taken and stops at the first difference.
    for (const SupplierHeader& row : Request.selected) {
        const std::string refusal =
            MergeCurrencyRefusal(Request.selected.front().DEVIZANEM, row.DEVIZANEM);
        if (!refusal.empty()) {
            core::showUserMessage(refusal);
            return std::string(core::NoDocNumber);
        }
    }
    // The locks are taken in the order of the selection.
    std::vector<MergeKey> keys;
    for (const SupplierHeader& row : Request.selected) keys.push_back({row.BIZONYLAT, row.VERZIO});
    return underLocks(td, Request.type, keys, [&] {
        // Lives inside the function given to underLocks, so it is finished before the locks are
        // released.
        db::Transaction tr(td.db1);
        const std::string number = writeMerge(td, Request, counter);
        // A refusal or a number that could not be drawn comes back as NoDocNumber and ends the
        // transaction without a commit; the user was told where it arose.
        if (number != core::NoDocNumber) tr.commit();
        return number;
    });
}

std::string MergeCurrencyRefusal(const std::string& FirstCurrency, const std::string& Currency) {
    // Blanks around the code do not count: "EUR " equals "EUR". A blank code and "HUF" do differ
    // and are refused.
    if (text::trim(Currency) == text::trim(FirstCurrency)) return {};
    return "Eltérő devizanemű bizonylatok nem vonhatók össze.";
}

int QuotationLineCount(core::Td& td, const std::string& Type, const std::string& Number,
                       int Version) {
    // Counts with the same condition that the conversion reads its lines by, so for an unchanged
    // quotation the result equals the number of calls to Step.
    db::Statement s(td.db1, kLineNumbers);
    s.setParam("tipus", Type);
    s.setParam("bizonylat", Number);
    s.setParam("verzio", Version);
    s.open();
    int count = 0;
    while (s.fetch()) ++count;
    s.close();
    return count;
}

std::string ConvertQuotationToOrder(core::Td& td, const std::string& QuotationType,
                                    const std::string& QuotationNumber, int Version,
                                    const std::string& OrderType,
                                    const std::function<void()>& Step) {
    std::string counter;
    if (!DocTypeCounter(td, OrderType, counter)) {
        core::showUserMessage("Nincs ilyen kód: " + OrderType);
        // Failure is an empty text for callers of this function, not NoDocNumber as in the merge.
        return {};
    }
    const std::string made =
        underLocks(td, QuotationType, {{QuotationNumber, Version}}, [&]() -> std::string {
            db::Transaction tr(td.db1);
            const std::string number = drawNumber(td, counter, OrderType);
            if (number == core::NoDocNumber) return number;
            db::Statement quotation(td.db1, kQuotationHeader);
            quotation.setParam("tipus", QuotationType);
            quotation.setParam("bizonylat", QuotationNumber);
            quotation.setParam("verzio", Version);
            quotation.open();
            // The version is read only now, under its lock. If it is not there the function leaves
            // without a commit, although a number was already drawn.
            if (!quotation.fetch()) return std::string(core::NoDocNumber);
            db::Statement header(td.db1, kNewHeader);
            // Copies the fields by name: UGYFELNEV fills the parameter ugyfelnev. ARFOLYAM is
            // skipped because the insert has no such parameter; it is used further down.
            for (std::size_t i = 0; i < quotation.fieldCount(); ++i)
                if (quotation.fields()[i].name != "ARFOLYAM")
                    header.setParam(text::toLower(quotation.fields()[i].name), quotation.value(i));
            // A currency order is at the request's rate, whose forint prices its lines keep.
            const db::Value currencyCode = quotation.value("DEVIZANEM");
            // A missing currency counts as forint, so no rate is written for it.
            const bool currency = !currencyCode.isNull() &&
                                  !core::IsForintCurrency(text::trim(currencyCode.asString()));
            // Read here because the quotation is closed on the next line, while the value is
            // needed only after the header has been inserted.
            const db::Value rate = quotation.value("ARFOLYAM");
            quotation.close();
            header.setParam("tipus", OrderType);
            header.setParam("bizonylat", number);
            header.setParam("ma", core::TodayText());
            header.setParam("ido", nowTime());
            header.setParam("juzer", td.LoginUserCode);
            header.setParam("ev", td.WorkingYear);
            // Points from the order back to the quotation; the opposite link, RENDELESSZ, is
            // written when the quotation is retired.
            header.setParam("ajanlatsz", QuotationNumber);
            header.setParam("vegkomment", db::Value());
            header.execute();
            // The header row must exist first, because this is an update of version 1. A rate that
            // is NULL in the quotation is passed on as NULL.
            if (currency) {
                db::Statement withRate(td.db1, kHeaderRate);
                withRate.setParam("arfolyam", rate);
                withRate.setParam("tipus", OrderType);
                withRate.setParam("bizonylat", number);
                withRate.execute();
            }
            // NULLs are replaced here, unlike in the merge: order lines get empty texts and zeros
            // instead.
            db::Statement line(td.db1, selectLineSql(kQuotationColumns, true,
                                                     "TIPUS = :tipus and BIZONYLAT = :bizonylat "
                                                     "and VERZIO = :verzio Order by TETELSOR"));
            line.setParam("tipus", QuotationType);
            line.setParam("bizonylat", QuotationNumber);
            line.setParam("verzio", Version);
            line.open();
            db::Statement insert(td.db1, insertLineSql(kQuotationColumns, {}));
            while (line.fetch()) {
                insert.setParam("tipus", OrderType);
                insert.setParam("bizonylat", number);
                // The index can be used for both because the select was built from this same
                // array.
                for (std::size_t c = 0; c < std::size(kQuotationColumns); ++c)
                    insert.setParam(kQuotationColumns[c].name, line.value(static_cast<int>(c)));
                insert.execute();
                // Called after each inserted line, before the commit. If it throws, the order is
                // not committed and underLocks still releases the quotation.
                if (Step) Step();
            }
            line.close();
            // Has to come after the copying: AKTIV is among the copied columns, so lines retired
            // earlier would arrive in the order as inactive.
            retireVersion(td, QuotationType, QuotationNumber, Version,
                          "Átmin:" + td.LoginUserCode + ":" + core::TodayText(), number);
            tr.commit();
            return number;
        });
    // Turns the internal NoDocNumber into the empty text promised to callers.
    return made == core::NoDocNumber ? std::string() : made;
}

}  // namespace zerib::orders
