#include <gtest/gtest.h>

#include <QDateTime>

#include <string>
#include <utility>
#include <vector>

#include "core/altproc.h"
#include "core/onlineinvoice.h"
#include "navonlinefixture.h"
#include "platform/db/errors.h"
#include "platform/db/statement.h"
#include "platform/text/datetimeformat.h"
#include "storedhistory.h"
#include "taxreporting/navnaplo.h"
#include "taxreporting/navonline.h"
#include "taxreporting/navonlinemonitor.h"
#include "taxreporting/taxreportingregistration.h"

using namespace zerib;

namespace {

using PendingSummary = test::NavOnlineTest;

TEST_F(PendingSummary, CountsStuckInvoiceFilesButNoCompanionAndNothingOfToday) {
    const QDateTime now = QDateTime::currentDateTime();
    const QDateTime yesterday = now.addDays(-1);
    const QDateTime longAgo = now.addDays(-400);
    const std::vector<std::pair<const char*, QDateTime>> files = {
        {"CREATE_A1.XML", now},
        {"CREATE_A2.xml", yesterday},
        {"STORNO_A3.XML", longAgo},
        {"CREATE_A2__manageInvoice.xml", yesterday},
        {"CREATE_A4.txt", yesterday},
        {"SEND/CREATE_B1.XML", yesterday},
        {"SEND/CREATE_B1__manageInvoiceQuery.XML", yesterday},
        {"SEND/CREATE_B2.XML", now},
        {"BAD/CREATE_C1.XML", now},
        {"BAD/MODIFY_C2.xml", longAgo},
        {"BAD/MODIFY_C2__queryInvoiceresponse.XML", longAgo},
        {"BAD/SOLVED/CREATE_C3.XML", longAgo},
        {"BADTAX/CREATE_D1.XML", now},
        {"DONE/CREATE_E1.XML", longAgo},
        {"TEMP/CREATE_F1.XML", longAgo},
    };
    for (const auto& [name, modified] : files) test::writeFile(exchange / name, modified);
    test::writeFile(work / "CREATE_G1.XML", longAgo);

    EXPECT_EQ(taxreporting::PendingSummary(td, core::TodayText()),
              "Elküldésre vár 2 db. számla\r"
              "Elfogadásra vár 1 db. számla\r"
              "Elutasított 2 db. számla\r"
              "Hibás vevő adószámú 1 db. számla\r");
    // Seen from tomorrow, today's files are stuck too.
    const std::string tomorrow = now.addDays(1).toString("yyyy.MM.dd").toStdString();
    EXPECT_EQ(taxreporting::PendingSummary(td, tomorrow),
              "Elküldésre vár 3 db. számla\r"
              "Elfogadásra vár 2 db. számla\r"
              "Elutasított 2 db. számla\r"
              "Hibás vevő adószámú 1 db. számla\r");
}

TEST_F(PendingSummary, IsEmptyWhenNothingIsStuckOrNoExchangeFolderIsKnown) {
    EXPECT_EQ(taxreporting::PendingSummary(td, core::TodayText()), "");
    EXPECT_EQ(taxreporting::PendingSummaryForQuestion(td, core::TodayText()), "");
    // Without an exchange folder the current folder's files are nobody's invoices.
    test::setReportingSettings(td, "2020.01.01", "");
    const test::CurrentFolder inWork{work};
    test::writeFile(work / "CREATE_A1.XML", QDateTime::currentDateTime().addDays(-3));
    test::writeFile(work / "BAD/CREATE_A2.XML", QDateTime::currentDateTime().addDays(-3));
    EXPECT_EQ(taxreporting::PendingSummary(td, core::TodayText()), "");
}

// Invoices of the stored quarter (storedhistory) recorded as stored without their data file.
using PendingJournal = test::StoredHistoryTest;

TEST_F(PendingJournal, InvoicesStoredWithoutTheirFileAreCountedUntilTheFileIsWritten) {
    const test::StoredHistory& h = history;
    const auto invoiceNumber = [this](const std::string& number) {
        const std::vector<std::string> c = column(
            "SELECT SZAMLASZAM FROM FORGFEJ WHERE TIPUS = 'EBN' AND AKTIV = 'I' AND BIZONYLAT = '" +
            number + "'");
        return c.empty() ? std::string() : c.front();
    };
    td.LoginUserCode = "VNT";
    // The stores reach the journal through the core's interface once it is registered.
    const core::OnlineInvoiceServicesInstallation keep{core::onlineInvoiceServices()};
    taxreporting::RegisterOnlineInvoiceServices();
    const std::string before = text::formatDateTime("yyyy.mm.dd hh:nn:ss", text::now());
    core::MarkOnlineReportPending(td, "EBN", h.janAlfa, 1, "Igen, majd bevallom kézzel.");
    core::MarkOnlineReportPending(td, "EBN", h.febAlfa, 2, std::string(300, 'x'));
    // A second failed attempt at the same version is still one invoice.
    core::MarkOnlineReportPending(td, "EBN", h.febAlfa, 2, "újra");

    db::Statement rows(td.db1,
                       "SELECT ID, IDOPONT, JUZER, TIPUS, BIZONYLAT, VERZIO, SZAMLASZAM, ESEMENY,"
                       " SZOVEG, RENDEZVE FROM NAVNAPLO ORDER BY ID");
    rows.open();
    ASSERT_TRUE(rows.fetch());
    EXPECT_GT(rows.value("ID").asInteger(), 0);
    EXPECT_GE(rows.value("IDOPONT").asString(), before);
    EXPECT_EQ(rows.value("IDOPONT").asString().size(), 19u);
    EXPECT_EQ(rows.value("JUZER").asString(), "VNT");
    EXPECT_EQ(rows.value("TIPUS").asString(), "EBN");
    EXPECT_EQ(rows.value("BIZONYLAT").asString(), h.janAlfa);
    EXPECT_EQ(rows.value("VERZIO").asInteger(), 1);
    EXPECT_EQ(rows.value("SZAMLASZAM").asString(), invoiceNumber(h.janAlfa));
    EXPECT_FALSE(rows.value("SZAMLASZAM").asString().empty());
    EXPECT_EQ(rows.value("ESEMENY").asString(), "NINCSXML");
    EXPECT_EQ(rows.value("SZOVEG").asString(), "Igen, majd bevallom kézzel.");
    EXPECT_EQ(rows.value("RENDEZVE").asString(), "N");
    ASSERT_TRUE(rows.fetch());
    EXPECT_EQ(rows.value("VERZIO").asInteger(), 2);
    EXPECT_EQ(rows.value("SZAMLASZAM").asString(), invoiceNumber(h.febAlfa));
    EXPECT_EQ(rows.value("SZOVEG").asString(), std::string(250, 'x'));
    rows.close();

    EXPECT_EQ(taxreporting::PendingSummary(td, core::TodayText()),
              "XML fájl nélkül tárolt 2 db. számla\r");
    taxreporting::SettleOnlineReportPending(td, "EBN", h.febAlfa, 2);
    EXPECT_EQ(taxreporting::PendingSummary(td, core::TodayText()),
              "XML fájl nélkül tárolt 1 db. számla\r");
    taxreporting::SettleOnlineReportPending(td, "EBN", h.janAlfa, 1);
    EXPECT_EQ(taxreporting::PendingSummary(td, core::TodayText()), "");
}

// The monitor finds an invoice by the number its data file prints. An invoice stored again as
// its second version (febAlfa) is one invoice under that number: its version in force is the
// one written again and named in the journal, not "no such invoice".
TEST_F(PendingJournal, TheMonitorFindsAnInvoiceOfTwoVersionsAtItsVersionInForce) {
    const test::StoredHistory& h = history;
    const auto printed = [this](const std::string& number) {
        return column(
                   "SELECT FIRST 1 SZAMLASZAM FROM FORGFEJ WHERE TIPUS = 'EBN' AND BIZONYLAT = '" +
                   number + "'")
            .front();
    };
    struct Case {
        std::string number;
        int version;
    };
    for (const Case& c : {Case{h.febAlfa, 2}, Case{h.janAlfa, 1}}) {
        SCOPED_TRACE(c.number);
        const auto found = taxreporting::FindInvoiceByNumber(td, printed(c.number));
        ASSERT_TRUE(found.has_value());
        EXPECT_EQ(found->type, "EBN");
        EXPECT_EQ(found->number, c.number);
        EXPECT_EQ(found->version, c.version);
    }
    EXPECT_FALSE(taxreporting::FindInvoiceByNumber(td, "NINCS-ILYEN").has_value());

    taxreporting::RecordMonitorDecision(td, "UJRAKULD", printed(h.febAlfa), "CREATE");
    EXPECT_EQ(column("SELECT TIPUS || '|' || BIZONYLAT || '|' || VERZIO FROM NAVNAPLO"),
              std::vector<std::string>{"EBN|" + h.febAlfa + "|2"});
}

TEST_F(PendingSummary, RegistrationPutsTheDataFileWriterInPlace) {
    const core::OnlineInvoiceServicesInstallation keep{core::onlineInvoiceServices()};
    int written = 0;
    core::onlineInvoiceServices().WriteOnlineInvoiceXml =
        [&written](core::Td&, std::string_view, std::string_view, int, bool) { ++written; };
    taxreporting::RegisterOnlineInvoiceServices();
    // The registered writer, not the one before: a version that is not stored writes no file
    // and is recorded as still to report.
    EXPECT_THROW(core::WriteOnlineInvoiceXml(td, "EBN", "S000012", 1, false), SilentAbort);
    EXPECT_EQ(written, 0);
    EXPECT_EQ(taxreporting::CountUnreportedInvoices(td), 1);
    exec("UPDATE SZ_BIZTIP SET NAVONLINE = 'I' WHERE KOD = 'EBN'");
    EXPECT_TRUE(core::MustReportOnline(td, "EBN", core::TodayText()));
    int status = 99;
    EXPECT_TRUE(core::CheckOnlineInvoiceFolders(td, status));
    EXPECT_EQ(status, 0);
}

TEST_F(PendingSummary, ADatabaseWithoutTheJournalGetsItWhenConnected) {
    // A document written before the order of writing was kept stays without a place in it: an
    // invoice stored before the journal's objects are dropped, as a database from before them.
    test::StoredDocuments docs{td};
    const std::string before = docs.store({}, {{"A001", 1, 1000}});
    // The stored invoice keeps the place its header took when the entry first wrote it.
    EXPECT_NE(column("SELECT COALESCE(IRASREND, 0) FROM FORGFEJ WHERE TIPUS = 'EBN' AND"
                     " BIZONYLAT = '" + before + "'"),
              std::vector<std::string>{"0"});
    for (const char* drop : {"DROP TRIGGER NAVNAPLO_ID", "DROP TABLE NAVNAPLO",
                             "DROP GENERATOR GEN_NAVNAPLO", "DROP TRIGGER FORGFEJ_IRASREND",
                             "ALTER TABLE FORGFEJ DROP IRASREND", "DROP GENERATOR GEN_IRASREND"})
        ddl(drop);
    td.db1.reconnect();
    EXPECT_FALSE(td.TableExists("NAVNAPLO"));
    EXPECT_FALSE(taxreporting::HasWritingOrder(td));

    taxreporting::AddOnlineReportJournal(td);
    td.db1.reconnect();
    EXPECT_TRUE(td.TableExists("NAVNAPLO"));
    EXPECT_TRUE(taxreporting::HasWritingOrder(td));
    const std::string after = docs.store({}, {{"A001", 1, 1000}});
    // The earlier invoice lost its place with the column; the later one's header took the
    // restarted order's first place when the entry wrote it under its temporary number.
    EXPECT_EQ(column("SELECT COALESCE(IRASREND, 0) FROM FORGFEJ WHERE TIPUS = 'EBN' AND"
                     " BIZONYLAT IN ('" + before + "', '" + after + "') ORDER BY BIZONYLAT"),
              (std::vector<std::string>{"0", "1"}));
    taxreporting::MarkOnlineReportPending(td, "EBN", "S000020", 1, "ok");
    EXPECT_EQ(column("SELECT ID FROM NAVNAPLO"), std::vector<std::string>{"1"});
    // Every later connect finds the journal there and leaves its rows alone.
    td.db1.reconnect();
    EXPECT_EQ(taxreporting::CountUnreportedInvoices(td), 1);
}

}  // namespace
