/*
 * Drives the document entry form through its header fields and checks what each field's exit check
 * changes, refuses or asks. A test seeds the database, opens an entry with openEntry, and inside
 * the callback uses leave to put a value in a header field and run that field's check. Results are
 * read from the header dataset, from the stored lines, from the form's own totals, and from the
 * fixture's messages and questions; answers holds the replies to questions and must be filled
 * before the check runs. Changes to the company row need reloadCompany before the form is opened,
 * because td.q_ceg keeps the row it has read.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/dat.h"
#include "core/financeservices.h"
#include "documents/ui/bizfelfm.h"
#include "entryformfixture.h"
#include "masterdata/ui/ugyfeltorzsfm.h"
#include "platform/text/utf8.h"
#include "platform/ui/application.h"
#include "platform/ui/controls.h"
#include "platform/ui/scrollbox.h"
#include "uitest.h"

using namespace zerib;
using namespace zerib::documents;
using Lines = std::vector<std::string>;

namespace {

// A document in entry whose header fields are filled and left as the user leaves them: the
// field takes the value and the exit check of its row runs. The open amounts of documents
// come from a stand-in of the finance routine: the document's gross less what the test says
// was paid on it.
class HeaderCheckTest : public test::EntryFormFixture {
  protected:
    HeaderCheckTest() {
        masterdata::RegisterCustomerMaster();
        // Stock of the 5 % article in the user's warehouse.
        exec(
            "INSERT INTO KESZLET (ARUKOD, RAKTAR, NYITOMENNY, RAKTARON, ATLAGAR) VALUES "
            "('K001', '1', 10, 10, 2500)");
        // The lambda looks at paid when it is called, so a test may fill the map at any time
        // before the check that needs it. Example: gross 6350 with 6000 in paid gives 350 still
        // open. The two flags are ignored.
        core::OpenBalanceService() = [this](core::Td&, std::string_view type,
                                            std::string_view number, bool, bool) {
            const Lines gross =
                column("select BRUTTO from FORGFEJ where TIPUS = '" + std::string(type) +
                       "' and BIZONYLAT = '" + std::string(number) + "'");
            const auto paid_ = paid.find(std::string(number));
            // A document without a row counts as gross 0, which also keeps gross[0] from being
            // read on an empty result.
            return (gross.empty() ? 0.0 : std::stod(gross[0])) -
                   (paid_ == paid.end() ? 0.0 : paid_->second);
        };
    }
    // The service is global and its lambda holds this, so it must be cleared before the fixture
    // goes; otherwise a later call would reach a destroyed object.
    ~HeaderCheckTest() override { core::OpenBalanceService() = nullptr; }

    // The company row read again after a test changed it.
    void reloadCompany() { core::Td::ReopenQuery(td.q_ceg); }

    // What was paid on a document; a document not named is not paid at all.
    std::map<std::string, double> paid;

    // Header edits are found by the dataset field's name behind the prefix DBE_, and only inside
    // the scroll box sb_fej.
    static QLineEdit* edit(Tbizfelfm& form, const std::string& field) {
        return ui::findControl<ui::ScrollBox>(&form, "sb_fej")
            ->findComponent<QLineEdit>("DBE_" + field);
    }
    template <class T = QWidget>
    static T* control(Tbizfelfm& form, const std::string& name) {
        return ui::findControl<ui::ScrollBox>(&form, "sb_fej")->findComponent<T>(name);
    }
    // Fills the header field and leaves its edit; false when the check refused.
    static bool leave(Tbizfelfm& form, const char* field, const std::string& value) {
        // A missing edit is recorded as a failure before false is returned. Without that, a test
        // that expects a refusal would pass although no check had run.
        QLineEdit* e = edit(form, field);
        EXPECT_NE(e, nullptr) << field;
        if (!e) return false;
        // The value goes into both the dataset and the edit before the check runs, so the two
        // agree whichever of them a check reads. The check itself is picked by the edit's tag, the
        // index into HeaderExitChecks.
        return ui::runGuarded([&] {
            form.q_forgfej.FieldByName(field).SetAsString(value);
            e->setText(QString::fromStdString(value));
            form.HeaderExitChecks[ui::tag(e)](form, *e);
        });
    }
    // Trimmed, so that padding around a stored value does not matter in comparisons.
    static std::string value(Tbizfelfm& form, const char* field) {
        return text::trim(form.q_forgfej.FieldByName(field).AsString());
    }
    // The new row must be opened before its fields are set, and b_okeClick closes the step. The
    // result of runGuarded is dropped, so a refused line does not fail here; a test that depends
    // on its lines has to check them itself.
    static void line(Tbizfelfm& form, const std::string& article, double quantity) {
        form.UjtetelClick(nullptr);
        form.q_forgsor.FieldByName("ARUKOD").SetAsString(article);
        form.q_forgsor.FieldByName("MENNYISEG").SetAsFloat(quantity);
        ui::runGuarded([&] { form.b_okeClick(nullptr); });
    }
    // Reads the stored rows from the database, not from the form's dataset, so it shows what was
    // really written. Tests that need two columns join them into one expression with ||.
    Lines lines(Tbizfelfm& form, const std::string& columns) {
        return column("select " + columns + " from FORGSOR where BIZONYLAT = '" +
                      value(form, "BIZONYLAT") + "' order by TETELSOR");
    }
    // A stored sales document of the customer, due on the date.
    void document(const std::string& type, const std::string& number, const std::string& customer,
                  double gross, const std::string& due, double deducted = 0,
                  const std::string& payMode = "2") {
        // The due date also serves as the document date and the completion date. The customer's
        // name is made from the code, such as "Teszt V000002", and one test expects that text in a
        // message.
        exec(
            "INSERT INTO FORGFEJ (TIPUS, BIZONYLAT, VERZIO, AKTIV, STORNOJEL, EV, BIZKELT, "
            "TELJKELT, FIZHATIDO, FIZMOD, UGYFELKOD, UGYFELNEV, BRUTTO, ELOLEGBESZ) VALUES ('" +
            type + "', '" + number + "', 1, 'I', 'N', '2026', '" + due + "', '" + due + "', '" +
            due + "', '" + payMode + "', '" + customer + "', 'Teszt " + customer + "', " +
            std::to_string(gross) + ", " + std::to_string(deducted) + ")");
    }
};

}  // namespace

// ---- the customer

TEST_F(HeaderCheckTest, ACustomerIsTakenOverWithHisDataAndTheSameCodeAgainChangesNothing) {
    openEntry("EBN", "VNAGYKER", [&](Tbizfelfm& form) {
        // The line is entered before the customer is known, so the discount of 5 checked below can
        // only come from repricing an existing line.
        line(form, "A001", 1);
        ASSERT_TRUE(leave(form, "UGYFELKOD", "V000001"));
        EXPECT_EQ(value(form, "UGYFELNEV"), "Alfa Építő Kft.");
        EXPECT_EQ(value(form, "UGYFELVARO"), "Budapest");
        EXPECT_EQ(value(form, "UGYFELUTCA"), "Bartók Béla út 12.");
        EXPECT_EQ(value(form, "FIZMOD"), "2");
        EXPECT_EQ(form.LoadedCustomerCode, "V000001");
        // His discount on the article group came with the change of customer.
        EXPECT_EQ(lines(form, "ENGEDMENY"), Lines{"5"});
        // The line changed by hand is not priced again for the same code.
        exec("update FORGSOR set ENGEDMENY = 1 where BIZONYLAT = '" + value(form, "BIZONYLAT") +
             "'");
        ASSERT_TRUE(leave(form, "UGYFELKOD", "V000001"));
        EXPECT_EQ(lines(form, "ENGEDMENY"), Lines{"1"});
        // The text after << is evaluated only when the expectation fails, so front() is not called
        // on an empty list.
        EXPECT_TRUE(messages.empty()) << messages.front();
    });
}

TEST_F(HeaderCheckTest, ACodeThatOnlyBeginsACustomersCodeOpensTheCustomerList) {
    openEntry("EBN", "VNAGYKER", [&](Tbizfelfm& form) {
        bool listed = false;
        // The handler must be set before leave is called, because the list opens as a modal window
        // inside the exit check and the test gets control back only after it closes.
        test::whenModalShown<masterdata::Tugyfeltorzsfm>([&](masterdata::Tugyfeltorzsfm* list) {
            listed = true;
            ASSERT_TRUE(list->CustomerRows().Locate("KOD", std::string("V000002")));
            list->findChild<QPushButton*>("b_kivalaszt")->click();
        });
        // V00000 begins both V000001 and V000002, so the code alone cannot decide; the row chosen
        // in the list replaces the typed text.
        ASSERT_TRUE(leave(form, "UGYFELKOD", "V00000"));
        EXPECT_TRUE(listed);
        EXPECT_EQ(value(form, "UGYFELKOD"), "V000002");
        EXPECT_EQ(value(form, "UGYFELNEV"), "Béta Barkács Bt.");

        // Nothing chosen: the code names no customer, and the header keeps the last one.
        test::whenModalShown<masterdata::Tugyfeltorzsfm>(
            [](masterdata::Tugyfeltorzsfm* list) { list->close(); });
        // By the time the check refuses, leave has already written V00000 into UGYFELKOD. The
        // customer whose data the header holds is therefore read from LoadedCustomerCode and the
        // name.
        EXPECT_FALSE(leave(form, "UGYFELKOD", "V00000"));
        EXPECT_EQ(messages, Lines{"Ügyfél kódja nincs a törzsben\n"});
        EXPECT_EQ(form.LoadedCustomerCode, "V000002");
        EXPECT_EQ(value(form, "UGYFELNEV"), "Béta Barkács Bt.");
    });
}

TEST_F(HeaderCheckTest, AMemberStateCustomerIsRefusedOnAnExportOutsideTheUnion) {
    exec(
        "INSERT INTO UGYFEL (KOD, NEV, VEVO, SZALLITO, AKTIV, TAGALLAM, ADOALANY) VALUES "
        "('TAT', 'Teszt Ausztria', 'I', 'N', 'I', 'AT', 'I')");
    openEntry("EEK", "EXPORT", [&](Tbizfelfm& form) {
        EXPECT_FALSE(leave(form, "UGYFELKOD", "TAT"));
        EXPECT_EQ(messages, Lines{"Az ügyfél uniós tag. Nem választható unión kívüli export "
                                  "bizonylathoz.\n"});
        // The refusal has to come before the customer is taken over, so his code must not appear
        // as the loaded one.
        EXPECT_NE(form.LoadedCustomerCode, "TAT");
    });
}

// The debt panel shows when the company sets overdue limits; the credit limit counts only when
// the company enforces it.
TEST_F(HeaderCheckTest, DebtsComeFromTheCustomersOpenDocumentsAndDecideTheCashOnlyReason) {
    // The overdue limits of 1000000 are far above the debts made below, so they switch the panel
    // on without giving a cash-only reason themselves. That leaves the credit limit as the only
    // thing that differs between the two cases.
    exec("UPDATE CEG SET TARTFT1 = 1000000, TARTNAP1 = 30, TARTFT2 = 1000000, TARTNAP2 = 60");
    exec("UPDATE UGYFEL SET HITELKERET = 100000 WHERE KOD = 'V000002'");
    document("EBN", "D000001", "V000002", 50000, "2026.10.01");
    document("EBN", "D000002", "V000002", 30000, "2026.12.01");
    struct Case {
        const char* creditLimitOn;
        bool cashOnly;
    };
    for (const Case& c : {Case{"I", true}, Case{"N", false}}) {
        SCOPED_TRACE(c.creditLimitOn);
        exec(std::string("UPDATE CEG SET HITELKERET = '") + c.creditLimitOn + "'");
        // One reload in each round is enough: it also picks up the overdue limits written before
        // the loop.
        reloadCompany();
        openEntry("EBN", "VNAGYKER", [&](Tbizfelfm& form) {
            ASSERT_TRUE(leave(form, "UGYFELKOD", "V000002"));
            EXPECT_EQ(form.Debts.total, 80000);
            EXPECT_EQ(form.Debts.overdue2, 50000);  // due more than 60 days ago
            EXPECT_EQ(form.Debts.creditLimit, 100000);
            EXPECT_FALSE(form.CashOnlyReason());  // nothing payable yet
            line(form, "A001", 6);                // 6 x 3900 and VAT: above 20000
            // The open 80000 leaves 20000 of the 100000 credit limit, so the document has to be
            // worth more than that before the limit can matter. Without a discount, 6 x 3900 is
            // 23400 net and 29718 with 27 % VAT.
            ASSERT_GT(form.PayableTotal, 20000);
            EXPECT_EQ(form.CashOnlyReason().has_value(), c.cashOnly);
        });
    }
}

TEST_F(HeaderCheckTest, AWalkInCustomerWithoutTownShowsNoDebts) {
    // Limits of 1 would make nearly any counted debt overdue, so the zeros below show that the
    // open 50000 is left out for this customer and not merely under a limit.
    exec("UPDATE CEG SET TARTFT1 = 1, TARTNAP1 = 1, TARTFT2 = 1, TARTNAP2 = 2");
    reloadCompany();
    document("EBN", "D000001", "9999999", 50000, "2026.10.01");
    openEntry("EBN", "VNAGYKER", [&](Tbizfelfm& form) {
        ASSERT_TRUE(leave(form, "UGYFELKOD", "9999999"));
        EXPECT_EQ(form.Debts.total, 0);
        EXPECT_EQ(form.Debts.overdue1 + form.Debts.overdue2, 0);
        EXPECT_EQ(ui::utf8(ui::findControl<QLabel>(&form, "l_tartozasossz")->text()), "0");
        // His name and address are typed per document.
        EXPECT_TRUE(edit(form, "UGYFELNEV")->isEnabled());
        // Changing to a listed customer has to lock the name again, so the state of the edit must
        // follow every change of customer and not just the first.
        ASSERT_TRUE(leave(form, "UGYFELKOD", "V000001"));
        EXPECT_FALSE(edit(form, "UGYFELNEV")->isEnabled());
    });
}

TEST_F(HeaderCheckTest, TheCustomersOpenAdvanceInvoicesAreNoticed) {
    // 12700 less 2700.4 is 9999.6, which the notice shows rounded as 10000. Nothing is in paid, so
    // the notice counts the gross less what was already deducted, whether or not the money came
    // in. E000002 belongs to another customer and must not be listed.
    document("EBE", "E000001", "V000001", 12700, "2026.11.01", 2700.4);
    document("EBE", "E000002", "V000002", 5000, "2026.11.01");
    openEntry("EBN", "VNAGYKER", [&](Tbizfelfm& form) {
        ASSERT_TRUE(leave(form, "UGYFELKOD", "V000001"));
        EXPECT_EQ(messages, Lines{"Van beszámítható előlegszámla:\n\nEBE E000001 2026.11.01 "
                                  "10000 Ft\n\nÖsszesen beszámítható: 10000"});
    });
}

// ---- the completion date

TEST_F(HeaderCheckTest, ACompletionDateAcrossAVatRateChangeRewritesTheLinesCodes) {
    openEntry("EBN", "VNAGYKER", [&](Tbizfelfm& form) {
        line(form, "A001", 1);
        line(form, "K001", 1);
        const double vatBefore = form.DocVatTotal;
        // 27 % followed 25 % on 2012.01.01; the 5 % code has no predecessor.
        ASSERT_TRUE(leave(form, "TELJKELT", "2011.06.15")) << testing::PrintToString(messages);
        EXPECT_EQ(lines(form, "AFAKULCS || ' ' || cast(AFASZORZO as decimal(3, 2))"),
                  (Lines{"25 0.25", "5 0.05"}));
        // Only the A001 line moves: 3900 at 27 % is 1053 and at 25 % is 975, so the document's VAT
        // falls by 78. The 5 % line keeps its share.
        EXPECT_NEAR(form.DocVatTotal, vatBefore - 3900 * 0.02, 0.001);
        // Going back over the change date must restore the first codes and the first total, so the
        // rewrite works in both directions.
        ASSERT_TRUE(leave(form, "TELJKELT", "2026.03.01"));
        EXPECT_EQ(lines(form, "AFAKULCS || ' ' || cast(AFASZORZO as decimal(3, 2))"),
                  (Lines{"27 0.27", "5 0.05"}));
        EXPECT_NEAR(form.DocVatTotal, vatBefore, 0.001);
        // Not a date: refused with the date's message.
        messages.clear();
        // The text has the right form but names a day that does not exist, so a check of the
        // pattern alone would let it through.
        EXPECT_FALSE(leave(form, "TELJKELT", "2026.02.30"));
        EXPECT_EQ(messages.size(), 1u);
    });
}

TEST_F(HeaderCheckTest, ADeliveryNoteCompletedAfterItsDeliveryDateMovesTheDeliveryDate) {
    openEntry("EBS", "VSZALLITO", [&](Tbizfelfm& form) {
        form.q_forgfej.FieldByName("SZALLITANI").SetAsString("2026.01.10");
        // A completion date before the delivery date leaves the delivery date alone; only a later
        // one, as in the next step, pulls it along.
        ASSERT_TRUE(leave(form, "TELJKELT", "2026.01.05"));
        EXPECT_EQ(value(form, "SZALLITANI"), "2026.01.10");
        ASSERT_TRUE(leave(form, "TELJKELT", "2026.02.01"));
        EXPECT_EQ(value(form, "SZALLITANI"), "2026.02.01");
    });
}

// ---- the payment method

TEST_F(HeaderCheckTest, APaymentMethodIsCheckedAgainstTheDocumentsType) {
    struct Case {
        const char* type;
        const char* module;
        const char* method;
        std::vector<int> answers;
        bool passes;
        Lines messages, questions;
    };
    // Asked when an advance invoice is to be paid by transfer. Answer 0 lets the check pass and
    // answer 1 makes it refuse, as the two EBE cases with method 2 show.
    const std::string transferAdvance = "Utalásos előleg?. Biztosan nem díjbekérőt készít inkább?";
    const std::vector<Case> cases{
        {"EBJ",
         "DIJBEKER",
         "1",
         {},
         false,
         {"A díjbekérő nem lehet készpénzes. Készítsen inkább előlegszámlát!"},
         {}},
        {"EBJ", "DIJBEKER", "2", {}, true, {}, {}},
        {"EBE", "VELOLEG", "2", {1}, false, {}, {transferAdvance}},
        {"EBE", "VELOLEG", "2", {0}, true, {}, {transferAdvance}},
        {"EBE",
         "VELOLEG",
         "0",
         {},
         false,
         {"Rossz fizetési mód. A bizonylat pénzügyi rendezést igényel."},
         {}},
        {"EBN", "VNAGYKER", "X", {}, false, {"Nem létező fizetési mód"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.method);
        openEntry(c.type, c.module, [&](Tbizfelfm& form) {
            // Cleared once the entry is open, so that only what the exit check itself says and
            // asks is compared.
            messages.clear();
            questions.clear();
            answers = c.answers;
            EXPECT_EQ(leave(form, "FIZMOD", c.method), c.passes);
            EXPECT_EQ(messages, c.messages);
            EXPECT_EQ(questions, c.questions);
        });
    }
}

TEST_F(HeaderCheckTest, OverTheCreditLimitOnlyAUserWithTheRightMayGoOnAfterTheSecondQuestion) {
    exec("UPDATE CEG SET HITELKERET = 'I', TARTFT1 = 1000000, TARTNAP1 = 30");
    reloadCompany();
    exec("UPDATE UGYFEL SET HITELKERET = 10000 WHERE KOD = 'V000002'");
    // The open 8000 leaves 2000 of the 10000 credit limit, and the line entered below has to take
    // the document over it.
    document("EBN", "D000001", "V000002", 8000, "2026.12.01");
    struct Case {
        const char* rights;
        int answer;
        bool passes;
        Lines questions;
    };
    // Without N among the rights the check refuses at once and asks nothing, so the answer in the
    // first case is not used. With N the user is asked, and 0 goes on while 1 refuses.
    for (const Case& c :
         {Case{"AB", 0, false, {}}, Case{"ABN", 0, true, {"Nagyon-nagyon meg akarja csinálni?"}},
          Case{"ABN", 1, false, {"Nagyon-nagyon meg akarja csinálni?"}}}) {
        SCOPED_TRACE(std::string(c.rights) + " " + std::to_string(c.answer));
        td.UserRights = c.rights;
        openEntry("EBN", "VNAGYKER", [&](Tbizfelfm& form) {
            ASSERT_TRUE(leave(form, "UGYFELKOD", "V000002"));
            line(form, "B001", 6);
            messages.clear();
            questions.clear();
            answers = {c.answer};
            EXPECT_EQ(leave(form, "FIZMOD", "2"), c.passes);
            // The warning comes in all three cases, even when the user with the right then goes
            // on.
            ASSERT_EQ(messages.size(), 1u);
            // rfind with position 0 can match only at the start of the text, so this tests the
            // beginning of the message; the reasons that follow it may vary.
            EXPECT_EQ(messages[0].rfind("A vevő csak készpénzzel szolgálható ki, mert\n", 0), 0u)
                << messages[0];
            EXPECT_NE(messages[0].find("hitelkeretét"), std::string::npos) << messages[0];
            EXPECT_EQ(questions, c.questions);
        });
    }
}

// ---- postcode, advances, look-up text

TEST_F(HeaderCheckTest, AKnownPostcodeFillsTheTown) {
    openEntry("EBN", "VNAGYKER", [&](Tbizfelfm& form) {
        form.q_forgfej.FieldByName("UGYFELVARO").SetAsString("Tiszta");
        // Neither a postcode that is too short nor one without a town is refused, and neither may
        // wipe out the town already typed.
        for (const char* postcode : {"103", "0000"}) {
            ASSERT_TRUE(leave(form, "UGYFELIRSZ", postcode));
            EXPECT_EQ(value(form, "UGYFELVARO"), "Tiszta") << postcode;
        }
        ASSERT_TRUE(leave(form, "UGYFELIRSZ", "6720"));
        EXPECT_EQ(value(form, "UGYFELVARO"), "Szeged");
    });
}

TEST_F(HeaderCheckTest, TheAdvanceDeductedIsTheSumOfTheListedInvoicesUsableParts) {
    document("EBE", "E000001", "V000001", 12700, "2026.11.01", 2700);
    document("EBE", "E000002", "V000001", 6350, "2026.11.01");
    document("EBE", "E000003", "V000002", 5000, "2026.11.01");
    // E000001 is fully paid and E000002 lacks 350 of its 6350, so each of the two shows a
    // different reason for a usable part below the gross.
    paid = {{"E000001", 12700}, {"E000002", 6000}};
    openEntry("EBN", "VNAGYKER", [&](Tbizfelfm& form) {
        ASSERT_TRUE(leave(form, "UGYFELKOD", "V000001"));
        // Taking over the customer already gives the notice about his open advance invoices, which
        // must not mix with the messages of the list check.
        messages.clear();
        ASSERT_TRUE(leave(form, "ELOLEGEK", "E000001,E000002,"))
            << testing::PrintToString(messages);
        // E000001: 12700 less 2700 deducted elsewhere; E000002: 6350 less 350 still open.
        EXPECT_EQ(form.q_forgfej.FieldByName("ELOLEG").AsFloat(), 10000 + 6000);
        EXPECT_EQ(messages, Lines{"Az előlegszámlára nem érkezett meg a teljes összeg, hiányzik "
                                  "350"});
        // AdvanceAvailable is the money received, 18700, without taking off the 2700 deducted
        // elsewhere. It is therefore higher than the 16000 filled in, and the refusal below starts
        // at 18701.
        EXPECT_EQ(form.AdvanceAvailable, 12700 + 6000);
        ASSERT_TRUE(leave(form, "ELOLEGEK", "E000001,E000002,"));
        EXPECT_EQ(form.q_forgfej.FieldByName("ELOLEG").AsFloat(), 16000);
        // More than was received on the unpaid invoices is refused.
        form.q_forgfej.FieldByName("ELOLEG").SetAsFloat(18701);
        EXPECT_FALSE(leave(form, "ELOLEGEK", "E000001,E000002,"));

        // A typed amount stays; an empty list deducts nothing.
        form.q_forgfej.FieldByName("ELOLEG").SetAsFloat(500);
        // 500 is kept although E000001 alone would give 10000, so the check does not overwrite an
        // amount that is already there.
        ASSERT_TRUE(leave(form, "ELOLEGEK", "E000001,"));
        EXPECT_EQ(form.q_forgfej.FieldByName("ELOLEG").AsFloat(), 500);
        ASSERT_TRUE(leave(form, "ELOLEGEK", ""));
        EXPECT_EQ(form.q_forgfej.FieldByName("ELOLEG").AsFloat(), 0);

        messages.clear();
        EXPECT_FALSE(leave(form, "ELOLEGEK", "E000001,E000003,"));
        EXPECT_EQ(messages, Lines{"Ez egy másik ügyfél bizonylata.\nÜgyfélkód és név:V000002 "
                                  "Teszt V000002"});
    });
}

TEST_F(HeaderCheckTest, TheLookUpTextOfAFieldReadsAValueWithAnApostrophe) {
    // Four apostrophes in SQL are a text of one apostrophe, which is the code stored here. A
    // look-up that put the value into its statement unescaped would break on it.
    exec(
        "INSERT INTO SZ_FIZMOD (KOD, NEV, NAME, PENZTAR, KP, PENZUGYI) VALUES ('''', "
        "'Aposztróf', 'OTHER', 'N', 'N', 'N')");
    openEntry("EBN", "VNAGYKER", [&](Tbizfelfm& form) {
        form.q_forgfej.FieldByName("FIZMOD").SetAsString("'");
        form.RefreshPlusField("FIZMOD");
        EXPECT_EQ(ui::utf8(control<QLabel>(form, "PF1_FIZMOD")->text()), "Aposztróf");
        form.q_forgfej.FieldByName("FIZMOD").SetAsString("2");
        form.RefreshPlusField("FIZMOD");
        EXPECT_EQ(ui::utf8(control<QLabel>(form, "PF1_FIZMOD")->text()), "Átutalás");
    });
}

// ---- the store uses the same checks

TEST_F(HeaderCheckTest, APaymentRequestPaidCashIsNotStored) {
    openEntry("EBJ", "DIJBEKER", [&](Tbizfelfm& form) {
        line(form, "A001", 1);
        ASSERT_TRUE(leave(form, "UGYFELKOD", "V000001"));
        // Written straight into the dataset, so the exit check of the field does not run and only
        // the store can catch the wrong payment method.
        form.q_forgfej.FieldByName("FIZMOD").SetAsString("1");
        form.q_forgfej.FieldByName("ELOLEG").SetAsFloat(1000);
        messages.clear();
        ui::runGuarded([&] { form.BizonylatbefejezeseClick(); });
        EXPECT_EQ(messages,
                  Lines{"A díjbekérő nem lehet készpénzes. Készítsen inkább előlegszámlát!"});
        EXPECT_EQ(form.EntryPhase, "EDIT");
    });
}

// ---- cash this month, the walk-in names

TEST_F(HeaderCheckTest, ACustomerPayingCashSeesHisCashPurchasesThisMonth) {
    // Cuts the date after the month, so 2026.12.15 gives 2026.12. and the added 01 makes the first
    // of the month. That day is in the current month and never in the future, whenever the test
    // runs.
    const std::string thisMonth = core::TodayText().substr(0, 8);
    document("EBN", "D000001", "V000002", 12000, thisMonth + "01", 0, "1");
    document("EBN", "D000002", "V000002", 3000, thisMonth + "01", 0, "2");
    openEntry("EBN", "VNAGYKER", [&](Tbizfelfm& form) {
        auto* payable = ui::findControl<QWidget>(&form, "p_fizetendo");
        ASSERT_TRUE(leave(form, "UGYFELKOD", "V000002"));
        EXPECT_FALSE(payable->isHidden());
        // Only the 12000 paid by method 1 is counted; the 3000 paid by method 2 in the same month
        // is left out.
        EXPECT_EQ(ui::utf8(ui::findControl<QLabel>(&form, "l_havikp")->text()), "12 000");
        // A transfer hides the panel.
        ASSERT_TRUE(leave(form, "FIZMOD", "2"));
        EXPECT_TRUE(payable->isHidden());
    });
}

TEST_F(HeaderCheckTest, AWalkInNameUsedBeforeFillsTheHeader) {
    // W1 has its whole address in UGYFELUTCA and no street parts, while W2 has both, so the two
    // rows cover both ways of filling the header.
    exec(
        "INSERT INTO FORGFEJ (TIPUS, BIZONYLAT, VERZIO, AKTIV, STORNOJEL, EV, UGYFELKOD, "
        "UGYFELNEV, UGYFELIRSZ, UGYFELVARO, UGYFELUTCA, UGYFELKOZTER, UGYFELKOZJEL) VALUES "
        "('EBN', 'W1', 1, 'I', 'N', '2026', '9999999', 'Nagy Ilona', '6720', 'Szeged', "
        "'Tisza Lajos krt. 4.', NULL, NULL)");
    exec(
        "INSERT INTO FORGFEJ (TIPUS, BIZONYLAT, VERZIO, AKTIV, STORNOJEL, EV, UGYFELKOD, "
        "UGYFELNEV, UGYFELIRSZ, UGYFELVARO, UGYFELUTCA, UGYFELKOZTER, UGYFELKOZJEL) VALUES "
        "('EBN', 'W2', 1, 'I', 'N', '2026', '9999999', 'Kis Pál', '1111', 'Budapest', "
        "'Fő utca 2.', 'Fő', 'utca')");
    openEntry("EBN", "VNAGYKER", [&](Tbizfelfm& form) {
        form.ShowCashNameList();
        EXPECT_FALSE(ui::findControl<QWidget>(&form, "p_kpsnev")->isHidden());
        // The search ignores case: "nagy" finds Nagy Ilona here, and "KIS" finds Kis Pál further
        // down.
        ui::findControl<QLineEdit>(&form, "e_keres")->setText("nagy");
        ui::runGuarded([&] { form.b_kpkivalasztClick(); });
        EXPECT_TRUE(ui::findControl<QWidget>(&form, "p_kpsnev")->isHidden());
        EXPECT_EQ(value(form, "UGYFELNEV"), "Nagy Ilona");
        EXPECT_EQ(value(form, "UGYFELVARO"), "Szeged");
        // An address kept in one line before the street parts came goes to the street name.
        EXPECT_EQ(value(form, "UGYFELKOZTER"), "Tisza Lajos krt. 4.");

        form.ShowCashNameList();
        ui::findControl<QLineEdit>(&form, "e_keres")->setText("KIS");
        ui::runGuarded([&] { form.b_kpkivalasztClick(); });
        EXPECT_EQ(value(form, "UGYFELNEV"), "Kis Pál");
        EXPECT_EQ(value(form, "UGYFELKOZTER"), "Fő");

        form.ShowCashNameList();
        // Cancelling closes the panel and leaves the header as the last choice filled it.
        ui::runGuarded([&] { form.b_kpmegsemClick(); });
        EXPECT_TRUE(ui::findControl<QWidget>(&form, "p_kpsnev")->isHidden());
        EXPECT_EQ(value(form, "UGYFELNEV"), "Kis Pál");
    });
}

// ---- warehouse, financial date, the articles' own VAT codes

TEST_F(HeaderCheckTest, TheLinesTakeTheirArticlesOwnVatCodeAgain) {
    openEntry("EBN", "VNAGYKER", [&](Tbizfelfm& form) {
        line(form, "A001", 1);
        line(form, "K001", 1);
        ASSERT_EQ(lines(form, "ARUKOD").size(), 2u) << testing::PrintToString(messages);
        exec("update FORGSOR set AFAKULCS = '18', AFASZORZO = 0.18 where BIZONYLAT = '" +
             value(form, "BIZONYLAT") + "'");
        // The update went past the form, so the dataset is closed and opened again; otherwise it
        // would still hold the old codes when the check runs.
        form.q_forgsor.Close();
        form.q_forgsor.Open();
        QLineEdit* any = edit(form, "KOMMENT");
        // Called directly with the edit of KOMMENT, since the result looked at is in the lines and
        // not in that field. Both lines must leave 18 % and return to their own rates, 27 % for
        // A001 and 5 % for K001.
        ASSERT_TRUE(ui::runGuarded([&] { form.ArticleVatExit(*any); }));
        EXPECT_EQ(lines(form, "AFAKULCS || ' ' || cast(AFASZORZO as decimal(3, 2))"),
                  (Lines{"27 0.27", "5 0.05"}));
    });
}

TEST_F(HeaderCheckTest, AHeaderWarehouseMustExistAndAFinancialDateMustBeADate) {
    openEntry("BBK", "BEVSZLA", [&](Tbizfelfm& form) {
        EXPECT_TRUE(leave(form, "RAKTAR", "1"));
        messages.clear();
        EXPECT_FALSE(leave(form, "RAKTAR", "Q"));
        EXPECT_EQ(messages.size(), 1u);
    });
    openEntry("EBN", "VNAGYKER", [&](Tbizfelfm& form) {
        ASSERT_TRUE(leave(form, "FIZMOD", "0"));  // no finance item: any text passes
        EXPECT_TRUE(leave(form, "FIZHATIDO", "nem dátum"));
        // Changing the method passes although the text that is no date is still in FIZHATIDO. The
        // same text is refused only when that field itself is left again, now that the document is
        // a finance item.
        ASSERT_TRUE(leave(form, "FIZMOD", "2"));
        messages.clear();
        EXPECT_FALSE(leave(form, "FIZHATIDO", "nem dátum"));
        EXPECT_EQ(messages.size(), 1u);
        EXPECT_TRUE(leave(form, "FIZHATIDO", "2026.12.31"));
    });
}
