/*
 * Turns a stock request into a customer order by copying its rows under a new type and number and
 * then closing the request. The order type is looked up first; inside one transaction the request
 * is locked and checked, a number is drawn, the header and then the lines are copied, and the
 * request is marked with the order's number. The copies take over each column that is not
 * replaced, so they have to be made while the request is still active. An early return leaves the
 * transaction uncommitted.
 */
#include "core/altproc.h"
#include "core/bizonylatszam.h"
#include "core/dat.h"
#include "core/doclock.h"
#include "core/replication.h"
#include "core/stornolinks.h"
#include "core/usermessage.h"
#include "platform/db/connection.h"
#include "platform/db/statement.h"
#include "platform/text/datetimeformat.h"
#include "platform/text/utf8.h"
#include "stock/rkozi.h"
#include "stock/rkozisql.h"

namespace zerib::stock {

namespace {

// SORSZAM is handed on to NextDocNumber as the counter the order's number is drawn from.
constexpr const char* kOrderCounter = "Select SORSZAM From SZ_BIZTIP Where KOD = :kod";
constexpr const char* kRequestWarehouse =
    "Select RAKTAR From FORGFEJ Where TIPUS = 'MRI' and BIZONYLAT = :bizonylat and VERZIO = "
    ":verzio";
// The left join keeps the warehouse's customer code even when UGYFEL has no row for it.
constexpr const char* kWarehouseCustomer =
    "Select R.UGYFELKOD, U.NEV From SZ_RAKTAR R Left Join UGYFEL U On U.KOD = R.UGYFELKOD Where "
    "R.KOD = :raktar";
// Used by itself to copy the header and with a TETELSOR condition added to copy a single line.
constexpr const char* kRequestKey = "TIPUS = 'MRI' and BIZONYLAT = :bizonylat and VERZIO = :verzio";
constexpr const char* kCloseLines =
    "Update FORGSOR Set AKTIV = 'N' Where TIPUS = 'MRI' and BIZONYLAT = :bizonylat and VERZIO = "
    ":verzio";
constexpr const char* kCloseHeader =
    "Update FORGFEJ Set AKTIV = 'N', RENDELESSZ = :rendelessz, SORS = :sors Where TIPUS = 'MRI' "
    "and BIZONYLAT = :bizonylat and VERZIO = :verzio";
constexpr const char* kRequestLineNumbers =
    "Select TETELSOR From FORGSOR Where TIPUS = 'MRI' and BIZONYLAT = :bizonylat and VERZIO = "
    ":verzio Order by TETELSOR";

// The initial values are the cash customer; they stay when the warehouse leads to no customer
// code.
struct Customer {
    std::string code = "9999999";
    std::string name = "KP";
};

// The customer that stands for the request's warehouse; cash ("KP") when there is none.
Customer warehouseCustomer(core::Td& td, const std::string& number, int version) {
    db::Statement request(td.db1, kRequestWarehouse);
    request.setParam("bizonylat", number);
    request.setParam("verzio", version);
    request.open();
    const std::string warehouse = request.fetch() ? request.value(0).asString() : std::string();
    request.close();
    Customer customer;
    db::Statement s(td.db1, kWarehouseCustomer);
    s.setParam("raktar", warehouse);
    s.open();
    // Code and name are replaced together or not at all. A code of blanks counts as none, but a
    // real one is taken over untrimmed, as it is stored.
    if (s.fetch() && !text::trim(s.value(0).asString()).empty()) {
        customer.code = s.value(0).asString();
        customer.name = s.value(1).asString();
    }
    s.close();
    return customer;
}

// The version as it stands now, read under its row lock, which the caller's transaction holds:
// still in force and turned into nothing else. The list showed it so, but meanwhile another
// workstation may have turned it into an order, or a received transfer taken goods off it and
// left what is still missing as its next version.
bool requestInForce(core::Td& td, const std::string& number, int version) {
    const core::LockedVersion v = core::LockVersionRow(td, "MRI", number, version);
    const bool cancelled = !v.stornojel.empty() && v.stornojel != "N";
    // A SORS equal to kGivenBackFate counts like an empty one, so such a request can become an
    // order. The "-> EBR " text that a requalification writes fails this test, which stops a
    // second order from the same version.
    const bool unconverted = v.sors.empty() || v.sors == core::kGivenBackFate;
    // Asking for AKTIV = 'I' also refuses a version whose goods a received document has taken,
    // since that activation sets the request's rows to 'N'.
    return v.found && v.aktiv == "I" && !cancelled && unconverted;
}

// Reads all numbers and closes the query before the caller starts inserting into the same table.
std::vector<int> requestLineNumbers(core::Td& td, const std::string& number, int version) {
    db::Statement s(td.db1, kRequestLineNumbers);
    s.setParam("bizonylat", number);
    s.setParam("verzio", version);
    s.open();
    std::vector<int> lines;
    while (s.fetch()) lines.push_back(static_cast<int>(s.value(0).asInteger()));
    s.close();
    return lines;
}

}  // namespace

std::string RequalifyRequest(core::Td& td, const std::string& RequestNumber, int Version,
                             const std::function<void()>& Step) {
    db::Statement type(td.db1, kOrderCounter);
    type.setParam("kod", std::string(kOrderType));
    type.open();
    const bool typeFound = type.fetch();
    const std::string counter = typeFound ? type.value(0).asString() : std::string();
    type.close();
    if (!typeFound) {
        core::showUserMessage(std::string("Nincs ilyen kód: ") + kOrderType);
        return {};
    }
    // The returns below leave without a commit, so the number's draw and the row lock belong to a
    // transaction that is then given up.
    db::Transaction tr(td.db1);
    // The check takes the row lock before a number is drawn, so two workstations cannot both turn
    // the same version into an order.
    if (!requestInForce(td, RequestNumber, Version)) {
        core::showUserMessage(core::ProcessedMeanwhile(RequestNumber).what());
        return {};
    }
    int drawn = 0;
    const std::string order =
        core::NextDocNumber(td, counter, kOrderType, drawn, true, true, true, 0);
    if (order == core::NoDocNumber) {
        core::showUserMessage("Nem tudok kódot generálni!");
        return {};
    }
    const Customer customer = warehouseCustomer(td, RequestNumber, Version);
    const std::map<std::string, db::Value> key = {{"bizonylat", db::Value(RequestNumber)},
                                                  {"verzio", db::Value(Version)}};
    const std::string today = core::TodayText();
    // AKTIV is not among the changes: the order inherits the 'I' that requestInForce has just
    // checked. Were the request closed first, the order would be created inactive. EREDET points
    // back to the request, the address fields are blanked because the customer is replaced, and
    // FOGLALT is emptied so that no lock is carried over.
    rkozisql::copyRows(td.db1, "FORGFEJ", kRequestKey, key,
                       {{"TIPUS", db::Value(kOrderType)},
                        {"BIZONYLAT", db::Value(order)},
                        {"VERZIO", db::Value(1)},
                        {"EREDET", db::Value(RequestNumber)},
                        {"JUZER", db::Value(td.LoginUserCode)},
                        {"BIZKELT", db::Value(today)},
                        {"TELJKELT", db::Value(today)},
                        {"BIZTIME", db::Value(text::formatDateTime("hh:nn:ss", text::now()))},
                        {"EV", db::Value(td.WorkingYear)},
                        {"NYOMTPELD", db::Value(1)},
                        {"UGYFELNEV", db::Value(customer.name)},
                        {"UGYFELKOD", db::Value(customer.code)},
                        {"UGYFELIRSZ", db::Value("")},
                        {"UGYFELVARO", db::Value("")},
                        {"UGYFELUTCA", db::Value("")},
                        {"FIZHATIDO", db::Value()},
                        {"FOGLALT", db::Value("")},
                        {"TELEPHELY", db::Value(td.SiteCode)}});
    // Copied one by one so that Step can report progress. TETELSOR stays as it was, while RAKTAR
    // becomes the user's own warehouse on each line, whatever the request line named.
    for (const int line : requestLineNumbers(td, RequestNumber, Version)) {
        std::map<std::string, db::Value> lineKey = key;
        lineKey["tetelsor"] = db::Value(line);
        rkozisql::copyRows(td.db1, "FORGSOR",
                           std::string(kRequestKey) + " and TETELSOR = :tetelsor", lineKey,
                           {{"TIPUS", db::Value(kOrderType)},
                            {"BIZONYLAT", db::Value(order)},
                            {"VERZIO", db::Value(1)},
                            {"RAKTAR", db::Value(td.UserWarehouse)}});
        // Runs inside the open transaction: an exception thrown by Step gives up the order and
        // leaves the request as it was.
        if (Step) Step();
    }
    // Closing comes after the copying, because the copied lines take their AKTIV from these rows.
    db::Statement lines(td.db1, kCloseLines);
    lines.setParam("bizonylat", RequestNumber);
    lines.setParam("verzio", Version);
    lines.execute();
    db::Statement header(td.db1, kCloseHeader);
    // The request keeps the order's number twice: for order 1234567, RENDELESSZ holds "1234567"
    // and SORS holds "-> EBR 1234567".
    header.setParam("rendelessz", order);
    header.setParam("sors", "-> EBR " + order);
    header.setParam("bizonylat", RequestNumber);
    header.setParam("verzio", Version);
    header.execute();
    // Called once the request's rows have their closing values, and before the commit.
    core::QueueSentVersionResend(td, "MRI", RequestNumber, Version);
    tr.commit();
    return order;
}

}  // namespace zerib::stock
