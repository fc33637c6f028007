#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "printing/layoutframe.h"

namespace zerib::db {
class Dataset;
}

// The rules of the forint invoice layout (invoices, retail invoices, receipts, series drafts
// and their returns, stored by program versions below 5.7.9.0), apart from drawing: its
// statements, the line order, titles, the credit sign and the texts its formatters print.
// Every statement reads the version in force of the document named by :tipus and :bizonylat.
namespace zerib::printing {

// Program versions from which a stored document has the environmental fee and netted
// corrections, serial numbers, and prints the company fax only when there is one.
inline constexpr const char* kFeeAndNettingVersion = "5.4.28.1";
inline constexpr const char* kSerialNumberVersion = "5.5.26.1";
inline constexpr const char* kOptionalFaxVersion = "5.7.2.5";

// Whether the stored program version is the given one or later (an empty version is not).
bool VersionAtLeast(std::string_view stored, std::string_view version);

// ---- statements
std::vector<std::string> SzamlaHeaderSql();
std::vector<std::string> SzamlaLongTextSql();
// The base documents the lines come from.
std::vector<std::string> BaseDocumentsSql();
// The completion date of one base document (:tipus, :bizonylat of that document).
std::vector<std::string> BaseDocumentDateSql();
// The sum of the line weights (SULY).
std::vector<std::string> LineWeightSql();
// Serial numbers, ordered by article and number.
std::vector<std::string> SerialNumbersSql();
std::vector<std::string> EndValueItemsSql();
std::vector<std::string> CustomerSql();     // :kod
std::vector<std::string> DocTypeSql();      // :tipus
std::vector<std::string> BankAccountSql();  // :bankszamla
std::vector<std::string> SiteSql();         // :kod
std::vector<std::string> PartnerCodeSql();  // :arukod, :ugyfel, :mikortol
std::vector<std::string> BarcodeSql();      // :arukod

// The line query: the lines with their articles, the ORDER BY on the seventh line (index
// kLineOrderIndex), which the dot-matrix invoice replaces with an order of its own.
inline constexpr std::size_t kLineOrderIndex = 6;
std::vector<std::string> SzamlaLinesSql(bool environmentalFee, std::string_view orderBy);
// The netted lines of a correction from the work table (a checked name).
std::vector<std::string> NettedLinesSql(std::string_view table, bool environmentalFee);

// The ORDER BY line and whether the lines are grouped by their base document: correction
// invoices and the VINTOK edition by line number; lines of two or more base documents by
// base document (KRB: then by article, else by line number); otherwise by article (KRB) or
// by article group and article.
struct LineOrder {
    std::string orderBy;
    bool grouped = false;
};
LineOrder LineOrderOf(bool correction, std::string_view edition, int baseDocumentCount);

// "-" for a document that credits the customer: a type that takes goods back into the book
// stock, or a cancelled one that gave them out.
std::string CreditSignOf(int bookStockDirection, std::string_view stornoMark);

// The credit sign put on a printed amount: a leading "-" becomes "+", any other text gets
// "-" in front; without a credit sign the text stays. Any "--" is removed.
std::string SignedText(std::string_view text, std::string_view creditSign);
// An amount in words with the sign it prints with: "mínusz " before the words (AmountToWords
// at the decimals) of an amount below zero at those decimals, so the words say what the
// figure beside them says.
std::string PayableInWords(int decimals, double printedAmount);
// Removes every "--", and the sign of a figure that is zero ("-0.00" prints "0.00").
std::string WithoutDoubleMinus(std::string text);
// The thousands blanks removed from an amount above 99,999,999 in absolute value.
std::string CompactLargeAmount(std::string text, double value);

// A line's amounts as they print, worked out as the store keeps them: the net rounded to the
// document's decimals, the VAT of that net rounded likewise and the gross their sum. So a line
// adds up across, its columns add up to the totals under them, and the totals to the payable.
struct LineAmounts {
    double net = 0, vat = 0, gross = 0;
    LineAmounts& operator+=(const LineAmounts& other);
};
LineAmounts PrintedLineAmounts(double quantity, double netPrice, double rate, int decimals);
// The printed amounts of every row of the lines (MENNYISEG, NETTOAR, AFASZORZO) added up,
// without the credit sign; the rows are left at the first.
LineAmounts PrintedGoodsAmounts(db::Dataset& lines, int decimals);

// The titles of the page header.
struct InvoiceTitles {
    std::string line1 = "SZÁMLA";
    std::string line2;
    std::string subtitle;
};
InvoiceTitles InvoiceTitlesOf(std::string_view docType, std::string_view typeName, bool correction,
                              bool storno);

// Whether "Eredeti bizonylat szám:" prints.
bool ShowsOriginalNumber(std::string_view docType, bool correction, bool storno);

// The discount cell: the printed line discount joined with the document's second discount;
// either alone when the other is 0, nothing when both are.
std::string InvoiceDiscountText(const std::string& printedDiscount, double lineDiscount,
                                double secondDiscount);

// Whether the title band prints "Fax:" and the company's fax.
bool ShowsFax(std::string_view storedVersion, std::string_view companyFax);

// The serial-number block of the texts: "Gyári számok:", a line per article with its
// numbers, an empty line. Rows in article order.
struct SerialNumber {
    std::string article;
    std::string number;
};
std::vector<std::string> SerialNumberLines(const std::vector<SerialNumber>& rows);

// The reverse-charge notice with its empty lines.
std::vector<std::string> ReverseChargeLines();

// The notes band's lines.
struct InvoiceNotes {
    std::string deliveryPostcode, deliveryTown, deliveryStreet;
    std::string comment, reason, contract, periodFrom, periodTo;
};
std::vector<std::string> InvoiceNoteLines(const InvoiceNotes& notes);

}  // namespace zerib::printing
