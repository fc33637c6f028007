/*
 * Fills the price, barcode and stock columns of an article list's work table inside one
 * transaction. FillPricesAndStock first reads the codes of the table into memory, then lets
 * PriceFill compute a RowValues for each article and write it back through one prepared Update,
 * and last deletes the rows that the free-stock choice leaves out. PriceFill keeps its statements
 * prepared for the whole run and rebinds only what changes per article, while FirstRow opens and
 * closes them around a reading. VAT multipliers are cached per code, since the price date is fixed
 * during a run.
 */
#include "arulistaprices.h"

#include <map>
#include <optional>

#include "core/altproc.h"
#include "core/customerlookups.h"
#include "core/dat.h"
#include "core/pricerows.h"
#include "platform/db/connection.h"
#include "platform/db/statement.h"
#include "platform/text/utf8.h"

namespace zerib::masterdata {

namespace {

// The latest price row not after the date, the rows of that date in the one order of price
// rows (the general row first).
const std::string kPriceRowSql =
    "select * from Ar ar1 where ar1.arukod = :kod"
    " and ar1.mikortol=( Select Max(mikortol) from ar Amax"
    " where amax.arukod=ar1.arukod and amax.mikortol<= :mikortol)"
    " order by " +
    core::PriceGroupOrder("ar1.");
constexpr const char* kPartnerRowSql =
    "Select * From ARUIKOD Where ARUKOD = :arukod and UGYFEL = :ugyfel "
    "and MIKORTOL <= :mikortol Order By MIKORTOL desc";
constexpr const char* kBarcodeSql =
    "Select VONALKOD From ARUEAN Where ARUKOD = :arukod "
    "Order By VONALKOD";
constexpr int kMaxBarcodes = 17;

// Everything the fill writes into one row.
struct RowValues {
    // vatMultiplier is the whole factor, such as 1.27 for a rate of 27 per cent, while discount is
    // held in per cent.
    double listPrice = 0, net = 0, gross = 0, discount = 0, vatMultiplier = 0;
    std::string saleCurrency, purchaseCurrency, partnerCode, partnerCode2;
    double purchase = 0, purchaseCurrencyPrice = 0, promotionCurrencyPrice = 0;
    double groupMultiplier = 0, rate = 0, multiplier = 0, multiplier2 = 0;
    std::string barcodes;
    double stock = 0, reserved = 0, ordered = 0, consumption = 0, consumptionLastYear = 0;
};

// The first row of a statement as read, or nothing; missing values read as 0 and "".
class FirstRow {
  public:
    // Parameters must be bound before the object is made, because the constructor opens the
    // statement and takes its first row at once.
    explicit FirstRow(db::Statement& statement) : statement_(statement) {
        statement_.open();
        found_ = statement_.fetch();
    }
    // Closing here lets the next article reopen the same prepared statement; two FirstRow objects
    // must not be alive on one statement.
    ~FirstRow() { statement_.close(); }
    FirstRow(const FirstRow&) = delete;
    FirstRow& operator=(const FirstRow&) = delete;

    bool found() const { return found_; }
    double number(const char* column) const {
        if (!found_) return 0;
        const db::Value& value = statement_.value(column);
        return value.isNull() ? 0 : value.asDouble();
    }
    std::string text(const char* column) const {
        if (!found_) return {};
        const db::Value& value = statement_.value(column);
        return value.isNull() ? std::string() : value.asString();
    }

  private:
    db::Statement& statement_;
    bool found_ = false;
};

// ColumnSqlType answers "-" for a column the table lacks; databases without the optional columns
// can thus still be filled.
bool hasColumn(core::Td& td, const char* table, const char* column) {
    return td.ColumnSqlType(table, column) != "-";
}

// The statements of one fill, prepared once for all rows.
class PriceFill {
  public:
    // Binds what is the same for every article: the price date and the parameters of the stock
    // statement. The list, settings and stockSql are kept by reference and must outlive the
    // object.
    PriceFill(core::Td& td, const ArticleList& list, const PriceFillSettings& settings,
              const BoundSql& stockSql)
        : td_(td),
          list_(list),
          settings_(settings),
          stockSql_(stockSql),
          priceRow_(td.db1, kPriceRowSql),
          partnerRow_(td.db1, kPartnerRowSql),
          groupRow_(td.db1, "Select * From Sz_Acsop1 Where Kod = :Csoport1"),
          stock_(td.db1, stockSql.text()),
          update_(td.db1, updateSql(list.WorkTable())),
          groupMultiplier_(hasColumn(td, "SZ_ACSOP1", "BESZORZO")),
          rate_(hasColumn(td, "AR", "ARFOLYAM")),
          multiplier_(hasColumn(td, "AR", "SZORZO")),
          multiplier2_(hasColumn(td, "AR", "CCSZORZO")) {
        priceRow_.setParam("mikortol", settings.priceDate);
        partnerRow_.setParam("mikortol", settings.priceDate);
        stockSql_.bindTo(stock_);
        // Blank customer and group texts give the general prices even when listedOnly is set.
        partnerMode_ = settings.listedOnly && !(text::trim(settings.customer).empty() &&
                                                text::trim(settings.customerGroup).empty());
    }

    // Barcodes are read whatever the settings; a part that is switched off leaves its zeros, which
    // write then puts over the old figures.
    RowValues row(const std::string& code, const std::string& vatCode, const std::string& group1) {
        RowValues values;
        if (settings_.prices) prices(values, code, vatCode, group1);
        values.barcodes = BarcodeList(td_, code);
        if (settings_.stock || settings_.consumption) stock(values, code);
        return values;
    }

    void write(const std::string& code, const RowValues& v) {
        // Each name here matches a placeholder of updateSql; a new column needs an entry in both
        // and a field in RowValues.
        const std::pair<const char*, db::Value> params[] = {
            {"beszar", v.purchase},
            {"partnerar", v.net},
            {"devizanem", v.purchaseCurrency},
            {"edevizanem", v.saleCurrency},
            {"afasar", v.gross},
            {"engszaz", v.discount},
            {"afaszorzo", v.vatMultiplier},
            {"partnerkod", v.partnerCode},
            {"mgbkod", v.partnerCode2},
            {"devbeszar", v.purchaseCurrencyPrice},
            {"devarakcio", v.promotionCurrencyPrice},
            {"listaar", v.listPrice},
            {"beszorzo", v.groupMultiplier},
            {"arfolyam", v.rate},
            {"szorzo", v.multiplier},
            {"ccszorzo", v.multiplier2},
            {"keszlet", v.stock},
            {"komissio", v.reserved},
            {"szallrend", v.ordered},
            {"fogyas", v.consumption},
            {"fogyaseev", v.consumptionLastYear},
            {"ean", v.barcodes},
            {"kod", code}};
        for (const auto& [name, value] : params) update_.setParam(name, value);
        update_.execute();
    }

  private:
    static std::string updateSql(const std::string& table) {
        return "Update " + table +
               " Set BESZAR = :beszar, PARTNERAR = :partnerar, DEVIZANEM = :devizanem,"
               " EDEVIZANEM = :edevizanem, AFASAR = :afasar, ENGSZAZ = :engszaz,"
               " AFASZORZO = :afaszorzo, PARTNERKOD = :partnerkod, MGBKOD = :mgbkod,"
               " DEVBESZAR = :devbeszar, DEVARAKCIO = :devarakcio, LISTAAR = :listaar,"
               " BESZORZO = :beszorzo, ARFOLYAM = :arfolyam, SZORZO = :szorzo,"
               " CCSZORZO = :ccszorzo, KESZLET = :keszlet, KOMISSIO = :komissio,"
               " SZALLREND = :szallrend, FOGYAS = :fogyas, FOGYASEEV = :fogyaseev, EAN = :ean"
               " Where KOD = :kod";
    }

    // Works in a fixed order: VAT multiplier and discount first, as net and gross need them, then
    // the general price row, then the partner's prices where they apply, and the currency default
    // after those.
    void prices(RowValues& v, const std::string& code, const std::string& vatCode,
                const std::string& group1) {
        v.vatMultiplier = vatMultiplier(vatCode);
        if (settings_.discount) {
            double bonus1 = 0, bonus2 = 0, bonus3 = 0;
            v.discount =
                core::CustomerDiscount(td_, settings_.customer, code, bonus1, bonus2, bonus3);
        }
        // A PriceMultiplier of 1.2 and a discount of 10 give 1.2 * 90 / 100 = 1.08, so a price of
        // 1000 goes out as 1080.
        const double factor = list_.PriceMultiplier * (100 - v.discount) / 100;
        priceRow_.setParam("kod", code);
        const FirstRow price(priceRow_);
        v.listPrice = static_cast<double>(core::RoundHalfAway(price.number("ELADAR")));
        v.saleCurrency = price.text("EDEVIZANEM");
        if (partnerMode_) {
            partnerPrices(v, code, factor);
        } else if (settings_.priceKind == 2) {
            // Currency prices keep two decimals, and the gross comes from the rounded net: 9.99 *
            // 0.9 gives 8.99, and 8.99 * 1.27 gives 11.42.
            v.net = core::RoundDecimals(2, price.number("ELADARDEV") * factor);
            v.gross = core::RoundDecimals(2, v.net * v.vatMultiplier);
        } else {
            const bool retail = settings_.priceKind == 1;
            v.net = static_cast<double>(
                core::RoundHalfAway(price.number(retail ? "ELADARK" : "ELADAR") * factor));
            // The stored gross price, less the same discount as the net beside it.
            v.gross = price.number(retail ? "ELADARKB" : "ELADARB") * factor;
        }
        v.purchaseCurrency = price.text("DEVIZANEM");
        // Must follow partnerPrices, which may replace the currency with an empty text.
        if (v.saleCurrency.empty()) v.saleCurrency = "HUF";
        // Purchase prices stay on the list kept for the firm; a partner or a label never sees them.
        if (settings_.listKind == 0) {
            v.purchase = core::RoundDecimals(2, price.number("BESZAR"));
            v.purchaseCurrencyPrice = core::RoundDecimals(3, price.number("DEVBESZAR"));
            v.promotionCurrencyPrice = core::RoundDecimals(3, price.number("DEVARAKCIO"));
        }
        if (groupMultiplier_) {
            groupRow_.setParam("Csoport1", group1);
            // The temporary FirstRow closes the statement at the end of this line, ready for the
            // next article.
            v.groupMultiplier = FirstRow(groupRow_).number("BESZORZO");
        }
        if (rate_) v.rate = price.number("ARFOLYAM");
        if (multiplier_) v.multiplier = price.number("SZORZO");
        if (multiplier2_) v.multiplier2 = price.number("CCSZORZO");
    }

    // 1 + the rate of the article's VAT code in force on the price date (a code replaced since
    // by its successor's), as a document of that day is priced; a code the VAT table does not
    // hold counts by its digits.
    double vatMultiplier(const std::string& vatCode) {
        const auto known = vatMultipliers_.find(vatCode);
        if (known != vatMultipliers_.end()) return known->second;
        // The lookup gets its own copy, which it may change, so that the cache key stays the
        // article's code.
        std::string code = vatCode;
        double rate = 0;
        const std::string day =
            text::trim(settings_.priceDate).empty() ? core::TodayText() : settings_.priceDate;
        // The lookup's rate is a fraction and the fallback a percentage: 0.27 and the text "27"
        // both give 1.27. A text that is no number counts as 0 and gives 1.
        const double multiplier = core::VatCodeAtDate(td_, day, code, rate, "", "")
                                      ? 1 + rate
                                      : core::ParseNumberDef(vatCode, 0) / 100 + 1;
        vatMultipliers_.emplace(vatCode, multiplier);
        return multiplier;
    }

    // Tries the list's second price group first and falls back to PriceGroup. With no row for
    // either, the prices are 0 and the currency is empty, which prices turns into HUF.
    void partnerPrices(RowValues& v, const std::string& code, double factor) {
        partnerRow_.setParam("arukod", code);
        std::optional<FirstRow> partner;
        if (!list_.PriceGroup2.empty()) {
            partnerRow_.setParam("ugyfel", list_.PriceGroup2);
            partner.emplace(partnerRow_);
            if (!partner->found()) partner.reset();
        }
        if (!partner) {
            partnerRow_.setParam("ugyfel", list_.PriceGroup);
            partner.emplace(partnerRow_);
        }
        v.partnerCode = partner->text("PARUKOD");
        if (td_.FirmArticleCode2) v.partnerCode2 = partner->text("MGBKOD");
        const double forint = partner->number("ELADAR");
        // The forint price wins unless currency prices were asked for or it is 0; then the
        // currency price is used with its own currency.
        if (settings_.priceKind != 2 && forint != 0) {
            v.net = static_cast<double>(core::RoundHalfAway(forint * factor));
            v.gross = static_cast<double>(core::RoundHalfAway(v.net * v.vatMultiplier));
        } else {
            v.net = core::RoundDecimals(2, partner->number("ELADARDEV") * factor);
            v.gross = core::RoundDecimals(2, v.net * v.vatMultiplier);
            v.saleCurrency = partner->text("EDEVIZANEM");
        }
    }

    void stock(RowValues& v, const std::string& code) {
        // The stock statement given by the caller must take :arukod and return these five columns.
        stock_.setParam("arukod", code);
        const FirstRow sums(stock_);
        v.stock = sums.number("KESZLET");
        v.reserved = sums.number("KOMISSIO");
        v.ordered = sums.number("SZALLREND");
        v.consumption = sums.number("FOGYAS");
        v.consumptionLastYear = sums.number("FOGYASEEV");
    }

    core::Td& td_;
    const ArticleList& list_;
    const PriceFillSettings& settings_;
    const BoundSql& stockSql_;
    db::Statement priceRow_, partnerRow_, groupRow_, stock_, update_;
    bool groupMultiplier_, rate_, multiplier_, multiplier2_;
    bool partnerMode_ = false;
    std::map<std::string, double> vatMultipliers_;
};

// Indexed by freeStock; entry 0 is null and must not be joined into a statement. Each condition
// names the rows to remove, so "positive only" removes those at or below 0, and rows without a
// figure go too.
constexpr const char* kFreeStockDelete[] = {nullptr, "Where KESZLET <= 0 OR KESZLET is null",
                                            "Where KESZLET >= 0 OR KESZLET is null",
                                            "Where KESZLET <> 0 OR KESZLET is null"};

}  // namespace

std::string BarcodeList(core::Td& td, const std::string& articleCode) {
    db::Statement barcodes(td.db1, kBarcodeSql);
    barcodes.setParam("arukod", articleCode);
    barcodes.open();
    std::string list;
    int taken = 0;
    // Reads one row ahead, because the comma after a code depends on whether another follows. Two
    // codes give "A,B"; with 18 codes the list stops after the 17th and ends in a comma.
    bool more = barcodes.fetch();
    while (more && taken < kMaxBarcodes) {
        const std::string code = barcodes.value(0).asString();
        more = barcodes.fetch();
        list += code;
        if (more) list += ",";
        ++taken;
    }
    barcodes.close();
    return list;
}

void FillPricesAndStock(core::Td& td, const ArticleList& list, const PriceFillSettings& settings,
                        const BoundSql& stockSql, const FillProgress& progress) {
    db::Transaction transaction(td.db1);
    struct Article {
        std::string code, vatCode, group1;
    };
    // The codes are read in full and the query ended before the first update, as the updates go to
    // the same table; the count is also needed for progress.
    std::vector<Article> articles;
    {
        db::Statement rows(td.db1, "Select KOD, AFAKULCS, CSOPORT1 From " + list.WorkTable());
        rows.open();
        auto text = [&rows](int column) {
            return rows.value(column).isNull() ? std::string() : rows.value(column).asString();
        };
        while (rows.fetch()) articles.push_back({text(0), text(1), text(2)});
    }
    if (progress.begin) progress.begin(static_cast<int>(articles.size()));
    PriceFill fill(td, list, settings, stockSql);
    for (const Article& article : articles) {
        fill.write(article.code, fill.row(article.code, article.vatCode, article.group1));
        if (progress.step) progress.step();
    }
    // Runs after the loop, because it tests the KESZLET values just written; a freeStock outside 1
    // to 3 deletes nothing.
    if (settings.freeStock > 0 && settings.freeStock < 4)
        db::Statement(
            td.db1, "DELETE From " + list.WorkTable() + " " + kFreeStockDelete[settings.freeStock])
            .execute();
    transaction.commit();
}

}  // namespace zerib::masterdata
