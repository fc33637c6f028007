/*
 * Prepares a return as a draft: it checks the source, draws a temporary number, loads the source
 * with its earlier returns and inserts a draft header copied from the source. OpenReturnSource
 * must succeed first, because it fills the ReturnState and generates the insert statement that
 * OpenReturnDraft runs. Between the two a caller may offer the values of
 * ProposedReturnHeaderValues for editing; StartReturn runs them back to back. Until
 * OpenReturnDraft nothing is written to the document tables here, and DiscardReturnDraft deletes
 * the draft unless the return was stored.
 */
#include "visszaru2.h"

#include <chrono>
#include <cstdio>

#include "core/altproc.h"
#include "core/bizonylatszam.h"
#include "core/codetables.h"
#include "core/dat.h"
#include "core/docentry.h"
#include "core/doclock.h"
#include "core/usermessage.h"
#include "documents/helyesbitoindit.h"
#include "platform/db/statement.h"
#include "platform/text/utf8.h"

// The set-up of a return's draft and its removal when the form is left without a store.
namespace zerib::documents {

namespace {

// A column the query does not have reads as empty, the same as a blank one, so callers need only
// one test.
std::string text(const db::Dataset& rows, const char* name) {
    const db::Field* f = rows.FindField(name);
    return f ? text::trim(f->AsString()) : std::string();
}

// A missing column and a null both read as 0.
double number(const db::Dataset& rows, const char* name) {
    const db::Field* f = rows.FindField(name);
    return f && !f->IsNull() ? f->AsFloat() : 0;
}

std::string daysAfterToday(int days) {
    // The days are added on the serial day count, so month and year ends carry over: 2024.01.30
    // plus 3 days gives 2024.02.02.
    const std::chrono::year_month_day d{
        std::chrono::sys_days{core::DotDateToDate(core::TodayText())} + std::chrono::days{days}};
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%04d.%02u.%02u", static_cast<int>(d.year()),
                  static_cast<unsigned>(d.month()), static_cast<unsigned>(d.day()));
    return buffer;
}

// All three key fields are needed, since the rows also hold the earlier returns, which may share a
// number or version with the source.
bool onSource(const ReturnState& st, db::Dataset& headers) {
    return headers.Locate("TIPUS;BIZONYLAT;VERZIO",
                          {db::Value(st.orig.OrigDocTypeCode), db::Value(st.orig.OrigDocNumber),
                           db::Value(st.orig.OrigDocVersion)});
}

}  // namespace

ReturnQueries::ReturnQueries(core::Td& td)
    : q_forgfej(td.db1, "q_forgfej"),
      q_forgsor(td.db1, "q_forgsor"),
      q_forgsoruj(td.db1, "q_forgsoruj"),
      qi_forgfej(td.db1, "qi_forgfej"),
      qu_forgfej(td.db1, "qu_forgfej"),
      qd_forgfej(td.db1, "qd_forgfej"),
      q_sz_biztip(td.db1, "q_sz_biztip") {
    // Only these three statements are fixed. The text of q_forgsor depends on how many documents
    // there are and is set by OpenReturnLines; the insert, update and delete are generated once
    // the headers are open.
    q_forgfej.SQL().SetText(kSelectReturnHeaders);
    q_forgsoruj.SQL().SetText(kSelectDraftLines);
    q_sz_biztip.SQL().SetText(kSelectDocType);
}

std::string NoPairText(const std::string& sourceType) {
    return "Ennek a fajta bizonylatnak (" + sourceType + ") nincs ellenoldala.\rLépjen innen ki " +
           "és állítsa be a \"Bizonylatfajták\" vezérlő táblában!";
}

std::string ReturnCaption(const ReturnState& st) {
    std::string caption = kReturnCaption;
    caption += " * Eredeti: ";
    caption += st.orig.OrigDocTypeCode;
    caption += " ";
    caption += st.orig.OrigDocNumber;
    caption += " -> ";
    caption += st.ReturnTypeCode;
    caption += " ";
    caption += st.DraftNumber;
    return caption;
}

bool OpenReturnSource(core::Td& td, ReturnState& st, ReturnQueries& q) {
    // The state is reset before any check, so a ReturnState used again does not carry over the
    // lines or the stored mark of the return before.
    st.Stored = false;
    st.EditMode = "browse";
    st.ReturnedLines.clear();
    if (const std::string refusal =
            CancelledDocumentRefusal(td, st.orig.OrigDocTypeCode, st.orig.OrigDocNumber);
        !refusal.empty()) {
        core::showUserMessage(refusal);
        return false;
    }
    st.sourceType = ReadDocType(q.q_sz_biztip, st.orig.OrigDocTypeCode);
    if (st.sourceType.KODPARJA.empty()) {
        core::showUserMessage(NoPairText(st.orig.OrigDocTypeCode));
        return false;
    }
    st.ReturnTypeCode = st.sourceType.KODPARJA;
    // The number is drawn after the refusals, so a source that cannot be returned uses none up.
    const std::string drawn = core::DrawTempDocNumber(td);
    if (drawn == core::NoDocNumber) {
        core::showUserMessage(kNoDraftNumber);
        return false;
    }
    st.DraftNumber = core::TempDocNumberShown(drawn);
    // The query is closed before new parameters are bound, as it may still be open on another
    // source.
    q.q_forgfej.Close();
    q.q_forgfej.ParamByName("tipus").SetAsString(st.orig.OrigDocTypeCode);
    q.q_forgfej.ParamByName("bizonylat").SetAsString(st.orig.OrigDocNumber);
    q.q_forgfej.ParamByName("verzio").SetAsInteger(st.orig.OrigDocVersion);
    q.q_forgfej.ParamByName("vtipus").SetAsString(st.ReturnTypeCode);
    q.q_forgfej.Open();
    st.documents.clear();
    st.EarlierReturns = 0;
    for (q.q_forgfej.First(); !q.q_forgfej.Eof(); q.q_forgfej.Next()) {
        const ReturnDocKey key{text(q.q_forgfej, "TIPUS"), text(q.q_forgfej, "BIZONYLAT"),
                               static_cast<int>(number(q.q_forgfej, "VERZIO"))};
        // The query sets no order, so the type tells the rows apart: returns are appended and the
        // source goes to the front. Rows read as return, source, return end up as source, return,
        // return, with EarlierReturns at 2.
        if (key.TIPUS == st.ReturnTypeCode) {
            ++st.EarlierReturns;
            st.documents.push_back(key);
        } else {
            st.documents.insert(st.documents.begin(), key);
        }
    }
    // The loop left the cursor at the end; the header values below must come from the source row,
    // not from a return.
    onSource(st, q.q_forgfej);
    BuildDmlQueries(q.q_forgfej, q.qi_forgfej, q.qu_forgfej, "TIPUS,BIZONYLAT,VERZIO",
                    q.qd_forgfej);
    const std::string fulfilment = text(q.q_forgfej, "AFAKELT");
    // AFAKELT is preferred as the fulfilment date, and TELJKELT stands in when it is blank.
    st.ReturnFulfilment = fulfilment.empty() ? text(q.q_forgfej, "TELJKELT") : fulfilment;
    st.Currency = text(q.q_forgfej, "DEVIZANEM");
    st.HeaderVatMode = text(q.q_forgfej, "AFAS");
    st.CustomerCode = text(q.q_forgfej, "UGYFELKOD");
    const db::Field* direction = q.q_forgfej.FindField("KESZLIRANY");
    // A header without a stored direction falls back on its document type's RKESZLET.
    st.SourceStockDirection = direction && !direction->IsNull()
                                  ? static_cast<int>(direction->AsInteger())
                                  : st.sourceType.RKESZLET;
    return true;
}

std::vector<std::pair<std::string, std::string>> ProposedReturnHeaderValues(core::Td& td,
                                                                            const ReturnState& st,
                                                                            ReturnQueries& q) {
    db::Query& h = q.q_forgfej;
    const std::string today = core::TodayText();
    const std::string invoice = text(h, "SZAMLASZAM");
    // On the supplier side the comment names the supplier's own invoice number when there is one,
    // otherwise the source's number.
    const std::string named =
        st.sourceType.supplierSide() && !invoice.empty() ? invoice : st.orig.OrigDocNumber;
    // The count includes the source, so it equals the ordinal of the new return: the source with
    // one earlier return makes 2 rows and the comment says "2. sz.". A first return has 1 row and
    // gets no ordinal.
    const int count = h.RecordCount();
    const std::string comment = "A " + named + " sz. bizonylatról " +
                                (count >= 2 ? std::to_string(count) + ". sz. " : std::string()) +
                                "visszáru";
    std::vector<std::pair<std::string, std::string>> values = {
        {"TELJKELT", today},
        {"AFAKELT", today},
        {"FIZHATIDO", daysAfterToday(static_cast<int>(number(h, "COLLI")))},
        {"KOMMENT", comment}};
    // The customer's record is consulted only when the header has no tax status. If the customer
    // is not found, the field is left out of the proposals.
    if (text(h, "UGYFELADOALANY").empty()) {
        db::Statement s(td.db1, "Select ADOALANY from UGYFEL Where KOD = :kod");
        s.setParam("kod", st.CustomerCode);
        s.open();
        if (s.fetch()) values.emplace_back("UGYFELADOALANY", text::trim(s.value(0).asString()));
        s.close();
    }
    return values;
}

// The source's and its earlier returns' lines, one bound key per document.
void OpenReturnLines(const ReturnState& st, ReturnQueries& q) {
    // The parameters are numbered by position: two documents give :t0, :b0, :v0 Or :t1, :b1, :v1.
    // At least one document is required, since the condition would otherwise be empty.
    std::string where = "Where ";
    for (std::size_t i = 0; i < st.documents.size(); ++i) {
        const std::string n = std::to_string(i);
        where += (i ? " Or " : "") + std::string("(TIPUS = :t") + n + " And BIZONYLAT = :b" + n +
                 " And VERZIO = :v" + n + ")";
    }
    q.q_forgsor.Close();
    q.q_forgsor.SQL().Assign(
        {"Select * From FORGSOR", where, "Order By TIPUS, BIZONYLAT, TETELSOR"});
    // The binding follows the same order as the text above, so both loops must go over an
    // unchanged st.documents.
    for (std::size_t i = 0; i < st.documents.size(); ++i) {
        const std::string n = std::to_string(i);
        q.q_forgsor.ParamByName("t" + n).SetAsString(st.documents[i].TIPUS);
        q.q_forgsor.ParamByName("b" + n).SetAsString(st.documents[i].BIZONYLAT);
        q.q_forgsor.ParamByName("v" + n).SetAsInteger(st.documents[i].VERZIO);
    }
    q.q_forgsor.Open();
    q.q_forgsor.First();
}

void OpenReturnDraftLines(const ReturnState& st, ReturnQueries& q) {
    q.q_forgsoruj.Close();
    q.q_forgsoruj.ParamByName("tipus").SetAsString(st.ReturnTypeCode);
    q.q_forgsoruj.ParamByName("bizonylat").SetAsString(st.DraftNumber);
    // The draft is version 1, as OpenReturnDraft inserts it and DiscardReturnDraft deletes it.
    q.q_forgsoruj.ParamByName("verzio").SetAsInteger(1);
    q.q_forgsoruj.Open();
}

void OpenReturnDraft(core::Td& td, ReturnState& st, ReturnQueries& q) {
    OpenReturnLines(st, q);
    // A deleted or inactive customer is only reported; the draft is made all the same.
    if (!core::CodeExists(td, st.CustomerCode, "UGYFEL", "KOD", false))
        core::showUserMessage("Az ügyfél törölve!");
    else if (text(td.q_szotvan, "AKTIV") == "N")
        core::showUserMessage("Az ügyfél nem aktív!");
    // The cursor may have moved since OpenReturnSource, and the copy below takes the current row.
    // Without this an earlier return's header could become the draft's.
    onSource(st, q.q_forgfej);
    // The draft's lines count in the stock the way the stored return's will.
    core::Td::CopyFieldsToParams(q.qi_forgfej, q.q_forgfej);
    // These must follow the copy, which would otherwise put the source's own key back.
    q.qi_forgfej.ParamByName("tipus").SetAsString(st.ReturnTypeCode);
    q.qi_forgfej.ParamByName("bizonylat").SetAsString(st.DraftNumber);
    q.qi_forgfej.ParamByName("verzio").SetAsInteger(1);
    // The generated insert has this parameter only if the header has the column. The sign is
    // turned: a source with -1 gives a draft with 1, and 0 stays 0.
    if (db::Param* p = q.qi_forgfej.Params().FindParam("keszlirany"))
        p->SetAsInteger(-st.SourceStockDirection);
    q.qi_forgfej.ExecSQL();
    OpenReturnDraftLines(st, q);
    st.Stored = false;
    st.EditMode = "browse";
}

bool StartReturn(core::Td& td, ReturnState& st, ReturnQueries& q) {
    if (!OpenReturnSource(td, st, q)) return false;
    OpenReturnDraft(td, st, q);
    return true;
}

void DiscardReturnDraft(core::Td& td, const ReturnState& st) {
    // A stored return must not be deleted, and without a number or type there is no draft to find.
    if (st.Stored || st.DraftNumber.empty() || st.ReturnTypeCode.empty()) return;
    core::DeleteDocumentVersion(td, st.ReturnTypeCode, st.DraftNumber, 1);
}

}  // namespace zerib::documents
