// Opening the article master on 50,000 articles and typing a four-character search into it,
// against the floor: the statement the form opens, fetched through the bare client API. Each
// opening is a fresh form, so it pays what a user's first opening pays (the panel built from
// the control module, the rows read, the grid shown). The typed text keeps its first three
// characters matching and not the fourth, so the last keystroke goes through several locates
// over the whole list. Form and floor take turns over several repetitions; the median ratio
// is printed for each target (the embedded engine, and the private server when its variables
// are set).

#include <benchmark/benchmark.h>
#include <firebird/Interface.h>
#include <ibase.h>

#include <QApplication>
#include <QLineEdit>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <exception>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "core/dat.h"
#include "core/modefields.h"
#include "core/usermessage.h"
#include "masterdata/ui/cikktorzsfm.h"
#include "platform/db/connection.h"
#include "platform/db/creator.h"
#include "platform/db/statement.h"
#include "platform/ui/application.h"
#include "platform/ui/qtext.h"
#include "testdb.h"

#include "bareclient.h"
#include "dbtargets.h"
#include "formbench.h"
#include "ratioreporter.h"

using namespace zerib;

using bench::describe;
using bench::problems;

namespace {

constexpr int kArticles = 50000;
constexpr int kRepetitions = 5;
// "C12" leads 1,000 codes, "C12X" none: the search steps back to three characters.
constexpr const char* kTyped = "C12X";
constexpr const char* kFoundAt = "C12000";
// What the form opens with its first sort order (the code) and only the active articles.
constexpr const char* kBrowse = "Select * From ARU Where Aktiv='I' or AKTIV='K' order by ARU.KOD";

// The demo company with 50,000 active articles added, codes C00000 to C49999.
void prepareDatabase(const db::ConnectionSettings& s) {
    db::createReferenceDatabase(s, true);
    db::Connection c;
    c.setSettings(s);
    c.connect();
    db::Transaction store(c);
    db::Statement ins(c,
                      "INSERT INTO ARU (KOD, NEV, NEV2, CSOPORT1, AFAKULCS, AKTIV, JELLEG, "
                      "M_EGYSEG) VALUES (:kod, :nev, :nev2, 'SZE', '27', 'I', 'E', 'DB')");
    char code[8];
    for (int i = 0; i < kArticles; ++i) {
        std::snprintf(code, sizeof code, "C%05d", i);
        ins.setParam("kod", std::string(code));
        ins.setParam("nev", "Árvíztűrő tükörfúrógép " + std::to_string(i));
        ins.setParam("nev2", "Csavarhúzó készlet " + std::to_string(i % 97));
        ins.execute();
    }
    store.commit();
}

// Opens the form for maintenance, as the main menu does, and types the search one character
// at a time, letting the window catch up as a user would see it; returns the open form.
std::unique_ptr<masterdata::Tcikktorzsfm> openAndSearch(core::Td& td) {
    auto form = std::make_unique<masterdata::Tcikktorzsfm>(td);
    form->create();
    core::ModeFields& fields = *form;
    fields.SetModeField("BrowseTable", std::string("ARU"));
    fields.SetModeField("ControlModule", std::string("ARU"));
    fields.SetModeField("CachedUpdates", true);
    fields.SetModeField("SelectAllowed", false);
    form->showNonModal();
    QApplication::processEvents();
    auto* search = form->findChild<QLineEdit*>("e_keres");
    const std::string typed = kTyped;
    for (std::size_t n = 1; n <= typed.size(); ++n) {
        search->setText(ui::qs(typed.substr(0, n)));
        QApplication::processEvents();
    }
    return form;
}

void connect(core::Td& td, const db::ConnectionSettings& s) {
    td.db1.setSettings(s);
    td.db1.connect();
    td.LoginUserCode = "ADM";
    td.ArticleTableAccess = "FULL";
}

// Before any timing: the form must open the floor's statement, hold every active article
// and stand where the search should have taken it.
bool formMatchesFloor(const db::ConnectionSettings& s, const std::string& target) {
    core::Td td;
    connect(td, s);
    auto form = openAndSearch(td);
    db::Query& rows = form->Articles();
    const std::string sql = rows.SQL().Text();
    const int count = rows.RecordCount();
    const std::string at = rows.FieldByName("KOD").AsString();
    form->close();
    form.reset();
    std::string flat = sql;
    std::replace(flat.begin(), flat.end(), '\n', ' ');
    if (flat == kBrowse && count >= kArticles && at == kFoundAt && problems().seen.empty())
        return true;
    std::cerr << target << ": the form opened \"" << flat << "\" with " << count
              << " rows and stands at \"" << at << "\"";
    for (const std::string& p : problems().seen) std::cerr << "; " << p;
    std::cerr << "\n";
    return false;
}

void formOpenAndSearch(benchmark::State& state, const db::ConnectionSettings& s) {
    core::Td td;
    connect(td, s);
    bench::measureFormOpening(
        state, [&td] { return openAndSearch(td); }, kArticles);
}

// The floor: the same statement through the client API, read-only read-committed, every row
// fetched with its code and name decoded.
void bareFetch(benchmark::State& state, const db::ConnectionSettings& s) {
    BareClient c(s.database, {isc_tpb_read, isc_tpb_read_committed, isc_tpb_rec_version},
                 s.password);
    auto& st = c.st;
    Firebird::IStatement* stmt =
        c.prepare(kBrowse, Firebird::IStatement::PREPARE_PREFETCH_METADATA);
    Firebird::IMessageMetadata* meta = stmt->getOutputMetadata(&st);
    std::vector<unsigned char> buf(meta->getMessageLength(&st));
    unsigned kod = 0, nev = 0;
    for (unsigned k = 0; k < meta->getCount(&st); ++k) {
        if (std::strcmp(meta->getField(&st, k), "KOD") == 0) kod = meta->getOffset(&st, k);
        if (std::strcmp(meta->getField(&st, k), "NEV") == 0) nev = meta->getOffset(&st, k);
    }
    std::size_t sum = 0;
    for (auto _ : state) {
        Firebird::ITransaction* tra = c.start();
        Firebird::IResultSet* rs = stmt->openCursor(&st, tra, nullptr, nullptr, meta, 0);
        while (rs->fetchNext(&st, buf.data()) == Firebird::IStatus::RESULT_OK) {
            unsigned short len;
            std::memcpy(&len, buf.data() + kod, 2);
            std::string code(reinterpret_cast<const char*>(buf.data() + kod + 2), len);
            std::memcpy(&len, buf.data() + nev, 2);
            std::string name(reinterpret_cast<const char*>(buf.data() + nev + 2), len);
            sum += code.size() + name.size();
        }
        rs->close(&st);
        tra->commit(&st);
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations() * kArticles);
    meta->release();
    stmt->free(&st);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    bench::OffscreenApplication app(argc, argv);
    test::TempDir folder;
    const auto targets = dbTargets(folder.path(), "bench-articlemaster");
    for (const auto& t : targets) prepareDatabase(t.settings);
    bool sound = true;
    for (const auto& t : targets) sound = formMatchesFloor(t.settings, t.name) && sound;
    if (sound)
        bench::runAgainstFloor(targets, "ArticleMaster_OpenAndSearch",
                               "article master open and search/bare", kRepetitions,
                               formOpenAndSearch, bareFetch);
    for (const auto& t : targets)
        if (t.name == "server") db::Connection::dropDatabase(t.settings);
    benchmark::Shutdown();
    return sound ? 0 : 1;
}
