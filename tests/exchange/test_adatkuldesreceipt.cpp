// Two sites of one company, each on its own copy of the demo database: what the first site
// stores through its routines (documents, their stornos and later versions, code-table edits)
// is sent by the change export and received by the second site's import; the rows of both
// databases are then compared one by one.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <thread>

#include "core/altproc.h"
#include "core/dat.h"
#include "core/doclock.h"
#include "documents/bizfelbase.h"
#include "documents/bizfellines.h"
#include "documents/bizfeltexts.h"
#include "exchange/adatkuldes.h"
#include "exchange/torzsimport.h"
#include "masterdata/arszabaly.h"
#include "masterdata/artorzs.h"
#include "masterdata/torzs.h"
#include "numberingfixture.h"
#include "orders/forgktg.h"
#include "platform/db/errors.h"
#include "platform/db/statement.h"
#include "platform/text/codepage.h"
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
    // 25 772.06 EUR and 1 234.57 EUR at a rate of four decimals on a header kept to six forint
    // decimals: the forint net prices keep six digits of the product (25 772.06 × 2.4567 =
    // 63 314.219802, 1 234.57 × 2.4567 = 3 032.968119); a fractional quantity.
    const std::string number = docs.store(
        {.columns = {{"DEVIZANEM", "EUR"}, {"ARFOLYAM", "2.4567"}, {"KEREKNETTO", "6"}}},
        {{"A001", 2.5, 25772.06}, {"B001", 0.4, 1234.57, "1", 5}});
    EXPECT_EQ(column("SELECT NETTOAR FROM FORGSOR WHERE TIPUS = 'EBN' AND BIZONYLAT = '" + number +
                     "' ORDER BY TETELSOR"),
              (std::vector<std::string>{"63314.219802", "3032.968119"}));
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

    // A figure small enough that the queue holds it in exponent form, with no end in binary:
    // it arrives as itself, not as nothing.
    const double small = 1.0 / 30000;
    ASSERT_TRUE(list.q.Locate("KOD", std::string("33")));
    list.q.Edit();
    list.f("ERTEK").SetAsFloat(small);
    list.q.Post();
    EXPECT_EQ(sendAndReceive().total, 1);
    sameAtBothSites("SELECT KOD, NEV, ERTEK FROM SZ_ADO WHERE KOD = '33'");
    EXPECT_EQ(
        SiteRowsOf(other.db1, "SELECT ERTEK FROM SZ_ADO WHERE KOD = '33'").at(0).at(0).asDouble(),
        small);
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

// Two sites that change documents after the send, draw one number at both, lose a file's end
// or meet a lock: the receipt applies each document whole or refuses it whole, and the sites
// end with the same rows and figures.
class SiteChanges : public SiteReceipt {
  protected:
    SiteChanges() {
        // Advance invoices and goods receipts are handed over too.
        exec("UPDATE SZ_BIZTIP SET KONYVATAD = 'I' WHERE KOD IN ('EBE', 'BBK')");
    }

    // Every file received so far, in order, received once more: nothing may change.
    void replayEverything() {
        for (const std::string& file : received) {
            const exchange::TorzsimportResult again = exchange::ImportChangeScript(
                other, file, text::makeLocalTime(std::chrono::year{2026} / 12 / 13));
            EXPECT_TRUE(again.ran) << again.refused;
            EXPECT_EQ(again.rejected, 0) << file;
        }
    }
    exchange::AdatkuldesResult send() {
        exchange::AdatkuldesRequest request;
        request.folder = dir.path().string();
        request.at = text::makeLocalTime(std::chrono::year{2026} / 12 / 11, 10, 20, ++sends);
        exchange::AdatkuldesResult sent = exchange::SendChanges(td, request);
        EXPECT_EQ(sent.refused, "");
        return sent;
    }
    exchange::AdatkuldesResult sendAndRecord() {
        exchange::AdatkuldesResult sent = sendAndReceive();
        received.insert(received.end(), sent.files.begin(), sent.files.end());
        return sent;
    }
    // Documents, their items and the book stock with its average cost, the same at both sites.
    void figuresSameAtBothSites(const std::string& articles, bool items = true) {
        for (const std::string& sql : std::vector<std::string>{
                 "SELECT * FROM FORGFEJ WHERE TIPUS IN ('EBN', 'EBE', 'BBK') ORDER BY TIPUS, "
                 "BIZONYLAT, VERZIO",
                 "SELECT * FROM FORGSOR WHERE TIPUS IN ('EBN', 'EBE', 'BBK') ORDER BY TIPUS, "
                 "BIZONYLAT, VERZIO, TETELSOR",
                 "SELECT * FROM FORGVEG WHERE TIPUS IN ('EBN', 'EBE', 'BBK') ORDER BY TIPUS, "
                 "BIZONYLAT, VERZIO, KOD",
                 "SELECT * FROM KESZLET WHERE ARUKOD IN (" + articles + ") ORDER BY ARUKOD, RAKTAR",
             })
            if (items || sql.find("FORGVEG") == std::string::npos) sameAtBothSites(sql);
    }
    std::string at(core::Td& site, const std::string& sql) {
        const SiteRows rows = SiteRowsOf(site.db1, sql);
        return rows.empty() ? "-" : ShownSiteValue(rows.at(0).at(0));
    }
    static std::string readAll(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }
    static void writeAll(const std::string& path, const std::string& bytes) {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << bytes;
    }

    std::vector<std::string> received;
};

// A correcting invoice marking its invoice's line, a freight cost spread onto a sent goods
// receipt and an advance deducted by a final invoice: each changes a version that went before,
// and the next send carries the change. Both sites end with the same rows, stock and averages,
// and the advance cannot be deducted twice; every file received again changes nothing.
TEST_F(SiteChanges, ChangesMadeInPlaceAfterTheSendReachTheOtherSite) {
    const std::string invoice = docs.store({}, {{"A001", 3, 5000.5}, {"B001", 2, 333.33}});
    const std::string receipt =
        docs.store({.type = "BBK", .customer = "S000001"}, {{"A002", 4, 19000}});
    const std::string advance = docs.store({.type = "EBE", .columns = {{"ELOLEG", "127000"}}}, {});
    EXPECT_EQ(sendAndRecord().total, 3);

    // The credit note gives back 2 of the 3: the invoice's line is marked as corrected here.
    docs.correct("EBN", invoice, 10, "1", core::TodayText());
    EXPECT_EQ(column("SELECT HELYESBITO FROM FORGSOR WHERE TIPUS = 'EBN' AND BIZONYLAT = '" +
                     invoice + "' AND TETELSOR = 10"),
              std::vector<std::string>{"M"});
    // 2 000 of freight spread onto the 4 pieces received: 500 a piece.
    const orders::ReceiptKey key{"BBK", receipt};
    orders::CostEntry cost;
    cost.TeljKelt = core::TodayText();
    cost.Kod = "SZK";
    cost.Elojel = "+";
    cost.Devizanem = "HUF";
    cost.Arfolyam = "1";
    cost.AfaKulcs = "27";
    cost.Ertek = "2000";
    cost.FtErtek = "2000";
    cost.AfaSzorzo = 0.27;
    ASSERT_TRUE(orders::CheckCostEntry(td, cost).lines().empty());
    ASSERT_EQ(orders::StoreCostItem(td, key, cost), std::nullopt);
    const auto header = orders::ReadReceiptCostHeader(td, key);
    ASSERT_TRUE(header);
    EXPECT_FALSE(orders::SpreadReceiptCosts(td, key, *header));
    // The final invoice deducts the whole advance.
    docs.store(
        {.columns = {{"ELOLEG", "127000"}, {"MOZGASKOD", "EBE"}, {"ELOLEGEK", advance + ","}}},
        {{"A002", 1, 110000}});
    const exchange::AdatkuldesResult changes = sendAndRecord();
    // The correcting and the final invoice, and the three versions changed in place.
    EXPECT_EQ(changes.total, 5);

    EXPECT_EQ(at(other, "SELECT NETTOAR FROM FORGSOR WHERE TIPUS = 'BBK' AND BIZONYLAT = '" +
                            receipt + "'"),
              "19500");
    EXPECT_EQ(at(other, "SELECT ELOLEGBESZ FROM FORGFEJ WHERE TIPUS = 'EBE' AND BIZONYLAT = '" +
                            advance + "'"),
              "127000");
    EXPECT_EQ(at(other, "SELECT HELYESBITO FROM FORGSOR WHERE TIPUS = 'EBN' AND BIZONYLAT = '" +
                            invoice + "' AND TETELSOR = 10"),
              "M");
    figuresSameAtBothSites("'A001', 'A002', 'B001'");
    sameAtBothSites(
        "SELECT TIPUS, BIZONYLAT, VERZIO, ELOLEGBESZ, SORS FROM FORGFEJ WHERE TIPUS "
        "= 'EBE'");

    // Nothing changed since: the next send has nothing to carry.
    EXPECT_EQ(send().total, 0);
    replayEverything();
    figuresSameAtBothSites("'A001', 'A002', 'B001'");
}

// Both sites draw the same number: the other site's invoice is refused whole at the receiver,
// none of its lines or items is merged into the receiver's own invoice, and the refusal is in
// the rejected-lines file with its reason. The rest of the file goes in.
TEST_F(SiteChanges, ADocumentWhoseNumberIsTakenHereGoesInWithNoneOfItsRows) {
    StoredDocuments there(other);
    EntryHeader freight{};
    freight.inEntry = [this](EntryStore& entry) { StoreEndValueItem(td, entry, "KK", "+", "500"); };
    const std::string mine = there.store({}, {{"A002", 1, 24700}});
    const std::string theirs = docs.store(freight, {{"B001", 1, 25200}});
    ASSERT_EQ(mine, theirs);
    const std::string next = docs.store({}, {{"A001", 1, 1000}});
    const std::string ownRows =
        "SELECT COUNT(*) || '|' || SUM(NETTO) FROM FORGSOR WHERE TIPUS = 'EBN' AND BIZONYLAT = '" +
        mine + "'";
    const std::string before = at(other, ownRows);
    const std::string stockBefore =
        at(other, "SELECT RAKTARON FROM KESZLET WHERE ARUKOD = 'B001' AND RAKTAR = '1'");

    const exchange::AdatkuldesResult sent = send();
    ASSERT_EQ(sent.files.size(), 1u);
    const exchange::TorzsimportResult got = exchange::ImportChangeScript(
        other, sent.files[0], text::makeLocalTime(std::chrono::year{2026} / 12 / 12));
    EXPECT_TRUE(got.ran);
    EXPECT_GT(got.rejected, 2);  // header, end-value item, line
    EXPECT_EQ(at(other, ownRows), before);
    EXPECT_EQ(at(other,
                 "SELECT COUNT(*) FROM FORGVEG WHERE TIPUS = 'EBN' AND BIZONYLAT = '" + mine + "'"),
              "0");
    EXPECT_EQ(at(other, "SELECT RAKTARON FROM KESZLET WHERE ARUKOD = 'B001' AND RAKTAR = '1'"),
              stockBefore);
    // The next invoice of the file went in with its line.
    EXPECT_EQ(at(other,
                 "SELECT COUNT(*) FROM FORGSOR WHERE TIPUS = 'EBN' AND BIZONYLAT = '" + next + "'"),
              "1");
    const std::string bad = readAll(got.badFile);
    EXPECT_NE(bad.find("Insert Into FORGSOR"), std::string::npos) << bad;
    EXPECT_NE(bad.find(text::fromUtf8("egy másik bizonylaté", text::CodePage::Windows1250)),
              std::string::npos)
        << bad;
}

// A file cut short, at a line boundary or a line lost from its middle, is refused before
// anything of it runs, with the reason; the whole file then goes in.
TEST_F(SiteChanges, AFileCutShortIsRefusedWhole) {
    const std::string number = docs.store({}, {{"A001", 2, 1000}, {"B001", 1, 500}});
    const exchange::AdatkuldesResult sent = send();
    ASSERT_EQ(sent.files.size(), 1u);
    const std::string whole = readAll(sent.files[0]);
    std::vector<std::string> lines;
    for (std::size_t start = 0, eol; (eol = whole.find("\r\n", start)) != std::string::npos;
         start = eol + 2)
        lines.push_back(whole.substr(start, eol - start + 2));
    ASSERT_GE(lines.size(), 5u);
    const auto join = [&](std::size_t drop, std::size_t from) {
        std::string out;
        for (std::size_t i = 0; i < lines.size() && i < from; ++i)
            if (i != drop) out += lines[i];
        return out;
    };
    struct Cut {
        const char* name;
        std::string bytes;
        const char* says;
    };
    const Cut cuts[] = {
        {"its last line lost", join(lines.size(), lines.size() - 1), "csonka"},
        {"its last two lines lost", join(lines.size(), lines.size() - 2), "csonka"},
        {"a line lost from its middle", join(lines.size() - 2, lines.size()), "hiányos"},
    };
    const std::string cutFile = (dir.path() / "26K0001_CUT.SQL").string();
    for (const Cut& cut : cuts) {
        SCOPED_TRACE(cut.name);
        writeAll(cutFile, cut.bytes);
        const exchange::TorzsimportResult got = exchange::ImportChangeScript(
            other, cutFile, text::makeLocalTime(std::chrono::year{2026} / 12 / 12));
        EXPECT_FALSE(got.ran);
        EXPECT_NE(got.refused.find(cut.says), std::string::npos) << got.refused;
        EXPECT_NE(got.refused.find("semmi nem került beolvasásra"), std::string::npos);
        EXPECT_EQ(at(other, "SELECT COUNT(*) FROM FORGFEJ WHERE TIPUS = 'EBN' AND BIZONYLAT = '" +
                                number + "'"),
                  "0");
        EXPECT_EQ(at(other, "SELECT COUNT(*) FROM EXPORT2LOG WHERE TIPUS = 'I'"), "0");
    }
    const exchange::TorzsimportResult got = exchange::ImportChangeScript(
        other, sent.files[0], text::makeLocalTime(std::chrono::year{2026} / 12 / 12));
    EXPECT_EQ(got.rejected, 0);
    EXPECT_EQ(got.lines, static_cast<int>(lines.size()) - 2);
    figuresSameAtBothSites("'A001', 'B001'", false);
}

// A workstation of the receiving site holds A001's stock row while the invoice arrives: the
// receipt waits for it and posts the invoice whole once the row is free, nothing refused.
TEST_F(SiteChanges, ARowHeldAtTheReceivingSiteIsWaitedFor) {
    docs.store({}, {{"B001", 1, 500}, {"A001", 2, 1000}});
    const exchange::AdatkuldesResult sent = send();
    ASSERT_EQ(sent.files.size(), 1u);

    db::Connection holder("holder"), watch("watch");
    for (db::Connection* c : {&holder, &watch}) {
        c->setSettings(otherDb.settings());
        c->connect();
    }
    auto held = std::make_unique<db::Transaction>(holder);
    db::Statement(holder,
                  "UPDATE KESZLET SET RAKTARON = RAKTARON WHERE ARUKOD = 'A001' AND RAKTAR = '1'")
        .execute();
    exchange::TorzsimportResult got;
    std::exception_ptr failure;
    std::thread receiving([&] {
        try {
            got = exchange::ImportChangeScript(
                other, sent.files[0], text::makeLocalTime(std::chrono::year{2026} / 12 / 12));
        } catch (...) {
            failure = std::current_exception();
        }
    });
    // The receipt reaches the held row before the holder lets it go.
    while (SiteRowsOf(watch,
                      "SELECT COUNT(*) FROM MON$STATEMENTS WHERE MON$STATE <> 0 AND "
                      "MON$ATTACHMENT_ID <> CURRENT_CONNECTION AND MON$SQL_TEXT CONTAINING "
                      "'FORGSOR'")
               .at(0)
               .at(0)
               .asInteger() == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    held->commit();
    receiving.join();
    if (failure) std::rethrow_exception(failure);
    EXPECT_EQ(got.rejected, 0);
    EXPECT_EQ(got.stopped, "");
    documentsSameAtBothSites();
    figuresSameAtBothSites("'A001', 'B001'", false);
}

// A customer renamed at one site and given a new credit limit at the other between two
// exchanges: each queued edit carries its own column only, so both sites end with the new name
// and the new limit.
TEST_F(SiteChanges, ACustomerEditedAtBothSitesEndsTheSameAtBoth) {
    const auto editCustomer = [](core::Td& site, const char* column, const std::string& value) {
        site.MasterExportDbPath = "/nincs/TORZS.FDB";
        EditableList list(site, "UGYFEL", 1);
        masterdata::MirroredWrite pending;
        list.q.BeforePost = [&pending](db::Dataset& rows) {
            pending = masterdata::MirroredWriteOf(rows);
            core::Td::PostViaUpdateSQL(rows);
        };
        list.q.AfterPost = [&site, &pending](db::Dataset& rows) {
            masterdata::MirrorRow(site, "UGYFEL", rows, pending);
        };
        ASSERT_TRUE(list.q.Locate("KOD", std::string("V000001")));
        list.q.Edit();
        list.f(column).SetAsString(value);
        list.q.Post();
    };
    editCustomer(td, "NEV", "Alfa Kereskedelmi Zrt.");
    editCustomer(other, "HITELKERET", "750000");

    const exchange::AdatkuldesResult here = send();
    TempDir otherFolder;
    exchange::AdatkuldesRequest request;
    request.folder = otherFolder.path().string();
    request.at = text::makeLocalTime(std::chrono::year{2026} / 12 / 11, 11, 0, 0);
    const exchange::AdatkuldesResult there = exchange::SendChanges(other, request);
    ASSERT_EQ(here.files.size(), 1u);
    ASSERT_EQ(there.files.size(), 1u);
    const auto receive = [](core::Td& site, const std::string& file) {
        const exchange::TorzsimportResult got = exchange::ImportChangeScript(
            site, file, text::makeLocalTime(std::chrono::year{2026} / 12 / 12));
        EXPECT_EQ(got.rejected, 0) << file;
    };
    receive(other, here.files[0]);
    receive(td, there.files[0]);
    const std::string customer = "SELECT NEV, HITELKERET FROM UGYFEL WHERE KOD = 'V000001'";
    sameAtBothSites("SELECT * FROM UGYFEL WHERE KOD = 'V000001'");
    EXPECT_EQ(at(td, customer), "Alfa Kereskedelmi Zrt.");
    EXPECT_EQ(at(other, "SELECT HITELKERET FROM UGYFEL WHERE KOD = 'V000001'"), "750000");
}

// The centre ("01", letter K) on td and the Győr site ("02", letter G) on the other database,
// each storing through its own routines and sending to the other: every story runs both ways,
// and after each receipt both sites hold the same documents in force and the same figures.
class TwoWaySites : public SiteChanges {
  protected:
    TwoWaySites() : there(other) {
        other.SiteCode = "02";
        other.q_sz_thely.Locate("KOD", std::string("02"));
        execAt(other, "UPDATE SZ_BIZTIP SET KONYVATAD = 'I' WHERE KOD IN ('EBN', 'EBE', 'BBK')");
    }
    static void execAt(core::Td& site, const std::string& sql) {
        db::Statement(site.db1, sql).execute();
    }
    StoredDocuments& docsOf(core::Td& site) { return &site == &td ? docs : there; }
    core::Td& peerOf(core::Td& site) { return &site == &td ? other : td; }

    exchange::AdatkuldesResult sendFrom(core::Td& site) {
        exchange::AdatkuldesRequest request;
        request.folder = dir.path().string();
        request.at = text::makeLocalTime(std::chrono::year{2026} / 12 / 11, 10, 20, ++sends);
        exchange::AdatkuldesResult sent = exchange::SendChanges(site, request);
        EXPECT_EQ(sent.refused, "");
        return sent;
    }
    exchange::TorzsimportResult receiveAt(core::Td& site, const std::string& file) {
        exchange::TorzsimportResult got = exchange::ImportChangeScript(
            site, file, text::makeLocalTime(std::chrono::year{2026} / 12 / 12, 9, 0, ++sends));
        EXPECT_TRUE(got.ran) << got.refused;
        return got;
    }
    // Both sites send what they have, then each receives the other's files; nothing refused.
    void exchangeBoth() {
        const exchange::AdatkuldesResult fromCentre = sendFrom(td);
        const exchange::AdatkuldesResult fromGyor = sendFrom(other);
        for (const auto& [site, files] :
             {std::pair{&other, fromCentre.files}, std::pair{&td, fromGyor.files}})
            for (const std::string& file : files)
                EXPECT_EQ(receiveAt(*site, file).rejected, 0) << file;
    }
    // The versions of the document in force at a site, by their number.
    std::string inForce(core::Td& site, const std::string& number) {
        std::string versions;
        for (const SiteRows& rows :
             {SiteRowsOf(site.db1,
                         "SELECT VERZIO FROM FORGFEJ WHERE TIPUS = 'EBN' AND BIZONYLAT "
                         "= '" +
                             number +
                             "' AND AKTIV = 'I' AND STORNOJEL <> 'X' "
                             "ORDER BY VERZIO")})
            for (const auto& row : rows) versions += row.at(0).asString() + ";";
        return versions;
    }
    // The figures a user reads: the sales in force (net, gross), what the customer owes on
    // each invoice in force (no payment in these stories: its gross unless cancelled), the VAT
    // by rate, and the stock on hand.
    void readFiguresSameAtBothSites() {
        for (const char* sql : {
                 "SELECT SUM(S.NETTO), SUM(S.BRUTTO) FROM FORGSOR S JOIN FORGFEJ F ON F.TIPUS = "
                 "S.TIPUS AND F.BIZONYLAT = S.BIZONYLAT AND F.VERZIO = S.VERZIO WHERE F.TIPUS = "
                 "'EBN' AND F.AKTIV = 'I' AND F.STORNOJEL = 'N'",
                 "SELECT F.BIZONYLAT, F.VERZIO, IIF(F.STORNOJEL = 'X', 0, F.BRUTTOFT) FROM "
                 "FORGFEJ F WHERE F.TIPUS = 'EBN' AND F.AKTIV = 'I' ORDER BY 1, 2",
                 "SELECT S.AFAKULCS, SUM(S.NETTO), SUM(S.AFA) FROM FORGSOR S JOIN FORGFEJ F ON "
                 "F.TIPUS = S.TIPUS AND F.BIZONYLAT = S.BIZONYLAT AND F.VERZIO = S.VERZIO WHERE "
                 "F.TIPUS = 'EBN' AND F.AKTIV = 'I' GROUP BY S.AFAKULCS ORDER BY 1",
                 "SELECT ARUKOD, RAKTAR, RAKTARON FROM KESZLET WHERE ARUKOD IN ('A001', 'A002', "
                 "'B001') ORDER BY 1, 2",
             })
            sameAtBothSites(sql);
    }

    // A version sent again from one site while the other stored the next version of it, or
    // cancelled it: each site keeps the later state, and the change made in place (the credit
    // note's mark on the line) reaches both.
    void resendMeetsALaterState(core::Td& issuer, bool cancel) {
        core::Td& peer = peerOf(issuer);
        const std::string invoice =
            docsOf(issuer).store({}, {{"A001", 3, 5000.5}, {"B001", 2, 333.33, "1", 5}});
        for (const std::string& file : sendFrom(issuer).files)
            EXPECT_EQ(receiveAt(peer, file).rejected, 0);
        // At the peer a credit note gives back 2 of the 3 on line 10: the line is marked and
        // the version queued to go again.
        docsOf(peer).correct("EBN", invoice, 10, "1", core::TodayText());
        std::string storno;
        if (cancel)
            storno = docsOf(issuer).storno("EBN", invoice);
        else
            docsOf(issuer).storeVersion({}, invoice, 2, {{"A001", 1, 600}});
        exchangeBoth();

        for (core::Td* site : {&td, &other}) {
            SCOPED_TRACE(site == &td ? "centre" : "Győr");
            EXPECT_EQ(inForce(*site, invoice), cancel ? "" : "2;");
            EXPECT_EQ(at(*site,
                         "SELECT HELYESBITO FROM FORGSOR WHERE TIPUS = 'EBN' AND BIZONYLAT "
                         "= '" +
                             invoice + "' AND VERZIO = 1 AND TETELSOR = 10"),
                      "M");
            if (cancel) {
                EXPECT_EQ(at(*site,
                             "SELECT STORNOBIZ FROM FORGFEJ WHERE TIPUS = 'EBN' AND "
                             "BIZONYLAT = '" +
                                 invoice + "'"),
                          storno);
            }
        }
        figuresSameAtBothSites("'A001', 'A002', 'B001'", false);
        readFiguresSameAtBothSites();
        // Nothing is left to send, and a second exchange changes nothing.
        exchangeBoth();
        figuresSameAtBothSites("'A001', 'A002', 'B001'", false);
    }

    // The price editor's rows of an article as its form wires them (AR's write statements, the
    // price rules, the write prepared before the post and the committed row handed on after
    // it), the master-data target out of reach: the article's price row with a column set.
    void editPrice(core::Td& site, const std::string& article, const char* column, double value) {
        site.MasterExportDbPath = "/nincs/TORZS.FDB";
        int keyCount = 0;
        std::string keyFields;
        site.PrimaryKeyFields("AR", keyCount, keyFields);
        db::Query rows(site.db1, "q_arak");
        db::UpdateSql statements;
        rows.SetUpdateObject(&statements);
        rows.SQL().Assign(masterdata::PriceProbeQuery());
        rows.SetCachedUpdates(true);
        rows.Open();
        site.BuildUpdateSQL("AR", rows, keyCount);
        rows.Close();
        rows.SQL().Assign(masterdata::PriceRowsQuery(site.FirmPriceMultiplier, true, false));
        rows.Params().ParamByName("arukod").SetAsString(article);
        rows.SetCachedUpdates(true);
        rows.Open();
        masterdata::AttachPriceRules(site, rows);
        masterdata::PriceWrite write;
        rows.BeforePost = [&](db::Dataset& ds) {
            write = masterdata::PrepareWrite(site, ds, keyCount);
            core::Td::PostViaUpdateSQL(ds);
        };
        rows.AfterPost = [&](db::Dataset& ds) { masterdata::ReplicatePriceRow(site, ds, write); };
        ASSERT_FALSE(rows.IsEmpty());
        rows.Edit();
        rows.FieldByName(column).SetAsFloat(value);
        rows.Post();
        EXPECT_EQ(write.kind, "U");
    }

    StoredDocuments there;
};

TEST_F(TwoWaySites, AResentVersionLeavesTheNextVersionInForceAtTheCentre) {
    resendMeetsALaterState(td, false);
}
TEST_F(TwoWaySites, AResentVersionLeavesTheNextVersionInForceInGyor) {
    resendMeetsALaterState(other, false);
}
TEST_F(TwoWaySites, AResentVersionLeavesTheCancellationAtTheCentre) {
    resendMeetsALaterState(td, true);
}
TEST_F(TwoWaySites, AResentVersionLeavesTheCancellationInGyor) {
    resendMeetsALaterState(other, true);
}

// Lines no send of the program writes, as a damaged or hostile file could hold them (made by
// hand for that reason): a lone line added to the receiver's own invoice, and its state changed
// by lines that come without a header; and a genuine storno whose state lines were rewritten
// to name the receiver's own invoice of another send. Each is refused with its reason, the
// receiver's invoice, its lines and its stock stay as they were, and the genuine file then goes
// in whole.
TEST_F(TwoWaySites, StrayLinesNeverChangeTheReceiversOwnDocuments) {
    for (core::Td* receiver : {&other, &td}) {
        core::Td& sender = peerOf(*receiver);
        SCOPED_TRACE(receiver == &td ? "received at the centre" : "received in Győr");
        const std::string own = docsOf(*receiver).store({}, {{"A002", 1, 2500}});
        const std::string theirs = docsOf(sender).store({}, {{"A001", 1, 1000.5}});
        exchangeBoth();
        const std::string key = "TIPUS = 'EBN' And BIZONYLAT = '" + own + "' And VERZIO = 1";
        const std::string ownRows =
            "SELECT F.AKTIV, F.STORNOJEL, F.NETTOFT, (SELECT COUNT(*) || '|' || SUM(S.NETTO) "
            "FROM FORGSOR S WHERE S.TIPUS = F.TIPUS AND S.BIZONYLAT = F.BIZONYLAT AND S.AKTIV = "
            "'I') FROM FORGFEJ F WHERE F.TIPUS = 'EBN' AND F.BIZONYLAT = '" +
            own + "'";
        const std::string stock =
            "SELECT RAKTARON FROM KESZLET WHERE ARUKOD = 'A002' AND RAKTAR = '1'";
        const std::string rowsBefore = at(*receiver, ownRows), stockBefore = at(*receiver, stock);
        const auto receiveRefused = [&](const std::string& file, int lines, const char* why) {
            const exchange::TorzsimportResult got = exchange::ImportChangeScript(
                *receiver, file, text::makeLocalTime(std::chrono::year{2026} / 12 / 12));
            EXPECT_TRUE(got.ran) << got.refused;
            EXPECT_EQ(got.rejected, lines);
            const std::string bad = text::toUtf8(readAll(got.badFile), text::CodePage::Windows1250);
            EXPECT_NE(bad.find(why), std::string::npos) << bad;
            EXPECT_EQ(at(*receiver, ownRows), rowsBefore);
            EXPECT_EQ(at(*receiver, stock), stockBefore);
        };

        const std::string letter = sender.SiteCode == "01" ? "K" : "G";
        const std::string foreignSend = "26" + letter + "0999";
        const std::vector<std::string> stray = {
            "Insert Into FORGSOR (TIPUS,BIZONYLAT,VERZIO,TETELSOR,ARUKOD,RAKTAR,MENNYISEG,"
            "NETTOAR,NETTO,AFA,BRUTTO,AFAKULCS,AKTIV,KULDID) Values ('EBN','" +
                own + "',1,20,'A002','1',5,19000,95000,25650,120650,'27','I','" + foreignSend +
                "');",
            "Update FORGFEJ Set AKTIV = 'I', STORNOJEL = 'X', STORNOBIZ = '26KN099' where " + key +
                ";",
            "Update FORGSOR Set AKTIV = 'N' where " + key + " And TETELSOR = 10 And KULDID = '" +
                foreignSend + "';",
        };
        std::string statements;
        for (const std::string& line : stray) statements += line + "\r\n";
        const std::string strayFile = (dir.path() / (foreignSend + "_STRAY.SQL")).string();
        writeAll(strayFile, text::fromUtf8(std::string(exchange::ScriptOpeningLine) + "\r\n" +
                                               statements + exchange::ScriptClosingLine(3) + "\r\n",
                                           text::CodePage::Windows1250));
        receiveRefused(strayFile, 3, "fejsorával együtt");

        // The sender cancels its invoice; the file's state lines rewritten to name the
        // receiver's own invoice would cancel it there.
        docsOf(sender).storno("EBN", theirs);
        const exchange::AdatkuldesResult sent = sendFrom(sender);
        ASSERT_EQ(sent.files.size(), 1u);
        std::string altered = readAll(sent.files[0]);
        for (std::size_t pos = 0; (pos = altered.find("Update FORG", pos)) != std::string::npos;) {
            const std::size_t eol = altered.find("\r\n", pos);
            std::string line = altered.substr(pos, eol - pos);
            const std::size_t number = line.find("BIZONYLAT = '" + theirs + "'");
            ASSERT_NE(number, std::string::npos) << line;
            line.replace(number, 13 + theirs.size() + 1, "BIZONYLAT = '" + own + "'");
            altered.replace(pos, eol - pos, line);
            pos += line.size();
        }
        const std::string alteredFile = sent.files[0] + ".ALTERED.SQL";
        writeAll(alteredFile, altered);
        const exchange::TorzsimportResult refused = exchange::ImportChangeScript(
            *receiver, alteredFile, text::makeLocalTime(std::chrono::year{2026} / 12 / 12));
        EXPECT_GT(refused.rejected, 2);
        EXPECT_NE(text::toUtf8(readAll(refused.badFile), text::CodePage::Windows1250)
                      .find("egy másik bizonylatén"),
                  std::string::npos);
        EXPECT_EQ(at(*receiver, ownRows), rowsBefore);
        EXPECT_EQ(inForce(*receiver, theirs), "1;");

        EXPECT_EQ(receiveAt(*receiver, sent.files[0]).rejected, 0);
        EXPECT_EQ(inForce(*receiver, theirs), "");
        EXPECT_EQ(at(*receiver, ownRows), rowsBefore);
        figuresSameAtBothSites("'A001', 'A002', 'B001'", false);
        readFiguresSameAtBothSites();
    }
}

// A database of another company sends its invoice: the receiving site refuses the file whole,
// naming the company; nothing of it reaches the books. A file as an earlier version wrote it,
// whose opening line names no company, is still read.
TEST_F(TwoWaySites, AFileOfAnotherCompanyIsRefusedWhole) {
    TestDatabase foreignDb{TestDatabase::Content::Demo};
    core::Td foreign;
    foreign.db1.setSettings(foreignDb.settings());
    foreign.db1.connect();
    db::Statement(foreign.db1, "UPDATE CEG SET NEV = 'Másik Cég Bt.', ADOSZAM = '87654321-2-13'")
        .execute();
    settleNumberingSession(foreign, "ADMIN");
    execAt(foreign, "UPDATE SZ_BIZTIP SET KONYVATAD = 'I' WHERE KOD = 'EBN'");
    const std::string number = StoredDocuments(foreign).store({}, {{"A001", 4, 1234.5}});
    const exchange::AdatkuldesResult sent = sendFrom(foreign);
    ASSERT_EQ(sent.files.size(), 1u);
    const std::string books =
        "SELECT (SELECT COUNT(*) FROM FORGFEJ) || '|' || (SELECT COUNT(*) FROM FORGSOR) || '|' || "
        "(SELECT SUM(RAKTARON) FROM KESZLET) FROM RDB$DATABASE";
    for (core::Td* site : {&other, &td}) {
        const std::string before = at(*site, books);
        const exchange::TorzsimportResult got = exchange::ImportChangeScript(
            *site, sent.files[0], text::makeLocalTime(std::chrono::year{2026} / 12 / 12));
        EXPECT_FALSE(got.ran);
        EXPECT_NE(got.refused.find("Másik Cég Bt."), std::string::npos) << got.refused;
        EXPECT_NE(got.refused.find("87654321-2-13"), std::string::npos) << got.refused;
        EXPECT_EQ(at(*site, books), before);
        EXPECT_EQ(at(*site, "SELECT COUNT(*) FROM EXPORT2LOG WHERE TIPUS = 'I'"), "0");
    }
    // The company's own file names it; an earlier version's opening line named nobody (the
    // line rewritten by hand: no send of this version writes it).
    const std::string invoice = docs.store({}, {{"A001", 2, 1000.5}});
    const exchange::AdatkuldesResult own = sendFrom(td);
    ASSERT_EQ(own.files.size(), 1u);
    std::string bytes = readAll(own.files[0]);
    const std::size_t eol = bytes.find("\r\n");
    EXPECT_NE(bytes.substr(0, eol).find("12345676-2-41"), std::string::npos);
    bytes = std::string(exchange::ScriptOpeningLine) + bytes.substr(eol);
    writeAll(own.files[0], bytes);
    EXPECT_EQ(receiveAt(other, own.files[0]).rejected, 0);
    EXPECT_EQ(inForce(other, invoice), "1;");
    EXPECT_EQ(inForce(other, number), invoice == number ? "1;" : "");
    figuresSameAtBothSites("'A001', 'B001'", false);
}

// A receipt that meets a row held beyond the wait stops: its message says that it stopped and
// why, and nothing that it finished; read again once the row is free, the file goes in whole.
TEST_F(TwoWaySites, AReceiptStoppedByAHeldRowSaysItStopped) {
    docs.store({}, {{"B001", 1, 500}, {"A001", 2, 1000}});
    const exchange::AdatkuldesResult sent = sendFrom(td);
    ASSERT_EQ(sent.files.size(), 1u);
    db::ConnectionSettings quick = otherDb.settings();
    quick.lockTimeoutSeconds = 1;
    core::Td impatient;
    impatient.db1.setSettings(quick);
    impatient.db1.connect();
    settleNumberingSession(impatient, "ADMIN");
    db::Connection holder("holder");
    holder.setSettings(otherDb.settings());
    holder.connect();
    auto held = std::make_unique<db::Transaction>(holder);
    db::Statement(holder,
                  "UPDATE KESZLET SET RAKTARON = RAKTARON WHERE ARUKOD = 'A001' AND RAKTAR = '1'")
        .execute();
    const exchange::TorzsimportResult got = exchange::ImportChangeScript(
        impatient, sent.files[0], text::makeLocalTime(std::chrono::year{2026} / 12 / 12));
    EXPECT_NE(got.stopped, "");
    const std::string shown = exchange::TorzsimportResultText(got);
    EXPECT_TRUE(shown.starts_with("A beolvasás megállt")) << shown;
    EXPECT_EQ(shown.find("elkészült"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("Beolvasott tétel"), std::string::npos) << shown;
    held->commit();
    EXPECT_EQ(receiveAt(other, sent.files[0]).rejected, 0);
    figuresSameAtBothSites("'A001', 'B001'", false);
}

// B001's price row: the centre sets its forint price, Győr its euro price between two
// exchanges. Each queued edit carries the columns it changed, so both sites end with both
// prices. Where both
// sites changed the same column, the receipt names it (the later arrival wins).
TEST_F(TwoWaySites, APriceRowEditedAtBothSitesKeepsBothEdits) {
    const std::string prices =
        "SELECT ARUKOD, MIKORTOL, UGYFEL, ELADAR, ELADARDEV FROM AR WHERE ARUKOD = 'B001' ORDER "
        "BY MIKORTOL, UGYFEL";
    // Each receipt reports the columns both sites changed since the other last heard from it.
    const auto exchangeReporting = [&](std::vector<std::string>& atCentre,
                                       std::vector<std::string>& inGyor) {
        const exchange::AdatkuldesResult fromCentre = sendFrom(td);
        const exchange::AdatkuldesResult fromGyor = sendFrom(other);
        for (const std::string& file : fromCentre.files) {
            const exchange::TorzsimportResult got = receiveAt(other, file);
            EXPECT_EQ(got.rejected, 0);
            inGyor.insert(inGyor.end(), got.overwritten.begin(), got.overwritten.end());
        }
        for (const std::string& file : fromGyor.files) {
            const exchange::TorzsimportResult got = receiveAt(td, file);
            EXPECT_EQ(got.rejected, 0);
            atCentre.insert(atCentre.end(), got.overwritten.begin(), got.overwritten.end());
        }
    };
    const auto joined = [](const std::vector<std::string>& lines) {
        std::string out;
        for (const std::string& line : lines) out += line + "\n";
        return out;
    };
    editPrice(td, "B001", "ELADAR", 800);
    editPrice(other, "B001", "ELADARDEV", 2.5);
    {
        // Different columns: nothing to report.
        std::vector<std::string> atCentre, inGyor;
        exchangeReporting(atCentre, inGyor);
        EXPECT_EQ(joined(atCentre), "");
        EXPECT_EQ(joined(inGyor), "");
    }
    sameAtBothSites(prices);
    for (core::Td* site : {&td, &other}) {
        EXPECT_EQ(at(*site, "SELECT MAX(ELADAR) FROM AR WHERE ARUKOD = 'B001'"), "800");
        EXPECT_EQ(at(*site, "SELECT MAX(ELADARDEV) FROM AR WHERE ARUKOD = 'B001'"), "2.5");
    }

    // Both sites set the forint price: each receipt names the column it replaced.
    editPrice(td, "B001", "ELADAR", 810);
    editPrice(other, "B001", "ELADAR", 820);
    const exchange::AdatkuldesResult fromCentre = sendFrom(td);
    const exchange::AdatkuldesResult fromGyor = sendFrom(other);
    ASSERT_EQ(fromCentre.files.size(), 1u);
    ASSERT_EQ(fromGyor.files.size(), 1u);
    const exchange::TorzsimportResult inGyor = receiveAt(other, fromCentre.files[0]);
    const exchange::TorzsimportResult atCentre = receiveAt(td, fromGyor.files[0]);
    for (const exchange::TorzsimportResult* got : {&inGyor, &atCentre}) {
        ASSERT_FALSE(got->overwritten.empty());
        EXPECT_NE(got->overwritten.front().find("AR B001"), std::string::npos)
            << got->overwritten.front();
        EXPECT_NE(got->overwritten.front().find("ELADAR"), std::string::npos);
        EXPECT_NE(exchange::TorzsimportResultText(*got).find(got->overwritten.front()),
                  std::string::npos);
    }
    EXPECT_EQ(at(td, "SELECT MAX(ELADAR) FROM AR WHERE ARUKOD = 'B001'"), "820");
    EXPECT_EQ(at(other, "SELECT MAX(ELADAR) FROM AR WHERE ARUKOD = 'B001'"), "810");

    // One site after the other sets the forint price, each edit made after the other's had
    // arrived: a plain edit at one site, reported nowhere, though the earlier value is still
    // in the first site's queue.
    for (core::Td* site : {&td, &other}) {
        std::vector<std::string> atCentre, inGyor;
        editPrice(*site, "B001", "ELADAR", site == &td ? 830 : 840);
        exchangeReporting(atCentre, inGyor);
        EXPECT_EQ(joined(atCentre), "");
        EXPECT_EQ(joined(inGyor), "");
    }
    sameAtBothSites(prices);
    EXPECT_EQ(at(td, "SELECT MAX(ELADAR) FROM AR WHERE ARUKOD = 'B001'"), "840");
}

// Both sites keep an old mask without the site's letter while the company has two open sites:
// each would draw 26N0001 and refuse the other's invoice. Neither store draws a number; each
// is refused with a message naming the mask, nothing is stored and nothing goes to the other
// site. With the letter in the mask each site's invoice reaches the other.
TEST_F(TwoWaySites, AnOldMaskWithoutTheSiteLetterDrawsNoNumberAtEitherSite) {
    for (core::Td* site : {&td, &other}) {
        execAt(*site, "UPDATE CEG SET BIZSZMASK = 'yybn4'");
        core::Td::ReopenQuery(site->q_ceg);
    }
    const std::string count = "SELECT COUNT(*) FROM FORGFEJ WHERE TIPUS = 'EBN'";
    for (core::Td* site : {&td, &other}) {
        SCOPED_TRACE(site == &td ? "centre" : "Győr");
        const std::string before = at(*site, count);
        {
            EntryStore entry(*site);
            entry.begin("EBN");
            entry.line("A001", 1, 1000.5);
            messages.clear();
            EXPECT_THROW(entry.store(), SilentAbort);
            // The user gives up the entry: its temporary document goes as the lock list
            // deletes it.
            EXPECT_EQ(core::ReleaseLockListRow(
                          *site, {"EBN", entry.doc.tempNumber, 1, "I", core::TodayText(), "x"},
                          {true, true}, [](const std::string&) { return true; }),
                      core::ReleaseOutcome::Deleted);
        }
        ASSERT_FALSE(messages.empty());
        EXPECT_NE(messages.front().find("\"yybn4\""), std::string::npos) << messages.front();
        EXPECT_NE(messages.front().find("több nyitott telephelye"), std::string::npos);
        EXPECT_EQ(at(*site, count), before);
        EXPECT_EQ(sendFrom(*site).total, 0);
    }
    std::vector<std::string> numbers;
    for (core::Td* site : {&td, &other}) {
        execAt(*site, "UPDATE CEG SET BIZSZMASK = 'yytbn4'");
        core::Td::ReopenQuery(site->q_ceg);
        numbers.push_back(docsOf(*site).store({}, {{"A001", 1, 1000.5}}));
    }
    EXPECT_EQ(numbers, (std::vector<std::string>{"26KN001", "26GN001"}));
    exchangeBoth();
    for (core::Td* site : {&td, &other})
        for (const std::string& number : numbers) EXPECT_EQ(inForce(*site, number), "1;");
    figuresSameAtBothSites("'A001'", false);
    readFiguresSameAtBothSites();
}

}  // namespace
}  // namespace zerib::test
