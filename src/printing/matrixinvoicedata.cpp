/*
 * Collects what the dot-matrix invoice and receipt texts print into one MatrixInvoiceData.
 * ReadMatrixInvoice loads the header first, because its columns are the keys for the customer,
 * payment method, bank account and agent, and the customer's group in turn decides the order of
 * the lines. Rows are kept as values by column name, so a row or column that was not found reads
 * as empty text or zero. The VAT sums per code and the sign of an invoice are also worked out
 * here.
 */
#include "printing/matrixinvoicedata.h"

#include "core/customerlookups.h"
#include "core/dat.h"
#include "platform/db/statement.h"
#include "platform/text/utf8.h"
#include "printing/layoutframe.h"
#include "printing/szamla.h"
#include "printing/szamlad.h"
#include "printing/szamlad2.h"

namespace zerib::printing {

namespace {

// The line break keeps the last word of one line apart from the first word of the next.
std::string joined(const std::vector<std::string>& lines) {
    std::string sql;
    for (const std::string& line : lines) {
        if (!sql.empty()) sql += '\n';
        sql += line;
    }
    return sql;
}

// Stores the current row under its field names. If a statement returns the same name twice, the
// later column replaces the earlier one.
MatrixRow rowOf(db::Statement& q) {
    MatrixRow row;
    const std::vector<db::FieldInfo>& fields = q.fields();
    for (std::size_t i = 0; i < fields.size(); ++i) row.values[fields[i].name] = q.value(i);
    return row;
}

// The first row of the statement with the named values; an empty row when there is none.
MatrixRow firstRow(core::Td& td, const std::string& sql,
                   const std::vector<std::pair<std::string, db::Value>>& params) {
    db::Statement q(td.db1, sql);
    for (const auto& [name, value] : params) q.setParam(name, value);
    q.open();
    return q.fetch() ? rowOf(q) : MatrixRow{};
}

// The names have to match the placeholders of the statements. The key holds type and number but no
// version.
std::vector<std::pair<std::string, db::Value>> docParams(const std::string& type,
                                                         const std::string& number) {
    return {{"tipus", type}, {"bizonylat", number}};
}

// Loads the document's lines in the given order. Partner code and barcode are left empty here and
// filled by lookUpCodes if the text needs them.
std::vector<MatrixLine> readLines(core::Td& td, const std::string& type, const std::string& number,
                                  std::string_view lineOrder) {
    db::Statement q(td.db1, joined(SzamlaLinesSql(false, lineOrder)));
    q.setParam("tipus", type);
    q.setParam("bizonylat", number);
    q.open();
    std::vector<MatrixLine> lines;
    while (q.fetch()) lines.push_back({rowOf(q), {}, {}});
    return lines;
}

std::vector<MatrixEndItem> readItems(core::Td& td, const std::string& type,
                                     const std::string& number) {
    db::Statement q(td.db1, joined(EndValueItemsSql()));
    q.setParam("tipus", type);
    q.setParam("bizonylat", number);
    q.open();
    std::vector<MatrixEndItem> items;
    while (q.fetch()) {
        const MatrixRow row = rowOf(q);
        // The VAT code is trimmed because MatrixVatRates compares codes exactly, and "27 " would
        // open a second entry beside "27".
        items.push_back({row.text("NEV"), text::trim(row.text("AFAKULCS")), row.number("FORINT"),
                         row.number("AFASZORZO")});
    }
    return items;
}

// The partner code of the customer group and the barcode of each line.
void lookUpCodes(core::Td& td, const MatrixInvoiceData& d, std::vector<MatrixLine>& lines) {
    db::Statement partner(td.db1, joined(PartnerCodeSql()));
    db::Statement barcode(td.db1, joined(BarcodeSql()));
    for (MatrixLine& line : lines) {
        const std::string article = line.row.text("ARUKOD");
        partner.setParam("arukod", article);
        partner.setParam("ugyfel", d.customer.text("CSOPORT"));
        // The partner code is looked up for the date of fulfilment in the header, not for the day
        // of printing.
        partner.setParam("mikortol", d.header.text("TELJKELT"));
        partner.open();
        if (partner.fetch()) line.partnerCode = partner.value(0).asString();
        partner.close();
        // The barcode on the line itself comes first; the lookup runs only when that one is blank,
        // and if it finds nothing the blank stays.
        line.barcode = line.row.text("EAN");
        if (!text::trim(line.barcode).empty()) continue;
        barcode.setParam("arukod", article);
        barcode.open();
        if (barcode.fetch()) line.barcode = barcode.value(0).asString();
        barcode.close();
    }
}

// The advance deducted per rate, in forints, as the tax lists count it.
void findAdvanceRates(core::Td& td, const std::string& type, const std::string& number,
                      MatrixInvoiceData& d) {
    // Without an advance the list of rates stays empty and no lookup is made.
    if (d.header.number("ELOLEG") <= 0) return;
    d.advanceRates = DeductedAdvanceRates(td, type, number,
                                          static_cast<int>(d.header.number("VERZIO")), false);
}

}  // namespace

// A column the row does not hold gives an empty text, so callers can read an empty row without
// checking it.
std::string MatrixRow::text(const std::string& column) const {
    const auto found = values.find(column);
    return found == values.end() ? std::string() : found->second.asString();
}

// Gives 0 for a missing column; a caller cannot tell that apart from a stored zero.
double MatrixRow::number(const std::string& column) const {
    const auto found = values.find(column);
    return found == values.end() ? 0 : found->second.asDouble();
}

// True for a missing column as well as for one holding nothing but blanks.
bool MatrixRow::blank(const std::string& column) const {
    return text::trim(text(column)).empty();
}

// Reads one document in dependency order. invoiceText selects the invoice's line order and the
// code lookups; a receipt takes its own order and leaves the codes empty. A header that is not
// found does not stop the loading: the later lookups then run with empty keys.
MatrixInvoiceData ReadMatrixInvoice(core::Td& td, const std::string& type,
                                    const std::string& number, bool invoiceText) {
    MatrixInvoiceData d;
    d.header = firstRow(td, joined(SzamlaHeaderSql()), docParams(type, number));
    d.docType = firstRow(td, joined(DocTypeSql()), {{"tipus", type}});
    d.customer = firstRow(td, joined(CustomerSql()), {{"kod", d.header.text("UGYFELKOD")}});
    d.payMode = firstRow(td, joined(PaymentMethodSql()), {{"fizmod", d.header.text("FIZMOD")}});
    // An invoice without a bank account of its own shows the company's.
    const std::string account =
        d.header.blank("BANKSZAMLA") ? td.CegValue("BANKSZAMLA") : d.header.text("BANKSZAMLA");
    d.bank = firstRow(td, joined(BankAccountSql()), {{"bankszamla", account}});
    d.companyName = td.CegValue("NEV");
    d.companyPostcode = td.CegValue("IRSZAM");
    d.companyTown = td.CegValue("VAROS");
    d.companyStreet = td.CegValue("UTCA");
    d.companyTaxNumber = td.CegValue("ADOSZAM");
    d.companyPhone = td.CegValue("TELEFON");
    d.sellerAddress = firstRow(td, joined(SiteSql()), {{"kod", td.SiteCode}}).text("CIM");
    d.sellerWeb = td.CegValue("WWW");
    core::UserDisplayName(td, d.header.text("JUZER"), false, d.userName);
    if (!d.header.blank("UGYNOK"))
        d.agentName = firstRow(td, kAgentNameSql, {{"kod", d.header.text("UGYNOK")}}).text("NEV");
    std::string order = kMatrixReceiptOrder;
    // One customer group gets its lines in barcode order; the group is trimmed before the
    // comparison.
    if (invoiceText)
        order = text::trim(d.customer.text("CSOPORT")) == kBarcodeOrderGroup ? kMatrixBarcodeOrder
                                                                             : kMatrixLineOrder;
    d.lines = readLines(td, type, number, order);
    if (invoiceText) lookUpCodes(td, d, d.lines);
    d.items = readItems(td, type, number);
    // Needs the header loaded above, from which it takes the advance and the version.
    findAdvanceRates(td, type, number, d);
    return d;
}

// Adds to the entry of the code or opens a new one at the end, so the rates keep the order of
// their first appearance. Adding 1000 and 270, then 500 and 135 under one code leaves 1500 and
// 405.
void MatrixVatRates::add(const std::string& code, double net, double vat) {
    for (Rate& rate : rates_)
        if (rate.code == code) {
            rate.net += net;
            rate.vat += vat;
            return;
        }
    rates_.push_back({code, net, vat});
}

// Documents stored under an earlier version than the limit keep their figures as they are. For
// later ones the stock direction and the storno mark decide together, and a "-" from CreditSignOf
// turns the amounts.
int MatrixInvoiceSign(std::string_view storedVersion, int bookStockDirection,
                      std::string_view stornoMark) {
    if (!VersionAtLeast(storedVersion, kMatrixSignVersion)) return 1;
    return CreditSignOf(bookStockDirection, stornoMark) == "-" ? -1 : 1;
}

}  // namespace zerib::printing
