/*
 * Checks the work behind the invoice list without opening its form. The plain tests hand values to
 * the sort, colour and text functions and compare what comes back. The others write headers and
 * lines into FORGFEJ and FORGSOR through the fixture, call the function that gives delivery notes
 * or advances back, and read the tables again as joined strings. In those the rows that must stay
 * as they were matter as much as the changed ones.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../core/numberingfixture.h"
#include "core/stornolinks.h"
#include "documents/doclist.h"
#include "documents/vszamla.h"

using namespace zerib;
using namespace zerib::documents;
using Lines = std::vector<std::string>;

namespace {

class InvoiceListTest : public test::NumberingFixture {
  protected:
    // Whatever stands in more goes into the column list and values into the value list, as raw
    // SQL. Both therefore begin with a comma, name the same number of items in the same order, and
    // text values bring their own quotes.
    void header(const std::string& type, const std::string& number, int version,
                const std::string& active, const std::string& more = "",
                const std::string& values = "") {
        exec("insert into FORGFEJ (TIPUS, BIZONYLAT, VERZIO, AKTIV, STORNOJEL, RAKTAR" + more +
             ") values ('" + type + "', '" + number + "', " + std::to_string(version) + ", '" +
             active + "', 'N', '1'" + values + ")");
    }
    // Lines are written inactive, so an 'I' read back later can only come from the code under
    // test.
    void line(const std::string& type, const std::string& number, int version, int row) {
        exec(
            "insert into FORGSOR (TIPUS, BIZONYLAT, VERZIO, TETELSOR, RAKTAR, ARUKOD, MENNYISEG, "
            "INPUTAR, NETTOAR, ATLAGAR, AFASZORZO, AKTIV) values ('" +
            type + "', '" + number + "', " + std::to_string(version) + ", " + std::to_string(row) +
            ", '1', 'A001', 1, 100, 100, 100, 0.27, 'N')");
    }
    // A delivery note invoiced on N1: inactive in every version, each version with a line.
    void invoicedNote(const std::string& type, const std::string& number, int versions,
                      const std::string& invoice = "N1") {
        for (int v = 1; v <= versions; ++v) {
            header(type, number, v, "N", ", SZAMLASZAM", ", '" + invoice + "'");
            line(type, number, v, 10);
        }
    }
};

}  // namespace

TEST(DocListPattern, TheSortChoiceReplacesOnlyTheOrderLine) {
    struct Case {
        int index;
        std::string orderLine;
    };
    // The order line is preset to the one of choice 1, so a kept order can be told from a replaced
    // one: choice 0 must drop Teljkelt, while 5 and -1 must leave it.
    const Case cases[] = {
        {0, "Order by Bizonylat"},
        {1, "Order by Teljkelt, Bizonylat"},
        {2, "Order by UGYFELNEV, Bizonylat"},
        {3, "Order by UGYFELVARO, UGYFELNEV, Bizonylat"},
        {4, "Order by NETTOFT, UGYFELNEV, Bizonylat"},
        {5, "Order by Teljkelt, Bizonylat"},   // "Számlaszám": the order in force stays
        {-1, "Order by Teljkelt, Bizonylat"},  // no choice
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        // Fetched anew for each case, so the order set by one choice is not the starting point of
        // the next.
        std::vector<std::string> sql = VszamlaHeaderSql();
        sql[kVszamlaOrderLine] = "Order by Teljkelt, Bizonylat";
        ApplyDocListSort(sql, kVszamlaOrderLine, VszamlaSortChoices(), c.index);
        EXPECT_EQ(sql[kVszamlaOrderLine], c.orderLine);
        EXPECT_EQ(sql[3], "From FORGFEJ Where Tipus = :tipus and ev = :ev and aktiv='I'");
    }
    EXPECT_EQ(VszamlaSortChoices().back().caption, "Számlaszám");
}

TEST(DocListPattern, RowColoursFollowTheFirstMarkThatApplies) {
    struct Case {
        const char* foglalt;
        const char* stornojel;
        const char* helyesbito;
        DocRowColour colour;
    };
    // Each row carries a mark that a later test would also match, where there is one: the first is
    // locked, cancelled and correcting at once and comes out Locked; the third is cancelled and
    // correcting and comes out Cancelled.
    const Case cases[] = {
        {"ADMIN 2026.06.01 10:00", "X", "H", DocRowColour::Locked},
        {"", "S", "", DocRowColour::Cancelling},
        {"", "X", "H", DocRowColour::Cancelled},
        {"", "N", "H", DocRowColour::Correcting},
        {"", "N", "", DocRowColour::Normal},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.foglalt) + "/" + c.stornojel + "/" + c.helyesbito);
        EXPECT_EQ(DocRowColourOf(c.foglalt, c.stornojel, c.helyesbito), c.colour);
    }
    EXPECT_EQ(HeaderCountText(0), "0 db. bizonylat");
    EXPECT_EQ(LineCountText(12), "12 db. tételsor");
}

TEST_F(InvoiceListTest, GivingNotesBackRevivesOnlyTheirCurrentVersions) {
    invoicedNote("EBS", "S1", 2);
    invoicedNote("VBS", "S2", 1);
    invoicedNote("EBS", "S3", 1, "N2");
    // S1 has two headers on N1 but gives one entry, with its highest version, 2. S3 belongs to N2
    // and stays out, hence two notes.
    const std::vector<InvoicedDeliveryNote> notes = DeliveryNotesOfInvoice(td, "N1");
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_EQ(notes[0].bizonylat, "S1");
    EXPECT_EQ(notes[0].verzio, 2);
    EXPECT_EQ(DeliveryNotesQuestion(notes),
              "Visszaaktiváljuk a számla alapjául szolgáló szállítóleveleket?\nEBS S1; VBS S2; ");

    // The invoice number is cleared from both versions of S1, but only version 2 becomes active
    // and gets the text in SORS. S3 keeps N2. The lines must follow the same choice of version,
    // which the second query checks.
    ReactivateDeliveryNotes(td, "N1", notes);
    EXPECT_EQ(column("select BIZONYLAT || ' ' || VERZIO || ' ' || AKTIV || ' [' || "
                     "coalesce(SZAMLASZAM, '') || '] ' || coalesce(SORS, '-') from FORGFEJ "
                     "order by BIZONYLAT, VERZIO"),
              (Lines{"S1 1 N [] -", "S1 2 I [] Visszaaktiválva", "S2 1 I [] Visszaaktiválva",
                     "S3 1 N [N2] -"}));
    EXPECT_EQ(column("select BIZONYLAT || ' ' || VERZIO || ' ' || AKTIV from FORGSOR order by "
                     "BIZONYLAT, VERZIO"),
              (Lines{"S1 1 N", "S1 2 I", "S2 1 I", "S3 1 N"}));
}

TEST_F(InvoiceListTest, AdvancesAreGivenBackFirstToLast) {
    struct Advance {
        std::string number;
        std::string active, stornojel;
        double deducted;
    };
    struct Case {
        const char* name;
        std::vector<Advance> advances;
        std::string numbers;
        double advance;
        Lines after;
    };
    // The amount is used up in the order of the number list. With 150, A1 gives back its whole 100
    // and the remaining 50 lowers A2 from 80 to 30. Skipped advances take nothing, so all 60 reach
    // A3 and leave 40. The lists end in a comma, and one has spaces after the commas; neither may
    // yield a wrong number.
    const Case cases[] = {
        {"the first in full, the second in part",
         {{"A1", "I", "N", 100}, {"A2", "I", "N", 80}},
         "A1,A2,",
         150,
         {"A1 0", "A2 30"}},
        {"a cancelled and an inactive one skipped",
         {{"A1", "I", "X", 100}, {"A2", "N", "N", 100}, {"A3", "I", "N", 100}},
         "A1, A2, A3,",
         60,
         {"A1 100", "A2 100", "A3 40"}},
        {"one with nothing deducted passes its share on",
         {{"A1", "I", "N", 0}, {"A2", "I", "N", 50}},
         "A1,A2,",
         50,
         {"A1 0", "A2 0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases reuse the numbers A1 to A3, so the rows of the previous one have to go first.
        exec("delete from FORGFEJ where TIPUS = 'EBE'");
        for (const Advance& a : c.advances)
            exec(
                "insert into FORGFEJ (TIPUS, BIZONYLAT, VERZIO, AKTIV, STORNOJEL, RAKTAR, "
                "BRUTTO, ELOLEGBESZ) values ('EBE', '" +
                a.number + "', 1, '" + a.active + "', '" + a.stornojel + "', '1', 200, " +
                std::to_string(a.deducted) + ")");
        core::GiveBackAdvances(td, "EBE", c.numbers, c.advance);
        EXPECT_EQ(column("select BIZONYLAT || ' ' || cast(ELOLEGBESZ as integer) from FORGFEJ "
                         "where TIPUS = 'EBE' order by BIZONYLAT"),
                  c.after);
    }
}
