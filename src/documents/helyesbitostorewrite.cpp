#include <exception>
#include <vector>

#include "core/altproc.h"
#include "core/amounts.h"
#include "core/apphooks.h"
#include "core/bizonylatszam.h"
#include "core/cashvoucher.h"
#include "core/dat.h"
#include "core/docroutines.h"
#include "core/onlineinvoice.h"
#include "core/replication.h"
#include "core/stockposting.h"
#include "core/stockservices.h"
#include "core/stornolinks.h"
#include "core/usermessage.h"
#include "documents/docexchange.h"
#include "documents/docprinting.h"
#include "documents/helyesbitoindit.h"
#include "documents/helyesbitostore.h"
#include "documents/takeback.h"
#include "platform/db/connection.h"
#include "platform/db/errors.h"
#include "platform/db/statement.h"
#include "platform/text/datetimeformat.h"
#include "platform/text/utf8.h"

// The store of a correction: the checks in order, then every write under the final number in
// one transaction, so that a failure leaves the draft under its temporary number and the
// counter as they were; the files and the print offer only once the correction is committed.
namespace zerib::documents {

namespace {

// The counter stayed busy and the user gave up on it.
struct NumberRefused {};
// The corrected invoice was cancelled by another workstation meanwhile, or the correction takes
// off more than the returns stored meanwhile left of it.
struct Refused {
    std::string message;
};

constexpr const char* kDraftArticles =
    "Select ARUKOD, RAKTAR, Min(TETELSOR) ELSO From FORGSOR Where TIPUS = :tipus And BIZONYLAT "
    "= :bizonylat And VERZIO = 1 Group By ARUKOD, RAKTAR Order By 3";

using draftstore::edited;
using draftstore::paramText;
using draftstore::setParam;
using draftstore::StorePlan;

// Steps 1 to 6: each refusal is said and stops the store.
bool checkStore(core::Td& td, CorrectionState& st, const CorrectionStoreForm& form,
                StorePlan& plan) {
    plan.percent = HandlingCostPercent(form.header);
    if (const std::string refusal = HandlingCostRefusal(td, plan.percent); !refusal.empty()) {
        core::showUserMessage(refusal);
        return false;
    }
    const CorrectionSums sums = ReadCorrectionSums(td, st);
    const std::optional<std::string> fulfilment = edited(form, "TELJKELT");
    if (st.type.customerSide() && fulfilment) {
        const std::string date = text::trim(*fulfilment);
        if (sums.BRUTTO >= 0 && date != st.OrigFulfilment) {
            core::showUserMessage(
                "Ha nő az ÁFA, akkor a teljesítés kelte az eredeti számla teljesítés kelte "
                "legyen. (" +
                st.OrigFulfilment + ")");
            return false;
        }
        if (sums.BRUTTO < 0 && text::leftChars(date, 7) != text::leftChars(core::TodayText(), 7))
            core::showUserMessage(kCorrectionVatFallsToday);
    }
    if (const auto reason = edited(form, "INDOK"); reason && text::trim(*reason).empty()) {
        core::showUserMessage(kCorrectionReasonMissing);
        return false;
    }
    plan.reportOnline = core::MustReportOnline(td, st.orig.OrigDocTypeCode, core::TodayText());
    int status = 0;
    if (plan.reportOnline && !core::CheckOnlineInvoiceFolders(td, status)) {
        if (core::AskChoice(kCorrectionOnlineFolders, 0,
                            {kCorrectionOnlineRetry, kCorrectionOnlineByHand}) != 1)
            return false;
        plan.reportOnline = false;
        plan.reportedByHand = true;
    }
    return core::AskChoice(kAskFinishCorrection, 0, {"Igen", "Nem"}) == 0;
}

// Steps 10 to 12: the draft's header rewritten under the number by the generated update.
void writeHeader(core::Td& td, CorrectionState& st, CorrectionQueries& q,
                 const CorrectionStoreForm& form, const std::string& number, int drawn,
                 double percent) {
    db::Query& u = q.qu_forgfej;
    q.q_forgfej.Locate("TIPUS;BIZONYLAT;VERZIO",
                       {db::Value(st.orig.OrigDocTypeCode), db::Value(st.orig.OrigDocNumber),
                        db::Value(st.orig.OrigDocVersion)});
    core::Td::CopyFieldsToParams(u, q.q_forgfej);
    if (form.applyEdits) form.applyEdits(u);
    const std::string today = core::TodayText();
    setParam(u, "OLD_TIPUS", db::Value(st.orig.OrigDocTypeCode));
    setParam(u, "OLD_BIZONYLAT", db::Value(st.DraftNumber));
    setParam(u, "OLD_VERZIO", db::Value(1));
    setParam(u, "TIPUS", db::Value(st.orig.OrigDocTypeCode));
    setParam(u, "BIZONYLAT", db::Value(number));
    if (st.type.customerSide() && st.orig.OrigDocTypeCode != TechnicalInvoiceType &&
        (st.type.booked() ||
         TypeInList("EBE,EBJ,EEE,EEJ,EUE,EUJ,EBI,EBG", st.orig.OrigDocTypeCode))) {
        std::string shown;
        core::DisplayInvoiceNumber(td, number, shown);
        setParam(u, "SZAMLASZAM", db::Value(shown));
        setParam(u, "SZAMLAKELT", db::Value(today));
    }
    setParam(u, "ALAPBIZSZ", db::Value(st.orig.FirstInvoiceNumber));
    setParam(u, "BIZKELT", db::Value(today));
    setParam(u, "BIZTIME", db::Value(text::formatDateTime("hh:nn:ss", text::now())));
    setParam(u, "JUZER", db::Value(td.LoginUserCode));
    for (const char* empty : {"SZAMLAJEL", "PAROSKELT", "KULDID"})
        setParam(u, empty, db::Value(std::string()));
    setParam(u, "NYOMTPELD", db::Value(1));

    const std::string currency = paramText(u, "DEVIZANEM");
    const db::Param* rateParam = u.Params().FindParam("ARFOLYAM");
    const double given = rateParam && !rateParam->IsNull() ? rateParam->AsFloat() : 0;
    const double rate = given > 0 ? given : 1.0;
    const std::string fulfilment = paramText(u, "TELJKELT");
    const HandlingCostVat vat = HandlingCostVatOf(td, paramText(u, "AFAS"), fulfilment);
    const bool foreign = !core::IsForintCurrency(currency);
    const CorrectionAmounts a =
        ComputeCorrectionAmounts(ReadCorrectionSums(td, st), percent, foreign, vat.rate);
    // The handling cost is an end-value item of the draft (it moves with the header's key), in
    // the correction's currency and in forints at its rate; the header's forints are then what
    // the lines and the item add up to, as the entry store states a document's.
    const EntryKey draft{st.orig.OrigDocTypeCode, st.DraftNumber, 1};
    if (percent != 0) {
        db::Statement item(td.db1, kInsertHandlingCost);
        item.setParam("tipus", draft.tipus);
        item.setParam("bizonylat", draft.bizonylat);
        item.setParam("devizanem", foreign ? currency : std::string("HUF"));
        item.setParam("arfolyam", foreign ? rate : 1.0);
        item.setParam("szazalek", percent);
        item.setParam("ertek", a.CostNet);
        item.setParam("ftertek", foreign ? rate * a.CostNet : a.CostNet);
        item.setParam("faktor", a.CostFactor);
        item.setParam("afakulcs", vat.code);
        item.setParam("afaszorzo", vat.rate);
        item.execute();
    }
    const HeaderForints forints = ReadHeaderForints(td, draft);
    setParam(u, "NETTOERT", db::Value(a.NETTOERT));
    setParam(u, "BRUTTOERT", db::Value(a.BRUTTOERT));
    setParam(u, "NETTOFT", db::Value(forints.net));
    setParam(u, "BRUTTOFT", db::Value(forints.gross));
    // The amount to pay, as the cash voucher pays it: a cash correction's forints rounded to
    // the coin as its invoice's were, so that the pair nets to what was really paid.
    setParam(
        u, "BRUTTO",
        db::Value(core::RoundForPayment(td, today, paramText(u, "FIZMOD"), currency, a.BRUTTO)));
    setParam(u, "HELYESBITO", db::Value(std::string("H")));
    setParam(u, "VERSION", db::Value(td.ProgramVersion));
    setParam(u, "ATAD", db::Value(0));
    setParam(u, "AKTIV", db::Value(std::string("I")));
    if (!edited(form, "ELOLEG")) setParam(u, "ELOLEG", db::Value(0));
    MarkSettledAtStore(u, st.orig.OrigDocTypeCode, today);
    setParam(u, "EV", db::Value(td.WorkingYear));
    setParam(u, "AFAKELT", db::Value(fulfilment));
    setParam(u, "AFAHONAP", db::Value(text::leftChars(fulfilment, 7)));
    setParam(u, "SORSZAM", db::Value(drawn));
    setParam(u, "VERZIO", db::Value(1));
    u.ExecSQL();
}

// Steps 14 to 16: the marks on the corrected version, the book stock, the cash voucher.
void writeFollowers(core::Td& td, const CorrectionState& st, const std::string& number,
                    const std::string& payMode) {
    for (const int line : st.ReplacedLines) {
        db::Statement mark(td.db1, kMarkCorrectedLine);
        mark.setParam("tipus", st.orig.OrigDocTypeCode);
        mark.setParam("bizonylat", st.orig.OrigDocNumber);
        mark.setParam("verzio", st.orig.OrigDocVersion);
        mark.setParam("tetelsor", line);
        mark.execute();
    }
    // The corrected invoice changed in place: the other sites get its marked lines too.
    if (!st.ReplacedLines.empty())
        core::QueueSentVersionResend(td, st.orig.OrigDocTypeCode, st.orig.OrigDocNumber,
                                     st.orig.OrigDocVersion);
    if (st.type.booked()) core::PostDocumentToStock(td, st.orig.OrigDocTypeCode, number, 1);
    std::vector<std::pair<std::string, std::string>> articles;
    db::Statement lines(td.db1, kDraftArticles);
    lines.setParam("tipus", st.orig.OrigDocTypeCode);
    lines.setParam("bizonylat", number);
    lines.open();
    while (lines.fetch())
        articles.emplace_back(text::trim(lines.value(0).asString()),
                              text::trim(lines.value(1).asString()));
    lines.close();
    // A correction changes no quantity on hand; only the book values follow its lines.
    for (const auto& [article, warehouse] : articles)
        core::RebuildBookStock(td, article, article, warehouse, "", "KESZLET", "", "");

    db::Statement pay(td.db1, "select * from sz_fizmod where kod = :kod");
    pay.setParam("kod", payMode);
    pay.open();
    const bool cashDesk = pay.fetch() && text::trim(pay.value("PENZTAR").asString()) == "I";
    pay.close();
    if (cashDesk && text::trim(td.CegValue("PENZTARAUT")) == "I") {
        std::string voucher;
        core::CreateDocCashVoucher(td, st.orig.OrigDocTypeCode, number, td.UserCashDesk, "", "",
                                   voucher);
    }
}

// Steps 17 to 20, each after the commit: a file that cannot be written leaves the correction
// stored (the online writer records it as still to report) and skips the print offer.
void afterStore(core::Td& td, const CorrectionState& st, const StorePlan& plan,
                const std::string& number, CorrectionQueries& q) {
    const std::string& type = st.orig.OrigDocTypeCode;
    try {
        if (plan.reportedByHand)
            core::MarkOnlineReportPending(td, type, number, 1,
                                          "Kézi bejelentés: az XML fájl nem volt tárolható.");
        if (plan.reportOnline) core::WriteOnlineInvoiceXml(td, type, number, 1, false);
        const db::Field* handOver = q.q_sz_biztip.FindField("ATADNI");
        if (st.type.customerSide() && st.type.booked() && handOver &&
            text::trim(handOver->AsString()) == "I" && st.type.DOSKOD3 == "HUF" &&
            st.customer.eInvoice == "I")
            WriteEInvoiceXml(td, type, number, 1, false);
    } catch (const SilentAbort&) {
        return;
    } catch (...) {
        core::ReportException(nullptr, std::current_exception());
        return;
    }
    if (core::AskChoice("Nyomtatjuk a bizonylatot?\rBizonylatszám = " + number, 0,
                        {"Igen", "Nem"}) == 0)
        ShowPrintDialog(td, type, number, 1, false);
}

}  // namespace

bool StoreCorrection(core::Td& td, CorrectionState& st, CorrectionQueries& q,
                     const CorrectionStoreForm& form) {
    StorePlan plan;
    if (!checkStore(td, st, form, plan)) return false;
    if (form.showTotals) form.showTotals();
    std::string number;
    try {
        db::Transaction transaction(td.db1);
        // A return or another correction of the chain stored now waits for this one, or this
        // one for it and then reads what it left; a storno of the invoice stored now waits for
        // the correction, or the correction for it and then finds the invoice cancelled.
        const TakeBackChain chain =
            TakeBackChainOf(td, st.orig.OrigDocTypeCode, st.orig.OrigDocNumber, st.type.KODPARJA);
        LockTakeBackChain(td, chain);
        core::LockDocumentHeaders(td, st.orig.OrigDocTypeCode, st.orig.OrigDocNumber);
        if (std::string cancelled =
                CancelledDocumentRefusal(td, st.orig.OrigDocTypeCode, st.orig.OrigDocNumber);
            !cancelled.empty())
            throw Refused{std::move(cancelled)};
        if (auto refused = DraftTakeOffRefusal(td, chain, st.orig.OrigDocTypeCode, st.DraftNumber))
            throw Refused{std::move(*refused)};
        // A line another workstation's correction replaced since this one was opened stands on
        // that correction now: replaced again from the invoice, its reversal would take out a
        // second time what the other one took out.
        for (const auto& [line, correction] : LinesCorrectedBefore(td, st.orig))
            if (st.ReplacedLines.contains(line))
                throw Refused{LineCorrectedBeforeRefusal(st.orig.OrigDocTypeCode, correction)};
        int drawn = 0;
        number = core::NextDocNumber(td, st.type.SORSZAM, st.orig.OrigDocTypeCode, drawn, true,
                                     true, true, 0);
        if (number == core::NoDocNumber) throw NumberRefused();
        writeHeader(td, st, q, form, number, drawn, plan.percent);
        writeFollowers(td, st, number, paramText(q.qu_forgfej, "FIZMOD"));
        transaction.commit();
    } catch (const NumberRefused&) {
        core::showUserMessage(kCorrectionNoNumber);
        return false;
    } catch (const Refused& refused) {
        core::showUserMessage(refused.message);
        return false;
    } catch (const SilentAbort&) {
        return false;
    } catch (...) {
        core::ReportException(nullptr, std::current_exception());
        return false;
    }
    st.Stored = true;
    afterStore(td, st, plan, number, q);
    return true;
}

}  // namespace zerib::documents
