#include "documents/helyesbitostore.h"

#include <cstdlib>

#include "core/altproc.h"
#include "core/amounts.h"
#include "core/customerlookups.h"
#include "core/dat.h"
#include "documents/dat2.h"
#include "platform/db/statement.h"
#include "platform/text/floatformat.h"
#include "platform/text/utf8.h"

// The store's checks and the amounts it writes.
namespace zerib::documents {

namespace {

double numberOf(const db::Query& q, const char* name) {
    const db::Field* f = q.FindField(name);
    return f && !f->IsNull() ? f->AsFloat() : 0;
}

}  // namespace

void MarkSettledAtStore(db::Query& header, std::string_view docType, const std::string& day) {
    const auto param = [&header](const char* name) -> const db::Param* {
        const db::Param* p = header.Params().FindParam(name);
        return p && !p->IsNull() ? p : nullptr;
    };
    const auto number = [&param](const char* name) {
        const db::Param* p = param(name);
        return p ? p->AsFloat() : 0.0;
    };
    const db::Param* currency = param("DEVIZANEM");
    if (!core::SettledAtStore(docType, currency ? currency->AsString() : std::string(),
                              number("BRUTTO"), number("BRUTTOERT"), number("ELOLEG"),
                              number("SCONTO")))
        return;
    for (const auto& [name, value] : {std::pair{"SZAMLAJEL", std::string("T")},
                                      std::pair{"PAROSKELT", day}})
        if (db::Param* p = header.Params().FindParam(name)) p->SetValue(db::Value(value));
}

namespace draftstore {

std::optional<std::string> edited(const CorrectionStoreForm& form, const char* field) {
    return form.header ? form.header(field) : std::nullopt;
}

std::string paramText(db::Query& q, const char* name) {
    const db::Param* p = q.Params().FindParam(name);
    return p && !p->IsNull() ? text::trim(p->AsString()) : std::string();
}

double paramNumber(db::Query& q, const char* name) {
    const db::Param* p = q.Params().FindParam(name);
    return p && !p->IsNull() ? p->AsFloat() : 0;
}

void setParam(db::Query& q, const char* name, const db::Value& value) {
    if (db::Param* p = q.Params().FindParam(name)) p->SetValue(value);
}

}  // namespace draftstore

double HandlingCostPercent(const EditorText& header) {
    const std::optional<std::string> cost = header ? header("KEZKOLTSEG") : std::nullopt;
    return cost ? core::ParseNumberDef(text::trim(*cost), 0) : 0;
}

std::string HandlingCostRefusal(core::Td& td, double percent) {
    const double limit = text::trim(td.CegValue("KOD")) == "GASKELO" ? 100 : 20;
    if (percent >= 0 && percent <= limit) return {};
    return "A kezelési költség 0 és " + text::formatFloat("###", limit) + " % közé essen";
}

HandlingCostVat HandlingCostVatOf(core::Td& td, const std::string& afas,
                                  const std::string& fulfilment) {
    if (afas == "F") return {"FA", 0};
    if (afas != "I") return {"NA", 0};
    HandlingCostVat vat;
    db::Statement s(td.db1, "select * from sz_beszktg where kod = :kod");
    s.setParam("kod", std::string("KK"));
    s.open();
    if (s.fetch()) {
        vat.code = text::trim(s.value("AFAKULCS").asString());
        vat.rate = s.value("AFASZORZO").isNull() ? 0 : s.value("AFASZORZO").asDouble();
    }
    s.close();
    core::VatCodeAtDate(td, fulfilment, vat.code, vat.rate, "", "");
    return vat;
}

CorrectionSums ReadCorrectionSums(core::Td& td, const CorrectionState& st) {
    CorrectionSums sums;
    Td2 d2(td);
    d2.q_forgsorsum.Close();
    d2.q_forgsorsum.ParamByName("tipus").SetAsString(st.orig.OrigDocTypeCode);
    d2.q_forgsorsum.ParamByName("bizonylat").SetAsString(st.DraftNumber);
    d2.q_forgsorsum.ParamByName("verzio").SetAsInteger(1);
    d2.q_forgsorsum.Open();
    if (!d2.q_forgsorsum.IsEmpty()) {
        sums.NETTODEV = numberOf(d2.q_forgsorsum, "NETTODEV");
        sums.AFADEV = numberOf(d2.q_forgsorsum, "AFADEV");
        sums.BRUTTO = numberOf(d2.q_forgsorsum, "BRUTTO");
    }
    d2.q_forgsorsum.Close();
    // The forint sums at the header's decimals, those its lines were stored and its VAT
    // breakdown is printed with.
    const EntryKey key{st.orig.OrigDocTypeCode, st.DraftNumber, 1};
    sums.forintDecimals = ReadHeaderForintDecimals(td, key);
    sums.lines = ReadEntryLineSums(td, key, st.DocDecimals, sums.forintDecimals);
    return sums;
}

CorrectionAmounts ComputeCorrectionAmounts(const CorrectionSums& sums, double percent,
                                           bool foreignCurrency, double costVatRate) {
    CorrectionAmounts a;
    if (percent != 0) {
        a.CostNet = core::RoundDecimals(
            2, static_cast<double>(core::RoundHalfAway(sums.NETTODEV * 100)) / 100 * percent / 100);
        a.CostVat = static_cast<double>(core::RoundHalfAway(sums.AFADEV * percent / 100));
        // A forint correction's cost is stated in the forints of its lines: its item, the
        // header and the VAT breakdown then count one amount, not a fraction beside its
        // rounding.
        if (!foreignCurrency) a.CostNet = core::RoundDecimals(sums.forintDecimals, a.CostNet);
    }
    // The factor follows the lines, not the result: a cost of 100 % brings a lowering
    // correction to 0 and must still count against it.
    const double linesNet = foreignCurrency ? sums.lines.DEVNETTO : sums.lines.HUFNETTO;
    a.CostFactor = linesNet < 0 ? -1 : 1;
    const double costNet = a.CostNet * a.CostFactor;
    if (foreignCurrency) {
        a.NETTOERT = core::RoundDecimals(2, sums.lines.DEVNETTO + costNet);
        a.BRUTTOERT = core::RoundDecimals(
            2, a.NETTOERT + sums.lines.DEVAFA + core::RoundDecimals(2, costNet * costVatRate));
        a.BRUTTO = a.BRUTTOERT;
        return a;
    }
    const double costVat = static_cast<double>(core::RoundHalfAway(costNet * costVatRate));
    a.NETTOERT = sums.lines.HUFNETTO + costNet;
    // The gross of the net and the VAT as the lines state them, rounded once as the entry
    // store rounds an invoice's: a supplier's lines in fillér would else be a forint off it.
    a.BRUTTOERT = static_cast<double>(
        core::RoundHalfAway(a.NETTOERT + sums.lines.HUFAFA + costVat));
    a.BRUTTO = a.BRUTTOERT;
    return a;
}

}  // namespace zerib::documents
