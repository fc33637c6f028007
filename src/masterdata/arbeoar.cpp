/*
 * Prices one article of an imported price list and stores the result in table AR. Run drives the
 * work: it filters by group, finds the VAT rate, gathers the old price row, the group's margins
 * and the sheet cells, and hands them to ComputeImportPrices, which touches neither the database
 * nor the sheet. The result goes to write as an insert or an update. The rules and the SQL
 * statements are set up once in the constructor and reused for each article. Without apply_, the
 * log and counters are filled just the same, but no price is stored.
 */
#include "masterdata/arbeoar.h"

#include "core/altproc.h"
#include "core/customerlookups.h"
#include "core/dat.h"
#include "masterdata/arak.h"
#include "platform/db/statement.h"
#include "platform/sheet/worksheet.h"
#include "platform/text/datetimeformat.h"
#include "platform/text/floatformat.h"
#include "platform/text/utf8.h"

namespace zerib::masterdata {

namespace {

using core::RoundDecimals;

double rd0(double x) {
    return RoundDecimals(0, x);
}

// Serves the log texts only; stored prices get their own rounding in write.
std::string f(double x) {
    return text::formatFloat("# ### ##0", x);
}

// Only the return value counts; the length, null flag and type filled by ColumnInfo are dropped.
// The constructor uses the answer to fit its SQL to an AR table that lacks some columns.
bool hasColumn(core::Td& td, std::string_view table, std::string_view column) {
    int length = 0;
    bool notNull = false;
    std::string type;
    return td.ColumnInfo(table, column, length, notNull, type);
}

// A negative index, a column this AR does not have, reads as 0 instead of reaching s.value. An old
// row without EBESZORZO therefore carries 0, which is why ComputeImportPrices tests EB before
// dividing by it.
double number(const db::Statement& s, int index) {
    return index < 0 ? 0.0 : s.value(index).asDouble();
}

}  // namespace

// Works in a fixed order: inputs, increase test, old prices, purchase price, sale prices. The sale
// prices are built on B, so the purchase price has to be final before them. When Skipped is set,
// the remaining fields are not filled in and must not be stored.
ImportPrices ComputeImportPrices(const ImportPriceCells& cells,
                                 const std::optional<ImportOldPrice>& old, const ImportGroup& group,
                                 double vatRate, const ImportPriceRules& rules) {
    ImportPrices p;
    // Each input is taken from the sheet cell, then from the old row, then from a default. A 0 in
    // the old row counts as a value, so the default 1 applies only to an article without an old
    // row. DA and EC do not look at the old row at all.
    p.DB = cells.DevBeszar.value_or(old ? old->DEVBESZAR : 0);
    p.SZ = cells.Szorzo.value_or(old ? old->SZORZO : 1);
    p.EB = cells.Beszorzo.value_or(old ? old->EBESZORZO : 1);
    p.DA = cells.DevArakcio.value_or(1);
    p.EC = cells.EDevizanem.value_or("HUF");
    p.L = cells.BeszLista.value_or(old ? old->BESZLISTA : 0);
    // A percentage, not a fraction: 10 means that 90 % of the list price is paid.
    p.e = rules.GroupDiscount ? group.ENGEDMENY : rules.Discount;

    // An article without an old row has nothing to compare with and passes this test.
    if (old && rules.OnlyIncreases) {
        const double discounted = (100 - p.e) * p.L / 100;
        // Both the discounted purchase price and the sale price made from it must rise. With L
        // 1000, e 10 and ARRES 20 they are 900 and 1080: an old BESZAR of 850 and ELADAR of 1000
        // let the row through, while an old ELADAR of 1080 skips it, since equal is no increase.
        if (rd0(discounted) <= old->BESZAR ||
            old->ELADAR >= rd0((group.ARRES + 100) * discounted / 100)) {
            p.Skipped = true;
            return p;
        }
    }

    // The old sale prices are copied first, so a run that leaves sale prices alone carries them
    // into the new row. P2 and P3 are not recomputed further down: they keep the old values, or 0
    // for a first row.
    if (old) {
        p.C = old->DEVIZANEM;
        p.W = old->ELADAR;
        p.P2 = old->ELADAR2;
        p.P3 = old->ELADAR3;
        p.K = old->ELADARK;
        p.WB = old->ELADARB;
        p.KB = old->ELADARKB;
    } else {
        p.C = rules.SupplierCurrency;
    }

    const ImportCompany& company = rules.Company;
    // A purchase price given in the sheet is final: neither the discount nor the exchange rate is
    // applied to it.
    if (cells.Beszar) {
        p.B = *cells.Beszar;
        // Here the list price is worked back from the purchase price: B 900 with EB 0.9 gives L
        // 1000. An EB of 0 would divide by zero, so L then equals B.
        if (company.Drovik)
            p.L = p.EB != 0 ? RoundDecimals(company.PurchaseHomeDecimals, p.B / p.EB) : p.B;
    } else {
        // For a foreign purchase currency the list price is replaced by the converted one: DB 10
        // at a rate of 400 gives L 4000. This must precede the discount below, which with e 25
        // makes B 3000.
        if (rules.PurchaseCurrency != "HUF") {
            p.C = rules.PurchaseCurrency;
            p.L = p.DB * rules.Rate;
        }
        p.B = RoundDecimals(company.PurchaseHomeDecimals, (100 - p.e) * p.L / 100);
    }

    // A first price row gets sale prices even when the run is not meant to change them, because
    // there are no old ones to keep.
    if (rules.SalePrices || !old) {
        p.D = cells.EladarDev.value_or(old ? old->ELADARDEV : 0);
        // A sheet price wins over the margin. Without one, B 900 and ARRES 20 give 1080; K works
        // the same way with ARRESK.
        p.W = rd0(cells.Eladar.value_or((group.ARRES + 100) * p.B / 100));
        p.K = rd0(cells.Eladark.value_or((group.ARRESK + 100) * p.B / 100));
        // vatRate is a fraction, and the gross price starts from the net price already rounded: W
        // 1080 at 0.27 is 1371.6, stored as 1372.
        p.WB = rd0((vatRate + 1) * p.W);
        p.KB = rd0((vatRate + 1) * p.K);
        if (company.Quirn) {
            // This edition sells at the purchase price, wholesale 10 % under it; the gross
            // prices stay as computed above.
            p.K = p.B;
            p.W = rd0(p.B * 0.9);
        }
    } else {
        // W, K, WB and KB already hold the old values from the copy above; only D is still
        // missing.
        p.D = old->ELADARDEV;
    }
    return p;
}

// Defined here because the header only declares it. The statements are built once and get new
// parameters for each article.
struct ImportPriceStep::Statements {
    Statements(db::Connection& c, const std::string& oldRowSql, const std::string& insertSql,
               const std::string& updateSql)
        : oldRow(c, oldRowSql),
          group(c, "Select ARRES, ARRESK, ENGEDMENY From SZ_ACSOP1 Where KOD = :kod"),
          insert(c, insertSql),
          update(c, updateSql) {}
    db::Statement oldRow, group, insert, update;
};

// input and td are kept by reference and must outlive the step, while the rules are copied: a
// later change of the discount or the currency in input has no effect on this step.
ImportPriceStep::ImportPriceStep(core::Td& td, const PriceImportInput& input,
                                 const ImportCompany& company, double rate, double discount,
                                 bool apply)
    : td_(td), input_(input), apply_(apply) {
    rules_.PurchaseCurrency = input.PurchaseCurrency;
    rules_.Rate = rate;
    rules_.SupplierCurrency = input.SupplierCurrency;
    rules_.GroupDiscount = input.GroupDiscount;
    rules_.Discount = discount;
    rules_.SalePrices = input.SalePrices;
    rules_.OnlyIncreases = input.OnlyIncreases;
    rules_.Company = company;
    if (input.GroupFilterOn && !text::trim(input.GroupFilter).empty()) {
        std::string item;
        // The added comma closes the last item, so it needs no separate handling after the loop.
        // Blank items are dropped: "A, B,,C" gives A, B and C.
        for (char c : input.GroupFilter + ",") {
            if (c != ',') {
                item += c;
                continue;
            }
            if (!text::trim(item).empty()) groupFilter_.push_back(text::trim(item));
            item.clear();
        }
    }

    // These columns are not present in every AR table. The SQL names them only where they exist,
    // and write and oldRow cope with their absence in the same way.
    const bool eb = hasColumn(td, "AR", "EBESZORZO");
    const bool dev = hasColumn(td, "AR", "DEVSZORZO");
    const bool groups = hasColumn(td, "AR", "UGYFEL");
    // The optional columns and their parameters must be appended in the same order, since SQL
    // pairs the two lists by position. UGYFEL is not listed, so its value in a new row is left to
    // the database.
    const std::string insert =
        std::string(
            "INSERT INTO AR (ARUKOD, MIKORTOL, DEVIZANEM, DEVBESZAR, BESZLISTA, "
            "ENGEDMENY, BESZAR, ELADAR, ELADARB, ELADAR2, ELADAR3, ELADARDEV, ELADARK, "
            "ELADARKB, JUZER, MIKOR, ARFOLYAM, SZORZO, DEVARAKCIO, EDEVIZANEM") +
        (eb ? " ,EBESZORZO" : "") + (dev ? " ,DEVSZORZO" : "") +
        " ) VALUES (:arukod, :mikortol, :devizanem, :devbeszar, :beszlista, :engedmeny, "
        ":beszar, :eladar, :eladarb, :eladar2, :eladar3, :eladardev, :eladark, :eladarkb, "
        ":juzer, :mikor, :arfolyam, :szorzo, :devarakcio, :edevizanem" +
        (eb ? " ,:ebeszorzo" : "") + (dev ? " ,:devszorzo" : "") + ")";
    // Only the general row of the day: the rows of customer groups keep their own prices.
    const std::string update =
        std::string(
            "update AR set DEVIZANEM = :devizanem, DEVBESZAR = :devbeszar, "
            "BESZLISTA = :beszlista, ENGEDMENY = :engedmeny, BESZAR = :beszar, "
            "ELADAR = :eladar, ELADARK = :eladark, ELADARB = :eladarb, "
            "ELADAR2 = :eladar2, ELADAR3 = :eladar3, ELADARKB = :eladarkb, "
            "ELADARDEV = :eladardev, EDEVIZANEM = :edevizanem, JUZER = :juzer, "
            "MIKOR = :mikor, ARFOLYAM = :arfolyam, SZORZO = :szorzo, "
            "DEVARAKCIO = :devarakcio") +
        (dev ? " ,DEVSZORZO = :devszorzo" : "") + (eb ? " ,EBESZORZO = :ebeszorzo" : "") +
        " where ARUKOD = :arukod and MIKORTOL = :mikortol" +
        (groups ? " and UGYFEL = 'AKÁRKI'" : "");
    // Newest first, up to and including the change day, so the first row fetched is the price in
    // force. PriceGroupOrder extends the ordering and can only decide among rows of the same date.
    s_ = std::make_unique<Statements>(
        td.db1,
        "Select * From AR Where ARUKOD = :arukod and MIKORTOL <= :mikortol Order By MIKORTOL "
        "desc" +
            PriceGroupOrder(td),
        insert, update);
}

// Must stay in this file: unique_ptr can destroy Statements only where the type is complete.
ImportPriceStep::~ImportPriceStep() = default;

// An empty list lets every group pass, which is the case when the filter is off or blank.
// Otherwise the code must match an item exactly.
bool ImportPriceStep::inGroupFilter(const std::string& group) const {
    if (groupFilter_.empty()) return true;
    for (const std::string& item : groupFilter_)
        if (item == group) return true;
    return false;
}

ImportPriceCells ImportPriceStep::cells(const sheet::Worksheet& sheet, int row) const {
    const ImportColumns& c = input_.Columns;
    // An unmapped column gives nothing, so the old price or a default steps in. A mapped column
    // always gives a value, and a 0 in it is taken as the price.
    const auto value = [&](const std::string& column) -> std::optional<double> {
        if (column.empty()) return std::nullopt;
        return sheet.value(column, row);
    };
    ImportPriceCells out;
    out.DevBeszar = value(c.devbeszar);
    out.Szorzo = value(c.szorzo);
    out.Beszorzo = value(c.beszorzo);
    out.DevArakcio = value(c.devarakcio);
    out.BeszLista = value(c.beszlista);
    out.Beszar = value(c.beszar);
    out.Eladar = value(c.eladar);
    out.Eladark = value(c.eladark);
    out.EladarDev = value(c.eladardev);
    if (!c.edevizanem.empty()) out.EDevizanem = sheet.text(c.edevizanem, row);
    return out;
}

// Returns nothing for an article with no price up to the day; the caller then treats it as a first
// price. Only the first row is read, and closing drops the older ones.
std::optional<ImportOldPrice> ImportPriceStep::oldRow(const std::string& article) {
    db::Statement& s = s_->oldRow;
    s.setParam("arukod", article);
    s.setParam("mikortol", input_.Day);
    s.open();
    if (!s.fetch()) return std::nullopt;
    const auto n = [&](std::string_view column) { return number(s, s.fieldIndex(column)); };
    ImportOldPrice old;
    old.MIKORTOL = s.value("MIKORTOL").asString();
    if (s.fieldIndex("UGYFEL") >= 0) old.UGYFEL = s.value("UGYFEL").asString();
    old.DEVIZANEM = s.value("DEVIZANEM").asString();
    old.DEVBESZAR = n("DEVBESZAR");
    old.SZORZO = n("SZORZO");
    old.EBESZORZO = n("EBESZORZO");
    old.BESZLISTA = n("BESZLISTA");
    old.ENGEDMENY = n("ENGEDMENY");
    old.BESZAR = n("BESZAR");
    old.ELADAR = n("ELADAR");
    old.ELADARB = n("ELADARB");
    old.ELADAR2 = n("ELADAR2");
    old.ELADAR3 = n("ELADAR3");
    old.ELADARK = n("ELADARK");
    old.ELADARKB = n("ELADARKB");
    old.ELADARDEV = n("ELADARDEV");
    s.close();
    return old;
}

// An unknown group code gives zero margins and discount, so computed sale prices equal the
// purchase price, rounded to whole units.
ImportGroup ImportPriceStep::group(const std::string& code) {
    db::Statement& s = s_->group;
    s.setParam("kod", code);
    s.open();
    ImportGroup g;
    if (s.fetch()) {
        g.ARRES = s.value(0).asDouble();
        g.ARRESK = s.value(1).asDouble();
        g.ENGEDMENY = s.value(2).asDouble();
        s.close();
    }
    return g;
}

void ImportPriceStep::write(bool insert, const ImportArticle& article, const ImportPrices& p) {
    // Both statements use the same parameter names, so one block of bindings serves either.
    db::Statement& s = insert ? s_->insert : s_->update;
    const ImportCompany& k = rules_.Company;
    // A new row and an overwritten one are rounded alike to the company's decimals: the same
    // price list read twice on a day stores the same prices.
    const auto r = [&](int decimals, double x) { return RoundDecimals(decimals, x); };
    s.setParam("arukod", article.Code);
    s.setParam("mikortol", input_.Day);
    s.setParam("devizanem", p.C);
    s.setParam("devbeszar", r(k.PurchaseForeignDecimals, p.DB));
    s.setParam("beszlista", r(k.PurchaseHomeDecimals, p.L));
    s.setParam("engedmeny", p.e);
    s.setParam("beszar", r(k.PurchaseHomeDecimals, p.B));
    s.setParam("eladar", r(k.SaleHomeDecimals, p.W));
    s.setParam("eladarb", r(0, p.WB));
    s.setParam("eladar2", r(k.SaleHomeDecimals, p.P2));
    s.setParam("eladar3", r(k.SaleHomeDecimals, p.P3));
    s.setParam("eladardev", RoundDecimals(k.PurchaseForeignDecimals, p.D));
    s.setParam("eladark", r(k.SaleHomeDecimals, p.K));
    s.setParam("eladarkb", r(0, p.KB));
    s.setParam("juzer", td_.LoginUserCode);
    s.setParam("mikor", text::formatDateTime("yyyy.mm.dd hh:nn:ss", text::now()));
    s.setParam("arfolyam", RoundDecimals(4, rules_.Rate));
    s.setParam("szorzo", p.SZ);
    s.setParam("devarakcio", RoundDecimals(k.PurchaseForeignDecimals, p.DA));
    s.setParam("edevizanem", p.EC);
    // Bound only if the constructor put the column into the SQL; the old table layout has no such
    // parameter.
    if (s.hasParam("ebeszorzo")) s.setParam("ebeszorzo", p.EB);
    if (s.hasParam("devszorzo")) s.setParam("devszorzo", RoundDecimals(4, rules_.Rate));
    s.execute();
}

void ImportPriceStep::Run(const sheet::Worksheet& sheet, const ImportArticle& article,
                          double& vatRate, PriceImportLog& log, PriceImportCounters& counters,
                          std::vector<ImportWrittenRow>& written) {
    // Leaves before the VAT lookup, so a filtered article changes neither vatRate nor the
    // counters.
    if (!inGroupFilter(article.Group1)) return;
    // The lookup may replace the code it is given; working on a copy keeps the article's own code
    // for the log.
    std::string vatCode = article.VatCode;
    if (!core::VatCodeAtDate(td_, input_.Day, vatCode, vatRate, "", "")) {
        // Without the article's VAT rate on the day its gross prices cannot be worked out: the
        // row is left unpriced, not priced at the rate of the row read before it.
        log.Bad.push_back(std::to_string(article.Row) + ": Az ÁFA kulcs nem érvényes a napon: " +
                          article.Code + " (" + article.VatCode + ")");
        return;
    }
    // Counts each article that reaches pricing, including those skipped below as no increase or
    // left unchanged.
    ++counters.Priced;

    const std::optional<ImportOldPrice> old = oldRow(article.Code);
    const ImportGroup g = group(article.Group1);
    const ImportPrices p = ComputeImportPrices(cells(sheet, article.Row), old, g, vatRate, rules_);
    if (p.Skipped) return;

    const std::string head =
        std::to_string(article.Row) + ": Kód jó: " + article.Key + " = " + article.Code;
    // Reads the old row without a test, so it may be called only when there is one. Both uses
    // ensure this: the first checks old, the second runs only when onDay is true.
    const auto withOld = [&](const char* kind) {
        return head + kind + f(p.L) + " (" + f(old->BESZLISTA) + ")" + " engedmény= " + f(p.e) +
               " (" + f(old->ENGEDMENY) + ")" + " besz.ár= " + f(p.B) + " (" + f(old->BESZAR) +
               ")" + " nagyker.ár= " + f(p.W) + " (" + f(old->ELADAR) + ")" +
               " kisker.ár= " + f(p.K) + " (" + f(old->ELADARK) + ")";
    };
    // Only the general row of the day is overwritten; a customer group's row of the day
    // leaves the general one to be written anew.
    const bool onDay =
        old && old->MIKORTOL == input_.Day && (old->UGYFEL.empty() || old->UGYFEL == kAnyCustomer);
    // An old row from an earlier day stays as history, and a new row starts on the change day.
    if (!onDay) {
        ++counters.NewPrices;
        if (apply_) write(true, article, p);
        log.Ok.push_back(old ? withOld(" Új ársor (régiből): besz.lista ár= ")
                             : head + " Új ársor: besz.lista ár= " + f(p.L) +
                                   " engedmény= " + f(p.e) + " besz.ár= " + f(p.B) +
                                   " nagyker.ár= " + f(p.W) + " kisker.ár= " + f(p.K));
    } else if (input_.Overwrite) {
        ++counters.OverwrittenPrices;
        if (apply_) write(false, article, p);
        log.Ok.push_back(withOld(" Átírt létező ársor: besz.lista ár= "));
    } else {
        log.Ok.push_back(head + " Nem módosított ársor: besz.lista ár= " + f(old->BESZLISTA) +
                         " engedmény= " + f(old->ENGEDMENY) + " besz.ár= " + f(old->BESZAR) +
                         " nagyker.ár= " + f(old->ELADAR) + " kisker.ár= " + f(old->ELADARK));
        // Nothing was stored, so no entry may go into written.
        return;
    }
    // Added only after write has returned, so a failed statement leaves no entry for a row that
    // was not stored.
    if (apply_)
        written.push_back({"AR",
                           onDay ? "U" : "I",
                           {"ARUKOD", "MIKORTOL", "UGYFEL"},
                           {article.Code, input_.Day, std::string(kAnyCustomer)}});
}

}  // namespace zerib::masterdata
