#include <exception>
#include <vector>

#include "core/altproc.h"
#include "core/amounts.h"
#include "core/apphooks.h"
#include "core/bizonylatszam.h"
#include "core/cashvoucher.h"
#include "core/dat.h"
#include "core/onlineinvoice.h"
#include "core/stockposting.h"
#include "core/usermessage.h"
#include "documents/docprinting.h"
#include "platform/db/connection.h"
#include "platform/db/errors.h"
#include "platform/db/statement.h"
#include "platform/text/datetimeformat.h"
#include "platform/text/utf8.h"
#include "visszaru2.h"

// The store of a return: the checks in order, then every write under the final number in one
// transaction, so that a failure leaves the draft under its temporary number and the counter
// as they were; the online file and the print offer only once the return is committed.
namespace zerib::documents {

namespace {

struct NumberRefused {};
// A line above what may still be returned, found under the source's lock.
struct LimitRefused {
    std::string message;
};
// A line of the return whose article the source transfer's receiving side no longer holds:
// the mirror would miss it, so nothing is stored.
struct MirrorLineMissing {
    std::string message;
};

constexpr const char* kInsertReturnHandlingCost =
    "Insert Into FORGVEG (TIPUS, BIZONYLAT, VERZIO, KOD, DEVIZANEM, ELOJEL, ARFOLYAM, SZAZALEK, "
    "FTERTEK, ERTEK, FAKTOR, AFAKULCS, AFASZORZO) Values (:tipus, :bizonylat, 1, 'KK', "
    ":devizanem, '-', :arfolyam, :szazalek, :ftertek, :ertek, -1, :afakulcs, :afaszorzo)";

using draftstore::edited;
using draftstore::paramNumber;
using draftstore::paramText;
using draftstore::setParam;
using draftstore::StorePlan;

bool checkStore(core::Td& td, ReturnState& st, ReturnQueries& q, const CorrectionStoreForm& form,
                StorePlan& plan) {
    if (!CheckReturn(td, st, q, form.header)) return false;
    plan.percent = HandlingCostPercent(form.header);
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

// Steps 6 to 9: the draft's header rewritten under the number, the handling-cost item.
void writeHeader(core::Td& td, ReturnState& st, ReturnQueries& q, const CorrectionStoreForm& form,
                 const std::string& number, int drawn, double percent) {
    db::Query& u = q.qu_forgfej;
    q.q_forgfej.Locate("TIPUS;BIZONYLAT;VERZIO",
                       {db::Value(st.orig.OrigDocTypeCode), db::Value(st.orig.OrigDocNumber),
                        db::Value(st.orig.OrigDocVersion)});
    core::Td::CopyFieldsToParams(u, q.q_forgfej);
    if (form.applyEdits) form.applyEdits(u);
    const std::string today = core::TodayText();
    setParam(u, "OLD_TIPUS", db::Value(st.ReturnTypeCode));
    setParam(u, "OLD_BIZONYLAT", db::Value(st.DraftNumber));
    setParam(u, "OLD_VERZIO", db::Value(1));
    setParam(u, "TIPUS", db::Value(st.ReturnTypeCode));
    setParam(u, "BIZONYLAT", db::Value(number));
    setParam(u, "VERZIO", db::Value(1));
    if (st.returnType.customerSide() && st.ReturnTypeCode != TechnicalInvoiceType &&
        st.returnType.booked()) {
        setParam(u, "SZAMLASZAM", db::Value(number));
        setParam(u, "SZAMLAKELT", db::Value(today));
    }
    setParam(u, "ALAPBIZSZ", db::Value(st.orig.OrigDocNumber));
    setParam(u, "BIZKELT", db::Value(today));
    setParam(u, "BIZTIME", db::Value(text::formatDateTime("hh:nn:ss", text::now())));
    setParam(u, "JUZER", db::Value(td.LoginUserCode));
    for (const char* empty : {"SZAMLAJEL", "PAROSKELT", "KULDID", "HELYESBITO"})
        setParam(u, empty, db::Value(std::string()));
    setParam(u, "NYOMTPELD", db::Value(1));

    const double rate = paramNumber(u, "ARFOLYAM") > 0 ? paramNumber(u, "ARFOLYAM") : 1.0;
    const std::string fulfilment = paramText(u, "TELJKELT");
    const ReturnTotals t = ComputeReturnTotals(td, st, percent, fulfilment);
    // The handling cost is an end-value item of the draft (it moves with the header's key).
    const EntryKey draft{st.ReturnTypeCode, st.DraftNumber, 1};
    if (percent != 0) {
        const HandlingCostVat vat = HandlingCostVatOf(td, st.HeaderVatMode, fulfilment);
        db::Statement item(td.db1, kInsertReturnHandlingCost);
        item.setParam("tipus", draft.tipus);
        item.setParam("bizonylat", draft.bizonylat);
        item.setParam("devizanem", paramText(u, "DEVIZANEM"));
        item.setParam("arfolyam", rate);
        item.setParam("szazalek", percent);
        item.setParam("ftertek", t.CostNetHuf);
        item.setParam("ertek", t.CostNetDoc);
        item.setParam("afakulcs", vat.code);
        item.setParam("afaszorzo", vat.rate);
        item.execute();
    }
    double grossDoc = 0;
    const bool forint = core::IsForintCurrency(t.DEVIZANEM);
    // Its forints are what its lines and items add up to, as the entry store states a
    // document's, not its currency gross at the rate.
    const HeaderForints forints = ReadHeaderForints(td, draft);
    setParam(u, "NETTOFT", db::Value(forints.net));
    setParam(u, "BRUTTOFT", db::Value(forints.gross));
    if (!forint) {
        grossDoc = t.BRUTTODEV - t.CostNetDoc - t.CostVatDoc;
        setParam(u, "NETTOERT", db::Value(t.NETTODEV - t.CostNetDoc));
    } else {
        grossDoc = forints.gross;
        setParam(u, "NETTOERT", db::Value(forints.net));
    }
    setParam(u, "BRUTTOERT", db::Value(grossDoc));
    // The gross payable in the return's own currency, as every document holds it.
    setParam(u, "BRUTTO",
             db::Value(core::RoundForPayment(td, today, paramText(u, "FIZMOD"), t.DEVIZANEM,
                                             !forint ? grossDoc : rate * grossDoc)));
    setParam(u, "ATAD", db::Value(0));
    setParam(u, "AKTIV", db::Value(std::string("I")));
    // The return moves the goods back: its direction, in both header columns, is the opposite
    // of its source's, whose header the draft was copied from.
    setParam(u, "KESZLIRANY", db::Value(-st.SourceStockDirection));
    setParam(u, "RKESZLET", db::Value(-st.SourceStockDirection));
    if (!edited(form, "ELOLEG")) setParam(u, "ELOLEG", db::Value(0));
    MarkSettledAtStore(u, st.ReturnTypeCode, today);
    setParam(u, "EV", db::Value(td.WorkingYear));
    setParam(u, "AFAKELT", db::Value(fulfilment));
    setParam(u, "AFAHONAP", db::Value(text::leftChars(fulfilment, 7)));
    setParam(u, "VERSION", db::Value(td.ProgramVersion));
    setParam(u, "BRUTTOSULY", db::Value(core::RoundDecimals(2, t.BRUTTOSULY)));
    setParam(u, "SORSZAM", db::Value(drawn));
    u.ExecSQL();
}

void writeCashVoucher(core::Td& td, const ReturnState& st, const std::string& number,
                      const std::string& payMode) {
    db::Statement pay(td.db1, "select PENZTAR from sz_fizmod where kod = :kod");
    pay.setParam("kod", payMode);
    pay.open();
    const bool cashDesk = pay.fetch() && text::trim(pay.value(0).asString()) == "I";
    pay.close();
    if (!cashDesk || text::trim(td.CegValue("PENZTARAUT")) != "I") return;
    std::string voucher;
    core::CreateDocCashVoucher(td, st.ReturnTypeCode, number, td.UserCashDesk, "", "", voucher);
}

// The receiving side of the source transfer: where the active version of its paired document
// holds the article.
std::optional<std::string> mirrorWarehouse(core::Td& td, const ReturnState& st,
                                           const std::string& article) {
    db::Statement s(td.db1, kSelectMirrorWarehouse);
    s.setParam("tipus", st.ReturnTypeCode);
    s.setParam("bizonylat", st.orig.OrigDocNumber);
    s.setParam("arukod", article);
    s.open();
    std::optional<std::string> warehouse;
    if (s.fetch()) warehouse = text::trim(s.value(0).asString());
    s.close();
    return warehouse;
}

// Step 12: the source type's document under the same number, its lines in the warehouses of
// the source transfer's receiving side; posted to book stock as the entry store posts a pair.
void writeMirror(core::Td& td, const ReturnState& st, ReturnQueries& q, const std::string& number) {
    db::Query& i = q.qi_forgfej;
    const db::ParamList& header = q.qu_forgfej.Params();
    for (std::size_t n = 0; n < header.Count(); ++n) {
        const db::Param& p = header[n];
        if (p.Name().starts_with("OLD_")) continue;
        if (db::Param* target = i.Params().FindParam(p.Name())) target->SetValue(p.value());
    }
    setParam(i, "TIPUS", db::Value(st.orig.OrigDocTypeCode));
    setParam(i, "BIZONYLAT", db::Value(number));
    setParam(i, "VERZIO", db::Value(1));
    setParam(i, "KESZLIRANY", db::Value(st.SourceStockDirection));
    setParam(i, "RKESZLET", db::Value(-st.SourceStockDirection));
    i.ExecSQL();

    std::vector<std::pair<int, std::string>> lines;
    db::Statement read(td.db1,
                       "Select TETELSOR, ARUKOD From FORGSOR Where TIPUS = :tipus And BIZONYLAT = "
                       ":bizonylat And VERZIO = 1 Order By TETELSOR");
    read.setParam("tipus", st.ReturnTypeCode);
    read.setParam("bizonylat", number);
    read.open();
    while (read.fetch())
        lines.emplace_back(static_cast<int>(read.value(0).asInteger()),
                           text::trim(read.value(1).asString()));
    read.close();
    db::Query columns(td.db1, "q_forgsorcols");
    columns.SQL().SetText("Select * From FORGSOR Where 1 = 0");
    columns.Open();
    std::string names, values;
    for (const db::Field* f : columns.fieldList()) {
        const std::string name = f->FieldName();
        names += (names.empty() ? "" : ", ") + name;
        values += (values.empty() ? "" : ", ") + (name == "TIPUS"    ? std::string(":tipus")
                                                  : name == "RAKTAR" ? ":raktar"
                                                                     : name);
    }
    columns.Close();
    for (const auto& [line, article] : lines) {
        const std::optional<std::string> warehouse = mirrorWarehouse(td, st, article);
        if (!warehouse)
            throw MirrorLineMissing{"A manóba! Eltűnt a " + article + " kódú cikk a " +
                                    st.ReturnTypeCode + " " + st.orig.OrigDocNumber +
                                    " bizonylatról."};
        db::Statement copy(td.db1, "Insert Into FORGSOR (" + names + ") Select " + values +
                                       " From FORGSOR Where TIPUS = :rtipus And BIZONYLAT = "
                                       ":bizonylat And VERZIO = 1 And TETELSOR = :tetelsor");
        copy.setParam("tipus", st.orig.OrigDocTypeCode);
        copy.setParam("raktar", *warehouse);
        copy.setParam("rtipus", st.ReturnTypeCode);
        copy.setParam("bizonylat", number);
        copy.setParam("tetelsor", line);
        copy.execute();
    }
    if (st.sourceType.booked()) core::PostDocumentToStock(td, st.orig.OrigDocTypeCode, number, 1);
}

void afterStore(core::Td& td, const ReturnState& st, const StorePlan& plan,
                const std::string& number) {
    try {
        if (plan.reportedByHand)
            core::MarkOnlineReportPending(td, st.ReturnTypeCode, number, 1,
                                          "Kézi bejelentés: az XML fájl nem volt tárolható.");
        if (plan.reportOnline) core::WriteOnlineInvoiceXml(td, st.ReturnTypeCode, number, 1, false);
    } catch (const SilentAbort&) {
        return;
    } catch (...) {
        core::ReportException(nullptr, std::current_exception());
        return;
    }
    if (core::AskChoice("Nyomtatjuk a bizonylatot?\rBizonylatszám = " + number, 0,
                        {"Igen", "Nem"}) == 0)
        ShowPrintDialog(td, st.ReturnTypeCode, number, 1, false);
}

}  // namespace

bool StoreReturn(core::Td& td, ReturnState& st, ReturnQueries& q, const CorrectionStoreForm& form) {
    StorePlan plan;
    if (!checkStore(td, st, q, form, plan)) return false;
    if (form.showTotals) form.showTotals();
    std::string number;
    try {
        db::Transaction transaction(td.db1);
        if (const auto refused = ReturnLimitRefusal(td, st)) throw LimitRefused{*refused};
        st.returnType = ReadDocType(q.q_sz_biztip, st.ReturnTypeCode);
        // A return written with its mirror of the source type is a pair, and pairs are numbered
        // from the counter of their sending side (the type that makes the other when stored):
        // a counter of the receiving side's own would give numbers the pairs already hold.
        const bool sourceNumbers = st.returnType.otherSide() && MakesPairedDocument(st.sourceType);
        int drawn = 0;
        number =
            core::NextDocNumber(td, sourceNumbers ? st.sourceType.SORSZAM : st.returnType.SORSZAM,
                                sourceNumbers ? st.orig.OrigDocTypeCode : st.ReturnTypeCode, drawn,
                                true, true, true, 0);
        if (number == core::NoDocNumber) throw NumberRefused();
        writeHeader(td, st, q, form, number, drawn, plan.percent);
        writeCashVoucher(td, st, number, paramText(q.qu_forgfej, "FIZMOD"));
        if (st.returnType.booked()) core::PostDocumentToStock(td, st.ReturnTypeCode, number, 1);
        if (st.returnType.otherSide()) writeMirror(td, st, q, number);
        transaction.commit();
    } catch (const LimitRefused& refused) {
        core::showUserMessage(refused.message);
        return false;
    } catch (const MirrorLineMissing& missing) {
        ReadDocType(q.q_sz_biztip, st.orig.OrigDocTypeCode);
        core::showUserMessage(missing.message);
        return false;
    } catch (const NumberRefused&) {
        ReadDocType(q.q_sz_biztip, st.orig.OrigDocTypeCode);
        core::showUserMessage(kCorrectionNoNumber);
        return false;
    } catch (const SilentAbort&) {
        return false;
    } catch (...) {
        core::ReportException(nullptr, std::current_exception());
        return false;
    }
    st.Stored = true;
    afterStore(td, st, plan, number);
    return true;
}

}  // namespace zerib::documents
