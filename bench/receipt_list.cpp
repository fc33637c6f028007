// Opening the supplier delivery-note list of the goods receipts on 20,000 headers (the header
// query of the type, year and storno lines and the lines of the row under the cursor) and
// locating a supplier-name prefix in it, against the floor: the same header rows and the same
// lines fetched through the bare client API. Each opening is a fresh form, as a user's first
// opening of the session. Form and floor take turns over several repetitions; the median ratio is
// printed for each target (the embedded engine, and the private server when its variables are set).

#include <benchmark/benchmark.h>
#include <firebird/Interface.h>
#include <ibase.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>

#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "core/dat.h"
#include "orders/ui/bevetfm.h"
#include "platform/db/connection.h"
#include "platform/db/creator.h"
#include "platform/db/statement.h"
#include "platform/text/utf8.h"
#include "testdb.h"

#include "bareclient.h"
#include "dbtargets.h"
#include "formbench.h"
#include "ratioreporter.h"

using namespace zerib;

using bench::problems;

namespace {

constexpr int kHeaders = 20000;
constexpr int kLinesPerHeader = 3;
constexpr int kRepetitions = 5;
constexpr const char* kSearched = "Szállító Kft. 5";

// The demo company with 20,000 active supplier delivery notes of the years since 2003 and a
// cancelled one beside every tenth, three lines each, of 997 supplier names.
void prepareDatabase(const db::ConnectionSettings& s) {
    db::createReferenceDatabase(s, true);
    db::Connection c;
    c.setSettings(s);
    c.connect();
    db::Transaction store(c);
    db::Statement header(c,
                         "INSERT INTO FORGFEJ (TIPUS, BIZONYLAT, VERZIO, AKTIV, STORNOJEL, "
                         "RAKTAR, EV, TELJKELT, UGYFELKOD, UGYFELNEV, UGYFELVARO, TELEPHELY, "
                         "JUZER, NETTOFT, NETTOERT, BRUTTO) VALUES ('BBS', :b, 1, 'I', :s, '1', "
                         ":ev, '2026.06.01', 'S000001', :nev, 'Budapest', '01', 'ADM', 1000, "
                         "1000, 1270)");
    db::Statement line(c,
                       "INSERT INTO FORGSOR (TIPUS, BIZONYLAT, VERZIO, TETELSOR, RAKTAR, ARUKOD, "
                       "ARUNEV, MENNYISEG, INPUTAR, NETTOAR, AFASZORZO, AKTIV) VALUES ('BBS', :b, "
                       "1, :sor, '1', 'A001', 'áru', 1, 1000, 1000, 0.27, 'I')");
    char number[16];
    const auto add = [&](const std::string& number, int i, const char* storno) {
        header.setParam("b", number);
        header.setParam("s", std::string(storno));
        header.setParam("ev", std::to_string(2003 + i % 24));
        header.setParam("nev", "Szállító Kft. " + std::to_string(i % 997));
        header.execute();
    };
    for (int i = 0; i < kHeaders; ++i) {
        std::snprintf(number, sizeof number, "2%06d", i);
        add(number, i, "N");
        if (i % 10 == 0) add("9" + std::string(number + 1), i, "X");
        for (int l = 1; l <= kLinesPerHeader; ++l) {
            line.setParam("b", std::string(number));
            line.setParam("sor", l * 10);
            line.execute();
        }
    }
    store.commit();
}

void connect(core::Td& td, const db::ConnectionSettings& s) {
    td.db1.setSettings(s);
    td.db1.connect();
    td.LoginUserCode = "ADM";
    td.SiteCode = "01";
    td.WorkingYear = "2026";
    td.DocNumberWidth = 7;
    td.HasArticleCostCode = true;
}

// The list opened as the delivery-note item opens it, sorted by supplier name, then the
// supplier-name prefix typed: the form reads the headers twice (its opening and the sort),
// the floor once.
std::unique_ptr<orders::Tbevetfm> openAndSearch(core::Td& td) {
    auto form = std::make_unique<orders::Tbevetfm>(td);
    form->create();
    form->DocTypeCode = "BBS";
    form->ControlModule = "BEVSZLEV";
    form->InvoiceDocTypeCode = "BBK";
    form->InvoiceControlModule = "BEVSZLA";
    form->CurrencyInvoiceDocTypeCode = "BBD";
    form->CurrencyInvoiceControlModule = "BEVSZLADEV";
    form->DeliveryNoteMode = true;
    form->showNonModal();
    form->findChild<QComboBox*>("cb_sorrend")->setCurrentIndex(2);
    form->SortChosen(true);
    form->findChild<QLineEdit*>("e_keres")->setText(QString::fromUtf8(kSearched));
    QApplication::processEvents();
    return form;
}

// Before any timing: the form must hold every header, stand on the first of the searched
// customer and show its lines.
bool formMatchesFloor(const db::ConnectionSettings& s, const std::string& target) {
    core::Td td;
    connect(td, s);
    auto form = openAndSearch(td);
    const int headers = form->Headers().RecordCount();
    const int lines = form->Lines().RecordCount();
    const std::string at = form->Headers().FieldByName("UGYFELNEV").AsString();
    form->close();
    if (headers == kHeaders && lines == kLinesPerHeader && at.starts_with(kSearched) &&
        problems().seen.empty())
        return true;
    std::cerr << target << ": the list held " << headers << " headers and " << lines
              << " lines, standing at \"" << at << "\"";
    for (const std::string& p : problems().seen) std::cerr << "; " << p;
    std::cerr << "\n";
    return false;
}

void formOpen(benchmark::State& state, const db::ConnectionSettings& s) {
    core::Td td;
    connect(td, s);
    bench::measureFormOpening(
        state, [&td] { return openAndSearch(td); }, kHeaders);
}

// The floor: the header statement with its values in the text and the line statement of the
// first header found, read-only read-committed, every row fetched.
void bareFetch(benchmark::State& state, const db::ConnectionSettings& s) {
    const std::string headers =
        "Select TIPUS, BIZONYLAT, FOGLALT, STORNOJEL, TELJKELT, UGYFELNEV, UGYFELVARO, "
        "HELYESBITO, UGYFELUTCA, NETTOFT, BRUTTO, SZALLEVSZ, SZAMLASZAM,UGYFELKOD, VERZIO, "
        "NETTOERT, DEVIZANEM From Forgfej Where Tipus = 'BBS' and Aktiv='I' and bizonylat < "
        "'X000000' and Ev >= '2003' and stornojel = 'N' Order by UGYFELNEV, BIZONYLAT";
    const std::string lines =
        "Select RAKTAR, ARUKOD, MENNYISEG, INPUTAR,ENGEDMENY, NETTOAR, NETTOAR * (1+AFASZORZO) "
        "BRUTTO, TETELSOR,ARUNEV From FORGSOR Where TIPUS = 'BBS' and BIZONYLAT = '2000005' "
        "And VERZIO = 1 Order By TETELSOR";
    bareFetchHeadersAndLines(state, s.database, s.password, headers, lines, kHeaders);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    bench::OffscreenApplication app(argc, argv);
    test::TempDir folder;
    const auto targets = dbTargets(folder.path(), "bench-receiptlist");
    for (const auto& t : targets) prepareDatabase(t.settings);
    bool sound = true;
    for (const auto& t : targets) sound = formMatchesFloor(t.settings, t.name) && sound;
    if (sound)
        bench::runAgainstFloor(targets, "ReceiptList_OpenSearch",
                               "receipt list open and search/bare", kRepetitions, formOpen,
                               bareFetch);
    dropServerDatabases(targets);
    benchmark::Shutdown();
    return sound ? 0 : 1;
}
