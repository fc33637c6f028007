// Opening the invoice list of a working year with 20,000 invoices (the header
// query and the lines of the invoice under the cursor), against the floor: the
// same header rows and the same lines fetched through the bare client API. Each
// opening is a fresh form, as a user's first opening of the session. Form and
// floor take turns over several repetitions; the median ratio is printed for
// each target (the embedded engine, and the private server when its variables
// are set).

#include <benchmark/benchmark.h>
#include <firebird/Interface.h>
#include <ibase.h>

#include <QApplication>

#include <cstdio>
#include <cstring>
#include <exception>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "core/dat.h"
#include "core/usermessage.h"
#include "documents/ui/vszamlafm.h"
#include "documents/vszamla.h"
#include "platform/db/connection.h"
#include "platform/db/creator.h"
#include "platform/db/statement.h"
#include "platform/ui/application.h"
#include "testdb.h"

#include "bareclient.h"
#include "dbtargets.h"
#include "formbench.h"
#include "ratioreporter.h"

using namespace zerib;

using bench::describe;
using bench::problems;

namespace {

constexpr int kInvoices = 20000;
constexpr int kLinesPerInvoice = 3;
constexpr int kRepetitions = 5;
constexpr const char* kYear = "2026";
constexpr const char* kFirstInvoice = "N00000";

// The demo company with 20,000 active invoices of the year, three lines each.
void prepareDatabase(const db::ConnectionSettings& s) {
    db::createReferenceDatabase(s, true);
    db::Connection c;
    c.setSettings(s);
    c.connect();
    db::Transaction store(c);
    db::Statement header(c,
                         "INSERT INTO FORGFEJ (TIPUS, BIZONYLAT, VERZIO, AKTIV, STORNOJEL, "
                         "RAKTAR, "
                         "EV, TELJKELT, UGYFELKOD, UGYFELNEV, UGYFELVARO, NETTOFT, NETTOERT, "
                         "BRUTTO) VALUES ('EBN', :b, 1, 'I', 'N', '1', :ev, '2026.06.01', 'V001', "
                         ":nev, 'Budapest', 1000, 1000, 1270)");
    db::Statement line(c,
                       "INSERT INTO FORGSOR (TIPUS, BIZONYLAT, VERZIO, "
                       "TETELSOR, RAKTAR, ARUKOD, "
                       "ARUNEV, MENNYISEG, INPUTAR, NETTOAR, AFASZORZO, "
                       "AKTIV) VALUES ('EBN', :b, "
                       "1, :t, '1', 'A001', 'áru', 1, 1000, 1000, 0.27, 'N')");
    char number[16];
    for (int i = 0; i < kInvoices; ++i) {
        std::snprintf(number, sizeof number, "N%05d", i);
        header.setParam("b", std::string(number));
        header.setParam("ev", std::string(kYear));
        header.setParam("nev", "Vevő Kft. " + std::to_string(i % 997));
        header.execute();
        for (int l = 1; l <= kLinesPerInvoice; ++l) {
            line.setParam("b", std::string(number));
            line.setParam("t", l * 10);
            line.execute();
        }
    }
    store.commit();
}

void connect(core::Td& td, const db::ConnectionSettings& s) {
    td.db1.setSettings(s);
    td.db1.connect();
    td.LoginUserCode = "ADM";
    td.WorkingYear = kYear;
    td.DocNumberWidth = 7;
}

std::unique_ptr<documents::Tvszamlafm> openList(core::Td& td) {
    auto form = std::make_unique<documents::Tvszamlafm>(td);
    form->create();
    form->DocTypeCode = "EBN";
    form->ControlModule = "VNAGYKER";
    form->showNonModal();
    QApplication::processEvents();
    return form;
}

// Before any timing: the form must hold every invoice and the first one's
// lines.
bool formMatchesFloor(const db::ConnectionSettings& s, const std::string& target) {
    core::Td td;
    connect(td, s);
    auto form = openList(td);
    const int headers = form->Headers().RecordCount();
    const int lines = form->Lines().RecordCount();
    const std::string at = form->Headers().FieldByName("BIZONYLAT").AsString();
    form->close();
    if (headers == kInvoices && lines == kLinesPerInvoice && at == kFirstInvoice &&
        problems().seen.empty())
        return true;
    std::cerr << target << ": the list held " << headers << " invoices and " << lines
              << " lines, standing at \"" << at << "\"";
    for (const std::string& p : problems().seen) std::cerr << "; " << p;
    std::cerr << "\n";
    return false;
}

void formOpen(benchmark::State& state, const db::ConnectionSettings& s) {
    core::Td td;
    connect(td, s);
    bench::measureFormOpening(
        state, [&td] { return openList(td); }, kInvoices);
}

// The floor: the header statement with its two values and the line statement of
// the first invoice, read-only read-committed, every row fetched.
void bareFetch(benchmark::State& state, const db::ConnectionSettings& s) {
    const std::string headers =
        "Select TIPUS, BIZONYLAT, STORNOJEL, TELJKELT, "
        "UGYFELKOD, UGYFELNEV, UGYFELIRSZ, "
        "PROJECT, UGYFELVARO, UGYFELUTCA, NETTOFT, "
        "BRUTTO, ALAPBIZSZ, STORNOBIZ, ARFOLYAM, "
        "NYOMTPELD, ELOLEG, FOGLALT, NETTOERT, "
        "DEVIZANEM, VERZIO, HELYESBITO, ELOLEGSZLA, "
        "ELOLEGEK, MOZGASKOD From FORGFEJ Where Tipus = "
        "'EBN' and ev = '2026' and aktiv='I' "
        "Order by Bizonylat";
    const std::string lines =
        "Select ARUKOD, RAKTAR, ARUNEV, MENNYISEG, "
        "INPUTAR,ENGEDMENY, NETTOAR, NETTOAR * "
        "(1+AFASZORZO) BRUTTO, TETELSOR From FORGSOR Where "
        "TIPUS = 'EBN' and BIZONYLAT = '" +
        std::string(kFirstInvoice) + "'";
    bareFetchHeadersAndLines(state, s.database, s.password, headers, lines, kInvoices);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    bench::OffscreenApplication app(argc, argv);
    test::TempDir folder;
    const auto targets = dbTargets(folder.path(), "bench-invoicelist");
    for (const auto& t : targets) prepareDatabase(t.settings);
    bool sound = true;
    for (const auto& t : targets) sound = formMatchesFloor(t.settings, t.name) && sound;
    if (sound)
        bench::runAgainstFloor(targets, "InvoiceList_Open", "invoice list open/bare", kRepetitions,
                               formOpen, bareFetch);
    dropServerDatabases(targets);
    benchmark::Shutdown();
    return sound ? 0 : 1;
}
