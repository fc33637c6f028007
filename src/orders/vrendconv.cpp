/*
 * Turns order and reservation versions into other documents in two ways. For a conversion, the
 * VrendConversion table says what may be made from which type, and the sources are then locked,
 * checked, optionally carried over and marked with the new number, either in a transaction of its
 * own or in the caller's. For an automatic reservation, reserveOnce locks the order and its stock
 * rows, draws a number and lets ReservationWriter split the lines into a reserved and a remaining
 * part. The locks must come before the reads they protect and last until the commit.
 */
#include "orders/vrendconv.h"

#include <algorithm>
#include <memory>
#include <string_view>

#include "core/altproc.h"
#include "core/amounts.h"
#include "core/bizonylatszam.h"
#include "core/dat.h"
#include "core/doclock.h"
#include "core/linequantity.h"
#include "core/orderrework.h"
#include "core/lockwait.h"
#include "core/replication.h"
#include "core/stornolinks.h"
#include "documents/bizfellines.h"
#include "documents/dat2.h"
#include "documents/dat2editor.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/db/statement.h"
#include "platform/text/datetimeformat.h"
#include "platform/text/utf8.h"

namespace zerib::orders {

namespace {

// Differs from kMarkOtherSource in the column that takes the new document's number. The other
// parameters have the same names, so markSources can fill either statement with the same code.
// FOGLALT is emptied too, since a filled one shows the row as locked in the list.
constexpr const char* kMarkDeliveryNoteSource =
    "Update FORGFEJ Set AKTIV='N', FOGLALT='', SZALLEVSZ= :szallevsz, SORS = :sors Where TIPUS "
    "= :tipus and BIZONYLAT = :bizonylat and VERZIO = :verzio";
constexpr const char* kMarkOtherSource =
    "Update FORGFEJ Set aktiv='N', foglalt='',SZAMLASZAM= :szamlaszam,sors=:sors Where tipus= "
    ":tipus and bizonylat= :bizonylat and verzio = :verzio";

// The last condition keeps an overbooked article from cancelling another one's surplus: 5 free and
// -3 free sum to 5, not 2. With no line free the sum is null. An article standing on two lines is
// counted twice, so the result serves as a test for more than zero and not as a quantity to
// reserve.
constexpr const char* kTotalFreeStock =
    "select Sum(KESZLET.RAKTARON-KESZLET.FOGLALVA) SZABAD from KESZLET,FORGSOR where "
    "KESZLET.RAKTAR = FORGSOR.RAKTAR and KESZLET.ARUKOD = FORGSOR.ARUKOD and FORGSOR.BIZONYLAT = "
    ":bizonylat and FORGSOR.TIPUS = :tipus and FORGSOR.VERZIO = :verzio and KESZLET.RAKTARON - "
    "KESZLET.FOGLALVA > 0";
// Every stock row the order version's lines reserve from, locked in one order for every
// workstation until the reserving transaction ends.
constexpr const char* kLockLineStock =
    "select RAKTAR, ARUKOD from KESZLET where exists (select 1 from FORGSOR where FORGSOR.TIPUS "
    "= :tipus and FORGSOR.BIZONYLAT = :bizonylat and FORGSOR.VERZIO = :verzio and "
    "FORGSOR.RAKTAR = KESZLET.RAKTAR and FORGSOR.ARUKOD = KESZLET.ARUKOD) order by RAKTAR, "
    "ARUKOD with lock";
// Has no condition on the sign, so the result can be negative; reservable turns that into 0.
constexpr const char* kLineFreeStock =
    "select raktaron-foglalva szabad from keszlet where keszlet.raktar = :raktar and "
    "keszlet.arukod = :arukod";
constexpr const char* kTypeSequence = "select SORSZAM from SZ_BIZTIP where KOD = :kod";
constexpr const char* kArticleSecondName = "select NEV2 from ARU where KOD = :kod";
constexpr const char* kVersionCondition =
    "Where TIPUS = :tipus and BIZONYLAT = :bizonylat and VERZIO = :verzio";
constexpr const char* kRetireOrderLines =
    "Update Forgsor Set AKTIV= 'N' Where Tipus= :tipus and BIZONYLAT = :bizonylat and verzio = "
    ":verzio";
constexpr const char* kRetireOrderHeader =
    "Update FORGFEJ Set AKTIV = 'N', SORS = :sors Where Tipus= :tipus and BIZONYLAT = "
    ":bizonylat and verzio = :verzio";
// The same net goes into both net columns and the same gross into the three gross ones. The key
// parameters are named qptipus and qpbizonylat here, so bindKey does not fit this statement.
constexpr const char* kSetTotals =
    "update forgfej set nettoert = :qpnetto, nettoft = :qpnetto, engedmeny = :qpsumeng, brutto = "
    ":qpbrutto, bruttoert = :qpbrutto, bruttoft = :qpbrutto where tipus = :qptipus and bizonylat "
    "= :qpbizonylat and verzio = :verzio";
// The end-value item of the lowest code is the one carried over, whatever order the
// database returns the rows in.
constexpr const char* kFirstEndItem =
    "select first 1 KOD, ERTEK, FTERTEK, SZAZALEK, FAKTOR, ELOJEL, DEVIZANEM, ARFOLYAM, AFAKULCS, "
    "AFASZORZO from FORGVEG where TIPUS = :tipus and BIZONYLAT = :bizonylat and VERZIO = :verzio "
    "order by KOD";
// The parameters after the key follow the column order of kFirstEndItem. copyEndItem pairs values
// and names by position, so a column added to one of the two statements must be added to the other
// and to its name list, at the same place.
constexpr const char* kInsertEndItem =
    "insert into FORGVEG (TIPUS, BIZONYLAT, VERZIO, KOD, ERTEK, FTERTEK, SZAZALEK, FAKTOR, "
    "ELOJEL, DEVIZANEM, ARFOLYAM, AFAKULCS, AFASZORZO) values (:tipus, :bizonylat, :verzio, "
    ":kod, :ertek, :ftertek, :szazalek, :faktor, :elojel, :devizanem, :arfolyam, :afakulcs, "
    ":afaszorzo)";

// The edition whose reserved lines carry the article's second name.
constexpr const char* kArticleNameEdition = "KRB";

// Only binds and leaves the execution to the caller, so further parameters can be set before or
// after it.
void bindKey(db::Statement& s, const std::string& tipus, const std::string& bizonylat, int verzio) {
    s.setParam("tipus", tipus);
    s.setParam("bizonylat", bizonylat);
    s.setParam("verzio", verzio);
}

// The first column of the first row; null when there is none.
db::Value firstValue(db::Statement& s) {
    // A null result can mean no row or a null column; callers here treat both alike. The value is
    // taken before the statement is closed.
    s.open();
    db::Value v = s.fetch() ? s.value(0) : db::Value();
    s.close();
    return v;
}

void openVersion(db::Query& q, const std::string& table, const std::string& tipus,
                 const std::string& bizonylat, int verzio, const char* order) {
    // An empty order leaves a blank last line, which is harmless in SQL. The names and values in
    // the next call are paired by position.
    q.SQL().Assign({"Select * From " + table, kVersionCondition, order});
    core::Td::OpenQueryParams(q, {"tipus", "bizonylat", "verzio"}, false,
                              {db::Value(tipus), db::Value(bizonylat), db::Value(verzio)});
}

// The free stock as the stock's counters sum it in binary: 0.7 received less 0.4 sold is
// 0.29999999999999993, which would reserve an order line of 0.3 short by 5.5e-17, tell the user
// the stock fell short and keep the order on with a line of nothing; as a line quantity it is
// the 0.3 the documents say.
double freeQuantity(double counted) {
    return core::LineQuantity(counted);
}

// Writes the new documents of one automatic reservation from the order version's rows.
class ReservationWriter {
  public:
    // Opens the order's header and lines before run writes anything, so the copies come from the
    // version as it stood before it was retired. The two insert queries are prepared once here and
    // filled again for each new row. unused_ merely fills the remaining query arguments; this
    // class never executes it.
    ReservationWriter(core::Td& td, const AutoReservationRequest& request)
        : td_(td), request_(request) {
        openVersion(header_, "FORGFEJ", request.orderType, request.orderNumber, request.version,
                    "");
        documents::BuildDmlQueries(header_, headerInsert_, unused_, "TIPUS,BIZONYLAT,VERZIO",
                                   unused_);
        openVersion(lines_, "FORGSOR", request.orderType, request.orderNumber, request.version,
                    "Order by TETELSOR");
        documents::BuildDmlQueries(lines_, lineInsert_, unused_, "TIPUS,BIZONYLAT,VERZIO,TETELSOR",
                                   unused_);
        // When q_ceg is not open the flag stays false, and reserved lines keep whatever ARUNEV2
        // value was copied from the order line.
        secondNames_ = td.q_ceg.Active() &&
                       text::trim(td.q_ceg.FieldByName("KOD").AsString()) == kArticleNameEdition;
    }

    int lineCount() { return lines_.RecordCount(); }

    // Must run inside the caller's transaction with the order and its stock rows already locked.
    // result has to arrive with zero counters, because they number the new lines and tell when the
    // remainder's header is due. A line of 10 with 6 free becomes a reservation line of 6 and,
    // when remainders are kept, a line of 4 on the order's next version, with shortLines raised by
    // one.
    void run(const std::string& number, int counter, const std::function<void(int, int)>& progress,
             AutoReservationResult& result) {
        number_ = number;
        // Read once, so that the reservation and the order's next version carry the same time.
        const std::string now = text::formatDateTime("hh:nn:ss", text::now());
        // RENDELESSZ and VEGKOMMENT lead back from the reservation to the order. Columns not named
        // in the list keep the order's values, apart from the key and the user.
        insertHeader(request_.reservationType, number, 1,
                     {
                         {"TELJKELT", core::TodayText()},
                         {"BIZKELT", core::TodayText()},
                         {"BIZTIME", now},
                         {"RENDELESSZ", request_.orderNumber},
                         {"NYOMTPELD", 1},
                         {"FOGLALT", ""},
                         {"VEGKOMMENT", "AUT.Alapbizonylat: (" + request_.orderType + ") " +
                                            request_.orderNumber},
                         {"SORSZAM", counter},
                     });
        const int count = lineCount();
        int position = 0;
        for (lines_.First(); !lines_.Eof(); lines_.Next()) {
            if (progress) progress(++position, count);
            const double ordered = lines_.FieldByName("MENNYISEG").AsFloat();
            // The free stock is read anew for this line, after the rows of the lines before it
            // have been inserted.
            const double reserved = reservable(ordered);
            // What is left of the line is a difference of binary fractions: 1.3 ordered less
            // 0.7 reserved is 0.6000000000000001, a remainder that 0.6 free later would reserve
            // short by 1.1e-16 and keep on as a line of nothing; as a line quantity it is 0.6.
            const double left = std::max(core::LineQuantity(ordered - reserved), 0.0);
            // Counted whether or not remainders are kept, since the user's message speaks of what
            // could not be reserved.
            if (ordered > 0 && left > 0) ++result.shortLines;
            if (reserved > 0) {
                insertLine(request_.reservationType, number, 1, ++result.reservedLines, reserved,
                           true);
            }
            // Without keepRemainders the missing quantity is not written anywhere and ends with
            // the retired version.
            if (left > 0 && request_.keepRemainders) {
                // The next version's header is written at the first remainder only, so an order
                // reserved in full gets no empty next version.
                if (result.remainderLines == 0)
                    insertHeader(request_.orderType, request_.orderNumber, request_.version + 1,
                                 {{"BIZKELT", core::TodayText()},
                                  {"BIZTIME", now},
                                  {"NYOMTPELD", 1},
                                  {"FOGLALT", ""},
                                  {"VEGKOMMENT", ""}});
                insertLine(request_.orderType, request_.orderNumber, request_.version + 1,
                           ++result.remainderLines, left, false);
                // What the user wrote on the order goes on with what is still owed of it.
                if (result.remainderLines == 1)
                    core::CopyLongText(td_, request_.orderType, request_.orderNumber,
                                       request_.version, request_.version + 1);
                core::CopyLineComment(td_, request_.orderType, request_.orderNumber,
                                      request_.version,
                                      static_cast<int>(lines_.FieldByName("TETELSOR").AsInteger()),
                                      request_.version + 1, 10 * result.remainderLines);
            }
        }
        lines_.Close();
        // Addresses the old version number, so the next version just written stays as it was
        // inserted.
        retireOrder();
        // The order's end-value item goes with the reservation, the document invoiced first;
        // the remainder goes on without it, so that invoicing both charges it once.
        copyEndItem();
        // Comes last, because setTotals reads the stored lines and end-value items back. Before
        // copyEndItem it would leave the item out of the reservation's total.
        if (result.reservedLines > 0)
            setTotals(request_.reservationType, number, 1);
        if (result.remainderLines > 0)
            setTotals(request_.orderType, request_.orderNumber, request_.version + 1);
    }

  private:
    using Overrides = std::vector<std::pair<const char*, db::Value>>;

    // The order of the steps decides which value wins: the order's columns first, then the key and
    // the user, then the overrides. The query serves both headers, so it is cleared before it is
    // filled again. SORSZAM, for example, is overridden for the reservation, while the order's
    // next version keeps the copied one.
    void insertHeader(const std::string& tipus, const std::string& bizonylat, int verzio,
                      const Overrides& overrides) {
        headerInsert_.Params().ClearValues();
        core::Td::CopyFieldsToParams(headerInsert_, header_);
        headerInsert_.ParamByName("TIPUS").SetValue(tipus);
        headerInsert_.ParamByName("BIZONYLAT").SetValue(bizonylat);
        headerInsert_.ParamByName("VERZIO").SetValue(verzio);
        headerInsert_.ParamByName("JUZER").SetValue(td_.LoginUserCode);
        for (const auto& [column, value] : overrides)
            headerInsert_.ParamByName(column).SetValue(value);
        headerInsert_.ExecSQL();
    }

    // What the line's warehouse has free of its article, up to the ordered quantity.
    double reservable(double ordered) {
        // With 10 ordered, 12 free gives 10 and 6 free gives 6. A missing stock row, a null or a
        // negative balance gives 0, and the whole line then stays a remainder.
        db::Statement free(td_.db1, kLineFreeStock);
        free.setParam("raktar", lines_.FieldByName("RAKTAR").AsString());
        free.setParam("arukod", lines_.FieldByName("ARUKOD").AsString());
        const db::Value f = firstValue(free);
        const double available = f.isNull() ? 0 : freeQuantity(f.asDouble());
        if (available <= 0) return 0;
        return available >= ordered ? ordered : available;
    }

    // count is the running number of the line in its new document, not a quantity: 3 is stored as
    // TETELSOR 30. Prices and other columns not set below keep the order line's values. Relies on
    // lines_ standing on the row being split, and on header_ still being open for its rounding
    // decimals.
    void insertLine(const std::string& tipus, const std::string& bizonylat, int verzio, int count,
                    double quantity, bool reservation) {
        lineInsert_.Params().ClearValues();
        core::Td::CopyFieldsToParams(lineInsert_, lines_);
        // The line's net and VAT as the entry writes a line's: rounded at the order's forint
        // decimals, which both new documents copy with its header.
        const core::LineAmounts amounts = core::ForintLineAmounts(
            quantity, lines_.FieldByName("NETTOAR").AsFloat(),
            lines_.FieldByName("AFASZORZO").AsFloat(),
            static_cast<int>(header_.FieldByName("KEREKNETTO").AsInteger()));
        // These values must be set after the copying, which would otherwise put the order line's
        // key and quantity back. BRUTTO is added from the net and VAT already worked out, so the
        // three amounts of a line agree with each other.
        auto set = [this](const char* column, db::Value value) {
            lineInsert_.ParamByName(column).SetValue(std::move(value));
        };
        set("TIPUS", tipus);
        set("BIZONYLAT", bizonylat);
        set("VERZIO", verzio);
        set("TETELSOR", 10 * count);
        set("MENNYISEG", quantity);
        set("NETTO", amounts.net);
        set("AFA", amounts.vat);
        set("BRUTTO", amounts.net + amounts.vat);
        if (reservation && secondNames_) set("ARUNEV2", articleSecondName());
        // The remaining line starts with both columns at zero instead of taking over what the old
        // version's line held.
        if (!reservation) {
            set("ATAD", 0);
            set("TKULD", 0);
        }
        lineInsert_.ExecSQL();
    }

    // An unknown article or a null name gives an empty string, so ARUNEV2 is not set to null.
    db::Value articleSecondName() {
        db::Statement s(td_.db1, kArticleSecondName);
        s.setParam("kod", lines_.FieldByName("ARUKOD").AsString());
        const db::Value name = firstValue(s);
        return name.isNull() ? db::Value(std::string()) : name;
    }

    // Makes no check of its own, because reserveOnce has already locked the order's row and found
    // it active. SORS then tells what became of the order: type R and number 12 are stored as "->R
    // 12". Lines and header are retired together with the new documents, in the same transaction.
    void retireOrder() {
        db::Statement lines(td_.db1, kRetireOrderLines);
        bindKey(lines, request_.orderType, request_.orderNumber, request_.version);
        lines.execute();
        db::Statement header(td_.db1, kRetireOrderHeader);
        bindKey(header, request_.orderType, request_.orderNumber, request_.version);
        header.setParam("sors", "->" + request_.reservationType + " " + number_);
        header.execute();
        core::QueueSentVersionResend(td_, request_.orderType, request_.orderNumber,
                                     request_.version);
    }

    void setTotals(const std::string& tipus, const std::string& bizonylat, int verzio) {
        // The totals as every document's header states them: the sums of its lines' own
        // amounts (each rounded as the entry rounds a line's) and the end-value items it
        // carries; its discount its own lines' as the entry states a version's.
        const documents::EntryKey key{tipus, bizonylat, verzio};
        // Read from the stored header of this very document, so insertHeader must have run for the
        // key.
        const int decimals = documents::ReadHeaderForintDecimals(td_, key);
        const core::LineAmounts lines = documents::ReadForintLineTotals(td_, key, decimals);
        const documents::EndItemSums ends = documents::ReadEndItemSums(td_, key, decimals);
        db::Statement s(td_.db1, kSetTotals);
        // With lines of 1000 net and 270 VAT, and an end item of 100 net and 127 gross, the header
        // gets 1100 net here and 1397 gross below.
        s.setParam("qpnetto", lines.net + ends.VEGERTEK);
        s.setParam("qpsumeng", core::LinesDiscountTotal(td_, tipus, bizonylat, verzio));
        s.setParam("qpbrutto", lines.net + lines.vat + ends.VEGERTEKBR);
        s.setParam("qptipus", tipus);
        s.setParam("qpbizonylat", bizonylat);
        s.setParam("verzio", verzio);
        s.execute();
        // Called after the update, when the header already holds its new forint totals.
        documents::Td2(td_).UpdateCurrencyDocumentTotals(tipus, bizonylat, verzio);
    }

    // An order without an end-value item leaves the reservation without one. Of several items only
    // the first by code is copied. number_ must be set, which run does at its start.
    void copyEndItem() {
        db::Statement first(td_.db1, kFirstEndItem);
        bindKey(first, request_.orderType, request_.orderNumber, request_.version);
        first.open();
        if (!first.fetch()) {
            first.close();
            return;
        }
        // The values are kept aside so that the select can be closed before the insert runs.
        std::vector<db::Value> item;
        for (std::size_t i = 0; i < first.fieldCount(); ++i) item.push_back(first.value(i));
        first.close();
        auto insert = [&](const std::string& tipus, const std::string& bizonylat, int verzio) {
            db::Statement s(td_.db1, kInsertEndItem);
            bindKey(s, tipus, bizonylat, verzio);
            const char* names[] = {"kod",    "ertek",     "ftertek",  "szazalek", "faktor",
                                   "elojel", "devizanem", "arfolyam", "afakulcs", "afaszorzo"};
            // item holds the columns in the order of the select, so names has to list them in that
            // same order and be at least as long.
            for (std::size_t i = 0; i < item.size(); ++i) s.setParam(names[i], item[i]);
            s.execute();
        };
        insert(request_.reservationType, number_, 1);
    }

    // Has to stay ahead of the queries: members are initialised in the order of their declaration,
    // and the queries' initialisers use it.
    core::Td& td_;
    // A reference, so the request must outlive the writer.
    const AutoReservationRequest& request_;
    db::Query header_{td_.db1, "q_atmin_fej"};
    db::Query lines_{td_.db1, "q_atmin_sor"};
    db::Query headerInsert_{td_.db1, "qi_atmin_fej"};
    db::Query lineInsert_{td_.db1, "qi_atmin_sor"};
    db::Query unused_{td_.db1, "q_atmin_unused"};
    bool secondNames_ = false;
    std::string number_;
};

}  // namespace

// Only the stock request is made from an order; the other entries start from a reservation.
// markSources tests the link column for SZALLEVSZ alone and treats other values as SZAMLASZAM, so
// a third column would also need a statement of its own.
const std::vector<VrendConversion>& VrendConversions() {
    static const std::vector<VrendConversion> table = {
        {"szallitolevel", "Szállítólevél készítése a foglalásról", false, "EBS", "VSZALLITO", false,
         "SZALLEVSZ"},
        {"esetibizomanyosi", "Eseti bizományosi szerződés készítése a foglalásról", false, "EBB",
         "ESETI", false, "SZAMLASZAM"},
        {"kiskerszamla", "Kisker  számla készítés a foglalásról", false, "EBK", "VKISKER", true,
         "SZAMLASZAM"},
        {"nyugta", "Nyugta készítése a foglalásról", false, "EBY", "VNYUGTA", true, "SZAMLASZAM"},
        {"nagykerszamla", "Nagyker  számla készítés a foglalásról", false, "EBN", "VNAGYKER", true,
         "SZAMLASZAM"},
        {"raktarkoziatadas", "Raktárközi átadás készítés a foglalásból", false, "MR-", "RKOZI",
         false, "SZAMLASZAM"},
        {"bizomanyosikihelyezes", "Bizományosi áru kihelyezés a foglalásból", false, "MB-", "RBIZO",
         false, "SZAMLASZAM"},
        {"exportszamla", "Export számla készítés a foglalásból", false, "EEK", "EXPORT", false,
         "SZAMLASZAM"},
        {"uniosexport", "Uniós export számla a foglalásból", false, "EUK", "EXPORT", false,
         "SZAMLASZAM"},
        {"devizasszamla", "Belföldi devizás számla készítése a foglalásból", false, "EBD",
         "VDEVBELF", false, "SZAMLASZAM"},
        {"keszletigenyles", "Raktárközi készlet igénylés készítése a rendelésből", true, "MRI",
         "RKOZIGENY", false, "SZAMLASZAM"},
        {"egyebcsokkenes", "Egyéb csökkenés készítése a foglalásból", false, "ME-", "EGYEB-", false,
         "SZAMLASZAM"},
    };
    return table;
}

// The match is exact, including case. The pointer leads into the static table and stays valid
// until the program ends; null means that no conversion has this item name, so callers must test
// it.
const VrendConversion* VrendConversionOfItem(const std::string& Item) {
    for (const VrendConversion& c : VrendConversions())
        if (Item == c.item) return &c;
    return nullptr;
}

std::string ConversionSourceType(const VrendConversion& Conversion, const std::string& OrderType,
                                 const std::string& ReservationType) {
    return Conversion.fromOrder ? OrderType : ReservationType;
}

// An empty text means the row may be converted. A delivery note asked for on an order row gets the
// second text, a stock request on a reservation row the first.
std::string ConversionSourceRefusal(const VrendConversion& Conversion, const std::string& RowType,
                                    const std::string& OrderType,
                                    const std::string& ReservationType) {
    if (RowType == ConversionSourceType(Conversion, OrderType, ReservationType)) return "";
    return Conversion.fromOrder ? "Raktárközi készlet igénylés csak rendelésből készíthető."
                                : "Ez a fajta bizonylat csak foglalásból készíthetö.";
}

const char* const kKeepUnusedLinesQuestion = "A fel nem használt sorokat megtartjuk?";

namespace {

// The sources' marks, each source's row locked and checked by check first; with keepRemainders
// what the new document did not take of each lives on as its next version.
void markSources(core::Td& td, const VrendConversion& conversion, const std::string& newNumber,
                 const documents::TSzelekted& sources, bool keepRemainders,
                 const std::function<void(const documents::TBizonylatkulcs&)>& check) {
    // A source some other document was made of meanwhile is neither carried over nor linked
    // again: its row stays locked until the marks are written.
    for (const documents::TBizonylatkulcs& key : sources) check(key);
    // Runs after the loop above has accepted all sources, so a refusal of the last one comes
    // before anything has been carried over for the first. It also runs before the marks, while
    // the sources are still unmarked.
    if (keepRemainders) {
        documents::Td2 d2(td);
        documents::CarryOverOrderRemainders(d2, conversion.targetType, newNumber, sources);
    }
    // Chooses the statement here and the matching parameter name in the loop; the two must not
    // drift apart, as each statement knows just one of the names.
    const bool deliveryNote = std::string_view(conversion.linkColumn) == "SZALLEVSZ";
    db::Statement mark(td.db1, deliveryNote ? kMarkDeliveryNoteSource : kMarkOtherSource);
    for (const documents::TBizonylatkulcs& key : sources) {
        mark.setParam(deliveryNote ? "szallevsz" : "szamlaszam", newNumber);
        // A delivery note numbered 15 leaves "-> EBS 15" on its source. This text later makes the
        // check in MarkConvertedSources refuse the version.
        mark.setParam("sors", "-> " + std::string(conversion.targetType) + " " + newNumber);
        bindKey(mark, key.TIPUS, key.BIZONYLAT, key.VERZIO);
        // The key names one version, so another count than one means the source is not there as
        // expected. The exception leaves before the caller's commit, and the marks of earlier
        // sources are not committed either.
        if (mark.execute().rowsAffected() != 1) throw core::ProcessedMeanwhile(key.BIZONYLAT);
    }
}

}  // namespace

// Opens its transaction inside the repeated function, so that after a lock conflict a new try
// locks and checks the sources afresh. A source found already used raises an exception and ends
// the call before the commit.
void MarkConvertedSources(core::Td& td, const VrendConversion& Conversion,
                          const std::string& NewNumber, const documents::TSzelekted& Sources,
                          bool KeepRemainders) {
    core::RepeatAfterLockConflicts(td.db1, [&] {
        db::Transaction tr(td.db1);
        markSources(
            td, Conversion, NewNumber, Sources, KeepRemainders,
            [&td](const documents::TBizonylatkulcs& key) {
                // A filled SORS means something has already become of the version, so it is
                // refused unless the text is the one for a version given back.
                const core::LockedVersion source =
                    core::LockVersionRow(td, key.TIPUS, key.BIZONYLAT, key.VERZIO);
                // A version the storno of an earlier conversion gave back is free again.
                if (!source.found || !(source.sors.empty() || source.sors == core::kGivenBackFate))
                    throw core::ProcessedMeanwhile(key.BIZONYLAT);
            });
        tr.commit();
    });
}

// Opens no transaction and repeats nothing: it has to be called within the transaction that stores
// the new document, so that the document and the marks on its sources are committed together. The
// locks taken on the sources then last until that commit.
void MarkSourcesConverted(core::Td& td, const VrendConversion& Conversion,
                          const std::string& NewNumber, const documents::TSzelekted& Sources,
                          bool KeepRemainders, const std::string& EntryLock) {
    markSources(td, Conversion, NewNumber, Sources, KeepRemainders,
                [&](const documents::TBizonylatkulcs& key) {
                    core::LockConsumedVersion(td, key.TIPUS, key.BIZONYLAT, key.VERZIO, EntryLock);
                });
}

// Splits the work so that the user is asked in prepare and the database is written in consume.
// prepare has to run first: without it, or without a question to ask, the answer stays false and
// unused lines are not kept.
core::SourceConsumption ConversionConsumption(const VrendConversion& Conversion,
                                              const documents::TSzelekted& Sources,
                                              std::function<bool()> KeepRemainders) {
    struct Answer {
        bool asked = false, keep = false;
    };
    // Shared by the two functions, which live on after this call has returned; a local variable
    // would be gone by then.
    auto answer = std::make_shared<Answer>();
    core::SourceConsumption consumption;
    consumption.prepare = [answer, ask = std::move(KeepRemainders)] {
        // Keeps the user from being asked twice when prepare is called again. If the question
        // itself throws, asked stays false and the next call asks again.
        if (answer->asked || !ask) return;
        answer->keep = ask();
        answer->asked = true;
    };
    // Takes copies of the conversion and the sources, because the references passed in may no
    // longer be valid when the document is stored.
    consumption.consume = [answer, Conversion, Sources](core::Td& td,
                                                        const core::StoringDocument& made) {
        MarkSourcesConverted(td, Conversion, made.number, Sources, answer->keep, made.baseLock);
    };
    return consumption;
}

const char* const kNoFreeStockText = "Nincs lefoglalható készlet.";

std::string AutoReservationMessage(const AutoReservationResult& Result,
                                   const std::string& ReservationType,
                                   const std::string& OrderNumber) {
    switch (Result.outcome) {
        case AutoReservationOutcome::NoTypeRow:
            return "Hiányzó sorszám mező: " + ReservationType;
        case AutoReservationOutcome::NoNumber:
            return "Nem tudok kódot generálni!";
        case AutoReservationOutcome::Taken:
            // Builds the exception for its text and does not throw it, so the wording matches that
            // of a refused conversion.
            return core::ProcessedMeanwhile(OrderNumber).what();
        case AutoReservationOutcome::Done:
            // No short line means there is nothing to report; an empty text stands for full
            // success.
            if (Result.shortLines == 0) return "";
            return "A szabad készlet " + std::to_string(Result.shortLines) +
                   " tételnél kevesebb a rendeltnél: csak a szabad mennyiség lett lefoglalva.";
        // NoFreeStock ends here with an empty text; its wording is in kNoFreeStockText, which the
        // caller has to show itself.
        default:
            return "";
    }
}

namespace {

// One try of the automatic reservation, in its own transaction.
AutoReservationResult reserveOnce(core::Td& td, const AutoReservationRequest& Request,
                                  const std::function<void(int, int)>& Progress) {
    // Starts from fresh counters in each try, so a repeated try does not add to the numbers of the
    // one before.
    AutoReservationResult result;
    db::Transaction tr(td.db1);
    const core::LockedVersion order =
        core::LockVersionRow(td, Request.orderType, Request.orderNumber, Request.version);
    // Checked under the lock: if another workstation reserved or retired the order first, its row
    // is no longer active, and this try stops without having written anything.
    if (!order.found || order.aktiv != "I") {
        result.outcome = AutoReservationOutcome::Taken;
        return result;
    }
    // Taken before any free stock is read, so that the quantities tested here and those read later
    // for the lines cannot be changed by another reservation in between.
    db::Statement lock(td.db1, kLockLineStock);
    bindKey(lock, Request.orderType, Request.orderNumber, Request.version);
    // Fetching the rows is what locks them.
    lock.open();
    while (lock.fetch()) continue;
    lock.close();
    db::Statement total(td.db1, kTotalFreeStock);
    bindKey(total, Request.orderType, Request.orderNumber, Request.version);
    const db::Value free = firstValue(total);
    // Rounded as a line quantity first, so that a tiny binary leftover does not pass for stock.
    // Leaving here, before the number is drawn, means an order without free stock uses up no
    // document number.
    if (free.isNull() || freeQuantity(free.asDouble()) <= 0) {
        result.outcome = AutoReservationOutcome::NoFreeStock;
        return result;
    }
    db::Statement sequence(td.db1, kTypeSequence);
    sequence.setParam("kod", Request.reservationType);
    const db::Value kind = firstValue(sequence);
    // A type without a row and a row with a null SORSZAM both end here.
    if (kind.isNull()) {
        result.outcome = AutoReservationOutcome::NoTypeRow;
        return result;
    }
    // Filled by NextDocNumber along with the number, and stored as the reservation's SORSZAM.
    int counter = 0;
    const std::string number = core::NextDocNumber(
        td, text::trim(kind.asString()), Request.reservationType, counter, true, true, true, 0);
    if (number == core::NoDocNumber) {
        result.outcome = AutoReservationOutcome::NoNumber;
        return result;
    }
    result.number = number;
    ReservationWriter writer(td, Request);
    writer.run(number, counter, Progress, result);
    // The single commit covers the reservation, the order's next version and the retired order; an
    // exception in run leaves before it, so none of them is committed alone.
    tr.commit();
    return result;
}

}  // namespace

// A repeated try may end differently from the first, for instance with Taken or NoFreeStock, once
// the other reservation is stored. Progress can then start again from the first line, so it must
// accept a position lower than the last one it was given.
AutoReservationResult ReserveOrderStock(core::Td& td, const AutoReservationRequest& Request,
                                        const std::function<void(int, int)>& Progress) {
    // Another workstation's reservation held the stock rows and has been stored: reserving
    // again reads what it left.
    return core::RepeatAfterLockConflicts(td.db1,
                                          [&] { return reserveOnce(td, Request, Progress); });
}

}  // namespace zerib::orders
