/*
 * Turns a filter and one of 23 breakdowns into the SQL of a document summary list, then finishes
 * the exported workbook and adds up the currency totals. Each breakdown is a row of pieces in one
 * table; the flags derived from the filter decide which pieces and joins go in, and the selection
 * between FROM and GROUP BY is shared. Before a statement is built, the filter must be normalized
 * and its article tables sorted into joined and related ones, since the builders read both as they
 * stand. Typed scalar values travel as parameters beside the lines, and lists go in as quoted
 * items.
 */
#include "reports/bizossz2.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>
#include <utility>

#include "core/altproc.h"
#include "core/dat.h"
#include "core/docentry.h"
#include "core/queryuser.h"
#include "core/sqlname.h"
#include "platform/db/metadata.h"
#include "platform/db/query.h"
#include "platform/db/sqlwords.h"
#include "platform/sheet/workbook.h"
#include "platform/text/utf8.h"

namespace zerib::reports {

// The index is the breakdown number, in the same order as the table of breakdowns(). The wording
// matters beyond the screen: Bizossz2FlagsOf searches these texts for "cikk", "VTSZ", "ügyfél" and
// "ügyfélcsoport" to decide which tables are joined, so a reworded caption can change the
// statement.
const std::array<const char*, kBizossz2BreakdownCount> kBizossz2Captions = {
    " 0 Mind összesen (típus,devizanem)",
    " 1 Bizonylat",
    " 2 Bizonylat, cikk",
    " 3 Ügyfél",
    " 4 Ügyfél, bizonylat",
    " 5 Ügyfél, bizonylat, cikk ",
    " 6 Ügyfél, cikk",
    " 7 Ügyfél, cikk, bizonylat",
    " 8 Cikk",
    " 9 Cikk, bizonylat",
    "10 Cikkcsoport",
    "11 Cikkcsoport, cikk",
    "12 Cikkcsoport, cikk, bizonylat",
    "13 VTSZ szám",
    "14 VTSZ szám, cikk",
    "15 Ügyfélcsoport",
    "16 Ügyfélcsoport, ügyfél",
    "17 Ügyfélcsoport, ügyfél, bizonylat",
    "18 Ügyfélcsoport, ügyfél, bizonylat, cikk",
    "19 Ügyfélcsoport, ügyfél, cikk",
    "20 Ügyfélcsoport, ügyfél, cikk, bizonylat",
    "21 Ügyfélcsoport, cikk",
    "22 Ügyfélcsoport, cikk, ügyfél",
};

namespace {

// FROM lines of the breakdowns.
constexpr const char* kBizossz2FromPlain = "From FORGFEJ F, FORGSOR S, SZ_BIZTIP B, SZ_STORNO J";
// The text "ARU A," inside this line is a marker: BuildBizossz2Statement looks for it to see that
// the articles are already in FROM, and puts the further article tables' joins right after the
// alias.
constexpr const char* kBizossz2FromArticle =
    "From FORGFEJ F, FORGSOR S, ARU A, SZ_ACSOP1 SZ, SZ_BIZTIP B, SZ_STORNO J";
// The same tables as above with the document types ahead of the articles. It keeps the "ARU A,"
// marker.
constexpr const char* kBizossz2FromArticleByCustomer =
    "From FORGFEJ F, FORGSOR S, SZ_BIZTIP B, ARU A, SZ_ACSOP1 SZ, SZ_STORNO J";
// No article table here, so Bizossz2Selection appends ARU and SZ_ACSOP1 itself when the flags ask
// for them, as they do for breakdowns 19, 21 and 22 because their captions name "cikk".
constexpr const char* kBizossz2FromCustomerGroup =
    "From FORGFEJ F, FORGSOR S, SZ_UGYCSOP, SZ_BIZTIP B, SZ_STORNO J";
// Customer group and article tables together. Only UGYFEL is still appended by the selection,
// which the group needs because it is reached through U.CSOPORT.
constexpr const char* kBizossz2FromCustomerGroupArticle =
    "From FORGFEJ F, FORGSOR S,ARU A, SZ_ACSOP1 SZ, SZ_UGYCSOP, SZ_BIZTIP B, SZ_STORNO J";

// Each document counts once: in its active version, or with the inactive ones asked for, in
// its highest version.
constexpr const char* kBizossz2LastVersion =
    " AND F.VERZIO=(SELECT MAX(VERZIO) FROM FORGFEJ FM WHERE FM.TIPUS=F.TIPUS AND "
    "FM.BIZONYLAT=F.BIZONYLAT)";
// The version is part of the key: without it the lines of each version of a document would be
// joined to the one header chosen, and its amounts would be counted several times.
constexpr const char* kBizossz2LinesOfHeader =
    " and S.TIPUS=F.TIPUS AND S.BIZONYLAT=F.BIZONYLAT AND S.VERZIO=F.VERZIO";
constexpr const char* kBizossz2TypeAndStornoSign = " and B.KOD=F.TIPUS AND J.KOD=F.STORNOJEL";

// The discounted unit price in the document's currency, rounded before it is multiplied.
constexpr const char* kBizossz2DiscountedPrice =
    "ROUND(S.INPUTAR*((100-S.ENGEDMENY)/100)*((100-F.ENGEDSZAZ2)/100),3)";

// Column pieces several breakdowns share.
constexpr const char* kBizossz2LineArticle = ",S.ARUKOD, A.SZKOD, S.ARUNEV, S.ARUNEV2, S.EAN";
// Max() picks one name for the article, so lines that carry a differently typed name under the
// same code stay in one group instead of splitting it.
constexpr const char* kBizossz2GroupedArticle =
    ",S.ARUKOD, A.SZKOD, Max(S.ARUNEV) ARUNEV, Max(S.ARUNEV2) ARUNEV2";
// Signed per line: quantity 4 with SZUMJEL 1 and ELOJEL -1 is listed as -4.
constexpr const char* kBizossz2LineQuantity = ",S.MENNYISEG*B.SZUMJEL*J.ELOJEL MENNYISEG";
// The grouped counterpart, under the same MENNYISEG heading, which Bizossz2CompleteWorkbook looks
// for in the exported sheet.
constexpr const char* kBizossz2SummedQuantity = ",Sum(S.MENNYISEG*B.SZUMJEL*J.ELOJEL) MENNYISEG";
constexpr const char* kBizossz2Discounts = ", S.ENGEDMENY, F.ENGEDSZAZ2";
// U.CSOPORT is added so that Bizossz2CompleteWorkbook can look partner codes up by the customer's
// group. It reads from UGYFEL, so this piece fits only where that table is joined.
constexpr const char* kBizossz2PartnerLong =
    ", S.PARUKOD PARTNERKOD, S.INPUTAR PARTNERAR, U.CSOPORT";
// For breakdowns that already select U.CSOPORT, or where the customer table may not be joined at
// all.
constexpr const char* kBizossz2PartnerShort = ", S.PARUKOD PARTNERKOD, S.INPUTAR PARTNERAR";
// Opens with a comma because it follows other columns. It must go together with
// kBizossz2GroupActive in grouped breakdowns, or the column would be selected without being
// grouped.
constexpr const char* kBizossz2ActiveColumn = ",F.AKTIV";
constexpr const char* kBizossz2GroupActive = ",AKTIV";

// When an optional piece is added: every condition named must hold.
enum Bizossz2When : unsigned {
    // Zero asks for nothing, so the mask test in expand() passes whatever conditions hold.
    kAlways = 0,
    kIfStorno = 1,      // cb_storno
    kIfActive = 2,      // cb_inaktiv
    kIfCustomer = 4,    // the customer table is joined
    // conditionsOf sets exactly one of this and kIfCustomer, which lets a breakdown offer two
    // variants of a piece and get one of them.
    kIfNoCustomer = 8,  // it is not
    kIfSupplier = 16,   // supplier-facing types are offered
    kIfPartner = 32,    // partner codes
    kIfEan = 64,        // cb_ean
};

// A piece of a SELECT list or GROUP BY: a line of text, a building block or an extra-column
// list of the filter.
enum class Bizossz2Block {
    // The only kind that uses the piece's Text; the others generate their lines or take them from
    // the filter.
    Text,
    Sum,          // the sum block
    SumSpaced,    // the sum block as the type-and-currency total writes it
    Line,         // the line block
    // The three extra-column lists come from the filter and must already open with a comma, which
    // Bizossz2Normalized sees to. An empty list adds no line.
    CustomerColumns,
    ArticleColumns,
    HeaderColumns,
};

// The defaults make a piece built from a block alone unconditional, while a When mask can be given
// to a block as well, as breakdown 2 does with its customer columns.
struct Bizossz2Piece {
    Bizossz2Block Block = Bizossz2Block::Text;
    const char* Text = "";
    // A union of Bizossz2When bits; kIfCustomer | kIfPartner, for example, is 4 + 32 = 36 and
    // needs both.
    unsigned When = kAlways;
};

// Keeps the table below short. The pointer is stored, not the text, so it must be given string
// literals or other text that outlives the table.
constexpr Bizossz2Piece T(const char* text, unsigned when = kAlways) {
    return {Bizossz2Block::Text, text, when};
}
constexpr Bizossz2Piece kSum{Bizossz2Block::Sum};
constexpr Bizossz2Piece kLine{Bizossz2Block::Line};
constexpr Bizossz2Piece kC{Bizossz2Block::CustomerColumns};
constexpr Bizossz2Piece kA{Bizossz2Block::ArticleColumns};
constexpr Bizossz2Piece kH{Bizossz2Block::HeaderColumns};
// Selected with the alias F but grouped without it, hence the two separate pieces.
constexpr Bizossz2Piece kActive = T(kBizossz2ActiveColumn, kIfActive);
constexpr Bizossz2Piece kGroupActive = T(kBizossz2GroupActive, kIfActive);

// One breakdown: its SELECT list, FROM line, the line after the selection, GROUP BY and
// ORDER BY. The selection between FROM and GROUP BY is the same for all.
struct Bizossz2BreakdownDef {
    // The first column piece carries no leading comma; a conditional one placed before it, such as
    // "F.STORNOJEL,", brings its own trailing comma, so the list stays well formed either way.
    std::vector<Bizossz2Piece> Select;
    const char* From = kBizossz2FromPlain;
    // Empty for the breakdowns that list single lines; expand() then adds nothing and the
    // statement has no GROUP BY. In the others it has to repeat each selected column that is not
    // aggregated, under the same conditions.
    std::vector<Bizossz2Piece> GroupBy;
    const char* OrderBy = "";
    // Last because the table fills the fields by position and only breakdown 10 gives this one.
    // Left empty, it adds no line.
    const char* AfterSelection = "";
};

// Customer, document and line: the select list of breakdowns 5 and 7.
std::vector<Bizossz2Piece> customerDocumentLines() {
    // Both breakdowns show the same columns and differ only in their ORDER BY: 5 sorts by document
    // within the customer, 7 by article first. Partner codes imply a joined customer table here,
    // since both captions name "ügyfél", so the long partner piece can read U.CSOPORT.
    return {T("Select "),
            T("F.STORNOJEL,", kIfStorno),
            T("F.UGYFELKOD,F.UGYFELNEV,F.TIPUS,F.BIZONYLAT,F.TELJKELT,F.DEVIZANEM, F.ARFOLYAM"),
            kActive,
            T(kBizossz2LineArticle),
            T(kBizossz2PartnerLong, kIfPartner),
            T(kBizossz2Discounts),
            T(kBizossz2LineQuantity),
            kLine,
            kC,
            kA,
            kH};
}

// Customer group, customer, document and line: the select list of breakdowns 18 and 20.
std::vector<Bizossz2Piece> groupCustomerDocumentLines() {
    // The short partner piece is enough because U.CSOPORT already opens the list. Breakdowns 18
    // and 20 differ only in the order of their rows.
    return {T("Select "),
            T("F.STORNOJEL,", kIfStorno),
            T("U.CSOPORT,SZ_UGYCSOP.NEV"),
            kActive,
            T(",F.UGYFELKOD,F.UGYFELNEV,F.TIPUS,F.BIZONYLAT,F.TELJKELT,F.DEVIZANEM, F.ARFOLYAM"),
            T(kBizossz2LineArticle),
            T(kBizossz2PartnerShort, kIfPartner),
            T(",S.ENGEDMENY, F.ENGEDSZAZ2"),
            T(kBizossz2LineQuantity),
            kLine,
            kC,
            kA,
            kH};
}

// Built once, at the first call, and shared by reference afterwards. The position of an entry is
// its breakdown number, so an entry may be added or moved only together with its caption in
// kBizossz2Captions.
const std::array<Bizossz2BreakdownDef, kBizossz2BreakdownCount>& breakdowns() {
    static const std::array<Bizossz2BreakdownDef, kBizossz2BreakdownCount> table = {{
        // 0 by type and currency
        {{T("Select F.TIPUS,F.DEVIZANEM"), kActive, {Bizossz2Block::SumSpaced}},
         kBizossz2FromPlain,
         {T("Group By TIPUS,DEVIZANEM"), kGroupActive},
         "Order By DEVIZANEM, TIPUS"},
        // 1 document
        {{T("Select F.TIPUS,F.BIZONYLAT,F.TELJKELT,F.SZAMLAKELT,F.BIZKELT"),
          T(",F.STORNOJEL", kIfStorno), T(",F.UGYFELKOD,F.UGYFELNEV", kIfCustomer), kActive,
          T(",F.SZAMLASZAM, F.FIZMOD", kIfSupplier), T(",F.DEVIZANEM, F.ARFOLYAM"), kSum, kC, kH},
         kBizossz2FromPlain,
         {T("Group By "), T("STORNOJEL,", kIfStorno),
          T("TIPUS,BIZONYLAT,TELJKELT,F.SZAMLAKELT,F.BIZKELT,DEVIZANEM,ARFOLYAM"),
          T(",UGYFELKOD,UGYFELNEV", kIfCustomer), kC, kH, kGroupActive,
          T(",F.SZAMLASZAM, F.FIZMOD", kIfSupplier)},
         "Order By TIPUS,DEVIZANEM,BIZONYLAT"},
        // 2 document, article
        {{T("Select "),
          T("F.STORNOJEL,", kIfStorno),
          T("F.TIPUS,F.BIZONYLAT,F.TELJKELT"),
          kActive,
          T(",F.UGYFELKOD,F.UGYFELNEV", kIfCustomer),
          {Bizossz2Block::CustomerColumns, "", kIfCustomer},
          T(kBizossz2PartnerLong, kIfCustomer | kIfPartner),
          T(kBizossz2PartnerShort, kIfNoCustomer | kIfPartner),
          T(kBizossz2LineArticle),
          T(kBizossz2LineQuantity),
          T(",ROUND(S.INPUTAR,3) INPUTAR"),
          T(",F.DEVIZANEM, F.ARFOLYAM"),
          T(kBizossz2Discounts),
          kLine,
          kA,
          kH},
         kBizossz2FromArticle,
         {},
         "Order By TIPUS,DEVIZANEM,BIZONYLAT,ARUKOD"},
        // 3 customer
        {{T("Select "), T("F.UGYFELKOD,F.UGYFELNEV,F.DEVIZANEM"), kActive, kSum, kC},
         kBizossz2FromPlain,
         {T("Group By UGYFELKOD,UGYFELNEV,DEVIZANEM"), kGroupActive, kC},
         "Order By UGYFELNEV,UGYFELKOD,DEVIZANEM"},
        // 4 customer, document: a cancelled document and its storno listed with the storno
        // pairs are each signed by their mark, so that the pair nets out as in every breakdown
        {{T("Select "),
          T("F.STORNOJEL,", kIfStorno),
          T("F.UGYFELKOD,F.UGYFELNEV,F.TIPUS,F.BIZONYLAT,F.TELJKELT,F.DEVIZANEM, F.ARFOLYAM"),
          kActive,
          kSum,
          kC,
          kH},
         kBizossz2FromPlain,
         {T("Group By UGYFELKOD,UGYFELNEV,DEVIZANEM,F.TIPUS,F.BIZONYLAT,F.TELJKELT, F.ARFOLYAM"),
          T(",F.STORNOJEL", kIfStorno), kGroupActive, kC, kH},
         "Order By UGYFELNEV,UGYFELKOD,DEVIZANEM,TIPUS,BIZONYLAT"},
        // 5 customer, document, article
        {customerDocumentLines(),
         kBizossz2FromArticle,
         {},
         "Order By UGYFELNEV,UGYFELKOD,DEVIZANEM,TIPUS,BIZONYLAT"},
        // 6 customer, article
        {{T("Select "), T("F.UGYFELKOD,F.UGYFELNEV"), kActive,
          T(",S.ARUKOD, A.SZKOD, Max(S.ARUNEV) ARUNEV, Max(S.ARUNEV2)ARUNEV2"),
          T(kBizossz2PartnerLong, kIfPartner), T(kBizossz2SummedQuantity), T(",F.DEVIZANEM"), kSum,
          kC, kA},
         kBizossz2FromArticleByCustomer,
         {T("Group By UGYFELNEV,UGYFELKOD,DEVIZANEM,ARUKOD,SZKOD"),
          T(",PARTNERKOD, PARTNERAR, CSOPORT", kIfPartner), kC, kA, kGroupActive},
         "Order By UGYFELNEV,UGYFELKOD,DEVIZANEM,ARUKOD"},
        // 7 customer, article, document
        {customerDocumentLines(),
         kBizossz2FromArticle,
         {},
         "Order By UGYFELNEV,UGYFELKOD,DEVIZANEM,ARUKOD,TIPUS,BIZONYLAT"},
        // 8 article
        {{T("Select "), T("S.ARUKOD, A.SZKOD, Max(S.ARUNEV) ARUNEV, Max(S.ARUNEV2) ARUNEV2"),
          T(kBizossz2PartnerShort, kIfPartner), T(",F.DEVIZANEM"), kActive, T(",S.EAN", kIfEan),
          T(kBizossz2SummedQuantity), kSum, kA},
         kBizossz2FromArticle,
         {T("Group By ARUKOD,SZKOD,DEVIZANEM"), T(",PARTNERKOD, PARTNERAR", kIfPartner),
          kGroupActive, T(",EAN", kIfEan), kA},
         "Order By ARUKOD,DEVIZANEM"},
        // 9 article, document
        {{T("Select "), T("F.STORNOJEL,", kIfStorno),
          T("F.UGYFELKOD,F.UGYFELNEV,F.TIPUS,F.BIZONYLAT,F.TELJKELT,F.DEVIZANEM, F.ARFOLYAM"),
          kActive, T(kBizossz2LineArticle), T(kBizossz2PartnerShort, kIfPartner),
          T(kBizossz2Discounts), T(kBizossz2LineQuantity), kLine, kH, kA},
         kBizossz2FromArticle,
         {},
         "Order By ARUKOD,TIPUS,BIZONYLAT"},
        // 10 article group
        {{T("Select "), T("A.CSOPORT1, SZ.NEV,F.DEVIZANEM"), kActive, kSum},
         kBizossz2FromArticle,
         {T("Group By CSOPORT1, NEV, F.DEVIZANEM"), kGroupActive},
         "Order By CSOPORT1",
         "and A.KOD=S.ARUKOD and SZ.KOD=A.CSOPORT1"},
        // 11 article group, article
        {{T("Select "),
          T("A.CSOPORT1, SZ.NEV,S.ARUKOD,A.SZKOD,Max(S.ARUNEV) ARUNEV, Max(S.ARUNEV2) "
            "ARUNEV2,F.DEVIZANEM"),
          T(kBizossz2PartnerShort, kIfPartner), kActive,
          T(",SUM(S.MENNYISEG*B.SZUMJEL*J.ELOJEL) MENNYISEG"), kSum, kA},
         kBizossz2FromArticle,
         {T("Group By CSOPORT1, NEV, ARUKOD, SZKOD, F.DEVIZANEM"), kGroupActive,
          T(", PARTNERKOD, PARTNERAR", kIfPartner), kA},
         "Order By CSOPORT1, ARUKOD"},
        // 12 article group, article, document
        {{T("Select "), T("F.STORNOJEL,", kIfStorno),
          T("A.CSOPORT1, SZ.NEV, F.UGYFELKOD,F.UGYFELNEV,F.TIPUS,F.BIZONYLAT,F.TELJKELT,"
            "F.DEVIZANEM, F.ARFOLYAM"),
          kActive, T(kBizossz2LineArticle), T(kBizossz2PartnerShort, kIfPartner),
          T(kBizossz2Discounts), T(kBizossz2LineQuantity), kLine, kH, kA},
         kBizossz2FromArticle,
         {},
         "Order By CSOPORT1, ARUKOD,TIPUS,BIZONYLAT"},
        // 13 customs tariff number
        {{T("Select "), T("A.KSHNEV, A.KSHKOD"), T(",F.DEVIZANEM"), kActive,
          T(kBizossz2SummedQuantity), kSum},
         kBizossz2FromArticle,
         {T("Group By KSHNEV, KSHKOD, DEVIZANEM"), kGroupActive},
         "Order By KSHNEV, KSHKOD"},
        // 14 customs tariff number, article
        {{T("Select "),
          T("A.KSHNEV, A.KSHKOD,S.ARUKOD,A.SZKOD,Max(S.ARUNEV) ARUNEV, Max(S.ARUNEV2) ARUNEV2"),
          T(",F.DEVIZANEM"), kActive, T(kBizossz2SummedQuantity), kSum, kA},
         kBizossz2FromArticle,
         {T("Group By KSHNEV, KSHKOD, DEVIZANEM, ARUKOD, SZKOD"), kGroupActive, kA},
         "Order By KSHNEV, KSHKOD,ARUKOD"},
        // 15 customer group
        {{T("Select "), T("U.CSOPORT,SZ_UGYCSOP.NEV,F.DEVIZANEM,F.TIPUS"), kC, kActive, kSum},
         kBizossz2FromCustomerGroup,
         {T("Group By CSOPORT,NEV,DEVIZANEM,TIPUS"), kC, kGroupActive},
         "Order By CSOPORT,DEVIZANEM,TIPUS"},
        // 16 customer group, customer
        {{T("Select "), T("U.CSOPORT,SZ_UGYCSOP.NEV,F.TIPUS,F.DEVIZANEM,F.UGYFELKOD,F.UGYFELNEV"),
          kActive, kSum, kC},
         kBizossz2FromCustomerGroup,
         {T("Group By CSOPORT,NEV,TIPUS,DEVIZANEM, UGYFELKOD, UGYFELNEV"), kGroupActive, kC},
         "Order By CSOPORT,TIPUS,DEVIZANEM, UGYFELNEV,UGYFELKOD"},
        // 17 customer group, customer, document
        {{T("Select "), T("F.STORNOJEL,", kIfStorno), T("U.CSOPORT,SZ_UGYCSOP.NEV"), kActive,
          T(",F.UGYFELKOD,F.UGYFELNEV,F.TIPUS,F.BIZONYLAT,F.TELJKELT,F.DEVIZANEM,F.ARFOLYAM"), kSum,
          kC, kH},
         kBizossz2FromCustomerGroup,
         {T("Group By CSOPORT,NEV,TIPUS,DEVIZANEM, UGYFELKOD, UGYFELNEV,"
            "TIPUS,BIZONYLAT,TELJKELT,DEVIZANEM,ARFOLYAM"),
          T(",STORNOJEL", kIfStorno), kGroupActive, kC, kH},
         "Order By CSOPORT, DEVIZANEM, UGYFELNEV, UGYFELKOD, TIPUS, BIZONYLAT"},
        // 18 customer group, customer, document, article
        {groupCustomerDocumentLines(),
         kBizossz2FromCustomerGroupArticle,
         {},
         "Order By CSOPORT,DEVIZANEM,UGYFELNEV,UGYFELKOD,TIPUS,BIZONYLAT"},
        // 19 customer group, customer, article
        {{T("Select "), T("F.STORNOJEL,", kIfStorno),
          T("U.CSOPORT,SZ_UGYCSOP.NEV,F.UGYFELKOD,F.UGYFELNEV,F.DEVIZANEM"), kActive,
          T(kBizossz2GroupedArticle), T(kBizossz2PartnerShort, kIfPartner),
          T(kBizossz2SummedQuantity), kSum, kC, kA},
         kBizossz2FromCustomerGroup,
         {T("Group By CSOPORT,NEV,DEVIZANEM, UGYFELKOD, UGYFELNEV,DEVIZANEM,"
            "ARUKOD, SZKOD"),
          T(",STORNOJEL", kIfStorno), kGroupActive, T(",PARTNERKOD,PARTNERAR", kIfPartner), kC, kA},
         "Order By CSOPORT, DEVIZANEM,UGYFELNEV, ARUKOD"},
        // 20 customer group, customer, article, document
        {groupCustomerDocumentLines(),
         kBizossz2FromCustomerGroupArticle,
         {},
         "Order By CSOPORT,DEVIZANEM,UGYFELNEV,ARUKOD,TIPUS,BIZONYLAT"},
        // 21 customer group, article
        {{T("Select "), T("U.CSOPORT,SZ_UGYCSOP.NEV,F.DEVIZANEM"), T(kBizossz2GroupedArticle),
          T(kBizossz2PartnerShort, kIfPartner), kActive, T(kBizossz2SummedQuantity), kSum, kA},
         kBizossz2FromCustomerGroup,
         {T("Group By CSOPORT,NEV,DEVIZANEM, ARUKOD, SZKOD"),
          T(", PARTNERKOD, PARTNERAR", kIfPartner), kGroupActive, kA},
         "Order By CSOPORT, DEVIZANEM, ARUKOD"},
        // 22 customer group, article, customer: stored only
        {{T("Select "), T("U.CSOPORT,SZ_UGYCSOP.NEV,F.DEVIZANEM"), T(kBizossz2GroupedArticle),
          T(",U.KOD"), T(kBizossz2PartnerShort, kIfPartner), kActive, T(kBizossz2SummedQuantity),
          kSum, kA},
         kBizossz2FromCustomerGroup,
         {T("Group By CSOPORT,NEV,DEVIZANEM, ARUKOD, SZKOD, KOD"),
          T(", PARTNERKOD, PARTNERAR", kIfPartner), kGroupActive, kA},
         "Order By CSOPORT, DEVIZANEM, ARUKOD"},
    }};
    // The reference stays valid for the whole run, as the table is static; breakdownOf hands out
    // references into it.
    return table;
}

// Case matters, so callers bring the text to one case first where it may vary.
bool contains(const std::string& text, const char* part) {
    return text.find(part) != std::string::npos;
}

// The search goes on behind the inserted text, so a replacement that contains the searched text is
// not replaced again: "ARU A," becomes "ARU A LEFT JOIN ...," in one step. The searched text must
// not be empty.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// "A.KOD" becomes ",A.KOD", while ",A.KOD" and an empty list stay as they are, so applying it
// twice does no harm.
std::string withLeadingComma(const std::string& list) {
    return list.empty() || list.front() == ',' ? list : "," + list;
}

// Whole forints of a line's product or of a group's sum of its lines' unrounded products. A
// half forint of the decimal figure goes up, as its printed text would: the products and sums
// are binary (1.025 * 3900 comes to 3997.4999...), so the figure is first rounded to the
// millionth, which sheds that residue, and only then to the forint. `close` closes both ROUNDs.
std::string forintsOf(const std::string& figure, const char* close = "))") {
    // The inner ROUND takes six decimals and the outer one none: 3997.4999... becomes 3997.5 and
    // then 3998, where a single ROUND would give 3997.
    return "ROUND(ROUND(" + figure + ",6" + close;
}

// The four lines of the sum block; `close` is how the forint sums close their ROUNDs.
void addSumBlock(std::vector<std::string>& lines, const std::string& sign, const char* close) {
    // The unit price is rounded to three decimals before it is multiplied, so the sum agrees with
    // the line amounts of addLineBlock. The currency sums themselves are not rounded.
    lines.push_back(std::string(",SUM(") + kBizossz2DiscountedPrice + "*" + sign +
                    "*S.MENNYISEG) DEVNETTOERT");
    // AFASZORZO is used as a fraction: 0.27 multiplies the net amount by 1.27.
    lines.push_back(std::string(",SUM(") + kBizossz2DiscountedPrice + "*" + sign +
                    "*S.MENNYISEG*(1+S.AFASZORZO)) DEVBRUTTOERT");
    // The forint figures start from the line's stored NETTOAR, not from the discounted currency
    // price, and are rounded once after summing. A group's total can therefore differ by a forint
    // or so from the sum of its rounded lines.
    lines.push_back("," + forintsOf("SUM(S.NETTOAR*" + sign + "*MENNYISEG)", close) +
                    " NETTOFTERT");
    // Gross is computed from the unrounded net product, not from the rounded NETTOFTERT column, so
    // no rounding is carried into it.
    lines.push_back("," +
                    forintsOf("SUM(S.NETTOAR*" + sign + "*(1+S.AFASZORZO)*S.MENNYISEG)", close) +
                    " BRUTTOFTERT");
}

// Every amount and quantity carries the type's summary sign and the storno mark's sign.
constexpr const char* kBizossz2Sign = "B.SZUMJEL*J.ELOJEL";

// The ungrouped twin of addSumBlock with two unit prices added. The four amounts keep the same
// column names, which is what lets AddBizossz2RowToTotals read a row of either kind.
void addLineBlock(std::vector<std::string>& lines) {
    const std::string sign = kBizossz2Sign;
    // Price 100 with a line discount of 10 and a document discount of 5 gives 100 * 0.9 * 0.95 =
    // 85.5. The unit price itself carries no sign.
    lines.push_back(std::string(",") + kBizossz2DiscountedPrice + " DEVENGAR");
    // With that 85.5, quantity 4 and a sign of -1 the line amounts to -342.
    lines.push_back(std::string(",") + kBizossz2DiscountedPrice + "*" + sign +
                    "*S.MENNYISEG DEVNETTOERT");
    lines.push_back(std::string(",") + kBizossz2DiscountedPrice + "*" + sign +
                    "*S.MENNYISEG*(1+S.AFASZORZO) DEVBRUTTOERT");
    // Rounded for display only; the forint amounts below multiply the unrounded NETTOAR.
    lines.push_back(",ROUND(S.NETTOAR,2) NETTOFTAR");
    lines.push_back("," + forintsOf("S.NETTOAR*" + sign + "*MENNYISEG") + " NETTOFTERT");
    lines.push_back("," + forintsOf("S.NETTOAR*" + sign + "*(1+S.AFASZORZO)*S.MENNYISEG") +
                    " BRUTTOFTERT");
}

// The line is built by the caller before the condition is looked at, so its expression must be
// harmless even when the condition is false. Empty lines are dropped, which lets optional texts be
// passed without a test.
void addIf(std::vector<std::string>& lines, bool condition, std::string line) {
    if (condition && !line.empty()) lines.push_back(std::move(line));
}

// Turns the filter and the derived flags into the bit set that expand() compares with each piece's
// When. It must get the flags of the same filter, or the columns and the joined tables would
// disagree.
unsigned conditionsOf(const Bizossz2Filter& f, const Bizossz2Flags& flags) {
    unsigned held = kAlways;
    if (f.Storno) held |= kIfStorno;
    if (f.Inactive) held |= kIfActive;
    // One of the two is set in every case, never both and never neither.
    held |= flags.CustomerTable ? kIfCustomer : kIfNoCustomer;
    if (f.SupplierTypesOffered) held |= kIfSupplier;
    if (flags.PartnerCodes) held |= kIfPartner;
    if (f.Ean) held |= kIfEan;
    return held;
}

// Appends the lines of a piece list in order; used for the SELECT list and again for GROUP BY with
// the same held set, so an optional column appears in both or in neither.
void expand(std::vector<std::string>& lines, const std::vector<Bizossz2Piece>& pieces,
            const Bizossz2Filter& f, unsigned held) {
    for (const Bizossz2Piece& p : pieces) {
        // All bits of the mask must be held. In breakdown 2 with partner codes but no customer
        // table, held contains 32 + 8 = 40: the long partner piece needs 36 and is skipped, the
        // short one needs 40 and is taken.
        if ((p.When & held) != p.When) continue;
        switch (p.Block) {
            case Bizossz2Block::Text:
                lines.emplace_back(p.Text);
                break;
            case Bizossz2Block::Sum:
                addSumBlock(lines, kBizossz2Sign, "))");
                break;
            case Bizossz2Block::SumSpaced:
                // Only the spacing of the closing parentheses differs from the plain sum block;
                // the computed values are the same.
                addSumBlock(lines, kBizossz2Sign, ") )");
                break;
            case Bizossz2Block::Line:
                addLineBlock(lines);
                break;
            case Bizossz2Block::CustomerColumns:
                // The constant true leaves just the check for an empty list.
                addIf(lines, true, f.CustomerColumns);
                break;
            case Bizossz2Block::ArticleColumns:
                addIf(lines, true, f.ArticleColumns);
                break;
            case Bizossz2Block::HeaderColumns:
                addIf(lines, true, f.HeaderColumns);
                break;
        }
    }
}

// The single way from a breakdown number to its definition. It throws for a number outside the
// table, so callers can ask Bizossz2BreakdownBuilt beforehand.
const Bizossz2BreakdownDef& breakdownOf(int breakdown) {
    if (breakdown < 0 || breakdown >= kBizossz2BreakdownCount)
        throw std::invalid_argument("bizossz2: no breakdown " + std::to_string(breakdown));
    return breakdowns()[static_cast<std::size_t>(breakdown)];
}

// The list purchase and sale price of an article valid at a date.
constexpr const char* kBizossz2ListPriceQuery =
    "select DEVBESZAR, DEVIZANEM, DEVARAKCIO from Ar ar1 where ar1.arukod = :kod and "
    "ar1.mikortol=( Select Max(mikortol) from ar Amax where amax.arukod=ar1.arukod and "
    "amax.mikortol<= :mikortol)";
// The customer key of the partner codes when the result has no customer group.
constexpr const char* kBizossz2AnyCustomer = "AKÁRKI";

constexpr const char* kBizossz2TypesSelect =
    "Select KOD, NEV, RKESZLET, KODPARJA, SZALLITOI, VEVOI, EGYEB, TARTOZIK, SORSZAM, KONYVELNI";
constexpr const char* kBizossz2TypesFrom = "From SZ_BIZTIP";
// Used when no filter of several types is given. Such a filter replaces this line whole, so it has
// to bring its own WHERE.
constexpr const char* kBizossz2TypesOfCode = "Where Kod = :KOD";
constexpr const char* kBizossz2TypesOrder = "order by KOD";

// The statement's own tables and aliases: never a further article table.
constexpr std::array<const char*, 16> kBizossz2OwnNames = {
    "A",   "S",       "F",       "U",      "B",          "J",         "SZ",        "FM",
    "ARU", "FORGFEJ", "FORGSOR", "UGYFEL", "SZ_UGYCSOP", "SZ_ACSOP1", "SZ_BIZTIP", "SZ_STORNO"};

// The cast is needed because isalnum is undefined for negative values, which a plain char can hold
// for bytes above 127.
bool identifierChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$';
}

// The names written before a dot outside quoted texts ("KESZLET.RAKTARON" names KESZLET),
// upper-cased, each once, the statement's own left out.
std::vector<std::string> qualifiersOf(const std::string& text) {
    // Kept in the order of first appearance, which namedIn and the refusal message rely on for a
    // stable result.
    std::vector<std::string> names;
    char quote = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // Inside quotes everything is skipped up to the same quote character. A doubled quote, as
        // in 'a''b', closes and at once reopens the text, so it is still skipped correctly.
        if (quote != 0) {
            if (c == quote) quote = 0;
            continue;
        }
        if (c == '\'' || c == '"') {
            quote = c;
            continue;
        }
        // A name cannot start with a digit, so the 1 of "1.5" is not taken for a table.
        if (!identifierChar(c) || std::isdigit(static_cast<unsigned char>(c))) continue;
        std::size_t end = i;
        while (end < text.size() && identifierChar(text[end])) ++end;
        const std::string name = text::toUpper(text.substr(i, end - i));
        // The loop's own increment then lands on the character after the name, so the dot or
        // whatever follows is looked at next.
        i = end - 1;
        // Only a name directly followed by a dot qualifies something: in "KESZLET.RAKTARON"
        // KESZLET is kept, and RAKTARON is dropped.
        if (end >= text.size() || text[end] != '.') continue;
        const bool own = std::find(kBizossz2OwnNames.begin(), kBizossz2OwnNames.end(), name) !=
                         kBizossz2OwnNames.end();
        // The own tables are already in the statement; joining ARU again for "ARU.KOD" would
        // multiply the lines.
        if (!own && std::find(names.begin(), names.end(), name) == names.end())
            names.push_back(name);
    }
    return names;
}

// The tables of the list that the text names.
std::vector<std::string> namedIn(const std::string& text, const std::vector<std::string>& tables) {
    // The comparison is exact, so the list must hold upper-case names. Bizossz2ArticleTablesOf
    // fills it from qualifiersOf, which gives them so.
    std::vector<std::string> named;
    for (const std::string& name : qualifiersOf(text))
        if (std::find(tables.begin(), tables.end(), name) != tables.end()) named.push_back(name);
    return named;
}

// The one-row-per-article tables joined to the article, as they follow "ARU A".
std::string articleJoins(const Bizossz2Filter& f) {
    // LEFT JOIN keeps articles that have no row in the further table, and as each table has at
    // most one row per article, no document line is repeated. For KESZLET the text is " LEFT JOIN
    // KESZLET ON KESZLET.ARUKOD=A.KOD".
    std::string joins;
    for (const std::string& t : f.ArticleTables.Joined)
        joins += " LEFT JOIN " + t + " ON " + t + ".ARUKOD=A.KOD";
    return joins;
}

// The article condition; over tables with several rows per article it holds when some of
// their rows of the article meet it, so no line is repeated.
std::string articleConditionLine(const Bizossz2Filter& f) {
    // Only tables that the condition itself names matter here; related tables listed elsewhere
    // stay out of the EXISTS.
    const std::vector<std::string> related = namedIn(f.ArticleCondition, f.ArticleTables.Related);
    // The parentheses keep an OR in the typed condition from loosening the conditions around it.
    if (related.empty()) return " AND (" + f.ArticleCondition + ")";
    std::string from, links;
    // For two related tables T1 and T2 this gives FROM "T1, T2" and the links "T1.ARUKOD=A.KOD AND
    // T2.ARUKOD=A.KOD AND ", whose trailing AND leads into the condition. The article must then
    // have a row in both tables.
    for (const std::string& t : related) {
        from += (from.empty() ? "" : ", ") + t;
        links += t + ".ARUKOD=A.KOD AND ";
    }
    return " AND EXISTS (SELECT 1 FROM " + from + " WHERE " + links + "(" + f.ArticleCondition +
           "))";
}

// The articles the article condition is asked over, and the condition there: the user's query
// user runs it so, and the statement takes the articles it selects so.
std::string articleConditionFrom(const Bizossz2Filter& f) {
    // Includes every joined table, so a condition naming one of their columns resolves both in the
    // trial query and in the final statement.
    return "ARU A" + articleJoins(f);
}
std::string articleConditionWhere(const Bizossz2Filter& f) {
    // The condition line opens with AND and needs something before it, hence the 1 = 1. Call it
    // only with a condition present; an empty one would leave bare parentheses.
    return "1 = 1" + articleConditionLine(f);
}

}  // namespace

// Fills only the empty dates and leaves typed ones alone. With working year 2023 and today
// 2024.05.17 it gives 2023.12.01 to 2023.12.31; with working year 2024, 2024.05.01 to 2024.05.17.
void Bizossz2DefaultPeriod(std::string& from, std::string& to, const std::string& workingYear,
                           const std::string& today) {
    // The end is settled first because the start is derived from it.
    if (to.empty()) to = today.substr(0, 4) != workingYear ? workingYear + ".12.31" : today;
    // The first eight characters are "yyyy.mm.", so the start is the first day of the end date's
    // month, also when the user typed the end.
    if (from.empty()) from = to.substr(0, 8) + "01";
}

// Two modes: with a filter, the list covers all types it selects under the given title; without
// one, a single type whose own row supplies the heading and options.
Bizossz2Types Bizossz2TypesOf(db::Connection& connection, const std::string& docTypeCode,
                              const std::string& docTypeFilter, const std::string& titleText) {
    db::Query q(connection);
    q.SQL().Assign({kBizossz2TypesSelect, kBizossz2TypesFrom,
                    docTypeFilter.empty() ? kBizossz2TypesOfCode : docTypeFilter,
                    kBizossz2TypesOrder});
    // The KOD parameter exists only in the built-in WHERE line, so it is set only when that line
    // was used.
    if (docTypeFilter.empty()) q.ParamByName("KOD").SetAsString(docTypeCode);
    q.Open();
    Bizossz2Types t;
    // Reads the current row at each call, so it follows the loop below as q moves on.
    auto is = [&q](const char* field) { return q.FieldByName(field).AsString() == "I"; };
    if (!docTypeFilter.empty()) {
        t.Heading = titleText;
        // Each code is followed by a comma, so two types give "A,B,". One type with the customer
        // or supplier mark is enough to set the flag for the whole list.
        for (; !q.Eof(); q.Next()) {
            t.TypeList += q.FieldByName("KOD").AsString() + ",";
            t.CustomerTypes = t.CustomerTypes || is("VEVOI");
            t.SupplierTypes = t.SupplierTypes || is("SZALLITOI");
        }
        return t;
    }
    // Set before the row is checked: an unknown code still limits the list to itself, only without
    // a heading or options.
    t.TypeList = docTypeCode;
    if (q.Eof()) return t;
    t.Heading = q.FieldByName("NEV").AsString();
    t.CustomerTypes = is("VEVOI");
    t.SupplierTypes = is("SZALLITOI");
    // The inactive option needs all of these at once: KONYVELNI "N", RKESZLET 0, a SORSZAM that is
    // not blank, and at least one of the three partner marks.
    t.InactiveOption = q.FieldByName("KONYVELNI").AsString() == "N" &&
                       q.FieldByName("RKESZLET").AsInteger() == 0 &&
                       !text::trim(q.FieldByName("SORSZAM").AsString()).empty() &&
                       (t.CustomerTypes || t.SupplierTypes || is("EGYEB"));
    return t;
}

// The same range that breakdownOf enforces, as a question instead of an exception.
bool Bizossz2BreakdownBuilt(int breakdown) {
    return breakdown >= 0 && breakdown < kBizossz2BreakdownCount;
}

// The one place that decides which tables the statement joins. Bizossz2Selection writes some
// conditions only under these flags, so any new filter on the article or customer table has to be
// added here too, or it would be silently left out.
Bizossz2Flags Bizossz2FlagsOf(const Bizossz2Filter& f) {
    // A number out of range gives an empty caption, so only the filter's own fields can raise
    // flags; the exception is left to breakdownOf.
    const std::string caption = f.Breakdown >= 0 && f.Breakdown < kBizossz2BreakdownCount
                                    ? kBizossz2Captions[static_cast<std::size_t>(f.Breakdown)]
                                    : "";
    const std::string lower = text::toLower(caption);
    const bool typesWithPartner = f.CustomerTypesOffered || f.SupplierTypesOffered;
    Bizossz2Flags flags;
    // The caption "VTSZ szám" does not contain "cikk" although its columns come from the articles,
    // so it is tested separately.
    flags.ArticleTables = contains(lower, "cikk") || !f.ArticleFrom.empty() ||
                          !f.ArticleTo.empty() || !f.ArticleGroups1.empty() ||
                          !f.ArticleGroups2.empty() || !f.ArticleGroups3.empty() ||
                          contains(text::toUpper(caption), "VTSZ") || !f.ArticleCondition.empty() ||
                          !f.ArticleColumns.empty();
    // The customer named in a caption counts only when customer or supplier types are offered.
    // Breakdown 1 shows the customer as well, but its caption "Bizonylat" does not say so, hence
    // the test by number.
    flags.CustomerTable = (typesWithPartner && contains(lower, "ügyfél")) ||
                          !f.CustomerCondition.empty() || !f.CustomerGroups.empty() ||
                          !f.CustomerColumns.empty() || (f.Breakdown == 1 && typesWithPartner);
    flags.CustomerGroupTable = contains(lower, "ügyfélcsoport");
    // The customer group is read through the customer, whatever types are offered.
    flags.CustomerTable = flags.CustomerTable || flags.CustomerGroupTable;
    // The tick alone is not enough: without customer types on offer the partner columns stay out
    // even if the box was left checked.
    flags.PartnerCodes = f.CustomerTypesOffered && f.PartnerCodesChecked;
    flags.ListPurchasePrice = f.PriceKindShown && f.PriceKind == 1;
    return flags;
}

// The statement knows the customer table by its alias U, so the dialog's full names are rewritten.
// No further tables are passed on for customers.
Bizossz2DialogAnswer Bizossz2CustomerAnswer(const std::string& where, const std::string& columns) {
    return {replaced(where, "UGYFEL.", "U."), replaced(columns, "UGYFEL.", "U."), ""};
}

// Rewrites the article dialog's answer for the alias A. The returned table list goes on to
// Bizossz2ArticleTablesOf, which needs the comma behind each name.
Bizossz2DialogAnswer Bizossz2ArticleAnswer(const std::string& where, const std::string& columns,
                                           const std::string& tables) {
    // The barcode table is not joined: its column and its name go.
    std::string kept = replaced(columns, "ARUEAN.ARUKOD", "");
    // Removing a column from the middle leaves two commas: "ARU.KOD,ARUEAN.ARUKOD,ARU.NEV" becomes
    // "ARU.KOD,,ARU.NEV" and then "ARU.KOD,ARU.NEV".
    for (std::size_t at; (at = kept.find(",,")) != std::string::npos;) kept.erase(at, 1);
    // If the barcode column was the only one, a lone comma may remain, which would break the
    // SELECT list; cleared, it counts as no extra columns.
    if (kept == ",") kept.clear();
    // The further tables: every listed one but the articles themselves and the barcodes.
    std::string further;
    // Walks the list between commas. The last name needs no comma after it, and empty names are
    // passed over: "ARU,ARUEAN,KESZLET" gives "KESZLET,".
    for (std::size_t at = 0; at < tables.size();) {
        std::size_t comma = tables.find(',', at);
        if (comma == std::string::npos) comma = tables.size();
        const std::string table = text::trim(tables.substr(at, comma - at));
        if (!table.empty() && table != "ARU" && table != "ARUEAN") further += table + ",";
        at = comma + 1;
    }
    return {replaced(where, "ARU.", "A."), replaced(kept, "ARU.", "A."), further};
}

// Sorts the tables mentioned anywhere in the article filter by whether joining them could repeat a
// line. The result belongs in the filter's ArticleTables before the statement is built or a
// condition is tried.
Bizossz2ArticleTables Bizossz2ArticleTablesOf(db::Connection& connection, const Bizossz2Filter& f,
                                              const std::string& listed) {
    // Turning each comma of the list into ". " makes "KESZLET," look like a qualifier, so
    // qualifiersOf can read the list along with the SQL texts. A name without a comma behind it
    // would not be recognised.
    const std::vector<std::string> names = qualifiersOf(
        f.ArticleCondition + " " + f.ArticleColumns + " " + replaced(listed, ",", ". "));
    Bizossz2ArticleTables tables;
    for (const std::string& name : names) {
        // A qualifier that is not a table, or a table without ARUKOD, cannot be linked to the
        // article and is passed over here.
        if (!db::tableExists(connection, name) || !db::columnInfo(connection, name, "ARUKOD"))
            continue;
        // Only a primary key of exactly ARUKOD guarantees one row per article. A key of ARUKOD
        // plus another column makes the table a related one, usable in EXISTS but not in a join.
        const bool onePerArticle =
            db::primaryKeyColumns(connection, name) == std::vector<std::string>{"ARUKOD"};
        (onePerArticle ? tables.Joined : tables.Related).push_back(name);
    }
    return tables;
}

// Selecting a column of a related table would need a join that repeats each document line per row
// and inflates the sums, so it is turned down with a message naming the first such table. An empty
// result means the columns are acceptable.
std::string Bizossz2ArticleColumnsRefusal(const Bizossz2Filter& f) {
    const std::vector<std::string> named = namedIn(f.ArticleColumns, f.ArticleTables.Related);
    if (named.empty()) return {};
    return "A(z) " + named.front() +
           " tábla mezői nem kérhetők le az összesítőbe, mert egy cikkhez több sora is lehet. "
           "Feltételben használhatók.";
}

// Returns the first refusal, or an empty text when both conditions pass. It expects a normalized
// filter with its article tables sorted, because the trial queries use the aliases U and A and the
// same joins as the final statement.
std::string Bizossz2ConditionRefusal(core::Td& td, const Bizossz2Filter& f) {
    // Both texts are checked before either is placed into a query, so a condition that is not
    // self-contained is refused without being run.
    for (const std::string* condition : {&f.CustomerCondition, &f.ArticleCondition})
        if (!text::trim(*condition).empty() && !db::SqlConditionContained(td.db1, *condition))
            return kBizossz2ConditionRefused;
    // Blank conditions are skipped, as "where ()" would not be valid SQL.
    if (!text::trim(f.CustomerCondition).empty())
        if (std::string r = core::TypedConditionRefusal(
                td, "select count(*) from UGYFEL U where (" + f.CustomerCondition + ")");
            !r.empty())
            return r;
    // Runs over the same FROM and WHERE that Bizossz2Selection uses later, so a condition accepted
    // here has been tried in that form.
    if (!text::trim(f.ArticleCondition).empty())
        return core::TypedConditionRefusal(td, "select count(*) from " + articleConditionFrom(f) +
                                                   " where " + articleConditionWhere(f));
    return {};
}

// Columns picked under either name are read from the header alias F, the one header row the
// statement selects from.
std::string Bizossz2HeaderColumns(const std::string& columns) {
    return replaced(replaced(columns, "FORGFEJBO.", "F."), "FORGFEJ.", "F.");
}

// Works on its own copy, and repeating it changes nothing. The customer condition is left alone;
// its alias comes from Bizossz2CustomerAnswer.
Bizossz2Filter Bizossz2Normalized(Bizossz2Filter f) {
    f.TypeList = text::trim(f.TypeList);
    // Once ARU has the alias A in FROM, its columns must be named through that alias.
    f.ArticleCondition = replaced(text::trim(f.ArticleCondition), "ARU.", "A.");
    // The three lists are spliced in behind other columns, both in SELECT and in GROUP BY, so each
    // must bring its own comma.
    f.CustomerColumns = withLeadingComma(f.CustomerColumns);
    f.ArticleColumns = withLeadingComma(f.ArticleColumns);
    f.HeaderColumns = withLeadingComma(f.HeaderColumns);
    return f;
}

// Everything between the FROM line and GROUP BY. The first lines may continue FROM with ", TABLE",
// so the result must directly follow a FROM line. fromNamesArticles tells whether that line
// already has ARU and SZ_ACSOP1; adding them twice would clash on the alias.
Bizossz2Statement Bizossz2Selection(const Bizossz2Filter& f, const Bizossz2Flags& flags,
                                    bool fromNamesArticles) {
    Bizossz2Statement s;
    auto& l = s.Lines;
    // Every typed value goes in as a parameter.
    auto bound = [&s](const char* line, const char* name, const std::string& value) {
        // Line and value are added together, so each parameter set has its placeholder in the
        // text.
        s.Lines.push_back(line);
        s.Params[name] = value;
    };
    // The join condition for U follows further down under the same flag; without it each line
    // would be paired with every customer.
    addIf(l, flags.CustomerTable, ",UGYFEL U");
    addIf(l, !fromNamesArticles && flags.ArticleTables,
          ", ARU A" + articleJoins(f) + ", SZ_ACSOP1 SZ");
    // Stored documents only, with the inactive versions or without: a document still in entry
    // counts nowhere.
    l.push_back(" Where " +
                (f.Inactive ? core::StoredNumberCondition("F.BIZONYLAT")
                            : core::StoredVersionCondition("F")) +
                " and");
    // The WHERE line above ends in "and", so this one opens without it. The year must stay the
    // first condition after it.
    bound(" F.EV=:EV", "EV", f.Year);
    // Without the storno pairs only documents marked 'N' remain. With them both halves are listed,
    // and ELOJEL signs them.
    addIf(l, !f.Storno, " and F.STORNOJEL='N'");
    if (!f.DateFrom.empty()) bound(" and F.TELJKELT>=:DATUMTOL", "DATUMTOL", f.DateFrom);
    if (!f.DateTo.empty()) bound(" and F.TELJKELT<=:DATUMIG", "DATUMIG", f.DateTo);
    // An IN list has a varying number of items, so it is written as quoted text; a single type is
    // bound as a parameter.
    if (!f.TypeList.empty())
        l.push_back(" and F.TIPUS in (" + core::QuoteListItems(f.TypeList) + ")");
    else
        bound(" and F.TIPUS = :TIPUS", "TIPUS", f.DocTypeCode);
    // With inactive versions let in, several versions of one document would pass, so only the
    // highest is kept.
    addIf(l, f.Inactive, kBizossz2LastVersion);
    l.push_back(kBizossz2LinesOfHeader);
    l.push_back(kBizossz2TypeAndStornoSign);
    // The article bounds and groups can sit inside this block because each of them raises
    // ArticleTables in Bizossz2FlagsOf.
    if (flags.ArticleTables) {
        l.push_back(" and A.KOD=S.ARUKOD");
        l.push_back(" and SZ.KOD=A.CSOPORT1");
        if (!f.ArticleFrom.empty()) bound(" and S.ARUKOD >=:CIKKTOL", "CIKKTOL", f.ArticleFrom);
        if (!f.ArticleTo.empty()) bound(" and S.ARUKOD <=:CIKKIG", "CIKKIG", f.ArticleTo);
        addIf(l, !f.ArticleGroups1.empty(),
              " and A.CSOPORT1 in " + core::SqlInList(f.ArticleGroups1));
        addIf(l, !f.ArticleGroups2.empty(),
              " and A.CSOPORT2 in " + core::SqlInList(f.ArticleGroups2));
        addIf(l, !f.ArticleGroups3.empty(),
              " and A.CSOPORT3 in " + core::SqlInList(f.ArticleGroups3));
    }
    addIf(l, !f.Warehouses.empty(), " and S.RAKTAR in " + core::SqlInList(f.Warehouses));
    if (!f.Customer.empty()) bound(" and F.UGYFELKOD=:UGYFEL", "UGYFEL", f.Customer);
    // A customer condition or customer group list raises CustomerTable by itself, so neither is
    // lost by being written only here.
    if (flags.CustomerTable) {
        l.push_back(" AND U.KOD=F.UGYFELKOD");
        addIf(l, !f.CustomerCondition.empty(),
              " and " + core::ConfinedCondition("UGYFEL U", "(" + f.CustomerCondition + ")"));
        addIf(l, !f.CustomerGroups.empty(),
              " and U.CSOPORT in (" + core::QuoteListItems(f.CustomerGroups) + ")");
    }
    if (!f.Site.empty()) bound(" and F.TELEPHELY=:TELEPHELY", "TELEPHELY", f.Site);
    // Reads U.CSOPORT, which is available because the group flag always brings the customer table
    // along.
    addIf(l, flags.CustomerGroupTable, " AND SZ_UGYCSOP.KOD=U.CSOPORT");
    addIf(l, !f.PaymentMethods.empty(),
          " and F.FIZMOD in (" + core::QuoteListItems(f.PaymentMethods) + ")");
    if (!f.InvoiceDateFrom.empty())
        bound(" and F.SZAMLAKELT>=:SZAMLAKELTTOL", "SZAMLAKELTTOL", f.InvoiceDateFrom);
    if (!f.InvoiceDateTo.empty())
        bound(" and F.SZAMLAKELT<=:SZAMLAKELTIG", "SZAMLAKELTIG", f.InvoiceDateTo);
    // A nonempty condition has raised ArticleTables, so the alias A is present at this point.
    if (!f.ArticleCondition.empty())
        l.push_back(" and " + core::ConfinedCondition(articleConditionFrom(f),
                                                      articleConditionWhere(f)));
    return s;
}

// Puts the statement together in SQL order: SELECT list, FROM, the common selection, the
// breakdown's own condition, GROUP BY and ORDER BY. It throws invalid_argument for refused article
// columns or an unknown breakdown and gives back the lines with their parameters, not yet assigned
// to a query.
Bizossz2Statement BuildBizossz2Statement(const Bizossz2Filter& filter) {
    if (const std::string refusal = Bizossz2ArticleColumnsRefusal(filter); !refusal.empty())
        throw std::invalid_argument(refusal);
    const Bizossz2Flags flags = Bizossz2FlagsOf(filter);
    const Bizossz2BreakdownDef& def = breakdownOf(filter.Breakdown);
    const unsigned held = conditionsOf(filter, flags);
    // The comma belongs to the marker: it is the place where the joins are slipped in.
    const bool fromNamesArticles = contains(def.From, "ARU A,");
    Bizossz2Statement s = Bizossz2Selection(filter, flags, fromNamesArticles);
    std::vector<std::string> lines;
    expand(lines, def.Select, filter, held);
    // "ARU A, SZ_ACSOP1 SZ" becomes "ARU A LEFT JOIN T ON T.ARUKOD=A.KOD, SZ_ACSOP1 SZ". The joins
    // must come before the comma, since their ON refers to A.
    lines.push_back(fromNamesArticles
                        ? replaced(def.From, "ARU A,", "ARU A" + articleJoins(filter) + ",")
                        : std::string(def.From));
    lines.insert(lines.end(), s.Lines.begin(), s.Lines.end());
    addIf(lines, true, def.AfterSelection);
    expand(lines, def.GroupBy, filter, held);
    lines.push_back(def.OrderBy);
    // Only the lines are replaced; the parameters collected by the selection stay in s.
    s.Lines = std::move(lines);
    return s;
}

// The parameters are set after the text because they are looked up by name in the new statement.
// The query is left closed, and opening it is up to the caller.
void AssignBizossz2Statement(db::Query& query, const Bizossz2Statement& statement) {
    query.Close();
    query.SQL().Assign(statement.Lines);
    for (const auto& [name, value] : statement.Params) query.ParamByName(name).SetAsString(value);
}

// The case of the ending does not matter: "lista.Xlsx" is a workbook, "lista.csv" is not.
bool Bizossz2IsWorkbookName(const std::string& fileName) {
    const std::string upper = text::toUpper(fileName);
    return upper.ends_with(".XLS") || upper.ends_with(".XLSX");
}

// Adds partner codes and list prices to an already exported workbook and saves it under the same
// name. Row 1 must hold the field names, and the rows from 2 on must be those of the dataset in
// the same order, because cells and records are matched by counting alone. The dataset must have
// ARUKOD.
void Bizossz2CompleteWorkbook(core::Td& td, const std::string& fileName, db::Dataset& rows,
                              bool partnerCodes, const std::string& dateTo,
                              const std::function<void()>& step) {
    const sheet::Format format = sheet::formatOfFile(fileName);
    sheet::Workbook book = sheet::Workbook::open(fileName);
    // With no sheet there is nothing to complete, and the file is left as it was.
    if (book.sheets().empty()) return;
    sheet::Sheet& sh = book.sheets().front();
    // Columns count from 1, so 0 means the heading was not found.
    int quantityColumn = 0, partnerCodeColumn = 0, partnerPriceColumn = 0, lastHeading = 0;
    // The headings end at the first empty cell of row 1; anything to its right is not seen and may
    // be overwritten by the price columns.
    for (int c = 1; sh.at(1, c).kind != sheet::Value::Kind::Empty; ++c) {
        const std::string heading = sheet::shownText(sh.at(1, c));
        if (heading == "MENNYISEG") quantityColumn = c;
        if (heading == "PARTNERKOD") partnerCodeColumn = c;
        if (heading == "PARTNERAR") partnerPriceColumn = c;
        lastHeading = c;
    }
    // The breakdown did not export a partner code column, so one is inserted just before the
    // quantity.
    if (partnerCodes && partnerCodeColumn == 0 && quantityColumn > 0) {
        sh.insertColumn(quantityColumn);
        sh.set(1, quantityColumn, sheet::textValue("PARTNERKOD"));
        // With the quantity in column 7 the new column becomes 7 and the quantity moves to 8. The
        // two lines below shift the partner price, if it stood at or behind the insertion, and the
        // last heading likewise.
        partnerCodeColumn = quantityColumn++;
        if (partnerPriceColumn >= partnerCodeColumn) ++partnerPriceColumn;
        ++lastHeading;
    }
    // The list prices start right after the last heading, so no exported column is overwritten.
    const int first = lastHeading + 1;
    for (std::size_t i = 0; i < kBizossz2ListPriceHeadings.size(); ++i)
        sh.set(1, first + int(i), sheet::textValue(kBizossz2ListPriceHeadings[i]));

    db::Query price(td.db1);
    price.SQL().Assign({kBizossz2ListPriceQuery});
    // Null when the breakdown has no such column. Without a group the codes are looked up for
    // kBizossz2AnyCustomer, and without a document date at the period's end.
    const db::Field* group = rows.FindField("CSOPORT");
    const db::Field* date = rows.FindField("TELJKELT");
    const auto round3 = [](double x) { return sheet::numberValue(core::RoundDecimals(3, x)); };
    int row = 2;
    // The row counter advances with each record, also when no price is found, which keeps sheet
    // and dataset in step.
    for (rows.First(); !rows.Eof(); rows.Next(), ++row) {
        const std::string article = rows.FieldByName("ARUKOD").AsString();
        const std::string at = date ? date->AsString() : dateTo;
        if (partnerCodes && partnerCodeColumn > 0) {
            // A query shared through td, so it is closed again after each use. The values must
            // stand in the order of the parameter names.
            db::Query& codes = td.q_aruikod;
            core::Td::OpenQueryParams(
                codes, {"arukod", "ugyfel", "mikortol"}, false,
                {article, group ? group->AsString() : kBizossz2AnyCustomer, at});
            // When no code is found the cells keep what the export wrote in them.
            if (!codes.IsEmpty()) {
                sh.set(row, partnerCodeColumn,
                       sheet::textValue(codes.FieldByName("PARUKOD").AsString()));
                if (partnerPriceColumn > 0)
                    sh.set(row, partnerPriceColumn,
                           sheet::textValue(codes.FieldByName("ELADAR").AsString()));
            }
            codes.Close();
        }
        // Closed before new parameters are set; the statement text stays the same for all rows.
        price.Close();
        price.ParamByName("kod").SetAsString(article);
        price.ParamByName("mikortol").SetAsString(at);
        price.Open();
        // An article without a list price valid at that date leaves its five price cells
        // untouched.
        if (!price.IsEmpty()) {
            const sheet::Value quantityCell =
                quantityColumn > 0 ? sh.at(row, quantityColumn) : sheet::Value{};
            // A missing column or a cell that is not a number counts as 0, so the unit prices
            // still appear while their products become 0.
            const double quantity =
                quantityCell.kind == sheet::Value::Kind::Number ? quantityCell.number : 0;
            const double purchase = price.FieldByName("DEVBESZAR").AsFloat();
            const double sale = price.FieldByName("DEVARAKCIO").AsFloat();
            // The order must follow the headings: purchase price, currency, purchase value, sale
            // price, sale value. Purchase price 2.5 and quantity 4 give the value 10; the product
            // uses the unrounded price.
            sh.setRow(
                row,
                {round3(purchase), sheet::textValue(price.FieldByName("DEVIZANEM").AsString()),
                 round3(purchase * quantity), round3(sale), round3(sale * quantity)},
                first);
        }
        // Called once per record, with or without a price found, so a progress display can count
        // the rows.
        if (step) step();
    }
    price.Close();
    for (int c = 1; c <= first + 2; ++c) sh.fitColumn(c);
    book.save(fileName, format);
}

// Works for every breakdown, because each selects DEVIZANEM and either the sum block or the line
// block, which name the four amounts alike.
void AddBizossz2RowToTotals(core::ABizossz_Sum& totals, const db::Dataset& row) {
    core::AddCurrencyTotals(
        totals, row.FieldByName("DEVIZANEM").AsString(), row.FieldByName("DEVNETTOERT").AsFloat(),
        row.FieldByName("DEVBRUTTOERT").AsFloat(), row.FieldByName("NETTOFTERT").AsFloat(),
        row.FieldByName("BRUTTOFTERT").AsFloat());
}

namespace {

// Each name is followed by a comma, the last one too: T1 and T2 give "T1,T2,".
std::string tableNames(const std::vector<std::string>& tables) {
    std::string out;
    for (const std::string& t : tables) out += t + ",";
    return out;
}

}  // namespace

// Records the settings of a run as text under the form's control names, so two runs can be
// compared value by value.
ReportRunValues Bizossz2RunValues(const Bizossz2Filter& f) {
    const Bizossz2Flags flags = Bizossz2FlagsOf(f);
    // Yes and no are written as "I" and "N", as in the database fields read by Bizossz2TypesOf.
    auto yes = [](bool b) { return std::string(b ? "I" : "N"); };
    ReportRunValues v;
    // The partner code entry takes the derived flag, not the raw tick, so a tick without effect
    // does not look like a change. The semicolon in the last entry separates joined from related
    // tables, so a table moving between the two does count as one.
    v.Filters = {
        {"e_ugyfel", f.Customer},
        {"ugyfelbrindi", f.CustomerCondition},
        {"e_datumtol", f.DateFrom},
        {"e_datumig", f.DateTo},
        {"e_szamlakelttol", f.InvoiceDateFrom},
        {"e_szamlakeltig", f.InvoiceDateTo},
        {"e_cikktol", f.ArticleFrom},
        {"e_cikkig", f.ArticleTo},
        {"e_cikkcsop", f.ArticleGroups1},
        {"e_cikkcsop2", f.ArticleGroups2},
        {"e_cikkcsop3", f.ArticleGroups3},
        {"e_ugycsop", f.CustomerGroups},
        {"e_telephely", f.Site},
        {"e_raktar", f.Warehouses},
        {"e_fizmod", f.PaymentMethods},
        {"parukod", yes(flags.PartnerCodes)},
        {"rg_ar", std::to_string(f.PriceKind)},
        {"cb_storno", yes(f.Storno)},
        {"cb_inaktiv", yes(f.Inactive)},
        {"cb_ean", yes(f.Ean)},
        {"cikkbrindi", f.ArticleCondition},
        {"biztips", f.TypeList},
        {"ugyfelmezok", f.CustomerColumns},
        {"arumezok", f.ArticleColumns},
        {"fejmezok", f.HeaderColumns},
        {"arutablak",
         tableNames(f.ArticleTables.Joined) + ";" + tableNames(f.ArticleTables.Related)},
    };
    v.Breakdown = f.Breakdown;
    return v;
}

// Builds the texts of the report's head from the filter. Empty filters leave no trace except in
// the period, whose arrow is always written.
Bizossz2HeaderTexts Bizossz2HeaderTextsOf(const Bizossz2Filter& f,
                                          const std::string& customerName) {
    Bizossz2HeaderTexts t;
    t.Period = f.DateFrom + " -> " + f.DateTo;
    if (!customerName.empty()) t.Customer = "Ügyfél:" + customerName;
    // Appends to one running text and skips empty values together with their labels: an
    // ArticleFrom of 100 adds " 100 árutól".
    const auto part = [&t](const std::string& value, const std::string& before,
                           const std::string& after) {
        if (!value.empty()) t.Other += before + value + after;
    };
    part(f.CustomerGroups, " ", " ugyfélcsoport ");
    part(f.Warehouses, "Raktár:", "");
    part(f.ArticleFrom, " ", " árutól");
    part(f.ArticleTo, " ", " áruig");
    part(f.ArticleGroups1, " ", " árucsop.");
    part(f.ArticleGroups2, " ", " árucsop.2 ");
    // The same choice as in the selection: the type list if there is one, otherwise the single
    // type.
    t.Types = f.TypeList.empty() ? f.DocTypeCode : f.TypeList;
    if (!f.PaymentMethods.empty()) t.PaymentMethods = "Fizmod=" + f.PaymentMethods;
    return t;
}

}  // namespace zerib::reports
