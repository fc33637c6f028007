/*
 * Keeps the prices of one edited row in step by hanging a rule on each input column. A rule reads
 * its neighbours with number and text and writes results with put, which fires the next column's
 * rule, or with putQuietly, which stops the chain there. InstallPriceRules sets the rules on the
 * template q_artorzs and AttachPriceRules copies them to the dataset being edited; each rule finds
 * its row through the field it is given. Columns missing from a dataset read as 0 or empty text
 * and are skipped on writing.
 */
#include "arszabaly.h"

#include <string>
#include <utility>

#include "arak.h"
#include "core/altproc.h"
#include "core/amounts.h"
#include "core/customerlookups.h"
#include "core/dat.h"
#include "platform/db/dataset.h"
#include "platform/text/utf8.h"

namespace zerib::masterdata {

namespace {

using Rule = void (*)(core::Td&, db::Field&);

double whole(double x) {
    return static_cast<double>(core::RoundHalfAway(x));
}

double cents(double x) {
    return core::RoundDecimals(2, x);
}

// A column's number in the row being edited; an absent column or NULL reads as 0.
double number(const db::Dataset& rows, std::string_view column) {
    const db::Field* f = rows.FindField(column);
    return f ? f->AsFloat() : 0.0;
}

// Writes a column the row has (its rule fires); a column the row lacks is left alone.
void put(db::Dataset& rows, std::string_view column, double value) {
    if (db::Field* f = rows.FindField(column)) f->SetAsFloat(value);
}

// The same write with the column's own rule held back, so two rules do not call each other.
void putQuietly(db::Dataset& rows, std::string_view column, double value) {
    db::Field* f = rows.FindField(column);
    if (!f) return;
    db::ValidatorSuspension suspended(*f);
    f->SetAsFloat(value);
}

std::string text(const db::Dataset& rows, std::string_view column) {
    const db::Field* f = rows.FindField(column);
    return f ? f->AsString() : std::string();
}

// The firm's own multiplier of a wholesale price. A row that has none yet (a new row, an
// old row from before the column) keeps the group margin alone rather than a price of 0.
double ownMultiplier(const db::Dataset& rows) {
    const double m = number(rows, "SZORZO");
    return m > 0 ? m : 1.0;
}

// Rounds to the decimals of the column's display mask, so ApplyPriceDisplayFormats has to run
// before the mask can have an effect. A missing column or an empty mask gives -1 and the value
// passes unrounded.
double roundedAsShown(const db::Dataset& rows, std::string_view column, double value) {
    const db::Field* f = rows.FindField(column);
    const int decimals = f ? MaskDecimals(f->DisplayFormat()) : -1;
    return decimals < 0 ? value : core::RoundDecimals(decimals, value);
}

void onDevbeszar(core::Td& td, db::Field& f) {
    const double price = f.AsFloat();
    if (price == 0) return;
    db::Dataset& rows = f.DataSet();
    const CurrencyPurchase p =
        ConvertCurrencyPurchase(td, text(rows, "DEVIZANEM"), text(rows, "MIKORTOL"), price);
    // The rate goes first because its rule writes an unrounded list price; the next write replaces
    // that with the converted list price rounded as shown.
    put(rows, "ARFOLYAM", p.rate);
    put(rows, "BESZLISTA",
        p.purchaseList == 0 ? 0.0 : roundedAsShown(rows, "BESZLISTA", p.purchaseList));
    if (td.FirmPriceMultiplier && !core::IsForintCurrency(text(rows, "DEVIZANEM")))
        put(rows, "DEVSZORZO", p.rate);
}

void onArfolyam(core::Td&, db::Field& f) {
    db::Dataset& rows = f.DataSet();
    const double price = number(rows, "DEVBESZAR");
    if (f.AsFloat() == 0 || price == 0) return;
    put(rows, "BESZLISTA", price * f.AsFloat());
}

// With the firm multiplier the purchase price is list times EBESZORZO and the discount is not
// used. Otherwise a list price of 200 with a discount of 15 gives 170.
void onBeszlista(core::Td& td, db::Field& f) {
    const double list = f.AsFloat();
    if (list <= 0) return;
    db::Dataset& rows = f.DataSet();
    const double discount = number(rows, "ENGEDMENY");
    if (td.FirmPriceMultiplier)
        put(rows, "BESZAR", cents(list * number(rows, "EBESZORZO")));
    else if (discount > 0)
        put(rows, "BESZAR", cents(list * (1 - discount / 100)));
    else
        put(rows, "BESZAR", cents(list));
}

void onEngedmeny(core::Td&, db::Field& f) {
    db::Dataset& rows = f.DataSet();
    const double list = number(rows, "BESZLISTA");
    if (f.AsFloat() <= 0 || list <= 0) return;
    put(rows, "BESZAR", cents((1 - f.AsFloat() / 100) * list));
}

void onEbeszorzo(core::Td& td, db::Field& f) {
    if (!td.FirmPriceMultiplier || f.AsFloat() <= 0) return;
    db::Dataset& rows = f.DataSet();
    put(rows, "BESZAR", cents(number(rows, "BESZLISTA") * f.AsFloat()));
}

// Sale prices are rounded after the margin and again after the multiplier: a purchase price of 102
// with ARRES 25 gives 127.5, rounded to 128, and SZORZO 1.1 then gives 140.8, rounded to 141.
// ELADARK takes only its own margin ARRESK.
void onBeszar(core::Td& td, db::Field& f) {
    db::Dataset& rows = f.DataSet();
    const double purchase = f.AsFloat();
    double sale = whole(purchase * (1 + number(rows, "ARRES") / 100));
    if (td.FirmPriceMultiplier) sale = whole(sale * ownMultiplier(rows));
    put(rows, "ELADAR", sale);
    put(rows, "ELADARK", whole(purchase * (1 + number(rows, "ARRESK") / 100)));
}

// Writing ELADAR fires onEladar, which under the firm multiplier writes SZORZO back from the
// rounded price. With BESZAR 100, ARRES 20 and SZORZO 1.234 the price is 148 and SZORZO becomes
// 148/120, about 1.2333.
void onSzorzo(core::Td&, db::Field& f) {
    if (f.AsFloat() == 0) return;
    db::Dataset& rows = f.DataSet();
    put(rows, "ELADAR",
        whole((1 + number(rows, "ARRES") / 100) * number(rows, "BESZAR") * f.AsFloat()));
}

void onCcszorzo(core::Td&, db::Field& f) {
    if (f.AsFloat() == 0) return;
    db::Dataset& rows = f.DataSet();
    put(rows, "ELADARK",
        whole((1 + number(rows, "ARRESK") / 100) * number(rows, "BESZAR") * f.AsFloat()));
}

// Both partners are written quietly; otherwise ELADARB would recompute this net price from its
// rounded gross, and SZORZO would compute it again. A base of 0 gives SZORZO 0 instead of a
// division by zero.
void onEladar(core::Td& td, db::Field& f) {
    db::Dataset& rows = f.DataSet();
    const double sale = f.AsFloat();
    putQuietly(rows, "ELADARB", whole(sale * (1 + PriceRowVatRate(td, rows))));
    if (td.FirmPriceMultiplier && rows.FindField("SZORZO")) {
        const double base = number(rows, "BESZAR") * (1 + number(rows, "ARRES") / 100);
        putQuietly(rows, "SZORZO", base == 0 ? 0.0 : sale / base);
    }
}

// The net price keeps two decimals: a gross of 1000 at a rate of 0.27 gives 787.40. It is written
// quietly so that onEladar does not recompute the gross just entered.
void onEladarb(core::Td& td, db::Field& f) {
    db::Dataset& rows = f.DataSet();
    putQuietly(rows, "ELADAR", cents(f.AsFloat() / (1 + PriceRowVatRate(td, rows))));
}

// A plain put is enough here, since ELADARKB has no rule in the table below and cannot feed back.
void onEladark(core::Td& td, db::Field& f) {
    db::Dataset& rows = f.DataSet();
    put(rows, "ELADARKB", whole((1 + PriceRowVatRate(td, rows)) * f.AsFloat()));
}

}  // namespace

// The joined ERTEK is the starting value and stands when the code or the day is blank. The lookup
// works on a local copy of the code, so the row's AFAKULCS is not changed.
double PriceRowVatRate(core::Td& td, const db::Dataset& row, const std::string& day) {
    double rate = number(row, "ERTEK");
    std::string code = text::trim(text(row, "AFAKULCS"));
    const std::string on = text::trim(day.empty() ? text(row, "MIKORTOL") : day);
    if (!code.empty() && !on.empty()) core::VatCodeAtDate(td, on, code, rate, "", "");
    return rate;
}

int MaskDecimals(std::string_view mask) {
    if (mask.empty()) return -1;
    const std::size_t point = mask.find('.');
    if (point == std::string_view::npos) return 0;
    int decimals = 0;
    // Only digit places count, so a literal suffix after them adds nothing: "0.00 x" gives 2.
    for (char c : mask.substr(point + 1))
        if (c == '0' || c == '#') ++decimals;
    return decimals;
}

void InstallPriceRules(core::Td& td) {
    const std::pair<std::string_view, Rule> rules[] = {
        {"DEVBESZAR", onDevbeszar}, {"ARFOLYAM", onArfolyam},  {"BESZLISTA", onBeszlista},
        {"ENGEDMENY", onEngedmeny}, {"BESZAR", onBeszar},      {"SZORZO", onSzorzo},
        {"CCSZORZO", onCcszorzo},   {"ELADAR", onEladar},      {"ELADARB", onEladarb},
        {"ELADARK", onEladark},     {"EBESZORZO", onEbeszorzo}};
    // The validators hold td by reference, so td must outlive every dataset the rules are copied
    // to.
    for (const auto& [column, rule] : rules)
        td.q_artorzs.FieldByName(column).OnValidate = [&td, rule](db::Field& f) { rule(td, f); };
}

void AttachPriceRules(core::Td& td, db::Dataset& rows) {
    InstallPriceRules(td);
    db::CopyFieldValidators(rows, td.q_artorzs);
}

void ApplyPriceDisplayFormats(core::Td& td, db::Dataset& rows) {
    for (db::Field* f : rows.fieldList())
        if (const db::Field* model = td.q_artorzs.FindField(f->FieldName()))
            f->SetDisplayFormat(model->DisplayFormat());
}

}  // namespace zerib::masterdata
