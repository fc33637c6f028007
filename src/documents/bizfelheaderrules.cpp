/*
 * Answers the questions the entry form asks while a header is filled in: whether the payment
 * method and due date suit the document, which VAT applies, which advances are still open, and
 * what a customer, postcode or article brings with it. The checks return a message or a verdict
 * and leave showing it to the caller, an empty text meaning there is nothing to say. The lookups
 * open their own statement on td.db1, except the postcode, which is read from the shared
 * td.q_szotvan. Missing rows, missing columns and nulls end as empty text, zero or nullopt.
 */
#include "documents/bizfelheaderrules.h"

#include <cmath>
#include <map>

#include "core/altproc.h"
#include "core/codetables.h"
#include "core/customerlookups.h"
#include "core/dat.h"
#include "core/sqlname.h"
#include "masterdata/plusfield.h"
#include "masterdata/vezerlo.h"
#include "platform/db/dataset.h"
#include "platform/db/statement.h"
#include "platform/text/floatformat.h"
#include "platform/text/utf8.h"

namespace zerib::documents {

namespace {

std::string textBizfelheaderrules(const db::Dataset& rows, const char* name) {
    const db::Field* f = rows.FindField(name);
    return f ? text::trim(f->AsString()) : std::string();
}

// A column absent from the result and a null both read as empty text, so callers cannot tell the
// two apart.
std::string textBizfelheaderrules(db::Statement& row, std::string_view column) {
    const int index = row.fieldIndex(column);
    return index < 0 || row.value(index).isNull() ? std::string{}
                                                  : text::trim(row.value(index).asString());
}

double numberBizfelheaderrules(db::Statement& row, std::string_view column) {
    const int index = row.fieldIndex(column);
    return index < 0 || row.value(index).isNull() ? 0.0 : row.value(index).asDouble();
}

bool isOneOf(std::string_view code, std::initializer_list<std::string_view> codes) {
    for (std::string_view c : codes)
        if (code == c) return true;
    return false;
}

std::string rounded(double amount) {
    return std::to_string(core::RoundHalfAway(amount));
}

}  // namespace

// Reads the row the dataset stands on. A closed or empty dataset returns before exists is set, so
// callers can tell "no such method" from a method with blank columns.
PayMethod PayMethodOf(const db::Dataset& q_sz_fizmod) {
    PayMethod m;
    if (!q_sz_fizmod.Active() || q_sz_fizmod.IsEmpty()) return m;
    m.exists = true;
    m.KOD = textBizfelheaderrules(q_sz_fizmod, "KOD");
    m.NEV = textBizfelheaderrules(q_sz_fizmod, "NEV");
    m.NAME = textBizfelheaderrules(q_sz_fizmod, "NAME");
    m.PENZUGYI = textBizfelheaderrules(q_sz_fizmod, "PENZUGYI");
    m.PENZTAR = textBizfelheaderrules(q_sz_fizmod, "PENZTAR");
    m.KP = textBizfelheaderrules(q_sz_fizmod, "KP");
    return m;
}

// Two opposite rules for the advance types. EBE made from EBJ must not have a financial method;
// EBE made from nothing, or from another EBE, must have one. A base outside both conditions, such
// as EBG under an EBE, passes either way.
std::string AdvancePayModeRefusal(std::string_view docType, std::string_view baseType,
                                  bool financial) {
    if (!isOneOf(docType, {"EBE", "EBG", "EEE", "EUE"})) return {};
    if (isOneOf(baseType, {"EBJ", "EBI", "EEJ", "EUJ"}) && financial)
        return "Rossz fizetési mód. A bizonylat nem igényel pénzügyi rendezést.";
    if ((baseType.empty() || baseType == docType) && !financial)
        return "Rossz fizetési mód. A bizonylat pénzügyi rendezést igényel.";
    return {};
}

// The same four types AdvancePayModeRefusal checks, listed separately; a new advance type has to
// be entered in both.
bool AsksTransferAdvance(std::string_view docType) {
    return isOneOf(docType, {"EBE", "EEE", "EUE", "EBG"});
}

// Dates are compared as text, which follows the calendar only while both have the same year-first,
// zero-padded form. An empty date sorts before today, so with a financial method it is refused or
// asked about like a past one.
DueDateRule DueDateRuleOf(std::string_view date, std::string_view today, bool financial,
                          bool bookedSales) {
    if (!financial || date >= today) return DueDateRule::Passes;
    return bookedSales ? DueDateRule::Refused : DueDateRule::Asked;
}

LineVat LineVatAt(core::Td& td, std::string_view afas, const LineVat& current,
                  const std::string& date, const std::string& periodStart,
                  const std::string& periodEnd) {
    // Only "I" keeps a real VAT code; "F" becomes FA and anything else, an empty mode included,
    // becomes NA, both at rate 0.
    if (afas != "I") return {afas == "F" ? "FA" : "NA", 0};
    LineVat vat = current;
    core::VatCodeAtDate(td, date, vat.code, vat.rate, periodStart, periodEnd);
    return vat;
}

// nullopt means the query found no row; an article whose VAT columns are null still returns a
// LineVat, with an empty code and rate 0.
std::optional<LineVat> ArticleVat(core::Td& td, const std::string& article) {
    db::Statement q(td.db1, kSelectArticleVat);
    q.setParam("kod", article);
    q.open();
    if (!q.fetch()) return std::nullopt;
    return LineVat{textBizfelheaderrules(q, "AFAKULCS"), numberBizfelheaderrules(q, "ERTEK")};
}

// Blank items are dropped and the order and duplicates kept: "A1, ,B2," gives A1 and B2.
std::vector<std::string> AdvanceNumbers(std::string_view list) {
    std::vector<std::string> numbers;
    std::size_t start = 0;
    while (start <= list.size()) {
        const std::size_t comma = list.find(',', start);
        const std::size_t end = comma == std::string_view::npos ? list.size() : comma;
        std::string number = text::trim(std::string(list.substr(start, end - start)));
        if (!number.empty()) numbers.push_back(std::move(number));
        // Without this break the loop would never end: npos + 1 wraps to 0 and the list would be
        // read from its start again.
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    return numbers;
}

std::optional<AdvanceInvoice> ReadAdvanceInvoice(core::Td& td, const std::string& type,
                                                 const std::string& docNumber) {
    db::Statement q(td.db1, kSelectAdvanceInvoice);
    q.setParam("tipus", type);
    q.setParam("bizonylat", docNumber);
    q.open();
    if (!q.fetch()) return std::nullopt;
    return AdvanceInvoice{numberBizfelheaderrules(q, "BRUTTO"),
                          numberBizfelheaderrules(q, "ELOLEGBESZ"),
                          textBizfelheaderrules(q, "UGYFELKOD"),
                          textBizfelheaderrules(q, "UGYFELNEV"), textBizfelheaderrules(q, "SORS")};
}

// Both name and code must differ. An advance under another code but the same name still counts as
// this customer's, and so does one whose name was changed under the same code.
bool OfAnotherCustomer(const AdvanceInvoice& advance, std::string_view customerCode,
                       std::string_view customerName) {
    return advance.UGYFELNEV != customerName && advance.UGYFELKOD != customerCode;
}

std::string UnsettledAdvanceNotice(const AdvanceInvoice& advance, double open,
                                   std::string_view advanceType) {
    if (open <= 0) return {};
    // The deposit types (EBG) end in "G".
    const bool deposit = !advanceType.empty() && advanceType.back() == 'G';
    std::string notice = deposit ? "A foglalóra" : "Az előlegszámlára";
    // An open amount within 1 of the gross means nothing was paid. With a gross of 10000, 4000
    // open reports 4000 missing, while 9999.5 open reports that no settlement arrived.
    if (std::abs(open - advance.BRUTTO) > 1)
        return notice + " nem érkezett meg a teljes összeg, hiányzik " +
               text::formatFloat("##,###,##0", open);
    return notice + " nem érkezett kiegyenlítés";
}

std::string OpenAdvanceNotice(core::Td& td, const std::string& advanceType,
                              const std::string& customer) {
    db::Statement q(td.db1, kSelectOpenAdvances);
    q.setParam("tipus", advanceType);
    q.setParam("ugyfelkod", customer);
    q.open();
    std::string rows;
    double sum = 0;
    while (q.fetch()) {
        const double usable = numberBizfelheaderrules(q, "BESZAMITHATO");
        rows += "\n" + textBizfelheaderrules(q, "TIPUS") + " " +
                textBizfelheaderrules(q, "BIZONYLAT") + " " + textBizfelheaderrules(q, "TELJKELT") +
                " " + rounded(usable) + " Ft";
        // Adds the unrounded amount, so the total is rounded once and may differ from the sum of
        // the printed rows.
        sum += usable;
    }
    if (rows.empty()) return {};
    return "Van beszámítható előlegszámla:\n" + rows + "\n\nÖsszesen beszámítható: " + rounded(sum);
}

std::string CustomerGroupDiscountsOf(core::Td& td, const std::string& customer) {
    db::Statement q(td.db1, kSelectCustomerGroup);
    q.setParam("kod", customer);
    q.open();
    return q.fetch() ? textBizfelheaderrules(q, "ENGEDMENYES") : std::string();
}

bool PromoPricesOf(core::Td& td, const std::string& discountType) {
    db::Statement q(td.db1, "Select * from Sz_VevoEng Where kod =:qpkod");
    q.setParam("qpkod", discountType);
    q.open();
    return q.fetch() && textBizfelheaderrules(q, "AKCIOSAR") == "I";
}

// The first eight characters keep year, month and separators, so 2024-05-17 asks from 2024-05-01.
// A shorter date returns 0 without a query, as no month can be cut from it.
double MonthlyCash(core::Td& td, const std::string& customer, const std::string& date) {
    if (date.size() < 8) return 0;
    db::Statement q(td.db1, kSelectMonthlyCash);
    q.setParam("datumtol", date.substr(0, 8) + "01");
    q.setParam("ugyfelkod", customer);
    q.open();
    return q.fetch() ? numberBizfelheaderrules(q, "BRUTTO") : 0.0;
}

std::vector<std::pair<std::string, std::string>> PostcodeFields(core::Td& td,
                                                                const std::string& postcode) {
    std::vector<std::pair<std::string, std::string>> fields;
    if (!core::CodeExists(td, postcode, "SZ_IRSZAM", "KOD", false)) return fields;
    // The map is read after the postcode: its query must not replace the postcode's row.
    std::map<std::string, std::string> row;
    for (int i = 0; i < td.q_szotvan.FieldCount(); ++i) {
        const db::Field& f = td.q_szotvan.Fields(i);
        // Column names are upper-cased here and again at the search below, so the map may spell
        // them in any case.
        row[text::toUpper(f.FieldName())] = text::trim(f.AsString());
    }
    for (const masterdata::CopyMapRow& map : masterdata::ReadCopyMap(td, "IRSZAM")) {
        const auto value = row.find(text::toUpper(map.sourceColumn));
        if (value != row.end()) fields.emplace_back(map.targetField, value->second);
    }
    return fields;
}

// The warehouse's average cost comes first. If the stock row is missing or its cost is null or
// zero, the purchase price of the latest 'AKÁRKI' price row already in force today is used, and 0
// when there is none.
double HeaderArticleCost(core::Td& td, const std::string& article, const std::string& warehouse) {
    db::Statement stock(td.db1,
                        "Select ATLAGAR From KESZLET Where ARUKOD = :arukod And RAKTAR = :raktar");
    stock.setParam("arukod", article);
    stock.setParam("raktar", warehouse);
    stock.open();
    if (stock.fetch() && numberBizfelheaderrules(stock, "ATLAGAR") != 0)
        return numberBizfelheaderrules(stock, "ATLAGAR");
    db::Statement price(td.db1,
                        "Select First 1 BESZAR From AR Where ARUKOD = :arukod And UGYFEL = "
                        "'AKÁRKI' And MIKORTOL <= :ma Order By MIKORTOL Desc");
    price.setParam("arukod", article);
    price.setParam("ma", core::TodayText());
    price.open();
    return price.fetch() ? numberBizfelheaderrules(price, "BESZAR") : 0.0;
}

void CopyByPanelMap(core::Td& td, std::string_view map, db::Dataset& target,
                    const db::Dataset& source) {
    for (const masterdata::CopyMapRow& row : masterdata::ReadCopyMap(td, map)) {
        db::Field* field = target.FindField(row.targetField);
        const db::Field* from =
            row.sourceColumn.empty() ? nullptr : source.FindField(row.sourceColumn);
        if (!field || !from) continue;
        const std::string value = text::trim(from->AsString());
        const std::string current = field->AsString();
        // Keeps a repeated pick from adding the same text twice: "Red" with "+" and Blue becomes
        // "Red Blue", and a second Blue changes nothing. An empty value gets past this test, so a
        // plain copy clears the target.
        if (!value.empty() && current.find(value) != std::string::npos) continue;
        field->SetAsString(row.operation == "+" ? current + " " + value : value);
    }
}

// Table and column names cannot be bound as parameters, so the table, the shown column and the key
// columns must be plain names that exist in the database before the lookup runs. Any failure gives
// an empty text, not an error.
std::string PlusFieldText(core::Td& td, std::string_view definition,
                          const std::function<std::string(const std::string&)>& header) {
    const std::optional<masterdata::LookupSpec> spec = masterdata::ParseLookup(definition);
    if (!spec || !core::isPlainSqlName(spec->table) || !td.TableExists(spec->table)) return {};
    int length = 0;
    bool notNull = false;
    std::string type;
    if (!core::isPlainSqlName(spec->column) ||
        !td.ColumnInfo(spec->table, spec->column, length, notNull, type))
        return {};
    // Only the existence of the key column matters here; length, notNull and type are overwritten
    // on each call and not read.
    for (const std::string& key : spec->keyColumns)
        if (!core::isPlainSqlName(key) || !td.ColumnInfo(spec->table, key, length, notNull, type))
            return {};
    masterdata::LookupText lookup(*spec);
    lookup.refresh(td, header);
    return lookup.text();
}

}  // namespace zerib::documents
