/*
 * Turns a document type code into the DocType record and derives from that record the choices the
 * entry engine makes. ReadDocType runs the caller's query and copies the row into plain trimmed
 * values; the rules after it work on the record alone, without touching the database.
 * PriceColumnName is the other reader, and takes a price column such as the one PriceColumn gives.
 * Both readers leave their query positioned on the code last asked for.
 */
#include "biztip.h"

#include "core/dat.h"
#include "platform/text/utf8.h"

namespace zerib::documents {

namespace {

std::string text(const db::Query& q, std::string_view column) {
    const db::Field* field = q.FindField(column);
    return field && !q.IsEmpty() ? text::trim(field->AsString()) : std::string();
}

// A NULL value gives 0 here, the same as a missing column or no row, so callers can't tell these
// apart from a stored 0.
int number(const db::Query& q, std::string_view column) {
    const db::Field* field = q.FindField(column);
    return field && !q.IsEmpty() && !field->IsNull() ? static_cast<int>(field->AsInteger()) : 0;
}

// A blank flag still takes its place in the direction text.
std::string flagChar(const std::string& flag) {
    return flag.empty() ? std::string(" ") : flag.substr(0, 1);
}

}  // namespace

// Compares whole codes, piece by piece between commas: in "EBI, EBJ" the second piece " EBJ" is
// trimmed and matches "EBJ", while "EB" matches nothing. A blank code is refused first, or it
// would match an empty piece such as the one after a trailing comma.
bool TypeInList(std::string_view list, std::string_view code) {
    const std::string wanted = text::trim(code);
    if (wanted.empty()) return false;
    std::size_t start = 0;
    while (start <= list.size()) {
        std::size_t end = list.find(',', start);
        if (end == std::string_view::npos) end = list.size();
        if (text::trim(list.substr(start, end - start)) == wanted) return true;
        start = end + 1;
    }
    return false;
}

DocType ReadDocType(db::Query& q_sz_biztip, std::string_view code) {
    // The statement is set only while the query has no text, so a text already there is kept and
    // must take the parameter kod.
    if (q_sz_biztip.SQL().Count() == 0) q_sz_biztip.SQL().Assign({kSelectDocType});
    core::Td::OpenQueryParams(q_sz_biztip, {"kod"}, false, {db::Value(code)});
    DocType type;
    type.exists = !q_sz_biztip.IsEmpty();
    type.hasFizmodColumn = q_sz_biztip.FindField("FIZMOD") != nullptr;
    // Without a row the trimmed code asked for stays in KOD, so test exists, not KOD, to learn
    // whether the type is there.
    type.KOD = type.exists ? text(q_sz_biztip, "KOD") : text::trim(code);
    type.NEV = text(q_sz_biztip, "NEV");
    type.VEVOI = text(q_sz_biztip, "VEVOI");
    type.SZALLITOI = text(q_sz_biztip, "SZALLITOI");
    type.EGYEB = text(q_sz_biztip, "EGYEB");
    type.DEFAULT_AR = text(q_sz_biztip, "DEFAULT_AR");
    type.DOSKOD3 = text(q_sz_biztip, "DOSKOD3");
    type.DEVIZANEM = text(q_sz_biztip, "DEVIZANEM");
    type.FIZMOD = text(q_sz_biztip, "FIZMOD");
    type.BELFOLDI = text(q_sz_biztip, "BELFOLDI");
    type.AFAS = text(q_sz_biztip, "AFAS");
    type.KONYVELNI = text(q_sz_biztip, "KONYVELNI");
    type.TARTOZIK = text(q_sz_biztip, "TARTOZIK");
    type.NAVONLINE = text(q_sz_biztip, "NAVONLINE");
    type.RKESZLET = number(q_sz_biztip, "RKESZLET");
    type.RKESZMEZO = text(q_sz_biztip, "RKESZMEZO");
    type.MKESZLET = number(q_sz_biztip, "MKESZLET");
    type.KKESZLET = number(q_sz_biztip, "KKESZLET");
    type.KODPARJA = text(q_sz_biztip, "KODPARJA");
    type.PARCSINAL = text(q_sz_biztip, "PARCSINAL");
    type.SORSZAM = text(q_sz_biztip, "SORSZAM");
    type.VEGSZOVEG = text(q_sz_biztip, "VEGSZOVEG");
    return type;
}

// Positions matter: flags "I", "" and "N" give "I N".
std::string Direction(const DocType& type) {
    return flagChar(type.VEVOI) + flagChar(type.SZALLITOI) + flagChar(type.EGYEB);
}

std::string PriceColumn(const DocType& type) {
    // The order decides for a type with several flags: customer before supplier before other.
    if (!type.DEFAULT_AR.empty()) return type.DEFAULT_AR;
    if (type.customerSide()) return "ELADAR";
    if (type.supplierSide()) return "BESZAR";
    if (type.otherSide()) return "ATLAGAR";
    return "ELADAR";
}

std::string DefaultCurrency(const DocType& type, bool hasPriceFormCurrency) {
    if (!type.DOSKOD3.empty()) return type.DOSKOD3;
    if (hasPriceFormCurrency && !type.DEVIZANEM.empty()) return type.DEVIZANEM;
    return "HUF";
}

std::string NonIncomingType(const DocType& type) {
    return type.RKESZLET > 0 ? "N" : "I";
}

bool OffersMultiPick(const DocType& type) {
    return type.RKESZLET == 0;
}

bool OffersSerialNumbers(const DocType& type, bool hasSerialNumbers) {
    return hasSerialNumbers && type.RKESZLET != 0;
}

// With PARCSINAL "S", KKESZLET 1 gives false, and -1 or 0 goes on to the test below; other marks
// ignore KKESZLET.
bool MakesPairedDocument(const DocType& type) {
    // Both sides of a one-for-one pair carry its mark; only the sending side makes the other.
    if (type.PARCSINAL == "S" && type.KKESZLET > 0) return false;
    return !type.PARCSINAL.empty() && !type.KODPARJA.empty();
}

std::string PriceColumnName(db::Query& q_sz_arforma, std::string_view priceColumn) {
    if (q_sz_arforma.SQL().Count() == 0) q_sz_arforma.SQL().Assign({kSelectPriceForm});
    core::Td::OpenQueryParams(q_sz_arforma, {"kod"}, false, {db::Value(priceColumn)});
    return text(q_sz_arforma, "NEV");
}

}  // namespace zerib::documents
