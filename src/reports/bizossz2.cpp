#include "reports/bizossz2.h"

#include <stdexcept>
#include <utility>

#include "core/altproc.h"
#include "platform/db/query.h"
#include "platform/text/utf8.h"

namespace zerib::reports {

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
constexpr const char* kBizossz2FromArticle =
    "From FORGFEJ F, FORGSOR S, ARU A, SZ_ACSOP1 SZ, SZ_BIZTIP B, SZ_STORNO J";

// Each document counts once: in its active version, or with the inactive ones asked for, in
// its highest version.
constexpr const char* kBizossz2LastVersion =
    " AND F.VERZIO=(SELECT MAX(VERZIO) FROM FORGFEJ FM WHERE FM.TIPUS=F.TIPUS AND "
    "FM.BIZONYLAT=F.BIZONYLAT)";
constexpr const char* kBizossz2LinesOfHeader =
    " and S.TIPUS=F.TIPUS AND S.BIZONYLAT=F.BIZONYLAT AND S.VERZIO=F.VERZIO";
constexpr const char* kBizossz2TypeAndStornoSign = " and B.KOD=F.TIPUS AND J.KOD=F.STORNOJEL";

// The discounted unit price in the document's currency, rounded before it is multiplied.
constexpr const char* kBizossz2DiscountedPrice =
    "ROUND(S.INPUTAR*((100-S.ENGEDMENY)/100)*((100-F.ENGEDSZAZ2)/100),3)";

bool contains(const std::string& text, const char* part) {
    return text.find(part) != std::string::npos;
}

std::string replaced(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

std::string withLeadingComma(const std::string& list) {
    return list.empty() || list.front() == ',' ? list : "," + list;
}

// Every amount and quantity carries the type's summary sign and the storno mark's sign;
// breakdown 4 cancels the storno sign by writing it twice.
std::string signOf(int breakdown) {
    return breakdown == 4 ? "B.SZUMJEL*J.ELOJEL*J.ELOJEL" : "B.SZUMJEL*J.ELOJEL";
}

void addSumBlock(std::vector<std::string>& lines, int breakdown) {
    const std::string sign = signOf(breakdown);
    const std::string close = breakdown == 0 ? ") )" : "))";
    lines.push_back(std::string(",SUM(") + kBizossz2DiscountedPrice + "*" + sign +
                    "*S.MENNYISEG) DEVNETTOERT");
    lines.push_back(std::string(",SUM(") + kBizossz2DiscountedPrice + "*" + sign +
                    "*S.MENNYISEG*(1+S.AFASZORZO)) DEVBRUTTOERT");
    lines.push_back(",ROUND(SUM(S.NETTOAR*" + sign + "*MENNYISEG" + close + " NETTOFTERT");
    lines.push_back(",ROUND(SUM(S.NETTOAR*" + sign + "*(1+S.AFASZORZO)*S.MENNYISEG" + close +
                    " BRUTTOFTERT");
}

void addLineBlock(std::vector<std::string>& lines, int breakdown) {
    const std::string sign = signOf(breakdown);
    lines.push_back(std::string(",") + kBizossz2DiscountedPrice + " DEVENGAR");
    lines.push_back(std::string(",") + kBizossz2DiscountedPrice + "*" + sign +
                    "*S.MENNYISEG DEVNETTOERT");
    lines.push_back(std::string(",") + kBizossz2DiscountedPrice + "*" + sign +
                    "*S.MENNYISEG*(1+S.AFASZORZO) DEVBRUTTOERT");
    lines.push_back(",ROUND(S.NETTOAR,2) NETTOFTAR");
    lines.push_back(",ROUND(S.NETTOAR*" + sign + "*MENNYISEG) NETTOFTERT");
    lines.push_back(",ROUND(S.NETTOAR*" + sign + "*(1+S.AFASZORZO)*S.MENNYISEG) BRUTTOFTERT");
}

void addIf(std::vector<std::string>& lines, bool condition, std::string line) {
    if (condition && !line.empty()) lines.push_back(std::move(line));
}

// One breakdown's statement around the selection.
struct BreakdownParts {
    std::vector<std::string> Select;
    const char* From = kBizossz2FromPlain;
    std::vector<std::string> GroupBy;
    std::string OrderBy;
};

BreakdownParts breakdown0(const Bizossz2Filter& f) {
    BreakdownParts p;
    p.Select = {"Select F.TIPUS,F.DEVIZANEM"};
    addIf(p.Select, f.Inactive, ",F.AKTIV");
    addSumBlock(p.Select, 0);
    p.GroupBy = {"Group By TIPUS,DEVIZANEM"};
    addIf(p.GroupBy, f.Inactive, ",AKTIV");
    p.OrderBy = "Order By DEVIZANEM, TIPUS";
    return p;
}

BreakdownParts breakdown1(const Bizossz2Filter& f, const Bizossz2Flags& flags) {
    const bool supplier = f.SupplierTypesOffered;
    BreakdownParts p;
    p.Select = {"Select F.TIPUS,F.BIZONYLAT,F.TELJKELT,F.SZAMLAKELT,F.BIZKELT"};
    addIf(p.Select, f.Storno, ",F.STORNOJEL");
    addIf(p.Select, flags.CustomerTable, ",F.UGYFELKOD,F.UGYFELNEV");
    addIf(p.Select, f.Inactive, ",F.AKTIV");
    addIf(p.Select, supplier, ",F.SZAMLASZAM, F.FIZMOD");
    p.Select.push_back(",F.DEVIZANEM, F.ARFOLYAM");
    addSumBlock(p.Select, 1);
    addIf(p.Select, true, f.CustomerColumns);
    addIf(p.Select, true, f.HeaderColumns);
    p.GroupBy = {"Group By "};
    addIf(p.GroupBy, f.Storno, "STORNOJEL,");
    p.GroupBy.push_back("TIPUS,BIZONYLAT,TELJKELT,F.SZAMLAKELT,F.BIZKELT,DEVIZANEM,ARFOLYAM");
    addIf(p.GroupBy, flags.CustomerTable, ",UGYFELKOD,UGYFELNEV");
    addIf(p.GroupBy, true, f.CustomerColumns);
    addIf(p.GroupBy, true, f.HeaderColumns);
    addIf(p.GroupBy, f.Inactive, ",AKTIV");
    addIf(p.GroupBy, supplier, ",F.SZAMLASZAM, F.FIZMOD");
    p.OrderBy = "Order By TIPUS,DEVIZANEM,BIZONYLAT";
    return p;
}

BreakdownParts breakdown2(const Bizossz2Filter& f, const Bizossz2Flags& flags) {
    BreakdownParts p;
    p.Select = {"Select "};
    addIf(p.Select, f.Storno, "F.STORNOJEL,");
    p.Select.push_back("F.TIPUS,F.BIZONYLAT,F.TELJKELT");
    addIf(p.Select, f.Inactive, ",F.AKTIV");
    if (flags.CustomerTable) {
        p.Select.push_back(",F.UGYFELKOD,F.UGYFELNEV");
        addIf(p.Select, true, f.CustomerColumns);
        addIf(p.Select, flags.PartnerCodes,
              ", S.PARUKOD PARTNERKOD, S.INPUTAR PARTNERAR, U.CSOPORT");
    } else {
        addIf(p.Select, flags.PartnerCodes, ", S.PARUKOD PARTNERKOD, S.INPUTAR PARTNERAR");
    }
    p.Select.push_back(",S.ARUKOD, A.SZKOD, S.ARUNEV, S.ARUNEV2, S.EAN");
    p.Select.push_back(",S.MENNYISEG*B.SZUMJEL*J.ELOJEL MENNYISEG");
    p.Select.push_back(",ROUND(S.INPUTAR,3) INPUTAR");
    p.Select.push_back(",F.DEVIZANEM, F.ARFOLYAM");
    p.Select.push_back(", S.ENGEDMENY, F.ENGEDSZAZ2");
    addLineBlock(p.Select, 2);
    addIf(p.Select, true, f.ArticleColumns);
    addIf(p.Select, true, f.HeaderColumns);
    p.From = kBizossz2FromArticle;
    p.OrderBy = "Order By TIPUS,DEVIZANEM,BIZONYLAT,ARUKOD";
    return p;
}

BreakdownParts breakdownParts(const Bizossz2Filter& f, const Bizossz2Flags& flags) {
    switch (f.Breakdown) {
        case 0:
            return breakdown0(f);
        case 1:
            return breakdown1(f, flags);
        case 2:
            return breakdown2(f, flags);
        default:
            break;
    }
    throw std::invalid_argument("bizossz2: breakdown " + std::to_string(f.Breakdown) +
                                " is not built");
}

constexpr const char* kBizossz2TypesSelect =
    "Select KOD, NEV, RKESZLET, KODPARJA, SZALLITOI, VEVOI, EGYEB, TARTOZIK, SORSZAM, KONYVELNI";
constexpr const char* kBizossz2TypesFrom = "From SZ_BIZTIP";
constexpr const char* kBizossz2TypesOfCode = "Where Kod = :KOD";
constexpr const char* kBizossz2TypesOrder = "order by KOD";

}  // namespace

void Bizossz2DefaultPeriod(std::string& from, std::string& to, const std::string& workingYear,
                           const std::string& today) {
    if (to.empty()) to = today.substr(0, 4) != workingYear ? workingYear + ".12.31" : today;
    if (from.empty()) from = to.substr(0, 8) + "01";
}

Bizossz2Types Bizossz2TypesOf(db::Connection& connection, const std::string& docTypeCode,
                              const std::string& docTypeFilter, const std::string& titleText) {
    db::Query q(connection);
    q.SQL().Assign({kBizossz2TypesSelect, kBizossz2TypesFrom,
                    docTypeFilter.empty() ? kBizossz2TypesOfCode : docTypeFilter,
                    kBizossz2TypesOrder});
    if (docTypeFilter.empty()) q.ParamByName("KOD").SetAsString(docTypeCode);
    q.Open();
    Bizossz2Types t;
    auto is = [&q](const char* field) { return q.FieldByName(field).AsString() == "I"; };
    if (!docTypeFilter.empty()) {
        t.Heading = titleText;
        for (; !q.Eof(); q.Next()) {
            t.TypeList += q.FieldByName("KOD").AsString() + ",";
            t.CustomerTypes = t.CustomerTypes || is("VEVOI");
            t.SupplierTypes = t.SupplierTypes || is("SZALLITOI");
        }
        return t;
    }
    t.TypeList = docTypeCode;
    if (q.Eof()) return t;
    t.Heading = q.FieldByName("NEV").AsString();
    t.CustomerTypes = is("VEVOI");
    t.SupplierTypes = is("SZALLITOI");
    t.InactiveOption = q.FieldByName("KONYVELNI").AsString() == "N" &&
                       q.FieldByName("RKESZLET").AsInteger() == 0 &&
                       !text::trim(q.FieldByName("SORSZAM").AsString()).empty() &&
                       (t.CustomerTypes || t.SupplierTypes || is("EGYEB"));
    return t;
}

bool Bizossz2BreakdownBuilt(int breakdown) {
    return breakdown >= 0 && breakdown <= 2;
}

Bizossz2Flags Bizossz2FlagsOf(const Bizossz2Filter& f) {
    const std::string caption = f.Breakdown >= 0 && f.Breakdown < kBizossz2BreakdownCount
                                    ? kBizossz2Captions[static_cast<std::size_t>(f.Breakdown)]
                                    : "";
    const std::string lower = text::toLower(caption);
    const bool typesWithPartner = f.CustomerTypesOffered || f.SupplierTypesOffered;
    Bizossz2Flags flags;
    flags.ArticleTables = contains(lower, "cikk") || !f.ArticleFrom.empty() ||
                          !f.ArticleTo.empty() || !f.ArticleGroups1.empty() ||
                          !f.ArticleGroups2.empty() || !f.ArticleGroups3.empty() ||
                          contains(text::toUpper(caption), "VTSZ") || !f.ArticleCondition.empty() ||
                          !f.ArticleColumns.empty();
    flags.CustomerTable = (typesWithPartner && contains(lower, "ügyfél")) ||
                          !f.CustomerCondition.empty() || !f.CustomerGroups.empty() ||
                          !f.CustomerColumns.empty() || (f.Breakdown == 1 && typesWithPartner);
    flags.CustomerGroupTable = contains(lower, "ügyfélcsoport");
    flags.PartnerCodes = f.CustomerTypesOffered && f.PartnerCodesChecked;
    flags.ListPurchasePrice = f.PriceKindShown && f.PriceKind == 1;
    return flags;
}

Bizossz2Filter Bizossz2Normalized(Bizossz2Filter f) {
    f.TypeList = text::trim(f.TypeList);
    f.ArticleCondition = replaced(text::trim(f.ArticleCondition), "ARU.", "A.");
    f.CustomerColumns = withLeadingComma(f.CustomerColumns);
    f.ArticleColumns = withLeadingComma(f.ArticleColumns);
    f.HeaderColumns = withLeadingComma(f.HeaderColumns);
    return f;
}

Bizossz2Statement Bizossz2Selection(const Bizossz2Filter& f, const Bizossz2Flags& flags,
                                    bool fromNamesArticles) {
    Bizossz2Statement s;
    auto& l = s.Lines;
    // Every typed value goes in as a parameter.
    auto bound = [&s](const char* line, const char* name, const std::string& value) {
        s.Lines.push_back(line);
        s.Params[name] = value;
    };
    addIf(l, flags.CustomerTable, ",UGYFEL U");
    addIf(l, !fromNamesArticles && flags.ArticleTables, ", ARU A, SZ_ACSOP1 SZ");
    l.push_back(f.Inactive ? " Where" : " Where F.AKTIV='I' and");
    bound(" F.EV=:EV", "EV", f.Year);
    addIf(l, !f.Storno, " and F.STORNOJEL='N'");
    if (!f.DateFrom.empty()) bound(" and F.TELJKELT>=:DATUMTOL", "DATUMTOL", f.DateFrom);
    if (!f.DateTo.empty()) bound(" and F.TELJKELT<=:DATUMIG", "DATUMIG", f.DateTo);
    if (!f.TypeList.empty())
        l.push_back(" and F.TIPUS in (" + core::QuoteListItems(f.TypeList) + ")");
    else
        bound(" and F.TIPUS = :TIPUS", "TIPUS", f.DocTypeCode);
    addIf(l, f.Inactive, kBizossz2LastVersion);
    l.push_back(kBizossz2LinesOfHeader);
    l.push_back(kBizossz2TypeAndStornoSign);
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
    if (flags.CustomerTable) {
        l.push_back(" AND U.KOD=F.UGYFELKOD");
        addIf(l, !f.CustomerCondition.empty(), " and " + f.CustomerCondition);
        addIf(l, !f.CustomerGroups.empty(),
              " and U.CSOPORT in (" + core::QuoteListItems(f.CustomerGroups) + ")");
    }
    if (!f.Site.empty()) bound(" and F.TELEPHELY=:TELEPHELY", "TELEPHELY", f.Site);
    addIf(l, flags.CustomerGroupTable, " AND SZ_UGYCSOP.KOD=U.CSOPORT");
    addIf(l, !f.PaymentMethods.empty(),
          " and F.FIZMOD in (" + core::QuoteListItems(f.PaymentMethods) + ")");
    if (!f.InvoiceDateFrom.empty())
        bound(" and F.SZAMLAKELT>=:SZAMLAKELTTOL", "SZAMLAKELTTOL", f.InvoiceDateFrom);
    if (!f.InvoiceDateTo.empty())
        bound(" and F.SZAMLAKELT<=:SZAMLAKELTIG", "SZAMLAKELTIG", f.InvoiceDateTo);
    addIf(l, !f.ArticleCondition.empty(), " AND " + f.ArticleCondition);
    return s;
}

Bizossz2Statement BuildBizossz2Statement(const Bizossz2Filter& filter) {
    const Bizossz2Flags flags = Bizossz2FlagsOf(filter);
    BreakdownParts parts = breakdownParts(filter, flags);
    const bool fromNamesArticles = contains(parts.From, " ARU A");
    Bizossz2Statement s = Bizossz2Selection(filter, flags, fromNamesArticles);
    std::vector<std::string> lines = std::move(parts.Select);
    lines.push_back(parts.From);
    lines.insert(lines.end(), s.Lines.begin(), s.Lines.end());
    lines.insert(lines.end(), parts.GroupBy.begin(), parts.GroupBy.end());
    lines.push_back(parts.OrderBy);
    s.Lines = std::move(lines);
    return s;
}

void AssignBizossz2Statement(db::Query& query, const Bizossz2Statement& statement) {
    query.Close();
    query.SQL().Assign(statement.Lines);
    for (const auto& [name, value] : statement.Params) query.ParamByName(name).SetAsString(value);
}

ReportRunValues Bizossz2RunValues(const Bizossz2Filter& f) {
    const Bizossz2Flags flags = Bizossz2FlagsOf(f);
    auto yes = [](bool b) { return std::string(b ? "I" : "N"); };
    ReportRunValues v;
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
    };
    v.Breakdown = f.Breakdown;
    return v;
}

Bizossz2HeaderTexts Bizossz2HeaderTextsOf(const Bizossz2Filter& f,
                                          const std::string& customerName) {
    Bizossz2HeaderTexts t;
    t.Period = f.DateFrom + " -> " + f.DateTo;
    if (!customerName.empty()) t.Customer = "Ügyfél:" + customerName;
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
    t.Types = f.TypeList.empty() ? f.DocTypeCode : f.TypeList;
    if (!f.PaymentMethods.empty()) t.PaymentMethods = "Fizmod=" + f.PaymentMethods;
    return t;
}

}  // namespace zerib::reports
