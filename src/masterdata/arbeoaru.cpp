/*
 * Finds the articles that an identifier from the price list refers to and, where the run allows
 * it, creates or refreshes them in ARU. Run looks the key up, decides between creating, refreshing
 * and refusing, lets write store the article with any missing groups, and looks it up again so
 * that the caller gets the stored values. Found carries the matched rows through these steps and
 * supplies the value of every field the sheet does not give. The statements, column widths and
 * list of known groups are shared by all rows of a run.
 */
#include "masterdata/arbeoaru.h"

#include <stdexcept>

#include "core/altproc.h"
#include "core/codetables.h"
#include "core/customerlookups.h"
#include "core/dat.h"
#include "masterdata/cikktorzs.h"
#include "platform/db/statement.h"
#include "platform/sheet/worksheet.h"
#include "platform/text/datetimeformat.h"
#include "platform/text/utf8.h"

namespace zerib::masterdata {

namespace {

// The widest identifier a new article may have: the article code's width in every database
// the import was written for.
constexpr std::size_t kMaxNewKeyLength = 15;

// The return value of ColumnInfo is not examined: if it leaves the length alone, the result is 0,
// which cut and lookup both take as no limit.
int declaredLength(core::Td& td, std::string_view table, std::string_view column) {
    int length = 0;
    bool notNull = false;
    std::string type;
    td.ColumnInfo(table, column, length, notNull, type);
    return length;
}

// Shortens a text to its column's width, so a long name is stored in part instead of being too
// wide for the column. With length 5, "Csavarok" becomes "Csava".
std::string cut(const std::string& s, int length) {
    return length <= 0 ? s : text::leftChars(s, static_cast<std::size_t>(length));
}

// Firebird's UPDATE OR INSERT without a MATCHING clause goes by the primary key. On a known
// article it overwrites every listed column, so write has to bind the old value wherever the sheet
// has none. A column added here needs a binding there too.
constexpr const char* kArticleInsert =
    "UPDATE OR INSERT Into ARU (KOD,NEV, NEV2, CSOPORT1, JELLEG, SZKOD, M_EGYSEG, KSHNEV, "
    "KSHKOD, AFAKULCS, AKTIV, JELOLES, FOCSOPORT, CSOPORT2, NAME, KEPNEV, KISKEPNEV, SULY, "
    "BSULY, JUZER, MIKOR, GY_SULY, GY_BSULY, R_SULY, DIMX, DIMY, DIMZ, CS_EGYSEG, CS_EGYSEG2, "
    "CS_EGYSEG3) VALUES (:kod, :nev, :nev2, :csoport1, :jelleg, :szkod, :m_egyseg, :kshnev, "
    ":kshkod, "
    ":afakulcs, :aktiv, :jeloles, :focsoport, :csoport2, :name, :kepnev, :kiskepnev, :suly, "
    ":bsuly, :juzer, :mikor, :gy_suly, :gy_bsuly, :r_suly, :dimx, :dimy, :dimz, :cs_egyseg, "
    ":cs_egyseg2, :cs_egyseg3)";

}  // namespace

// The articles an identifier matched, whole rows.
struct ImportArticleStep::Found {
    std::vector<std::string> names;  // upper-case column names
    std::vector<std::vector<db::Value>> rows;

    // The comparison is exact, so callers must give the column name in upper case.
    int index(std::string_view column) const {
        for (std::size_t i = 0; i < names.size(); ++i)
            if (names[i] == column) return static_cast<int>(i);
        return -1;
    }
    // Gives a value only when exactly one article matched. For a new article each field thus reads
    // as empty, and as 0 in number, which lets write use the same fallback for new and known
    // articles.
    std::string text(std::string_view column) const {
        const int i = index(column);
        return rows.size() == 1 && i >= 0 ? rows[0][i].asString() : std::string();
    }
    double number(std::string_view column) const {
        const int i = index(column);
        return rows.size() == 1 && i >= 0 ? rows[0][i].asDouble() : 0.0;
    }
};

// The group statements give a new group the columns it needs; only group1 has a csoport parameter,
// which ensureGroup tests for.
struct ImportArticleStep::Statements {
    Statements(db::Connection& c, const std::string& lookupSql)
        : lookup(c, lookupSql),
          article(c, kArticleInsert),
          mainGroup(c, "INSERT INTO SZ_AFOCSOP (KOD,NEV) VALUES (:kod,:nev)"),
          group1(c,
                 "INSERT INTO SZ_ACSOP1 (KOD,NEV,CSOPORT,KSHNEV) VALUES "
                 "(:kod,:nev,:csoport,'VTSZ')"),
          group2(c, "INSERT INTO SZ_ACSOP2 (KOD,NEV) VALUES (:kod,:nev)") {}
    db::Statement lookup, article, mainGroup, group1, group2;
};

// Column widths are read once here, not for each row. refresh_ needs both the option and a mapped
// article column, as otherwise a refresh would have nothing from the sheet to store. input is kept
// by reference and must outlive the step.
ImportArticleStep::ImportArticleStep(core::Td& td, const PriceImportInput& input,
                                     const std::string& keyColumn, bool apply)
    : td_(td),
      input_(input),
      keyColumn_(keyColumn),
      apply_(apply),
      refresh_(input.Refresh && input.Columns.anyArticleData()) {
    keyLength_ = declaredLength(td, "ARU", keyColumn);
    nevLength_ = declaredLength(td, "ARU", "NEV");
    nev2Length_ = declaredLength(td, "ARU", "NEV2");
    nameLength_ = declaredLength(td, "ARU", "NAME");
    kepnevLength_ = declaredLength(td, "ARU", "KEPNEV");
    kiskepnevLength_ = declaredLength(td, "ARU", "KISKEPNEV");
    // The key column is one of the fixed identifier options, never typed text.
    s_ = std::make_unique<Statements>(td.db1,
                                      "SELECT *  FROM ARU WHERE " + keyColumn + " = :azonositokod");
}

// Kept in this file because Statements is complete only here.
ImportArticleStep::~ImportArticleStep() = default;

ImportArticleStep::Found ImportArticleStep::lookup(const std::string& key) {
    Found found;
    // A key wider than its column can match nothing; the engine would refuse to compare it.
    if (keyLength_ > 0 && text::charCount(key) > static_cast<std::size_t>(keyLength_)) return found;
    db::Statement& s = s_->lookup;
    s.setParam("azonositokod", key);
    s.open();
    // The names are taken from the result itself, since the query selects all columns and their
    // order is not fixed by this code.
    for (const db::FieldInfo& field : s.fields()) found.names.push_back(field.name);
    while (s.fetch()) found.rows.push_back(s.takeRow());
    return found;
}

// Returns one entry for each matched article, or none when the key is unknown and nothing was
// created. A refused refresh still returns the known article, so its prices can be handled.
std::vector<ImportArticle> ImportArticleStep::Run(const sheet::Worksheet& sheet, int n,
                                                  const std::string& key, double& vatRate,
                                                  PriceImportLog& log,
                                                  PriceImportCounters& counters,
                                                  std::vector<ImportWrittenRow>& written) {
    Found found = lookup(key);
    const std::size_t m = found.rows.size();
    // A key that matches several articles never leads to a write, because it does not tell which
    // one is meant; all of them are still returned.
    if ((m == 0 && input_.NewArticles) || (m == 1 && refresh_)) {
        const std::string row = std::to_string(n);
        // Without a name column the known article's name is used. A new article has none to fall
        // back on, so it is refused below.
        const std::string nev = input_.Columns.nev.empty()
                                    ? found.text("NEV")
                                    : cut(sheet.text(input_.Columns.nev, n), nevLength_);
        if (nev.empty()) {
            log.Bad.push_back(row + ": nincs megnevezés az új cikkhez: " + key);
            ++counters.Errors;
        } else if (text::charCount(key) > kMaxNewKeyLength) {
            log.Bad.push_back(row + ": túl hosszú kód: " + key);
            ++counters.Errors;
        } else {
            if (m > 0) {
                ++counters.ModifiedArticles;
                log.Bad.push_back(row + ": módosult termék: " + key);
            } else {
                ++counters.NewArticles;
                log.Bad.push_back(row + ": Új termék: " + key);
            }
            // The counters and log above are filled in a trial run too, but a new article is not
            // made then and the returned list stays empty.
            if (apply_) {
                write(sheet, n, key, found, vatRate, written);
                // Read again because write may have shortened texts and filled in the group and
                // VAT code; pricing needs these as stored.
                found = lookup(key);
            }
        }
    }
    std::vector<ImportArticle> articles;
    // One supplier code can belong to several articles. Each gets its own entry with the same
    // sheet row and key, and is told apart by KOD.
    for (std::size_t i = 0; i < found.rows.size(); ++i) {
        const auto text = [&](std::string_view column) {
            const int index = found.index(column);
            return index < 0 ? std::string() : found.rows[i][index].asString();
        };
        articles.push_back({n, key, text("KOD"), text("CSOPORT1"), text("AFAKULCS")});
    }
    return articles;
}

// Makes sure a group code exists before an article refers to it. An existing group is left as it
// is, so mainGroup matters only when the group is created here.
void ImportArticleStep::ensureGroup(const std::string& table, const std::string& code,
                                    const std::string& mainGroup,
                                    std::vector<ImportWrittenRow>& written) {
    // The set remembers table and code together, since the same code may occur in several group
    // tables. For 500 rows of one group, the database is asked once.
    if (!knownGroups_.insert(table + "|" + code).second) return;
    if (core::CodeExists(td_, code, table, "KOD", false)) return;
    // Any table other than the first two falls through to SZ_ACSOP2, so another group table would
    // need its own branch here.
    db::Statement& s = table == "SZ_AFOCSOP"  ? s_->mainGroup
                       : table == "SZ_ACSOP1" ? s_->group1
                                              : s_->group2;
    s.setParam("kod", code);
    // The sheet gives only a code, so it serves as the new group's name as well.
    s.setParam("nev", code);
    if (s.hasParam("csoport")) s.setParam("csoport", mainGroup);
    s.execute();
    written.push_back({table, "I", {"KOD"}, {code}});
}

// Called only when changes are applied. Each field comes from the sheet if its column is mapped,
// otherwise from the known article, otherwise from a default. Groups are created before the
// article that refers to them.
void ImportArticleStep::write(const sheet::Worksheet& sheet, int n, const std::string& key,
                              const Found& found, double& vatRate,
                              std::vector<ImportWrittenRow>& written) {
    const ImportColumns& c = input_.Columns;
    const bool existing = found.rows.size() == 1;
    // An article is made or changed under the article master's rights, read where it is written.
    if (const std::string refusal = ArticleWriteRefusal(td_, !existing); !refusal.empty())
        throw std::runtime_error(refusal);
    const auto text = [&](const std::string& column, std::string_view field, int length) {
        return column.empty() ? found.text(field) : cut(sheet.text(column, n), length);
    };
    const auto number = [&](const std::string& column, std::string_view field) {
        return column.empty() ? found.number(field) : sheet.value(column, n);
    };
    // Package quantities are stored as whole numbers, with halves going away from zero: 2.4
    // becomes 2 and 2.5 becomes 3.
    const auto integer = [&](const std::string& column, std::string_view field) {
        return static_cast<std::int64_t>(
            core::RoundHalfAway(column.empty() ? found.number(field) : sheet.value(column, n)));
    };
    const auto cell = [&](const std::string& column) {
        return column.empty() ? std::string() : text::trim(sheet.text(column, n));
    };

    // A known article keeps its VAT code: the price list says nothing of it. A new one gets
    // the default code in force on the change day.
    std::string vatCode = existing ? found.text("AFAKULCS") : td_.DefaultVatCode;
    std::string atDay = vatCode;
    // The call has to stay first in the condition: it also sets vatRate, which is wanted for a
    // known article too. If no code is valid on the day, a new article keeps the default code.
    if (core::VatCodeAtDate(td_, input_.Day, atDay, vatRate, "", "") && !existing) vatCode = atDay;

    // An empty group cell counts as no group column: the article keeps its group.
    std::string mainGroup = cell(c.afocsop);
    if (mainGroup.empty())
        mainGroup = found.text("FOCSOPORT");
    else
        ensureGroup("SZ_AFOCSOP", mainGroup, "", written);

    std::string customsName = input_.NewArticleCustomsName;
    std::string group1 = cell(c.csoport1);
    // The group comes from the sheet, else from the known article, else from the form. mainGroup
    // is settled before this because a newly made group stores it as its CSOPORT.
    if (!group1.empty()) {
        if (input_.GroupFromSheet) customsName = "VTSZ";
        ensureGroup("SZ_ACSOP1", group1, mainGroup, written);
    } else if (existing) {
        group1 = found.text("CSOPORT1");
        customsName = found.text("KSHNEV");
    } else {
        group1 = input_.NewArticleGroup;
    }

    std::string group2 = found.text("CSOPORT2");
    // With a csoport2 column the cell alone decides: an empty one stores an empty group, and no
    // group row is made for it.
    if (!c.csoport2.empty()) {
        group2 = cell(c.csoport2);
        if (!group2.empty()) ensureGroup("SZ_ACSOP2", group2, "", written);
    }

    std::string customsCode = c.vtsz.empty() ? found.text("KSHKOD") : sheet.text(c.vtsz, n);
    // The code entered on the form is meant for new articles only; a known one keeps its own
    // KSHKOD when the sheet has no such column.
    if (c.vtsz.empty() && !existing) customsCode = input_.NewArticleCustomsCode;

    // When articles are searched by SZKOD, a new one must also store the key there, or the second
    // lookup in Run would not find it.
    const bool keyIsSupplierCode =
        input_.KeyBecomesSupplierCode && input_.NewArticles && keyColumn_ == "SZKOD";

    db::Statement& s = s_->article;
    // A known article may have been found through another column, such as SZKOD. Binding the key
    // as KOD would then insert a second article instead of updating the first.
    const std::string code = existing ? found.text("KOD") : key;
    s.setParam("kod", code);
    s.setParam("nev", text(c.nev, "NEV", nevLength_));
    s.setParam("nev2", text(c.nev2, "NEV2", nev2Length_));
    s.setParam("name", text(c.name, "NAME", nameLength_));
    s.setParam("kepnev", text(c.kepnev, "KEPNEV", kepnevLength_));
    s.setParam("kiskepnev", text(c.kiskepnev, "KISKEPNEV", kiskepnevLength_));
    s.setParam("focsoport", mainGroup);
    s.setParam("csoport1", group1);
    s.setParam("csoport2", group2);
    s.setParam("szkod", keyIsSupplierCode ? key : found.text("SZKOD"));
    s.setParam("kshnev", customsName);
    s.setParam("kshkod", customsCode);
    s.setParam("afakulcs", vatCode);
    // A known article keeps its kind, unit and active flag too: the price list tells only a
    // new article's (a stocked piece article, active as the form says).
    s.setParam("jelleg", existing ? found.text("JELLEG") : std::string("E"));
    s.setParam("m_egyseg", existing ? found.text("M_EGYSEG") : std::string("DB"));
    s.setParam("aktiv", existing ? found.text("AKTIV") : input_.Active);
    s.setParam("jeloles", existing ? found.text("JELOLES") : std::string("ÚJ CIKK"));
    s.setParam("suly", number(c.suly, "SULY"));
    s.setParam("bsuly", number(c.bsuly, "BSULY"));
    s.setParam("gy_suly", number(c.gysuly, "GY_SULY"));
    s.setParam("gy_bsuly", number(c.gy_bsuly, "GY_BSULY"));
    s.setParam("r_suly", number(c.r_suly, "R_SULY"));
    s.setParam("dimx", number(c.dimx, "DIMX"));
    s.setParam("dimy", number(c.dimy, "DIMY"));
    s.setParam("dimz", number(c.dimz, "DIMZ"));
    s.setParam("cs_egyseg", integer(c.csegyseg, "CS_EGYSEG"));
    s.setParam("cs_egyseg2", integer(c.csegyseg2, "CS_EGYSEG2"));
    s.setParam("cs_egyseg3", integer(c.csegyseg3, "CS_EGYSEG3"));
    s.setParam("juzer", td_.LoginUserCode);
    s.setParam("mikor", text::formatDateTime("yyyy.mm.dd hh:nn:ss", text::now()));
    s.execute();
    // Recorded after the statement has run, with the article's KOD as key and not the identifier
    // from the sheet.
    written.push_back({"ARU", existing ? "U" : "I", {"KOD"}, {code}});
}

}  // namespace zerib::masterdata
