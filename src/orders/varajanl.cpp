/*
 * Keeps the SQL behind the list of quotes and carries out the two changes that end a quote:
 * withdrawal and conversion into an order. Both run in one transaction, check the quote's row
 * before writing and call retireQuote, which marks the version inactive and notes its fate in
 * SORS. The conversion first draws a number, then copies header, lines, text and one end-value
 * item from the quote's key to the order's. Part of that copying uses datasets belonging to
 * core::Td, which a guard object closes afterwards.
 */
#include "orders/varajanl.h"

#include <stdexcept>

#include "core/altproc.h"
#include "core/bizonylatszam.h"
#include "core/dat.h"
#include "core/docentry.h"
#include "core/doclock.h"
#include "core/stornolinks.h"
#include "documents/dat2.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/db/statement.h"
#include "platform/text/datetimeformat.h"

namespace zerib::orders {

namespace {

constexpr const char* kRetireLines =
    "Update Forgsor Set AKTIV= 'N' Where Tipus= :tipus and BIZONYLAT = :bizonylat and verzio = "
    ":verzio";
constexpr const char* kRetireText =
    "Update ForgfejDuma Set AKTIV= 'N' Where Tipus= :tipus and BIZONYLAT = :bizonylat and "
    "verzio = :verzio";
// This statement has two parameters beyond the key, and they must be set before runOnVersion,
// which executes at once.
constexpr const char* kRetireHeader =
    "Update FORGFEJ Set AKTIV = 'N', RENDELESSZ = :rendelessz, sors = :sors Where TIPUS = :tipus "
    "and BIZONYLAT = :bizonylat and VERZIO = :verzio";

constexpr const char* kQuoteText =
    "Select * From FORGFEJDUMA Where TIPUS = :tipus and BIZONYLAT = :bizonylat and VERZIO = "
    ":verzio";
// The first end-value item is the one with the lowest code, whatever order the rows were
// written in.
constexpr const char* kQuoteEndValueItems =
    "Select TIPUS, BIZONYLAT, VERZIO, KOD, ERTEK, FTERTEK, SZAZALEK, FAKTOR, ELOJEL, DEVIZANEM, "
    "ARFOLYAM, AFAKULCS, AFASZORZO FROM FORGVEG Where TIPUS = :tipus and BIZONYLAT = :bizonylat "
    "and VERZIO = :verzio Order by KOD";
// An order line carries these columns of the quote line; the rest stay empty.
constexpr const char* kOrderLineInsert =
    "insert into forgsor (TIPUS, BIZONYLAT, TETELSOR, RAKTAR, ARUKOD, MENNYISEG, INPUTAR, "
    "ENGEDMENY, NETTOAR, ATLAGAR, AFAKULCS, AFASZORZO, NETTO, AFA, BRUTTO, KTSGKOD, KTSGHELY, "
    "ATAD, ARUNEV, TKULD, AKTIV, ARUNEV2, ENGERT, VERZIO, EAN, PARUKOD) values (:TIPUS, "
    ":BIZONYLAT, :TETELSOR, :RAKTAR, :ARUKOD, :MENNYISEG, :INPUTAR, :ENGEDMENY, :NETTOAR, "
    ":ATLAGAR, :AFAKULCS, :AFASZORZO, :NETTO, :AFA, :BRUTTO, :KTSGKOD, :KTSGHELY, :ATAD, "
    ":ARUNEV, :TKULD, :AKTIV, :ARUNEV2, :ENGERT, :VERZIO, :EAN, :PARUKOD)";

// Matched by position with kKeyParams, so type, number and version must keep the same order in
// both.
std::vector<db::Value> keyValues(const QuoteKey& key) {
    return {db::Value(key.type), db::Value(key.number), db::Value(key.version)};
}
const std::vector<std::string> kKeyParams = {"tipus", "bizonylat", "verzio"};

void runOnVersion(db::Statement& s, const QuoteKey& key) {
    s.setParam("tipus", key.type);
    s.setParam("bizonylat", key.number);
    s.setParam("verzio", key.version);
    s.execute();
}

// Lines, header text and header of the version inactive; the header's SORS and order link.
void retireQuote(core::Td& td, const QuoteKey& quote, const std::string& sors,
                 const std::string& orderNumber) {
    db::Statement lines(td.db1, kRetireLines);
    runOnVersion(lines, quote);
    db::Statement text(td.db1, kRetireText);
    runOnVersion(text, quote);
    db::Statement header(td.db1, kRetireHeader);
    header.setParam("rendelessz", orderNumber);
    // The caller's prefix brings its own colon: "Átmin:" with user "KP" gives "Átmin:KP:" and
    // today's date. ConvertQuoteToOrder refuses a quote whose SORS is filled this way.
    header.setParam("sors", sors + td.LoginUserCode + ":" + core::TodayText());
    runOnVersion(header, quote);
}

// Closes the data module's shared datasets the conversion used, however it ends.
struct SharedDatasetsClosed {
    core::Td& td;
    ~SharedDatasetsClosed() {
        for (db::Query* q :
             {&td.q_forgfej, &td.q_forgsor, &td.qi_forgfej, &td.qi_forgveg, &td.qi_forgfejduma})
            q->Close();
    }
};

void copyHeader(core::Td& td, const QuoteKey& quote, const QuoteKey& order) {
    core::Td::OpenQueryParams(td.q_forgfej, kKeyParams, false, keyValues(quote));
    // Throwing here leaves ConvertQuoteToOrder before its commit, so neither the order nor the
    // number drawn for it is kept.
    if (td.q_forgfej.IsEmpty())
        throw std::runtime_error("Nincs ilyen bizonylat: " + quote.type + " " + quote.number);
    db::Query& insert = td.qi_forgfej;
    // The insert is a shared dataset, so values of an earlier use are cleared first. The quote's
    // fields go in next and the order's own values over them; the other way round the copy would
    // put the quote's key back.
    insert.Params().ClearValues();
    core::Td::CopyFieldsToParams(insert, td.q_forgfej);
    auto set = [&insert](const char* column, db::Value value) {
        insert.ParamByName(column).SetValue(std::move(value));
    };
    set("TIPUS", order.type);
    set("BIZONYLAT", order.number);
    set("VERZIO", order.version);
    set("AJANLATSZ", quote.number);
    set("JUZER", td.LoginUserCode);
    set("BIZKELT", core::TodayText());
    set("TELJKELT", core::TodayText());
    set("BIZTIME", text::formatDateTime("hh:nn:ss", text::now()));
    set("EV", td.WorkingYear);
    set("NYOMTPELD", 1);
    // The copy would carry this workstation's lock on the quote.
    set("FOGLALT", "");
    insert.ExecSQL();
}

// AKTIV comes over from each quote line, so this must run before retireQuote; afterwards the
// order's lines would be written with 'N'.
void copyLines(core::Td& td, const QuoteKey& quote, const QuoteKey& order,
               const ConversionProgress& progress) {
    core::Td::OpenQueryParams(td.q_forgsor, kKeyParams, false, keyValues(quote));
    const int total = td.q_forgsor.RecordCount();
    // An empty std::function throws when called, hence the test. Three lines give the calls (0,
    // 3), (1, 3), (2, 3) and (3, 3); an exception from the callback ends the conversion before the
    // commit.
    if (progress) progress(0, total);
    db::Query insert(td.db1, "qi_rendsor");
    insert.SQL().Assign({kOrderLineInsert});
    int done = 0;
    for (td.q_forgsor.First(); !td.q_forgsor.Eof(); td.q_forgsor.Next()) {
        insert.Params().ClearValues();
        core::Td::CopyFieldsToParams(insert, td.q_forgsor);
        insert.ParamByName("TIPUS").SetValue(order.type);
        insert.ParamByName("BIZONYLAT").SetValue(order.number);
        insert.ParamByName("VERZIO").SetValue(order.version);
        insert.ExecSQL();
        if (progress) progress(++done, total);
    }
}

void copyText(core::Td& td, const QuoteKey& quote, const QuoteKey& order) {
    db::Query text(td.db1, "q_ajanlatduma");
    text.SQL().Assign({kQuoteText});
    core::Td::OpenQueryParams(text, kKeyParams, false, keyValues(quote));
    // A quote without a text row gives an order without one. Otherwise only DUMA is taken over,
    // and AKTIV is written as "I" outright.
    if (text.IsEmpty()) return;
    core::Td::OpenQueryParams(
        td.qi_forgfejduma, {"tipus", "bizonylat", "verzio", "aktiv", "duma"}, true,
        {db::Value(order.type), db::Value(order.number), db::Value(order.version), db::Value("I"),
         text.FieldByName("DUMA").value()});
}

void copyFirstEndValueItem(core::Td& td, const QuoteKey& quote, const QuoteKey& order) {
    db::Query items(td.db1, "q_ajanlatveg");
    items.SQL().Assign({kQuoteEndValueItems});
    core::Td::OpenQueryParams(items, kKeyParams, false, keyValues(quote));
    // The query sorts by KOD, so the first row is the wanted one: of items coded 2, 5 and 7 only 2
    // reaches the order.
    if (items.IsEmpty()) return;
    items.First();
    db::Query& insert = td.qi_forgveg;
    insert.Params().ClearValues();
    core::Td::CopyFieldsToParams(insert, items);
    insert.ParamByName("tipus").SetValue(order.type);
    insert.ParamByName("bizonylat").SetValue(order.number);
    insert.ParamByName("verzio").SetValue(order.version);
    insert.ExecSQL();
}

}  // namespace

// Positions count: indices 4 and 5 are the filter lines and 6 the ORDER BY, so adding an element
// above them means changing the constants in the header. The vector is shared and const; a caller
// needs its own copy for ApplyVarajanlFilters, which edits its argument.
const std::vector<std::string>& VarajanlHeaderSql() {
    static const std::vector<std::string> sql = {
        "Select TIPUS,BIZONYLAT,FOGLALT,UGYFELNEV,UGYFELVARO,NETTOFT,BRUTTO,VERZIO,DEVIZANEM,"
        "DEFAULT_AR, AFAS, JUZER,",
        "TELJKELT,UGYFELKOD,UGYFELIRSZ,UGYFELUTCA,ENGEDSZAZ,ENGEDSZAZ2,KOMMENT,TELEPHELY,ARFOLYAM,"
        "NETTOERT, BRUTTOFT, BRUTTOERT,UGYFELKER, UGYFELKOZTER, UGYFELKOZJEL, UGYFELHSZ, UGYFELEP, "
        "UGYFELLH, UGYFELEM, UGYFELAJTO",
        "From FORGFEJ",
        "Where TIPUS = :tipus and AKTIV <> 'N'",
        "",
        "",
        "Order by BIZONYLAT",
    };
    return sql;
}

// AFASZORZO is a fraction of the net price: NETTOAR 1000 with 0.27 gives BRUTTOAR 1270.
const char* const kVarajanlLineSql =
    "Select FORGSOR.*, NETTOAR * (1+AFASZORZO) BRUTTOAR From FORGSOR Where TIPUS = :tipus and "
    "BIZONYLAT = :bizonylat and VERZIO = :verzio Order by TETELSOR";

const char* const kVarajanlOrderTypeSql =
    "Select KOD, SORSZAM, RKESZMEZO, RKESZLET From Sz_Biztip Where kod = :kod";

// Each amount is cast to integer on its own from the uncast NETTOAR, so NETTOERTEK can differ from
// quantity times the listed price: 3 pieces at 10.4 show a price of 10 and a value of 31.
// SZABAD_KESZLET is RAKTARON less FOGLALVA, 12 and 5 giving 7.
const std::string kVarajanlCustomerFileSql =
    "Select FORGSOR.TETELSOR/10 SORSZAM, FORGSOR.ARUKOD ARUKOD, ARU.GYARIKOD GYARIKOD, ARU.NEV "
    "ARUNEV, ARU.NEV2 ARUNEV2, FORGSOR.MENNYISEG MENNYISEG, ARU.M_EGYSEG MEGYSEG, Cast( "
    "FORGSOR.INPUTAR as integer) EGYSEGAR, FORGSOR.ENGEDMENY/100 ENGEDMENY, Cast( "
    "FORGSOR.NETTOAR as integer) NETTOAR, Cast( FORGSOR.MENNYISEG * FORGSOR.NETTOAR as integer) "
    "NETTOERTEK, Cast( FORGSOR.NETTOAR * (1+FORGSOR.AFASZORZO) as integer) BRUTTOAR, Cast( "
    "FORGSOR.MENNYISEG * FORGSOR.NETTOAR * (1+FORGSOR.AFASZORZO) as integer) BRUTTOERTEK, cast "
    "(coalesce(KESZLET.RAKTARON, 0) - coalesce(KESZLET.FOGLALVA, 0) as integer) SZABAD_KESZLET "
    + core::LinesWithArticles() +
    " left join KESZLET on KESZLET.ARUKOD = ARU.KOD and KESZLET.RAKTAR = FORGSOR.RAKTAR WHERE "
    "FORGSOR.TIPUS = :TIPUS AND FORGSOR.BIZONYLAT = :BIZONYLAT AND FORGSOR.VERZIO = :VERZIO "
    "AND " + core::LineHasArticle() + " ORDER BY FORGSOR.TETELSOR";

// Each choice is a complete ORDER BY clause, since it replaces the whole element at
// kVarajanlOrderLine, and it names only columns that VarajanlHeaderSql selects. BIZONYLAT comes
// last to settle the order of rows that are otherwise equal.
const std::vector<documents::DocListSortChoice>& VarajanlSortChoices() {
    static const std::vector<documents::DocListSortChoice> choices = {
        {"Bizonylatszám", "Order by BIZONYLAT"},
        {"Bizonylat kelte, bizonylatszám", "Order by TELJKELT, BIZONYLAT"},
        {"Ügyfél neve, bizonylatszám", "Order by UGYFELNEV, BIZONYLAT"},
        {"Ügyfél város, ügyfél neve, bizonylatszám", "Order by UGYFELVARO, UGYFELNEV, BIZONYLAT"},
        {"Nettó összeg, ügyfél neve, bizonylatszám", "Order by NETTOFT, UGYFELNEV, BIZONYLAT"},
        {"Kié? (monogram) ", "Order by JUZER, UGYFELNEV, BIZONYLAT"},
    };
    return choices;
}

void ApplyVarajanlFilters(std::vector<std::string>& SqlLines, const VarajanlFilters& Filters) {
    documents::ApplyOwnLocalFilters(SqlLines, kVarajanlOwnLine, kVarajanlLocalLine, Filters);
}

// Needs the same Filters that ApplyVarajanlFilters put into this query's text, so that the
// parameters bound are the ones the text contains.
void BindVarajanlFilters(db::Query& Headers, const core::Td& td, const VarajanlFilters& Filters) {
    documents::BindOwnLocalFilters(Headers, td, Filters);
}

std::string WithdrawQuoteQuestion(const std::string& Bizonylat) {
    return "Törli a " + Bizonylat + "sz. bizonylatot?";
}

std::string WithdrawQuote(core::Td& td, const QuoteKey& Quote) {
    // Opened before the check so that the row lock taken there lasts until the commit; returning a
    // refusal skips the commit.
    db::Transaction tr(td.db1);
    // Another workstation may have opened, converted or withdrawn the quote since the list's
    // check.
    if (std::string refusal =
            core::LockedOrInactiveRefusal(td, Quote.type, Quote.number, Quote.version);
        !refusal.empty())
        return refusal;
    retireQuote(td, Quote, "Töröl:", "");
    tr.commit();
    return {};
}

std::string QuoteConversionMessage(const QuoteConversionResult& Result,
                                   const std::string& OrderType, const std::string& QuoteNumber) {
    switch (Result.outcome) {
        case QuoteConversion::NoOrderType:
            return "Nincs ilyen kód: " + OrderType;
        case QuoteConversion::NoNumber:
            return "Nem tudok kódot generálni!";
        case QuoteConversion::Taken:
            return core::ProcessedMeanwhile(QuoteNumber).what();
        case QuoteConversion::Done:
            break;
    }
    return {};
}

QuoteConversionResult ConvertQuoteToOrder(core::Td& td, const QuoteKey& Quote,
                                          const std::string& OrderType,
                                          const ConversionProgress& Progress) {
    // The outcome starts as NoNumber, so the early return after a failed number draw needs no
    // assignment.
    QuoteConversionResult result;
    db::Query orderType(td.db1, "q_sz_biztip");
    orderType.SQL().Assign({kVarajanlOrderTypeSql});
    core::Td::OpenQueryParams(orderType, {"kod"}, false, {db::Value(OrderType)});
    if (orderType.IsEmpty()) {
        result.outcome = QuoteConversion::NoOrderType;
        return result;
    }
    const std::string sequence = orderType.FieldByName("SORSZAM").AsString();
    orderType.Close();

    // Declared before the transaction and therefore destroyed after it: the datasets are closed
    // once the commit or rollback is over.
    const SharedDatasetsClosed closeAtEnd{td};
    db::Transaction tr(td.db1);
    // The quote is read under its row's lock: one withdrawn or turned into an order since the
    // caller locked it (its lock released from the lock list meanwhile) makes no second order.
    const core::LockedVersion quote =
        core::LockVersionRow(td, Quote.type, Quote.number, Quote.version);
    // The list shows versions whose AKTIV is not 'N', but only "I" may be converted. A filled SORS
    // also refuses, since it records what became of the quote; core::kGivenBackFate is the one
    // filled value that lets it through.
    if (!quote.found || quote.aktiv != "I" ||
        !(quote.sors.empty() || quote.sors == core::kGivenBackFate)) {
        result.outcome = QuoteConversion::Taken;
        return result;
    }
    int counter = 0;
    const std::string number =
        core::NextDocNumber(td, sequence, OrderType, counter, true, true, true, 0);
    if (number.empty() || number == core::NoDocNumber) return result;
    const QuoteKey order{OrderType, number, 1};
    copyHeader(td, Quote, order);
    copyLines(td, Quote, order, Progress);
    copyText(td, Quote, order);
    copyFirstEndValueItem(td, Quote, order);
    // The quote's totals count every end-value item it carries; the order carries only the
    // first of them, so its totals are those of its own lines and item.
    documents::Td2(td).UpdateDocumentTotals(order.type, order.number, order.version);
    // Comes after the copying and before the commit, so the new order and the quote's retirement
    // take effect together or not at all.
    retireQuote(td, Quote, "Átmin:", number);
    tr.commit();
    // Set after the commit, so a commit that throws cannot report Done.
    result.outcome = QuoteConversion::Done;
    result.orderNumber = number;
    return result;
}

std::string CustomerFileName(const std::string& SendFolder, const std::string& Tipus,
                             const std::string& Bizonylat) {
    // "SOR_EBA_12/2024.DBF" becomes "SOR_EBA_12_2024.DBF". The replacement runs before the folder
    // is put in front, so separators in SendFolder stay as they are; an empty SendFolder gives the
    // bare name.
    std::string name = "SOR_" + Tipus + "_" + Bizonylat + ".DBF";
    for (char& c : name)
        if (c == '/') c = '_';
    return SendFolder.empty() ? name : core::AddTrailingBackslash(SendFolder) + name;
}

void OpenCustomerFile(db::Query& Lines, const QuoteKey& Quote) {
    core::Td::OpenQueryParams(Lines, {"TIPUS", "BIZONYLAT", "VERZIO"}, false, keyValues(Quote));
}

}  // namespace zerib::orders
