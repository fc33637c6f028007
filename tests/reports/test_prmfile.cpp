// The report parameter files on real files: each form's settings written and read back, the
// files a form refuses with nothing taken, the stored customer condition checked against the
// customer table, and the bytes on disk.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "datfixture.h"
#include "reports/prmfile.h"
#include "tempdir.h"

namespace zerib::test {
namespace {

using reports::PeriodSplitParams;
using reports::PlanParams;

// TdFixture supplies the database session td and the statement helpers, while dir gives each test
// its own directory. Tests of the refusal rules place hand-made bytes there with file(), and tests
// of the writer let WritePrmFile create the file.
class PrmFileTest : public TdFixture {
  protected:
    // Binary mode keeps the CR LF pairs and the single-byte accented letters exactly as the test
    // spells them. The unnamed stream is closed at the end of its statement, so the content is on
    // disk before the path is returned. A second call with the same name replaces the earlier
    // file.
    std::filesystem::path file(const std::string& name, const std::string& bytes) {
        const std::filesystem::path path = dir / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    static std::string bytesOf(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    TempDir dir;
};

// The end date comes before the start date, as e_datumig precedes e_datumtol in the file. Swapping
// the two here would still compile, since every member is text.
PeriodSplitParams periodSplit() {
    return {"2024.03.31", "2024.01.01", "SZE,VEG,", "UGYFEL.VAROS = 'Győr'"};
}

PlanParams plan() {
    // The six texts all differ, so a writer and a reader that disagree about the position of a
    // field cannot produce an equal struct.
    PlanParams p{"BAR,",       "SZE,",
                 "A001,A002,", "UGYFEL.CSOPORT = 'VISZONT'",
                 "V000001",    ",UGYFEL.VAROS,UGYFEL.IRSZAM"};
    // The pattern is neither alternating nor symmetric, so boxes that are shifted by one or read
    // backwards fail the comparison.
    const bool shown[8] = {true, false, true, false, false, true, true, false};
    for (int i = 0; i < 8; ++i) p.Shown[i] = shown[i];
    return p;
}

TEST_F(PrmFileTest, EachFormReadsBackWhatItWrote) {
    struct Case {
        const char* formId;
        PeriodSplitParams params;
    };
    // The second case passes an accented form id, which has to survive the conversion to the
    // file's encoding and still match on loading. The third stores empty texts, which must come
    // back empty and not be taken for missing lines.
    const Case cases[] = {
        {reports::kPrmPeriodSplitForm, periodSplit()},
        {"Időszakokra osztott cikkelemes értékesítés", periodSplit()},
        {reports::kPrmPeriodSplitForm, {"2024.12.31", "2024.01.01", "", ""}},
    };
    for (const Case& c : cases) {
        // Every case writes to the same path, so the write has to replace the previous content. If
        // it appended, the second case would still find the first case's form id on the first
        // line.
        const auto path = dir / "p.PRM";
        reports::WritePrmFile(path, c.formId, "Kiss Adminisztrátor",
                              reports::PrmEntriesOf(c.params));
        const auto back = reports::LoadPeriodSplitParams(td, path, c.formId);
        // The assertion ends the test here, because the next line dereferences the optional.
        ASSERT_TRUE(back.has_value()) << c.formId;
        EXPECT_EQ(*back, c.params) << c.formId;
    }
    const auto path = dir / "terv.TXT";
    reports::WritePrmFile(path, reports::kPrmPlanForm, "ADMIN", reports::PrmEntriesOf(plan()));
    const auto back = reports::LoadPlanParams(td, path);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, plan());
}

TEST_F(PrmFileTest, FilesAFormDoesNotTakeAreRefused) {
    // These are the two lines every period split file begins with, the form id and the user with
    // the time. With them correct, a refusal below has to come from the settings that follow.
    const std::string header = "eveseladasfm\r\nADMIN 2024.05.01 10:00\r\n";
    struct Case {
        const char* what;
        std::string bytes;
    };
    // Counted before any file is loaded and compared at the end, so a delete carried in by a
    // stored condition would show even if the load itself reported a refusal.
    const auto customers = column("select count(*) from UGYFEL");
    // Each case departs from an acceptable file in one respect. The first has four proper settings
    // under the wrong form id, and the second stops after three of the four.
    const Case cases[] = {
        {"another form's file",
         "tervfm\r\nADMIN 2024.05.01 10:00\r\ne_datumig=2024.03.31\r\ne_datumtol=2024.01.01\r\n"
         "e_cikkcsop=\r\ne_sokugyfel=\r\n"},
        {"too few lines",
         header + "e_datumig=2024.03.31\r\ne_datumtol=2024.01.01\r\ne_cikkcsop=\r\n"},
        {"a condition on no column of UGYFEL",
         header + "e_datumig=2024.03.31\r\ne_datumtol=2024.01.01\r\ne_cikkcsop=\r\n"
                  "e_sokugyfel=NINCSILYEN = 1\r\n"},
        {"a condition that closes the select",
         header + "e_datumig=2024.03.31\r\ne_datumtol=2024.01.01\r\ne_cikkcsop=\r\n"
                  "e_sokugyfel=1=1); delete from UGYFEL where (1=1\r\n"},
        {"an empty file", ""},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(reports::LoadPeriodSplitParams(td, file("x.PRM", c.bytes),
                                                    reports::kPrmPeriodSplitForm))
            << c.what;
    // A file that does not exist is answered with an empty optional, like a refused one, and not
    // with an exception.
    EXPECT_FALSE(reports::LoadPeriodSplitParams(td, dir / "nincs.PRM", "eveseladasfm"));
    EXPECT_EQ(column("select count(*) from UGYFEL"), customers);
}

// A stored customer condition is glued into the reports' statements: it is taken only when
// it reads the customer table alone; otherwise the file is refused with the reason and no
// setting is taken.
TEST_F(PrmFileTest, ACustomerConditionReadsTheCustomerTableAlone) {
    // The procedure and the function really exist, so the conditions that use them are refused for
    // what they call and not because a name is unknown.
    ddl("CREATE PROCEDURE P3 RETURNS (X VARCHAR(20)) AS BEGIN X = 'A'; SUSPEND; END");
    ddl("CREATE FUNCTION F3 (A INTEGER) RETURNS INTEGER AS BEGIN RETURN A; END");
    struct Case {
        const char* condition;
        bool taken;
    };
    // The accepted cases hold the words a crude text search would stumble on: a bracket and select
    // inside a quoted name, and the from of trim, which names no table. A subquery is accepted as
    // long as each table in it is UGYFEL, under whatever alias.
    const Case cases[] = {
        {"UGYFEL.VAROS = 'Győr'", true},
        {"UGYFEL.KOD in (select U2.KOD from UGYFEL U2 where U2.VAROS = 'Győr')", true},
        {"upper(UGYFEL.NEV) starting with 'K' and UGYFEL.NEV <> '(select'", true},
        {"trim(both ' ' from UGYFEL.NEV) <> ''", true},
        {"UGYFEL.KOD in (select KOD from SZ_JUZER where JELSZO starting with 'p')", false},
        {"exists (select 1 from DBASES)", false},
        {"UGYFEL.KOD in (select KOD from UGYFEL union select DBPW from DBASES)", false},
        {"UGYFEL.KOD in (select X from P3)", false},
        {"F3(1) = 1", false},
        {"GEN_ID(GEN_TEXPORT, 1000) > 0", false},
        {"UGYFEL.KOD is not null and next value for GEN_TEXPORT > 0", false},
        {"1=1) or (1=1", false},
        {"UGYFEL.KOD = UGYFEL.KOD /* ) */", false},
        {"UGYFEL.NEV = 'nyitva", false},
        // A parenthesised join names its first table right after the bracket.
        {"UGYFEL.KOD in (select X.KOD from (DBASES D cross join UGYFEL X))", false},
        {"UGYFEL.NEV in (select D.DBPW from (UGYFEL X cross join DBASES D))", false},
        {"UGYFEL.KOD in (select X.KOD from (UGYFEL X cross join UGYFEL Y))", true},
    };
    // A step of 0 reads the generator without moving it. Firebird does not undo generator steps on
    // rollback, so a condition that was evaluated even once with GEN_ID(GEN_TEXPORT, 1000) would
    // leave a different value behind.
    const auto counter = column("select gen_id(GEN_TEXPORT, 0) from RDB$DATABASE");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.condition);
        const PeriodSplitParams stored{"2024.03.31", "2024.01.01", "", c.condition};
        const auto path = dir / "f.PRM";
        reports::WritePrmFile(path, reports::kPrmPeriodSplitForm, "ADMIN",
                              reports::PrmEntriesOf(stored));
        std::string refusal;
        const auto back =
            reports::LoadPeriodSplitParams(td, path, reports::kPrmPeriodSplitForm, &refusal);
        EXPECT_EQ(back.has_value(), c.taken) << refusal;
        // The reason is filled in on refusal and stays empty when the settings are taken, so a
        // caller can tell the user why nothing was loaded.
        EXPECT_EQ(refusal, c.taken ? "" : reports::kPrmConditionRefused);
        if (back) {
            EXPECT_EQ(back->CustomerCondition, c.condition);
        }
        // The check called directly must agree with the one made while loading, for every
        // condition.
        EXPECT_EQ(reports::PrmCustomerConditionRefusal(td, c.condition).empty(), c.taken);
    }
    EXPECT_EQ(column("select gen_id(GEN_TEXPORT, 0) from RDB$DATABASE"), counter);
}

// The condition is tried as the user's query user: one who may not view the customers takes
// none, whatever it says.
TEST_F(PrmFileTest, ACustomerConditionRunsAsTheUsersQueryUser) {
    // MATCHING on TABLANEV updates the row of UGYFEL if there is one and inserts it otherwise, so
    // the view right is W in both cases. Rights "CD" lack that letter, and "W" has it.
    exec(
        "UPDATE OR INSERT INTO TABLAK (TABLANEV, MEGNEVEZES, NEZHETI_JOG) VALUES ('UGYFEL', "
        "'Ügyfelek', 'W') MATCHING (TABLANEV)");
    td.UserRights = "CD";
    EXPECT_EQ(reports::PrmCustomerConditionRefusal(td, "UGYFEL.VAROS = 'Győr'"),
              reports::kPrmConditionRefused);
    td.UserRights = "W";
    EXPECT_EQ(reports::PrmCustomerConditionRefusal(td, "UGYFEL.VAROS = 'Győr'"), "");
}

TEST_F(PrmFileTest, ValuesAreReadByPositionAfterTheFirstEquals) {
    // The third line has a foreign name and the fourth has no equals sign, yet both dates are read
    // from their positions. The condition contains a second equals sign, which stays in the value
    // because the split is made at the first. Byte F5 is ő in Windows-1250.
    const auto p = reports::LoadPeriodSplitParams(
        td,
        file("p.PRM",
             "eveseladasfm\r\nADMIN\r\nvege=2024.03.31\r\n2024.01.01\r\ne_cikkcsop=SZE,\r\n"
             "e_sokugyfel=UGYFEL.VAROS = 'Gy\xF5r'\r\n"),
        "eveseladasfm");
    ASSERT_TRUE(p.has_value());
    EXPECT_EQ(*p, (PeriodSplitParams{"2024.03.31", "2024.01.01", "SZE,", "UGYFEL.VAROS = 'Győr'"}));
}

TEST_F(PrmFileTest, OnlyTrueInThatSpellingTicksABox) {
    std::string bytes =
        "tervfm\r\nADMIN 2024.05.01 10:00\r\ne_cikkfocsop=\r\ne_cikkcsop=\r\ne_cikk=\r\n"
        "e_sokugyfel=\r\ne_ugyfel=\r\nwplusmezo=\r\n";
    // Only the first and the last value are the exact word. The seventh has a trailing blank, so
    // it also shows that values are not trimmed before the comparison.
    const char* values[8] = {"true", "True", "TRUE", "1", "igen", "", "true ", "true"};
    const char* names[8] = {"cb_terv_ert", "cb_teny_ert", "cb_elt_ert", "cb_esz_ert",
                            "cb_terv_arr", "cb_teny_arr", "cb_elt_arr", "cb_esz_arr"};
    for (int i = 0; i < 8; ++i) bytes += std::string(names[i]) + "=" + values[i] + "\r\n";
    const auto p = reports::LoadPlanParams(td, file("t.TXT", bytes));
    ASSERT_TRUE(p.has_value());
    const bool expected[8] = {true, false, false, false, false, false, false, true};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(p->Shown[i], expected[i]) << names[i];
    EXPECT_EQ(p->CustomerCondition, "");
}

TEST_F(PrmFileTest, FileIsWindows1250WithCrLf) {
    const auto path = dir / "p.PRM";
    PeriodSplitParams p{"2024.03.31", "2024.01.01", "", "UGYFEL.NEV = 'Kő'"};
    reports::WritePrmFile(path, reports::kPrmPeriodSplitForm, "Kiss Ödön",
                          reports::PrmEntriesOf(p));
    const std::string bytes = bytesOf(path);
    // A search backwards from position 0 can match only at the very start. The literal is split
    // after D6 because the following d would otherwise be read as another hex digit. The match
    // ends at "20", the start of the year, since the rest depends on the clock.
    EXPECT_EQ(bytes.rfind("eveseladasfm\r\nKiss \xD6"
                          "d\xF6n 20",
                          0),
              0u)
        << bytes;
    // The leading line break shows that the settings begin on a line of their own after the user
    // and time, and the closing one that the last setting is terminated too.
    EXPECT_NE(bytes.find("\r\ne_datumig=2024.03.31\r\ne_datumtol=2024.01.01\r\ne_cikkcsop=\r\n"
                         "e_sokugyfel=UGYFEL.NEV = 'K\xF5'\r\n"),
              std::string::npos);
    // C5 91 is ő in UTF-8, so finding it would mean that the text was written unconverted.
    EXPECT_EQ(bytes.find("\xC5\x91"), std::string::npos);
    EXPECT_EQ(reports::LoadPeriodSplitParams(td, path, "eveseladasfm")->CustomerCondition,
              "UGYFEL.NEV = 'Kő'");
}

}  // namespace
}  // namespace zerib::test
