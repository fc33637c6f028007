/*
 * Works out the amounts that documents show, ask and sum: it rounds by document type, currency and
 * payment method, judges what is still owed, and builds masks and total tables. The split between
 * forints and other currencies runs through it by one test, IsForintCurrency, which
 * ForintCurrencySql repeats for statements. The rules are read through td: RoundingDecimals uses
 * the shared datasets q_sz_biztip and q_ceg, the other lookups open a short statement on td.db1.
 * For a list, AddCurrencyTotals fills a vector held by the caller and CurrencyTotalsText prints
 * it.
 */
#include "amounts.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "altproc.h"
#include "dat.h"
#include "platform/db/sqlparams.h"
#include "platform/db/statement.h"
#include "platform/text/floatformat.h"
#include "platform/text/utf8.h"
#include "sqlname.h"

namespace zerib::core {

namespace {

using db::upperAscii;

// The first row's first column of a statement with one parameter; NULL when there is no row.
db::Value firstValue(Td& td, const char* sql, const char* param, std::string_view value) {
    db::Statement s(td.db1, sql);
    s.setParam(param, value);
    s.open();
    db::Value out;
    // Just one row is fetched, so a query that can match several must put the wanted one first by
    // its ORDER BY.
    if (s.fetch()) out = s.value(0);
    s.close();
    return out;
}

// The SZ_KEREKIT rule in force on Date says the smallest coin is 5.
bool smallestCoinIsFive(Td& td, std::string_view Date) {
    const db::Value smallestCoin =
        firstValue(td, "SELECT MINIPENZ FROM SZ_KEREKIT WHERE DATUM <= :datum ORDER BY DATUM DESC",
                   "datum", Date);
    // With no rule dated by then the value is NULL, which counts as no five-forint coin.
    return !smallestCoin.isNull() && smallestCoin.asInteger() == 5;
}

bool isYes(const db::Field& field) {
    return field.AsString() == "I";
}

std::string amountColumn(double value, const char* mask, int width) {
    return PadLeft(text::formatFloat(mask, value), ' ', width);
}

}  // namespace

LineAmounts ForintLineAmounts(double quantity, double netPrice, double vatRate, int decimals) {
    LineAmounts a;
    // vatRate is a fraction, not a percent. 1 x 1.6 at rate 0.27 and 0 decimals gives net 2 and
    // VAT 0.54, so 1; the unrounded net would give 0.432, so 0.
    a.net = RoundDecimals(decimals, quantity * netPrice);
    a.vat = RoundDecimals(decimals, a.net * vatRate);
    return a;
}

double CurrencyNetPrice(double listPrice, double discountPct, double headerDiscountPct) {
    // The discounts follow one another and are not added up: 1000 less 10 and then 5 percent is
    // 855, not 850.
    return listPrice * (100 - discountPct) / 100 * (100 - headerDiscountPct) / 100;
}

int RoundingDecimals(Td& td, std::string_view Currency, std::string_view DocType) {
    db::Query& type = td.q_sz_biztip;
    // The dataset is opened again only when it is closed or was opened for another type, so
    // repeated calls for one type run one query.
    if (!type.Active() || type.ParamByName("kod").AsString() != DocType)
        Td::OpenQueryParams(type, {"kod"}, false, {DocType});
    const bool customerSide = isYes(type.FieldByName("VEVOI"));
    // The retail codes are searched with a comma after the code, so a code added to that list
    // needs its own closing comma.
    const char* column = nullptr;
    if (!IsForintCurrency(Currency))
        column = customerSide ? "KEREKERTDEV" : "KEREKBEDEV";
    else if (!customerSide)
        column = "KEREKBEHUF";
    else if (std::string_view("EBK,VBK,EBY,VBY,").find(std::string(DocType) + ",") !=
             std::string_view::npos)
        column = "KEREKERTKPHUF";
    else
        column = "KEREKERTHUF";
    // q_ceg is not opened here; its current row is read as it stands.
    return static_cast<int>(td.q_ceg.FieldByName(column).AsInteger());
}

std::string DecimalRoundSql(std::string_view figure, std::string_view places) {
    // Both arguments are pasted in as SQL text, so the figure may be a whole expression: "A * B"
    // gives ROUND(ROUND(A * B, 6), 0).
    return "ROUND(ROUND(" + std::string(figure) + ", 6), " + std::string(places) + ")";
}

double RoundForDocType(Td& td, std::string_view Currency, std::string_view DocType, double Amount) {
    return RoundDecimals(RoundingDecimals(td, Currency, DocType), Amount);
}

double CashDiscountAmount(double Payable, double Percent, bool Forint) {
    if (Percent <= 0) return 0;
    // 2 percent of 12345 is 246.9: 247 in forints, 246.90 in another currency.
    return RoundDecimals(Forint ? 0 : 2, Payable * Percent / 100);
}

double PayableAfterCashDiscount(double Gross, double Advance, double Percent, bool Forint) {
    // The discount is taken of what remains after the advance: gross 1000, advance 200 and 2
    // percent give 800 - 16 = 784.
    const double payable = Gross - Advance;
    return payable - CashDiscountAmount(payable, Percent, Forint);
}

bool IsForintCurrency(std::string_view Currency) {
    const std::string currency = upperAscii(text::trim(Currency));
    return currency.empty() || currency == "HUF";
}

bool SameCurrency(std::string_view A, std::string_view B) {
    const bool forint = IsForintCurrency(A);
    // Forints are settled first because an empty code and "HUF" differ as texts but mean one
    // currency; only two foreign codes reach the comparison below.
    if (forint || IsForintCurrency(B)) return forint && IsForintCurrency(B);
    return upperAscii(text::trim(A)) == upperAscii(text::trim(B));
}

bool SettledAtStore(std::string_view DocType, std::string_view Currency, double Brutto,
                    double Bruttoert, double Advance, double CashDiscountPercent) {
    const bool forint = IsForintCurrency(Currency);
    // Payments do not enter here. A forint gross of 5000 with an advance of 4998 and no discount
    // leaves 2, which counts as settled.
    const double open = PayableAfterCashDiscount(AskedGross(DocType, Currency, Brutto, Bruttoert),
                                                 Advance, CashDiscountPercent, forint);
    return WithinSettledTolerance(forint, open);
}

bool WithinSettledTolerance(bool Forint, double Open) {
    // In forints -3 and 3 both pass and 3.5 does not; in another currency 0.01 is already open.
    return std::fabs(Open) <= (Forint ? kForintSettledTolerance : kForeignSettledTolerance);
}

// This must choose the same column as AskedGross: a type added to one list has to be added to the
// other, or statements and rows read would disagree.
std::string AskedGrossSql(const std::string& Header) {
    const std::string h = checkedSqlName(Header);
    return "iif(" + ForintCurrencySql(h + ".DEVIZANEM") + " or " + h +
           ".TIPUS in ('EBJ', 'EBI'), " + h + ".BRUTTO, " + h + ".BRUTTOERT)";
}

std::string ForintCurrencySql(const std::string& Column) {
    // The parts around the first dot are checked separately, since the check is for a plain name
    // and the dot is not part of one.
    const std::size_t dot = Column.find('.');
    const std::string column = dot == std::string::npos
                                   ? checkedSqlName(Column)
                                   : checkedSqlName(std::string_view(Column).substr(0, dot)) + "." +
                                         checkedSqlName(std::string_view(Column).substr(dot + 1));
    // coalesce turns a NULL currency into '' before the comparison, so the row counts as forints.
    return "upper(coalesce(trim(" + column + "), '')) in ('', 'HUF')";
}

double AskedGross(std::string_view DocType, std::string_view Currency, double Brutto,
                  double Bruttoert) {
    const bool forintValued = IsForintCurrency(Currency) || DocType == "EBJ" || DocType == "EBI";
    return forintValued ? Brutto : Bruttoert;
}

double RoundForPayment(Td& td, std::string_view Date, std::string_view PayMode,
                       std::string_view Currency, double Amount) {
    if (!IsForintCurrency(Currency)) return Amount;
    // The coin rule is read first and the payment method only when the coin is 5; in every other
    // case the amount goes on to whole forints.
    if (smallestCoinIsFive(td, Date) &&
        firstValue(td, "Select KP From SZ_FIZMOD Where KOD = :kod", "kod", PayMode).asString() ==
            "I")
        return static_cast<double>(CashRound(Amount));
    return static_cast<double>(RoundHalfAway(Amount));
}

// Keep the branches in step with RoundForPayment, or one document would be asked at two different
// sums.
double RoundForPaymentMethod(Td& td, std::string_view Date, bool CashMethod,
                             std::string_view Currency, double Amount) {
    if (!IsForintCurrency(Currency)) return Amount;
    if (CashMethod && smallestCoinIsFive(td, Date)) return static_cast<double>(CashRound(Amount));
    return static_cast<double>(RoundHalfAway(Amount));
}

std::string NumberFormatMask(int Total, int Decimals, bool LeadingZero, bool Thousands) {
    // A negative Decimals would become a huge length in the cast, hence the lower bound of 0.
    std::string mask(static_cast<std::size_t>(std::max(0, Decimals)), LeadingZero ? '0' : '#');
    if (Decimals > 0) mask.insert(0, ".");
    int remaining = Total - Decimals;
    int group = 0;
    if (LeadingZero) {
        mask.insert(0, "0");
        --remaining;
        // The zero already fills one place of the lowest group, so the first comma comes after two
        // more digits.
        group = 1;
    }
    // A comma uses up a place like a digit, but the decimal point does not. For 12 places with 2
    // decimals and a leading zero, 9 places remain here: seven "#" and two commas.
    for (; remaining > 0; --remaining) {
        if (group == 3 && Thousands) {
            mask.insert(0, ",");
            group = 0;
        } else {
            mask.insert(0, "#");
            ++group;
        }
    }
    return mask;
}

std::optional<double> FindExchangeRate(Td& td, std::string_view Currency, std::string_view Date) {
    db::Statement s(td.db1,
                    "Select FTERTEK From ARFOLYAM Where DEVIZANEM = :devizanem And MIKORTOL <= "
                    ":mikortol Order By MIKORTOL Desc");
    // The code is passed as given, without the trimming and upper-casing that IsForintCurrency
    // does.
    s.setParam("devizanem", Currency);
    s.setParam("mikortol", Date);
    s.open();
    std::optional<double> rate;
    if (s.fetch()) rate = s.value(0).asDouble();
    s.close();
    return rate;
}

double ExchangeRateAt(Td& td, std::string_view Currency, std::string_view Date) {
    return FindExchangeRate(td, Currency, Date).value_or(1.0);
}

std::string AdvanceDocTypeFor(Td& td, std::string_view DocType) {
    if (DocType.starts_with("X")) return {};
    db::Statement s(td.db1,
                    "Select VEVOI, KONYVELNI, BELFOLDI, UNIOS From SZ_BIZTIP Where KOD = :kod");
    s.setParam("kod", DocType);
    s.open();
    std::string advance;
    // Values are read by position, so the column list of the SELECT and these indexes must change
    // together.
    if (s.fetch() && s.value(0).asString() == "I" && s.value(1).asString() == "I") {
        // The domestic flag is tested first and wins when the Union flag is set too.
        if (s.value(2).asString() == "I")
            advance = "EBE";
        else if (s.value(3).asString() == "I")
            advance = "EUE";
        else
            advance = "EEE";
    }
    s.close();
    return advance;
}

void AddCurrencyTotals(ABizossz_Sum& Totals, std::string_view Currency, double NetForeign,
                       double GrossForeign, double NetHuf, double GrossHuf) {
    auto it = std::find_if(Totals.begin(), Totals.end(),
                           [&](const CurrencyTotal& t) { return t.currency == Currency; });
    if (it == Totals.end()) {
        Totals.push_back({std::string(Currency.substr(0, 3))});
        // push_back may move the elements and invalidate the iterator, so it is taken anew. The
        // new element's sums start at zero and are filled by the same additions as an old one's.
        it = Totals.end() - 1;
    }
    it->netForeign += NetForeign;
    it->grossForeign += GrossForeign;
    it->netHuf += NetHuf;
    it->grossHuf += GrossHuf;
}

void CurrencyTotalsText(std::vector<std::string>& Lines, const ABizossz_Sum& Totals, int DocCount) {
    // The column widths 18 and 14 used below are the lengths of these two masks; a longer mask
    // needs wider columns and headings.
    constexpr const char* foreignMask = "##,###,###,###.000";
    constexpr const char* hufMask = "##,###,###,###";
    Lines.clear();
    if (DocCount != 0) Lines.push_back(std::to_string(DocCount) + " db bizonylat:");
    Lines.push_back("");
    Lines.push_back("Devizanem   Nettó érték          ÁFÁs érték       Nettó HUF        ÁFÁs HUF");
    double netHuf = 0, grossHuf = 0;
    for (const CurrencyTotal& t : Totals) {
        std::string line = t.currency + "  ";
        // Forint lines leave both foreign columns blank at full width, which keeps the HUF columns
        // aligned.
        if (t.currency != "HUF")
            line += amountColumn(t.netForeign, foreignMask, 18) + "  " +
                    amountColumn(t.grossForeign, foreignMask, 18) + "  ";
        else
            line += std::string(18, ' ') + "  " + std::string(18, ' ') + "  ";
        line += amountColumn(t.netHuf, hufMask, 14) + "  " + amountColumn(t.grossHuf, hufMask, 14);
        Lines.push_back(line);
        // Only the HUF figures are summed across lines, as amounts in different currencies cannot
        // be added.
        netHuf += t.netHuf;
        grossHuf += t.grossHuf;
    }
    // A single currency's line is already the total. The label's 13 characters and 32 blanks make
    // 45, as do 3 + 2 + 18 + 2 + 18 + 2 in a currency line.
    if (Totals.size() > 1)
        Lines.push_back("Összesen HUF " + std::string(32, ' ') + amountColumn(netHuf, hufMask, 14) +
                        "  " + amountColumn(grossHuf, hufMask, 14));
    Lines.push_back("");
}

}  // namespace zerib::core
