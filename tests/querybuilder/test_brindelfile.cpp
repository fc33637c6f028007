// Saved query files: a composition's header lines written and read back into the demo
// definitions, the option boxes, the file name rule and the older files with their aliases
// converted through BRINDELUJKONV.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "datfixture.h"
#include "querybuilder/brindelfile.h"

namespace zerib::test {
namespace {

using namespace querybuilder;

// Supplies field lists for writing and reading headers. The lists are plain copies in memory, so a
// test can mark one, write it out and restore the marks into a fresh one.
class QueryFiles : public TdFixture {
  protected:
    std::vector<FieldEntry> fields() {
        std::vector<FieldEntry> f = ReadDefinitions(td, true).fields;
        // Older files keep their period as two months, and these tests expect it as a condition on
        // BKH_HONAP, so the field is added at the end of the definitions.
        FieldEntry month;
        month.alias = "BKH_HONAP";
        month.tipus = "C7";
        f.push_back(month);
        return f;
    }
    // The reference points into the caller's vector and holds until that vector grows. The alias
    // must exist, since the index is not checked.
    FieldEntry& at(std::vector<FieldEntry>& f, const char* alias) {
        return f[brindidefsor(f, alias)];
    }
};

TEST_F(QueryFiles, CompositionRoundTrips) {
    std::vector<FieldEntry> saved = fields();
    at(saved, "UGYKOD").kell = "A";
    at(saved, "MENNY").kell = "B";
    at(saved, "MENNY").orderBy = "1";
    at(saved, "MENNY").feltetel = " > 5";
    at(saved, "BIZTIPUS").groupBy = "1";
    at(saved, "BIZTIPUS").feltetel = " in ('SZ','EBA')";
    SavedBoxes boxes;
    boxes.nullas = boxes.lapdob = true;
    const std::vector<std::string> lines = QueryFileHeaderLines("Próba lista", boxes, saved);
    EXPECT_EQ(lines[0], "/* VER=5.0 */");
    const QueryFileHeader h = ReadQueryFileHeader(lines);
    EXPECT_EQ(h.title, "Próba lista");
    EXPECT_TRUE(h.boxes.nullas);
    EXPECT_TRUE(h.boxes.lapdob);
    EXPECT_FALSE(h.boxes.outer);
    // A fresh list without marks, so whatever it holds after the header is applied came from the
    // written lines. Both lists are built the same way, which lets the loop compare them by index.
    std::vector<FieldEntry> opened = fields();
    MarkCounters counters;
    EXPECT_TRUE(ApplyQueryFileHeader(td, h, true, opened, counters));
    for (std::size_t i = 0; i < saved.size(); ++i) {
        SCOPED_TRACE(saved[i].alias);
        EXPECT_EQ(opened[i].kell, saved[i].kell);
        EXPECT_EQ(opened[i].orderBy, saved[i].orderBy);
        EXPECT_EQ(opened[i].groupBy, saved[i].groupBy);
        EXPECT_EQ(opened[i].feltetel, saved[i].feltetel);
    }
    // Two output letters, A and B, and one group digit were restored. The counters must agree with
    // the marks.
    EXPECT_EQ(counters.output, 2);
    EXPECT_EQ(counters.group, 1);
}

TEST_F(QueryFiles, BoxesGroupsOnNumbersAndPlainScripts) {
    struct Case {
        const char* line;
        bool ticked;
    };
    // Only a complete comment with the value T ticks the box, in upper or lower case and with
    // blanks before it. F, an empty value and an unclosed line leave it off.
    for (const Case& c : {Case{"/* CB_NULLAS=T */", true}, Case{"  /* cb_nullas=T */", true},
                          Case{"/* CB_NULLAS=F */", false}, Case{"/* CB_NULLAS= */", false},
                          Case{"/* CB_NULLAS=", false}}) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(ReadQueryFileHeader({c.line}).boxes.nullas, c.ticked);
    }
    std::vector<FieldEntry> f = fields();
    MarkCounters counters;
    // A group digit of a numeric field restores nothing; no output letter: a plain script.
    EXPECT_FALSE(ApplyQueryFileHeader(
        td, ReadQueryFileHeader({"/* VER=5.0 */", "/* GROUP=1      MENNY */"}), true, f, counters));
    EXPECT_TRUE(at(f, "MENNY").groupBy.empty());
    EXPECT_EQ(counters.group, 0);
    EXPECT_FALSE(ApplyQueryFileHeader(
        td, ReadQueryFileHeader({"select * from UGYFEL;", "/* megjegyzés */"}), true, f, counters));
    // A .TXT ending is replaced and .sql is rewritten as .SQL. An unknown ending counts as part of
    // the name, so A.B becomes A.B.SQL.
    for (const auto& [chosen, saved] :
         std::vector<std::pair<std::string, std::string>>{{"LISTA.TXT", "LISTA.SQL"},
                                                          {"LISTA", "LISTA.SQL"},
                                                          {"lista.sql", "lista.SQL"},
                                                          {"A.B", "A.B.SQL"}})
        EXPECT_EQ(QueryFileName(chosen), saved) << chosen;
}

TEST_F(QueryFiles, OlderFilesConvertAliasesAndGetPeriodConditions) {
    exec(
        "INSERT INTO BRINDELUJKONV (REGALIAS, VERZIO, ALIAS) VALUES ('REGIKOD', '4.2', "
        "'UGYKOD')");
    // Versions compare as numbers: as texts "10.0" would sort before "5.0" and be taken for an
    // older file. A missing version counts as old.
    EXPECT_TRUE(IsOlderQueryFile("4.2"));
    EXPECT_TRUE(IsOlderQueryFile(""));
    EXPECT_FALSE(IsOlderQueryFile("5.0"));
    EXPECT_FALSE(IsOlderQueryFile("10.0"));
    std::vector<FieldEntry> f = fields();
    MarkCounters counters;
    EXPECT_TRUE(ApplyQueryFileHeader(
        td,
        ReadQueryFileHeader({"/* VER=4.2 */", "/* KELL=A REGIKOD */", "/* GROUP=1     BIZTIPUS */",
                             "/* HOTOL=202401 */", "/* HOIG=202403 */"}),
        true, f, counters));
    EXPECT_EQ(at(f, "UGYKOD").kell, "A");
    EXPECT_EQ(at(f, "BIZTIPUS").groupBy, "1");  // older files: the alias one place earlier
    // The saved months themselves are not kept. A range from 202401 to 202403 becomes a pair of
    // markers, so the condition moves with the calendar.
    EXPECT_EQ(at(f, "BKH_HONAP").feltetel, " between '%januar%' and '%aktzartho%'");
    // Another version's row does not apply; one month gives an equality.
    EXPECT_FALSE(ApplyQueryFileHeader(
        td, ReadQueryFileHeader({"/* VER=4.1 */", "/* KELL=A REGIKOD */"}), true, f, counters));
    // The same list is used again. The call before this one returned false although UGYKOD had
    // been marked earlier, so the answer follows the header just applied and not marks left from a
    // previous one.
    EXPECT_TRUE(ApplyQueryFileHeader(
        td, ReadQueryFileHeader({"/* VER=4.1 */", "/* KELL=A UGYKOD */", "/* HOIG=202405 */"}),
        true, f, counters));
    EXPECT_EQ(at(f, "BKH_HONAP").feltetel, " = '%aktzartho%'");
}

}  // namespace
}  // namespace zerib::test
