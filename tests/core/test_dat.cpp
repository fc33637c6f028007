/*
 * Checks the data module Td against the reference schema: its held statements must prepare, and
 * its header insert must cover the header table. Further tests follow the global pointer core::d
 * through the life of several instances and try the static dataset helpers, which copy a record or
 * reopen a document with its lines. The helpers work on the state and current row of the datasets
 * they are given, so the order of the calls in those tests matters.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "datfixture.h"
#include "platform/db/metadata.h"

using namespace zerib;
using core::Td;
using test::EditableList;
using Lines = std::vector<std::string>;

namespace {

using TdTest = test::TdFixture;

TEST_F(TdTest, EveryHeldStatementPreparesOnTheReferenceSchema) {
    // Preparing checks the table and column names without needing parameter values or rows. The
    // list is kept by hand: a statement added to the module is tested only once it is entered
    // here.
    for (db::Query* q : {&td.q_ceg,
                         &td.q_sz_thely,
                         &td.q_sz_raktar,
                         &td.q_navonline,
                         &td.q_sz_biztip,
                         &td.Q_biztip,
                         &td.q_szbiztip,
                         &td.q_sz_Juzer,
                         &td.q_forgfej,
                         &td.q_forgsor,
                         &td.q_forgveg,
                         &td.q_forgfej1,
                         &td.q_forgfejeredeti,
                         &td.q_forgsormaxtetelsor,
                         &td.q_forgsorpar,
                         &td.qu_forgfej,
                         &td.qu_forgfejpld,
                         &td.qi_forgfej,
                         &td.qi_forgsor,
                         &td.qi_forgveg,
                         &td.qi_forgfejduma,
                         &td.q_penzugy,
                         &td.q_aruikod,
                         &td.q_aru,
                         &td.qi_aru,
                         &td.q_pvezerlo,
                         &td.q_IBfielddef,
                         &td.q_IBDomain,
                         &td.q_IBtablekeys,
                         &td.q_ibnotnull,
                         &td.Q_IBFKeys}) {
        SCOPED_TRACE(q->Name());
        EXPECT_NO_THROW(q->Prepare());
    }
}

TEST_F(TdTest, TheHeaderInsertNamesEveryHeaderColumn) {
    Lines columns;
    // IRASREND, the order of writing, is the database's own: its trigger numbers every insert.
    for (const db::ColumnDef& c : db::tableColumns(td.db1, "FORGFEJ"))
        if (c.name != "IRASREND") columns.push_back(c.name);
    // The lists are compared in order, so a column added to FORGFEJ fails here until the insert
    // names it in the same place.
    EXPECT_EQ(td.qi_forgfej.Params().names(), columns);
}

// A plain TEST, because the fixture's own module would already hold core::d.
TEST(TdModule, TheInstanceIsReachableWhileItLives) {
    {
        Td first;
        EXPECT_EQ(core::d, &first);
        {
            Td second;
            // The first instance keeps the pointer; a second one neither takes it over nor clears
            // it when it is destroyed.
            EXPECT_EQ(core::d, &first);
        }
        EXPECT_EQ(core::d, &first);
    }
    EXPECT_EQ(core::d, nullptr);
}

using DatasetHelpersTest = test::TdFixture;

TEST_F(DatasetHelpersTest, DuplicateRecordOffersACopyForInsert) {
    EditableList list(td, "SZ_RAKTAR", 1);
    ASSERT_TRUE(list.q.Locate("KOD", "2"));
    list.q.Edit();
    Td::DuplicateRecord(list.q);  // only from browse
    EXPECT_EQ(list.q.State(), db::DatasetState::Edit);
    list.q.Cancel();

    // Cancel has brought the list back to browse, so this time the copy is made.
    Td::DuplicateRecord(list.q);
    EXPECT_EQ(list.q.State(), db::DatasetState::Insert);
    EXPECT_EQ(list.f("NEV").AsString(), "Győri raktár");
    EXPECT_EQ(list.f("TELEPHELY").AsString(), "02");
    // Only the code is entered by hand; the name and site that are posted come from row 2.
    list.f("KOD").SetAsString("4");
    list.q.Post();
    EXPECT_EQ(column("SELECT NEV || TELEPHELY FROM SZ_RAKTAR WHERE KOD = '4'"),
              Lines{"Győri raktár02"});
}

TEST_F(DatasetHelpersTest, ReopenAndLocateDocStandsOnTheDocumentWithItsLines) {
    for (const char* number : {"0000001", "0000002"}) {
        exec(std::string("INSERT INTO FORGFEJ (TIPUS, BIZONYLAT, VERZIO) VALUES ('EBN', '") +
             number + "', 1)");
        exec(std::string("INSERT INTO FORGSOR (TIPUS, BIZONYLAT, VERZIO, TETELSOR, ARUNEV) "
                         "VALUES ('EBN', '") +
             number + "', 1, 10, 'Sor " + number + "')");
    }
    db::Query headers(td.db1);
    headers.SQL().Assign({"Select * From FORGFEJ Order By BIZONYLAT"});
    db::Query lines(td.db1);
    lines.SQL().Assign({"Select * From FORGSOR Where TIPUS = :tipus and BIZONYLAT = :bizonylat"});
    // The lines take :tipus and :bizonylat from the current header, so moving to another header
    // changes which lines are shown.
    lines.SetMasterSource(&headers);

    Td::ReopenAndLocateDoc(headers, lines, "EBN", "0000002");
    EXPECT_EQ(headers.FieldByName("BIZONYLAT").AsString(), "0000002");
    EXPECT_EQ(lines.FieldByName("ARUNEV").AsString(), "Sor 0000002");

    // This number sorts before the other two and has no lines. It is added after the headers were
    // opened, so the count of 3 shows that they were read again, and with no document to look for
    // they stand on the first row.
    exec("INSERT INTO FORGFEJ (TIPUS, BIZONYLAT, VERZIO) VALUES ('EBN', '0000000', 1)");
    Td::ReopenAndLocateDoc(headers, lines, "", "");
    EXPECT_EQ(headers.RecordCount(), 3);
    EXPECT_EQ(headers.FieldByName("BIZONYLAT").AsString(), "0000000");
    EXPECT_TRUE(lines.IsEmpty());
}

}  // namespace
