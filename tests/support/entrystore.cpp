/*
 * Imitates document entry for tests and hands the result to StoreEntryDocument. begin opens an
 * empty header under a temporary number and leaves it in edit; set then fills header fields, line
 * inserts rows into FORGSOR under the same type, number and version, and store computes the totals
 * and passes the document on. begin has to run first, since the others work on the doc and header
 * it prepares. Both line and store read VERZIO back from the header, so it must stay the same
 * between them.
 */
#include "entrystore.h"

#include "core/docentry.h"
#include "documents/bizfel.h"
#include "platform/db/statement.h"
#include "stock/stockregistration.h"

namespace zerib::test {

using namespace zerib::documents;

EntryStore::EntryStore(core::Td& td)
    : types(td.db1, "q_sz_biztip"), header(td.db1, "q_forgfej"), d2(td), td_(td) {
    // The services are shared state: the set in force is copied before the registration, and the
    // destructor puts it back. Nested objects must therefore end in reverse order.
    savedStock_ = core::stockServices();
    stock::RegisterStockServices();
}

EntryStore::~EntryStore() {
    core::stockServices() = savedStock_;
}

void EntryStore::begin(const std::string& type, int version) {
    doc = {};
    types.Close();
    doc.type = ReadDocType(types, type);
    doc.docType = type;
    doc.tempNumber = TemporaryDocNumber(core::DrawTempDocNumber(td_));
    doc.voucherCashDesk = td_.UserCashDesk;
    header.Close();
    header.SQL().Assign({kSelectHeader});
    header.SetCachedUpdates(true);
    header.BeforeOpen = [this](db::Dataset& rows) { td_.q_forgfejBeforeOpen(rows); };
    header.BeforePost = [](db::Dataset& rows) { core::Td::PostViaUpdateSQL(rows); };
    core::Td::OpenQueryParams(header, {"tipus", "bizonylat"}, false,
                              {db::Value(type), db::Value(doc.tempNumber)});
    ConfigureRowWrites(td_, header, writes, "FORGFEJ");
    header.Append();
    EntryState state;
    SetHeaderDefaults(td_, header, state, doc.type, doc.tempNumber);
    header.FieldByName("VERZIO").SetAsInteger(version);
    set("UGYFELKOD", "V000001");
    set("UGYFELNEV", "Alfa Építő Kft.");
    set("FIZMOD", "2");
    // Edit after Post keeps the header open for changes, so that set can assign fields right after
    // begin.
    header.Post();
    header.Edit();
    doc.currencyDecimals = state.CurrencyDecimals;
    nextLine = 10;
}

void EntryStore::set(const char* name, const std::string& value) {
    header.FieldByName(name).SetAsString(value);
}

void EntryStore::line(const std::string& article, double quantity, double price, double rate,
                      const std::string& warehouse) {
    // Quantity 2 at price 100 and rate 400 gives NETTOAR 40000, NETTO 80000, AFA 21600 and BRUTTO
    // 101600, while INPUTAR keeps the 100.
    const double net = price * rate;
    db::Statement(
        td_.db1,
        "insert into FORGSOR (TIPUS, BIZONYLAT, VERZIO, TETELSOR, RAKTAR, ARUKOD, MENNYISEG, "
        "INPUTAR, ENGEDMENY, NETTOAR, AFAKULCS, AFASZORZO, NETTO, AFA, BRUTTO, AKTIV) "
        "values ('" +
            doc.docType + "', '" + doc.tempNumber + "', " +
            header.FieldByName("VERZIO").AsString() + ", " + std::to_string(nextLine) + ", '" +
            warehouse + "', '" + article + "', " + std::to_string(quantity) + ", " +
            std::to_string(price) + ", 0, " + std::to_string(net) + ", '27', 0.27, " +
            std::to_string(net * quantity) + ", " + std::to_string(net * quantity * 0.27) + ", " +
            std::to_string(net * quantity * 1.27) + ", '" +
            (NonIncomingType(doc.type) == "N" ? "N" : "I") + "')")
        .execute();
    nextLine += 10;
}

StoredEntryDocument EntryStore::store(double rate) {
    TotalsHeader typed;
    typed.R = rate;
    doc.typedTotals = typed;
    const int version = static_cast<int>(header.FieldByName("VERZIO").AsInteger());
    doc.totals = EntryTotalsOf(td_, header, {doc.docType, doc.tempNumber, version},
                               doc.currencyDecimals, typed);
    return StoreEntryDocument(td_, d2, header, doc);
}

}  // namespace zerib::test
