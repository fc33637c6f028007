/*
 * Reads the rows of the price editor and recalculates a row's prices when one of its fields
 * changes. A change runs one way, from DEVBESZAR to BESZLISTA, BESZAR and then the two selling
 * prices with their ELADARB and ELADARKB; ENGEDMENY joins at BESZAR. No step leads back, so the
 * recursion ends.
 */
#include "masterdata/torzsar.h"

#include "core/altproc.h"
#include "core/dat.h"
#include "platform/db/query.h"

namespace zerib::masterdata {

namespace {

double whole(double x) {
    return static_cast<double>(core::RoundHalfAway(x));
}

void setBeszar(PriceEditorRow& row, double value, const ExchangeRateOf& rate) {
    row.BESZAR = core::RoundDecimals(2, value);
    PriceFieldChanged(row, "BESZAR", rate);
}

}  // namespace

// The order must stay the last line, because SetPriceEditorOrder replaces that one; without an
// article the line before it is just empty.
std::vector<std::string> PriceEditorStatement(bool oneArticle) {
    return {
        "Select ar.*,Aru.Nev,Aru.Nev2,sz_acsop1.arres,sz_acsop1.arresk,aru.afakulcs,Sz_ado.ertek",
        "from ar, aru, sz_acsop1, sz_ado",
        "Where ar.arukod=aru.kod and aru.aktiv<>'N' and aru.csoport1=sz_acsop1.kod and "
        "aru.afakulcs=sz_ado.kod",
        oneArticle ? "and arukod=:arukod" : "", std::string(kPriceEditorOrder)};
}

void OpenPriceEditor(db::Query& query, const std::string& articleCode) {
    query.Close();
    query.SQL().Assign(PriceEditorStatement(!articleCode.empty()));
    if (!articleCode.empty()) query.ParamByName("arukod").SetAsString(articleCode);
    query.Open();
}

// Needs a query that already holds the statement.
void SetPriceEditorOrder(db::Query& query, const std::string& orderLine) {
    const std::size_t last = query.SQL().Count() - 1;
    query.SQL().SetStrings(last, orderLine);
}

void PriceFieldChanged(PriceEditorRow& row, std::string_view field, const ExchangeRateOf& rate) {
    if (field == "DEVBESZAR") {
        if (row.DEVBESZAR > 0 && !row.DEVIZANEM.empty()) {
            row.BESZLISTA = row.DEVBESZAR * rate(row.DEVIZANEM);
            PriceFieldChanged(row, "BESZLISTA", rate);
        }
    } else if (field == "BESZLISTA") {
        if (row.BESZLISTA > 0)
            setBeszar(row,
                      row.ENGEDMENY > 0 ? row.BESZLISTA * (1 - row.ENGEDMENY / 100) : row.BESZLISTA,
                      rate);
    } else if (field == "ENGEDMENY") {
        if (row.ENGEDMENY > 0 && row.BESZLISTA > 0)
            setBeszar(row, (1 - row.ENGEDMENY / 100) * row.BESZLISTA, rate);
    } else if (field == "BESZAR") {
        // ARRES is a percentage and ERTEK a fraction: BESZAR 100 with ARRES 25 gives 125, and
        // ERTEK 0.27 makes ELADARB 159 from 158.75.
        const double marginPrice = whole((1 + row.ARRES / 100) * row.BESZAR);
        row.ELADAR = row.HasSzorzo ? whole(marginPrice * row.SZORZO) : marginPrice;
        PriceFieldChanged(row, "ELADAR", rate);
        row.ELADARK = whole((1 + row.ARRESK / 100) * row.BESZAR);
        PriceFieldChanged(row, "ELADARK", rate);
    } else if (field == "ELADAR") {
        row.ELADARB = whole((1 + row.ERTEK) * row.ELADAR);
        if (row.HasSzorzo) {
            const double base = (1 + row.ARRES / 100) * row.BESZAR;
            // Recomputed from the rounded price: 125 times 1.5 is stored as 188, so SZORZO becomes
            // 1.504. A zero base gives 0 instead of a division by zero.
            row.SZORZO = base == 0 ? 0 : row.ELADAR / base;
        }
    } else if (field == "ELADARK") {
        row.ELADARKB = whole((1 + row.ERTEK) * row.ELADARK);
    }
}

// Takes the latest rate that starts on or before the day: with rates from the 1st and the 10th,
// the 9th gets the first one. With no such rate the answer is 0.
double ExchangeRateOn(core::Td& td, const std::string& currency, const std::string& day) {
    db::Query q(td.db1, "q_arfolyam");
    q.SQL().Assign({"Select FTERTEK From ARFOLYAM A", "Where DEVIZANEM = :devizanem",
                    "and MIKORTOL = (Select max(MIKORTOL) From ARFOLYAM B",
                    "Where B.DEVIZANEM = A.DEVIZANEM and B.MIKORTOL <= :mikortol)"});
    core::Td::OpenQueryParams(q, {"devizanem", "mikortol"}, false,
                              {db::Value(currency), db::Value(day)});
    return q.IsEmpty() ? 0 : q.Fields(0).AsFloat();
}

}  // namespace zerib::masterdata
