/*
 * Small lookups and text builders for documents: which module handles a type, how invoice number,
 * tax number and address are printed, which codes belong to a group, and whether the EAN codes of
 * a version are known. The functions are independent of each other and keep no state. Most hand
 * their result back through a reference parameter that they overwrite completely, so a caller
 * needs no preparation and cannot append to earlier text. CheckDocumentEans instead tells its
 * result to the user.
 */
#include "docroutines.h"

#include <array>
#include <cctype>
#include <string_view>

#include "core/dat.h"
#include "core/usermessage.h"
#include "platform/db/dataset.h"
#include "platform/db/statement.h"
#include "platform/text/utf8.h"

namespace zerib::core {

namespace {

struct DocTypeModuleRow {
    std::string_view docType;
    std::string_view module;
};

// The array size must match the number of rows: with too few rows the spare entries would be empty
// and would match an empty document type.
constexpr std::array<DocTypeModuleRow, 16> kDocTypeModules{{
    {"BBK", "BEVSZLA"},
    {"BBU", "BEVSZLA"},
    {"EBK", "VKISKER"},
    {"EBN", "VNAGYKER"},
    {"EBT", "VTECH"},
    {"EBY", "VNYUGTA"},
    {"EBD", "VDEVBELF"},
    {"BBD", "BEVSZLADEV"},
    {"BBS", "BEVSZLEV"},
    {"MB+", "BEBIZO"},
    {"BBB", "BEBIZO"},
    {"BIK", "IMPBEVSZLA"},
    {"BIS", "IMPBEVSZLEV"},
    {"EEK", "EXPORT"},
    {"EUK", "EXPORT"},
    {"EBS", "VSZALLITO"},
}};
constexpr std::string_view kNoModule = "notreadyyet";

constexpr const char* kSiteEmail = "Select NEV,EMAIL From SZ_THELY Where KOD = :kod";
constexpr const char* kCustomersOfGroup = "select kod from ugyfel where csoport= :csoport";
constexpr const char* kNonFinancialPayModes =
    "select KOD from SZ_FIZMOD where PENZUGYI = 'N' order by KOD";
// Finds lines whose EAN is not recorded in ARUEAN for that very ARUKOD, so a code belonging to
// another article counts as wrong too. A null EAN equals nothing and is therefore listed as well.
constexpr const char* kWrongEans =
    "SELECT F.ARUKOD, F.ARUNEV, F.EAN, F.TETELSOR FROM FORGSOR F WHERE F.TIPUS= :tipus AND "
    "F.BIZONYLAT= :bizonylat AND F.VERZIO = :verzio AND 0=(SELECT COUNT(*) FROM ARUEAN E WHERE "
    "E.VONALKOD=F.EAN AND E.ARUKOD=F.ARUKOD) order by F.TETELSOR";

constexpr const char* kWrongEansHeading = "Hibás EAN kódok:\nTételsor, árukód, név, EAN kód\n";
constexpr const char* kEanMissing = "<nincs megadva>";
constexpr const char* kEansLookRight = "A bizonylaton szereplő EAN kódok jónak tűnnek.";

// The cast matters because bytes of accented UTF-8 letters can be negative as char, which
// std::isdigit does not accept.
bool isDigit(char c) {
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

std::string fieldText(const db::Dataset& dataset, std::string_view column) {
    return text::trim(dataset.FieldByName(column).AsString());
}

// The first column of every row the statement returns, each followed by separator except,
// without trailing, the last.
std::string joinedFirstColumn(db::Statement& s, std::string_view separator, bool trailing) {
    std::string list;
    while (s.fetch()) {
        if (!list.empty() && !trailing) list += separator;
        list += s.value(0).asString();
        if (trailing) list += separator;
    }
    return list;
}

}  // namespace

void DocTypeModule(const std::string& DocType, std::string& ModuleName) {
    // Set first so that an unknown type still yields a name the caller can recognise. The
    // comparison is exact, case included.
    ModuleName = kNoModule;
    for (const DocTypeModuleRow& row : kDocTypeModules)
        if (row.docType == DocType) ModuleName = row.module;
}

// For one particular KOD the number is rearranged: the first two characters are the year, and the
// rest is split into letters and digits, each kept in order. "24AB000123" gives "AB", then "123"
// without its leading zeros, hence "AB123/2024". Any other KOD, or a number shorter than two
// characters, shows the stored number.
void DisplayInvoiceNumber(Td& td, const std::string& DocNumber, std::string& Text) {
    Text = DocNumber;
    if (td.CegValue("KOD") != "DROVIK" || DocNumber.size() < 2) return;
    std::string letters;
    std::string digits;
    for (char c : std::string_view(DocNumber).substr(2)) (isDigit(c) ? digits : letters) += c;
    // Without digits there is no number to show; the stored number stays as it is rather than
    // failing the store of the document.
    if (digits.empty()) return;
    const std::size_t firstSignificant = digits.find_first_not_of('0');
    // Digits that are all zeros still give one "0", so that the number never disappears.
    const std::string number =
        firstSignificant == std::string::npos ? "0" : digits.substr(firstSignificant);
    Text = letters + number + "/20" + DocNumber.substr(0, 2);
}

void TaxNumberText(Td& td, const std::string& TaxNumber, const std::string& Country,
                   const std::string& GroupId, double VatAmount, bool Full, std::string& Text) {
    Text.clear();
    if (TaxNumber.empty()) return;
    std::string group;
    // The three characters after the first eight: "12345678-4-42" gives "-4-". A shorter tax
    // number gives no mark and is printed plainly.
    const std::string vatGroupMark = TaxNumber.size() > 8 ? TaxNumber.substr(8, 3) : "";
    if (vatGroupMark == "-4-" || vatGroupMark == "-5-") {
        group = text::trim(GroupId);
        double limit = 0;
        // The limit stays 0 when this shared query is closed or empty, and then only a negative
        // VAT amount falls below it.
        if (td.q_navonline.Active() && !td.q_navonline.IsEmpty())
            limit = td.q_navonline.FieldByName("AFAHATAR").AsFloat();
        // The group id is dropped for VAT below the limit unless Full is asked for, and for a
        // foreign customer even then. An empty country counts as HU. With limit 100000 and VAT
        // 50000 the short form therefore prints the plain tax number.
        if ((limit > VatAmount && !Full) || (!Country.empty() && Country != "HU")) group.clear();
    }
    if (group.empty())
        Text = "Adószám: " + TaxNumber;
    else if (Full)
        Text = "Adószám: " + TaxNumber + "  Adócsoport azonosító: " + group;
    else
        Text = "Adócsoport azonosító szám: " + group.substr(0, 8);
}

void AddressLine(const db::Dataset& DataSet, std::string& Text) {
    static constexpr std::array<std::string_view, 7> headerColumns{
        "UGYFELKOZTER", "UGYFELKOZJEL", "UGYFELHSZ", "UGYFELEP",
        "UGYFELLH",     "UGYFELEM",     "UGYFELAJTO"};
    static constexpr std::array<std::string_view, 7> masterColumns{
        "KOZTER", "KOZJEL", "HSZ", "EPULET", "LEPCSOHAZ", "EMELET", "AJTO"};
    // The dataset's name decides which columns are read, so renaming the q_forgfej query would
    // silently switch this to the other set. Both arrays must keep the same order, because the
    // loops below go by position.
    const auto& columns = DataSet.Name() == "q_forgfej" ? headerColumns : masterColumns;
    Text.clear();
    // Street name, street type, house number and building always take their blank.
    for (std::size_t i = 0; i < 4; ++i) Text += fieldText(DataSet, columns[i]) + " ";
    // Staircase, floor and door leave no gap when empty. Street "Fő", type "utca", number "5", no
    // building and door "2" give "Fő utca 5  2 ", with two blanks for the missing building and one
    // at the end.
    for (std::size_t i = 4; i < columns.size(); ++i)
        if (const std::string part = fieldText(DataSet, columns[i]); !part.empty())
            Text += part + " ";
}

void SiteEmail(Td& td, const std::string& SiteCode, const std::string& Default,
               std::string& Email) {
    db::Statement s(td.db1, kSiteEmail);
    s.setParam("kod", SiteCode);
    s.open();
    std::string found;
    if (s.fetch()) found = s.value(s.fieldIndex("EMAIL")).asString();
    // An unknown site and a site with an empty address both fall back to the default.
    Email = found.empty() ? Default : found;
}

void CustomerCodesOfGroup(Td& td, const std::string& GroupCode, std::string& Codes) {
    db::Statement s(td.db1, kCustomersOfGroup);
    s.setParam("csoport", GroupCode);
    s.open();
    // Here each code is followed by a comma, the last one too, unlike in NonFinancialPayModes;
    // code that takes the list apart has to expect that.
    Codes = joinedFirstColumn(s, ",", true);
}

void NonFinancialPayModes(Td& td, std::string& Codes) {
    db::Statement s(td.db1, kNonFinancialPayModes);
    s.open();
    Codes = joinedFirstColumn(s, ",", false);
}

void CheckDocumentEans(Td& td, const std::string& DocType, const std::string& DocNumber,
                       int Version) {
    db::Statement s(td.db1, kWrongEans);
    s.setParam("tipus", DocType);
    s.setParam("bizonylat", DocNumber);
    s.setParam("verzio", Version);
    s.open();
    std::string lines;
    while (s.fetch()) {
        const std::string ean = s.value(2).asString();
        // The columns are taken by position in the order of the heading: line number, article
        // code, name, EAN. Changing the select list of kWrongEans means changing these indexes.
        lines += s.value(3).asString() + " " + s.value(0).asString() + " " + s.value(1).asString() +
                 " " + (ean.empty() ? kEanMissing : ean) + "\n";
    }
    showUserMessage(lines.empty() ? kEansLookRight : kWrongEansHeading + lines);
}

// Compares whole trimmed items, so "1" is not found in "10, 11" while "11" is. An empty code
// matches an empty item, including the one after a trailing comma and the single one of an empty
// list.
bool ListHoldsItem(std::string_view list, std::string_view code) {
    const std::string wanted = text::trim(code);
    std::size_t start = 0;
    while (start <= list.size()) {
        const auto comma = list.find(',', start);
        const std::string_view item =
            list.substr(start, comma == std::string_view::npos ? comma : comma - start);
        if (text::trim(item) == wanted) return true;
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    return false;
}

}  // namespace zerib::core
