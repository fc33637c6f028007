// Two sites of one company, each on its own copy of the demo database: what the first site
// stores through its routines (documents, their stornos and later versions, code-table edits)
// is sent by the change export and received by the second site's import; the rows of both
// databases are then compared one by one.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "core/dat.h"
#include "core/doclock.h"
#include "documents/bizfelbase.h"
#include "documents/bizfellines.h"
#include "documents/bizfeltexts.h"
#include "exchange/adatkuldes.h"
#include "exchange/torzsimport.h"
#include "masterdata/torzs.h"
#include "numberingfixture.h"
#include "platform/db/statement.h"
#include "siterows.h"
#include "storedhistory.h"
#include "tempdir.h"

namespace zerib::test {
namespace {

class SiteReceipt : public TdFixture {
  protected:
    SiteReceipt() : docs(td) {
        // The sales invoices are handed over to the other site.
        exec("UPDATE SZ_BIZTIP SET KONYVATAD = 'I' WHERE KOD = 'EBN'");
        other.db1.setSettings(otherDb.settings());
        other.db1.connect();
        settleNumberingSession(other, "ADMIN");
    }

    // One send of this site, received by the other; the send's result.
    exchange::AdatkuldesResult sendAndReceive() {
        exchange::AdatkuldesRequest request;
        request.folder = dir.path().string();
        request.at = text::makeLocalTime(std::chrono::year{2026} / 12 / 11, 10, 20, ++sends);
        const exchange::AdatkuldesResult sent = exchange::SendChanges(td, request);
        EXPECT_EQ(sent.refused, "");
        for (const std::string& file : sent.files) {
            const exchange::TorzsimportResult got = exchange::ImportChangeScript(
                other, file, text::makeLocalTime(std::chrono::year{2026} / 12 / 12));
            EXPECT_TRUE(got.ran) << got.refused;
            EXPECT_EQ(got.rejected, 0) << file;
        }
        return sent;
    }

    void sameAtBothSites(const std::string& sql) { ExpectSameAtBothSites(td.db1, other.db1, sql); }
    // The VAT codes' list wired as the code-table editor wires it, the master-data target out of
    // reach: each change is queued.
    void editVatCodesWhileTheTargetIsAway(EditableList& list, masterdata::MirroredWrite& pending) {
        td.MasterExportDbPath = (dir.path() / "nincs" / "TORZS.FDB").string();
        list.q.BeforePost = [&pending](db::Dataset& rows) {
            pending = masterdata::MirroredWriteOf(rows);
            core::Td::PostViaUpdateSQL(rows);
        };
        list.q.AfterPost = [this, &pending](db::Dataset& rows) {
            masterdata::MirrorRow(td, "SZ_ADO", rows, pending);
        };
        list.q.BeforeDelete = [this](db::Dataset& rows) {
            masterdata::DeleteTableRow(td, rows, {"SZ_ADO", "ÁFA kulcsok"});
        };
    }
    void documentsSameAtBothSites() {
        sameAtBothSites("SELECT * FROM FORGFEJ WHERE TIPUS = 'EBN' ORDER BY BIZONYLAT, VERZIO");
        sameAtBothSites(
            "SELECT * FROM FORGSOR WHERE TIPUS = 'EBN' ORDER BY BIZONYLAT, VERZIO, TETELSOR");
    }

    StoredDocuments docs;
    TestDatabase otherDb{TestDatabase::Content::Demo};
    core::Td other;
    TempDir dir;
    int sends = 0;
};

// Prices, rates and the costs the stock posting writes arrive with every digit they have.
TEST_F(SiteReceipt, FiguresArriveToTheLastDigit) {
    // 27 490.20 EUR less 6.25 % and 1 234.5678 EUR at a rate of four decimals: the forint net
    // prices keep every digit of the product (25 772.0625 × 2.4567 = 63 314.22594375,
    // 1 234.5678 × 2.4567 = 3 032.96271426); a fractional quantity.
    const std::string number =
        docs.store({.columns = {{"DEVIZANEM", "EUR"}, {"ARFOLYAM", "2.4567"}}},
                   {{"A001", 2.5, 25772.0625}, {"B001", 0.4, 1234.5678, "1", 5}});
    EXPECT_EQ(column("SELECT NETTOAR FROM FORGSOR WHERE TIPUS = 'EBN' AND BIZONYLAT = '" + number +
                     "' ORDER BY TETELSOR"),
              (std::vector<std::string>{"63314.22594375", "3032.96271426"}));
    EXPECT_EQ(
        column("SELECT ARFOLYAM FROM FORGFEJ WHERE TIPUS = 'EBN' AND BIZONYLAT = '" + number + "'"),
        std::vector<std::string>{"2.4567"});
    EXPECT_EQ(sendAndReceive().total, 1);
    documentsSameAtBothSites();
}

// What the user records in the entry besides the lines: a handling charge and a later discount
// in the end-value form, a header text and a comment on the first line.
void RecordBesideTheLines(core::Td& td, EntryStore& entry, const std::string& charge) {
    StoreEndValueItem(td, entry, "KK", "+", charge);
    StoreEndValueItem(td, entry, "ENG", "-", "12.5");
    const int version = static_cast<int>(entry.header.FieldByName("VERZIO").AsInteger());
    const documents::LongTextKey text{entry.doc.docType, entry.doc.tempNumber, version};
    documents::StoreLongText(
        td, text, {"Szállítás két héten belül", "Köszönjük!"},
        documents::StartingLongText(td, text, {entry.doc.docType, "", 1}).stored);
    documents::StoreLineComment(td, {entry.doc.docType, entry.doc.tempNumber, version}, 10, "A001",
                                "Kérésre 'csomagolva'");
}

// Every row a document version owns arrives beside its header and lines: the end-value items,
// the header text and the line comments, of a euro invoice at a rate of four decimals, of a
// cancelled invoice and its storno, and of an invoice stored again as its second version. The
// stock the receiver posts from them is the sender's.
TEST_F(SiteReceipt, EveryRowADocumentVersionOwnsReachesTheOtherSite) {
    EntryHeader euro{.columns = {{"DEVIZANEM", "EUR"}, {"ARFOLYAM", "392.4567"}}};
    euro.inEntry = [this](EntryStore& entry) { RecordBesideTheLines(td, entry, "1.25"); };
    EntryHeader forint{};
    forint.inEntry = [this](EntryStore& entry) { RecordBesideTheLines(td, entry, "500"); };
    docs.store(euro, {{"A001", 2.5, 12.345, "1", 27}, {"B001", 3, 7.5, "1", 5}});
    const std::string cancelled = docs.store(forint, {{"A001", 2, 1000.5}, {"B001", 1, 333.3}});
    const std::string changed = docs.store(forint, {{"A001", 1, 1250}});
    EXPECT_EQ(column("SELECT COUNT(*) FROM FORGVEG WHERE TIPUS = 'EBN'"),
              std::vector<std::string>{"6"});
    EXPECT_EQ(sendAndReceive().total, 3);

    docs.storno("EBN", cancelled);
    // The second version takes what the first one owned as the entry form takes it.
    docs.storeVersion({}, changed, 2, {{"A001", 3, 1250.75}, {"A002", 1, 24700}});
    EXPECT_EQ(sendAndReceive().total, 2);

    for (const char* sql : {
             "SELECT * FROM FORGFEJ WHERE TIPUS = 'EBN' ORDER BY BIZONYLAT, VERZIO",
             "SELECT * FROM FORGSOR WHERE TIPUS = 'EBN' ORDER BY BIZONYLAT, VERZIO, TETELSOR",
             "SELECT * FROM FORGVEG WHERE TIPUS = 'EBN' ORDER BY BIZONYLAT, VERZIO, KOD",
             "SELECT * FROM FORGFEJDUMA WHERE TIPUS = 'EBN' ORDER BY BIZONYLAT, VERZIO",
             "SELECT * FROM FORGSORDUMA WHERE TIPUS = 'EBN' ORDER BY BIZONYLAT, VERZIO, "
             "TETELSOR",
             "SELECT * FROM KESZLET WHERE ARUKOD IN ('A001', 'A002', 'B001') ORDER BY ARUKOD, "
             "RAKTAR",
         })
        sameAtBothSites(sql);
}

// Master-data figures queued for the other site arrive with every digit they were stored with,
// as a change written there directly does.
TEST_F(SiteReceipt, QueuedMasterDataFiguresArriveWithEveryDigit) {
    EditableList list(td, "SZ_ADO", 1);
    masterdata::MirroredWrite pending;
    editVatCodesWhileTheTargetIsAway(list, pending);
    list.q.Append();
    list.f("KOD").SetAsString("33");
    list.f("NEV").SetAsString("Különleges kulcs");
    list.f("ERTEK").SetAsFloat(0.1875);
    list.q.Post();
    ASSERT_TRUE(list.q.Locate("KOD", std::string("33")));
    list.q.Edit();
    list.f("NEV").SetAsString("Módosított kulcs");
    list.f("ERTEK").SetAsFloat(0.0125);
    list.q.Post();
    EXPECT_EQ(column("SELECT COUNT(*) FROM TEXPORT"), std::vector<std::string>{"2"});
    EXPECT_EQ(sendAndReceive().total, 2);
    sameAtBothSites("SELECT KOD, NEV, ERTEK FROM SZ_ADO WHERE KOD = '33'");
    EXPECT_EQ(
        SiteRowsOf(other.db1, "SELECT ERTEK FROM SZ_ADO WHERE KOD = '33'").at(0).at(0).asDouble(),
        0.0125);
}

// A document cancelled, and one stored again as a new version, after the first send: the
// other site holds what this one holds, the cancelled original and the retired version too.
TEST_F(SiteReceipt, AStornoAndANewVersionAfterTheSendReachTheOtherSite) {
    const std::string cancelled = docs.store({}, {{"A001", 2, 1000}});
    const std::string changed = docs.store({}, {{"B001", 3, 750}, {"A002", 1, 24700}});
    EXPECT_EQ(sendAndReceive().total, 2);
    documentsSameAtBothSites();

    const std::string storno = docs.storno("EBN", cancelled);
    {
        EntryStore entry(td);
        entry.beginNextVersion("EBN", changed, 2);
        entry.line("B001", 4, 750);
        EXPECT_EQ(entry.store().key.bizonylat, changed);
    }
    EXPECT_EQ(column("SELECT AKTIV || STORNOJEL FROM FORGFEJ WHERE TIPUS = 'EBN' AND BIZONYLAT "
                     "IN ('" +
                     cancelled + "', '" + changed + "') ORDER BY BIZONYLAT, VERZIO"),
              (std::vector<std::string>{"IX", "NN", "IN"}));
    EXPECT_EQ(sendAndReceive().total, 2);
    documentsSameAtBothSites();
    EXPECT_EQ(SiteRowsOf(other.db1,
                         "SELECT STORNOJEL, STORNOBIZ FROM FORGFEJ WHERE TIPUS = 'EBN' "
                         "AND BIZONYLAT = '" +
                             cancelled + "'")
                  .at(0)
                  .at(1)
                  .asString(),
              storno);
}

// The code-table editor's inserts, edits (its key renamed too) and deletions reach the other
// site through the queue when the master-data target cannot be reached, and straight away when
// it can.
TEST_F(SiteReceipt, TheCodeTableEditorsChangesReachTheOtherSite) {
    EditableList list(td, "SZ_ADO", 1);
    masterdata::MirroredWrite pending;
    editVatCodesWhileTheTargetIsAway(list, pending);
    // A text left empty arrives as an empty text, as the direct write to the target writes it.
    const std::string vat =
        "SELECT KOD, NEV, ERTEK, COALESCE(DATUMTOL, ''), COALESCE(DATUMIG, ''), COALESCE(MILETT, "
        "''), "
        "COALESCE(KATEGORIA, ''), "
        "COALESCE(NTAXKOD, ''), COALESCE(NTAXSZAZ, '') FROM SZ_ADO ORDER BY KOD";
    struct Step {
        const char* name;
        std::function<void()> edit;
        const char* kinds;  // the queue's statements of the step
    };
    const Step steps[] = {
        {"new",
         [&] {
             list.q.Append();
             list.f("KOD").SetAsString("33");
             list.f("NEV").SetAsString("Különleges kulcs");
             list.f("ERTEK").SetAsFloat(0.18);
             list.q.Post();
         },
         "I"},
        {"edited",
         [&] {
             ASSERT_TRUE(list.q.Locate("KOD", std::string("33")));
             list.q.Edit();
             list.f("NEV").SetAsString("Módosított kulcs");
             list.q.Post();
         },
         "U"},
        {"renamed",
         [&] {
             ASSERT_TRUE(list.q.Locate("KOD", std::string("33")));
             list.q.Edit();
             list.f("KOD").SetAsString("34");
             list.q.Post();
         },
         "U"},
        {"deleted",
         [&] {
             ASSERT_TRUE(list.q.Locate("KOD", std::string("34")));
             list.q.Delete();
         },
         "D"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        exec("DELETE FROM TEXPORT");
        step.edit();
        EXPECT_EQ(column("SELECT UTASITAS FROM TEXPORT"), std::vector<std::string>{step.kinds});
        const exchange::AdatkuldesResult sent = sendAndReceive();
        EXPECT_EQ(sent.total, 1);
        EXPECT_TRUE(sent.unsent.empty());
        EXPECT_EQ(column("SELECT COUNT(*) FROM TEXPORT WHERE KULDID = '" + sent.kuldid + "'"),
                  std::vector<std::string>{"1"});
        sameAtBothSites(vat);
    }
    // With the other site's database as the target, each change is written there at once.
    td.MasterExportDbPath = otherDb.settings().database;
    exec("DELETE FROM TEXPORT");
    for (const Step& step : steps) {
        SCOPED_TRACE(std::string("directly ") + step.name);
        step.edit();
        EXPECT_EQ(column("SELECT COUNT(*) FROM TEXPORT"), std::vector<std::string>{"0"});
        sameAtBothSites(vat);
    }
    EXPECT_TRUE(reports.empty());
}

// A queued change no line can be written of stays queued and is named; the rest goes.
TEST_F(SiteReceipt, AQueueRowThatCannotBeWrittenStaysUnsentAndIsNamed) {
    // Queue rows as an older program version left them (no statement letter, a key naming no
    // column): no routine of this one writes such rows.
    exec(
        "INSERT INTO TEXPORT (REKNO, TIPUS, UTASITAS, TABLANEV, MEZONEV1, MEZOERT1, MEZOTIP1) "
        "VALUES (0, 'T', '', 'SZ_ADO', 'KOD', '27', 'S')");
    exec(
        "INSERT INTO TEXPORT (REKNO, TIPUS, UTASITAS, TABLANEV, KULCSMEZO1, KULCSERT1, MEZONEV1, "
        "MEZOERT1, MEZOTIP1) VALUES (0, 'T', 'D', 'SZ_ADO', '99', '27', 'KOD', '27', 'S')");
    exec(
        "INSERT INTO TEXPORT (REKNO, TIPUS, UTASITAS, TABLANEV, MEZONEV1, MEZOERT1, MEZOTIP1, "
        "MEZONEV2, MEZOERT2, MEZOTIP2) VALUES (0, 'T', 'I', 'SZ_ADO', 'KOD', '35', 'S', 'NEV', "
        "'Új kulcs', 'S')");
    const exchange::AdatkuldesResult sent = sendAndReceive();
    EXPECT_EQ(sent.total, 1);
    ASSERT_EQ(sent.unsent.size(), 2u);
    EXPECT_NE(sent.unsent[0].find("SZ_ADO"), std::string::npos) << sent.unsent[0];
    EXPECT_NE(exchange::AdatkuldesResultText(sent).find(sent.unsent[1]), std::string::npos);
    EXPECT_EQ(column("SELECT UTASITAS FROM TEXPORT WHERE KULDID IS NULL OR KULDID = '' ORDER BY "
                     "REKNO"),
              (std::vector<std::string>{"", "D"}));
    EXPECT_EQ(
        SiteRowsOf(other.db1, "SELECT NEV FROM SZ_ADO WHERE KOD = '35'").at(0).at(0).asString(),
        "Új kulcs");
    EXPECT_EQ(SiteRowsOf(other.db1, "SELECT COUNT(*) FROM SZ_ADO WHERE KOD = '27'").at(0).at(0),
              db::Value(1LL));
    // Still named by the next send, which has nothing else to carry.
    const exchange::AdatkuldesResult next = sendAndReceive();
    EXPECT_EQ(next.total, 0);
    EXPECT_EQ(next.unsent, sent.unsent);
}

}  // namespace
}  // namespace zerib::test
