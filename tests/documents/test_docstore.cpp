#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../core/numberingfixture.h"
#include "core/docamounts.h"
#include "core/docentry.h"
#include "core/doclock.h"
#include "core/docroutines.h"
#include "documents/bizfel.h"
#include "documents/bizfelstore.h"
#include "documents/dat2.h"
#include "documents/docstore.h"
#include "platform/db/errors.h"
#include "platform/db/query.h"
#include "storedhistory.h"

using namespace zerib;
using namespace zerib::documents;
using Lines = std::vector<std::string>;

namespace {

// A document in entry as the entry form leaves it for the store: its header appended under a
// temporary number with the type's defaults and held in edit, its lines written under that
// number; stored by the rules alone and read back from Firebird.
class DocStoreTest : public test::NumberingFixture, public test::EntryStore {
  protected:
    DocStoreTest() : EntryStore(td) {
        td.LoginUserCode = "ADM";
        td.HasSerialNumbers = true;
        setCounter("TRANZ", 122);
    }

    // A domestic invoice in euros at 400 (its lines at 27 %: an export invoice's carry no VAT),
    // amounts rounded to cents, without lines.
    void euroHeader() {
        exec("update CEG set KEREKERTDEV = 2");
        core::Td::ReopenQuery(td.q_ceg);
        begin("EBD");
        set("DEVIZANEM", "EUR");
        header.FieldByName("ARFOLYAM").SetAsFloat(400);
        doc.currencyDecimals = 2;
    }
    // The same of three pieces at 10 EUR.
    void euroInvoice() {
        euroHeader();
        line("A001", 3, 10, 400);
    }
    // A transfer into warehouse 2 of what the lines take from warehouse 1.
    void transfer() {
        set("RAKTAR", "2");
        set("SORRAKTAR", "1");
    }
    // Everything a store may write: documents, lines, long texts, serial numbers, stock,
    // cash vouchers and counters.
    Lines everything() {
        Lines all;
        for (const char* sql :
             {"select TIPUS || ' ' || BIZONYLAT || ' ' || VERZIO || ' ' || AKTIV || ' ' || "
              "coalesce(FOGLALT, '') || ' ' || coalesce(SZAMLASZAM, '') from FORGFEJ order by 1",
              "select TIPUS || ' ' || BIZONYLAT || ' ' || TETELSOR || ' ' || AKTIV || ' ' || "
              "NETTOAR from FORGSOR order by 1",
              "select TIPUS || ' ' || BIZONYLAT || ' ' || VERZIO from FORGFEJDUMA order by 1",
              "select TIPUS || ' ' || BIZONYLAT || ' ' || GYARISZAM from GYARISZAM order by 1",
              "select ARUKOD || ' ' || RAKTAR || ' ' || coalesce(ZAROMENNY, 0) || ' ' || "
              "coalesce(ELADMENNY, 0) || ' ' || coalesce(ZAROERT, 0) from KESZLET order by 1",
              "select count(*) from PENZUGY",
              "select FAJTA || ' ' || UTOLSO || ' ' || coalesce(FOGLALT, '') from SORSZAM order "
              "by 1"})
            for (const std::string& row : column(sql)) all.push_back(row);
        return all;
    }
    std::string bookStock(const std::string& article, const std::string& warehouse) {
        const Lines row = column(
            "select cast(coalesce(ZAROMENNY, 0) as integer) || ' ' || cast(coalesce(ELADMENNY, 0) "
            "as integer) from KESZLET where ARUKOD = '" +
            article + "' and RAKTAR = '" + warehouse + "'");
        return row.empty() ? "0 0" : row[0];
    }
    Lines rows(const std::string& sql) { return column(sql); }
};

}  // namespace

// Two pieces at 1000 and one at 500, paid in cash: 2500 net, 675 VAT, 3175 to pay at the desk.
TEST_F(DocStoreTest, AForintCashInvoiceGetsItsNumberStockAndVoucher) {
    const int counter = this->counter("VNAGYKER").last;
    const std::string stockBefore = bookStock("A001", "1");
    begin("EBN");
    set("FIZMOD", "1");
    doc.payModeCashDesk = true;
    line("A001", 2, 1000);
    line("B001", 1, 500);
    const StoredEntryDocument stored = store();
    const std::string number = stored.key.bizonylat;
    EXPECT_EQ(this->counter("VNAGYKER").last, counter + 1);
    EXPECT_EQ(stored.key.verzio, 1);
    EXPECT_EQ(stored.print, PrintOffer::Ask);
    EXPECT_FALSE(stored.filesFailed);
    std::string shown;
    core::DisplayInvoiceNumber(td, number, shown);
    EXPECT_EQ(rows("select cast(NETTOERT as integer) || ' ' || cast(NETTOFT as integer) || ' ' || "
                   "cast(BRUTTO as integer) || ' ' || cast(BRUTTOFT as integer) || ' ' || "
                   "coalesce(FOGLALT, '') || '|' || SZAMLASZAM || ' ' || VERSION from FORGFEJ "
                   "where TIPUS = 'EBN' and BIZONYLAT = '" +
                   number + "'"),
              Lines{"2500 2500 3175 3175 |" + shown + " " + td.ProgramVersion});
    EXPECT_EQ(rows("select TETELSOR || ' ' || ARUKOD from FORGSOR where BIZONYLAT = '" + number +
                   "' order by TETELSOR"),
              (Lines{"10 A001", "20 B001"}));
    EXPECT_EQ(rows("select count(*) from FORGFEJ where BIZONYLAT starting with 'TR'"), Lines{"0"});
    EXPECT_EQ(rows("select cast(sum(ERTEK) as integer) from PENZUGY where FTIPUS = 'EBN' and "
                   "FBIZONYLAT = '" +
                   number + "'"),
              Lines{"3175"});
    const int sold = std::stoi(stockBefore.substr(stockBefore.find(' ') + 1));
    EXPECT_EQ(bookStock("A001", "1").substr(bookStock("A001", "1").find(' ') + 1),
              std::to_string(sold + 2));
}

// Three pieces at 10 EUR at 400 forints: 30 EUR net, 38.10 gross; in forints 12 000 net and
// 15 240 gross. No cash desk, so no voucher.
TEST_F(DocStoreTest, ACurrencyInvoiceKeepsItsCurrencyAndItsForintFigures) {
    euroInvoice();
    const StoredEntryDocument stored = store(400);
    EXPECT_EQ(rows("select DEVIZANEM || ' ' || cast(NETTOERT as decimal(9,2)) || ' ' || "
                   "cast(BRUTTO as decimal(9,2)) || ' ' || cast(NETTOFT as integer) || ' ' || "
                   "cast(BRUTTOFT as integer) from FORGFEJ where TIPUS = 'EBD' and BIZONYLAT = '" +
                   stored.key.bizonylat + "'"),
              Lines{"EUR 30.00 38.10 12000 15240"});
    EXPECT_DOUBLE_EQ(stored.totals.DocGrossTotal, 38.1);
    EXPECT_EQ(
        rows("select count(*) from PENZUGY where FBIZONYLAT = '" + stored.key.bizonylat + "'"),
        Lines{"0"});
}

// Freight of 5 EUR and a later discount of 1 EUR typed in the end-value form of a euro invoice
// at 400: the amount owed in euros counts them as the forint figures do. By hand: lines 30 net
// and 38.10 gross, items 5 - 1 = 4 net and 6.35 - 1.27 = 5.08 gross; 34 and 43.18 EUR, that is
// 13 600 and 17 272 Ft, the forint gross 400 times the euro gross.
TEST_F(DocStoreTest, ACurrencyInvoiceOwesItsEndItemsInItsCurrency) {
    euroInvoice();
    test::StoreEndValueItem(td, *this, "SZK", "+", "5");
    test::StoreEndValueItem(td, *this, "ENG", "-", "1");
    const StoredEntryDocument stored = store(400);
    EXPECT_EQ(rows("select cast(NETTOERT as decimal(9,2)) || ' ' || cast(BRUTTOERT as "
                   "decimal(9,2)) || ' ' || cast(BRUTTO as decimal(9,2)) || ' ' || cast(NETTOFT "
                   "as integer) || ' ' || cast(BRUTTOFT as integer) from FORGFEJ where TIPUS = "
                   "'EBD' and BIZONYLAT = '" +
                   stored.key.bizonylat + "'"),
              Lines{"34.00 43.18 43.18 13600 17272"});
    EXPECT_DOUBLE_EQ(stored.totals.PayableTotal, 43.18);
}

// Fractional quantities in euros at 400: 2.287 pieces at 2.05 and 1.5 at 3.37. Each line's net
// is to the cent, as printed and on every tax list: 4.68835 -> 4.69 (VAT 1.2663 -> 1.27) and
// 5.055 -> 5.06 (VAT 1.3662 -> 1.37). The header asks their sums, 9.75 net and 12.39 gross, not
// the 9.74335 and 12.37335 of the unrounded lines no one can pay; the amounts routine every tax
// list reads states the same.
TEST_F(DocStoreTest, ACurrencyInvoiceAsksItsLinesToTheCent) {
    euroHeader();
    line("A001", 2.287, 2.05, 400);
    line("B001", 1.5, 3.37, 400);
    const StoredEntryDocument stored = store(400);
    // In ten-thousandths of a euro.
    EXPECT_EQ(rows("select cast(NETTOERT * 10000 as integer) || ' ' || cast(BRUTTOERT * 10000 "
                   "as integer) || ' ' || cast(BRUTTO * 10000 as integer) from FORGFEJ where "
                   "TIPUS = 'EBD' and BIZONYLAT = '" +
                   stored.key.bizonylat + "'"),
              Lines{"97500 123900 123900"});
    const core::DocumentAmounts a =
        core::ReadDocumentAmounts(td, "EBD", stored.key.bizonylat, stored.key.verzio);
    EXPECT_NEAR(a.netCurrency, 9.75, 1e-9);
    EXPECT_NEAR(a.netCurrency + a.vatCurrency, 12.39, 1e-9);
}

// A transfer from warehouse 1 (the lines') to 2 (the header's): the receiving side is written
// under the same number and version, named after the sending warehouse, and both sides are
// posted at the sending line's cost.
TEST_F(DocStoreTest, ATransferIsStoredWithItsPair) {
    begin("MR-");
    transfer();
    line("A001", 4, 1000);
    const StoredEntryDocument stored = store();
    const std::string& number = stored.key.bizonylat;
    EXPECT_EQ(rows("select TIPUS || ' ' || VERZIO || ' ' || UGYFELNEV from FORGFEJ where "
                   "BIZONYLAT = '" +
                   number + "' order by TIPUS"),
              (Lines{"MR+ 1 Főraktár", "MR- 1 Alfa Építő Kft."}));
    EXPECT_EQ(rows("select TIPUS || ' ' || RAKTAR || ' ' || TETELSOR || ' ' || ARUKOD || ' ' || "
                   "cast(MENNYISEG as integer) from FORGSOR where BIZONYLAT = '" +
                   number + "' order by TIPUS"),
              (Lines{"MR+ 2 10 A001 4", "MR- 1 10 A001 4"}));
    EXPECT_EQ(
        rows("select count(*) from FORGSOR where BIZONYLAT = '" + number + "' and ATLAGAR is null"),
        Lines{"0"});
}

// A receipt of 5 at 1000 and 10 at 500 with 1000 of freight: the freight raises every unit
// cost by 10 %, the lines' amounts follow, and the lines count in the stock once stored.
TEST_F(DocStoreTest, AReceiptSpreadsItsEndItemsOverItsLinesAndActivatesThem) {
    begin("BBS");
    set("UGYFELKOD", "S000001");
    line("A001", 5, 1000);
    line("B001", 10, 500);
    exec(
        "insert into FORGVEG (TIPUS, BIZONYLAT, VERZIO, KOD, FTERTEK, FAKTOR, AFASZORZO) "
        "values ('BBS', '" +
        doc.tempNumber + "', 1, 'FUV', 1000, 1, 0.27)");
    const std::string number = store().key.bizonylat;
    EXPECT_EQ(rows("select TETELSOR || ' ' || cast(NETTOAR as decimal(9,2)) || ' ' || "
                   "cast(NETTO as integer) || ' ' || AKTIV from FORGSOR where TIPUS = 'BBS' and "
                   "BIZONYLAT = '" +
                   number + "' order by 1"),
              (Lines{"10 1100.00 5500 I", "20 550.00 5500 I"}));
    EXPECT_EQ(rows("select cast(NETTOFT as integer) from FORGFEJ where TIPUS = 'BBS' and "
                   "BIZONYLAT = '" +
                   number + "'"),
              Lines{"11000"});
}

// The store settles a VAT document's VAT dates, whoever calls it: its VAT month is that of its
// VAT date, the fulfilment date standing in for a VAT date not typed; a document of neither
// side keeps none.
TEST_F(DocStoreTest, AVatDocumentGetsTheVatMonthOfItsVatDate) {
    struct Case {
        const char* type;
        const char* partner;
        const char* fulfilment;
        const char* vatDate;   // empty: not typed
        const char* expected;  // VAT date and VAT month; "-" for none
    };
    const Case cases[] = {
        {"EBN", "V000001", "2026.03.31", "2026.04.02", "2026.04.02 2026.04"},
        {"EBN", "V000001", "2026.05.20", "", "2026.05.20 2026.05"},
        {"BBK", "S000001", "2026.01.30", "2026.02.01", "2026.02.01 2026.02"},
        {"MR-", "", "2026.06.10", "", "- -"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.fulfilment);
        begin(c.type);
        if (*c.partner) set("UGYFELKOD", c.partner);
        if (std::string(c.type) == "BBK") set("SZAMLASZAM", "G-2026/17");
        if (std::string(c.type) == "MR-") transfer();
        set("TELJKELT", c.fulfilment);
        set("AFAKELT", c.vatDate);
        line("A001", 1, 1000);
        const std::string number = store().key.bizonylat;
        EXPECT_EQ(rows("select coalesce(nullif(AFAKELT, ''), '-') || ' ' || "
                       "coalesce(nullif(AFAHONAP, ''), '-') from FORGFEJ where TIPUS = '" +
                       std::string(c.type) + "' and BIZONYLAT = '" + number + "'"),
                  Lines{c.expected});
    }
}

// A new version of a stored invoice keeps its number; the version it replaces is retired
// and unlocked, and no number is drawn.
TEST_F(DocStoreTest, AModifiedInvoiceKeepsItsNumberAndRetiresItsFormerVersion) {
    begin("EBN");
    line("A001", 1, 1000);
    const std::string number = store().key.bizonylat;
    const int counter = this->counter("VNAGYKER").last;

    begin("EBN", 2);
    doc.isNew = false;
    doc.baseDocType = "EBN";
    doc.baseNumbers = number;
    doc.takenVersions.push_back(
        TakeVersion(td, {"EBN", number, 1}, "N", core::DocLockText(td), false));
    line("A001", 3, 1000);
    const StoredEntryDocument stored = store();
    EXPECT_EQ(stored.key.bizonylat, number);
    EXPECT_EQ(stored.key.verzio, 2);
    EXPECT_EQ(this->counter("VNAGYKER").last, counter);
    EXPECT_EQ(rows("select VERZIO || ' ' || AKTIV || ' ' || coalesce(FOGLALT, '') || ' ' || "
                   "cast(NETTOERT as integer) from FORGFEJ where TIPUS = 'EBN' and BIZONYLAT = '" +
                   number + "' order by VERZIO"),
              (Lines{"1 N  1000", "2 I  3000"}));
}

// A final invoice's next version states its own advance deduction: what the version it replaces
// had deducted goes back to the advance in the same store, so the advance counts only what the
// version in force deducts, whether it deducts the same, more, nothing or less.
TEST_F(DocStoreTest, ANextVersionOfAFinalInvoiceDeductsItsAdvanceOnce) {
    begin("EBE");
    set("ELOLEG", "127000");
    line("B001", 1, 100000);
    const std::string advance = store().key.bizonylat;
    const auto used = [&] {
        return rows(
            "select cast(ELOLEGBESZ as integer) from FORGFEJ where TIPUS = 'EBE' and "
            "BIZONYLAT = '" +
            advance + "' and AKTIV = 'I'");
    };
    const struct {
        const char* name;
        const char* deducted;  // the version's deduction, "" for none
        const char* used;      // what the advance counts used afterwards
    } versions[] = {
        {"the first version", "50000", "50000"},
        {"the same again", "50000", "50000"},
        {"all of it", "127000", "127000"},
        {"nothing", "", "0"},
        {"less", "30000", "30000"},
    };
    std::string number;
    int version = 0;
    std::string previous = "0";
    for (const auto& v : versions) {
        SCOPED_TRACE(v.name);
        // What the entry of the next version counts free again of the advance: what the version
        // it replaces deducted (nothing for a new invoice), as the store gives it back.
        EXPECT_EQ(AdvanceFreedByReplacedVersion(
                      td, {number.empty(), "EBN", "EBN", number, version + 1}, "EBE", advance),
                  std::stod(previous));
        previous = v.used;
        if (number.empty())
            begin("EBN");
        else
            beginNextVersion("EBN", number, version + 1);
        line("A001", 3, 100000);
        if (*v.deducted) {
            set("ELOLEG", v.deducted);
            set("MOZGASKOD", "EBE");
            set("ELOLEGEK", advance + ",");
        }
        messages.clear();
        try {
            const StoredEntryDocument stored = store();
            number = stored.key.bizonylat;
            version = stored.key.verzio;
        } catch (const SilentAbort&) {
            ADD_FAILURE() << "refused: " << (messages.empty() ? "" : messages.front());
            leave();
            break;
        }
        EXPECT_EQ(used(), (Lines{v.used}));
    }
}

// The store asks the entry's payment question again where it writes: over the customer's
// credit limit a sale on credit needs the right "N", whoever set the payment method; cash
// passes, and so does an invoice of a delivery note. A refused store writes nothing and draws
// no number.
TEST_F(DocStoreTest, ACreditSaleToACashOnlyCustomerNeedsTheRight) {
    exec("UPDATE CEG SET HITELKERET = 'I', TARTFT1 = 1000000, TARTNAP1 = 30");
    core::Td::ReopenQuery(td.q_ceg);
    exec("UPDATE UGYFEL SET HITELKERET = 1000 WHERE KOD = 'V000001'");
    // The delivery note an invoice is made of, stored by a user holding the right.
    td.UserRights = "ABN";
    begin("EBS");
    line("A001", 2, 1000);
    const std::string note = store().key.bizonylat;
    struct Case {
        const char* name;
        const char* rights;
        const char* payMode;
        const char* base;  // the delivery note invoiced
        bool stored;
    };
    const Case cases[] = {
        {"on credit without the right", "AB", "2", "", false},
        {"by card without the right", "AB", "3", "", false},
        {"on credit with the right", "ABN", "2", "", true},
        {"in cash without the right", "AB", "1", "", true},
        {"a delivery note invoiced without the right", "AB", "2", "EBS", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        td.UserRights = c.rights;
        const int counter = this->counter("VNAGYKER").last;
        begin("EBN");
        if (*c.base) takeBases(c.base, {note});
        set("FIZMOD", c.payMode);
        line("A001", 2, 1000);  // 2540 to pay, above the limit of 1000
        const Lines before = everything();
        messages.clear();
        if (c.stored) {
            const std::string number = store().key.bizonylat;
            EXPECT_EQ(this->counter("VNAGYKER").last, counter + 1);
            EXPECT_EQ(rows("select FIZMOD from FORGFEJ where TIPUS = 'EBN' and BIZONYLAT = '" +
                           number + "'"),
                      Lines{c.payMode});
            EXPECT_TRUE(messages.empty()) << messages.front();
            continue;
        }
        EXPECT_THROW(store(), SilentAbort);
        ASSERT_EQ(messages.size(), 1u);
        // The delivery note owes nothing yet: the invoice's own payable is the debt.
        EXPECT_EQ(messages[0],
                  "A vevő csak készpénzzel szolgálható ki, mert\n2 540 Ft. összes tartozása "
                  "meghaladja a 1 000 Ft. értékű hitelkeretét.\n(Ebből 0 már meglevő, a "
                  "többi ezen számla értéke.)");
        EXPECT_EQ(this->counter("VNAGYKER").last, counter);
        EXPECT_EQ(everything(), before);
        leave();
    }
}

// A write refused at any step of the store: the user is told the step, and the documents,
// lines, long text, serial numbers, stock, vouchers and counters are all as they were.
TEST_F(DocStoreTest, AFailureAtAnyStepLeavesNothingAndTheCounterUnchanged) {
    ddl("create exception E_FAULT 'Injected fault'");
    struct Case {
        const char* type;
        const char* trigger;  // the failing write
        const char* trace;    // the step the message names
        // How the message begins. The header's write and the voucher report their own
        // failure (the row-write protocol naming the engine's error, the voucher naming the
        // documents); the store then adds no message of its own.
        const char* message = "Hiba történt, próbálja újra! Nyomkövető status: ";
    };
    const Case cases[] = {
        {"EBN",
         "FORGFEJ before update as begin if (new.BIZONYLAT not starting with 'TR') then "
         "exception E_FAULT; end",
         "", "Hiba: Hiányzó mező : E_FAULT\nKérem értesítse a programozót!"},
        {"EBN", "FORGFEJDUMA before update as begin exception E_FAULT; end", "memoedit"},
        {"EBN",
         "KESZLET before update as begin if (new.ZAROMENNY is distinct from old.ZAROMENNY) then "
         "exception E_FAULT; end",
         "KKeszletBiz"},
        {"EBN", "PENZUGY before insert as begin exception E_FAULT; end", "",
         "Nem lehet ilyen bizonylatot csinálni: Pénztár="},
        {"EBN", "GYARISZAM before update as begin exception E_FAULT; end", "van gyariszam"},
        {"MR-", "FORGFEJ before insert as begin if (new.TIPUS = 'MR+') then exception E_FAULT; end",
         "PARCSINAL S"},
        {"MR-",
         "KESZLET before insert or update as begin if (new.RAKTAR = '2' and "
         "coalesce(new.ZAROMENNY, 0) <> coalesce(old.ZAROMENNY, 0)) then exception E_FAULT; end",
         "PARCSINAL KKeszletBiz"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.trigger);
        begin(c.type);
        set("FIZMOD", "1");
        if (doc.docType == "MR-") transfer();
        doc.payModeCashDesk = true;
        line("A001", 2, 1000);
        exec("insert into FORGFEJDUMA (TIPUS, BIZONYLAT, VERZIO, DUMA, AKTIV) values ('" +
             doc.docType + "', '" + doc.tempNumber + "', 1, 'hosszú szöveg', 'I')");
        exec("insert into GYARISZAM (TIPUS, BIZONYLAT, ARUKOD, GYARISZAM) values ('" + doc.docType +
             "', '" + doc.tempNumber + "', 'A001', 'SN-" + doc.tempNumber + "')");
        const Lines before = everything();
        ddl(std::string("create trigger T_FAULT for ") + c.trigger);
        messages.clear();
        EXPECT_THROW(store(), SilentAbort);
        ddl("drop trigger T_FAULT");
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].rfind(c.message + std::string(c.trace), 0), 0u) << messages[0];
        reports.clear();
        EXPECT_EQ(everything(), before);
    }
}

// Two desks and one delivery note to invoice: the note the other desk has taken is not taken
// again; and a note taken from under this desk's entry (its lock released from the lock list
// and the other desk taking it) is refused by its number before a number is drawn, nothing
// written.
TEST_F(DocStoreTest, ABaseTheOtherDeskHoldsIsNeitherTakenNorStoredOver) {
    begin("EBS");
    line("A001", 2, 1000);
    const std::string note = store().key.bizonylat;
    const DocKey base{"EBS", note, 1};
    core::Td other;
    other.db1.setSettings(td.db1.settings());
    other.db1.connect();
    other.LoginUserCode = "KJ";
    const std::string theirLock = "KJ 2026.06.01 10:00";
    const TakenVersion theirs = TakeVersion(other, base, "N", theirLock, false);
    const std::string lockOfNote =
        "select AKTIV || ' ' || coalesce(FOGLALT, '') from FORGFEJ "
        "where TIPUS = 'EBS' and BIZONYLAT = '" +
        note + "'";
    try {
        TakeVersion(td, base, "N", core::DocLockText(td), false);
        ADD_FAILURE() << "taken twice";
    } catch (const core::ProcessedMeanwhile& refused) {
        EXPECT_EQ(refused.what(), "A " + note + " bizonylatot időközben feldolgozták.");
    }
    EXPECT_EQ(rows(lockOfNote), Lines{"N " + theirLock});
    ReleaseTakenVersions(other, {theirs});
    EXPECT_EQ(rows(lockOfNote), Lines{"I "});

    begin("EBN");
    doc.baseDocType = "EBS";
    doc.baseNumbers = note;
    doc.takenVersions.push_back(TakeVersion(td, base, "N", core::DocLockText(td), false));
    line("A001", 2, 1000);
    const std::string myLock = doc.takenVersions.back().lock;
    core::ReleaseLockListRow(other, {"EBS", note, 1, "N", "", myLock}, {},
                             [](const std::string&) { return true; });
    TakeVersion(other, base, "N", theirLock, false);
    const Lines before = everything();
    messages.clear();
    EXPECT_THROW(store(), SilentAbort);
    EXPECT_EQ(messages, Lines{"A " + note + " bizonylatot időközben feldolgozták."});
    EXPECT_EQ(everything(), before);
    EXPECT_EQ(rows(lockOfNote), Lines{"N " + theirLock});
}

// What the document consumes of its sources: prepared when the user stores, before the
// transaction (no lock held while the user answers), then written inside it under the final
// number while the base is still as the entry holds it, so the document and what it consumed
// are stored together; a source processed meanwhile refuses the store, nothing written.
TEST_F(DocStoreTest, WhatTheDocumentConsumesIsWrittenWithItOrNotAtAll) {
    begin("EBS");
    line("A001", 2, 1000);
    const std::string note = store().key.bizonylat;
    const std::string noteRow =
        "select AKTIV || ' ' || coalesce(FOGLALT, '') || ' ' || "
        "coalesce(SORS, '') from FORGFEJ where TIPUS = 'EBS' and "
        "BIZONYLAT = '" +
        note + "'";
    for (const bool refused : {true, false}) {
        SCOPED_TRACE(refused ? "refused" : "stored");
        begin("EBN");
        doc.baseDocType = "EBS";
        doc.baseNumbers = note;
        doc.takenVersions.push_back(
            TakeVersion(td, {"EBS", note, 1}, "N", core::DocLockText(td), false));
        line("A001", 2, 1000);
        const std::string lock = doc.takenVersions.back().lock;
        Lines seen;
        std::string consumed;
        doc.consumption.prepare = [&] {
            seen.push_back(std::string("prepare ") +
                           (td.db1.activeTransaction() ? "in" : "outside") + " a transaction");
        };
        doc.consumption.consume = [&](core::Td& at, const core::StoringDocument& made) {
            seen.push_back(std::string("consume ") +
                           (at.db1.activeTransaction() ? "in" : "outside") + " a transaction");
            consumed = made.number;
            seen.push_back(made.type + " " + made.baseLock);
            seen.push_back(rows(noteRow).front());
            if (refused) throw core::ProcessedMeanwhile(note);
            exec("update FORGFEJ set SORS = '-> EBN " + made.number +
                 "' where TIPUS = 'EBS' and BIZONYLAT = '" + note + "'");
        };
        const Lines before = everything();
        messages.clear();
        std::string number;
        if (refused)
            EXPECT_THROW(store(), SilentAbort);
        else
            number = store().key.bizonylat;
        EXPECT_EQ(seen, (Lines{"prepare outside a transaction", "consume in a transaction",
                               "EBN " + lock, "N " + lock + " "}));
        // The final number, never the temporary one.
        EXPECT_FALSE(consumed.empty());
        EXPECT_FALSE(core::IsTemporaryDocNumber(consumed));
        if (!refused) EXPECT_EQ(consumed, number);
        if (refused) {
            EXPECT_EQ(messages, Lines{"A " + note + " bizonylatot időközben feldolgozták."});
            EXPECT_EQ(everything(), before);
            leave();
        } else {
            EXPECT_TRUE(messages.empty());
            EXPECT_EQ(rows(noteRow), Lines{"N  -> EBN " + number});
        }
    }
}

// The counter held by another workstation: the store gives up with its message and nothing
// is written; once the counter is free, the same draft is stored.
TEST_F(DocStoreTest, ABusyCounterRefusesTheStoreUntilItIsFree) {
    setCounter("VNAGYKER", 0, "MÁS");
    begin("EBN");
    line("A001", 1, 1000);
    const Lines before = everything();
    answers = {1};  // the busy counter: "Megszakít"
    EXPECT_THROW(store(), SilentAbort);
    EXPECT_EQ(messages.back(),
              "Nem tudok most sorszámot adni.\nProbálja kicsit később, vagy lépjen vissza "
              "tárolás nélkül.");
    EXPECT_EQ(everything(), before);

    setCounter("VNAGYKER", 0, "");
    EXPECT_FALSE(store().key.bizonylat.empty());
    EXPECT_EQ(counter("VNAGYKER").last, 1);
    EXPECT_EQ(rows("select count(*) from FORGFEJ where BIZONYLAT starting with 'TR'"), Lines{"0"});
}

// Two workstations of two sites storing into one database, each on its own connection. Under
// a mask without the site's letter the two sites would hand out the same numbers: with two
// open sites neither store draws one, each is refused with a message that names the mask, and
// nothing of it is written. With the site's letter in the mask, as the built-in default has
// it, each site numbers on its own.
TEST_F(DocStoreTest, TwoSitesStoringIntoOneDatabaseNeverShareANumber) {
    setMask("yybn4");
    begin("EBN");
    line("A001", 1, 1000.5);
    core::Td gyor;
    gyor.db1.setSettings(database.settings());
    gyor.db1.connect();
    test::settleNumberingSession(gyor, "ADMIN");
    gyor.LoginUserCode = "GY";
    gyor.SiteCode = "02";
    gyor.q_sz_thely.Locate("KOD", std::string("02"));
    test::EntryStore there(gyor);
    there.begin("EBN");
    there.line("B001", 2, 333.3);
    const Lines before = everything();
    for (const char* site : {"01", "02"}) {
        SCOPED_TRACE(site);
        messages.clear();
        if (std::string(site) == "01")
            EXPECT_THROW(store(), SilentAbort);
        else
            EXPECT_THROW(there.store(), SilentAbort);
        ASSERT_GE(messages.size(), 1u);
        const std::string refusal = messages.front();
        EXPECT_NE(refusal.find("\"yybn4\""), std::string::npos) << refusal;
        EXPECT_NE(refusal.find(std::string(site) + " telephely"), std::string::npos) << refusal;
        EXPECT_EQ(everything(), before);
    }

    setMask("yytbn5");
    core::Td::ReopenQuery(gyor.q_ceg);
    const std::string gyorNumber = there.store().key.bizonylat;
    EXPECT_EQ(gyorNumber, "26GN001");
    EXPECT_EQ(store().key.bizonylat, "26KN001");
    Lines numbers = rows("select BIZONYLAT from FORGFEJ where TIPUS = 'EBN'");
    std::sort(numbers.begin(), numbers.end());
    EXPECT_EQ(numbers, (Lines{"26GN001", "26KN001"}));
}
