#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "../core/numberingfixture.h"
#include "../taxreporting/navonlinefixture.h"
#include "../taxreporting/navxmlfigures.h"
#include "core/onlineinvoice.h"
#include "documents/docprinting.h"
#include "documents/sorozat.h"
#include "platform/db/connection.h"
#include "platform/db/statement.h"
#include "platform/text/utf8.h"
#include "storedhistory.h"
#include "taxreporting/afalista.h"
#include "taxreporting/navnaplo.h"
#include "taxreporting/navonline.h"
#include "taxreporting/navxml.h"
#include "tempdir.h"
#include "xsdvalidate.h"

using namespace zerib;
using namespace zerib::documents;
using Lines = std::vector<std::string>;

namespace {

// A May series (code 7) of contract invoices: Alfa for the whole year, Béta from 16 June,
// Kovács (no VAT payer) performed on its due date, Delta whose contract ended in May.
class SeriesInvoicingTest : public test::NumberingFixture {
  protected:
    SeriesInvoicingTest() {
        td.LoginUserCode = "ADM";
        exec("insert into SOROZAT (KOD, NEV, AKTIV) values (7, '2026 május havi díj', 'I')");
        contract("V000001", "2026.01.01", "");
        contract("V000002", "2026.06.16", "");
        contract("V000003", "2025.01.01", "2026.12.31");
        contract("S000002", "2025.01.01", "2026.05.31");
        prototype("P1", "V000001", "Alfa Építő Kft.", "2026.05.31", "2026.05.31", "2026.06.08");
        prototype("P2", "V000002", "Béta Barkács Bt.", "2026.05.31", "2026.05.31", "2026.06.03");
        prototype("P3", "V000003", "Kovács János", "2026.06.10", "2026.05.31", "2026.06.10");
        prototype("P4", "S000002", "Delta Vegyiáru Kft.", "2026.05.31", "2026.05.31", "2026.06.08");
    }

    void contract(const std::string& customer, const std::string& from, const std::string& to) {
        exec("update UGYFEL set SZERZTOL = '" + from + "', SZERZIG = '" + to +
             "', SZKOMMENT = 'Szerződés " + customer + "', SZPELDANY = 3 where KOD = '" + customer +
             "'");
    }
    // An invoice of series 7: two service lines, 10 × 1000 and 4 × 500 at 27%.
    void prototype(const std::string& number, const std::string& customer, const std::string& name,
                   const std::string& performed, const std::string& invoiced,
                   const std::string& due) {
        exec(
            "insert into FORGFEJ (TIPUS, BIZONYLAT, VERZIO, AKTIV, STORNOJEL, RAKTAR, EV, "
            "TELJKELT, BIZKELT, AFAKELT, SZAMLAKELT, FIZHATIDO, FIZMOD, DEVIZANEM, UGYFELKOD, "
            "UGYFELNEV, NETTOFT, NETTOERT, BRUTTO, BRUTTOFT, BRUTTOERT, PROJECT, TELEPHELY) "
            "values ('EBN', '" +
            number + "', 1, 'I', 'N', '1', '2026', '" + performed + "', '" + invoiced + "', '" +
            performed + "', '" + invoiced + "', '" + due + "', '2', 'HUF', '" + customer + "', '" +
            name + "', 12000, 12000, 15240, 15240, 15240, 7, '01')");
        line(number, 1, 10, 1000);
        line(number, 2, 4, 500);
    }
    void line(const std::string& number, int row, double quantity, double price) {
        const std::string net = std::to_string(quantity * price);
        exec(
            "insert into FORGSOR (TIPUS, BIZONYLAT, VERZIO, TETELSOR, RAKTAR, ARUKOD, MENNYISEG, "
            "NETTOAR, AFAKULCS, AFASZORZO, NETTO, AFA, BRUTTO, AKTIV, ATAD) values ('EBN', '" +
            number + "', 1, " + std::to_string(row) + ", '1', 'S001', " + std::to_string(quantity) +
            ", " + std::to_string(price) + ", '27', 0.27, " + net + ", " + net + " * 0.27, " + net +
            " * 1.27, 'I', 1)");
    }

    SeriesRun juneRun() {
        SeriesRun run;
        run.baseSeries = 7;
        run.newSeriesCode = 8;
        const SeriesMonth month = SeriesMonthStep("2026 május havi díj", "2026.06.30", 6);
        run.seriesName = month.seriesName;
        run.periodStart = month.periodStart;
        run.periodEnd = month.periodEnd;
        run.performanceDate = "2026.06.30";
        run.invoiceDate = "2026.07.01";
        run.addNewCustomers = false;
        return run;
    }
    SeriesPreparation prepare(const SeriesRun& run) {
        return PrepareSeriesDrafts(
            td, run, LoadSeriesPrototypes(td, run.baseSeries, run.periodStart, run.periodEnd));
    }
    std::string draftValue(const std::string& customer, const std::string& what) {
        const Lines v =
            column("select " + what + " from FORGFEJ where TIPUS = 'EB0' and UGYFELKOD = '" +
                   customer + "'");
        return v.empty() ? "<none>" : v.front();
    }

    // Online reporting through the real writer, into the folders' "nav" (exchange) and "work"
    // folders, for the rest of the test; the exchange folder.
    std::filesystem::path reportOnlineInto(const test::TempDir& folders) {
        const std::filesystem::path exchange = folders / "nav";
        std::filesystem::create_directories(exchange);
        std::filesystem::create_directories(folders / "work");
        td.WorkPath = test::folderText(folders / "work");
        taxreporting::CreateOnlineReportJournal(td);
        test::setReportingSettings(td, "2020.01.01", exchange.string());
        core::OnlineInvoiceServices online;
        online.MustReportOnline = taxreporting::MustReportOnline;
        online.WriteOnlineInvoiceXml = taxreporting::WriteOnlineInvoiceXml;
        online.MarkOnlineReportPending = taxreporting::MarkOnlineReportPending;
        onlineInstalled_ = std::make_unique<core::OnlineInvoiceServicesInstallation>(online);
        return exchange;
    }

    // A second workstation's view: what it reads has been committed.
    Lines committed(const std::string& sql) {
        db::Connection other("other");
        other.setSettings(td.db1.settings());
        other.connect();
        db::Statement s(other, sql);
        s.open();
        Lines rows;
        while (s.fetch()) rows.push_back(s.value(0).asString());
        return rows;
    }

  private:
    std::unique_ptr<core::OnlineInvoiceServicesInstallation> onlineInstalled_;
};

TEST(SeriesInvoicingMonth, StepPutsYearAndMonthIntoNameAndPeriod) {
    struct Case {
        std::string name, performed;
        int month;
        std::string newName, start, end;
    };
    for (const Case& c : std::vector<Case>{
             {"2025 május havi díj", "2026.06.30", 6, "2026 június havi díj", "2026.06.01",
              "2026.06.30"},
             {"2026 június díj", "2026.06.30", 7, "2026 jűlius díj", "2026.07.01", "2026.07.31"},
             {"2028 díj", "2028.02.29", 2, "2028 díj", "2028.02.01", "2028.02.29"},
             {"2026 március és május", "2026.11.30", 12, "2026 december és május", "2026.12.01",
              "2026.12.31"}}) {
        const SeriesMonth m = SeriesMonthStep(c.name, c.performed, c.month);
        EXPECT_EQ(m.seriesName, c.newName) << c.name;
        EXPECT_EQ(m.periodStart, c.start) << c.name;
        EXPECT_EQ(m.periodEnd, c.end) << c.name;
    }
}

TEST(SeriesInvoicingMonth, CoverageIsThePartOfTheMonthTheContractHolds) {
    struct Case {
        std::string from, to;
        double factor;
        std::string coveredFrom, coveredTo;
    };
    for (const Case& c :
         std::vector<Case>{{"2026.06.16", "", 0.5, "2026.06.16", "2026.06.30"},
                           {"2026.01.01", "", 1, "2026.06.01", "2026.06.30"},
                           {"2026.01.01", "2026.06.10", 0.33, "2026.06.01", "2026.06.10"},
                           {"2026.06.21", "2026.06.25", 0.17, "2026.06.21", "2026.06.25"}}) {
        const SeriesCoverage cover = SeriesCoverageOf(c.from, c.to, "2026.06.01", "2026.06.30");
        EXPECT_DOUBLE_EQ(cover.factor, c.factor) << c.from << " " << c.to;
        EXPECT_EQ(cover.from, c.coveredFrom);
        EXPECT_EQ(cover.to, c.coveredTo);
    }
}

TEST_F(SeriesInvoicingTest, PrototypesAreTheContractsRunningInThePeriod) {
    const std::vector<SeriesPrototype> list =
        LoadSeriesPrototypes(td, 7, "2026.06.01", "2026.06.30");
    Lines numbers;
    for (const SeriesPrototype& p : list) numbers.push_back(p.number);
    EXPECT_EQ(numbers, (Lines{"P1", "P2", "P3"}));
    EXPECT_EQ(PrototypeLine(list.front()), "Alfa Építő Kft." + std::string(45, ' ') +
                                               " 2026.01.01 -> " + std::string(10, ' ') +
                                               "    12000 HUF");
}

TEST_F(SeriesInvoicingTest, JuneRunEndToEnd) {
    const SeriesRun run = juneRun();
    const int lastInvoice = counter("VNAGYKER").last;
    const SeriesPreparation prepared = prepare(run);
    EXPECT_EQ(prepared.drafts, 3);
    EXPECT_FALSE(prepared.stopped);

    // Béta from the 16th: half of everything, the covered half as its period.
    EXPECT_EQ(draftValue("V000002", "NETTOERT"), "6000");
    EXPECT_EQ(draftValue("V000002", "BRUTTOERT"), "7620");
    EXPECT_EQ(draftValue("V000002", "ELSZTOL"), "2026.06.16");
    EXPECT_EQ(draftValue("V000002", "ELSZIG"), "2026.06.30");
    EXPECT_EQ(column("select L.MENNYISEG from FORGSOR L join FORGFEJ F on F.TIPUS = L.TIPUS and "
                     "F.BIZONYLAT = L.BIZONYLAT where F.TIPUS = 'EB0' and F.UGYFELKOD = "
                     "'V000002' order by L.TETELSOR"),
              (Lines{"5", "2"}));
    EXPECT_EQ(draftValue("V000001", "NETTOERT"), "12000");
    EXPECT_EQ(draftValue("V000001", "RAKTAR"), "EBN");
    EXPECT_EQ(draftValue("V000001", "PROJECT"), "8");
    EXPECT_EQ(draftValue("V000001", "JUZER"), "ADM");
    EXPECT_EQ(draftValue("V000001", "SZERZODES"), "Szerződés V000001");
    EXPECT_EQ(draftValue("V000001", "UGYFELUTCA"), "Bartók Béla út 12.  ");
    // 8 days after 1 July; Béta's 3 days end on a Saturday and move to Monday.
    EXPECT_EQ(draftValue("V000001", "FIZHATIDO"), "2026.07.09");
    EXPECT_EQ(draftValue("V000002", "FIZHATIDO"), "2026.07.06");
    EXPECT_EQ(draftValue("V000001", "TELJKELT"), "2026.06.30");
    // Kovács was performed on its due date, so the draft is too (10 days: 11 July, a Saturday).
    EXPECT_EQ(draftValue("V000003", "TELJKELT"), "2026.07.13");
    EXPECT_EQ(draftValue("S000002", "NETTOERT"), "<none>");

    struct Call {
        std::string what, type, number;
        Lines committed;
    };
    std::vector<Call> calls;
    const auto seen = [this](const std::string& type, const std::string& number) {
        return committed("select PROJECT from FORGFEJ where TIPUS = '" + type +
                         "' and BIZONYLAT = '" + number + "'");
    };
    core::OnlineInvoiceServices online;
    online.MustReportOnline = [](core::Td&, std::string_view, std::string_view) { return true; };
    // The first file cannot be written: it is recorded as still to report and the run goes
    // on with the rest.
    online.WriteOnlineInvoiceXml = [&](core::Td&, std::string_view type, std::string_view number,
                                       int, bool) {
        calls.push_back({"online", std::string(type), std::string(number),
                         seen(std::string(type), std::string(number))});
        if (calls.size() == 1) throw std::runtime_error("A mappa nem írható.");
    };
    online.MarkOnlineReportPending = [&](core::Td&, std::string_view type, std::string_view number,
                                         int, std::string_view reason) {
        calls.push_back({"pending " + std::string(reason), std::string(type), std::string(number),
                         seen(std::string(type), std::string(number))});
    };
    core::OnlineInvoiceServicesInstallation onlineInstalled(online);
    std::vector<int> copies;
    DocumentPrintingServices printing;
    printing.SetPrintOptions = [&](core::Td&, int count, bool voucher) {
        copies.push_back(voucher ? -count : count);
    };
    printing.PrintDocument = [&](core::Td&, const std::string& type, const std::string& number,
                                 bool, int) {
        calls.push_back({"print", type, number, seen(type, number)});
        return 1;
    };
    DocumentPrintingInstallation printingInstalled(printing);
    db::Query drafts(td.db1, "q_proto");
    const SeriesFinalization done = FinalizeSeriesDrafts(td, run, drafts, true);
    ASSERT_EQ(done.invoices.size(), 3u);
    EXPECT_FALSE(done.stopped);
    EXPECT_TRUE(drafts.IsEmpty());

    Lines expected;
    for (const SeriesInvoice& invoice : done.invoices) {
        EXPECT_EQ(invoice.type, "EBN");
        expected.push_back(invoice.number);
    }
    EXPECT_EQ(column("select BIZONYLAT from FORGFEJ where PROJECT = 8 and TIPUS = 'EBN' and "
                     "SZAMLASZAM = BIZONYLAT order by SORSZAM"),
              expected);
    EXPECT_EQ(column("select min(SORSZAM) || ' ' || max(SORSZAM) from FORGFEJ where PROJECT = 8"),
              (Lines{std::to_string(lastInvoice + 1) + " " + std::to_string(lastInvoice + 3)}));
    EXPECT_EQ(column("select count(*) from FORGSOR where TIPUS = 'EBN' and BIZONYLAT in ('" +
                     expected[0] + "', '" + expected[1] + "', '" + expected[2] + "')"),
              (Lines{"6"}));
    EXPECT_EQ(column("select NEV from SOROZAT where KOD = 8"), (Lines{"2026 június havi díj"}));
    EXPECT_EQ(column("select count(*) from FORGFEJ where TIPUS = 'EB0'"), (Lines{"0"}));
    // Every invoice is reported, Kovács's too, though he pays no VAT; each call saw its invoice
    // stored, and the file that failed left its invoice recorded as still to report.
    Lines order;
    for (const Call& call : calls) {
        order.push_back(call.what + " " + call.number);
        EXPECT_EQ(call.committed, (Lines{"8"})) << call.what << " " << call.number;
    }
    EXPECT_EQ(order, (Lines{"online " + expected[0], "pending A mappa nem írható. " + expected[0],
                            "print " + expected[0], "online " + expected[1], "print " + expected[1],
                            "online " + expected[2], "print " + expected[2]}));
    EXPECT_EQ(reports.size(), 1u);
    reports.clear();
    // The customers' copies (the company sets none), and no cash voucher with any.
    EXPECT_EQ(copies, (std::vector<int>{3, 3, 3}));

    messages.clear();
    FinalizeSeriesDrafts(td, run, drafts, true);
    EXPECT_EQ(messages, (Lines{kNothingToFinalize}));
}

// The series run reports through the real writer: each invoice's data file is valid and states
// true figures, the private person's too.
TEST_F(SeriesInvoicingTest, EveryInvoiceOfARunIsReportedWithTrueFigures) {
    test::TempDir folders;
    const std::filesystem::path exchange = reportOnlineInto(folders);

    const SeriesRun run = juneRun();
    prepare(run);
    db::Query drafts(td.db1, "q_proto");
    const SeriesFinalization done = FinalizeSeriesDrafts(td, run, drafts, true);
    ASSERT_EQ(done.invoices.size(), 3u);
    for (const SeriesInvoice& invoice : done.invoices) {
        SCOPED_TRACE(invoice.number);
        const std::filesystem::path file =
            exchange / taxreporting::OnlineInvoiceFileName("CREATE", invoice.number);
        ASSERT_TRUE(std::filesystem::exists(file));
        const test::XsdResult valid =
            test::validateAgainstXsd(file, test::taxSchemaFolder() / "invoiceData.xsd");
        EXPECT_TRUE(valid.valid) << valid.errors;
        pugi::xml_document xml;
        ASSERT_TRUE(xml.load_file(file.c_str()));
        const Lines stored = column(
            "select NETTOERT || ' ' || BRUTTOERT from FORGFEJ where TIPUS"
            " = 'EBN' and BIZONYLAT = '" +
            invoice.number + "'");
        ASSERT_EQ(stored.size(), 1u);
        const auto space = stored.front().find(' ');
        EXPECT_EQ(test::InvoiceFigureDisagreements(
                      xml, test::StoredTotals{std::stod(stored.front().substr(0, space)),
                                              std::stod(stored.front().substr(space + 1)), 0.5}),
                  "");
    }
    const Lines privatePerson = column(
        "select BIZONYLAT from FORGFEJ where TIPUS = 'EBN' and PROJECT = 8 and UGYFELKOD ="
        " 'V000003'");
    ASSERT_EQ(privatePerson.size(), 1u);
    pugi::xml_document xml;
    ASSERT_TRUE(xml.load_file(
        (exchange / taxreporting::OnlineInvoiceFileName("CREATE", privatePerson.front())).c_str()));
    EXPECT_STREQ(xml.select_node("//customerInfo/customerVatStatus").node().child_value(),
                 "PRIVATE_PERSON");
}

TEST_F(SeriesInvoicingTest, CopiesFromCompanyElseCustomerElseTwo) {
    struct Case {
        std::string company;
        int customer, copies;
    };
    for (const Case& c :
         std::vector<Case>{{"NULL", 3, 3}, {"NULL", 0, 2}, {"0", 4, 4}, {"1", 3, 1}, {"2", 0, 2}}) {
        exec("update CEG set NYOMTPELD = " + c.company);
        core::Td::ReopenQuery(td.q_ceg);
        EXPECT_EQ(SeriesCopyCount(td, c.customer), c.copies) << c.company << " " << c.customer;
    }
}

TEST_F(SeriesInvoicingTest, PerformanceDateChoice) {
    SeriesRun run = juneRun();
    run.performanceOnDueDate = false;
    prepare(run);
    EXPECT_EQ(draftValue("V000003", "TELJKELT"), "2026.06.30");
    EXPECT_EQ(draftValue("V000003", "AFAHONAP"), "2026.06");
}

TEST_F(SeriesInvoicingTest, ClosingThrowsAwayOnlyTheUsersDrafts) {
    td.LoginUserCode = "BBB";
    prepare(juneRun());
    td.LoginUserCode = "ADM";
    messages.clear();
    EXPECT_FALSE(ConfirmSeriesPreparation(td, juneRun(), ""));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("BBB"), std::string::npos) << messages[0];
    DeleteSeriesDrafts(td, "ADM");
    EXPECT_EQ(column("select count(*) from FORGFEJ where TIPUS = 'EB0' and JUZER = 'BBB'"),
              (Lines{"3"}));
    db::Query drafts(td.db1, "q_proto");
    OpenSeriesDrafts(drafts, "ADM");
    EXPECT_TRUE(drafts.IsEmpty());

    td.LoginUserCode = "BBB";
    DeleteSeriesDrafts(td, "BBB");
    EXPECT_EQ(column("select count(*) from FORGFEJ where TIPUS = 'EB0'"), (Lines{"0"}));
    EXPECT_EQ(column("select count(*) from FORGSOR where TIPUS = 'EB0'"), (Lines{"0"}));
    EXPECT_TRUE(ConfirmSeriesPreparation(td, juneRun(), ""));
}

TEST_F(SeriesInvoicingTest, BusyCounterGivenUpWritesNothingHalf) {
    setCounter(CounterOfDocType(td, "EB0"), 0, "MÁSIK GÉP");
    answers = {1};  // "Megszakít"
    const SeriesPreparation prepared = prepare(juneRun());
    EXPECT_TRUE(prepared.stopped);
    EXPECT_EQ(prepared.drafts, 0);
    EXPECT_EQ(messages, (Lines{kNoNumberNow}));
    EXPECT_EQ(column("select count(*) from FORGFEJ where TIPUS = 'EB0' or BIZONYLAT = '-1'"),
              (Lines{"0"}));
    EXPECT_EQ(column("select count(*) from FORGSOR where TIPUS = 'EB0' or BIZONYLAT = '-1'"),
              (Lines{"0"}));

    setCounter(CounterOfDocType(td, "EB0"), 0);
    prepare(juneRun());
    setCounter("VNAGYKER", counter("VNAGYKER").last, "MÁSIK GÉP");
    answers = {0, 1};  // start, then "Megszakít"
    messages.clear();
    db::Query drafts(td.db1, "q_proto");
    const SeriesFinalization done = FinalizeSeriesDrafts(td, juneRun(), drafts, false);
    EXPECT_TRUE(done.stopped);
    EXPECT_TRUE(done.invoices.empty());
    EXPECT_EQ(messages, (Lines{kNoNumberNow}));
    EXPECT_EQ(column("select count(*) from FORGFEJ where TIPUS = 'EB0'"), (Lines{"3"}));
    EXPECT_EQ(column("select count(*) from FORGFEJ where BIZONYLAT = '-1'"), (Lines{"0"}));
    EXPECT_EQ(column("select count(*) from SOROZAT where KOD = 8"), (Lines{"0"}));
}

// The same user finalizes at two desks: the second desk's list was read before the first desk
// turned the drafts into invoices. Each draft becomes one invoice under one number; the second
// desk finds the drafts gone where it writes and draws no number for them.
TEST_F(SeriesInvoicingTest, DraftsFinalizedMeanwhileAtAnotherDeskAreNotNumberedAgain) {
    const SeriesRun run = juneRun();
    prepare(run);
    const int lastInvoice = counter("VNAGYKER").last;
    core::Td other;
    other.db1.setSettings(td.db1.settings());
    other.db1.connect();
    test::settleNumberingSession(other, "ADMIN");
    other.LoginUserCode = td.LoginUserCode;
    SeriesFinalization theirs;
    bool asked = false;
    // While this desk asks whether to start, its list read, the other desk finalizes.
    core::ChoiceAskerInstallation asker([&](const std::string&, int, const core::TmsgButtons&) {
        if (!asked) {
            asked = true;
            db::Query drafts(other.db1, "q_proto");
            theirs = FinalizeSeriesDrafts(other, run, drafts, false);
        }
        return 0;
    });
    db::Query drafts(td.db1, "q_proto");
    const SeriesFinalization mine = FinalizeSeriesDrafts(td, run, drafts, false);
    EXPECT_EQ(theirs.invoices.size(), 3u);
    EXPECT_TRUE(mine.invoices.empty());
    EXPECT_FALSE(mine.stopped);
    EXPECT_EQ(counter("VNAGYKER").last, lastInvoice + 3);
    EXPECT_EQ(column("select count(*) from FORGFEJ where PROJECT = 8 and TIPUS = 'EBN'"),
              (Lines{"3"}));
    EXPECT_EQ(column("select count(*) from FORGFEJ where TIPUS = 'EB0'"), (Lines{"0"}));
    EXPECT_TRUE(reports.empty());
}

TEST_F(SeriesInvoicingTest, VatCodeReplacedBeforeTheDraftsDate) {
    exec("update SZ_ADO set DATUMIG = '2026.06.14', MILETT = '30' where KOD = '27'");
    exec(
        "insert into SZ_ADO (KOD, NEV, ERTEK, DATUMTOL, KATEGORIA) values ('30', "
        "'Általános kulcs 30%', 0.30, '2026.06.15', 'S')");
    prepare(juneRun());
    EXPECT_EQ(column("select distinct L.AFAKULCS || ' ' || cast(L.AFASZORZO * 100 as integer) from "
                     "FORGSOR L where "
                     "L.TIPUS = 'EB0'"),
              (Lines{"30 30"}));
    // Béta's lines at half quantity and the new rate: (5 × 1000 + 2 × 500) × 1.3.
    EXPECT_EQ(draftValue("V000002", "BRUTTO"), "7800");
    EXPECT_EQ(draftValue("V000002", "BRUTTOFT"), "7800");
    EXPECT_EQ(draftValue("V000002", "BRUTTOERT"), "7800");
    EXPECT_EQ(draftValue("V000001", "BRUTTO"), "15600");
}

TEST_F(SeriesInvoicingTest, NewCustomerDraftCarriesTheLastDraftsValues) {
    exec(
        "update UGYFEL set SZERZTOL = '2026.06.21', SZKOMMENT = 'Új szerződés', FIZHATIDO = 5 "
        "where KOD = 'S000001'");
    SeriesRun run = juneRun();
    run.addNewCustomers = true;
    const SeriesPreparation prepared = prepare(run);
    // Béta's contract starts in June too, so it gets a new-customer draft besides its own.
    EXPECT_EQ(prepared.drafts, 5);
    EXPECT_EQ(draftValue("S000001", "FIZMOD || ' ' || DEVIZANEM || ' ' || TELEPHELY"), "2 HUF 01");
    EXPECT_EQ(draftValue("S000001", "ELSZTOL || ' ' || ELSZIG"), "2026.06.21 2026.06.30");
    EXPECT_EQ(draftValue("S000001", "FIZHATIDO || ' ' || TELJKELT"), "2026.07.06 2026.07.06");
    EXPECT_EQ(draftValue("S000001", "UGYFELNEV || '|' || SZERZODES || '|' || RAKTAR"),
              "Gamma Szerszám Zrt.|Új szerződés|EBN");
    // 10 of 30 days: a third of the template's 12000 net, rounded to 0.33.
    EXPECT_EQ(draftValue("S000001", "NETTOERT"), "3960");
    EXPECT_EQ(column("select cast(L.MENNYISEG * 100 as integer) from FORGSOR L join FORGFEJ F on "
                     "F.TIPUS = L.TIPUS and F.BIZONYLAT = L.BIZONYLAT where F.TIPUS = 'EB0' and "
                     "F.UGYFELKOD = 'S000001' order by L.TETELSOR"),
              (Lines{"330", "132"}));
}

// Series invoices made from invoices the entry store wrote: a euro invoice to Gamma of 10 x 10
// EUR at 27 % issued on 31 May at 380, and a collective invoice to Delta of two delivery
// notes. Rates of 380 from 1 May and 400 from 15 June are recorded (the rate table is kept in
// its master form; no routine of the logic writes a rate).
class SeriesFromStoredInvoicesTest : public SeriesInvoicingTest {
  protected:
    SeriesFromStoredInvoicesTest() {
        exec(
            "insert into ARFOLYAM (DEVIZANEM, MIKORTOL, FTERTEK) values ('EUR', '2026.05.01', "
            "380)");
        exec(
            "insert into ARFOLYAM (DEVIZANEM, MIKORTOL, FTERTEK) values ('EUR', '2026.06.15', "
            "400)");
        contract("S000001", "2026.01.01", "");
        contract("S000002", "2025.01.01", "");
        test::StoredDocuments docs(td);
        euro =
            docs.store({.type = "EBD",
                        .customer = "S000001",
                        .date = "2026.05.31",
                        .columns = {{"DEVIZANEM", "EUR"}, {"ARFOLYAM", "380"}, {"PROJECT", "7"}}},
                       {{.article = "S001", .quantity = 10, .price = 10}});
        collective = docs.store({.type = "EBN",
                                 .customer = "S000002",
                                 .date = "2026.05.31",
                                 .columns = {{"GYUJTOSZAMLA", "I"},
                                             {"SZALLEVSZ", "26S0001,26S0002,"},
                                             {"PROJECT", "7"}}},
                                {{.article = "S001", .quantity = 2, .price = 1000}});
        td.LoginUserCode = "ADM";
    }
    // The prototypes of the June run, only those given checked.
    std::vector<SeriesPrototype> only(const Lines& numbers) {
        std::vector<SeriesPrototype> list = LoadSeriesPrototypes(td, 7, "2026.06.01", "2026.06.30");
        for (SeriesPrototype& p : list)
            p.checked = std::find(numbers.begin(), numbers.end(), p.number) != numbers.end();
        return list;
    }
    Lines draftLines(const std::string& customer) {
        return column(
            "select cast(L.MENNYISEG as numeric(9,2)) || ' ' || cast(L.INPUTAR as numeric(9,2)) "
            "|| ' ' || cast(L.NETTOAR as numeric(9,2)) || ' ' || cast(L.NETTO as numeric(9,2)) || "
            "' ' || cast(L.AFA as numeric(9,2)) || ' ' || coalesce(L.EREDET_BIZ, '-') from FORGSOR "
            "L join FORGFEJ F on F.TIPUS = L.TIPUS and F.BIZONYLAT = L.BIZONYLAT where F.TIPUS = "
            "'EB0' and F.UGYFELKOD = '" +
            customer + "' order by L.TETELSOR");
    }
    // Rate, currency net and gross, forint net and gross, payable of the customer's draft.
    std::string draftTotals(const std::string& customer) {
        return draftValue(customer,
                          "cast(ARFOLYAM as numeric(9,2)) || ' ' || cast(NETTOERT as "
                          "numeric(9,2)) || ' ' || cast(BRUTTOERT as numeric(9,2)) || ' ' || "
                          "cast(NETTOFT as numeric(9,2)) || ' ' || cast(BRUTTOFT as numeric(9,2)) "
                          "|| ' ' || cast(BRUTTO as numeric(9,2))");
    }

    // The run's one draft finalised and reported through the real writer into a folder of the
    // test; its number (empty when the run made another count of invoices or its file is
    // missing or invalid), its file loaded into xml.
    std::string finalizeReported(const SeriesRun& run, pugi::xml_document& xml) {
        const std::filesystem::path exchange = reportOnlineInto(folders_);
        db::Query drafts(td.db1, "q_proto");
        const SeriesFinalization done = FinalizeSeriesDrafts(td, run, drafts, false);
        if (done.invoices.size() != 1) return {};
        const std::string number = done.invoices.front().number;
        const std::filesystem::path file =
            exchange / taxreporting::OnlineInvoiceFileName("CREATE", number);
        const test::XsdResult valid =
            test::validateAgainstXsd(file, test::taxSchemaFolder() / "invoiceData.xsd");
        EXPECT_TRUE(valid.valid) << valid.errors;
        return valid.valid && xml.load_file(file.c_str()) ? number : std::string();
    }

    std::string euro, collective;

  private:
    test::TempDir folders_;
};

// The euro invoice's draft for June (performed on its due date, 1 July, as the prototype was) is
// priced at that day's 400, not at the prototype's 380: 100 EUR, 127 EUR gross; 40 000 Ft net
// and 10 800 Ft VAT. Finalised and reported, its file states the same, and so does the VAT
// listing of July.
TEST_F(SeriesFromStoredInvoicesTest, AEuroSeriesInvoiceTakesTheRateOfItsOwnDate) {
    const SeriesRun run = juneRun();
    const SeriesPreparation prepared = PrepareSeriesDrafts(td, run, only({euro}));
    ASSERT_EQ(prepared.drafts, 1);
    EXPECT_EQ(draftTotals("S000001"), "400.00 100.00 127.00 40000.00 50800.00 127.00");
    EXPECT_EQ(draftLines("S000001"), Lines{"10.00 10.00 4000.00 40000.00 10800.00 -"});

    pugi::xml_document xml;
    const std::string number = finalizeReported(run, xml);
    ASSERT_FALSE(number.empty());
    EXPECT_EQ(test::InvoiceFigureDisagreements(xml, test::StoredTotals{100, 127, 0}), "");
    const auto at = [&xml](const char* path) {
        return std::string(xml.select_node(path).node().child_value());
    };
    EXPECT_EQ(at("//invoiceDetail/exchangeRate"), "400");
    EXPECT_EQ(at("//summaryNormal/invoiceNetAmountHUF"), "40000");
    EXPECT_EQ(at("//summaryNormal/invoiceVatAmountHUF"), "10800");

    taxreporting::AfalistaWorkTable work(td);
    work.Compute({.From = "2026.07", .To = "2026.07", .Types = {"EBD"}});
    db::Query listed(td.db1, "q_afalista_sorozat");
    work.Open(listed);
    Lines rows;
    for (; !listed.Eof(); listed.Next())
        rows.push_back(listed.FieldByName("BIZONYLAT").AsString() + " " +
                       text::trim(listed.FieldByName("AFAKULCS").AsString()) + " " +
                       std::to_string(static_cast<int>(listed.FieldByName("ALAP").AsFloat())) +
                       " " + std::to_string(static_cast<int>(listed.FieldByName("AFA").AsFloat())));
    EXPECT_EQ(rows, Lines{number + " 27 40000 10800"});
}

// Béta's contract starts on 16 June: from the euro invoice as the run's template his draft is
// half of it in euros, 50 EUR net and 63.50 EUR gross, at the rate of his draft's date (400):
// 20 000 Ft net, 25 400 Ft gross. The template's forint sums never stand for euros.
TEST_F(SeriesFromStoredInvoicesTest, ANewCustomerFromAEuroTemplateIsInvoicedInEuros) {
    SeriesRun run = juneRun();
    run.addNewCustomers = true;
    const SeriesPreparation prepared = PrepareSeriesDrafts(td, run, only({euro}));
    ASSERT_EQ(prepared.drafts, 2);
    EXPECT_EQ(draftValue("V000002", "DEVIZANEM"), "EUR");
    EXPECT_EQ(draftTotals("V000002"), "400.00 50.00 63.50 20000.00 25400.00 63.50");
    EXPECT_EQ(draftLines("V000002"), Lines{"5.00 10.00 4000.00 20000.00 5400.00 -"});
}

// A series invoice made from a collective invoice is an ordinary invoice of its own: no notes
// in its header or lines, reported as a normal invoice naming none.
TEST_F(SeriesFromStoredInvoicesTest, ASeriesInvoiceFromACollectiveInvoiceIsNotCollective) {
    const SeriesRun run = juneRun();
    ASSERT_EQ(PrepareSeriesDrafts(td, run, only({collective})).drafts, 1);
    EXPECT_EQ(draftValue("S000002", "GYUJTOSZAMLA || '|' || coalesce(SZALLEVSZ, '')"), "N|");
    EXPECT_EQ(draftLines("S000002"), Lines{"2.00 1000.00 1000.00 2000.00 540.00 -"});
    pugi::xml_document xml;
    ASSERT_FALSE(finalizeReported(run, xml).empty());
    EXPECT_EQ(test::InvoiceFigureDisagreements(xml, test::StoredTotals{2000, 2540, 0.5}), "");
    EXPECT_STREQ(xml.select_node("//invoiceDetail/invoiceCategory").node().child_value(), "NORMAL");
    EXPECT_FALSE(xml.select_node("//conventionalInvoiceInfo/deliveryNotes"));
}

// An invoice of the series stored again (its second version bills 3.5 where the first billed 2)
// is one prototype, and the run bills what its version in force states: the first version
// listed beside it billed the customer twice, once at the superseded quantity.
TEST_F(SeriesFromStoredInvoicesTest, AnInvoiceStoredAgainIsOnePrototypeOfItsVersionInForce) {
    test::StoredDocuments(td).storeVersion({.type = "EBN",
                                            .customer = "S000002",
                                            .date = "2026.05.31",
                                            .columns = {{"PROJECT", "7"}}},
                                           collective, 2,
                                           {{.article = "S001", .quantity = 3.5, .price = 1000}});
    td.LoginUserCode = "ADM";
    Lines listed;
    for (const SeriesPrototype& p : LoadSeriesPrototypes(td, 7, "2026.06.01", "2026.06.30"))
        if (p.number == collective) listed.push_back(p.number + "/" + std::to_string(p.version));
    EXPECT_EQ(listed, Lines{collective + "/2"});
    ASSERT_EQ(PrepareSeriesDrafts(td, juneRun(), only({collective})).drafts, 1);
    EXPECT_EQ(draftLines("S000002"), Lines{"3.50 1000.00 1000.00 3500.00 945.00 -"});
}

// An invoice of the series still in entry at another desk (its header and line written) is no
// prototype of the run, and a draft invoice (EB0) typed in the entry and not yet stored is none
// of the user's series drafts to finalise or throw away.
TEST_F(SeriesFromStoredInvoicesTest, DocumentsStillInEntryAreNeitherPrototypesNorSeriesDrafts) {
    const auto prototypes = [this] {
        Lines numbers;
        for (const SeriesPrototype& p : LoadSeriesPrototypes(td, 7, "2026.06.01", "2026.06.30"))
            numbers.push_back(p.number);
        return numbers;
    };
    const Lines stored = prototypes();
    ASSERT_NE(std::find(stored.begin(), stored.end(), euro), stored.end());
    test::EntryStore invoice(td), eb0(td);
    for (const auto& [entry, type] : {std::pair{&invoice, "EBN"}, std::pair{&eb0, "EB0"}})
        test::OpenDraft(*entry, type, "S000001", "2026.06.02", {{"S001", 1, 500}},
                        {{"PROJECT", "7"}, {"JUZER", "ADM"}});
    EXPECT_EQ(prototypes(), stored);
    db::Query drafts(td.db1, "q_drafts");
    OpenSeriesDrafts(drafts, "ADM");
    EXPECT_TRUE(drafts.Eof());
    // Throwing the user's series drafts away leaves the one in entry to its desk.
    DeleteSeriesDrafts(td, "ADM");
    EXPECT_EQ(column("select count(*) from FORGFEJ where TIPUS = 'EB0' and BIZONYLAT = '" +
                     eb0.doc.tempNumber + "'"),
              Lines{"1"});
    EXPECT_EQ(column("select count(*) from FORGSOR where TIPUS = 'EB0' and BIZONYLAT = '" +
                     eb0.doc.tempNumber + "'"),
              Lines{"1"});
    eb0.leave();
    invoice.leave();
}

TEST_F(SeriesInvoicingTest, NewCustomersNeedAPrototypeOfTheRun) {
    exec("update UGYFEL set SZERZTOL = '2026.06.21' where KOD = 'S000001'");
    SeriesRun run = juneRun();
    run.addNewCustomers = true;
    const SeriesPreparation prepared = PrepareSeriesDrafts(td, run, {});
    EXPECT_EQ(prepared.drafts, 0);
    EXPECT_TRUE(prepared.newCustomersSkipped);
    EXPECT_EQ(messages, (Lines{kNoTemplateForNewCustomers}));
    EXPECT_EQ(column("select count(*) from FORGFEJ where TIPUS = 'EB0'"), (Lines{"0"}));
}

}  // namespace
