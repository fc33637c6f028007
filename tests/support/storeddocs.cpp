/*
 * Creates documents by the steps of the entry form: a temporary number is drawn, the header and
 * its lines are written under it, the totals are computed, and StoreEntryDocument gives the final
 * number. Stornos and returns then start from such a stored number. The constructor must run
 * first, because it sets the session fields and stock services the routines work with. Refused
 * stornos and returns are reported as non-fatal test failures, so execution goes on after them.
 */
#include "storeddocs.h"

#include <gtest/gtest.h>

#include "../core/numberingfixture.h"
#include "core/bizonylatszam.h"
#include "core/docentry.h"
#include "core/storno.h"
#include "documents/bizfel.h"
#include "documents/docstore.h"
#include "documents/visszaru2.h"
#include "platform/db/query.h"
#include "platform/db/statement.h"
#include "stock/stockregistration.h"

namespace zerib::test {

namespace {

// A code without a UGYFEL row gives an empty name instead of an error.
std::string customerName(core::Td& td, const std::string& code) {
    db::Statement s(td.db1, "SELECT NEV FROM UGYFEL WHERE KOD = :kod");
    s.setParam("kod", code);
    s.open();
    return s.fetch() ? s.value(0).asString() : std::string();
}

}  // namespace

// The initializer list copies the current stock services before the body registers new ones;
// copying after RegisterStockServices would save the wrong set.
StoredDocuments::StoredDocuments(core::Td& td) : d2(td), td_(td), saved_(core::stockServices()) {
    settleNumberingSession(td, "ADMIN");
    td.LoginUserCode = "ADM";
    td.UserWarehouse = "1";
    td.UserCashDesk = "1";
    stock::RegisterStockServices();
}

// Puts back the set found at construction, so overlapping instances must end in reverse order of
// their creation.
StoredDocuments::~StoredDocuments() {
    core::stockServices() = saved_;
}

std::string StoredDocuments::store(const EntryHeader& h, const std::vector<EntryLine>& lines) {
    using namespace documents;
    db::Query types(td_.db1, "q_sz_biztip");
    EntryDocument doc;
    doc.type = ReadDocType(types, h.type);
    doc.docType = h.type;
    // This number ties the header, the lines and the totals together until the store replaces it.
    doc.tempNumber = TemporaryDocNumber(core::DrawTempDocNumber(td_));
    doc.voucherCashDesk = td_.UserCashDesk;

    // The header as the entry form holds it: appended with the type's defaults, the panel's
    // values typed in, posted under the temporary number and held in edit.
    db::UpdateSql writes;
    // The query is declared after the UpdateSql object it is configured with, so it is destroyed
    // first.
    db::Query header(td_.db1, "q_forgfej");
    header.SQL().Assign({kSelectHeader});
    header.SetCachedUpdates(true);
    // Both handlers are attached before the query opens; set later, BeforeOpen would miss the
    // opening below.
    header.BeforeOpen = [this](db::Dataset& rows) { td_.q_forgfejBeforeOpen(rows); };
    header.BeforePost = [](db::Dataset& rows) { core::Td::PostViaUpdateSQL(rows); };
    core::Td::OpenQueryParams(header, {"tipus", "bizonylat"}, false,
                              {db::Value(h.type), db::Value(doc.tempNumber)});
    ConfigureRowWrites(td_, header, writes, "FORGFEJ");
    header.Append();
    EntryState state;
    // Defaults go in before the typed values, so that the typed ones win. The call also fills
    // state, whose currency decimals are read further down.
    SetHeaderDefaults(td_, header, state, doc.type, doc.tempNumber);
    header.FieldByName("VERZIO").SetAsInteger(1);
    const std::string date = h.date.empty() ? core::TodayText() : h.date;
    // What the form's store completes before the lines count: the stock direction of the
    // type, the site and the year.
    std::vector<std::pair<std::string, std::string>> typed = {
        {"UGYFELKOD", h.customer},      {"UGYFELNEV", customerName(td_, h.customer)},
        {"FIZMOD", h.payMode},          {"TELJKELT", date},
        {"SZAMLAKELT", date},           {"AFAKELT", date},
        {"FIZHATIDO", date},
        {"BIZKELT", core::TodayText()}, {"KESZLIRANY", std::to_string(doc.type.RKESZLET)},
        {"TELEPHELY", td_.SiteCode},    {"EV", td_.WorkingYear}};
    // The caller's columns are applied last and override the list above: a FIZHATIDO given there
    // replaces the document date as due date.
    typed.insert(typed.end(), h.columns.begin(), h.columns.end());
    for (const auto& [column, value] : typed) header.FieldByName(column).SetAsString(value);
    header.Post();
    header.Edit();
    doc.currencyDecimals = state.CurrencyDecimals;

    // The lines as the line entry writes them under the temporary number.
    const std::string active = NonIncomingType(doc.type) == "N" ? "N" : "I";
    // VERZIO is fixed at 1 to match the header and the key used for the totals. The same :ar fills
    // INPUTAR and NETTOAR, which agree because the discount is 0.
    db::Statement line(td_.db1,
                       "INSERT INTO FORGSOR (TIPUS, BIZONYLAT, VERZIO, TETELSOR, RAKTAR, ARUKOD, "
                       "MENNYISEG, INPUTAR, ENGEDMENY, NETTOAR, AFAKULCS, AFASZORZO, NETTO, AFA, "
                       "BRUTTO, AKTIV) VALUES (:tipus, :bizonylat, 1, :tetelsor, :raktar, :arukod, "
                       ":mennyiseg, :ar, 0, :ar, :afakulcs, :afaszorzo, :netto, :afa, :brutto, "
                       ":aktiv)");
    // Line numbers run 10, 20, 30, so a test addresses the second line as 20.
    int lineNo = 10;
    for (const EntryLine& l : lines) {
        // Amounts are not rounded here: 2 pieces at 1000 and 27 % give rate 0.27, net 2000, VAT
        // 540 and gross 2540.
        const double rate = l.vatPercent / 100.0, net = l.quantity * l.price;
        line.setParam("tipus", h.type);
        line.setParam("bizonylat", doc.tempNumber);
        line.setParam("tetelsor", lineNo);
        line.setParam("raktar", l.warehouse);
        line.setParam("arukod", l.article);
        line.setParam("mennyiseg", l.quantity);
        line.setParam("ar", l.price);
        line.setParam("afakulcs", std::to_string(l.vatPercent));
        line.setParam("afaszorzo", rate);
        line.setParam("netto", net);
        line.setParam("afa", net * rate);
        line.setParam("brutto", net * (1 + rate));
        line.setParam("aktiv", active);
        line.execute();
        lineNo += 10;
    }

    TotalsHeader typedTotals;
    typedTotals.R = 1;
    doc.typedTotals = typedTotals;
    // Only the document's key is passed, not the lines, so they must already be in FORGSOR under
    // the temporary number.
    doc.totals =
        EntryTotalsOf(td_, header, {h.type, doc.tempNumber, 1}, doc.currencyDecimals, typedTotals);
    return StoreEntryDocument(td_, d2, header, doc).key.bizonylat;
}

std::string StoredDocuments::storno(const std::string& type, const std::string& number) {
    std::string made;
    core::StornoDocument(td_, type, number, nullptr, core::StornoQuestion::Ask, "",
                         core::StornoPeriodCheck::Skip, 1, made);
    // A failed expectation does not stop the function; the caller then receives NoDocNumber.
    EXPECT_NE(made, core::NoDocNumber) << "storno of " << type << " " << number;
    return made;
}

std::string StoredDocuments::returnAll(const std::string& type, const std::string& number,
                                       const std::string& date) {
    using namespace documents;
    ReturnQueries q(td_);
    ReturnState st;
    // Version 1 is the one store() writes, so the return starts from that version.
    st.orig = {type, number, 1, "VNAGYKER"};
    EXPECT_TRUE(StartReturn(td_, st, q)) << "return of " << type << " " << number;
    EXPECT_TRUE(ReturnAll(td_, st, q, 0));
    const std::string day = date.empty() ? core::TodayText() : date;
    // The first callback answers for TELJKELT alone and gives nullopt for other fields, leaving
    // those without an edit. Both callbacks hold day by reference, so the form must not outlive
    // this function.
    const CorrectionStoreForm form{[&day](const std::string& field) -> std::optional<std::string> {
                                       return field == "TELJKELT" ? std::optional(day)
                                                                  : std::nullopt;
                                   },
                                   [&day](db::Query& update) {
                                       // The date is set only when the update has such a
                                       // parameter; FindParam gives null otherwise.
                                       if (db::Param* p = update.Params().FindParam("TELJKELT"))
                                           p->SetAsString(day);
                                   },
                                   {}};
    EXPECT_TRUE(StoreReturn(td_, st, q, form)) << "return of " << type << " " << number;
    // The store keeps its number to itself: the newest return of the document is it.
    db::Statement made(td_.db1,
                       "SELECT MAX(BIZONYLAT) FROM FORGFEJ WHERE TIPUS = :tipus AND ALAPBIZSZ = "
                       ":bizonylat AND BIZONYLAT <> :draft");
    // The return's type comes from st, filled by the routines above. The draft's number is
    // excluded so that it cannot be taken for the stored return.
    made.setParam("tipus", st.ReturnTypeCode);
    made.setParam("bizonylat", number);
    made.setParam("draft", st.DraftNumber);
    made.open();
    return made.fetch() ? made.value(0).asString() : std::string();
}

}  // namespace zerib::test
