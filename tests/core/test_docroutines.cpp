/*
 * Tests the helper routines around documents: display texts, code lists, the barcode check,
 * filling a combo box and picking codes through a form. The routines that build a text write it
 * into a string argument, which the tests compare with the exact result, blanks and commas
 * included. Data comes from tables changed by SQL, and a query that td holds open must be reopened
 * before a routine can see the change. Pickers are modal, so their answer is arranged before the
 * call, by a scripted form or a timer.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTimer>

#include <map>
#include <string>
#include <variant>
#include <vector>

#include "core/docroutines.h"
#include "core/modefields.h"
#include "core/ui/docroutinesui.h"
#include "core/ui/formcatalog.h"
#include "datfixture.h"
#include "platform/db/query.h"
#include "platform/ui/application.h"
#include "platform/ui/controls.h"
#include "platform/ui/form.h"
#include "scriptedpicker.h"
#include "uitest.h"

using namespace zerib;
using namespace zerib::core;

namespace {

class DocRoutinesTest : public test::TdFixture {
  protected:
    DocRoutinesTest() { ui::forms().clear(); }
    ~DocRoutinesTest() override {
        for (ui::Form* form : ui::forms().forms()) form->hide();
        ui::forms().clear();
    }
    // The edition is the KOD of the CEG row, which is read through q_ceg; without reopening, the
    // previous edition would still apply.
    void setEdition(const std::string& code) {
        exec("update CEG set KOD = '" + code + "'");
        Td::ReopenQuery(td.q_ceg);
    }

    // Set up before the constructor's body runs, so the Qt application exists by the time a form
    // or widget is made.
    ui::Application& app = test::uiApplication();
};

}  // namespace

TEST_F(DocRoutinesTest, TheDisplayedInvoiceNumberByEdition) {
    struct Case {
        const char* edition;
        const char* number;
        const char* shown;
    };
    // In the first case "24A0000123" splits into 24, A and 0000123 and comes out as "A123/2024":
    // the year moves to the end in full and the leading zeros go. A number of zeros alone keeps
    // one, so "24AB000" gives "AB0/2024". The two other edition codes leave the number as it is.
    const Case cases[] = {
        {"DROVIK", "24A0000123", "A123/2024"},
        {"DROVIK", "24AB000", "AB0/2024"},
        {"", "24A0000123", "24A0000123"},
        {"VANTU", "24A0000123", "24A0000123"},
        // No digit after the year characters: nothing to show as a number, so it stays.
        {"DROVIK", "24ABC", "24ABC"},
        {"DROVIK", "24", "24"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.edition) + " " + c.number);
        setEdition(c.edition);
        std::string text = "?";
        DisplayInvoiceNumber(td, c.number, text);
        EXPECT_EQ(text, c.shown);
    }
}

TEST_F(DocRoutinesTest, TheTaxNumberLineOfVatGroupMembers) {
    // The limit of 100000 lies between the two VAT amounts used below, 50000 and 500000.
    exec("insert into NAVONLINE (DATUMTOL, AFAHATAR) values ('2020.01.01', 100000)");
    Td::ReopenQuery(td.q_navonline);
    struct Case {
        const char* taxNumber;
        const char* country;
        double vat;
        bool full;
        const char* text;
    };
    // The part between the dashes decides: with 2 or 5 the customer's own number stands alone,
    // even at 500000 with the full line asked for. With 4 the group's number can come in, either
    // alone and cut to "17777777", or whole after the member's own.
    const Case cases[] = {
        {"", "HU", 500000, true, ""},
        {"23456787-2-41", "HU", 500000, true, "Adószám: 23456787-2-41"},
        // A member below the reporting limit without the full line: its own number only.
        {"23456787-4-41", "HU", 50000, false, "Adószám: 23456787-4-41"},
        {"23456787-5-41", "DE", 500000, true, "Adószám: 23456787-5-41"},
        {"23456787-4-41", "", 500000, false, "Adócsoport azonosító szám: 17777777"},
        {"23456787-4-41", "HU", 50000, true,
         "Adószám: 23456787-4-41  Adócsoport azonosító: 17777777-5-41"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.taxNumber) + " " + c.country);
        // Not empty at the start, so the case that expects an empty text fails if the routine
        // writes nothing.
        std::string text = "?";
        // The group number is passed with blanks around it, and the expected texts show that they
        // are trimmed.
        TaxNumberText(td, c.taxNumber, c.country, " 17777777-5-41 ", c.vat, c.full, text);
        EXPECT_EQ(text, c.text);
    }
}

TEST_F(DocRoutinesTest, TheAddressLineOfACustomerAndOfADocumentHeader) {
    // The blanks around "II" must not reach the line, which has "B II 3 12 " with single blanks.
    exec(
        "update UGYFEL set EPULET = 'B', LEPCSOHAZ = ' II ', EMELET = '3', AJTO = '12' "
        "where KOD = 'V000002'");
    db::Query customer(td.db1, "q_ugyfel");
    customer.SQL().Assign({"select * from UGYFEL where KOD = :kod"});
    const std::pair<const char*, const char*> customers[] = {
        {"V000001", "Bartók Béla út 12.  "},  // the blank after the empty building stays
        {"V000002", "Baross út 3. B II 3 12 "},
    };
    for (const auto& [code, line] : customers) {
        Td::OpenQueryParams(customer, {"kod"}, false, {code});
        std::string text;
        AddressLine(customer, text);
        EXPECT_EQ(text, line) << code;
    }
    db::Query header(td.db1, "q_forgfej");
    // A header has the same address parts under other column names. RDB$DATABASE has exactly one
    // row in Firebird, so the constants make a single header without storing a document.
    header.SQL().Assign(
        {"select 'Fő' UGYFELKOZTER, 'tér' UGYFELKOZJEL, '1.' UGYFELHSZ, '' UGYFELEP, "
         "'' UGYFELLH, '2' UGYFELEM, '' UGYFELAJTO from RDB$DATABASE"});
    header.Open();
    std::string text;
    AddressLine(header, text);
    // The empty building still leaves its blank, hence two before the 2, while the empty staircase
    // and door leave none.
    EXPECT_EQ(text, "Fő tér 1.  2 ");
}

TEST_F(DocRoutinesTest, CodeListsAndTheSiteEmail) {
    exec("update SZ_THELY set EMAIL = 'gyor@minta-kft.hu' where KOD = '02'");
    // The apostrophe in "O'X" would break a statement that had the code pasted between quotes. No
    // site has this code, so the default address must come back, as it does for "01".
    const std::pair<const char*, const char*> sites[] = {
        {"01", "iroda@minta-kft.hu"}, {"02", "gyor@minta-kft.hu"}, {"O'X", "iroda@minta-kft.hu"}};
    for (const auto& [site, email] : sites) {
        std::string found;
        SiteEmail(td, site, "iroda@minta-kft.hu", found);
        EXPECT_EQ(found, email) << site;
    }
    std::string codes;
    CustomerCodesOfGroup(td, "VISZONT", codes);
    EXPECT_EQ(codes, "V000001,");
    // The variable still holds the earlier list, so the empty result shows that the routine
    // replaces the text and does not add to it.
    CustomerCodesOfGroup(td, "O'NINCS", codes);
    EXPECT_EQ(codes, "");
    exec("update SZ_FIZMOD set PENZUGYI = 'N' where KOD = '9'");
    NonFinancialPayModes(td, codes);
    // This list has no comma at its end, unlike the list of customer codes.
    EXPECT_EQ(codes, "0,9");
}

TEST_F(DocRoutinesTest, TheBarcodesOfADocumentAreCheckedInOneMessage) {
    exec("insert into FORGFEJ (TIPUS, BIZONYLAT, VERZIO) values ('ESZ', 'TR00001', 1)");
    exec(
        "insert into FORGSOR (TIPUS, BIZONYLAT, VERZIO, TETELSOR, ARUKOD, ARUNEV, EAN) values "
        "('ESZ', 'TR00001', 1, 10, 'A001', 'Első', '5991234000018')");
    CheckDocumentEans(td, "ESZ", "TR00001", 1);
    EXPECT_EQ(messages, std::vector<std::string>{"A bizonylaton szereplő EAN kódok jónak tűnnek."});

    exec(
        "insert into FORGSOR (TIPUS, BIZONYLAT, VERZIO, TETELSOR, ARUKOD, ARUNEV, EAN) values "
        "('ESZ', 'TR00001', 1, 20, 'A002', 'Második', '')");
    exec(
        "insert into FORGSOR (TIPUS, BIZONYLAT, VERZIO, TETELSOR, ARUKOD, ARUNEV, EAN) values "
        "('ESZ', 'TR00001', 1, 30, 'B001', 'Harmadik', '5991234000018')");
    messages.clear();
    CheckDocumentEans(td, "ESZ", "TR00001", 1);
    EXPECT_EQ(messages,
              std::vector<std::string>{"Hibás EAN kódok:\nTételsor, árukód, név, EAN kód\n"
                                       "20 A002 Második <nincs megadva>\n"
                                       "30 B001 Harmadik 5991234000018\n"});
}

TEST_F(DocRoutinesTest, ASecondFillOfACodedComboKeepsTheCodesInStep) {
    QComboBox combo;
    std::vector<std::string> codes;
    db::Query payModes(td.db1, "q_fizmod");
    payModes.SQL().Assign(
        {"select KOD, NEV, NAME from SZ_FIZMOD where KOD in ('1', '2') order by KOD"});
    FillComboFromQuery(&combo, payModes, codes, true, "NAME", true);
    // The codes are matched to the items by position. A second fill that only added to the vector
    // would give six codes for three items, and the selected item would no longer lead to its own
    // code.
    FillComboFromQuery(&combo, payModes, codes, true, "NAME", true);
    EXPECT_EQ(codes, (std::vector<std::string>{"", "1", "2"}));
    ASSERT_EQ(combo.count(), 3);
    EXPECT_EQ(combo.itemText(2).toStdString(), "Átutalás (TRANSFER)");
    // The empty entry stands at 0, so the first pay mode is at 1.
    combo.setCurrentIndex(1);
    EXPECT_EQ(ui::currentCode(&combo), "1");

    QComboBox plain;
    codes.clear();
    // With both flags false there is neither an empty first entry nor a NAME in brackets.
    FillComboFromQuery(&plain, payModes, codes, false, "NAME", false);
    EXPECT_EQ(codes, (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(plain.itemText(0).toStdString(), "Készpénz");
}

TEST_F(DocRoutinesTest, CodesPickedIntoAnEdit) {
    RegisterFormClass<test::ScriptedPicker>("Ttorzsfm");
    struct Case {
        const char* text;
        int codeLength;
        bool append;
        bool activeOnly;
        const char* answer;
        bool picked;
        const char* result;
        const char* search;
        const char* filter;
    };
    // Without append the picked code replaces the text. With it the code goes to the end with a
    // comma, unless it is already listed: "11," with 1 becomes "11,1,", but "11,2," with 2 stays.
    // The search then starts from the last code in the edit, here "11" or "2".
    const Case cases[] = {
        {" 2 ", 1, false, true, "1", true, "1", "2", "WHERE AKTIV='I'"},
        {"", 1, false, false, "", false, "", "", ""},
        // A code is listed only as a whole item: "1" is not in "11,".
        {"11,", 2, true, false, "1", true, "11,1,", "11", ""},
        {"11,2,", 1, true, false, "2", true, "11,2,", "2", ""},
        {"", 1, true, false, "3", true, "3,", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " -> " + c.answer);
        QLineEdit edit;
        edit.setText(QString::fromUtf8(c.text));
        // The edit itself carries what the routine needs: the hint names the table to browse and
        // the tag gives the length of a code.
        ui::setHint(&edit, "SZ_RAKTAR", false);
        ui::setTag(&edit, c.codeLength);
        test::ScriptedPicker::answer = c.answer;
        EXPECT_EQ(PickCodeIntoEdit(td, &edit, c.append, c.activeOnly), c.picked);
        EXPECT_EQ(edit.text().toStdString(), c.picked ? c.result : c.text);
        auto* picker = dynamic_cast<test::ScriptedPicker*>(ExistingFormOfClass("Ttorzsfm"));
        ASSERT_NE(picker, nullptr);
        EXPECT_EQ(picker->texts["BrowseTable"], "SZ_RAKTAR");
        EXPECT_EQ(picker->texts["SearchText"], c.search);
        EXPECT_EQ(picker->texts["FilterText"], c.filter);
    }
}

TEST_F(DocRoutinesTest, AnArticlePickClosedWithoutAChoiceLeavesTheCode) {
    td.ArticleTableAccess = "FULL";
    // PickArticle blocks while its form is open, so the closing is queued first and runs inside
    // the form's own event loop.
    QTimer::singleShot(0, [] {
        if (auto* form = qobject_cast<ui::Form*>(QApplication::activeModalWidget())) form->close();
    });
    std::string code = "A001";
    EXPECT_FALSE(PickArticle(td, code));
    EXPECT_EQ(code, "A001");
    auto* master = dynamic_cast<ModeFields*>(ExistingFormOfClass("Tcikktorzsfm"));
    ASSERT_NE(master, nullptr);
    // std::get throws if a field holds another type, so these lines check the type of each field
    // as well as its value.
    EXPECT_EQ(std::get<std::string>(*master->ModeField("StartKey")), "A001");
    EXPECT_TRUE(std::get<bool>(*master->ModeField("CachedUpdates")));
    EXPECT_FALSE(std::get<bool>(*master->ModeField("CollectMany")));
    EXPECT_EQ(ExistingFormOfClass("Tcikktorzsfm")->caption(), "Cikk kiválasztása");
}
