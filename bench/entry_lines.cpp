// Posting the 500th line of a sales invoice in the entry form, as a user's OK does it: the new
// line appended and filled, checked and computed, written at once under the document's
// temporary key, then the whole line list read again and the posted line found in it. Against
// the floor: one bare insert of the same line through the client API, committed. The 499
// lines before it are written with plain SQL under the temporary key and the form's list read
// again, so every post meets a list of 499 lines; after each post the line is taken away again
// outside the timing (the floor's as well), so every run writes the same 500th line. The form
// is modal, so each target's runs take place while its form is shown. Form and floor take
// turns over several repetitions; the median ratio is printed for each target (the embedded
// engine, and the private server when its variables are set).

#include <benchmark/benchmark.h>
#include <firebird/Interface.h>
#include <ibase.h>

#include <QApplication>
#include <QPushButton>
#include <QTimer>

#include <cstdio>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "core/altproc.h"
#include "core/apphooks.h"
#include "core/dat.h"
#include "core/ui/docentryui.h"
#include "core/ui/formcatalog.h"
#include "core/usermessage.h"
#include "documents/ui/bizfelfm.h"
#include "platform/db/connection.h"
#include "platform/db/creator.h"
#include "platform/db/statement.h"
#include "platform/ui/application.h"
#include "tempdir.h"
#include "testdb.h"

#include "bareclient.h"
#include "dbtargets.h"
#include "formbench.h"
#include "ratioreporter.h"

using namespace zerib;
using documents::Tbizfelfm;

using bench::describe;
using bench::problems;

namespace {

constexpr int kPrepared = 499;
constexpr int kPostedLine = (kPrepared + 1) * 10;
constexpr int kRepetitions = 5;
constexpr const char* kType = "EBN";
constexpr const char* kModule = "VNAGYKER";
const char* const kArticles[] = {"A001", "A002", "B001", "B002", "K001"};

// The document's key as the form holds it.
struct LineKey {
    std::string type, number;
    int version = 1;
};

LineKey keyOf(Tbizfelfm& form) {
    return {form.DocTypeCode, form.TempDocNumber,
            static_cast<int>(form.q_forgfej.FieldByName("VERZIO").AsInteger())};
}

// The demo company, with the temporary numbers' counter where the entry tests have it.
void prepareDatabase(const db::ConnectionSettings& s) {
    db::createReferenceDatabase(s, true);
    db::Connection c;
    c.setSettings(s);
    c.connect();
    db::Statement(c,
                  "UPDATE OR INSERT INTO SORSZAM (FAJTA, EV, TELEPHELY, ELSO, UTOLSO, FOGLALT) "
                  "VALUES ('TRANZ', '2026', '01', 1, 122, '') MATCHING (FAJTA, EV, TELEPHELY)")
        .execute();
    // The line's price is the floor's, not a sale price: no group margin holds it back.
    db::Statement(c, "UPDATE SZ_ACSOP1 SET MINARRES = -100").execute();
    // Enough on hand for every line the bench issues.
    db::Statement(c, "UPDATE KESZLET SET RAKTARON = RAKTARON + 1000000").execute();
}

// The session as the start-up leaves it for the administrator at the central site in the
// working year 2026.
void connect(core::Td& td, const db::ConnectionSettings& s) {
    td.db1.setSettings(s);
    td.db1.connect();
    td.LoginUserCode = "ADM";
    td.LoginUserName = "ADMIN";
    td.UserRights = "AB";
    td.UserWarehouse = "1";
    td.WorkingYear = "2026";
    td.SiteCode = "01";
    td.DocNumberWidth = 7;
    core::Td::OpenQueryParams(td.q_ceg, {"mikortol"}, false, {core::TodayText()});
    core::Td::ReopenQuery(td.q_sz_thely);
    td.q_sz_thely.Locate("KOD", std::string("01"));
}

// Lines 10 to 4990 under the form's temporary key, one piece each over five articles of
// warehouse 1, then the form's list read again as after its own posts.
void prepareLines(Tbizfelfm& form, core::Td& td) {
    const LineKey key = keyOf(form);
    db::Transaction store(td.db1);
    db::Statement line(td.db1,
                       "INSERT INTO FORGSOR (TIPUS, BIZONYLAT, VERZIO, TETELSOR, RAKTAR, ARUKOD, "
                       "MENNYISEG, INPUTAR, ENGEDMENY, ENGERT, NETTOAR, AFAKULCS, AFASZORZO, "
                       "NETTO, AFA, BRUTTO, AKTIV) VALUES (:tipus, :bizonylat, :verzio, "
                       ":tetelsor, '1', :arukod, 1, :ar, 0, 0, :ar, '27', 0.27, :ar, :afa, "
                       ":brutto, 'I')");
    for (int i = 1; i <= kPrepared; ++i) {
        const double price = 1000 + i;
        line.setParam("tipus", key.type);
        line.setParam("bizonylat", key.number);
        line.setParam("verzio", key.version);
        line.setParam("tetelsor", i * 10);
        line.setParam("arukod", kArticles[i % 5]);
        line.setParam("ar", price);
        line.setParam("afa", price * 0.27);
        line.setParam("brutto", price * 1.27);
        line.execute();
    }
    store.commit();
    core::Td::ReopenQuery(form.q_forgsor);
    form.LineCounter = kPrepared;
}

// The 500th line as the entry tests type one: a new line, the article fill's fields, OK.
void postLine(Tbizfelfm& form, QPushButton* ok) {
    form.UjtetelClick(nullptr);
    db::Dataset& line = form.q_forgsor;
    line.FieldByName("ARUKOD").SetAsString("A001");
    line.FieldByName("MENNYISEG").SetAsFloat(1);
    line.FieldByName("INPUTAR").SetAsFloat(1000);
    line.FieldByName("AFAKULCS").SetAsString("27");
    line.FieldByName("AFASZORZO").SetAsFloat(0.27);
    ui::runGuarded([&] { form.b_okeClick(ok); });
}

// The post went through when the list holds 500 lines and stands on the new one.
bool posted(Tbizfelfm& form) {
    return form.q_forgsor.State() == db::DatasetState::Browse &&
           form.q_forgsor.RecordCount() == kPrepared + 1 &&
           form.q_forgsor.FieldByName("TETELSOR").AsInteger() == kPostedLine;
}

// Takes the 500th line away again (its stock with it, by the line's triggers) and leaves the
// form as the 499 lines left it.
void removeLine(Tbizfelfm& form, core::Td& td) {
    const LineKey key = keyOf(form);
    db::Statement del(td.db1,
                      "DELETE FROM FORGSOR WHERE TIPUS = :tipus AND BIZONYLAT = :bizonylat AND "
                      "VERZIO = :verzio AND TETELSOR = :tetelsor");
    del.setParam("tipus", key.type);
    del.setParam("bizonylat", key.number);
    del.setParam("verzio", key.version);
    del.setParam("tetelsor", kPostedLine);
    del.execute();
    core::Td::ReopenQuery(form.q_forgsor);
    form.LineCounter = kPrepared;
}

// Whether the 500th line is stored with the figures the floor writes.
bool storedAsFloorWrites(core::Td& td, const LineKey& key) {
    db::Statement s(td.db1,
                    "SELECT COUNT(*) FROM FORGSOR WHERE TIPUS = :tipus AND BIZONYLAT = :bizonylat "
                    "AND VERZIO = :verzio AND TETELSOR = :tetelsor AND RAKTAR = '1' AND ARUKOD = "
                    "'A001' AND MENNYISEG = 1 AND NETTOAR = 1000 AND NETTO = 1000 AND AFA = 270 "
                    "AND BRUTTO = 1270 AND AKTIV = 'I'");
    s.setParam("tipus", key.type);
    s.setParam("bizonylat", key.number);
    s.setParam("verzio", key.version);
    s.setParam("tetelsor", kPostedLine);
    s.open();
    return s.fetch() && s.value(0).asInteger() == 1;
}

// Before any timing: the form must accept the line, write it as the floor does and stand on
// it.
bool formPostsLine(Tbizfelfm& form, core::Td& td, const std::string& target) {
    postLine(form, form.findChild<QPushButton*>("b_ok"));
    const bool sound =
        posted(form) && storedAsFloorWrites(td, keyOf(form)) && problems().seen.empty();
    if (!sound) {
        std::cerr << target << ": the 500th line was not posted (" << form.q_forgsor.RecordCount()
                  << " lines, standing on " << form.q_forgsor.FieldByName("TETELSOR").AsString()
                  << ")";
        for (const std::string& p : problems().seen) std::cerr << "; " << p;
        std::cerr << "\n";
    }
    if (form.q_forgsor.State() != db::DatasetState::Browse) form.q_forgsor.Cancel();
    removeLine(form, td);
    return sound;
}

void formPost(benchmark::State& state, Tbizfelfm& form, core::Td& td) {
    QPushButton* ok = form.findChild<QPushButton*>("b_ok");
    for (auto _ : state) {
        postLine(form, ok);
        state.PauseTiming();
        if (problems().report(state)) break;
        if (!posted(form)) {
            state.SkipWithError("the 500th line was not posted");
            break;
        }
        removeLine(form, td);
        state.ResumeTiming();
    }
}

// The floor: the same line inserted by a statement prepared once, in a transaction of its own
// (a row edit commits by itself), then deleted outside the timing.
void bareInsert(benchmark::State& state, const db::ConnectionSettings& s, const LineKey& key) {
    BareClient c(s.database,
                 {isc_tpb_write, isc_tpb_read_committed, isc_tpb_rec_version, isc_tpb_wait},
                 s.password);
    const std::string version = std::to_string(key.version), line = std::to_string(kPostedLine);
    Firebird::IStatement* insert = c.prepare(
        ("INSERT INTO FORGSOR (TIPUS, BIZONYLAT, VERZIO, TETELSOR, RAKTAR, ARUKOD, MENNYISEG, "
         "INPUTAR, ENGEDMENY, ENGERT, NETTOAR, AFAKULCS, AFASZORZO, NETTO, AFA, BRUTTO, AKTIV) "
         "VALUES ('" +
         key.type + "', '" + key.number + "', " + version + ", " + line +
         ", '1', 'A001', 1, 1000, 0, 0, 1000, '27', 0.27, 1000, 270, 1270, 'I')")
            .c_str());
    Firebird::IStatement* remove =
        c.prepare(("DELETE FROM FORGSOR WHERE TIPUS = '" + key.type + "' AND BIZONYLAT = '" +
                   key.number + "' AND VERZIO = " + version + " AND TETELSOR = " + line)
                      .c_str());
    for (auto _ : state) {
        Firebird::ITransaction* tra = c.start();
        insert->execute(&c.st, tra, nullptr, nullptr, nullptr, nullptr);
        tra->commit(&c.st);
        state.PauseTiming();
        tra = c.start();
        remove->execute(&c.st, tra, nullptr, nullptr, nullptr, nullptr);
        tra->commit(&c.st);
        state.ResumeTiming();
    }
    remove->free(&c.st);
    insert->free(&c.st);
}

// The runs of one target while its form is shown with the 499 lines.
bool runTarget(Tbizfelfm& form, core::Td& td, const DbTarget& t, RatioReporter& reporter) {
    prepareLines(form, td);
    if (!formPostsLine(form, td, t.name)) return false;
    const LineKey key = keyOf(form);
    for (int rep = 1; rep <= kRepetitions; ++rep) {
        registerRepetition("PostLine500", t.name, rep,
                           [&form, &td](benchmark::State& s) { formPost(s, form, td); });
        registerRepetition("BareInsert", t.name, rep,
                           [&t, key](benchmark::State& s) { bareInsert(s, t.settings, key); });
    }
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::ClearRegisteredBenchmarks();
    return true;
}

// Opens a fresh sales invoice on the target as the main menu does and runs the target's
// benchmarks while the modal form is shown; the form is left without a store, so its lines
// go with the draft.
bool benchTarget(const DbTarget& t, RatioReporter& reporter) {
    problems().seen.clear();
    core::Td td;
    connect(td, t.settings);
    bool shown = false, sound = false;
    QTimer::singleShot(0, [&] {
        auto* form = qobject_cast<Tbizfelfm*>(QApplication::activeModalWidget());
        if (!form) return;
        shown = true;
        try {
            sound = runTarget(*form, td, t, reporter);
        } catch (const std::exception& e) {
            std::cerr << t.name << ": " << e.what() << "\n";
        }
        form->q_forgsor.Close();
        form->close();
    });
    std::string result = "?";
    core::StartDocumentEntry(td, kType, "", kType, kModule, {}, result);
    for (ui::Form* form : ui::forms().forms()) form->hide();
    ui::forms().clear();
    if (!shown) std::cerr << t.name << ": the entry form did not show (" << result << ")\n";
    return shown && sound;
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    bench::OffscreenApplication app(argc, argv);
    // Leaving the draft asks whether to drop it: yes.
    core::ChoiceAskerInstallation asker(
        [](const std::string& message, int, const core::TmsgButtons&) {
            problems().seen.push_back("question: " + message);
            return 0;
        });
    core::RegisterFormClass<Tbizfelfm>("Tbizfelfm");
    test::TempDir folder;
    const auto targets = dbTargets(folder.path(), "bench-entrylines");
    for (const auto& t : targets) prepareDatabase(t.settings);
    RatioReporter reporter;
    bool sound = true;
    for (const auto& t : targets) sound = benchTarget(t, reporter) && sound;
    for (const auto& t : targets)
        reporter.printMedianRatio(
            "Posting the 500th line in the entry form / one bare insert " + t.name,
            "PostLine500/" + t.name, "BareInsert/" + t.name, kRepetitions);
    dropServerDatabases(targets);
    benchmark::Shutdown();
    return sound ? 0 : 1;
}
