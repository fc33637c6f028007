// Opening the customer order and reservation list on 20,000 headers (the header query with
// the local filter and the lines of the row under the cursor) and locating a customer-name
// prefix in it, against the floor: the same header rows and the same lines fetched through
// the bare client API. Each opening is a fresh form, as a user's first opening of the
// session. Form and floor take turns over several repetitions; the median ratio is printed for
// each target (the embedded engine, and the private server when its variables are set).

#include <benchmark/benchmark.h>
#include <firebird/Interface.h>
#include <ibase.h>

#include <QApplication>
#include <QLineEdit>

#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "core/dat.h"
#include "orders/ui/vrendfm.h"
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
constexpr const char* kSearched = "Vevő Kft. 5";

// The demo company with 20,000 active orders and reservations of the own site, three lines
// each, of 997 customer names.
void prepareDatabase(const db::ConnectionSettings& s) {
    db::createReferenceDatabase(s, true);
    db::Connection c;
    c.setSettings(s);
    c.connect();
    db::Transaction store(c);
    db::Statement header(c,
                         "INSERT INTO FORGFEJ (TIPUS, BIZONYLAT, VERZIO, AKTIV, STORNOJEL, "
                         "RAKTAR, EV, TELJKELT, UGYFELKOD, UGYFELNEV, UGYFELVARO, TELEPHELY, "
                         "JUZER, NETTOFT, NETTOERT, BRUTTOERT) VALUES (:t, :b, 1, 'I', 'N', '1', "
                         "'2026', '2026.06.01', 'V000001', :nev, 'Budapest', '01', 'ADM', 1000, "
                         "1000, 1270)");
    db::Statement line(c,
                       "INSERT INTO FORGSOR (TIPUS, BIZONYLAT, VERZIO, TETELSOR, RAKTAR, ARUKOD, "
                       "ARUNEV, MENNYISEG, INPUTAR, NETTOAR, AFASZORZO, AKTIV) VALUES (:t, :b, "
                       "1, :sor, '1', 'A001', 'áru', 1, 1000, 1000, 0.27, 'N')");
    char number[16];
    for (int i = 0; i < kHeaders; ++i) {
        const std::string type = i % 2 == 0 ? "EBR" : "EBF";
        std::snprintf(number, sizeof number, "R%05d", i);
        header.setParam("t", type);
        header.setParam("b", std::string(number));
        header.setParam("nev", "Vevő Kft. " + std::to_string(i % 997));
        header.execute();
        for (int l = 1; l <= kLinesPerHeader; ++l) {
            line.setParam("t", type);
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
}

// The list opened as the menu opens it, then the customer-name prefix typed.
std::unique_ptr<orders::Tvrendfm> openAndSearch(core::Td& td) {
    auto form = std::make_unique<orders::Tvrendfm>(td);
    form->create();
    form->DocTypeCode = "EBR";
    form->ReservationDocTypeCode = "EBF";
    form->DeliveryNoteDocTypeCode = "EBS";
    form->ConsignmentDocTypeCode = "EBB";
    form->ControlModule = "VRENDELES";
    form->showNonModal();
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
        "Select * From FORGFEJ Where (TIPUS = 'EBR' or TIPUS = 'EBF') and (AKTIV <>'N') and "
        "(TELEPHELY = '01' or TELEPHELY is null or TELEPHELY = '') Order by UGYFELNEV, "
        "Bizonylat";
    const std::string lines =
        "Select S.*, S.MENNYISEG MARADEK, S.NETTOAR * (1+S.AFASZORZO) BRUTTOAR, A.RAKFOHELY, "
        "A.NEV2 From FORGSOR S, ARU A Where S.TIPUS = 'EBF' and S.BIZONYLAT = 'R00005' and "
        "S.VERZIO = 1 and A.KOD = S.ARUKOD Order by S.TETELSOR";
    bareFetchHeadersAndLines(state, s.database, s.password, headers, lines, kHeaders);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    bench::OffscreenApplication app(argc, argv);
    test::TempDir folder;
    const auto targets = dbTargets(folder.path(), "bench-orderlist");
    for (const auto& t : targets) prepareDatabase(t.settings);
    bool sound = true;
    for (const auto& t : targets) sound = formMatchesFloor(t.settings, t.name) && sound;
    if (sound)
        bench::runAgainstFloor(targets, "OrderList_OpenSearch", "order list open and search/bare",
                               kRepetitions, formOpen, bareFetch);
    dropServerDatabases(targets);
    benchmark::Shutdown();
    return sound ? 0 : 1;
}
