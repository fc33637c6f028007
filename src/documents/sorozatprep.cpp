#include <array>
#include <chrono>
#include <optional>
#include <set>
#include <utility>

#include "core/altproc.h"
#include "core/amounts.h"
#include "core/apphooks.h"
#include "core/bizonylatszam.h"
#include "core/customerlookups.h"
#include "core/dat.h"
#include "core/docroutines.h"
#include "documents/bizfellines.h"
#include "documents/dat2.h"
#include "documents/sorozat.h"
#include "platform/db/statement.h"
#include "platform/text/datetimeformat.h"
#include "platform/text/numparse.h"
#include "platform/text/utf8.h"

namespace zerib::documents {

namespace {

using core::Td;

std::string cut(const std::string& text, std::size_t characters) {
    const std::u32string chars = text::decodeUtf8(text);
    return chars.size() <= characters ? text : text::encodeUtf8(chars.substr(0, characters));
}

std::string addDays(const std::string& date, int days) {
    const std::chrono::sys_days d =
        std::chrono::sys_days{core::DotDateToDate(date)} + std::chrono::days{days};
    return text::formatDateTime("yyyy.mm.dd", std::chrono::year_month_day{d});
}

void set(db::Query& insert, const char* column, db::Value value) {
    insert.ParamByName(column).SetValue(std::move(value));
}

bool emptyParam(db::Query& insert, const char* column) {
    return text::trim(insert.ParamByName(column).AsString()).empty();
}

// The values every draft header gets, whatever it was copied from.
void setDraftValues(Td& td, db::Query& insert, const SeriesRun& run, const DrawnNumber& number,
                    const std::string& performance, const std::string& due) {
    set(insert, "TIPUS", kDraftType);
    set(insert, "BIZONYLAT", number.number);
    set(insert, "SZAMLASZAM", number.number);
    set(insert, "SORSZAM", number.counter);
    set(insert, "VERZIO", 1);
    set(insert, "TELJKELT", performance);
    set(insert, "AFAKELT", performance);
    set(insert, "AFAHONAP", performance.substr(0, 7));
    set(insert, "SZAMLAKELT", run.invoiceDate);
    set(insert, "FIZHATIDO", due);
    set(insert, "NYOMTPELD", 1);
    set(insert, "BIZKELT", core::TodayText());
    set(insert, "BIZTIME", text::formatDateTime("hh:nn:ss", text::now()));
    set(insert, "KULDID", "");
    // A copy would carry a lock the prototype may hold.
    set(insert, "FOGLALT", "");
    set(insert, "ATAD", 0);
    set(insert, "JUZER", td.LoginUserCode);
    set(insert, "AKTIV", "I");
    set(insert, "EV", td.WorkingYear);
    set(insert, "SZAMLAJEL", " ");
    set(insert, "KOMMENT", run.nameOnInvoice ? run.seriesName : std::string());
    set(insert, "PROJECT", run.newSeriesCode);
    // A series invoice is an ordinary invoice of its own: whatever delivery notes its
    // prototype collected or invoice it corrected are the prototype's.
    set(insert, "GYUJTOSZAMLA", "N");
    set(insert, "SZALLEVSZ", "");
    set(insert, "HELYESBITO", "");
    set(insert, "ALAPBIZSZ", "");
    // A draft moves no goods: its stock direction is its own type's (filled by the header's
    // insert trigger), not the invoice's it was copied from.
    set(insert, "KESZLIRANY", db::Value());
    set(insert, "RKESZLET", db::Value());
    const std::optional<int> rounding = text::tryToInt(text::trim(td.CegValue("KEREKERTHUF")));
    set(insert, "KEREKINPUT", rounding ? db::Value(*rounding) : db::Value());
    set(insert, "KEREKNETTO", rounding ? db::Value(*rounding) : db::Value());
}

constexpr std::array<const char*, 8> kHeaderAddress{"UGYFELKER", "UGYFELKOZTER", "UGYFELKOZJEL",
                                                    "UGYFELHSZ", "UGYFELEP",     "UGYFELLH",
                                                    "UGYFELEM",  "UGYFELAJTO"};
constexpr std::array<const char*, 8> kMasterAddress{"KERULET", "KOZTER",    "KOZJEL", "HSZ",
                                                    "EPULET",  "LEPCSOHAZ", "EMELET", "AJTO"};

// The customer's current name, address and tax number, from a row whose structured address
// columns are named as columnNames gives them (the header's copy or the customer's own).
void setCustomer(db::Query& insert, const db::Dataset& customer,
                 const std::array<const char*, 8>& columnNames) {
    const auto text = [&customer](const char* name) {
        return customer.FieldByName(name).AsString();
    };
    set(insert, "UGYFELNEV", text("NEV"));
    set(insert, "UGYFELNEV2", text("NEV2"));
    set(insert, "UGYFELIRSZ", text("IRSZAM"));
    set(insert, "UGYFELVARO", text("VAROS"));
    set(insert, "UGYFELADO", text("ADOSZAM"));
    for (std::size_t i = 0; i < kHeaderAddress.size(); ++i)
        set(insert, kHeaderAddress[i], text(columnNames[i]));
    std::string street;
    core::AddressLine(customer, street);
    set(insert, "UGYFELUTCA", cut(street, 30));
    set(insert, "SZERZODES", cut(text("SZKOMMENT"), 60));
}

struct LineSums {
    double net = 0, gross = 0;         // of the prototype's lines as they are
    std::optional<double> draftGross;  // of the draft's lines, when a VAT code changed
};

// How a draft's lines are priced: at its own forint decimals, and a draft in a currency at the
// rate of its own performance date, never at the one its prototype was issued at (its lines'
// forint prices follow from their currency prices at that rate, its totals from its lines).
struct DraftPricing {
    HeaderPricing header;
    bool currency = false;
};

// The pricing of the draft whose header is being inserted (its currency, discount, VAT mode
// and decimals set); a currency draft's rate is drawn for the date and set on the header (the
// prototype's kept when no rate is recorded for it).
DraftPricing draftPricing(Td& td, db::Query& insert, const std::string& type,
                          const std::string& date) {
    DraftPricing pricing;
    const db::Param& decimals = insert.ParamByName("KEREKNETTO");
    pricing.header.K = decimals.IsNull() ? 0 : static_cast<int>(decimals.AsInteger());
    const std::string currency = text::trim(insert.ParamByName("DEVIZANEM").AsString());
    if (core::IsForintCurrency(currency)) return pricing;
    pricing.currency = true;
    if (const std::optional<double> drawn = core::FindExchangeRate(td, currency, date))
        set(insert, "ARFOLYAM", *drawn);
    pricing.header.R = insert.ParamByName("ARFOLYAM").AsFloat();
    pricing.header.E2 = insert.ParamByName("ENGEDSZAZ2").AsFloat();
    pricing.header.currencyDecimals = core::RoundingDecimals(td, currency, type);
    const std::string vat = text::trim(insert.ParamByName("AFAS").AsString());
    pricing.header.AFAS = vat.empty() ? "I" : vat;
    return pricing;
}

// The prototype's lines under the draft, the quantity by the factor; a VAT code replaced
// since is followed at the draft's performance date. A currency draft's lines are priced at
// its own rate; every line's amounts are those of its own quantity. The lines name no
// delivery note: those were the prototype's.
LineSums copyLines(Td& td, const SeriesPrototype& prototype, const std::string& draftNumber,
                   double factor, const std::string& performance, const DraftPricing& pricing) {
    db::Query lines(td.db1, "q_forgsor");
    lines.SQL().SetText(kSelectPrototypeLines);
    lines.ParamByName("tipus").SetAsString(prototype.type);
    lines.ParamByName("bizonylat").SetAsString(prototype.number);
    lines.ParamByName("verzio").SetAsInteger(prototype.version);
    lines.Open();
    LineSums sums;
    double draftGross = 0;
    bool changed = false;
    db::Query& insert = td.qi_forgsor;
    for (; !lines.Eof(); lines.Next()) {
        const double price = lines.FieldByName("NETTOAR").AsFloat();
        const double quantity = lines.FieldByName("MENNYISEG").AsFloat();
        double rate = lines.FieldByName("AFASZORZO").AsFloat();
        sums.net += price * quantity;
        sums.gross += price * quantity * (1 + rate);
        insert.Params().ClearValues();
        Td::CopyFieldsToParams(insert, lines);
        set(insert, "TIPUS", kDraftType);
        set(insert, "BIZONYLAT", draftNumber);
        set(insert, "VERZIO", 1);
        set(insert, "ATAD", 0);
        set(insert, "MENNYISEG", quantity * factor);
        const std::string code = text::trim(lines.FieldByName("AFAKULCS").AsString());
        std::string resolved = code;
        double resolvedRate = td.DefaultVatRate;
        if (core::VatCodeAtDate(td, performance, resolved, resolvedRate, "", "") &&
            resolved != code) {
            changed = true;
            rate = resolvedRate;
            set(insert, "AFAKULCS", resolved);
            set(insert, "AFASZORZO", rate);
            set(insert, "BRUTTO", price * quantity * factor * (1 + rate));
        }
        draftGross += price * quantity * factor * (1 + rate);
        LinePrices prices = ReadLinePrices(lines);
        prices.MENNYISEG = quantity * factor;
        prices.AFASZORZO = rate;
        if (pricing.currency) {
            PriceLine(prices, pricing.header, false);
            set(insert, "INPUTAR", prices.INPUTAR);
            set(insert, "ENGERT", prices.ENGERT);
            set(insert, "NETTOAR", prices.NETTOAR);
        }
        ComputeLineAmounts(prices, pricing.header);
        set(insert, "NETTO", prices.NETTO);
        set(insert, "AFA", prices.AFA);
        set(insert, "BRUTTO", prices.BRUTTO);
        for (const char* column : {"EREDET_TIP", "EREDET_BIZ", "EREDET_VER"})
            set(insert, column, db::Value());
        insert.ExecSQL();
    }
    if (changed) sums.draftGross = draftGross;
    return sums;
}

// A draft's value is its gross (BRUTTOERT, BRUTTOFT); what is paid of it, BRUTTO, as the entry
// store writes an invoice's.
void updateGross(Td& td, const std::string& draftNumber, double gross, double payable) {
    db::Statement update(td.db1, kUpdateDraftGross);
    update.setParam("bruttoft", gross);
    update.setParam("bruttoert", gross);
    update.setParam("brutto", payable);
    update.setParam("tipus", kDraftType);
    update.setParam("bizonylat", draftNumber);
    update.execute();
}

struct Template {
    SeriesPrototype prototype;
    std::string lastDraft;
    LineSums sums;
};

// One prototype's draft; nothing when no number could be drawn.
std::optional<Template> prototypeDraft(Td& td, const SeriesRun& run, const std::string& counter,
                                       db::Query& prototypes, const SeriesPrototype& prototype) {
    const auto text = [&prototypes](const char* name) {
        return prototypes.FieldByName(name).AsString();
    };
    const SeriesCoverage cover =
        SeriesCoverageOf(text("SZERZTOL"), text("SZERZIG"), run.periodStart, run.periodEnd);
    db::Transaction transaction(td.db1);
    const std::optional<DrawnNumber> number = DrawSeriesNumber(td, counter, kDraftType);
    if (!number) return std::nullopt;
    const std::string due =
        core::AddDaysToWeekday(run.invoiceDate, DaysBetween(text("SZAMLAKELT"), text("FIZHATIDO")));
    const std::string performance =
        run.performanceOnDueDate && text("TELJKELT") == text("FIZHATIDO") ? due
                                                                          : run.performanceDate;
    db::Query header(td.db1, "q_fejproto");
    header.SQL().SetText(kSelectPrototypeHeader);
    header.ParamByName("tipus").SetAsString(prototype.type);
    header.ParamByName("bizonylat").SetAsString(prototype.number);
    header.ParamByName("verzio").SetAsInteger(prototype.version);
    header.Open();
    db::Query& insert = td.qi_forgfej;
    insert.Params().ClearValues();
    Td::CopyFieldsToParams(insert, header);
    setDraftValues(td, insert, run, *number, performance, due);
    set(insert, "RAKTAR", prototype.type);
    for (const char* column : {"NETTOFT", "NETTOERT", "BRUTTOFT"})
        set(insert, column, header.FieldByName(column).AsFloat() * cover.factor);
    const double gross = header.FieldByName("BRUTTOERT").AsFloat() * cover.factor;
    const auto payable = [&](double amount) {
        return core::RoundForPayment(td, header.FieldByName("SZAMLAKELT").AsString(),
                                     header.FieldByName("FIZMOD").AsString(),
                                     header.FieldByName("DEVIZANEM").AsString(), amount);
    };
    set(insert, "BRUTTO", payable(gross));
    set(insert, "BRUTTOERT", gross);
    set(insert, "ELSZTOL", cover.from);
    set(insert, "ELSZIG", cover.to);
    setCustomer(insert, prototypes, kHeaderAddress);
    if (emptyParam(insert, "MEGJELENES")) set(insert, "MEGJELENES", "PAPER");
    if (emptyParam(insert, "UGYFELADOALANY")) set(insert, "UGYFELADOALANY", text("ADOALANY"));
    const DraftPricing pricing = draftPricing(td, insert, prototype.type, performance);
    insert.ExecSQL();
    Template made{prototype, number->number,
                  copyLines(td, prototype, number->number, cover.factor, performance, pricing)};
    if (pricing.currency)
        Td2(td).UpdateDocumentTotals(kDraftType, number->number, 1);
    else if (made.sums.draftGross)
        updateGross(td, number->number, *made.sums.draftGross, payable(*made.sums.draftGross));
    transaction.commit();
    return made;
}

// A new customer's draft from the template: the last draft's header values, the customer's
// own, and the template prototype's lines. False when no number could be drawn.
bool newCustomerDraft(Td& td, const SeriesRun& run, const std::string& counter,
                      const Template& tmpl, const std::string& finalType, db::Query& customer) {
    const auto text = [&customer](const char* name) {
        return customer.FieldByName(name).AsString();
    };
    const std::string from = text("SZERZTOL");
    const double factor = core::RoundDecimals(
        2, (DaysBetween(from, run.periodEnd) + 1) /
               static_cast<double>(DaysBetween(run.periodStart, run.periodEnd) + 1));
    db::Transaction transaction(td.db1);
    const std::optional<DrawnNumber> number = DrawSeriesNumber(td, counter, kDraftType);
    if (!number) return false;
    const std::string due =
        addDays(run.invoiceDate, static_cast<int>(customer.FieldByName("FIZHATIDO").AsInteger()));
    db::Query last(td.db1, "q_utolso");
    last.SQL().SetText(kSelectLastDraft);
    last.ParamByName("bizonylat").SetAsString(tmpl.lastDraft);
    last.Open();
    db::Query& insert = td.qi_forgfej;
    insert.Params().ClearValues();
    Td::CopyFieldsToParams(insert, last);
    setDraftValues(td, insert, run, *number, due, due);
    set(insert, "RAKTAR", finalType);
    set(insert, "UGYFELKOD", text("KOD"));
    setCustomer(insert, customer, kMasterAddress);
    set(insert, "NETTOFT", tmpl.sums.net * factor);
    set(insert, "NETTOERT", tmpl.sums.net * factor);
    for (const char* column : {"BRUTTOFT", "BRUTTOERT", "BRUTTO"})
        set(insert, column, tmpl.sums.gross * factor);
    set(insert, "ELSZTOL", from);
    set(insert, "ELSZIG", run.periodEnd);
    set(insert, "MEGJELENES", "PAPER");
    set(insert, "UGYFELADOALANY", text("ADOALANY"));
    const DraftPricing pricing = draftPricing(td, insert, tmpl.prototype.type, due);
    insert.ExecSQL();
    const LineSums sums = copyLines(td, tmpl.prototype, number->number, factor, due, pricing);
    // The template's sums are forints: a currency draft's totals are its own lines'.
    if (pricing.currency)
        Td2(td).UpdateDocumentTotals(kDraftType, number->number, 1);
    else if (sums.draftGross)
        updateGross(td, number->number, *sums.draftGross, *sums.draftGross);
    transaction.commit();
    return true;
}

}  // namespace

SeriesPreparation PrepareSeriesDrafts(Td& td, const SeriesRun& run,
                                      const std::vector<SeriesPrototype>& list) {
    SeriesPreparation result;
    const std::string counter = CounterOfDocType(td, kDraftType);
    std::set<std::pair<std::string, std::string>> checked;
    for (const SeriesPrototype& p : list)
        if (p.checked) checked.insert({p.type, p.number});
    db::Query prototypes(td.db1, "q_forgfej");
    OpenSeriesPrototypes(prototypes, run.baseSeries, run.periodStart, run.periodEnd);
    std::optional<Template> tmpl;
    for (; !prototypes.Eof(); prototypes.Next()) {
        SeriesPrototype p;
        p.type = prototypes.FieldByName("TIPUS").AsString();
        p.number = prototypes.FieldByName("BIZONYLAT").AsString();
        p.version = static_cast<int>(prototypes.FieldByName("VERZIO").AsInteger());
        if (!checked.contains({p.type, p.number})) continue;
        tmpl = prototypeDraft(td, run, counter, prototypes, p);
        if (!tmpl) {
            result.stopped = true;
            return result;
        }
        ++result.drafts;
    }
    if (!run.addNewCustomers) return result;
    if (!tmpl) {
        result.newCustomersSkipped = true;
        core::ShowErrorText(kNoTemplateForNewCustomers);
        return result;
    }
    const std::string finalType = list.empty() ? tmpl->prototype.type : list.back().type;
    db::Query customers(td.db1, "q_ujugyfel");
    customers.SQL().SetText(kSelectNewContractCustomers);
    customers.ParamByName("datumtol").SetAsString(run.periodStart);
    customers.ParamByName("datumig").SetAsString(run.periodEnd);
    customers.Open();
    for (; !customers.Eof(); customers.Next()) {
        if (!newCustomerDraft(td, run, counter, *tmpl, finalType, customers)) {
            result.stopped = true;
            return result;
        }
        ++result.drafts;
    }
    return result;
}

}  // namespace zerib::documents
