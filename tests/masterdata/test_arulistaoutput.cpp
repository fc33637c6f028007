/*
 * Checks the building blocks of the list output without the form: the result query, the reading of
 * the label count, the label lines for the matrix printer and the insert for picked articles. The
 * database tests share a work table built by the fixture; they change its rows where a case needs
 * it, run the generated SQL and compare the columns or rows that come back. The label tests need
 * no database, as they work on made-up rows and plain text.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/dat.h"
#include "datfixture.h"
#include "masterdata/arulista.h"
#include "masterdata/arulistaoutput.h"
#include "masterdata/arulistapick.h"
#include "platform/db/query.h"
#include "platform/db/statement.h"

using namespace zerib;
using namespace zerib::masterdata;

namespace {

// The work table of the demo company's VEG group: B001 and B002.
class ArulistaOutputTest : public test::TdFixture {
  protected:
    ArulistaOutputTest() {
        // The user code is set before the list is built. The group filter is a list in which a
        // comma follows the code, here with one entry.
        td.LoginUserCode = "ADM";
        ArticleListFilters filters;
        filters.active = true;
        filters.groups1 = "VEG,";
        list.BuildWorkTable(filters, "", false);
    }
    // Only the columns matter, so the query is opened and its fields are read without stepping
    // through rows.
    std::vector<std::string> fieldNames(const std::vector<std::string>& lines) {
        db::Query q(td.db1);
        q.SQL().Assign(lines);
        q.Open();
        std::vector<std::string> names;
        for (const db::Field* field : q.fieldList()) names.push_back(field->FieldName());
        return names;
    }
    // Made from the base's td and ready before the constructor body runs, which then builds its
    // work table.
    ArticleList list{td};
};

// Labels with a code as their name, so that the layout can be read off the lines.
std::vector<LabelRow> labels(int count) {
    std::vector<LabelRow> rows;
    // Label i is named Ni, has the code Ki and the net price i; its gross price is 0 and its other
    // texts are empty.
    for (int i = 1; i <= count; ++i)
        rows.push_back({"N" + std::to_string(i), "", "K" + std::to_string(i), "", "",
                        static_cast<double>(i), 0});
    return rows;
}

}  // namespace

TEST_F(ArulistaOutputTest, ThePartnerListCarriesNoPurchaseData) {
    struct Case {
        ListKind kind;
        ListOutput output;
        std::size_t columns;
        bool pictures;
    };
    // Counted from the work table itself, so a new column there does not upset the cases that
    // expect the whole table.
    const std::size_t all = fieldNames({"Select * From " + list.WorkTable()}).size();
    const Case cases[] = {{ListKind::Partner, ListOutput::Table, 18, false},
                          {ListKind::Partner, ListOutput::PictureSheet, 19, true},
                          {ListKind::Own, ListOutput::Table, all, true},
                          {ListKind::Labels, ListOutput::Printer, all, true}};
    for (const Case& c : cases) {
        // Kind and output share one number, the kind in the tens, which names the failing case.
        SCOPED_TRACE(static_cast<int>(c.kind) * 10 + static_cast<int>(c.output));
        const std::vector<std::string> names =
            fieldNames(ResultQueryLines(list.WorkTable(), c.kind, c.output, 0, 0));
        EXPECT_EQ(names.size(), c.columns);
        const bool partner = c.kind == ListKind::Partner;
        // Outside the partner list each purchase column must appear exactly once, so a doubled
        // column fails too.
        for (const char* purchase : {"BESZAR", "DEVBESZAR", "SZORZO", "BESZORZO"})
            EXPECT_EQ(std::count(names.begin(), names.end(), purchase), partner ? 0 : 1);
        // KEPNEV is what separates the two partner outputs: 18 columns without it for the table,
        // 19 with it for the picture sheet.
        EXPECT_EQ(std::count(names.begin(), names.end(), "KEPNEV"), c.pictures ? 1 : 0);
    }
}

TEST_F(ArulistaOutputTest, TheResultFollowsTheFreeStockChoiceAndTheOrder) {
    // B001 now has positive stock while B002 stays at 0, so the choices below can tell them apart.
    exec("UPDATE " + list.WorkTable() + " SET KESZLET = 5 WHERE KOD = 'B001'");
    struct Case {
        int freeStock, order;
        std::vector<std::string> codes;
    };
    // Choice 0 keeps all rows, 1 the positive, 2 the negative and 3 the zero stock. Order 0 sorts
    // by name and 1 by code, which puts the two articles in opposite orders. No stock is negative
    // here, so choice 2 gives an empty result.
    const Case cases[] = {{0, 0, {"B002", "B001"}},  // Falfesték before Ragasztó
                          {0, 1, {"B001", "B002"}},
                          {1, 0, {"B001"}},
                          {2, 0, {}},
                          {3, 3, {"B002"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.freeStock * 10 + c.order);
        db::Query q(td.db1);
        q.SQL().Assign(ResultQueryLines(list.WorkTable(), ListKind::Own, ListOutput::Screen,
                                        c.freeStock, c.order));
        q.Open();
        std::vector<std::string> codes;
        for (; !q.Eof(); q.Next()) codes.push_back(q.FieldByName("KOD").AsString());
        EXPECT_EQ(codes, c.codes);
    }
}

TEST(ArulistaLabelsTest, TheLabelsAcrossMustBeAWholeNumberOfAtLeastOne) {
    // Blanks around the number are accepted. A decimal comma makes the entry invalid, so "2,5" is
    // not cut down to 2.
    const std::pair<const char*, std::optional<int>> cases[] = {{"3", 3},
                                                                {" 2 ", 2},
                                                                {"0", std::nullopt},
                                                                {"", std::nullopt},
                                                                {"2,5", std::nullopt},
                                                                {"x", std::nullopt},
                                                                {"-1", std::nullopt}};
    for (const auto& [typed, across] : cases) {
        SCOPED_TRACE(typed);
        EXPECT_EQ(LabelsAcross(typed), across);
    }
}

TEST(ArulistaLabelsTest, SevenLabelsThreeAcrossMakeThreeRowsOfNineLines) {
    // Printer codes come out as their names in angle brackets, so the expected lines can be read
    // and do not depend on real control bytes.
    const auto code = [](const char* word) { return std::string("<") + word + ">"; };
    const std::vector<std::string> lines = MatrixLabelLines(labels(7), 3, code);
    // One empty line comes first, then three rows of nine: 1 + 3 x 9 = 28. Row r, counted from 0,
    // starts at index 1 + 9r, so at 1, 10 and 19. The assertion stops the test before a shorter
    // result is indexed past its end.
    ASSERT_EQ(lines.size(), 28u);
    EXPECT_EQ(lines[0], "");
    // The names start 13 characters apart, two letters and 11 blanks, and no blanks follow the
    // last one.
    EXPECT_EQ(lines[1], "   <CPI12><MAGASBE><KIEMELTBE>N1" + std::string(11, ' ') + "N2" +
                            std::string(11, ' ') + "N3");
    EXPECT_EQ(lines[2], "   <CPI10><MAGASKI><KIEMELTKI>" + std::string(21, ' ') +
                            "Nettó ár:" + std::string(11, ' ') + std::string(21, ' ') +
                            "Nettó ár:" + std::string(11, ' ') + std::string(21, ' ') +
                            "Nettó ár:");
    // The first 45 characters end with the net price 1 of the first label; the rest of the line is
    // not compared.
    EXPECT_EQ(lines[4].substr(0, 45), "   K1         <MAGASBE><KIEMELTBE><SZELESBE>1");
    EXPECT_EQ(lines[5], std::string(23, ' ') + "ÁFA-s ár:" + std::string(34, ' ') +
                            "ÁFA-s ár:" + std::string(34, ' ') + "ÁFA-s ár:");
    // A gross price of 0 prints as nothing.
    EXPECT_EQ(lines[6], "   EAN:      Ft" + std::string(8, ' ') + "EAN:      Ft" +
                            std::string(8, ' ') + "EAN:      Ft");
    // The last three lines of each row are empty, for example 7 to 9 in the first, which starts at
    // 1.
    for (int empty : {7, 8, 9, 16, 17, 18, 25, 26, 27}) EXPECT_EQ(lines[empty], "");
    // The last row holds one label and nothing after it.
    EXPECT_EQ(lines[19], "   <CPI12><MAGASBE><KIEMELTBE>N7");
    // The fifth line of the third row, 19 + 4, ends after its only label.
    EXPECT_EQ(lines[23], std::string(23, ' ') + "ÁFA-s ár:");
}

TEST_F(ArulistaOutputTest, APickedArticleIsWrittenAnewWithZeroPrices) {
    // B001 gets values other than zero first, so the zeros found later prove that its row was
    // written anew.
    exec("UPDATE " + list.WorkTable() +
         " SET PARTNERAR = 990, KESZLET = 4, EDEVIZANEM = 'EUR' WHERE KOD = 'B001'");
    // The lines are joined into one text, each with a line end so that words of neighbouring lines
    // do not run together. The same statement then serves both articles.
    db::Statement insert(td.db1, [this] {
        std::string sql;
        for (const std::string& line : PickInsertLines(list.WorkTable(), list.HasGroup3(), false))
            sql += line + "\n";
        return sql;
    }());
    db::Query source(td.db1);
    source.SQL().Assign({"Select * From ARU Where KOD in ('B001', 'K001') Order By KOD"});
    source.Open();
    for (; !source.Eof(); source.Next()) AddPickedArticle(td, insert, source);
    struct Row {
        const char* code;
        const char* name;
        const char* vat;
    };
    for (const Row& row :
         {Row{"B001", "Ragasztó", "27"}, Row{"K001", "Barkácsolók kézikönyve", "5"}}) {
        SCOPED_TRACE(row.code);
        db::Statement read(td.db1, "SELECT * FROM " + list.WorkTable() + " WHERE KOD = :kod");
        read.setParam("kod", row.code);
        read.open();
        // The values below are read from the fetched row, so the test stops here if the article is
        // missing.
        ASSERT_TRUE(read.fetch());
        EXPECT_EQ(read.value("NEV").asString(), row.name);
        EXPECT_EQ(read.value("AFAKULCS").asString(), row.vat);
        for (const char* zero : {"PARTNERAR", "KESZLET", "AFASAR", "LISTAAR", "BESZAR"})
            EXPECT_EQ(read.value(zero).asDouble(), 0) << zero;
        EXPECT_EQ(read.value("EDEVIZANEM").asString(), "");
    }
    // B001 was replaced and not doubled, B002 was left alone and K001 was added: three rows.
    EXPECT_EQ(column("SELECT COUNT(*) FROM " + list.WorkTable()).at(0), "3");
}
