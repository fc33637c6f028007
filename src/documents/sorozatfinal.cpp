#include <optional>

#include "core/altproc.h"
#include "core/apphooks.h"
#include "core/dat.h"
#include "core/lockwait.h"
#include "core/onlineinvoice.h"
#include "core/stockposting.h"
#include "core/usermessage.h"
#include "documents/docprinting.h"
#include "documents/sorozat.h"
#include "platform/db/statement.h"
#include "platform/text/utf8.h"

namespace zerib::documents {

namespace {

struct Draft {
    std::string number, finalType, taxPayer;
    int version = 1;
    int customerCopies = 0;
};

std::vector<Draft> readDrafts(db::Query& drafts) {
    std::vector<Draft> list;
    for (drafts.First(); !drafts.Eof(); drafts.Next())
        list.push_back({drafts.FieldByName("BIZONYLAT").AsString(),
                        text::trim(drafts.FieldByName("RAKTAR").AsString()),
                        text::trim(drafts.FieldByName("ADOALANY").AsString()),
                        static_cast<int>(drafts.FieldByName("VERZIO").AsInteger()),
                        static_cast<int>(drafts.FieldByName("SZPELDANY").AsInteger())});
    return list;
}

// The run's SOROZAT row goes in with its first invoice, so that invoices carrying the code are
// never left without their series, whatever ends the run afterwards.
void insertSeriesRun(core::Td& td, const SeriesRun& run) {
    db::Statement count(td.db1, kCountSeriesRun);
    count.setParam("kod", run.newSeriesCode);
    count.open();
    if (count.fetch() && count.value(0).asInteger() > 0) return;
    count.close();
    db::Statement insert(td.db1, kInsertSeriesRun);
    insert.setParam("kod", run.newSeriesCode);
    insert.setParam("nev", run.seriesName);
    insert.setParam("aktiv", "I");
    insert.execute();
}

// The draft's row, locked for the transaction that numbers it.
constexpr const char* kLockDraft =
    "Select BIZONYLAT From FORGFEJ Where TIPUS = :tipus and BIZONYLAT = :bizonylat and VERZIO = "
    ":verzio For Update With Lock";

// Another desk of the user may have finalized the draft since the list was read: the draft is
// locked and read again, so it is numbered once.
bool draftStands(core::Td& td, const Draft& draft) {
    return core::RepeatAfterLockConflicts(td.db1, [&] {
        db::Statement lock(td.db1, kLockDraft);
        lock.setParam("tipus", std::string(kDraftType));
        lock.setParam("bizonylat", draft.number);
        lock.setParam("verzio", draft.version);
        lock.open();
        const bool found = lock.fetch();
        lock.close();
        return found;
    });
}

struct Rekeyed {
    bool stopped = false;  // no number could be drawn
    std::string number;    // empty when stopped or the draft was finalized elsewhere meanwhile
};

// The draft under its final number, posted to the book stock, in one transaction; nothing when
// no number could be drawn or the draft is gone.
Rekeyed rekey(core::Td& td, const SeriesRun& run, const Draft& draft, const std::string& counter) {
    db::Transaction transaction(td.db1);
    if (!draftStands(td, draft)) return {};
    const std::optional<DrawnNumber> number = DrawSeriesNumber(td, counter, draft.finalType);
    if (!number) return {true, {}};
    db::Statement update(td.db1, kUpdateDraftKey);
    update.setParam("ujtipus", draft.finalType);
    update.setParam("ujbizonylat", number->number);
    update.setParam("ujverzio", 1);
    update.setParam("szamlaszam", number->number);
    update.setParam("sorszam", number->counter);
    update.setParam("regitipus", kDraftType);
    update.setParam("regibizonylat", draft.number);
    update.setParam("regiverzio", draft.version);
    update.execute();
    // A draft moves no goods; the invoice takes them off the book stock with its number.
    core::PostDocumentToStock(td, draft.finalType, number->number, 1);
    insertSeriesRun(td, run);
    transaction.commit();
    return {false, number->number};
}

}  // namespace

SeriesFinalization FinalizeSeriesDrafts(core::Td& td, const SeriesRun& run, db::Query& drafts,
                                        bool print) {
    SeriesFinalization result;
    OpenSeriesDrafts(drafts, td.LoginUserCode);
    if (drafts.IsEmpty()) {
        core::showUserMessage(kNothingToFinalize);
        return result;
    }
    if (core::AskChoice(kAskStartFinalization) != 0) return result;
    const std::vector<Draft> list = readDrafts(drafts);
    std::string type, counter;
    for (const Draft& draft : list) {
        if (draft.finalType != type) {
            type = draft.finalType;
            counter = CounterOfDocType(td, type);
        }
        const Rekeyed rekeyed = rekey(td, run, draft, counter);
        if (rekeyed.stopped) {
            result.stopped = true;
            break;
        }
        if (rekeyed.number.empty()) continue;
        const std::string& number = rekeyed.number;
        result.invoices.push_back({type, number});
        // Reported like every other invoice, a private person's too; an invoice whose file
        // cannot be written is recorded as still to report and the run goes on.
        if (core::MustReportOnline(td, type, core::TodayText()))
            core::WriteOnlineInvoiceOrRecord(td, type, number, 1, nullptr);
        if (!print) continue;
        // No cash voucher goes with these invoices.
        SetPrintOptions(td, SeriesCopyCount(td, draft.customerCopies), false);
        PrintDocument(td, type, number, false, 1);
    }
    OpenSeriesDrafts(drafts, td.LoginUserCode);
    return result;
}

}  // namespace zerib::documents
