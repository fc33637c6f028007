#include "storedhistory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "../core/numberingfixture.h"
#include "core/altproc.h"
#include "core/amounts.h"
#include "core/apphooks.h"
#include "core/bizonylatszam.h"
#include "core/docentry.h"
#include "core/doclock.h"
#include "core/docroutines.h"
#include "core/editmode.h"
#include "core/financeservices.h"
#include "core/orderrework.h"
#include "core/programversion.h"
#include "core/sqlname.h"
#include "core/stockservices.h"
#include "core/storno.h"
#include "core/tableaccess.h"
#include "core/usermessage.h"
#include "documents/bizfel.h"
#include "documents/bizfelcustomer.h"
#include "documents/bizfelheaderrules.h"
#include "documents/dat2.h"
#include "documents/dat2editor.h"
#include "documents/dat2endvalues.h"
#include "documents/docstore.h"
#include "documents/helyesbito.h"
#include "documents/helyesbitostore.h"
#include "documents/sorozat.h"
#include "documents/visszaru2.h"
#include "finance/bankfel.h"
#include "finance/cashdesks.h"
#include "finance/komp.h"
#include "finance/pdat.h"
#include "finance/pleir.h"
#include "finance/ptfel.h"
#include "finance/szrendez.h"
#include "masterdata/torzs.h"
#include "orders/bevet.h"
#include "orders/forgktg.h"
#include "orders/szrend.h"
#include "orders/vrendconv.h"
#include "platform/db/errors.h"
#include "platform/db/query.h"
#include "platform/db/statement.h"
#include "platform/text/floatformat.h"
#include "platform/text/utf8.h"
#include "stock/lelfel.h"
#include "stock/lelkiert.h"
#include "stock/lelures.h"
#include "stock/stockregistration.h"
#include "storedcash.h"

namespace fs = std::filesystem;

namespace zerib::test {

std::string FirstValue(core::Td& td, const std::string& sql,
                       const std::vector<std::pair<std::string, db::Value>>& params) {
    db::Statement s(td.db1, sql);
    for (const auto& [name, value] : params) s.setParam(name, value);
    s.open();
    std::string value;
    if (s.fetch() && !s.value(0).isNull()) value = s.value(0).asString();
    s.close();
    return value;
}

namespace {

using namespace zerib::documents;

std::string firstValue(core::Td& td, const std::string& sql,
                       const std::vector<std::pair<std::string, db::Value>>& params = {}) {
    return FirstValue(td, sql, params);
}

// A column of the document's version in force, as text.
std::string documentHeaderValue(core::Td& td, const std::string& type, const std::string& number,
                                const char* column) {
    return firstValue(td,
                      std::string("select ") + column +
                          " from FORGFEJ where TIPUS = :t and BIZONYLAT = :b and AKTIV = 'I'",
                      {{"t", type}, {"b", number}});
}

// The header edits of a return's or a correction's form, as the store asks for them and writes
// them; whileStoring runs once they are written, inside the store's transaction.
CorrectionStoreForm editedForm(const std::map<std::string, std::string>& edits,
                               const std::function<void()>& whileStoring = {}) {
    return {[&edits](const std::string& field) -> std::optional<std::string> {
                const auto it = edits.find(field);
                return it == edits.end() ? std::nullopt : std::optional(it->second);
            },
            [&edits, &whileStoring](db::Query& update) {
                for (const auto& [field, value] : edits)
                    if (db::Param* p = update.Params().FindParam(field)) p->SetAsString(value);
                if (whileStoring) whileStoring();
            },
            {}};
}

// The line of the document corrected to the quantity given through the correction's routines
// as its form calls them, the correcting invoice dated; its number, empty when a routine
// refused.
std::string storeCorrection(core::Td& td, const std::string& type, const std::string& number,
                            int tetelsor, const std::string& quantity, const std::string& date,
                            const std::function<void()>& started = {},
                            const std::function<void()>& whileStoring = {},
                            const std::function<void(CorrectionLineEdits&)>& retype = {}) {
    CorrectionQueries q(td);
    CorrectionState st;
    // The version in force, as the correction's start dialog hands it over.
    const std::string version = firstValue(
        td, "select VERZIO from FORGFEJ where TIPUS = :t and BIZONYLAT = :b and AKTIV = 'I'",
        {{"t", type}, {"b", number}});
    // A correction corrected hands over the first invoice of its chain, as the start dialog
    // does.
    const std::string first = firstValue(
        td,
        "select ALAPBIZSZ from FORGFEJ where TIPUS = :t and BIZONYLAT = :b and AKTIV = 'I' and "
        "HELYESBITO = 'H'",
        {{"t", type}, {"b", number}});
    st.orig = {type, number, version.empty() ? 1 : std::stoi(version),
               first.empty() ? number : first, "VNAGYKER"};
    if (!StartCorrection(td, st, q)) return {};
    if (started) started();
    // A refusal closes the form, which drops its draft.
    const auto refuse = [&]() {
        DiscardCorrectionDraft(td, st);
        return std::string();
    };
    if (!q.q_forgsor.Locate("BIZONYLAT;TETELSOR", {db::Value(number), db::Value(tetelsor)}))
        return refuse();
    const CorrectionLine upper = ReadCorrectionLine(q.q_forgsor);
    if (!CheckLineToCorrect(st, upper).message.empty()) return refuse();
    CorrectionLineEdits lineEdits = LineEditsOf(q.q_forgsor);
    lineEdits.MENNYISEG = quantity;
    if (retype) retype(lineEdits);
    st.EditMode = "modify";
    if (ValidateLine(td, st, lineEdits, upper.MENNYISEG)) return refuse();
    StoreCorrectionLine(td, st, lineEdits, upper, nullptr, {});
    const std::map<std::string, std::string> edits{{"TELJKELT", date}};
    if (!StoreCorrection(td, st, q, editedForm(edits, whileStoring))) return refuse();
    return firstValue(td,
                      "select max(BIZONYLAT) from FORGFEJ where TIPUS = :t and ALAPBIZSZ = :b "
                      "and HELYESBITO = 'H' and AKTIV = 'I'",
                      {{"t", type}, {"b", st.orig.FirstInvoiceNumber}});
}

}  // namespace

EntryStore::EntryStore(core::Td& td)
    : types(td.db1, "q_sz_biztip"),
      header(td.db1, "q_forgfej"),
      lines(td.db1, "q_forgsor"),
      d2(td),
      td_(td) {
    td.UserWarehouse = "1";
    td.UserCashDesk = "1";
    // The version the main form puts into the session at start-up, which the store writes
    // into every document and the prints choose their layout by.
    td.ProgramVersion = core::kProgramVersion;
    savedStock_ = core::stockServices();
    stock::RegisterStockServices();
}

EntryStore::~EntryStore() {
    core::stockServices() = savedStock_;
}

void EntryStore::beginNextVersion(const std::string& type, const std::string& number, int version) {
    begin(type, version);
    doc.isNew = false;
    doc.baseDocType = type;
    doc.baseNumbers = number;
    doc.takenVersions.push_back(documents::TakeVersion(td_, {type, number, version - 1}, "N",
                                                       core::DocLockText(td_), false));
    // The comments, the counter number and the agent with his commission percent carried
    // over from the previous version, as the entry form copies them.
    for (const char* column : {"KOMMENT", "VEGKOMMENT", "SORSZAM", "UGYNOK", "UGYNOKSZ"}) {
        const std::string value =
            firstValue(td_,
                       std::string("select ") + column +
                           " from FORGFEJ where TIPUS = :t and BIZONYLAT = :b and VERZIO = :v",
                       {{"t", type}, {"b", number}, {"v", db::Value(version - 1)}});
        if (!value.empty()) set(column, value);
    }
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
    ApplyDocTypes(state, doc.type, "", doc.type, "", false);
    SetHeaderDefaults(td_, header, state, doc.type, doc.tempNumber);
    header.FieldByName("VERZIO").SetAsInteger(version);
    set("UGYFELKOD", "V000001");
    set("UGYFELNEV", "Alfa Építő Kft.");
    set("FIZMOD", "2");
    header.Post();
    header.Edit();
    doc.currencyDecimals = state.CurrencyDecimals;
    lines.Close();
    lines.SQL().Assign(kSelectLines);
    lines.SetCachedUpdates(true);
    core::Td::OpenQueryParams(lines, {"tipus", "bizonylat"}, false,
                              {db::Value(type), db::Value(doc.tempNumber)});
    ConfigureRowWrites(td_, lines, lineWrites, "FORGSOR");
    lines.BeforePost = [](db::Dataset& rows) { core::Td::PostViaUpdateSQL(rows); };
    nextLine = 10;
}

void EntryStore::pickCustomer(const std::string& customer) {
    header.FieldByName("UGYFELKOD").SetAsString(customer);
    db::Query row(td_.db1, "q_ugyfelsor");
    row.SQL().Add(kSelectCustomerRow);
    core::Td::OpenQueryParams(row, {"kod"}, false, {db::Value(customer)});
    CopyByPanelMap(td_, "VEVOADAT", header, row);
    std::string street;
    core::AddressLine(row, street);
    header.FieldByName("UGYFELUTCA")
        .SetAsString(street.substr(0, header.FieldByName("UGYFELUTCA").DisplayWidth()));
}

void EntryStore::set(const char* name, const std::string& value) {
    header.FieldByName(name).SetAsString(value);
    // A new currency brings its own rounding, as the form's currency change sets it.
    if (std::string_view(name) == "DEVIZANEM") {
        doc.currencyDecimals = core::RoundingDecimals(td_, value, doc.docType);
        header.FieldByName("KEREKINPUT").SetAsInteger(doc.currencyDecimals);
    }
    // A payment method brings its finance and cash-desk marks, as the form's look-up of the
    // method gives them: a cash invoice gets its voucher at the desk.
    if (std::string_view(name) == "FIZMOD") {
        doc.payModeFinancial =
            firstValue(td_, "select PENZUGYI from SZ_FIZMOD where KOD = :k", {{"k", value}}) != "N";
        doc.payModeCashDesk =
            firstValue(td_, "select PENZTAR from SZ_FIZMOD where KOD = :k", {{"k", value}}) == "I";
    }
}

void EntryStore::line(const std::string& article, double quantity, double price, double rate,
                      const std::string& warehouse, int vatPercent, const std::string& vatCode) {
    // The line entry prices at the header's rate: a caller's rate other than it would stand
    // for a line the entry cannot make.
    if (std::fabs(header.FieldByName("ARFOLYAM").AsFloat() - rate) > 1e-9)
        throw std::runtime_error("a line at the rate " + std::to_string(rate) +
                                 " on a header at another");
    writeLine(article, quantity, price, warehouse,
              {vatCode.empty() ? std::to_string(vatPercent) : vatCode, vatPercent / 100.0});
}

void EntryStore::takeBases(const std::string& type, const std::vector<std::string>& numbers) {
    doc.baseDocType = type;
    // One lock text on every base, as the entry form writes it.
    const std::string lock = core::DocLockText(td_);
    for (const std::string& base : numbers) {
        doc.baseNumbers += (doc.baseNumbers.empty() ? "" : ",") + base;
        // The version in force, as the base choice lists it (an order's or a reservation's
        // remainder is a later one).
        const std::string inForce = firstValue(
            td_,
            "select max(VERZIO) from FORGFEJ where TIPUS = :t and BIZONYLAT = :b and AKTIV = 'I'",
            {{"t", type}, {"b", base}});
        doc.takenVersions.push_back(TakeVersion(
            td_, {type, base, inForce.empty() ? 1 : std::stoi(inForce)}, "N", lock, false));
    }
    // The header's base number holds one document's number: of several the entry form writes
    // none there, and only delivery notes invoiced together make a collective invoice.
    if (numbers.size() == 1) set("ALAPBIZSZ", doc.baseNumbers);
    set("GYUJTOSZAMLA", numbers.size() > 1 && type == "EBS" ? "I" : "N");
}

void EntryStore::pricedLine(const std::string& article, double quantity, double price,
                            const std::string& warehouse) {
    const std::optional<LineVat> vat = ArticleVat(td_, article);
    if (!vat) throw std::runtime_error("no VAT for " + article);
    writeLine(article, quantity, price, warehouse, *vat);
}

void EntryStore::writeLine(const std::string& article, double quantity, double price,
                           const std::string& warehouse, const LineVat& vat) {
    lines.Append();
    const auto setLine = [this](const char* name, const db::Value& value) {
        lines.FieldByName(name).SetValue(value);
    };
    setLine("TIPUS", doc.docType);
    setLine("BIZONYLAT", doc.tempNumber);
    setLine("VERZIO", header.FieldByName("VERZIO").AsInteger());
    setLine("TETELSOR", nextLine);
    setLine("RAKTAR", warehouse);
    setLine("AKTIV", NonIncomingType(doc.type));
    setLine("ARUKOD", article);
    // The article's name as the line entry takes it from the article.
    setLine("ARUNEV", firstValue(td_, "select NEV from ARU where KOD = :k", {{"k", article}}));
    setLine("MENNYISEG", quantity);
    LinePrices prices;
    prices.INPUTAR = price;
    prices.MENNYISEG = quantity;
    prices.AFAKULCS = vat.code;
    prices.AFASZORZO = vat.rate;
    const HeaderPricing pricing = HeaderPricingOf(header, doc.currencyDecimals);
    PriceLine(prices, pricing, false);
    ComputeLineAmounts(prices, pricing);
    WriteLinePrices(lines, prices);
    lines.Post();
    nextLine += 10;
}

void EntryStore::discountLine(double percent) {
    lines.Edit();
    LinePrices prices = ReadLinePrices(lines);
    prices.ENGEDMENY = percent;
    const HeaderPricing pricing = HeaderPricingOf(header, doc.currencyDecimals);
    PriceLine(prices, pricing, false);
    ComputeLineAmounts(prices, pricing);
    WriteLinePrices(lines, prices);
    lines.Post();
}

StoredEntryDocument EntryStore::store(double rate) {
    TotalsHeader typed;
    typed.R = rate;
    // The whole document's discount as its header edit holds it.
    typed.E2 = header.FieldByName("ENGEDSZAZ2").AsFloat();
    doc.typedTotals = typed;
    const int version = static_cast<int>(header.FieldByName("VERZIO").AsInteger());
    doc.totals = EntryTotalsOf(td_, header, {doc.docType, doc.tempNumber, version},
                               doc.currencyDecimals, typed);
    return StoreEntryDocument(td_, d2, header, doc);
}

void EntryStore::leave() {
    db::Transaction transaction(td_.db1);
    core::DeleteDocumentVersion(td_, doc.docType, doc.tempNumber,
                                static_cast<int>(header.FieldByName("VERZIO").AsInteger()));
    documents::ReleaseTakenVersions(td_, doc.takenVersions);
    transaction.commit();
    doc.takenVersions.clear();
}

void OpenDraft(EntryStore& draft, const std::string& type, const std::string& customer,
               const std::string& date, const std::vector<DraftLine>& lines,
               const std::vector<std::pair<std::string, std::string>>& columns) {
    draft.begin(type);
    draft.pickCustomer(customer);
    for (const char* column : {"TELJKELT", "SZAMLAKELT", "AFAKELT", "FIZHATIDO", "BIZKELT"})
        draft.set(column, date);
    for (const auto& [column, value] : columns) draft.set(column.c_str(), value);
    draft.header.Post();
    draft.header.Edit();
    const double rate = draft.header.FieldByName("ARFOLYAM").AsFloat();
    for (const DraftLine& l : lines)
        draft.line(l.article, l.quantity, l.price, rate == 0 ? 1 : rate, l.warehouse);
}

StoredDocuments::StoredDocuments(core::Td& td) : td_(td), entry_(td) {
    settleNumberingSession(td, "ADMIN");
    // The working year as login takes it: the company's current one.
    const std::string year = firstValue(td, "select AKTUALISEV from CEG");
    if (!year.empty()) td.WorkingYear = year;
    td.LoginUserCode = "ADM";
}

std::string StoreHeaderConsuming(core::Td& td, const std::string& type) {
    db::Transaction tr(td.db1);
    const std::string made = core::StoreNewDocumentHeader(td, type);
    if (made == core::NoDocNumber) return made;
    const core::StoringDocument storing{type, made, ""};
    if (td.EntryConsumption.consume) td.EntryConsumption.consume(td, storing);
    if (td.EntryConsumption.link) td.EntryConsumption.link(td, storing);
    tr.commit();
    return made;
}

std::string StoredDocuments::store(const EntryHeader& h, const std::vector<EntryLine>& lines) {
    entry_.begin(h.type);
    if (!h.baseType.empty()) entry_.takeBases(h.baseType, h.baseNumbers);
    return typeAndStore(h, lines);
}

std::string StoredDocuments::storeVersion(const EntryHeader& h, const std::string& number,
                                          int version, const std::vector<EntryLine>& lines) {
    entry_.beginNextVersion(h.type, number, version);
    return typeAndStore(h, lines);
}

std::string StoredDocuments::typeAndStore(const EntryHeader& h,
                                          const std::vector<EntryLine>& lines) {
    const std::string date = h.date.empty() ? core::TodayText() : h.date;
    // What the form's store completes before the lines count: the stock direction of the
    // type, the site and the year.
    std::vector<std::pair<std::string, std::string>> typed = {
        {"UGYFELKOD", h.customer},
        {"UGYFELNEV",
         firstValue(td_, "SELECT NEV FROM UGYFEL WHERE KOD = :kod", {{"kod", h.customer}})},
        {"FIZMOD", h.payMode},
        {"TELJKELT", date},
        {"SZAMLAKELT", date},
        {"AFAKELT", date},
        {"FIZHATIDO", date},
        {"BIZKELT", core::TodayText()},
        {"KESZLIRANY", std::to_string(entry_.doc.type.RKESZLET)},
        {"TELEPHELY", td_.SiteCode},
        {"EV", td_.WorkingYear}};
    typed.insert(typed.end(), h.columns.begin(), h.columns.end());
    for (const auto& [column, value] : typed) entry_.set(column.c_str(), value);
    // The lines' forint prices and the totals at the header's exchange rate (the one typed, else
    // the rate of the type's default currency the header opened with), as the entry's line grid
    // and panel compute them.
    const double rate = entry_.header.FieldByName("ARFOLYAM").AsFloat();
    for (const EntryLine& l : lines) {
        if (l.discount == 0 && !l.articleVat) {
            entry_.line(l.article, l.quantity, l.price, rate, l.warehouse, l.vatPercent, l.vatCode);
            continue;
        }
        entry_.pricedLine(l.article, l.quantity, l.price, l.warehouse);
        if (l.discount != 0) entry_.discountLine(l.discount);
    }
    if (h.inEntry) h.inEntry(entry_);
    entry_.doc.consumption = h.consumption;
    try {
        return entry_.store(rate).key.bizonylat;
    } catch (...) {
        // A refused store: the user leaves the form.
        entry_.leave();
        throw;
    }
}

std::string StoredDocuments::storno(const std::string& type, const std::string& number) {
    std::string made;
    core::StornoDocument(td_, type, number, nullptr, core::StornoQuestion::Ask, "",
                         core::StornoPeriodCheck::Skip, 1, made);
    EXPECT_NE(made, core::NoDocNumber) << "storno of " << type << " " << number;
    return made;
}

std::string StoredDocuments::correct(const std::string& type, const std::string& number, int line,
                                     const std::string& quantity, const std::string& date) {
    const std::string made = storeCorrection(td_, type, number, line, quantity, date);
    EXPECT_FALSE(made.empty()) << "correction of " << type << " " << number;
    return made;
}

std::string StoredDocuments::returnAll(const std::string& type, const std::string& number,
                                       const std::string& date) {
    ReturnQueries q(td_);
    ReturnState st;
    st.orig = {type, number, 1, "VNAGYKER"};
    EXPECT_TRUE(StartReturn(td_, st, q)) << "return of " << type << " " << number;
    EXPECT_TRUE(ReturnAll(td_, st, q, 0));
    const std::map<std::string, std::string> edits{
        {"TELJKELT", date.empty() ? core::TodayText() : date}};
    EXPECT_TRUE(StoreReturn(td_, st, q, editedForm(edits)))
        << "return of " << type << " " << number;
    // The store keeps its number to itself: the newest return of the document is it.
    return firstValue(
        td_,
        "SELECT MAX(BIZONYLAT) FROM FORGFEJ WHERE TIPUS = :tipus AND ALAPBIZSZ = "
        ":bizonylat AND BIZONYLAT <> :draft",
        {{"tipus", st.ReturnTypeCode}, {"bizonylat", number}, {"draft", st.DraftNumber}});
}

documents::SeriesPreparation PrepareSeriesRun(core::Td& td, const std::string& name,
                                              const std::string& from, const std::string& to,
                                              const std::string& day, bool newCustomers) {
    const std::string year = td.WorkingYear + ".";
    documents::SeriesRun run;
    run.baseSeries = 1;
    run.newSeriesCode = 2;
    run.seriesName = name;
    run.periodStart = year + from;
    run.periodEnd = year + to;
    run.performanceDate = year + day;
    run.invoiceDate = year + day;
    run.performanceOnDueDate = false;
    run.addNewCustomers = newCustomers;
    return documents::PrepareSeriesDrafts(
        td, run,
        documents::LoadSeriesPrototypes(td, run.baseSeries, run.periodStart, run.periodEnd));
}

std::string StoreSeriesDraft(core::Td& td, const std::string& name, const std::string& from,
                             const std::string& to, const std::string& day) {
    // No routine of the program writes a customer's contract dates: the customer master
    // edits them as plain columns.
    db::Statement contract(td.db1,
                           "update UGYFEL set SZERZTOL = :tol, SZKOMMENT = 'Karbantartás' "
                           "where KOD = 'V000003'");
    contract.setParam("tol", td.WorkingYear + ".01.01");
    contract.execute();
    const documents::SeriesPreparation prepared = PrepareSeriesRun(td, name, from, to, day, false);
    if (prepared.stopped || prepared.drafts != 1) return {};
    return firstValue(td, "select max(BIZONYLAT) from FORGFEJ where TIPUS = 'EB0'");
}

namespace {

// The bank entry's line on account 1 (kept in forints) settling the document as its picker
// fills it: the statement, the document's invoice number and customer, the date, the discount
// ticked or not. The caller types the amounts.
finance::BankEntry bankLineSettling(core::Td& td, const std::string& type,
                                    const std::string& number, const std::string& date,
                                    const std::string& statement, bool receipt, bool discount) {
    finance::BankEntry e;
    e.Receipt = receipt;
    e.Payment = !receipt;
    e.PBizonylat = statement;
    e.FTipus = type;
    e.FBizonylat = number;
    e.SzamlaSzam = documentHeaderValue(td, type, number, "SZAMLASZAM");
    e.BankKod = "1";
    e.BankDevizanem = "HUF";
    e.TeljKelt = date;
    e.UgyfelKod = documentHeaderValue(td, type, number, "UGYFELKOD");
    e.Sconto = discount;
    return e;
}

// Checked and stored as the bank entry's "Tárol" does; a refused check throws.
std::string storeCheckedBankLine(finance::TP& P, const finance::BankEntry& e,
                                 const std::string& what) {
    const core::CollectedErrors errors = finance::CheckBankItem(P, e);
    if (!errors.lines().empty())
        throw std::runtime_error("the " + what + "'s check: " + errors.lines().front());
    return finance::StoreBankItem(P, e, std::nullopt).PBizonylat;
}

}  // namespace

std::string StoreBankItem(finance::TP& P, const std::string& type, const std::string& number,
                          double amount, const std::string& date, const std::string& statement,
                          bool receipt, bool discount) {
    core::Td& td = P.td();
    finance::BankEntry e = bankLineSettling(td, type, number, date, statement, receipt, discount);
    e.Devizanem = "HUF";
    e.Ertek = text::formatFloat("0.##", amount);
    e.Brutto = documentHeaderValue(td, type, number, "BRUTTO");
    e.UgyfelNev = documentHeaderValue(td, type, number, "UGYFELNEV");
    return storeCheckedBankLine(P, e, "bank item");
}

namespace {

// The session as login leaves it for the administrator of the central site ("01") in the
// database's working year, selling from warehouse 1 and paying at desk 1.
void settleSession(core::Td& td) {
    db::Statement year(td.db1, "select AKTUALISEV from CEG");
    year.open();
    year.fetch();
    td.WorkingYear = year.value(0).asString();
    year.close();
    td.SiteCode = "01";
    td.LoginUserName = "ADMIN";
    td.LoginUserCode = "ADM";
    td.DocNumberWidth = 7;
    td.UserWarehouse = "1";
    td.UserCashDesk = "1";
    core::Td::OpenQueryParams(td.q_ceg, {"mikortol"}, false, {core::TodayText()});
    core::Td::ReopenQuery(td.q_sz_thely);
    td.q_sz_thely.Locate("KOD", std::string("01"));
}

struct Line {
    std::string article;
    double quantity;
    double price;  // the list price in the document's currency
    std::string warehouse = "1";
};

// A document as its user types it in the entry form: the header's fields, then its lines.
struct Entry {
    std::string type{};
    std::string customer{};
    std::string date{};         // "MM.DD": fulfilment, issue and VAT date
    std::string due{};          // "MM.DD"; the date when empty
    std::string payMode = "2";  // by transfer
    std::vector<Line> lines{};
    std::string currency{};  // the type's default when empty
    double rate = 1;
    std::string warehouse = "1";  // the header's (a transfer's receiving one)
    std::string lineWarehouse{};  // a transfer's sending warehouse
    // A later version of a stored document, or a document made from base documents.
    std::string number{};
    int version = 1;
    std::string baseType{};
    std::vector<std::string> baseNumbers{};
    int series = 0;  // the series invoicing's series the invoice belongs to (PROJECT)
    // End-value items typed in the end-value form once the lines are typed: code, sign and
    // the value in the document's currency.
    std::vector<std::tuple<std::string, std::string, std::string>> endItems{};
    // What the document consumes of its bases in its store, as the list that opened the entry
    // hands it over (the delivery notes an invoice retires).
    core::SourceConsumption consumption{};
};

// Stores the history through the routines the forms call, on its own copy of the demo
// database; every refusal or error a routine reports stops it.
class Builder {
  public:
    Builder() {
        db::ConnectionSettings settings = database.settings();
        td.db1.setSettings(settings);
        td.db1.connect();
        settleSession(td);
        h.year = td.WorkingYear;
        entry = std::make_unique<EntryStore>(td);
        finance::RegisterOpenBalance(P);
    }

    StoredHistory build() {
        const core::MessageSinkInstallation sink(
            [this](const std::string& text) { messages.push_back(text); });
        // Every question is answered with its first button, as the user confirming it.
        const core::ChoiceAskerInstallation asker(
            [](const std::string&, int, const core::TmsgButtons&) { return 0; });
        const core::ExceptionReporterInstallation reporter(
            [this](const db::Dataset*, std::exception_ptr error) { errors.push_back(error); });
        receipts();
        january();
        february();
        march();
        payments();
        receiptCost();
        seriesDraft();
        april();
        advances();
        august();
        h.file = database.file();
        return h;
    }

    void disconnect() {
        entry.reset();
        td.db1.disconnect();
    }

    TestDatabase database{TestDatabase::Content::Demo};

  private:
    std::string day(const std::string& monthDay) const { return h.year + "." + monthDay; }

    [[noreturn]] void fail(const std::string& what) {
        std::string text = "The stored history could not be made: " + what;
        for (const std::string& m : messages) text += "\n  said: " + m;
        for (const auto& e : errors) {
            try {
                std::rethrow_exception(e);
            } catch (const std::exception& ex) {
                text += "\n  error: " + std::string(ex.what());
            } catch (...) {
                text += "\n  error of another kind";
            }
        }
        throw std::runtime_error(text);
    }

    // ---- documents through the entry's store

    std::string store(const Entry& e) {
        EntryDocument& doc = entry->doc;
        if (e.version > 1)
            entry->beginNextVersion(e.type, e.number, e.version);
        else
            entry->begin(e.type, e.version);
        if (e.version == 1 && !e.baseType.empty()) entry->takeBases(e.baseType, e.baseNumbers);
        db::Query& header = entry->header;
        const auto set = [&header](const char* name, const db::Value& value) {
            header.FieldByName(name).SetValue(value);
        };
        if (e.customer.empty()) {
            set("UGYFELKOD", e.customer);
            set("UGYFELNEV", db::Value());
        } else {
            entry->pickCustomer(e.customer);
        }
        entry->set("FIZMOD", e.payMode);
        set("TELJKELT", day(e.date));
        set("BIZKELT", day(e.date));
        set("AFAKELT", day(e.date));
        // A VAT document's VAT month, as the form gives it when it stores.
        if ((doc.type.customerSide() || doc.type.supplierSide()) && doc.type.AFAS == "I")
            set("AFAHONAP", day(e.date).substr(0, 7));
        if (!header.FieldByName("SZAMLAKELT").IsNull()) set("SZAMLAKELT", day(e.date));
        set("FIZHATIDO", day(e.due.empty() ? e.date : e.due));
        set("RAKTAR", e.warehouse);
        if (!e.lineWarehouse.empty()) set("SORRAKTAR", e.lineWarehouse);
        if (!e.currency.empty()) set("DEVIZANEM", e.currency);
        if (e.rate != 1 || header.FieldByName("DEVIZANEM").AsString() == "HUF")
            set("ARFOLYAM", e.rate);
        if (e.series) set("PROJECT", e.series);
        doc.currencyDecimals =
            core::RoundingDecimals(td, header.FieldByName("DEVIZANEM").AsString(), e.type);
        for (const Line& l : e.lines)
            entry->pricedLine(l.article, l.quantity, l.price, l.warehouse);
        for (const auto& [code, sign, amount] : e.endItems) {
            try {
                StoreEndValueItem(td, *entry, code, sign, amount);
            } catch (const std::runtime_error& ex) {
                fail(ex.what());
            }
        }
        doc.consumption = e.consumption;
        try {
            return entry->store(header.FieldByName("ARFOLYAM").AsFloat()).key.bizonylat;
        } catch (const SilentAbort&) {
            fail("the store of a " + e.type + " refused");
        }
    }

    std::string storno(const std::string& type, const std::string& number) {
        std::string made;
        core::StornoDocument(td, type, number, nullptr, core::StornoQuestion::Ask, "",
                             core::StornoPeriodCheck::Skip, 1, made);
        if (made.empty() || made == "-1") fail("the storno of " + type + " " + number);
        return made;
    }

    // A return of the whole quantity of the source's lines given, through the return's
    // routines as its form calls them; the header's edits as the form proposes them, dated.
    std::string giveBack(const std::string& type, const std::string& number,
                         const std::string& counter,
                         const std::vector<std::pair<int, double>>& back, const std::string& date) {
        try {
            return StoreReturnOfLines(td, type, number, counter, back, day(date));
        } catch (const std::runtime_error& e) {
            fail(e.what());
        }
    }

    // A credit note lowering a line of an invoice to a quantity, through the correction's
    // routines as its form calls them, dated.
    std::string creditNote(const std::string& number, int tetelsor, const std::string& quantity,
                           const std::string& date) {
        const std::string made = storeCorrection(td, "EBN", number, tetelsor, quantity, day(date));
        if (made.empty()) fail("the correction of " + number);
        return made;
    }

    std::string stocktaking(const std::string& warehouse, const std::string& cutoff,
                            const std::map<std::string, std::string>& counted) {
        try {
            const std::string shortage = StoreStocktaking(td, warehouse, day(cutoff), counted);
            if (shortage.empty()) fail("the stocktaking's posting");
            return shortage;
        } catch (const std::runtime_error& e) {
            fail(e.what());
        }
    }

    // ---- the quarter

    void receipts() {
        // Gamma's invoice: 10 A001 at 3 500.
        h.receipt = store({.type = "BBK",
                           .customer = "S000001",
                           .date = "01.05",
                           .due = "02.04",
                           .lines = {{"A001", 10, 3500}}});
        // Delta's invoice: 5 B002 at 4 000, the opening's average.
        h.receipt2 = store({.type = "BBK",
                            .customer = "S000002",
                            .date = "01.06",
                            .due = "01.14",
                            .lines = {{"B002", 5, 4000}}});
    }

    void january() {
        h.janAlfa = store({.type = "EBN",
                           .customer = "V000001",
                           .date = "01.10",
                           .due = "01.25",
                           .lines = {{"A001", 5, 3900}, {"B001", 20, 750}}});
        h.janBeta = store({.type = "EBN",
                           .customer = "V000002",
                           .date = "01.15",
                           .due = "01.30",
                           .lines = {{"B002", 4, 5000}, {"K001", 2, 3000, "3"}}});
        h.janCash = store({.type = "EBN",
                           .customer = "V000003",
                           .date = "01.20",
                           .payMode = "1",
                           .lines = {{"B002", 1, 5000}}});
        h.cashVoucher = firstValue(
            td, "select max(PBIZONYLAT) from PENZUGY where FTIPUS = 'EBN' and FBIZONYLAT = :b",
            {{"b", h.janCash}});
    }

    void february() {
        h.febAlfa = store({.type = "EBN",
                           .customer = "V000001",
                           .date = "02.03",
                           .due = "02.18",
                           .lines = {{"A002", 1, 24700}}});
        // The customer asked for two: the invoice stored again as its second version.
        store({.type = "EBN",
               .customer = "V000001",
               .date = "02.03",
               .due = "02.18",
               .lines = {{"A002", 2, 24700}},
               .number = h.febAlfa,
               .version = 2});
        h.febBeta = store({.type = "EBN",
                           .customer = "V000002",
                           .date = "02.10",
                           .due = "02.25",
                           .lines = {{"B001", 10, 750}}});
        h.febBetaStorno = storno("EBN", h.febBeta);
        h.openNote = store(
            {.type = "EBS", .customer = "V000003", .date = "02.15", .lines = {{"B002", 2, 5000}}});
        h.invoicedNote = store(
            {.type = "EBS", .customer = "V000001", .date = "02.20", .lines = {{"B001", 8, 750}}});
        h.febInvoiced = store({.type = "EBN",
                               .customer = "V000001",
                               .date = "02.25",
                               .due = "03.12",
                               .lines = {{"B001", 8, 750}},
                               .baseType = "EBS",
                               .baseNumbers = {h.invoicedNote}});
        // 4 A001 at 25 EUR at 400 forints: 100 EUR net, 127 EUR gross.
        h.euroInvoice = store({.type = "EBD",
                               .customer = "V000001",
                               .date = "02.27",
                               .due = "03.14",
                               .lines = {{"A001", 4, 25}},
                               .currency = "EUR",
                               .rate = 400});
    }

    void march() {
        // Kovács's monthly invoice under contract: the series invoicing's first series.
        h.marKovacs = store({.type = "EBN",
                             .customer = "V000003",
                             .date = "03.05",
                             .due = "03.20",
                             .lines = {{"K001", 3, 3000, "3"}, {"S001", 1, 2000}},
                             .series = 1});
        // Alfa sends back 2 of the 5 A001 of January.
        h.customerReturn = giveBack("EBN", h.janAlfa, "VNAGYKER", {{10, 2}}, "03.10");
        // One B002 of Delta's goes back.
        h.supplierReturn = giveBack("BBK", h.receipt2, "BEVSZLA", {{10, 1}}, "03.12");
        // 5 B002 to the Győr warehouse.
        h.transfer = store({.type = "MR-",
                            .date = "03.15",
                            .lines = {{"B002", 5, 4000}},
                            .warehouse = "2",
                            .lineWarehouse = "1"});
        // The shop's warehouse counted at 20 March: one K001 is missing.
        h.shortage = stocktaking("3", "03.20", {{"A001", "5"}, {"K001", "9"}});
        // Béta keeps 3 of its 4 B002 of January: a credit note of one.
        h.creditNote = creditNote(h.janBeta, 10, "3", "03.18");
    }

    void payments() {
        // 20 000 of Béta's January invoice paid at the desk.
        const finance::CashDesk desk = finance::OfferedCashDesks(td).front();
        finance::CashEntry cash;
        cash.Direction = finance::CashDirection::Receipt;
        cash.Ftipus = "EBN";
        cash.Fbizonylat = h.janBeta;
        cash.Szamlaszam = invoiceNumber("EBN", h.janBeta);
        cash.UgyfelKod = "V000002";
        cash.UgyfelNev = "Béta Barkács Bt.";
        cash.Teljkelt = day("02.01");
        cash.Szoveg = cash.Szamlaszam + " sz. Számla";
        cash.Ertek = "20000";
        const auto voucher = finance::StoreCashLine(P, desk, cash, core::EditMode::Insert, nullptr);
        if (!voucher) fail("the cash voucher");
        h.deskPayment = voucher->Pbizonylat;

        // Alfa's January invoice paid in full, and 30 000 of its February one, by bank.
        h.bankPayment1 = bank(h.janAlfa, "43815", "02.05", "1");
        h.bankPayment2 = bank(h.febAlfa, "30000", "03.01", "2");

        // Alfa's return offset against its invoiced delivery note: 7 620 against 9 906, the
        // 2 286 left is a balance document in its favour.
        try {
            h.offsetting = OffsetDocuments(P, "V000001", "HUF", {h.febInvoiced}, {h.customerReturn},
                                           day("03.25"))
                               .Number;
        } catch (const std::runtime_error& e) {
            fail(e.what());
        }
    }

    // Gamma's invoice of 4 A002 at 19 000 into the Győr warehouse, nothing of it sold, and its
    // freight of 2 000 spread onto it afterwards: 500 a piece, 4 x 19 500 = 78 000 in stock.
    void receiptCost() {
        h.costReceipt = store({.type = "BBK",
                               .customer = "S000001",
                               .date = "03.28",
                               .due = "04.27",
                               .lines = {{"A002", 4, 19000, "2"}},
                               .warehouse = "2"});
        spreadFreight(h.costReceipt, "03.28", "2000");
    }

    // A freight of the amount (27 %) recorded on the stored receipt on the date and spread onto
    // its lines, through the receipt costs' routines.
    void spreadFreight(const std::string& receipt, const std::string& date,
                       const std::string& amount) {
        const std::string refusal = SpreadReceiptCost(td, "BBK", receipt, day(date), "SZK", amount);
        if (!refusal.empty()) fail("the receipt cost: " + refusal);
    }

    // March's run of the series invoicing: Kovács's contract invoice of series 1 is the
    // prototype of a draft (EB0) of series 2, prepared and not yet finalised.
    void seriesDraft() {
        h.seriesDraft = StoreSeriesDraft(td, h.year + " március", "03.01", "03.31", "03.31");
        if (h.seriesDraft.empty()) fail("the series draft");
    }

    // April's documents, each dated in April so that the first quarter keeps its figures (a
    // storno copies the dates and VAT month of what it cancels, and is issued today).
    void april() {
        // Béta: two deliveries at 4 000 (27 %), with 2 550 freight and a later discount of 600
        // (both 27 %) and 1 500 insurance (not subject to VAT, "NA") typed in the end-value form:
        // 27 %: 9 950 net, 2 160 + 689 (688.50) - 162 = 2 687 VAT; NA: 1 500 and 0; 11 450 net,
        // 14 137 gross. Services only: April leaves the stock as the quarter left it.
        h.aprFreight =
            store({.type = "EBN",
                   .customer = "V000002",
                   .date = "04.08",
                   .due = "04.23",
                   .lines = {{"S001", 2, 4000}},
                   .endItems = {{"SZK", "+", "2550"}, {"ENG", "-", "600"}, {"BIZ", "+", "1500"}}});
        // 5 000 of it paid at the desk.
        h.aprDeskPayment = deskReceipt("EBN", h.aprFreight, "V000002", "04.09", "5000");

        // Alfa: two deliveries at 3 900 (7 800 / 2 106), both given back, the return
        // cancelled.
        h.aprAlfa = store({.type = "EBN",
                           .customer = "V000001",
                           .date = "04.10",
                           .due = "04.25",
                           .lines = {{"S001", 2, 3900}}});
        h.aprReturn = giveBack("EBN", h.aprAlfa, "VNAGYKER", {{10, 2}}, "04.14");
        h.aprReturnStorno = storno("VBN", h.aprReturn);

        // Kovács: three deliveries at 2 000 (6 000 / 1 620), a credit note of one (-2 000 /
        // -540), the credit note cancelled.
        h.aprKovacs = store({.type = "EBN",
                             .customer = "V000003",
                             .date = "04.15",
                             .due = "04.30",
                             .lines = {{"S001", 3, 2000}}});
        h.aprCreditNote = creditNote(h.aprKovacs, 10, "2", "04.20");
        h.aprCreditStorno = storno("EBN", h.aprCreditNote);
        // 2 000 of it received at the desk, the voucher cancelled.
        h.aprCancelledVoucher = deskReceipt("EBN", h.aprKovacs, "V000003", "04.16", "2000");
        h.aprVoucherStorno = StornoCashVoucherOf(P, finance::OfferedCashDesks(td).front(), "PP+",
                                                 h.aprCancelledVoucher);
        if (h.aprVoucherStorno.empty()) fail("the cash voucher's storno");

        // Gamma's invoice of two deliveries at 19 000 (27 %), cancelled.
        h.aprReceipt = store({.type = "BBK",
                              .customer = "S000001",
                              .date = "04.22",
                              .due = "05.22",
                              .lines = {{"S001", 2, 19000}}});
        h.aprReceiptStorno = storno("BBK", h.aprReceipt);
    }

    // ---- August: what a storno restores (dated in August, so that the earlier months keep their
    // figures).
    void august() {
        // Gamma: 4 A002 at 19 000 into the Győr warehouse (76 000 / 20 520), its freight of 2 000
        // spread onto it (500 a piece), then the receipt cancelled.
        h.augCostReceipt = store({.type = "BBK",
                                  .customer = "S000001",
                                  .date = "08.06",
                                  .due = "09.05",
                                  .lines = {{"A002", 4, 19000, "2"}},
                                  .warehouse = "2"});
        spreadFreight(h.augCostReceipt, "08.06", "2000");
        h.augCostReceiptStorno = storno("BBK", h.augCostReceipt);
        // Alfa: 100 000 of services (127 000 gross), 20 000 of it paid at the desk, the invoice
        // cancelled and the 20 000 paid back at the desk against it.
        h.augPaidInvoice = store({.type = "EBN",
                                  .customer = "V000001",
                                  .date = "08.10",
                                  .due = "08.25",
                                  .lines = {{"S001", 1, 100000}}});
        h.augDeskPayment = deskReceipt("EBN", h.augPaidInvoice, "V000001", "08.11", "20000");
        h.augPaidStorno = storno("EBN", h.augPaidInvoice);
        h.augRefund = deskReceipt("EBN", h.augPaidInvoice, "V000001", "08.20", "20000",
                                  finance::CashDirection::Payment);
        // Delta: an order of 5 A001 at 3 500; 2 received on a delivery note made from it (3 left
        // on order, as its next version); the note invoiced; the invoice cancelled (the note is
        // open again, the goods stay), then the note cancelled (the order whole again).
        h.augOrder = store(
            {.type = "BBR", .customer = "S000002", .date = "08.12", .lines = {{"A001", 5, 3500}}});
        h.augOrderNote = store({.type = "BBS",
                                .customer = "S000002",
                                .date = "08.14",
                                .lines = {{"A001", 2, 3500}},
                                .baseType = "BBR",
                                .baseNumbers = {h.augOrder}});
        orders::CloseOrdersAgainstReceipt(entry->d2, "BBS", h.augOrderNote,
                                          {{"BBR", h.augOrder, 1}});
        h.augNoteInvoice =
            store({.type = "BBK",
                   .customer = "S000002",
                   .date = "08.17",
                   .due = "09.16",
                   .lines = {{"A001", 2, 3500}},
                   .baseType = "BBS",
                   .baseNumbers = {h.augOrderNote},
                   .consumption = orders::NoteInvoiceConsumption("BBS", "SBS", {h.augOrderNote})});
        h.augNoteInvoiceStorno = storno("BBK", h.augNoteInvoice);
        h.augOrderNoteStorno = storno("BBS", h.augOrderNote);
    }

    // ---- advances (May to July)

    // A document typed with its lines at the VAT rates given (services, so the stock stays as
    // April left it) and the header's further columns, stored through the entry's store.
    struct TypedLine {
        double quantity, price;  // the price in the document's currency
        int vatPercent;
    };
    std::string storeTyped(const std::string& type, const std::string& customer,
                           const std::string& date, const std::string& payMode,
                           const std::vector<TypedLine>& lines,
                           const std::vector<std::pair<const char*, std::string>>& columns,
                           const std::string& currency = {}, double rate = 1) {
        entry->begin(type);
        entry->pickCustomer(customer);
        entry->set("FIZMOD", payMode);
        for (const char* column : {"TELJKELT", "BIZKELT", "AFAKELT", "SZAMLAKELT", "FIZHATIDO"})
            entry->set(column, day(date));
        entry->set("AFAHONAP", day(date).substr(0, 7));
        if (!currency.empty()) {
            entry->set("DEVIZANEM", currency);
            entry->header.FieldByName("ARFOLYAM").SetAsFloat(rate);
        }
        for (const auto& [column, value] : columns) entry->set(column, value);
        for (const TypedLine& l : lines)
            entry->line("S001", l.quantity, l.price, rate, "1", l.vatPercent);
        try {
            return entry->store(rate).key.bizonylat;
        } catch (const SilentAbort&) {
            fail("the store of a " + type + " refused");
        }
    }

    // The final invoice's columns deducting the gross of an advance invoice (EBE).
    static std::vector<std::pair<const char*, std::string>> deducting(const std::string& advance,
                                                                      const std::string& gross) {
        return {{"ELOLEG", gross}, {"MOZGASKOD", "EBE"}, {"ELOLEGEK", advance + ","}};
    }

    std::string paidByBank(const std::string& type, const std::string& number, double amount,
                           const std::string& date, const std::string& statement) {
        try {
            return StoreBankItem(P, type, number, amount, day(date), statement);
        } catch (const std::runtime_error& e) {
            fail(e.what());
        }
    }

    // A euro document paid in full by a bank item in euros at the rate given.
    std::string paidInEuros(const std::string& type, const std::string& number, double euros,
                            double rate, const std::string& date, const std::string& statement) {
        try {
            return StoreCurrencyBankItem(P, type, number, euros, rate, day(date), statement);
        } catch (const std::runtime_error& e) {
            fail(e.what());
        }
    }

    // Figures (forints; worked out in the cross-check's tables):
    //   May:  Béta's advance of 105 000 for 1 x 100 000 at 5 %, paid by bank on the 12th;
    //         Alfa's advance of 254 EUR for 1 x 200 EUR at 27 % at 392.1234 (78 425 + 21 175
    //         Ft), paid by bank in euros on the 27th; Kovács's cash invoice of 1 x 1 000 at 5 % (1
    //         050), its voucher made at the desk.
    //   June: Alfa's advance of 127 000 for 1 x 100 000 at 27 %, paid by bank on the 8th; Béta's
    //         final invoice of 4 x 100 000 at 5 % + 1 x 200 000 at 27 % (674 000) less the
    //         105 000 advance, the rest 569 000 paid by bank; Alfa's euro final invoice (EBD) of
    //         1 x 500 EUR at 27 % at 395.5678 less the 254 EUR advance, the rest 381 EUR paid.
    //   July: Alfa's final invoice of 3 x 100 000 at 27 % (381 000) less the 127 000 advance,
    //         the rest 254 000 paid by bank.
    void advances() {
        h.mayAdvance5 =
            storeTyped("EBE", "V000002", "05.10", "2", {{1, 100000, 5}}, {{"ELOLEG", "105000"}});
        h.mayAdvance5Payment = paidByBank("EBE", h.mayAdvance5, 105000, "05.12", "5");
        h.mayEuroAdvance = storeTyped("EBE", "V000001", "05.25", "2", {{1, 200, 27}},
                                      {{"ELOLEG", "254"}}, "EUR", 392.1234);
        h.mayEuroAdvancePayment = paidInEuros("EBE", h.mayEuroAdvance, 254, 392.1234, "05.27", "6");
        h.mayCash5 = storeTyped("EBN", "V000003", "05.20", "1", {{1, 1000, 5}}, {});

        h.junAdvance27 =
            storeTyped("EBE", "V000001", "06.05", "2", {{1, 100000, 27}}, {{"ELOLEG", "127000"}});
        paidByBank("EBE", h.junAdvance27, 127000, "06.08", "7");
        h.junFinal = storeTyped("EBN", "V000002", "06.20", "2", {{4, 100000, 5}, {1, 200000, 27}},
                                deducting(h.mayAdvance5, "105000"));
        paidByBank("EBN", h.junFinal, 569000, "06.30", "8");
        h.junEuroFinal = storeTyped("EBD", "V000001", "06.25", "2", {{1, 500, 27}},
                                    deducting(h.mayEuroAdvance, "254"), "EUR", 395.5678);
        paidInEuros("EBD", h.junEuroFinal, 381, 395.5678, "06.30", "9");

        h.julFinal = storeTyped("EBN", "V000001", "07.10", "2", {{3, 100000, 27}},
                                deducting(h.junAdvance27, "127000"));
        paidByBank("EBN", h.julFinal, 254000, "07.20", "10");
    }

    // A receipt of the value at the desk settling the document, through the cash entry's
    // store; its number.
    std::string deskReceipt(const std::string& type, const std::string& number,
                            const std::string& customer, const std::string& date,
                            const std::string& value,
                            finance::CashDirection direction = finance::CashDirection::Receipt) {
        const finance::CashDesk desk = finance::OfferedCashDesks(td).front();
        finance::CashEntry cash = CashLineSettling(td, type, number);
        cash.Direction = direction;
        cash.UgyfelKod = customer;
        cash.Teljkelt = day(date);
        cash.Szoveg = cash.Szamlaszam + " sz. Számla";
        cash.Ertek = value;
        std::string refusal;
        const auto voucher =
            finance::StoreCashLine(P, desk, cash, core::EditMode::Insert, nullptr, &refusal);
        if (!voucher) fail("the cash voucher of " + number + ": " + refusal);
        return voucher->Pbizonylat;
    }

    std::string invoiceNumber(const std::string& type, const std::string& number) {
        return firstValue(td,
                          "select SZAMLASZAM from FORGFEJ where TIPUS = :t and BIZONYLAT = :b "
                          "and AKTIV = 'I'",
                          {{"t", type}, {"b", number}});
    }

    std::string bank(const std::string& number, const std::string& amount, const std::string& date,
                     const std::string& statement) {
        return StoreBankItem(P, "EBN", number, std::stod(amount), day(date), statement);
    }

    core::Td td;
    finance::TP P{td};
    std::unique_ptr<EntryStore> entry;
    StoredHistory h;
    std::vector<std::string> messages;
    std::vector<std::exception_ptr> errors;
};

}  // namespace

const StoredHistory& storedHistory() {
    static std::once_flag once;
    static StoredHistory history;
    // Kept to the end of the program: its database is the file every test copies.
    static std::unique_ptr<Builder> builder;
    std::call_once(once, [] {
        const core::StockServices stock = core::stockServices();
        const core::OpenBalanceRoutine openBalance = core::OpenBalanceService();
        builder = std::make_unique<Builder>();
        history = builder->build();
        builder->disconnect();
        core::stockServices() = stock;
        core::OpenBalanceService() = openBalance;
    });
    return history;
}

struct StoredHistoryTest::Services {
    explicit Services(core::Td& td) : P(td) {
        saved = core::stockServices();
        openBalance = core::OpenBalanceService();
        stock::RegisterStockServices();
        finance::RegisterOpenBalance(P);
    }
    ~Services() {
        core::stockServices() = saved;
        core::OpenBalanceService() = openBalance;
    }
    finance::TP P;
    core::StockServices saved;
    core::OpenBalanceRoutine openBalance;
};

StoredHistoryTest::StoredHistoryTest() : TdFixture(storedHistory().file), history(storedHistory()) {
    settleSession(td);
    services_ = new Services(td);
}

StoredHistoryTest::~StoredHistoryTest() {
    delete services_;
}

double StoredHistoryTest::number(const std::string& sql) {
    db::Statement s(td.db1, sql);
    s.open();
    double value = 0;
    if (s.fetch() && !s.value(0).isNull()) value = s.value(0).asDouble();
    s.close();
    return value;
}

void SettleHistorySession(core::Td& td) {
    settleSession(td);
}

std::string StoreCorrection(core::Td& td, const std::string& type, const std::string& number,
                            int line, const std::string& quantity, const std::string& date,
                            const std::function<void()>& started,
                            const std::function<void()>& whileStoring) {
    return storeCorrection(td, type, number, line, quantity, date, started, whileStoring);
}

std::string StoreRepricedCorrection(core::Td& td, const std::string& type,
                                    const std::string& number, int line,
                                    const std::string& quantity, const std::string& listPrice,
                                    const std::string& discount, const std::string& date) {
    return storeCorrection(td, type, number, line, quantity, date, {}, {},
                           [&](CorrectionLineEdits& edits) {
                               edits.INPUTAR = listPrice;
                               edits.ENGEDMENY = discount;
                           });
}

// ---- A return of part of a document

std::string StoreReturnOfLines(core::Td& td, const std::string& type, const std::string& number,
                               const std::string& controlModule,
                               const std::vector<std::pair<int, double>>& back,
                               const std::string& date, const std::function<void()>& whileStoring,
                               const std::function<void()>& started) {
    // The version in force, as the document's list offers it.
    const std::string version = firstValue(
        td, "select VERZIO from FORGFEJ where TIPUS = :t and BIZONYLAT = :b and AKTIV = 'I'",
        {{"t", type}, {"b", number}});
    ReturnQueries q(td);
    ReturnState st;
    st.orig = {type, number, version.empty() ? 1 : std::stoi(version), controlModule};
    if (!OpenReturnSource(td, st, q))
        throw std::runtime_error("the return of " + type + " " + number);
    std::map<std::string, std::string> edits;
    for (const auto& [field, value] : ProposedReturnHeaderValues(td, st, q)) edits[field] = value;
    OpenReturnDraft(td, st, q);
    if (started) started();
    // A refusal closes the form, which drops its draft.
    const auto refuse = [&](const std::string& why) {
        DiscardReturnDraft(td, st);
        throw std::runtime_error(why);
    };
    for (const char* field : {"TELJKELT", "AFAKELT", "SZAMLAKELT", "BIZKELT", "FIZHATIDO"})
        edits[field] = date;
    for (const auto& [tetelsor, quantity] : back) {
        if (!q.q_forgsor.Locate("TIPUS;BIZONYLAT;TETELSOR",
                                {db::Value(type), db::Value(number), db::Value(tetelsor)}))
            refuse("no line to return");
        const CorrectionLine source = ReadCorrectionLine(q.q_forgsor);
        CorrectionLineEdits lineEdits = LineEditsOf(q.q_forgsor);
        lineEdits.MENNYISEG = text::formatFloat("0.###", quantity);
        st.EditMode = "modify";
        st.NetUnitPrice = ReturnUnitPrice(source);
        if (ValidateLine(td, st, lineEdits, tetelsor)) refuse("a return line refused");
        StoreReturnLine(td, st, lineEdits, source, nullptr);
        OpenReturnDraftLines(st, q);
    }
    if (!StoreReturn(td, st, q, editedForm(edits, whileStoring)))
        refuse("the return's store of " + number);
    return firstValue(td,
                      "select max(BIZONYLAT) from FORGFEJ where TIPUS = :t and "
                      "ALAPBIZSZ = :b and AKTIV = 'I'",
                      {{"t", st.ReturnTypeCode}, {"b", number}});
}

// ---- An end-value item of the document in entry

void StoreEndValueItem(core::Td& td, const EntryStore& entry, const std::string& code,
                       const std::string& sign, const std::string& amount) {
    const std::string version = entry.header.FieldByName("VERZIO").AsString();
    // The value is typed in the document's currency and converted at its rate.
    std::string currency = entry.header.FieldByName("DEVIZANEM").AsString();
    if (currency.empty()) currency = "HUF";
    double rate = entry.header.FieldByName("ARFOLYAM").AsFloat();
    if (rate <= 0) rate = 1;
    db::Query items(td.db1, "q_forgveg"), inserts(td.db1, "qi_forgveg"),
        updates(td.db1, "qu_forgveg"), deletes(td.db1, "qd_forgveg");
    items.SQL().SetText(documents::kForgvegSelect);
    core::Td::OpenQueryParams(
        items, {"tipus", "bizonylat", "verzio"}, false,
        {db::Value(entry.doc.docType), db::Value(entry.doc.tempNumber), db::Value(version)});
    documents::BuildDmlQueries(items, inserts, updates, documents::kForgvegKeys, deletes);
    const std::string vatCode =
        firstValue(td, "select AFAKULCS from SZ_BESZKTG where KOD = :kod", {{"kod", code}});
    const std::string vatRate =
        firstValue(td, "select AFASZORZO from SZ_BESZKTG where KOD = :kod", {{"kod", code}});
    if (vatCode.empty()) throw std::runtime_error("no end-value code " + code);
    documents::EndValueEdits edits{code, sign, vatCode, vatRate, "", amount, "", ""};
    documents::ConvertFromValue(edits, rate, std::stod(vatRate));
    if (const std::string refused = documents::EndValueItemErrors(td, edits); !refused.empty())
        throw std::runtime_error("the end-value item refused: " + refused);
    std::string mode = "insert";
    if (!documents::SaveFieldEditor(
            td, items, updates, inserts, mode,
            documents::EndValueColumns(
                {entry.doc.docType, entry.doc.tempNumber, version, currency, rate}, edits)))
        throw std::runtime_error("the end-value item of " + code + " not stored");
}

EntryHeader EuroInvoiceWithItems(core::Td& td, std::vector<EndValueItem> items) {
    return {.type = "EBD",
            .columns = {{"DEVIZANEM", "EUR"}, {"ARFOLYAM", "400"}},
            .inEntry = [&td, items = std::move(items)](EntryStore& entry) {
                entry.pickCustomer("V000001");
                for (const EndValueItem& item : items)
                    StoreEndValueItem(td, entry, item.code, item.sign, item.amount);
            }};
}

// ---- September

namespace {

// An offsetting of the partner's two documents in forints on the date; the balance document's
// number, which must be of the type.
std::string offsetPair(finance::TP& P, const std::string& partner, const std::string& debitNumber,
                       const std::string& creditNumber, const std::string& date,
                       const std::string& balanceType) {
    const finance::OffsetResult result =
        OffsetDocuments(P, partner, "HUF", {debitNumber}, {creditNumber}, date);
    if (result.BalanceType != balanceType)
        throw std::runtime_error("the offsetting to " + balanceType);
    return result.BalanceBizonylat;
}

// A line of the desk settling the document as the picker fills it, received or paid out, with
// "Sconto kiegyenlítés" ticked when discount, in the document's currency (a conversion to the
// forint desk when deskAmount is given); the voucher's number.
std::string deskLine(finance::TP& P, const std::string& type, const std::string& number,
                     const std::string& date, const std::string& value,
                     finance::CashDirection direction, bool discount = false,
                     const std::string& deskAmount = {}) {
    finance::CashEntry cash = CashLineSettling(P.td(), type, number);
    cash.Direction = direction;
    cash.Teljkelt = date;
    cash.Szoveg = cash.Szamlaszam + " sz. " + type;
    cash.Ertek = value;
    cash.Sconto = discount;
    if (!deskAmount.empty()) {
        cash.Conversion = true;
        cash.DeskAmount = deskAmount;
        cash.Rate = "400";
    }
    std::string refusal;
    const auto voucher = finance::StoreCashLine(P, finance::OfferedCashDesks(P.td()).front(), cash,
                                                core::EditMode::Insert, nullptr, &refusal);
    if (!voucher)
        throw std::runtime_error("the desk's line of " + type + " " + number + ": " + refusal);
    return voucher->Pbizonylat;
}

}  // namespace

SeptemberHistory StoreSeptember(finance::TP& P) {
    core::Td& td = P.td();
    StoredDocuments docs(td);
    const std::string year = td.WorkingYear;
    const auto day = [&year](const std::string& monthDay) { return year + "." + monthDay; };
    const auto service = [](double net) { return std::vector<EntryLine>{{"S001", 1, net}}; };
    const core::MessageSinkInstallation quiet([](const std::string&) {});
    const core::ChoiceAskerInstallation yes(
        [](const std::string&, int, const core::TmsgButtons&) { return 0; });
    SeptemberHistory s;

    // Delta buys for 20 000 (25 400) and sells for 4 000 (5 080): offset, it owes 20 320 (KE+);
    // 8 000 of it paid at the desk, 10 000 by bank, 2 320 open.
    s.deltaSale = docs.store({.customer = "S000002", .date = day("09.01")}, service(20000));
    s.deltaPurchase =
        docs.store({.type = "BBK", .customer = "S000002", .date = day("09.01")}, service(4000));
    s.owedByDelta = offsetPair(P, "S000002", s.deltaSale, s.deltaPurchase, day("09.02"), "KE+");
    s.owedByDeltaDesk =
        deskLine(P, "KE+", s.owedByDelta, day("09.03"), "8000", finance::CashDirection::Receipt);
    StoreBankItem(P, "KE+", s.owedByDelta, 10000, day("09.04"), "901");
    // Delta buys for 3 000 (3 810) and sells for 10 000 (12 700): offset, it is owed 8 890
    // (KE-); 3 000 paid out at the desk, 4 000 by bank, 1 890 still owed to it.
    s.deltaSale2 = docs.store({.customer = "S000002", .date = day("09.05")}, service(3000));
    s.deltaPurchase2 =
        docs.store({.type = "BBK", .customer = "S000002", .date = day("09.05")}, service(10000));
    s.owedToDelta = offsetPair(P, "S000002", s.deltaSale2, s.deltaPurchase2, day("09.06"), "KE-");
    s.owedToDeltaDesk =
        deskLine(P, "KE-", s.owedToDelta, day("09.07"), "3000", finance::CashDirection::Payment);
    StoreBankItem(P, "KE-", s.owedToDelta, 4000, day("09.08"), "902", false);

    // Alfa: 1 000 EUR at 400 (1 270 EUR gross) with a 2 % cash discount typed in the header: the
    // invoice asks 1 244.60 EUR, which Alfa pays at the forint desk (497 840 forints).
    EntryHeader euro = EuroInvoiceWithItems(td, {});
    euro.date = day("09.10");
    euro.columns.emplace_back("SCONTO", "2");
    s.euroDiscount = docs.store(euro, service(1000));
    s.euroDiscountDesk = deskLine(P, "EBD", s.euroDiscount, day("09.12"), "1244.60",
                                  finance::CashDirection::Receipt, false, "497840");

    // Kovács: 6 063 net (7 700 gross) twice, each paid 8 000 with "Sconto kiegyenlítés" ticked,
    // at the desk and by bank: no discount, 300 owed back on each.
    for (std::string* number : {&s.overpaidAtDesk, &s.overpaidByBank})
        *number = docs.store({.customer = "V000003", .date = day("09.14")}, service(6063));
    deskLine(P, "EBN", s.overpaidAtDesk, day("09.15"), "8000", finance::CashDirection::Receipt,
             true);
    StoreBankItem(P, "EBN", s.overpaidByBank, 8000, day("09.15"), "903", true, true);

    // Béta: 10 000 (12 700) by transfer, 5 000 paid by bank, then stored again as a cash invoice
    // of the same: its voucher takes the 7 700 open.
    s.cashVersion = docs.store({.customer = "V000002", .date = day("09.20")}, service(10000));
    StoreBankItem(P, "EBN", s.cashVersion, 5000, day("09.21"), "904");
    docs.storeVersion({.customer = "V000002", .date = day("09.20"), .payMode = "1"}, s.cashVersion,
                      2, service(10000));
    s.cashVersionVoucher = firstValue(td,
                                      "select max(PBIZONYLAT) from PENZUGY where PTIPUS = 'PP+' "
                                      "and FTIPUS = 'EBN' and FBIZONYLAT = :b",
                                      {{"b", s.cashVersion}});
    return s;
}

// ---- Single business steps as their forms make them

std::string StoreStocktaking(core::Td& td, const std::string& warehouse, const std::string& cutoff,
                             const std::map<std::string, std::string>& counted) {
    return StoreStocktakingWhile(td, warehouse, cutoff, counted, {});
}

std::string SpreadReceiptCost(core::Td& td, const std::string& type, const std::string& receipt,
                              const std::string& date, const std::string& code,
                              const std::string& amount) {
    // The costs go onto the version in force, as the receipt's list opens the cost form on
    // it: a replaced version's lines are out of the book.
    const std::string version = firstValue(
        td, "select VERZIO from FORGFEJ where TIPUS = :t and BIZONYLAT = :b and AKTIV = 'I'",
        {{"t", type}, {"b", receipt}});
    const orders::ReceiptKey key{type, receipt, version.empty() ? 1 : std::stoi(version)};
    orders::CostEntry cost;
    cost.TeljKelt = date;
    cost.Kod = code;
    cost.Elojel = "+";
    cost.Devizanem = "HUF";
    cost.Arfolyam = "1";
    // The code's VAT, as the cost entry's code look-up fills it.
    cost.AfaKulcs = firstValue(td, "select AFAKULCS from SZ_BESZKTG where KOD = :k", {{"k", code}});
    const std::string multiplier =
        firstValue(td, "select AFASZORZO from SZ_BESZKTG where KOD = :k", {{"k", code}});
    cost.AfaSzorzo = multiplier.empty() ? 0 : std::stod(multiplier);
    cost.Ertek = amount;
    cost.FtErtek = amount;
    const core::CollectedErrors faults = orders::CheckCostEntry(td, cost);
    if (!faults.lines().empty()) return faults.lines().front();
    if (const auto refusal = orders::StoreCostItem(td, key, cost)) return *refusal;
    const auto header = orders::ReadReceiptCostHeader(td, key);
    if (!header) return "no cost header";
    if (const auto refusal = orders::SpreadReceiptCosts(td, key, *header)) return *refusal;
    return {};
}

std::string StoreCurrencyBankItem(finance::TP& P, const std::string& type,
                                  const std::string& number, double amount, double rate,
                                  const std::string& date, const std::string& statement,
                                  bool discount) {
    core::Td& td = P.td();
    finance::BankEntry e = bankLineSettling(td, type, number, date, statement, true, discount);
    e.Devizanem = documentHeaderValue(td, type, number, "DEVIZANEM");
    e.Ertek = text::formatFloat("0.##", amount);
    e.PErtek = text::formatFloat("0", core::RoundHalfAway(amount * rate));
    e.Arfolyam = text::formatFloat("0.####", rate);
    e.UgyfelNev = firstValue(td, "select NEV from UGYFEL where KOD = :k", {{"k", e.UgyfelKod}});
    return storeCheckedBankLine(P, e, "currency bank item");
}

finance::OffsetResult OffsetDocuments(finance::TP& P, const std::string& partner,
                                      const std::string& currency,
                                      const std::vector<std::string>& debitNumbers,
                                      const std::vector<std::string>& creditNumbers,
                                      const std::string& date) {
    finance::OffsetHeader header;
    header.Teljkelt = date;
    header.Fizhatido = date;
    header.Ugyfelkod = partner;
    header.Devizanem = currency;
    const auto pick = [&](finance::OffsetSide side, const std::vector<std::string>& numbers) {
        std::vector<finance::Aszamla> out;
        double total = 0;
        for (const std::string& number : numbers) {
            bool offered = false;
            for (const finance::OffsetLine& line :
                 finance::OfferedDocuments(P, side, partner, currency))
                if (line.Doc.Bizonylat == number && !offered) {
                    out.push_back(line.Doc);
                    total += line.Doc.Brutto;
                    offered = true;
                }
            if (!offered) throw std::runtime_error("the offsetting does not offer " + number);
        }
        return std::pair{out, total};
    };
    const auto [debit, debitTotal] = pick(finance::OffsetSide::Debit, debitNumbers);
    const auto [credit, creditTotal] = pick(finance::OffsetSide::Credit, creditNumbers);
    const std::string refusal = finance::CheckOffsetting(P, header, true, debitTotal, creditTotal);
    if (!refusal.empty()) throw std::runtime_error("the offsetting's check: " + refusal);
    const auto result = finance::StoreOffsetting(P, header, debit, credit,
                                                 {[] { return false; }, [](const std::string&) {}});
    if (!result) throw std::runtime_error("the offsetting was not stored");
    return *result;
}

// ---- Settlings, write-offs and bank stornos as their forms make them

std::string SettleListedDocuments(
    core::Td& td, const std::string& partner, const std::string& currency, const std::string& date,
    const std::vector<std::pair<std::string, std::string>>& documents) {
    if (const std::string refusal = finance::SettleListingRefusal(partner, currency);
        !refusal.empty())
        return refusal;
    const auto found = finance::FindSettlePartner(td, partner);
    if (!found) return "no partner " + partner;
    const finance::SettleListing listing = finance::ListSettling(td, partner, currency);
    std::vector<finance::SettleDocument> ticked;
    if (documents.empty()) ticked = listing.Documents;
    for (const auto& [type, number] : documents) {
        bool listed = false;
        for (const finance::SettleDocument& d : listing.Documents)
            if (d.Tipus == type && d.Bizonylat == number && !listed) {
                ticked.push_back(d);
                listed = true;
            }
        if (!listed) return "the settling does not list " + type + " " + number;
    }
    // The balance question weighs the ticked lines' sums; it is answered yes.
    const finance::SettleHeader header{partner, found->Nev, currency, date};
    if (!finance::SettleDocuments(td, header, ticked))
        throw std::runtime_error("the settling's counter gave no number");
    return {};
}

std::string WriteOffReceivable(finance::TP& P, const std::string& type, const std::string& number,
                               const std::string& dueUntil, const std::string& date) {
    core::Td& td = P.td();
    const finance::WriteOffTypes types = finance::LoadWriteOffTypes(td);
    const finance::WriteOffType* chosen = nullptr;
    for (const finance::WriteOffType& t : types.Customer)
        if (t.Kod == type) chosen = &t;
    if (!chosen) return "the write-off does not offer the type " + type;
    // The picker's rows; the one of the document is clicked and its invoice number shown.
    const core::PickFilter filter = finance::WriteOffPickFilter(type, dueUntil, "");
    db::Statement pick(td.db1, "select BIZONYLAT, SZAMLASZAM from FORGFEJ " + filter.where);
    for (const auto& [name, value] : filter.values) pick.setParam(name, value);
    pick.open();
    std::string invoiceNumber;
    while (pick.fetch())
        if (text::trim(pick.value(0).asString()) == number && invoiceNumber.empty())
            invoiceNumber = text::trim(pick.value(1).asString());
    pick.close();
    if (invoiceNumber.empty()) return "the write-off's picker does not offer " + number;
    // "Leírás": the invoice of the number shown, its balance as it is now.
    const auto invoice = finance::FindWriteOffInvoice(P, type, invoiceNumber);
    if (!invoice) return finance::kpleirNotFound + type + "/" + invoiceNumber;
    if (invoice->Balance < finance::kpleirLeastBalance) return finance::kpleirNothingOpen;
    if (!finance::WriteOff(P, *invoice, finance::WriteOffKind(chosen->Tartozik), date, number))
        throw std::runtime_error("the write-off's counter gave no number");
    return {};
}

std::string StornoBankItem(finance::TP& P, const std::string& statement) {
    core::Td& td = P.td();
    finance::BankSearch search;
    search.BankKod = "1";
    search.NumberFrom = search.NumberTo = statement;
    db::Query rows(td.db1);
    finance::SearchBankItems(rows, search);
    if (rows.Eof()) return "the bank entry does not list " + statement;
    const finance::BankItemKey key = finance::BankItemFromRow(rows).Key;
    rows.Close();
    const finance::StornoPlan plan = finance::PlanBankItemStorno(td, key);
    if (!plan.Refusal.empty()) return plan.Refusal;
    finance::SetBankItemStorno(P, key, plan.NewMark);
    return {};
}

// ---- Master data as its editor stores it (the euro desk and the supplier side)

void StoreCodeTableRow(core::Td& td, const std::string& table,
                       const std::vector<std::pair<std::string, std::string>>& typed) {
    const std::string name = core::checkedSqlName(table);
    const std::optional<core::TableCatalogueRow> catalogue = core::ReadTableCatalogue(td, name);
    db::UpdateSql update;
    db::Query rows(td.db1, "q_torzs");
    rows.SetUpdateObject(&update);
    rows.SetCachedUpdates(true);
    rows.SQL().Assign(masterdata::BrowseQuery(name, "", ""));
    rows.Open();
    int keys = catalogue ? catalogue->keyCount : 1;
    td.BuildUpdateSQL(name, rows, keys);
    const std::string keyField = rows.Fields(0).FieldName();
    std::vector<std::string> messages;
    const core::MessageSinkInstallation shown(
        [&messages](const std::string& m) { messages.push_back(m); });
    rows.OnNewRecord = [&](db::Dataset& row) { masterdata::FillNewRow(row, name, "", keyField); };
    rows.BeforePost = [&](db::Dataset& row) {
        if (catalogue) masterdata::ApplyKeyRules(td, *catalogue, name, row, "");
        masterdata::StampRow(td, row);
        core::Td::PostViaUpdateSQL(row);
    };
    rows.Append();
    for (const auto& [column, value] : typed) rows.FieldByName(column).SetAsString(value);
    try {
        rows.Post();
    } catch (const SilentAbort&) {
        throw std::runtime_error("the " + table + " row: " +
                                 (messages.empty() ? std::string("refused") : messages.front()));
    }
}

// ---- Customer orders as the order list makes them

std::vector<EntryLine> BaseEntryLines(core::Td& td, const std::string& type,
                                      const std::string& number, int version,
                                      const std::function<double(double)>& typed) {
    std::vector<EntryLine> lines;
    db::Statement s(td.db1,
                    "select ARUKOD, MENNYISEG, INPUTAR, RAKTAR, ENGEDMENY from FORGSOR where TIPUS "
                    "= :t and BIZONYLAT = :b and VERZIO = :v order by TETELSOR");
    s.setParam("t", type);
    s.setParam("b", number);
    s.setParam("v", version);
    s.open();
    while (s.fetch()) {
        EntryLine l;
        l.article = s.value(0).asString();
        l.quantity = typed ? typed(s.value(1).asDouble()) : s.value(1).asDouble();
        l.price = s.value(2).isNull() ? 0 : s.value(2).asDouble();
        l.warehouse = s.value(3).asString();
        l.discount = s.value(4).isNull() ? 0 : s.value(4).asDouble();
        l.articleVat = true;
        if (l.quantity > 0) lines.push_back(l);
    }
    s.close();
    return lines;
}

orders::AutoReservationResult ReserveOrderAutomatically(core::Td& td, const std::string& order,
                                                        int version, bool keepRemainders) {
    if (!core::SetDocLock(td, true, "EBR", order, version)) {
        orders::AutoReservationResult taken;
        taken.outcome = orders::AutoReservationOutcome::Taken;
        return taken;
    }
    orders::AutoReservationResult result;
    try {
        result = orders::ReserveOrderStock(td, {"EBR", order, version, "EBF", keepRemainders});
    } catch (...) {
        core::SetDocLock(td, false, "EBR", order, version);
        throw;
    }
    // "&OK" closes the panel: the order version's lock is given back.
    core::SetDocLock(td, false, "EBR", order, version);
    return result;
}

std::string ReserveOrderByHand(core::Td&, StoredDocuments& docs, EntryHeader header,
                               const std::vector<EntryLine>& lines, const std::string& order,
                               int version) {
    header.type = "EBF";
    header.baseType = "EBR";
    header.baseNumbers = {order};
    header.consumption = core::ReservationConsumption("EBR", order, version);
    const std::string number = docs.store(header, lines);
    if (number.empty() || number == core::NoDocNumber) return {};
    return number;
}

std::string ConvertReservations(core::Td& td, StoredDocuments& docs, const std::string& item,
                                EntryHeader header, const std::vector<EntryLine>& lines,
                                const std::vector<std::string>& reservations, bool keepRemainders,
                                std::string* refusal) {
    const orders::VrendConversion* conversion = orders::VrendConversionOfItem(item);
    if (!conversion) throw std::runtime_error("no conversion " + item);
    // The selected rows' keys, as the list hands them over: each at its version in force.
    documents::TSzelekted sources;
    for (const std::string& number : reservations) {
        const std::string inForce = firstValue(td,
                                               "select max(VERZIO) from FORGFEJ where TIPUS = "
                                               "'EBF' and BIZONYLAT = :b and AKTIV = 'I'",
                                               {{"b", number}});
        if (inForce.empty()) {
            if (refusal) *refusal = "no reservation in force";
            return {};
        }
        sources.push_back({"EBF", number, std::stoi(inForce)});
    }
    header.type = conversion->targetType;
    header.baseType = "EBF";
    header.baseNumbers = reservations;
    header.consumption = orders::ConversionConsumption(*conversion, sources,
                                                       [keepRemainders] { return keepRemainders; });
    const std::string number = docs.store(header, lines);
    if (number.empty() || number == core::NoDocNumber) {
        if (refusal) *refusal = "not stored";
        return {};
    }
    return number;
}

std::string StoreStocktakingWhile(core::Td& td, const std::string& warehouse,
                                  const std::string& cutoff,
                                  const std::map<std::string, std::string>& counted,
                                  const std::function<void()>& beforePosting) {
    stock::PreparationRequest request;
    request.warehouse = warehouse;
    request.kind = 'L';
    request.cutoffDate = cutoff;
    request.countTimes = "1";
    const stock::PreparationResult prepared = stock::RunPreparation(td, request);
    if (prepared.stopped) throw std::runtime_error("the stocktaking's preparation stopped");
    if (prepared.markPrinted)
        stock::MarkCountPrinted(td, warehouse, request.kind, prepared.firstNumber,
                                prepared.lastNumber);
    db::Statement tickets(td.db1,
                          "select BIZONYLAT, ARUKOD from LELTAR where RAKTAR = :r and "
                          "ARUKOD is not null order by BIZONYLAT");
    tickets.setParam("r", warehouse);
    tickets.open();
    std::vector<std::pair<std::string, std::string>> lines;
    while (tickets.fetch())
        lines.emplace_back(tickets.value(0).asString(), tickets.value(1).asString());
    tickets.close();
    for (const auto& [ticket, article] : lines) {
        stock::CountLineEntry entry;
        entry.warehouse = warehouse;
        entry.mode = stock::FirstCountMode;
        entry.countTimes = 1;
        entry.ticket = ticket;
        entry.storedArticle = article;
        entry.article = article;
        const auto it = counted.find(text::trim(article));
        entry.quantityText = it == counted.end() ? "0" : it->second;
        if (!stock::StoreCountLine(td, entry).stored)
            throw std::runtime_error("the count of " + article + " refused");
    }
    // The tickets list the articles with stock on hand today; goods found of an article
    // without a ticket (its stock below zero today, say) are written on a line the counter
    // adds, as a counter does with goods the tickets do not name.
    for (const auto& [article, quantity] : counted) {
        const bool onTicket = std::any_of(lines.begin(), lines.end(), [&](const auto& line) {
            return text::trim(line.second) == article;
        });
        if (onTicket || std::stod(quantity) == 0) continue;
        stock::CountLineEntry entry;
        entry.warehouse = warehouse;
        entry.mode = stock::FirstCountMode;
        entry.countTimes = 1;
        entry.newLine = true;
        entry.article = article;
        entry.quantityText = quantity;
        if (!stock::StoreCountLine(td, entry).stored)
            throw std::runtime_error("the added count of " + article + " refused");
    }
    if (beforePosting) beforePosting();
    const stock::WarehouseCheck check = stock::CheckEvaluationWarehouse(td, warehouse);
    if (!check.count) throw std::runtime_error("the evaluation: " + check.message);
    const stock::EvaluationResult result =
        stock::RunEvaluation(td, {*check.count, stock::PriceChoice::Average, true});
    if (result.stopped) throw std::runtime_error("the stocktaking's posting stopped");
    return result.shortageNumber;
}

}  // namespace zerib::test

// The transfer list's pair storno, reached from the stored histories.
#include "documents/rkozistorno.h"
#include "stock/rkozi.h"

namespace zerib::test {

std::string StornoTransferPair(core::Td& td, const std::string& type, const std::string& number) {
    return stock::StornoDocumentPair(
        td, type, stock::CounterTypeOf(td, type), number, 1,
        [](core::Td& t, const std::string& side, const std::string& doc, int version,
           const std::string& given) {
            return documents::StornoTransferDocument(
                t, side, doc, version, given, documents::TransferStornoScope::CallerTransaction);
        });
}

}  // namespace zerib::test
