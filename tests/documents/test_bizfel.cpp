/*
 * Checks the rules behind document entry, first with functions called on plain values: the
 * temporary number, the form caption and the states of the line panel. The later tests use a
 * database fixture: a test changes master data with SQL, runs the default-setting calls in order,
 * then reads the header fields and the returned EntryState. The last two work on stored documents,
 * for the choice of line order and for retiring versions, whose trace words arrive through a
 * callback.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "../core/numberingfixture.h"
#include "documents/bizfel.h"
#include "documents/bizfelbase.h"

using namespace zerib;
using namespace zerib::documents;
using masterdata::LineControlState;
using masterdata::SorvezerloRow;

namespace {

constexpr LineControlState H = LineControlState::Hidden;
constexpr LineControlState E = LineControlState::Editable;
constexpr LineControlState R = LineControlState::ReadOnly;

// Builds a row with just the listed columns. A column left out is absent, which is not the same as
// one coded "N"; the cases without name columns depend on that.
SorvezerloRow sorvezerlo(std::initializer_list<std::pair<const char*, const char*>> codes) {
    SorvezerloRow row;
    for (const auto& [column, code] : codes) row.codes.emplace_back(column, std::string(code));
    return row;
}

// Every column of the table, as an ordinary sale has them.
SorvezerloRow sale(std::initializer_list<std::pair<const char*, const char*>> changed = {}) {
    SorvezerloRow row = sorvezerlo({{"CIKK", "E"},
                                    {"CIKKNEV", "E"},
                                    {"CIKKNEV2", "E"},
                                    {"RAKTAR", "E"},
                                    {"MENNYISEG", "E"},
                                    {"AR", "E"},
                                    {"ENGEDMENY", "E"},
                                    {"ENGERT", "L"},
                                    {"EAN", "E"},
                                    {"GYARIKOD", "N"},
                                    {"SZKOD", "N"},
                                    {"PARTNERKOD", "L"},
                                    {"SORKOMMENT", "E"}});
    // Replaces codes only in columns the list above already has; a pair naming another column
    // changes nothing and raises no error. To leave a column out, use sorvezerlo() directly.
    for (const auto& [column, code] : changed)
        for (auto& entry : row.codes)
            if (entry.first == column) entry.second = code;
    return row;
}

}  // namespace

TEST(TemporaryDocNumber, TakesCharactersThreeToSevenOfTheDrawnNumber) {
    // The first two characters are dropped and at most five are kept after "TR": "26123456" gives
    // 12345 without its last 6. A number of two characters leaves nothing to take, so just the
    // prefix remains.
    const std::pair<const char*, const char*> cases[] = {
        {"2400123", "TR00123"}, {"2612345", "TR12345"}, {"26123456", "TR12345"}, {"26", "TR"}};
    for (const auto& [drawn, temporary] : cases) EXPECT_EQ(TemporaryDocNumber(drawn), temporary);
}

TEST(EntryCaption, NamesTheTypeTheModeAndTheNumber) {
    EXPECT_EQ(EntryCaption("Számla", true, "", "TR00001"),
              "Bizonylatok felvitele * Számla * Új bizonylat (TR00001)");
    EXPECT_EQ(EntryCaption("Számla", false, "26N0001", "TR00002"),
              "Bizonylatok felvitele * Számla * Módosítás: 26N0001  (TR00002)");
}

TEST(LinePanel, FollowsTheTypesRowTheRightsAndTheSchema) {
    struct Case {
        const char* name;
        std::optional<SorvezerloRow> row;
        std::optional<std::string> afas;  // the row's AFAS; absent without the column
        LinePanelContext ctx;
        LineControlState article, name1, price, gross, discountAmount, barcode, partner, comment;
        bool grossLabel;
        const char* priceHint;
    };
    // The fields, as the cases use them: the user's rights, the right demanded for changing a
    // price, the edition, whether barcodes are scanned, and whether the barcode and line comment
    // tables exist. An empty price right demands nothing, so "AB" may edit the price.
    const LinePanelContext plain{"AB", "", "", false, true, true};
    const LinePanelContext scanner{"AB", "", "", true, true, true};
    // With AR at "E" and the price right "P", rights "AB" give a ReadOnly price and rights "P" an
    // Editable one. AFAS "E" opens the gross price and "L" keeps it ReadOnly; without that column
    // it opens only in the edition SUMPIK. AR at "N" hides the gross price and its label too, even
    // with AFAS "E". The barcode needs both scanner and table. Names without columns follow the
    // article: ReadOnly beside an Editable one, Hidden beside a Hidden one.
    const Case cases[] = {
        {"no row", std::nullopt, std::nullopt, plain, E, R, E, R, R, H, H, H, true, "E"},
        {"no row, barcode scanner", std::nullopt, std::nullopt, scanner, E, R, E, R, R, E, H, H,
         true, "E"},
        {"a sale", sale(), "L", scanner, E, E, E, R, R, E, R, E, true, "E"},
        {"the company's price right not held",
         sale(),
         "E",
         {"AB", "P", "", false, true, true},
         E,
         E,
         R,
         E,
         R,
         H,
         R,
         E,
         true,
         "E"},
        {"the company's price right held",
         sale(),
         "E",
         {"P", "P", "", false, true, true},
         E,
         E,
         E,
         E,
         R,
         H,
         R,
         E,
         true,
         "E"},
        {"a read-only price for every right",
         sale({{"AR", "L"}}),
         "L",
         {"W", "P", "", false, true, true},
         E,
         E,
         E,
         R,
         R,
         H,
         R,
         E,
         true,
         "L"},
        {"no price at all", sale({{"AR", "N"}}), "E", plain, E, E, H, H, R, H, R, E, false, "N"},
        {"no line comments table",
         sale(),
         "L",
         {"AB", "", "", false, true, false},
         E,
         E,
         E,
         R,
         R,
         H,
         R,
         H,
         true,
         "E"},
        {"barcodes but no barcode table",
         sale(),
         "L",
         {"AB", "", "", true, false, true},
         E,
         E,
         E,
         R,
         R,
         H,
         R,
         E,
         true,
         "E"},
        {"no AFAS column", sale(), std::nullopt, plain, E, E, E, R, R, H, R, E, true, "E"},
        {"no AFAS column, gross typed in this edition",
         sale(),
         std::nullopt,
         {"AB", "", "SUMPIK", false, true, true},
         E,
         E,
         E,
         E,
         R,
         H,
         R,
         E,
         true,
         "E"},
        {"names without columns of their own",
         sorvezerlo({{"CIKK", "E"}, {"AR", "E"}, {"ENGEDMENY", "E"}}), "L", plain, E, R, E, R, H, H,
         H, H, true, "E"},
        {"article hidden, names without columns", sorvezerlo({{"CIKK", "N"}, {"AR", "E"}}), "L",
         plain, H, H, E, R, H, H, H, H, true, "E"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const LinePanel panel = LinePanelFor(c.row, c.afas, c.ctx);
        EXPECT_EQ(panel.article.state, c.article);
        EXPECT_EQ(panel.name1.state, c.name1);
        EXPECT_EQ(panel.name2.state, c.name1);
        EXPECT_EQ(panel.price.state, c.price);
        // The hint carries the AR code, not the resulting state: it stays "E" when a missing right
        // makes the price ReadOnly. Without a row it is "E".
        EXPECT_EQ(panel.price.hint, c.priceHint);
        EXPECT_EQ(panel.grossPrice.state, c.gross);
        EXPECT_EQ(panel.grossLabel, c.grossLabel);
        EXPECT_EQ(panel.discountAmount.state, c.discountAmount);
        EXPECT_EQ(panel.barcode.state, c.barcode);
        EXPECT_EQ(panel.partnerCode.state, c.partner);
        EXPECT_EQ(panel.lineComment.state, c.comment);
    }
}

namespace {

class HeaderDefaultsTest : public test::NumberingFixture {
  protected:
    HeaderDefaultsTest() {
        td.LoginUserCode = "ADM";
        td.ProgramVersion = "5.7.11.7";
        header.SQL().Assign({kSelectHeader});
        header.SetCachedUpdates(true);
        core::Td::OpenQueryParams(header, {"tipus", "bizonylat"}, false,
                                  {db::Value("EBN"), db::Value("TR00001")});
        header.Append();
    }
    // The price column is stored before ReadDocType, which would otherwise read the old one.
    // ApplyForintRate comes last, as it is given the header and state that the earlier calls have
    // filled. One DocType serves as both the document's type and its base type.
    EntryState defaults(const std::string& type, const std::string& priceColumn) {
        exec("update SZ_BIZTIP set DEFAULT_AR = '" + priceColumn + "' where KOD = '" + type + "'");
        const DocType read = ReadDocType(q_sz_biztip, type);
        EntryState st;
        // Starts as true, so a false after the calls shows that one of them cleared it.
        st.ShowDebtPanel = true;
        st.CashPayMode = CashPayMode(td);
        ApplyDocTypes(st, read, "", read, "", td.HasPriceFormCurrency);
        SetHeaderDefaults(td, header, st, read, "TR00001");
        ApplyForintRate(header, st);
        return st;
    }
    std::string f(const char* name) { return header.FieldByName(name).AsString(); }
    db::Query header{td.db1, "q_forgfej"};
    db::Query q_sz_biztip{td.db1, "q_sz_biztip"};
};

}  // namespace

TEST_F(HeaderDefaultsTest, AForintDocumentKeepsItsRateOnlyWhenPricedInCurrency) {
    exec("insert into ARFOLYAM (DEVIZANEM, MIKORTOL, FTERTEK) values ('HUF', '2000.01.01', 1.25)");
    struct Case {
        const char* priceColumn;
        double rate;
    };
    // Both cases write into the same appended row. ELADARDEV keeps the 1.25 from the table; ELADAR
    // then has to bring the field back to 1.0, and CurrentRate must agree each time.
    for (const Case& c : {Case{"ELADARDEV", 1.25}, Case{"ELADAR", 1.0}}) {
        SCOPED_TRACE(c.priceColumn);
        const EntryState st = defaults("EBN", c.priceColumn);
        EXPECT_DOUBLE_EQ(header.FieldByName("ARFOLYAM").AsFloat(), c.rate);
        EXPECT_DOUBLE_EQ(st.CurrentRate, c.rate);
        EXPECT_EQ(f("DEFAULT_AR"), c.priceColumn);
    }
}

TEST_F(HeaderDefaultsTest, ARetailDocumentIsPaidInCashToday) {
    // Takes the flag KP from method 1 and gives it to a new method 5, so the expected "5" shows
    // the flag being looked up rather than a fixed code.
    exec("update SZ_FIZMOD set KP = 'N' where KOD = '1'");
    exec(
        "insert into SZ_FIZMOD (KOD, NEV, PENZTAR, KP, PENZUGYI) values ('5', 'Kp 2', 'I', 'I', "
        "'I')");
    EntryState st = defaults("EBY", "ELADARK");
    EXPECT_EQ(st.CashPayMode, "5");
    EXPECT_EQ(f("FIZMOD"), "5");
    EXPECT_EQ(f("FIZHATIDO"), core::TodayText());
    EXPECT_EQ(f("UGYFELKOD"), td.ReceiptCustomerCode);
    EXPECT_EQ(f("UGYFELNEV"), "KP. ÜGYFÉL");
    EXPECT_FALSE(st.ShowDebtPanel);
    // A type's own payment method comes first.
    exec("update SZ_BIZTIP set FIZMOD = '3' where KOD = 'EBY'");
    defaults("EBY", "ELADARK");
    EXPECT_EQ(f("FIZMOD"), "3");
}

// The line order and, for the reservations of one edition, the customer groups of the first
// base document's customer, read with its number bound.
TEST_F(HeaderDefaultsTest, TheLineOrderOfAReservationFollowsItsCustomersGroup) {
    exec("UPDATE UGYFEL SET CSOPORT = 'KIKA', CSOPORT2 = 'K2' WHERE KOD = 'V000001'");
    exec("UPDATE UGYFEL SET CSOPORT = 'VISZONT', CSOPORT2 = 'V2' WHERE KOD = 'V000002'");
    exec(
        "INSERT INTO FORGFEJ (TIPUS, BIZONYLAT, VERZIO, UGYFELKOD) VALUES ('EBF', 'F1', 1, "
        "'V000001')");
    // The doubled quote is SQL for one apostrophe, so the stored number is O'2. Pasted unchanged
    // into a statement, it would end the string literal early.
    exec(
        "INSERT INTO FORGFEJ (TIPUS, BIZONYLAT, VERZIO, UGYFELKOD) VALUES ('EBF', 'O''2', 1, "
        "'V000002')");
    struct Case {
        const char* edition;
        const char* type;
        const char* baseType;
        const char* bases;
        const char* order;
        std::optional<std::pair<std::string, std::string>> groups;
    };
    // The first entry of the comma-separated bases decides: "O'2,F1," leads to V000002 and its
    // groups VISZONT and V2, not to F1's KIKA. A missing last comma is accepted. The type counts
    // too: F1 is stored as EBF, so asked for as EBR it gives a pair of empty groups. That differs
    // from nullopt, which is expected where no groups apply, as in both DEMO cases.
    const Case cases[] = {
        {"DEMO", "EBS", "EBF", "O'2,", "Order by S.TETELSOR", std::nullopt},
        {"DEMO", "BBK", "BIR", "R1,", "Order by S.ARUKOD,S.TETELSOR", std::nullopt},
        {"DROVIK", "EBS", "EBF", "O'2,F1,", "Order by ARU.RAKFOHELY, S.ARUNEV",
         std::pair<std::string, std::string>{"VISZONT", "V2"}},
        // A base document without a customer: no group, so not "KIKA".
        {"DROVIK", "EBF", "EBR", "F1", "Order by ARU.RAKFOHELY, S.ARUNEV",
         std::pair<std::string, std::string>{"", ""}},
        {"DROVIK", "EBF", "EBF", "F1,", "Order by S.TETELSOR",
         std::pair<std::string, std::string>{"KIKA", "K2"}},
        {"DROVIK", "EBF", "", "", "Order by S.TETELSOR", std::nullopt},
        {"DROVIK", "EBN", "EBS", "S1,", "Order by S.TETELSOR", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.edition) + " " + c.type + " from " + c.baseType + " " + c.bases);
        exec(std::string("UPDATE CEG SET KOD = '") + c.edition + "'");
        // The edition is in the company row; without reopening the query, the choice could still
        // go by the previous case's edition.
        core::Td::ReopenQuery(td.q_ceg);
        const LineOrderChoice choice = ChooseLineOrder(td, c.type, c.baseType, c.bases);
        EXPECT_EQ(choice.orderBy, c.order);
        EXPECT_EQ(choice.customerGroups, c.groups);
    }
}

// The store's trace word follows the retiring: a base, then the note's return derived from it;
// a failure on the derived document leaves the word of that step.
TEST_F(HeaderDefaultsTest, RetiringNamesEachStepForTheStoresTrace) {
    exec("INSERT INTO FORGFEJ (TIPUS, BIZONYLAT, VERZIO, AKTIV) VALUES ('EBS', 'SZ7', 1, 'I')");
    exec(
        "INSERT INTO FORGFEJ (TIPUS, BIZONYLAT, VERZIO, AKTIV, ALAPBIZSZ) VALUES ('VBS', 'VS7', "
        "1, 'I', 'SZ7')");
    TakenVersion base, derived;
    base.key = {"EBS", "SZ7", 1};
    derived.key = {"VBS", "VS7", 1};
    derived.derived = true;
    const std::vector<TakenVersion> taken = {base, derived};
    std::vector<std::string> steps;
    const auto trace = [&steps](const char* step) { steps.emplace_back(step); };
    RetireTakenVersions(td, taken, {"EBS", "EBN", true}, trace);
    EXPECT_EQ(steps, (std::vector<std::string>{"q_forgfej1 intez", "q_forgfejpar1 intez"}));

    exec("UPDATE FORGFEJ SET AKTIV = 'I'");
    ddl("create exception E_DERIVED 'derived refused'");
    // Refuses only the step that sets a VBS row inactive, so the base still passes and the failure
    // falls on the derived document.
    ddl("create trigger T_DERIVED for FORGFEJ before update as begin if (new.TIPUS = 'VBS' and "
        "new.AKTIV = 'N') then exception E_DERIVED; end");
    // Without clearing, the last word of the first run would satisfy the check below even if the
    // second run recorded nothing.
    steps.clear();
    EXPECT_ANY_THROW(RetireTakenVersions(td, taken, {"EBS", "EBN", true}, trace));
    EXPECT_EQ(steps.back(), "q_forgfejpar1 intez");
}
