// Storing a warehouse transfer of 10, 100 and 1000 lines through the entry form's
// "Bizonylat befejezése", as a user's click does it: every check of the header and the lines,
// then in one transaction the final number, the header's totals, the re-keyed header, the long
// text, the book-stock posting, the paired receipt of the receiving warehouse with its lines
// and their posting. The transfer-out type is the one whose store writes a paired document of
// its lines (the receipt type it names has no pair of its own to write). Each store needs a
// document of its own, for the store closes the form: outside the timing the entry is opened
// as the main menu opens it, the receiving warehouse set and the lines written with plain SQL
// under the temporary key and the form's list read again; the timing holds the store alone.
//
// The floor ("BareStore") is the store's own work in bare SQL through the client API, each
// statement prepared once, in one transaction, on the same rows: the document waits under its
// temporary number with its lines (written untimed, as the form's are); timed are the number
// drawn from a counter, the header re-keyed (its lines follow it through the foreign key, as
// the store's do), every stock row of the articles in both warehouses locked and read, the
// sending lines' cost written one statement per article (every issue leaves at the average),
// the paired header and its lines copied from the document, each receiving line's average and
// cost written one by one (every receipt moves the average), and the book figures of each
// stock row written. What the floor leaves out, the store must still do: the checks of the
// header and lines, the totals, the long text, the look for later movements that would call
// for a replay, and the work of the form around them. A second floor ("BareWrite") is what
// the rows alone cost: the header, its lines, the paired header and its lines as bare
// inserts under a number of their own, committed; it skips the re-key, the costs and the
// stock rows, so it is a bound from below, not the goal's floor.
//
// Form and floors take turns over several repetitions; the median ratio is printed for each
// size and target (the embedded engine, and the private server when its variables are set).

#include <benchmark/benchmark.h>
#include <firebird/Interface.h>
#include <ibase.h>

#include <QApplication>
#include <QTimer>

#include <cstdint>
#include <cstdio>
#include <cstring>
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

constexpr int kSizes[] = {10, 100, 1000};
constexpr int kRepetitions = 3;
constexpr const char* kType = "MR-";
constexpr const char* kPairType = "MR+";
constexpr const char* kModule = "RKOZI";
constexpr const char* kFromWarehouse = "1";
constexpr const char* kToWarehouse = "3";
const char* const kArticles[] = {"A001", "A002", "B001", "B002"};

// The demo company, with the temporary numbers' counter where the entry tests have it and
// enough of the four articles in the sending warehouse for every transfer of the run.
void prepareDatabase(const db::ConnectionSettings& s) {
    db::createReferenceDatabase(s, true);
    db::Connection c;
    c.setSettings(s);
    c.connect();
    db::Statement(c,
                  "UPDATE OR INSERT INTO SORSZAM (FAJTA, EV, TELEPHELY, ELSO, UTOLSO, FOGLALT) "
                  "VALUES ('TRANZ', '2026', '01', 1, 122, '') MATCHING (FAJTA, EV, TELEPHELY)")
        .execute();
    db::Statement(c,
                  "UPDATE KESZLET SET RAKTARON = RAKTARON + 10000000 WHERE RAKTAR = '1' AND "
                  "ARUKOD IN ('A001', 'A002', 'B001', 'B002')")
        .execute();
}

// The session as the start-up leaves it for the administrator at the central site in the
// working year 2026.
void connect(core::Td& td, const db::ConnectionSettings& s) {
    td.db1.setSettings(s);
    td.db1.connect();
    td.LoginUserCode = "ADM";
    td.LoginUserName = "ADMIN";
    td.UserRights = "AB";
    td.UserWarehouse = kFromWarehouse;
    td.UserCashDesk = "1";
    td.WorkingYear = "2026";
    td.SiteCode = "01";
    td.DocNumberWidth = 7;
    core::Td::OpenQueryParams(td.q_ceg, {"mikortol"}, false, {core::TodayText()});
    core::Td::ReopenQuery(td.q_sz_thely);
    td.q_sz_thely.Locate("KOD", std::string("01"));
}

double priceOf(int line) {
    return 1000 + line;
}

// The lines as the entry writes them for a transfer: one piece each over four articles of the
// sending warehouse, active at once (a transfer-out is no receipt), under the temporary key;
// then the form's list read again as after its own posts.
void prepareLines(Tbizfelfm& form, core::Td& td, int lines) {
    const int version = static_cast<int>(form.q_forgfej.FieldByName("VERZIO").AsInteger());
    db::Transaction store(td.db1);
    db::Statement line(td.db1,
                       "INSERT INTO FORGSOR (TIPUS, BIZONYLAT, VERZIO, TETELSOR, RAKTAR, ARUKOD, "
                       "MENNYISEG, INPUTAR, ENGEDMENY, ENGERT, NETTOAR, AFAKULCS, AFASZORZO, "
                       "NETTO, AFA, BRUTTO, AKTIV) VALUES (:tipus, :bizonylat, :verzio, "
                       ":tetelsor, :raktar, :arukod, 1, :ar, 0, 0, :ar, '27', 0.27, :ar, :afa, "
                       ":brutto, 'I')");
    for (int i = 1; i <= lines; ++i) {
        line.setParam("tipus", form.DocTypeCode);
        line.setParam("bizonylat", form.TempDocNumber);
        line.setParam("verzio", version);
        line.setParam("tetelsor", i * 10);
        line.setParam("raktar", kFromWarehouse);
        line.setParam("arukod", kArticles[i % 4]);
        line.setParam("ar", priceOf(i));
        line.setParam("afa", priceOf(i) * 0.27);
        line.setParam("brutto", priceOf(i) * 1.27);
        line.execute();
    }
    store.commit();
    core::Td::ReopenQuery(form.q_forgsor);
    form.LineCounter = lines;
}

// Opens a fresh transfer as the main menu does, prepares it outside the timing and stores it
// inside (state null: an untimed store); returns the stored number, or "-" with the reason
// among the problems.
std::string enterAndStore(core::Td& td, int lines, benchmark::State* state) {
    bool shown = false;
    QTimer::singleShot(0, [&] {
        auto* form = qobject_cast<Tbizfelfm*>(QApplication::activeModalWidget());
        if (!form) return;
        shown = true;
        try {
            form->q_forgfej.FieldByName("RAKTAR").SetAsString(kToWarehouse);
            prepareLines(*form, td, lines);
            if (state) state->ResumeTiming();
            ui::runGuarded([&] { form->BizonylatbefejezeseClick(); });
            if (state) state->PauseTiming();
        } catch (const std::exception& e) {
            problems().seen.push_back(e.what());
        }
        if (form->isVisible()) {
            problems().seen.push_back("the store left the form open");
            form->q_forgsor.Close();
            form->close();
        }
    });
    std::string result = "?";
    core::StartDocumentEntry(td, kType, "", kType, kModule, {}, result);
    if (!shown) problems().seen.push_back("the entry form did not show (" + result + ")");
    return result;
}

void formStore(benchmark::State& state, core::Td& td, int lines) {
    for (auto _ : state) {
        state.PauseTiming();
        const std::string number = enterAndStore(td, lines, &state);
        if (number == "-" || number == "?" || !problems().seen.empty()) {
            state.SkipWithError(problems().seen.empty() ? "nothing was stored"
                                                        : problems().seen.front().c_str());
            break;
        }
        state.ResumeTiming();
    }
}

int countOf(core::Td& td, const std::string& sql, const std::string& number) {
    db::Statement s(td.db1, sql);
    s.setParam("bizonylat", number);
    s.open();
    return s.fetch() ? static_cast<int>(s.value(0).asInteger()) : -1;
}

// Both documents with every line, as the floor writes them.
bool storedWhole(core::Td& td, const std::string& number, int lines) {
    const std::string rows =
        "SELECT COUNT(*) FROM FORGSOR WHERE BIZONYLAT = :bizonylat AND "
        "VERZIO = 1 AND TIPUS = ";
    const std::string headers =
        "SELECT COUNT(*) FROM FORGFEJ WHERE BIZONYLAT = :bizonylat AND "
        "VERZIO = 1 AND TIPUS = ";
    return countOf(td, headers + "'" + kType + "'", number) == 1 &&
           countOf(td, headers + "'" + kPairType + "'", number) == 1 &&
           countOf(td, rows + "'" + kType + "' AND RAKTAR = '" + kFromWarehouse + "'", number) ==
               lines &&
           countOf(td, rows + "'" + kPairType + "' AND RAKTAR = '" + kToWarehouse + "'", number) ==
               lines;
}

// An input message of strings, integers and doubles for a statement prepared with '?'
// markers; the engine converts each to its column.
class Message {
    static constexpr unsigned kUtf8 = 4;  // the engine's number of the UTF8 character set

  public:
    enum Kind { Text, Integer, Double };
    Message(BareClient& c, const std::vector<Kind>& kinds) : c_(c) {
        Firebird::IMetadataBuilder* b =
            c.master->getMetadataBuilder(&c.st, static_cast<unsigned>(kinds.size()));
        for (unsigned i = 0; i < kinds.size(); ++i) {
            const Kind k = kinds[i];
            b->setType(&c.st, i, k == Text ? SQL_VARYING : k == Integer ? SQL_LONG : SQL_DOUBLE);
            b->setLength(&c.st, i, k == Text ? 40 : k == Integer ? 4 : 8);
            if (k == Text) b->setCharSet(&c.st, i, kUtf8);
        }
        meta_ = b->getMetadata(&c.st);
        b->release();
        buffer_.assign(meta_->getMessageLength(&c.st), 0);
    }
    ~Message() { meta_->release(); }
    Message(const Message&) = delete;
    Message& operator=(const Message&) = delete;

    void set(unsigned i, const std::string& value) {
        const auto length = static_cast<std::uint16_t>(value.size());
        std::memcpy(at(i), &length, sizeof length);
        std::memcpy(at(i) + sizeof length, value.data(), value.size());
    }
    void set(unsigned i, int value) { std::memcpy(at(i), &value, sizeof value); }
    void set(unsigned i, double value) { std::memcpy(at(i), &value, sizeof value); }
    void execute(Firebird::IStatement* s, Firebird::ITransaction* tra) {
        s->execute(&c_.st, tra, meta_, buffer_.data(), nullptr, nullptr);
    }
    Firebird::IResultSet* open(Firebird::IStatement* s, Firebird::ITransaction* tra,
                               Firebird::IMessageMetadata* out) {
        return s->openCursor(&c_.st, tra, meta_, buffer_.data(), out, 0);
    }

  private:
    unsigned char* at(unsigned i) { return buffer_.data() + meta_->getOffset(&c_.st, i); }

    BareClient& c_;
    Firebird::IMessageMetadata* meta_ = nullptr;
    std::vector<unsigned char> buffer_;
};

// A header and its lines as bare inserts, each statement prepared once.
class DocumentWriter {
  public:
    DocumentWriter(BareClient& c, int lines)
        : header_(c.prepare(
              "INSERT INTO FORGFEJ (TIPUS, BIZONYLAT, VERZIO, AKTIV, RAKTAR, EV, TELEPHELY, "
              "BIZKELT, TELJKELT, KESZLIRANY) VALUES (?, ?, 1, 'I', ?, '2026', '01', "
              "'2026.03.01', '2026.03.01', ?)")),
          line_(c.prepare(
              "INSERT INTO FORGSOR (TIPUS, BIZONYLAT, VERZIO, TETELSOR, RAKTAR, ARUKOD, "
              "MENNYISEG, INPUTAR, ENGEDMENY, ENGERT, NETTOAR, AFAKULCS, AFASZORZO, NETTO, AFA, "
              "BRUTTO, AKTIV) VALUES (?, ?, 1, ?, ?, ?, 1, ?, 0, 0, ?, '27', 0.27, ?, ?, ?, "
              "'I')")),
          head_(c, {Message::Text, Message::Text, Message::Text, Message::Integer}),
          row_(c, {Message::Text, Message::Text, Message::Integer, Message::Text, Message::Text,
                   Message::Double, Message::Double, Message::Double, Message::Double,
                   Message::Double}),
          c_(c),
          lines_(lines) {}
    ~DocumentWriter() {
        line_->free(&c_.st);
        header_->free(&c_.st);
    }
    DocumentWriter(const DocumentWriter&) = delete;
    DocumentWriter& operator=(const DocumentWriter&) = delete;

    void write(Firebird::ITransaction* tra, const char* type, const std::string& number,
               const char* warehouse, int direction) {
        head_.set(0, std::string(type));
        head_.set(1, number);
        head_.set(2, std::string(warehouse));
        head_.set(3, direction);
        head_.execute(header_, tra);
        row_.set(0, std::string(type));
        row_.set(1, number);
        row_.set(3, std::string(warehouse));
        for (int i = 1; i <= lines_; ++i) {
            row_.set(2, i * 10);
            row_.set(4, std::string(kArticles[i % 4]));
            for (unsigned p : {5u, 6u, 7u}) row_.set(p, priceOf(i));
            row_.set(8, priceOf(i) * 0.27);
            row_.set(9, priceOf(i) * 1.27);
            row_.execute(line_, tra);
        }
    }

  private:
    Firebird::IStatement* header_;
    Firebird::IStatement* line_;
    Message head_, row_;
    BareClient& c_;
    int lines_;
};

// The floor: under a number of its own per run, the header, its lines, the paired header and
// its lines, each insert prepared once, in one transaction.
void bareWrite(benchmark::State& state, const db::ConnectionSettings& s, int lines,
               int& lastNumber) {
    BareClient c(s.database,
                 {isc_tpb_write, isc_tpb_read_committed, isc_tpb_rec_version, isc_tpb_wait},
                 s.password);
    DocumentWriter writer(c, lines);
    for (auto _ : state) {
        state.PauseTiming();
        char number[16];
        std::snprintf(number, sizeof number, "F%06d", ++lastNumber);
        state.ResumeTiming();
        Firebird::ITransaction* tra = c.start();
        writer.write(tra, kType, number, kFromWarehouse, -1);
        writer.write(tra, kPairType, number, kToWarehouse, 1);
        tra->commit(&c.st);
    }
}

// The statements of the floor that does the store's work, each prepared once.
struct StoreWork {
    explicit StoreWork(BareClient& c)
        : counter(c.prepare("UPDATE SORSZAM SET UTOLSO = UTOLSO + 1 WHERE FAJTA = ? AND EV = "
                            "'2026' AND TELEPHELY = '01'")),
          rekey(c.prepare("UPDATE FORGFEJ SET BIZONYLAT = ?, SORSZAM = ? WHERE TIPUS = ? AND "
                          "BIZONYLAT = ? AND VERZIO = 1")),
          lockRow(c.prepare("SELECT ZAROMENNY, ZAROERT, ATLAGAR, TULELAD FROM KESZLET WHERE "
                            "ARUKOD = ? AND RAKTAR = ? FOR UPDATE WITH LOCK")),
          articleCost(c.prepare("UPDATE FORGSOR SET ATLAGAR = ?, NETTOAR2 = ? WHERE TIPUS = ? "
                                "AND BIZONYLAT = ? AND VERZIO = 1 AND ARUKOD = ? AND RAKTAR = ?")),
          pairHeader(c.prepare(
              "INSERT INTO FORGFEJ (TIPUS, BIZONYLAT, VERZIO, AKTIV, RAKTAR, EV, TELEPHELY, "
              "BIZKELT, TELJKELT) SELECT ?, BIZONYLAT, VERZIO, AKTIV, ?, EV, TELEPHELY, "
              "BIZKELT, TELJKELT FROM FORGFEJ WHERE TIPUS = ? AND BIZONYLAT = ? AND VERZIO = 1")),
          pairLines(c.prepare(
              "INSERT INTO FORGSOR (TIPUS, BIZONYLAT, VERZIO, TETELSOR, RAKTAR, ARUKOD, "
              "MENNYISEG, INPUTAR, ENGEDMENY, ENGERT, NETTOAR, ATLAGAR, AFAKULCS, AFASZORZO, "
              "NETTO, AFA, BRUTTO, AKTIV) SELECT ?, BIZONYLAT, VERZIO, TETELSOR, ?, ARUKOD, "
              "MENNYISEG, INPUTAR, ENGEDMENY, ENGERT, NETTOAR, ATLAGAR, AFAKULCS, AFASZORZO, "
              "NETTO, AFA, BRUTTO, AKTIV FROM FORGSOR WHERE TIPUS = ? AND BIZONYLAT = ? AND "
              "VERZIO = 1")),
          lineCost(c.prepare("UPDATE FORGSOR SET ATLAGAR = ?, NETTOAR2 = ? WHERE TIPUS = ? AND "
                             "BIZONYLAT = ? AND VERZIO = 1 AND TETELSOR = ?")),
          stockRow(c.prepare("UPDATE KESZLET SET ZAROMENNY = ?, ZAROERT = ?, ATLAGAR = ?, "
                             "ELABE = ?, TULELAD = ?, EGYEBMENNY = ?, EGYEBERT = ? WHERE "
                             "ARUKOD = ? AND RAKTAR = ?")),
          counterIn(c, {Message::Text}),
          rekeyIn(c, {Message::Text, Message::Integer, Message::Text, Message::Text}),
          rowIn(c, {Message::Text, Message::Text}),
          articleCostIn(c, {Message::Double, Message::Double, Message::Text, Message::Text,
                            Message::Text, Message::Text}),
          pairIn(c, {Message::Text, Message::Text, Message::Text, Message::Text}),
          lineCostIn(c, {Message::Double, Message::Double, Message::Text, Message::Text,
                         Message::Integer}),
          stockRowIn(
              c, {Message::Double, Message::Double, Message::Double, Message::Double,
                  Message::Double, Message::Double, Message::Double, Message::Text, Message::Text}),
          c_(c) {}
    ~StoreWork() {
        for (auto* s :
             {counter, rekey, lockRow, articleCost, pairHeader, pairLines, lineCost, stockRow})
            s->free(&c_.st);
    }
    StoreWork(const StoreWork&) = delete;
    StoreWork& operator=(const StoreWork&) = delete;

    Firebird::IStatement *counter, *rekey, *lockRow, *articleCost, *pairHeader, *pairLines,
        *lineCost, *stockRow;
    Message counterIn, rekeyIn, rowIn, articleCostIn, pairIn, lineCostIn, stockRowIn;

  private:
    BareClient& c_;
};

// Reads the locked row, as the posting reads its starting figures.
void lockStockRow(BareClient& c, StoreWork& w, Firebird::ITransaction* tra,
                  const std::string& article, const std::string& warehouse) {
    w.rowIn.set(0, article);
    w.rowIn.set(1, warehouse);
    Firebird::IMessageMetadata* out = w.lockRow->getOutputMetadata(&c.st);
    std::vector<unsigned char> row(out->getMessageLength(&c.st));
    Firebird::IResultSet* rs = w.rowIn.open(w.lockRow, tra, out);
    while (rs->fetchNext(&c.st, row.data()) == Firebird::IStatus::RESULT_OK) {
    }
    rs->close(&c.st);
    out->release();
}

// The floor that does the store's work: the document waits under its temporary number with
// its lines, as the entry wrote them (untimed, like the form's). Timed, in one transaction:
// the number drawn from its counter, the header re-keyed (its lines follow it), every stock
// row of the articles in both warehouses locked and read, the sending lines' cost written
// one statement per article (issues all leave at the average), the paired header and its
// lines copied from the document, each receiving line's cost written (every receipt moves
// the average), and the book figures of every stock row written.
void bareStore(benchmark::State& state, const db::ConnectionSettings& s, int lines,
               int& lastNumber) {
    BareClient c(s.database,
                 {isc_tpb_write, isc_tpb_read_committed, isc_tpb_rec_version, isc_tpb_wait},
                 s.password);
    DocumentWriter writer(c, lines);
    StoreWork w(c);
    const std::vector<std::string> warehouses{kFromWarehouse, kToWarehouse};
    for (auto _ : state) {
        state.PauseTiming();
        ++lastNumber;
        char temporary[16], number[16];
        std::snprintf(temporary, sizeof temporary, "T%06d", lastNumber);
        std::snprintf(number, sizeof number, "S%06d", lastNumber);
        Firebird::ITransaction* entry = c.start();
        writer.write(entry, kType, temporary, kFromWarehouse, -1);
        entry->commit(&c.st);
        state.ResumeTiming();
        Firebird::ITransaction* tra = c.start();
        w.counterIn.set(0, std::string("TRANZ"));
        w.counterIn.execute(w.counter, tra);
        w.rekeyIn.set(0, std::string(number));
        w.rekeyIn.set(1, lastNumber);
        w.rekeyIn.set(2, std::string(kType));
        w.rekeyIn.set(3, std::string(temporary));
        w.rekeyIn.execute(w.rekey, tra);
        for (const char* article : kArticles)
            for (const std::string& warehouse : warehouses)
                lockStockRow(c, w, tra, article, warehouse);
        for (const char* article : kArticles) {
            w.articleCostIn.set(0, 1000.0);
            w.articleCostIn.set(1, 1000.0);
            w.articleCostIn.set(2, std::string(kType));
            w.articleCostIn.set(3, std::string(number));
            w.articleCostIn.set(4, std::string(article));
            w.articleCostIn.set(5, std::string(kFromWarehouse));
            w.articleCostIn.execute(w.articleCost, tra);
        }
        w.pairIn.set(0, std::string(kPairType));
        w.pairIn.set(1, std::string(kToWarehouse));
        w.pairIn.set(2, std::string(kType));
        w.pairIn.set(3, std::string(number));
        w.pairIn.execute(w.pairHeader, tra);
        w.pairIn.execute(w.pairLines, tra);
        w.lineCostIn.set(2, std::string(kPairType));
        w.lineCostIn.set(3, std::string(number));
        for (int i = 1; i <= lines; ++i) {
            w.lineCostIn.set(0, 1000.0 + i);
            w.lineCostIn.set(1, 1000.0);
            w.lineCostIn.set(4, i * 10);
            w.lineCostIn.execute(w.lineCost, tra);
        }
        for (const char* article : kArticles)
            for (const std::string& warehouse : warehouses) {
                for (unsigned p = 0; p < 7; ++p) w.stockRowIn.set(p, 1.0 + p);
                w.stockRowIn.set(7, std::string(article));
                w.stockRowIn.set(8, warehouse);
                w.stockRowIn.execute(w.stockRow, tra);
            }
        tra->commit(&c.st);
    }
}

std::string name(const char* what, int lines) {
    return std::string(what) + std::to_string(lines);
}

// One untimed store of each size must leave both documents whole before anything is timed.
bool formStoresWhole(core::Td& td, const std::string& target) {
    for (int lines : kSizes) {
        const std::string number = enterAndStore(td, lines, nullptr);
        if (problems().seen.empty() && storedWhole(td, number, lines)) continue;
        std::cerr << target << ": the " << lines << "-line transfer was not stored whole ("
                  << number << ")";
        for (const std::string& p : problems().seen) std::cerr << "; " << p;
        std::cerr << "\n";
        return false;
    }
    return true;
}

bool benchTarget(const DbTarget& t, RatioReporter& reporter) {
    problems().seen.clear();
    core::Td td;
    connect(td, t.settings);
    bool sound = formStoresWhole(td, t.name);
    if (sound) {
        int lastNumber = 0;
        for (int lines : kSizes)
            for (int rep = 1; rep <= kRepetitions; ++rep) {
                registerRepetition(name("Store", lines), t.name, rep,
                                   [&td, lines](benchmark::State& s) { formStore(s, td, lines); });
                registerRepetition(name("BareStore", lines), t.name, rep,
                                   [&t, lines, &lastNumber](benchmark::State& s) {
                                       bareStore(s, t.settings, lines, lastNumber);
                                   });
                registerRepetition(name("BareWrite", lines), t.name, rep,
                                   [&t, lines, &lastNumber](benchmark::State& s) {
                                       bareWrite(s, t.settings, lines, lastNumber);
                                   });
            }
        benchmark::RunSpecifiedBenchmarks(&reporter);
        benchmark::ClearRegisteredBenchmarks();
        sound = problems().seen.empty();
    }
    for (ui::Form* form : ui::forms().forms()) form->hide();
    ui::forms().clear();
    return sound;
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    bench::OffscreenApplication app(argc, argv);
    // "Befejezzük a bizonylatot ?" Igen, the print question Nem; any other question is news.
    core::ChoiceAskerInstallation asker(
        [](const std::string& message, int, const core::TmsgButtons&) {
            if (message == "Befejezzük a bizonylatot ?") return 0;
            if (message.rfind("Nyomtatjuk a bizonylatot?", 0) != 0)
                problems().seen.push_back("question: " + message);
            return 1;
        });
    core::RegisterFormClass<Tbizfelfm>("Tbizfelfm");
    test::TempDir folder;
    const auto targets = dbTargets(folder.path(), "bench-entrystore");
    for (const auto& t : targets) prepareDatabase(t.settings);
    RatioReporter reporter;
    bool sound = true;
    for (const auto& t : targets) sound = benchTarget(t, reporter) && sound;
    for (const auto& t : targets)
        for (int lines : kSizes) {
            reporter.printMedianRatio("Storing a " + std::to_string(lines) +
                                          "-line transfer in the entry form / the store's work "
                                          "in bare SQL " +
                                          t.name,
                                      name("Store", lines) + "/" + t.name,
                                      name("BareStore", lines) + "/" + t.name, kRepetitions);
            reporter.printMedianRatio("Storing a " + std::to_string(lines) +
                                          "-line transfer in the entry form / bare inserts " +
                                          t.name,
                                      name("Store", lines) + "/" + t.name,
                                      name("BareWrite", lines) + "/" + t.name, kRepetitions);
        }
    dropServerDatabases(targets);
    benchmark::Shutdown();
    return sound ? 0 : 1;
}
