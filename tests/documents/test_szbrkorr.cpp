// The invoice value correction's store on invoices the entry stored: the invoice's payment and
// storno marks read again where the amounts are written, whatever the list showed when the
// invoice was chosen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/apphooks.h"
#include "core/usermessage.h"
#include "documents/szbrkorr.h"
#include "platform/db/statement.h"
#include "storedhistory.h"
#include "testdb.h"

namespace zerib::test {
namespace {

class InvoiceValueStoreTest : public ::testing::Test {
  protected:
    InvoiceValueStoreTest() {
        td.db1.setSettings(database.settings());
        td.db1.connect();
        SettleHistorySession(td);
    }

    // BRUTTOERT and BRUTTO of the invoice, in fillér.
    std::string amounts(const std::string& number) {
        return FirstValue(td,
                          "select cast(BRUTTOERT * 100 as integer) || ' ' || cast(BRUTTO * 100 "
                          "as integer) from FORGFEJ where TIPUS = 'EBN' and BIZONYLAT = :b and "
                          "VERZIO = 1",
                          {{"b", number}});
    }

    TestDatabase database{TestDatabase::Content::Demo};
    core::Td td;
    std::vector<std::string> told;
    const core::MessageSinkInstallation sink{[this](const std::string& text) {
        told.push_back(text);
    }};
    const core::ChoiceAskerInstallation asker{
        [](const std::string& text, int, const core::TmsgButtons&) {
            return text.starts_with("Nyomtatjuk") ? 1 : 0;
        }};
};

// Two invoices chosen while open and unpaid; one is cancelled at another desk before the new
// values are stored. Its amounts stay as they were and the user is told why; the other one
// takes the values typed.
TEST_F(InvoiceValueStoreTest, AnInvoiceCancelledSinceItWasChosenKeepsItsValues) {
    StoredDocuments docs(td);
    EntryHeader header;
    header.date = td.WorkingYear + ".03.02";
    const std::string cancelled = docs.store(header, {{"A001", 2, 1234.5}});
    const std::string open = docs.store(header, {{"A001", 1, 999.9}});
    // As the list read them: open and unpaid.
    const documents::CorrectedInvoice chosen{"EBN", cancelled, 1, "", "N"};
    const documents::CorrectedInvoice other{"EBN", open, 1, "", "N"};
    const std::string before = amounts(cancelled);
    ASSERT_FALSE(docs.storno("EBN", cancelled).empty());
    told.clear();

    EXPECT_EQ(documents::StoreCorrection(td, chosen, "5000", "5000", "HUF"),
              "Stornó és stornózott számla nem módosítható.");
    EXPECT_EQ(amounts(cancelled), before);
    EXPECT_EQ(documents::StoreCorrection(td, other, "5000.5", "5000", "HUF"), "");
    EXPECT_EQ(amounts(open), "500050 500000");
    EXPECT_EQ(told, std::vector<std::string>{});
}

// The right of the menu item that opens the correction is read where the values are written:
// a user who lost it (or another who logged in since the form was opened) stores nothing and is
// told why; one who holds it stores the values.
TEST_F(InvoiceValueStoreTest, OnlyAUserWithTheMenuItemsRightStoresACorrection) {
    StoredDocuments docs(td);
    EntryHeader header;
    header.date = td.WorkingYear + ".03.02";
    const std::string number = docs.store(header, {{"A001", 2, 1234.5}});
    const documents::CorrectedInvoice chosen{"EBN", number, 1, "", "N"};
    const std::string before = amounts(number);
    // The item's row as the rights editor leaves it (the editor is a form of its own): the
    // item granted to the letter "K" only.
    db::Statement right(td.db1,
                        "insert into MENUK (FORM, MENUITEM, MEGNEVEZES, JOGOSULT) values (:f, :i, "
                        "'Számla érték korrekciója', 'K')");
    right.setParam("f", std::string(documents::kCorrectionMenuForm));
    right.setParam("i", std::string(documents::kCorrectionMenuItem));
    right.execute();
    td.UserRights = "B";
    EXPECT_EQ(documents::StoreCorrection(td, chosen, "5000", "5000", "HUF"),
              documents::kCorrectionNoRightText);
    EXPECT_EQ(amounts(number), before);
    td.UserRights = "K";
    EXPECT_EQ(documents::StoreCorrection(td, chosen, "5000", "5000", "HUF"), "");
    EXPECT_EQ(amounts(number), "500000 500000");
}

}  // namespace
}  // namespace zerib::test
