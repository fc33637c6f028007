/*
 * Prepares a corrective invoice as a draft row beside the invoice it corrects. StartCorrection
 * runs the steps in a fixed order: the draft number, the headers, the reference lines, the
 * customer, the copied header and last the draft's own lines. The steps share CorrectionState for
 * plain values and CorrectionQueries for open cursors, and several of them read whatever row
 * q_forgfej stands on, so it must be on the corrected invoice between steps.
 * DiscardCorrectionDraft takes the draft away again unless it was marked Stored.
 */
#include "helyesbito.h"

#include <chrono>
#include <cstdio>

#include "core/altproc.h"
#include "core/amounts.h"
#include "core/bizonylatszam.h"
#include "core/codetables.h"
#include "core/dat.h"
#include "core/docentry.h"
#include "core/doclock.h"
#include "core/usermessage.h"
#include "documents/helyesbitoindit.h"
#include "platform/db/statement.h"
#include "platform/text/floatformat.h"
#include "platform/text/utf8.h"

// The set-up of a correction's draft and its removal when the form is left without a store.
namespace zerib::documents {

namespace {

// A column missing from the result reads as empty text, so callers cannot tell it from an empty
// value.
std::string text(const db::Dataset& rows, const char* name) {
    const db::Field* f = rows.FindField(name);
    return f ? text::trim(f->AsString()) : std::string();
}

// NULL and a missing column both give 0, which callers such as the rate and the payment term treat
// as "not given".
double number(const db::Dataset& rows, const char* name) {
    const db::Field* f = rows.FindField(name);
    return f && !f->IsNull() ? f->AsFloat() : 0;
}

std::string dateText(std::chrono::sys_days day) {
    const std::chrono::year_month_day d{day};
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%04d.%02u.%02u", static_cast<int>(d.year()),
                  static_cast<unsigned>(d.month()), static_cast<unsigned>(d.day()));
    return buffer;
}

// Counts in whole days, so month ends are crossed correctly: 2024.01.30 plus 3 days gives
// 2024.02.02.
std::string daysAfterToday(int days) {
    return dateText(std::chrono::sys_days{core::DotDateToDate(core::TodayText())} +
                    std::chrono::days{days});
}

// Days from one date text to another; 0 when either is not a date.
int daysBetween(const std::string& from, const std::string& to) {
    if (!core::IsValidDateText(from, false) || !core::IsValidDateText(to, false)) return 0;
    // Negative when the second date is the earlier one; 2024.02.28 to 2024.03.08 gives 9, the leap
    // day counted.
    return static_cast<int>((std::chrono::sys_days{core::DotDateToDate(to)} -
                             std::chrono::sys_days{core::DotDateToDate(from)})
                                .count());
}

// The header query also returns earlier corrections, sorted by number, so the first row need not
// be the corrected invoice. This moves the cursor to it by its full key.
bool onCorrectedInvoice(const CorrectionState& st, db::Dataset& headers) {
    return headers.Locate("TIPUS;BIZONYLAT;VERZIO",
                          {db::Value(st.orig.OrigDocTypeCode), db::Value(st.orig.OrigDocNumber),
                           db::Value(st.orig.OrigDocVersion)});
}

}  // namespace

// Only the statements with fixed text are set here. q_forgsor gets its text in OpenReferenceLines,
// and the insert, update and delete of the header in OpenCorrectedInvoice, so none of these can
// run earlier.
CorrectionQueries::CorrectionQueries(core::Td& td)
    : q_forgfej(td.db1, "q_forgfej"),
      q_forgsor(td.db1, "q_forgsor"),
      q_forgsoruj(td.db1, "q_forgsoruj"),
      qi_forgfej(td.db1, "qi_forgfej"),
      qu_forgfej(td.db1, "qu_forgfej"),
      qd_forgfej(td.db1, "qd_forgfej"),
      q_sz_biztip(td.db1, "q_sz_biztip"),
      q_kpsnev(td.db1, "q_kpsnev"),
      prices(td) {
    q_forgfej.SQL().SetText(kSelectCorrectionHeaders);
    q_forgsoruj.SQL().SetText(kSelectDraftLines);
    q_sz_biztip.SQL().SetText(kSelectDocType);
    q_kpsnev.SQL().SetText(kSelectCorrectionCashNames);
}

std::string EditTextOf(const db::Field& field) {
    // NULL shows as an empty edit, not as 0.
    if (field.IsNull()) return {};
    if (field.DataType() == db::FieldType::Float)
        return text::formatFloatGeneral(core::RoundDecimals(2, field.AsFloat()));
    return text::trim(field.AsString());
}

// When no number can be drawn the state is left as it was.
bool DrawCorrectionDraft(core::Td& td, CorrectionState& st) {
    const std::string drawn = core::DrawTempDocNumber(td);
    if (drawn == core::NoDocNumber) {
        core::showUserMessage(kNoDraftNumber);
        return false;
    }
    st.DraftNumber = core::TempDocNumberShown(drawn);
    // The counter and both line collections describe the lines of one draft, so a new number
    // starts them empty. CorrectedBefore belongs to the invoice and is refilled by
    // OpenReferenceLines.
    st.LineCounter = 0;
    st.ReplacedLines.clear();
    st.CorrectedLineOf.clear();
    return true;
}

std::string CorrectionCaption(const CorrectionState& st) {
    return "Helyesbítő számla * Eredeti: " + st.orig.OrigDocTypeCode + " " + st.orig.OrigDocNumber +
           " -> " + st.DraftNumber;
}

void OpenCorrectedInvoice(core::Td& td, CorrectionState& st, CorrectionQueries& q) {
    st.type = ReadDocType(q.q_sz_biztip, st.orig.OrigDocTypeCode);
    q.q_forgfej.Close();
    q.q_forgfej.ParamByName("tipus").SetAsString(st.orig.OrigDocTypeCode);
    q.q_forgfej.ParamByName("bizonylat").SetAsString(st.orig.OrigDocNumber);
    q.q_forgfej.ParamByName("verzio").SetAsInteger(st.orig.OrigDocVersion);
    q.q_forgfej.Open();
    // Everything read below comes from the current row, so the cursor has to be placed first.
    onCorrectedInvoice(st, q.q_forgfej);
    st.Currency = text(q.q_forgfej, "DEVIZANEM");
    st.DocDecimals = core::RoundingDecimals(td, st.Currency, st.orig.OrigDocTypeCode);
    st.HufDecimals = core::RoundingDecimals(td, "HUF", st.orig.OrigDocTypeCode);
    // The statements are generated from the fields of the open result, so this must follow the
    // Open.
    BuildDmlQueries(q.q_forgfej, q.qi_forgfej, q.qu_forgfej, "TIPUS,BIZONYLAT,VERZIO",
                    q.qd_forgfej);
    const double rate = number(q.q_forgfej, "ARFOLYAM");
    // A missing, zero or negative rate becomes 1, which leaves amounts unchanged when they are
    // converted.
    st.Rate = rate > 0 ? rate : 1.0;
    st.HeaderDiscountPct = number(q.q_forgfej, "ENGEDSZAZ2");
    st.OrigFulfilment = text(q.q_forgfej, "TELJKELT");
    st.PriceColumn = text(q.q_forgfej, "DEFAULT_AR");
    st.HeaderWarehouse = text(q.q_forgfej, "RAKTAR");
    st.CustomerCode = text(q.q_forgfej, "UGYFELKOD");
    st.CustomerName = text(q.q_forgfej, "UGYFELNEV");
    st.HeaderVatMode = text(q.q_forgfej, "AFAS");
}

std::vector<std::pair<std::string, std::string>> ProposedHeaderValues(core::Td& td,
                                                                      const CorrectionState& st,
                                                                      CorrectionQueries& q) {
    db::Query& h = q.q_forgfej;
    const std::string today = core::TodayText();
    // A positive COLLI is taken as the payment term in days; otherwise the term is the invoice's
    // own span. An invoice dated 2024.03.01 and due 2024.03.09 gives 8, so the correction is
    // proposed due 8 days from today.
    const double colli = number(h, "COLLI");
    const int term = colli > 0 ? static_cast<int>(colli)
                               : daysBetween(text(h, "SZAMLAKELT"), text(h, "FIZHATIDO"));
    // The count includes the corrected invoice itself. Alone it gives 1 and no ordinal is written;
    // with one earlier correction it gives 2, and the comment says "2. sz.".
    const int count = h.RecordCount();
    std::string comment = "A " + text(h, "SZAMLASZAM") + " sz. számla " +
                          (count >= 2 ? std::to_string(count) + ". sz. " : std::string()) +
                          "helyesbítése";
    if (st.orig.FirstInvoiceNumber != st.orig.OrigDocNumber)
        comment += " Eredeti számla: " + st.orig.FirstInvoiceNumber;
    std::vector<std::pair<std::string, std::string>> values = {{"TELJKELT", today},
                                                               {"AFAKELT", today},
                                                               {"FIZHATIDO", daysAfterToday(term)},
                                                               {"KOMMENT", comment}};
    // The customer record is asked only when the header has no value of its own; if the customer
    // is not found, nothing is proposed for the field.
    if (text(h, "UGYFELADOALANY").empty()) {
        db::Statement s(td.db1, "Select ADOALANY from UGYFEL Where KOD = :kod");
        s.setParam("kod", st.CustomerCode);
        s.open();
        if (s.fetch()) values.emplace_back("UGYFELADOALANY", text::trim(s.value(0).asString()));
        s.close();
    }
    return values;
}

void OpenReferenceLines(core::Td& td, CorrectionState& st, CorrectionQueries& q) {
    std::vector<std::string> numbers;
    for (q.q_forgfej.First(); !q.q_forgfej.Eof(); q.q_forgfej.Next())
        numbers.push_back(text(q.q_forgfej, "BIZONYLAT"));
    // The loop left the cursor at the end, and later steps copy from the current row.
    onCorrectedInvoice(st, q.q_forgfej);
    // Keeps the list below from being empty, since "in ()" is not valid SQL.
    if (numbers.size() <= 1) numbers = {st.orig.OrigDocNumber};
    std::string in = "And BIZONYLAT in (";
    // Three numbers give "And BIZONYLAT in (:b0, :b1, :b2)".
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        in += i ? ", :b" : ":b";
        in += std::to_string(i);
    }
    in += ")";
    q.q_forgsor.Close();
    // The number of parameters varies with the documents found, so the text is rebuilt at each
    // call and the values are bound only afterwards.
    q.q_forgsor.SQL().Assign(
        {kSelectReferenceLinesHead, in, kReferenceLinesOfVersion, kSelectReferenceLinesOrder});
    q.q_forgsor.ParamByName("tipus").SetAsString(st.orig.OrigDocTypeCode);
    q.q_forgsor.ParamByName("korrigalt").SetAsString(st.orig.OrigDocNumber);
    q.q_forgsor.ParamByName("korrverzio").SetAsInteger(st.orig.OrigDocVersion);
    for (std::size_t i = 0; i < numbers.size(); ++i)
        q.q_forgsor.ParamByName("b" + std::to_string(i)).SetAsString(numbers[i]);
    q.q_forgsor.Open();
    q.q_forgsor.First();

    st.CorrectedBefore = LinesCorrectedBefore(td, st.orig);
}

std::map<int, std::string> LinesCorrectedBefore(core::Td& td, const CorrectionRequest& orig) {
    std::map<int, std::string> lines;
    db::Statement corrected(td.db1, kSelectLinesCorrectedBy);
    corrected.setParam("elso", orig.FirstInvoiceNumber);
    corrected.setParam("tipus", orig.OrigDocTypeCode);
    corrected.setParam("bizonylat", orig.OrigDocNumber);
    corrected.setParam("verzio", orig.OrigDocVersion);
    corrected.open();
    // The key alone marks a line as replaced, so a line whose correction is not found still enters
    // the map, with empty text.
    while (corrected.fetch())
        lines[static_cast<int>(corrected.value(0).asInteger())] =
            corrected.value(1).isNull() ? std::string() : text::trim(corrected.value(1).asString());
    return lines;
}

void ReadCorrectionCustomer(core::Td& td, CorrectionState& st) {
    if (!core::CodeExists(td, st.CustomerCode, "UGYFEL", "KOD", false)) {
        core::showUserMessage("Az ügyfél törölve!");
        // Back to the defaults: group "AKÁRKI", no discount, not active. The set-up goes on after
        // this message.
        st.customer = {};
        return;
    }
    // CodeExists leaves the customer's row in this shared query, so it must be read before another
    // lookup uses it.
    const db::Dataset& row = td.q_szotvan;
    if (text(row, "AKTIV") == "N") core::showUserMessage("Az ügyfél nem aktív!");
    st.customer.group = text(row, "CSOPORT");
    // Only "N" means inactive; an empty AKTIV counts as active.
    st.customer.active = text(row, "AKTIV") != "N";
    st.customer.discountPct = number(row, "ENGEDMENY");
    st.customer.eInvoice = text(row, "ESZAMLA");
}

void InsertDraftHeader(CorrectionState& st, CorrectionQueries& q) {
    // The copy comes first and the draft's own key after it. In the other order the copy would put
    // back the invoice's number and version.
    core::Td::CopyFieldsToParams(q.qi_forgfej, q.q_forgfej);
    q.qi_forgfej.ParamByName("tipus").SetAsString(st.orig.OrigDocTypeCode);
    q.qi_forgfej.ParamByName("bizonylat").SetAsString(st.DraftNumber);
    q.qi_forgfej.ParamByName("verzio").SetAsInteger(1);
    // Taken from the state, where a NULL discount has already become 0.
    q.qi_forgfej.ParamByName("engedszaz2").SetAsFloat(st.HeaderDiscountPct);
    q.qi_forgfej.ExecSQL();
}

void OpenDraftLines(const CorrectionState& st, CorrectionQueries& q) {
    q.q_forgsoruj.Close();
    q.q_forgsoruj.ParamByName("tipus").SetAsString(st.orig.OrigDocTypeCode);
    q.q_forgsoruj.ParamByName("bizonylat").SetAsString(st.DraftNumber);
    q.q_forgsoruj.ParamByName("verzio").SetAsInteger(1);
    q.q_forgsoruj.Open();
}

bool StartCorrection(core::Td& td, CorrectionState& st, CorrectionQueries& q) {
    // Cleared so that leaving the form deletes this draft; a flag left from an earlier store would
    // keep it.
    st.Stored = false;
    st.EditMode = "browse";
    // Checked before a number is drawn, so a cancelled invoice uses up none.
    if (const std::string refusal =
            CancelledDocumentRefusal(td, st.orig.OrigDocTypeCode, st.orig.OrigDocNumber);
        !refusal.empty()) {
        core::showUserMessage(refusal);
        return false;
    }
    if (!DrawCorrectionDraft(td, st)) return false;
    OpenCorrectedInvoice(td, st, q);
    OpenReferenceLines(td, st, q);
    ReadCorrectionCustomer(td, st);
    InsertDraftHeader(st, q);
    OpenDraftLines(st, q);
    return true;
}

void DiscardCorrectionDraft(core::Td& td, const CorrectionState& st) {
    // An empty number means no draft was drawn, and a stored correction must stay.
    if (st.Stored || st.DraftNumber.empty()) return;
    core::DeleteDocumentVersion(td, st.orig.OrigDocTypeCode, st.DraftNumber, 1);
}

void OpenCorrectionCashNames(const CorrectionState& st, CorrectionQueries& q) {
    q.q_kpsnev.Close();
    // Only the first letter is bound, so a type "AB" lists names from every type beginning with
    // "A".
    q.q_kpsnev.ParamByName("tipusbetu").SetAsString(st.orig.OrigDocTypeCode.substr(0, 1));
    q.q_kpsnev.Open();
}

}  // namespace zerib::documents
