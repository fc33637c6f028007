/*
 * Supplies the invoice's query texts and the rules that turn stored values into what the page
 * prints. The query builders only return lines of SQL with named parameters; the caller binds and
 * runs them. Amounts are first worked out and rounded per line, then added up, and only their
 * formatted text receives the credit sign, so sums are made on unsigned figures. The goods total
 * is the one step that works on an open dataset, and it moves that dataset's cursor.
 */
#include "printing/szamla.h"

#include "core/altproc.h"
#include "core/altproccheck.h"
#include "core/altprocwords.h"
#include "documents/bizfellines.h"
#include "platform/db/dataset.h"
#include "platform/text/floatformat.h"
#include "platform/text/utf8.h"

namespace zerib::printing {

namespace {

// KVTDIJ is selected only with the environmental fee, so a reader must not ask for it otherwise.
// There is no comma at the end because both line queries put FROM straight after this text.
std::string lineColumns(bool environmentalFee) {
    return environmentalFee ? "  ARU.ENERGOSZT, ARU.KVTDIJ" : "  ARU.ENERGOSZT";
}

}  // namespace

bool VersionAtLeast(std::string_view stored, std::string_view version) {
    const std::string trimmed = text::trim(stored);
    // The stored version is late enough when it is itself the higher of the two; equal texts pass
    // as well. Trimming comes first because the result is compared as text.
    return !trimmed.empty() && core::HigherVersion(trimmed, version) == trimmed;
}

std::vector<std::string> SzamlaHeaderSql() {
    return HeaderRowSql(DocKey{});
}

std::vector<std::string> SzamlaLongTextSql() {
    return LongTextSql(DocKey{});
}

std::vector<std::string> BaseDocumentsSql() {
    // DISTINCT gives one row per base document however many lines came from it; lines entered
    // without a base document are left out.
    return {"SELECT DISTINCT EREDET_TIP, EREDET_BIZ FROM FORGSOR",
            "WHERE " + DocKeyCondition(DocKey{}),
            "AND NOT EREDET_TIP IS NULL AND EREDET_TIP <> ''"};
}

std::vector<std::string> BaseDocumentDateSql() {
    return {"SELECT TELJKELT FROM FORGFEJ", "WHERE " + DocKeyCondition(DocKey{})};
}

// The sum decides, so no single line's row order does: the document's goods have weight.
std::vector<std::string> LineWeightSql() {
    // An article without a weight counts as 0, so a document whose articles all lack one sums to 0
    // rather than null.
    return {"SELECT SUM(IIF(ARU.BSULY IS NULL, 0, ARU.BSULY) * FORGSOR.MENNYISEG) SULY",
            LinesWithArticles(), LinesWithArticlesWhere(DocKey{})};
}

std::vector<std::string> SerialNumbersSql() {
    return {"SELECT * FROM GYARISZAM WHERE TIPUS = :tipus AND BIZONYLAT = :bizonylat",
            "ORDER BY ARUKOD, GYARISZAM"};
}

std::vector<std::string> EndValueItemsSql() {
    return {"SELECT FORGVEG.FTERTEK * FORGVEG.FAKTOR FORINT, FORGVEG.SZAZALEK, FORGVEG.AFASZORZO,",
            "  SZ_BESZKTG.NEV, FORGVEG.KOD, FORGVEG.AFAKULCS", "FROM FORGVEG, SZ_BESZKTG",
            "WHERE " + DocKeyCondition(DocKey{}, "FORGVEG."), "AND FORGVEG.KOD = SZ_BESZKTG.KOD"};
}

std::vector<std::string> CustomerSql() {
    return {"SELECT * FROM UGYFEL WHERE KOD = :kod"};
}

std::vector<std::string> DocTypeSql() {
    return {"SELECT * FROM SZ_BIZTIP WHERE KOD = :tipus"};
}

std::vector<std::string> BankAccountSql() {
    return {"SELECT SZAMLASZAM, BANKNEV, IBAN, BIC FROM SZ_BANKSZ WHERE KOD = :bankszamla"};
}

std::vector<std::string> SiteSql() {
    return {"SELECT * FROM SZ_THELY WHERE KOD = :kod"};
}

std::vector<std::string> PartnerCodeSql() {
    return {"SELECT PARUKOD FROM ARUIKOD WHERE ARUKOD = :arukod AND UGYFEL = :ugyfel",
            "AND MIKORTOL <= :mikortol ORDER BY MIKORTOL DESC"};
}

std::vector<std::string> BarcodeSql() {
    return {"SELECT VONALKOD FROM ARUEAN WHERE ARUKOD = :arukod ORDER BY MIKOR DESC"};
}

std::vector<std::string> SzamlaLinesSql(bool environmentalFee, std::string_view orderBy) {
    // The fee columns and FROM share one element so that ORDER BY stays at kLineOrderIndex with or
    // without the fee. An empty SZKOD or NAME comes back as ".", so those two are never empty or
    // null.
    return {"SELECT FORGSOR.*, ARU.M_EGYSEG, ARU.KSHNEV, ARU.KSHKOD, ARU.CSOPORT1, ARU.GYARIKOD,",
            "  IIF(ARU.BSULY IS NULL, 0, ARU.BSULY) BSULY,",
            "  IIF(ARU.SZKOD IS NULL OR ARU.SZKOD = '', '.', ARU.SZKOD) SZKOD,",
            "  IIF(ARU.NAME IS NULL OR ARU.NAME = '', '.', ARU.NAME) NAME,",
            lineColumns(environmentalFee) + " " + LinesWithArticles(),
            LinesWithArticlesWhere(DocKey{}),
            std::string(orderBy)};
}

std::vector<std::string> NettedLinesSql(std::string_view table, bool environmentalFee) {
    // The empty element keeps ORDER BY at index 6, as in the ordinary line query. The table has
    // the alias F here, so the ORDER BY texts of LineOrderOf, which name FORGSOR, do not fit this
    // statement.
    return {"SELECT F.*, ARU.M_EGYSEG, ARU.KSHNEV, ARU.KSHKOD, ARU.CSOPORT1, ARU.GYARIKOD,",
            "  IIF(ARU.BSULY IS NULL, 0, ARU.BSULY) BSULY,",
            lineColumns(environmentalFee) + " FROM " + std::string(table) + " F, ARU",
            "WHERE F.TIPUS = :tipus AND F.BIZONYLAT = :bizonylat",
            "AND ARU.KOD = F.ARUKOD",
            "",
            " ORDER BY F.TETELSOR"};
}

LineOrder LineOrderOf(bool correction, std::string_view edition, int baseDocumentCount) {
    // Tested first, so a correction drawn from three base documents is still ungrouped and in line
    // order.
    if (correction || edition == "VINTOK") return {" ORDER BY FORGSOR.TETELSOR", false};
    if (baseDocumentCount >= 2) {
        if (edition == "KRB")
            return {" ORDER BY FORGSOR.EREDET_TIP, FORGSOR.EREDET_BIZ, FORGSOR.ARUKOD", true};
        // Grouping relies on the sort beginning with the base document's type and number, which
        // puts the lines of one base document next to each other.
        return {" ORDER BY FORGSOR.EREDET_TIP, FORGSOR.EREDET_BIZ, FORGSOR.TETELSOR", true};
    }
    if (edition == "KRB") return {" ORDER BY FORGSOR.ARUKOD", false};
    return {" ORDER BY ARU.CSOPORT1, FORGSOR.ARUKOD", false};
}

std::string CreditSignOf(int bookStockDirection, std::string_view stornoMark) {
    const bool storno = stornoMark == "S";
    // Cancelling turns the direction round: 1 gives "-" and cancelled gives none, -1 gives none
    // and cancelled gives "-". A type with direction 0 never gets a sign.
    if ((bookStockDirection > 0 && !storno) || (bookStockDirection < 0 && storno)) return "-";
    return {};
}

std::string WithoutDoubleMinus(std::string text) {
    // Both characters go, as two minuses cancel out: "--150" becomes "150". The search resumes at
    // the same place, so "----" is removed completely.
    for (std::size_t at = text.find("--"); at != std::string::npos; at = text.find("--", at))
        text.erase(at, 2);
    // A credit sign put on a zero figure would print "-0"; nothing is credited there.
    const bool zero = text.find_first_of("0123456789") != std::string::npos &&
                      text.find_first_of("123456789") == std::string::npos;
    if (zero && (text.starts_with('-') || text.starts_with('+'))) text.erase(0, 1);
    return text;
}

std::string SignedText(std::string_view text, std::string_view creditSign) {
    if (creditSign != "-") return WithoutDoubleMinus(std::string(text));
    // "-500" becomes "+500" and "500" becomes "-500". Every branch ends in WithoutDoubleMinus,
    // which also takes the sign off a zero figure.
    if (text.starts_with("-")) return WithoutDoubleMinus("+" + std::string(text.substr(1)));
    return WithoutDoubleMinus("-" + std::string(text));
}

std::string PayableInWords(int decimals, double printedAmount) {
    const std::string words = core::AmountToWords(decimals, printedAmount);
    // The sign is judged after rounding: -0.3 at 0 decimals is 0 and gets no "mínusz".
    return core::RoundDecimals(decimals, printedAmount) < 0 ? "mínusz " + words : words;
}

std::string CompactLargeAmount(std::string text, double value) {
    // The number decides, not the length of the text: 99 999 999 keeps its blanks, 100 000 000
    // prints as 100000000.
    if (value > 99999999 || value < -99999999) std::erase(text, ' ');
    return text;
}

LineAmounts& LineAmounts::operator+=(const LineAmounts& other) {
    net += other.net;
    vat += other.vat;
    gross += other.gross;
    return *this;
}

LineAmounts PrintedLineAmounts(double quantity, double netPrice, double rate, int decimals) {
    documents::LinePrices line;
    line.MENNYISEG = quantity;
    line.NETTOAR = netPrice;
    line.AFASZORZO = rate;
    documents::HeaderPricing header;
    header.K = decimals;
    documents::ComputeLineAmounts(line, header);
    return {line.NETTO, line.AFA, line.BRUTTO};
}

LineAmounts PrintedGoodsAmounts(db::Dataset& lines, int decimals) {
    LineAmounts sum;
    if (!lines.Active()) return sum;
    // Adds rounded lines instead of rounding the sum: two lines of 10.4 at 0 decimals give 20, not
    // 21. The loop moves the cursor, so a caller in the middle of its own pass over these rows
    // would lose its place.
    for (lines.First(); !lines.Eof(); lines.Next())
        sum += PrintedLineAmounts(lines.FieldByName("MENNYISEG").AsFloat(),
                                  lines.FieldByName("NETTOAR").AsFloat(),
                                  lines.FieldByName("AFASZORZO").AsFloat(), decimals);
    lines.First();
    return sum;
}

InvoiceTitles InvoiceTitlesOf(std::string_view docType, std::string_view typeName, bool correction,
                              bool storno) {
    InvoiceTitles titles;
    static constexpr std::string_view kLikeInvoice[] = {"VBN", "VBK", "EBT", "VBT", "EBY", "VBY"};
    bool likeInvoice = correction || storno;
    for (std::string_view type : kLikeInvoice) likeInvoice = likeInvoice || docType == type;
    if (likeInvoice) {
        titles.line1 = "SZÁMLÁVAL EGY TEKINTET";
        titles.line2 = "ALÁ ESŐ OKIRAT";
        titles.subtitle = std::string(typeName);
        if (correction) titles.subtitle = "HELYESBÍTŐ " + titles.subtitle;
        // Applied after the correction prefix, so a cancelled correction reads "STORNÓ HELYESBÍTŐ"
        // and then the type name.
        if (storno) titles.subtitle = "STORNÓ " + titles.subtitle;
    } else if (docType == "VBV") {
        titles.line1 = "VEVŐTŐL VISSZÁRU";
        titles.subtitle = std::string(typeName);
    }
    return titles;
}

bool ShowsOriginalNumber(std::string_view docType, bool correction, bool storno) {
    // Narrower than the list of types titled like an invoice: EBT, VBT and EBY print the number
    // only when corrected or cancelled.
    return storno || correction || docType == "VBK" || docType == "VBN" || docType == "VBY";
}

std::string InvoiceDiscountText(const std::string& printedDiscount, double lineDiscount,
                                double secondDiscount) {
    if (lineDiscount == 0)
        return secondDiscount != 0 ? text::formatFloat("##.###", secondDiscount) + "%"
                                   : std::string();
    if (secondDiscount == 0) return printedDiscount;
    std::string text = printedDiscount;
    // Drops the closing percent sign so that one sign ends the joined text: "10%" with 5 gives
    // "10+5%". A negative second discount brings its own minus, so only a blank is put before it:
    // "10 -5%".
    if (!text.empty()) text.pop_back();
    return text + (secondDiscount < 0 ? " " : "+") + text::formatFloat("###.##", secondDiscount) +
           "%";
}

bool ShowsFax(std::string_view storedVersion, std::string_view companyFax) {
    // Documents stored before that version, or without a version, keep the fax label even when the
    // company has no fax.
    return !VersionAtLeast(storedVersion, kOptionalFaxVersion) || !text::trim(companyFax).empty();
}

std::vector<std::string> SerialNumberLines(const std::vector<SerialNumber>& rows) {
    std::vector<std::string> lines{"Gyári számok:"};
    std::string article;
    for (const SerialNumber& row : rows) {
        // The size test starts a line for the first row even if its article is empty and so equals
        // the initial value. Rows A/1, A/2, B/7 give "A: 1, 2, " and "B: 7, "; an article that
        // came back later would get a second line. Without rows the heading and the empty line
        // still come out.
        if (lines.size() == 1 || row.article != article) {
            article = row.article;
            lines.push_back(article + ": ");
        }
        lines.back() += row.number + ", ";
    }
    lines.emplace_back();
    return lines;
}

std::vector<std::string> ReverseChargeLines() {
    return {"",
            "\"Fordított adózás\": Az ÁFA törvény 142 § -a értelmében az adót a termék "
            "beszerzője, szolgáltatás igénybevevője fizeti",
            ""};
}

std::vector<std::string> InvoiceNoteLines(const InvoiceNotes& n) {
    std::vector<std::string> lines;
    // The town decides whether the address prints; a postcode or street alone gives no line.
    // Trimming serves only the tests, and the texts print as stored.
    if (!text::trim(n.deliveryTown).empty())
        lines.push_back("Szállítási cím: " + n.deliveryPostcode + " " + n.deliveryTown + ", " +
                        n.deliveryStreet);
    if (!text::trim(n.comment).empty()) lines.push_back(n.comment);
    if (!text::trim(n.reason).empty()) lines.push_back(n.reason);
    if (!text::trim(n.contract).empty()) lines.push_back(n.contract);
    // The start date alone decides; an empty end date leaves the dash with nothing after it.
    if (!text::trim(n.periodFrom).empty())
        lines.push_back("Elszámolási időszak: " + n.periodFrom + " - " + n.periodTo);
    return lines;
}

}  // namespace zerib::printing
