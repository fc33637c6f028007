// The invoice value correction offscreen, opened from the main menu: the search with every
// condition bound, the amounts as the correction page shows them, the refusals, and the store
// that changes the chosen version only; rows read back from the database.

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>

#include <memory>
#include <string>
#include <vector>

#include "core/ui/formcatalog.h"
#include "core/ui/placeholderform.h"
#include "core/ui/zeribmainfm.h"
#include "datfixture.h"
#include "documents/ui/szbrkorrfm.h"
#include "platform/text/floatformat.h"
#include "platform/ui/application.h"
#include "platform/ui/formregistry.h"
#include "uitest.h"

using namespace zerib;
using documents::TSzbrkorrfm;
using Rows = std::vector<std::string>;

namespace {

// One FORGFEJ row for invoice() to insert. The tests fill it by position, so the order of the
// fields matters: a new field in the middle would shift the values of the existing initialisers.
// The amounts are pasted into the SQL without quotes and must be valid numeric literals.
struct Invoice {
    std::string type, number, szamlaszam;
    std::string gross = "1000", payable = "1000";  // as SQL writes them
    std::string currency = "HUF", paid = "", storno = "N";
    int version = 1;
};

// The text inside SQL quotes.
std::string quoted(const std::string& text) {
    std::string out;
    // An apostrophe is doubled so that it does not end the SQL literal: O'1 goes in as O''1.
    for (char c : text) out += c == '\'' ? std::string("''") : std::string(1, c);
    return out;
}

class InvoiceCorrectionTest : public test::TdFixture {
  protected:
    InvoiceCorrectionTest() {
        test::uiApplication();
        // The form registry is shared by the whole program, so forms left by an earlier test are
        // dropped before the real class is registered.
        ui::forms().clear();
        core::RegisterFormClass<TSzbrkorrfm>("TSzbrkorrfm");
        td.LoginUserCode = "ADM";
    }
    ~InvoiceCorrectionTest() override {
        for (ui::Form* form : ui::forms().forms()) form->hide();
        // The forms go while td still exists: it belongs to the base fixture, which is destroyed
        // only after this body has run.
        ui::forms().clear();
        // Other tests of this program see the catalogue as it was.
        core::RegisterFormClass("TSzbrkorrfm", [](core::Td&) -> ui::Form& {
            return ui::forms().getByName(
                "Szbrkorrfm", [] { return std::make_unique<core::PlaceholderForm>("Szbrkorrfm"); });
        });
    }

    // Inserts the header row alone, with no lines. The gross goes to both BRUTTOERT and BRUTTOFT,
    // the payable amount to BRUTTO. Only szamlaszam passes through quoted(), so the other texts
    // must not contain an apostrophe.
    void invoice(const Invoice& i) {
        exec(
            "INSERT INTO FORGFEJ (TIPUS, BIZONYLAT, VERZIO, AKTIV, STORNOJEL, EV, SZAMLASZAM, "
            "DEVIZANEM, BRUTTOERT, BRUTTO, BRUTTOFT, SZAMLAJEL, UGYFELKOD, UGYFELNEV, TELJKELT, "
            "SZAMLAKELT) VALUES ('" +
            i.type + "', '" + i.number + "', " + std::to_string(i.version) + ", 'I', '" + i.storno +
            "', '2026', '" + quoted(i.szamlaszam) + "', '" + i.currency + "', " + i.gross + ", " +
            i.payable + ", " + i.gross + ", '" + i.paid +
            "', 'V000001', 'Vevő', '2026.06.01', '2026.06.01')");
    }
    TSzbrkorrfm& form() {
        core::Tzeribmainfm mainForm{td};
        mainForm.MenuItemClick("Szmlartkkorrekcija1");
        // The cast gives null when the menu opened some other class, such as the placeholder,
        // instead of the real correction form.
        auto* f = dynamic_cast<TSzbrkorrfm*>(core::ExistingFormOfClass("TSzbrkorrfm"));
        EXPECT_NE(f, nullptr);
        EXPECT_TRUE(f->isVisible());
        return *f;
    }
    // Searches by the invoice number; the numbers found, in order.
    static Rows search(TSzbrkorrfm& f, const std::string& number) {
        // Only the number condition is set here; whatever a test typed into another field, such as
        // the currency, still applies to the search.
        f.e_szlasz->setText(QString::fromStdString(number));
        EXPECT_TRUE(ui::runGuarded([&] { f.b_keresesClick(); }));
        Rows found;
        db::Query& q = f.Invoices();
        // This walk moves the form's own cursor, so a test that needs a particular row has to
        // position it again afterwards, as the two-version test does with Locate.
        for (q.First(); !q.Eof(); q.Next())
            found.push_back(q.FieldByName("TIPUS").AsString() + " " +
                            q.FieldByName("BIZONYLAT").AsString() + "/" +
                            q.FieldByName("VERZIO").AsString());
        EXPECT_EQ(f.l_db->text().toStdString(), std::to_string(found.size()) + " db találat");
        return found;
    }
    // Opens the correction of the invoice found by its number (its only version).
    static void correct(TSzbrkorrfm& f, const std::string& number) {
        // A fatal assertion returns from this helper only, and the calling test runs on after it.
        ASSERT_EQ(search(f, number).size(), 1u);
        ASSERT_TRUE(ui::runGuarded([&] { f.b_modositasClick(); }));
    }
    // BRUTTOERT, BRUTTO and the currency in one text: 12345.6 in both amounts reads "12345600
    // 12345600 HUF". The row is found by number and version without the type, so a test must not
    // reuse a number across types.
    std::string stored(const std::string& number, int version = 1) {
        // Thousandths, so that no decimal mark depends on the locale.
        const Rows v = column(
            "SELECT CAST(BRUTTOERT * 1000 AS INTEGER) || ' ' || CAST(BRUTTO * "
            "1000 AS INTEGER) || ' ' || DEVIZANEM FROM FORGFEJ WHERE BIZONYLAT = '" +
            number + "' AND VERZIO = " + std::to_string(version));
        // A missing row gives a text that matches no expected amounts, instead of reading the
        // front of an empty list.
        return v.empty() ? "<none>" : v.front();
    }
};

TEST_F(InvoiceCorrectionTest, TheNumberSearchFindsWhatWasTypedInTheAllowedTypes) {
    // Which of the four types may be searched is read from SZ_BIZTIP, so the expectation follows
    // the database's settings.
    const Rows allowed = column(
        "SELECT TRIM(KOD) FROM SZ_BIZTIP WHERE (BVALASZT='I' or PVALASZT = 'I' or KVALASZT ='I') "
        "and (FIX is null or FIX = 'N') AND KOD IN ('EBN', 'BBN', 'EBS', 'MR-') ORDER BY KOD");
    // With no allowed type, both lists below could be empty and the comparison would prove
    // nothing.
    ASSERT_FALSE(allowed.empty());
    for (const char* type : {"EBN", "BBN", "EBS", "MR-"})
        invoice({type, std::string("D") + type, std::string("X123Y") + type});
    // An apostrophe and a percent sign have to be searched as plain characters. If % acted as a
    // wildcard, "50%" would find 50XOFF as well as 50%OFF.
    invoice({"EBN", "O1", "O'1"});
    invoice({"EBN", "P1", "50%OFF"});
    invoice({"EBN", "P2", "50XOFF"});
    invoice({"EBN", "E1", "EU1", "10", "10", "EUR"});
    TSzbrkorrfm& f = form();
    Rows expected;
    for (const std::string& type : allowed) expected.push_back(type + " D" + type + "/1");
    Rows found = search(f, "123");
    // The expected list is in type order, while the search's own order is not what is tested here.
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, expected);
    EXPECT_EQ(search(f, "O'1"), Rows{"EBN O1/1"});
    EXPECT_EQ(search(f, "50%"), Rows{"EBN P1/1"});
    // The invoice's currency, not its type's.
    f.e_devizanem->setText(QStringLiteral("EUR"));
    EXPECT_EQ(search(f, ""), Rows{"EBN E1/1"});
}

TEST_F(InvoiceCorrectionTest, AnEmptySearchIsRefused) {
    TSzbrkorrfm& f = form();
    ASSERT_TRUE(ui::runGuarded([&] { f.b_keresesClick(); }));
    EXPECT_EQ(messages, Rows{"Valamilyen feltételt adjon meg!"});
    // The refusal comes before the query is opened.
    EXPECT_FALSE(f.Invoices().Active());
}

TEST_F(InvoiceCorrectionTest, TheCorrectionPageShowsTheRoundedAmountsAndTheState) {
    // The forint amount is shown in whole forints, 12345.6 as 12346, and the euro amount to three
    // decimals, 100.12345 as 100.123.
    invoice({"EBN", "H1", "SZ1", "12345.6", "12345.6", "HUF", "R"});
    invoice({"EBN", "E1", "SZ2", "100.12345", "100.12345", "EUR", ""});
    TSzbrkorrfm& f = form();
    correct(f, "SZ1");
    EXPECT_EQ(f.PageControl1->currentWidget(), f.ts_modositas);
    EXPECT_EQ(f.e_devnem->text().toStdString(), "HUF");
    EXPECT_EQ(f.e_bruttoertv->text().toStdString(), "12346");
    EXPECT_EQ(f.e_bruttov->text().toStdString(), "12346");
    EXPECT_EQ(f.l_allapot->text().toStdString(), "Részben eljesített");
    ASSERT_TRUE(ui::runGuarded([&] { f.b_keresesClick(); }));
    correct(f, "SZ2");
    EXPECT_EQ(f.e_bruttov->text().toStdString(), text::formatFloatGeneral(100.123));
    EXPECT_EQ(f.l_allapot->text().toStdString(), "Kiegyenlítetlen számla");
}

TEST_F(InvoiceCorrectionTest, StoringWritesTheChosenVersionOnly) {
    invoice({"EBN", "H1", "SZ1", "12345.6", "12345.6", "HUF", "R", "N", 1});
    // This must run before version 2 is inserted: the update matches the number alone and would
    // make both versions inactive.
    exec("UPDATE FORGFEJ SET AKTIV = 'N' WHERE BIZONYLAT = 'H1'");
    invoice({"EBN", "H1", "SZ1", "12345.6", "12345.6", "HUF", "R", "N", 2});
    TSzbrkorrfm& f = form();
    ASSERT_EQ(search(f, "SZ1"), (Rows{"EBN H1/1", "EBN H1/2"}));
    // Both versions share the number, so correct(), which insists on a single hit, cannot be used;
    // the row is chosen by its version.
    ASSERT_TRUE(f.Invoices().Locate("VERZIO", 2));
    ASSERT_TRUE(ui::runGuarded([&] { f.b_modositasClick(); }));
    f.e_bruttov->setText(QStringLiteral("5000"));
    // The answer is queued before the click, because the store asks its question during it.
    answers = {0};
    ASSERT_TRUE(ui::runGuarded([&] { f.b_tarolClick(); }));
    EXPECT_EQ(questions, Rows{"Biztosan tárolja az új értékeket?"});
    // BRUTTOERT was not retyped, yet it changes from 12345.6 to 12346: the store writes what the
    // page shows, the rounded amount. BRUTTO takes the 5000 typed.
    EXPECT_EQ(stored("H1", 2), "12346000 5000000 HUF");
    EXPECT_EQ(stored("H1", 1), "12345600 12345600 HUF");
    EXPECT_EQ(f.PageControl1->currentWidget(), f.ts_kereses);
    EXPECT_EQ(f.Invoices().FieldByName("VERZIO").AsInteger(), 2);
}

TEST_F(InvoiceCorrectionTest, RefusalsLeaveTheInvoiceAsItWas) {
    struct Case {
        const char* number;
        std::string paid, storno, currency;
        Rows messages;
    };
    // The first three cases are refused for the paid or storno mark, the last two for the currency
    // typed. Each currency differs from the stored HUF, so a write that slipped through would show
    // in stored().
    const Case cases[] = {
        {"SZ1", "T", "N", "EUR", {"Teljesített számla nem módosítható."}},
        {"SZ2", "", "X", "EUR", {"Stornó és stornózott számla nem módosítható."}},
        {"SZ3", "", "S", "EUR", {"Stornó és stornózott számla nem módosítható."}},
        {"SZ4", "", "N", "", {"A devizanem nem maradhat üresen."}},
        {"SZ5", "", "N", "X'Y", {"Nincs olyan érték a SZ_DEVIZA táblában, ahol KOD='X'Y'"}},
    };
    for (const Case& c : cases)
        invoice(
            {"EBN", std::string("D") + c.number, c.number, "100", "100", "HUF", c.paid, c.storno});
    TSzbrkorrfm& f = form();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        // Messages accumulate across the cases, so each one starts from an empty list.
        messages.clear();
        correct(f, c.number);
        f.e_devnem->setText(QString::fromStdString(c.currency));
        ASSERT_TRUE(ui::runGuarded([&] { f.b_tarolClick(); }));
        EXPECT_EQ(messages, c.messages);
        // The refusal comes before the confirming question, so no answer is queued.
        EXPECT_TRUE(questions.empty());
        EXPECT_EQ(stored(std::string("D") + c.number), "100000 100000 HUF");
        ASSERT_TRUE(ui::runGuarded([&] { f.b_keresesClick(); }));
    }
}

}  // namespace
