/*
 * Supplies the quote's statements, amount mask, user and end-value rows. QuoteUserOf opens and
 * closes the shared query of td itself, while EndValueItemRows walks a query its caller has opened
 * and leaves it open.
 */
#include "printing/varajanl.h"

#include "core/dat.h"

namespace zerib::printing {

std::vector<std::string> QuoteLinesSql(const DocKey& key) {
    return {"SELECT FORGSOR.*, ARU.M_EGYSEG, ARU.GYARIKOD, ARU.SZKOD, ARU.ENERGOSZT, ARU.TERFOGAT",
            LinesWithArticles(),
            LinesWithArticlesWhere(key), "ORDER BY FORGSOR.TETELSOR"};
}

std::vector<std::string> QuoteCustomerSql() {
    return {"SELECT FAX, CSOPORT, EMAIL FROM UGYFEL WHERE KOD = :kod"};
}

std::string QuoteAmountMask(bool foreignCurrency) {
    return foreignCurrency ? kCurrencyMask : "##,###,###";
}

QuoteUser QuoteUserOf(core::Td& td, const std::string& userCode) {
    db::Query& user = td.q_sz_Juzer;
    core::Td::OpenQueryParams(user, {"Kod"}, false, {userCode});
    QuoteUser result{userCode, {}};
    if (user.RecordCount() == 1) {
        result.name = user.FieldByName("NEV2").AsString();
        // FindField gives null for a missing column, so a table without EMAIL just yields no
        // e-mail line.
        if (db::Field* email = user.FindField("EMAIL"); email && !email->AsString().empty())
            result.emailLine = "e-mail: " + email->AsString();
    }
    user.Close();
    return result;
}

std::vector<EndValueItemRow> EndValueItemRows(db::Query& items) {
    std::vector<EndValueItemRow> rows;
    // Starting from First lets the same open query be read repeatedly, as the delivery note does
    // from two bands.
    for (items.First(); !items.Eof(); items.Next()) {
        EndValueItemRow& row = rows.emplace_back();
        row.name = items.FieldByName("NEV").AsString();
        row.percent = items.FieldByName("SZAZALEK").AsFloat();
        row.forint = items.FieldByName("FORINT").AsFloat();
        row.vatRate = items.FieldByName("AFASZORZO").AsFloat();
        // A NULL DEVERTEK leaves row.value as created, so it is not taken for a stored 0.
        if (const db::Field& value = items.FieldByName("DEVERTEK"); !value.IsNull())
            row.value = value.AsFloat();
    }
    return rows;
}

}  // namespace zerib::printing
