#include "exchange/rlb.h"

#include <algorithm>
#include <filesystem>
#include <vector>

#include "core/altproc.h"
#include "core/altprocnames.h"
#include "core/dat.h"
#include "core/taxtypes.h"
#include "core/usermessage.h"
#include "platform/db/errors.h"
#include "platform/db/statement.h"
#include "platform/dbf/dbf.h"
#include "platform/text/numparse.h"
#include "platform/text/utf8.h"

namespace zerib::exchange {

namespace {

// The customer name the bookkeeping program keeps, in characters.
constexpr std::size_t kNameWidth = 40;

// One selected document, as the selection gives it.
struct Invoice {
    std::string type, number;
    int version = 1;
    std::string issued, performed, due, invoiceNumber, name, postcode, city, street;
    std::string paymentMethod, taxNumber, customer, settledMark;
    core::DocumentAmounts amounts;
    std::int64_t id = 0;
};

std::string textOfRlb(const db::Value& v) {
    return v.isNull() ? std::string() : text::trim(v.asString());
}

std::vector<Invoice> selectInvoices(core::Td& td, const NtaxFilters& filters) {
    const NtaxCondition condition = NtaxFilterCondition(NtaxSelection::Rlb, filters);
    db::Statement s(td.db1, core::WithVatTypeCondition(RlbSelectionSql, "B") + condition.sql +
                                RlbSelectionOrder);
    for (const auto& [name, value] : condition.params) s.setParam(name, db::Value(value));
    s.open();
    std::vector<Invoice> out;
    while (s.fetch()) {
        Invoice i;
        i.type = textOfRlb(s.value("TIPUS"));
        i.number = textOfRlb(s.value("BIZONYLAT"));
        i.version = static_cast<int>(s.value("VERZIO").asInteger());
        i.issued = textOfRlb(s.value("SZAMLAKELT"));
        i.performed = textOfRlb(s.value("TELJKELT"));
        i.due = textOfRlb(s.value("FIZHATIDO"));
        i.invoiceNumber = textOfRlb(s.value("SZAMLASZAM"));
        i.name = textOfRlb(s.value("UGYFELNEV"));
        i.postcode = textOfRlb(s.value("UGYFELIRSZ"));
        i.city = textOfRlb(s.value("UGYFELVARO"));
        i.street = textOfRlb(s.value("UGYFELUTCA"));
        i.paymentMethod = textOfRlb(s.value("FIZMOD"));
        i.taxNumber = textOfRlb(s.value("UGYFELADO"));
        i.customer = textOfRlb(s.value("UGYFELKOD"));
        i.settledMark = textOfRlb(s.value("SZAMLAJEL"));
        i.amounts = core::ReadDocumentAmounts(td, i.type, i.number, i.version);
        i.id = s.value("ID").isNull() ? 0 : s.value("ID").asInteger();
        out.push_back(std::move(i));
    }
    return out;
}

// The latest payment of a settled invoice.
struct Settlement {
    bool settled = false;
    std::string kind;  // "P" cash voucher, "B" bank item
    std::string voucher;
    std::string date;
};

Settlement settlementOf(core::Td& td, const Invoice& invoice, const std::string& financial) {
    Settlement out;
    // An invoice without a number has no payments to find: an empty number would match every
    // finance row that carries none.
    if (invoice.settledMark != "T" || financial != "I" || invoice.invoiceNumber.empty()) return out;
    db::Statement s(td.db1, RlbFinanceRowsSql);
    s.setParam("SZAMLASZAM", db::Value(invoice.invoiceNumber));
    s.open();
    if (!s.fetch()) return out;
    const std::string type = textOfRlb(s.value("PTIPUS"));
    out.settled = true;
    out.kind = type.size() > 1 ? type.substr(1, 1) : std::string();
    out.voucher = textOfRlb(s.value("PBIZONYLAT"));
    out.date = textOfRlb(s.value("TELJKELT"));
    return out;
}

dbf::Value dateOf(const std::string& text, const Invoice& invoice) {
    if (text.size() != 10 || !core::IsValidDateText(text, false))
        throw text::ConversionError("Hibás dátum a(z) " + invoice.type + " " + invoice.number +
                                    " bizonylaton: '" + text + "'");
    const std::chrono::year_month_day date = core::DotDateToDate(text);
    return dbf::dateValue(static_cast<int>(date.year()), static_cast<int>(unsigned(date.month())),
                          static_cast<int>(unsigned(date.day())));
}

// A whole number in the template's field: a number where the field holds numbers, its digits
// where it holds text.
dbf::Value integerFor(const dbf::DbfTable& table, std::string_view field, std::int64_t value) {
    const int index = table.columnIndex(field);
    if (index >= 0 && table.columns()[index].type == dbf::Type::Character)
        return dbf::textValue(std::to_string(value));
    return dbf::numberValue(static_cast<double>(value));
}

std::string firstCharacters(const std::string& text, std::size_t count) {
    const std::u32string chars = text::decodeUtf8(text);
    return chars.size() <= count ? text : text::encodeUtf8(chars.substr(0, count));
}

void appendInvoice(core::Td& td, dbf::DbfTable& table, const Invoice& invoice) {
    std::string bookkeepingCode, financial;
    {
        db::Statement s(td.db1, RlbPaymentMethodSql);
        s.setParam("KOD", db::Value(invoice.paymentMethod));
        s.open();
        if (s.fetch()) {
            bookkeepingCode = textOfRlb(s.value("KONYVKOD"));
            financial = textOfRlb(s.value("PENZUGYI"));
        }
    }
    const int paymentCode =
        bookkeepingCode.empty() ? RlbDefaultPaymentCode : text::toInt(bookkeepingCode);
    // The template's VAT slots: AFAKOD1 and as many further ones as it has.
    std::size_t slotCount = 1;
    while (table.columnIndex("AFAKOD" + std::to_string(slotCount + 1)) >= 0) ++slotCount;
    const std::vector<RlbVat> vat = RlbVatSlots(invoice.amounts, slotCount);
    const Settlement settlement = settlementOf(td, invoice, financial);
    const dbf::Value performed = dateOf(invoice.performed, invoice);

    std::vector<std::pair<std::string, dbf::Value>> record = {
        {"KONYVEL", dbf::logicalValue(true)},
        {"KELT", dateOf(invoice.issued, invoice)},
        {"DATUM", performed},
        {"FIZHAT", dateOf(invoice.due, invoice)},
        {"BIZSZAM", dbf::textValue(invoice.invoiceNumber)},
        {"PARTKOD", integerFor(table, "PARTKOD", invoice.id)},
        {"CEGNEV", dbf::textValue(firstCharacters(invoice.name, kNameWidth))},
        {"IRSZAM", dbf::textValue(invoice.postcode)},
        {"VAROS", dbf::textValue(invoice.city)},
        {"CIM", dbf::textValue(invoice.street)},
        {"SZOVEG", dbf::textValue(RlbSalesText)},
        {"FIZMOD", integerFor(table, "FIZMOD", paymentCode)},
        {"ADOSZAM", dbf::textValue(invoice.taxNumber)},
        {"KIEGY", dbf::logicalValue(settlement.settled)},
        {"AFADAT", performed},
    };
    for (std::size_t n = 0; n < vat.size(); ++n) {
        const std::string i = std::to_string(n + 1);
        record.emplace_back("AFAKOD" + i, integerFor(table, "AFAKOD" + i, vat[n].key));
        record.emplace_back("NETTO" + i, integerFor(table, "NETTO" + i, vat[n].net));
        record.emplace_back("AFA" + i, integerFor(table, "AFA" + i, vat[n].vat));
    }
    if (settlement.settled) {
        record.emplace_back("PENZKOD", dbf::textValue(settlement.kind));
        record.emplace_back("KIEGYBIZ", dbf::textValue(settlement.voucher));
        record.emplace_back("KIEGYDAT", dateOf(settlement.date, invoice));
    }
    table.appendByName(record);
}

}  // namespace

std::vector<RlbVat> RlbVatSlots(const core::DocumentAmounts& amounts, std::size_t slotCount) {
    std::vector<RlbVat> out;
    for (const core::RateAmounts& r : amounts.rates) {
        const RlbVat v{0, core::RoundHalfAway(r.net), core::RoundHalfAway(r.vat)};
        if (out.size() < std::max<std::size_t>(slotCount, 1)) {
            out.push_back(v);
        } else {
            out.back().net += v.net;
            out.back().vat += v.vat;
        }
        if (r.vat != 0) out.back().key = 11;
    }
    if (out.empty()) out.push_back({});
    for (RlbVat& v : out)
        if (v.key == 0) v.key = v.vat != 0 ? 11 : 5;
    return out;
}

void RlbAtadas(core::Td& td, const std::string& folder, const NtaxFilters& filters,
               const ExportProgress& progress) {
    const std::filesystem::path dir(folder);
    const std::string target = dbf::findIgnoringCase((dir / RlbFileName).string());
    const std::vector<Invoice> invoices = selectInvoices(td, filters);
    if (progress.begin) progress.begin(static_cast<int>(invoices.size()));
    if (!invoices.empty()) {
        auto run = HandOverRun::begin(td, NtaxHandOverCounter(NtaxSelection::Rlb));
        if (!run) return;
        const std::string file = run->fileFor(target);
        if (!core::CopyFileReport(dbf::findIgnoringCase((dir / RlbTemplateName).string()), file,
                                  false))
            throw SilentAbort();
        dbf::DbfTable table = dbf::DbfTable::open(file);
        for (const Invoice& invoice : invoices) {
            appendInvoice(td, table, invoice);
            run->markDocument(invoice.type, invoice.number, invoice.version);
            if (progress.step) progress.step();
        }
        table.commit();
        run->commit();
    }
    core::showUserMessage("A file:" + target + " elkészült");
}

}  // namespace zerib::exchange
