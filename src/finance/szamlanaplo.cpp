#include "finance/szamlanaplo.h"

#include <algorithm>
#include <cmath>

#include "core/amounts.h"
#include "core/dat.h"
#include "core/docamounts.h"
#include "core/taxtypes.h"
#include "platform/text/utf8.h"

namespace zerib::finance {

namespace {

// "prefix0, prefix1, ..." bound to the ticked codes; the codes remembered comma-terminated.
std::string inList(const std::vector<NaploEntry>& entries, const std::string& prefix,
                   NaploCondition& c, std::string* remembered) {
    std::string list;
    for (const NaploEntry& e : entries) {
        if (!e.Ticked) continue;
        const std::string name = prefix + std::to_string(c.Params.size());
        list += (list.empty() ? ":" : ", :") + name;
        c.Params.emplace_back(name, e.Code);
        if (remembered) *remembered += (e.Shown.empty() ? e.Code : e.Shown) + ",";
    }
    return list;
}

// The first characters of the upper-cased number against the bound, as long as the bound.
std::string rangeLine(const std::string& bound, const char* op, const char* name,
                      NaploCondition& c) {
    c.Params.emplace_back(name, bound);
    return " and Substr(Upper(F.SZAMLASZAM),1," + std::to_string(bound.size()) + ")" + op + " :" +
           name;
}

// The forints of the advance a journal row deducts, signed as the row's ELOLEG: a forint
// document's advance is in forints already; a currency document deducts its advances at their
// own exchange rates, as the document's amounts state them, not at its own.
double advanceForints(core::Td& td, const db::Dataset& row) {
    const double advance = row.FieldByName("ELOLEG").AsFloat();
    if (advance == 0) return 0;
    const std::string currency = text::trim(row.FieldByName("DEVIZANEM").AsString());
    if (core::IsForintCurrency(currency)) return advance;
    const core::DocumentAmounts amounts =
        core::ReadDocumentAmounts(td, text::trim(row.FieldByName("TIPUS").AsString()),
                                  row.FieldByName("BIZONYLAT").AsString(),
                                  static_cast<int>(row.FieldByName("VERZIO").AsInteger()));
    double forints = 0;
    for (const core::RateAmounts& r : amounts.rates) forints += r.advanceNet + r.advanceVat;
    return std::copysign(std::fabs(forints), advance);
}

}  // namespace

void TickSideTypes(std::vector<NaploEntry>& types, const std::vector<std::string>& sideCodes) {
    for (NaploEntry& e : types)
        e.Ticked = std::find(sideCodes.begin(), sideCodes.end(), e.Code) != sideCodes.end();
}

NaploLists ReadNaploLists(core::Td& td) {
    NaploLists lists;
    const auto field = [](db::Query& q, const char* name) {
        return text::trim(q.FieldByName(name).AsString());
    };
    db::Query q(td.db1, "q_szamlanaplo_lists");
    q.SQL().SetText(kq_szamlanaplo_tipus);
    for (q.Open(); !q.Eof(); q.Next()) {
        // A series draft is no invoice yet: the journal does not offer its type.
        if (core::IsDraftType(field(q, "KOD"))) continue;
        lists.Types.push_back({{field(q, "KOD"), false},
                               field(q, "KOD") + " " + field(q, "NEV"),
                               field(q, "VEVOI") == "I",
                               field(q, "SZALLITOI") == "I"});
    }
    q.Close();
    q.SQL().SetText(kq_szamlanaplo_thely);
    for (q.Open(); !q.Eof(); q.Next())
        lists.Sites.push_back(
            {{field(q, "KOD"), true, field(q, "BETU")}, field(q, "BETU") + " " + field(q, "NEV")});
    q.Close();
    q.SQL().SetText(kq_szamlanaplo_fizmod);
    for (q.Open(); !q.Eof(); q.Next())
        lists.PaymentModes.push_back(
            {{field(q, "KOD"), true}, field(q, "KOD") + " " + field(q, "NEV")});
    return lists;
}

std::vector<std::string> SideTypeCodes(const std::vector<NaploLine>& types, bool supplier) {
    std::vector<std::string> codes;
    for (const NaploLine& t : types)
        if (supplier ? t.Supplier : t.Customer) codes.push_back(t.Entry.Code);
    return codes;
}

std::string NaploConditionText(const NaploCondition& c) {
    std::string text;
    if (!c.SiteLetters.empty()) text = "Telephelyek:" + c.SiteLetters;
    if (!c.PaymentCodes.empty()) text += " Fizetési módok:" + c.PaymentCodes;
    return text;
}

NaploCondition BuildNaploCondition(const NaploChoice& ch) {
    NaploCondition c;
    const std::string types = inList(ch.Types, "tipus", c, nullptr);
    if (types.empty()) return {"Nem választott ki bizonylatfajtát!", {}, {}, {}, {}};
    c.Line = "and F.tipus in (" + types + ")";

    // No site ticked, like every site ticked, means every site; some ticked keep the documents
    // without a site too. Documents hold the site's code, so the code is compared.
    const bool everySite =
        std::all_of(ch.Sites.begin(), ch.Sites.end(), [](const NaploEntry& e) { return e.Ticked; });
    if (!everySite) {
        const std::string sites = inList(ch.Sites, "thely", c, &c.SiteLetters);
        if (!sites.empty())
            c.Line += " and (F.telephely in (" + sites + ") or F.telephely is null)";
    }

    // The third payment mode ticked (or a list too short to have one) means every mode.
    if (ch.PaymentModes.size() >= 3 && !ch.PaymentModes[2].Ticked) {
        const std::string modes = inList(ch.PaymentModes, "fizmod", c, &c.PaymentCodes);
        if (modes.empty()) return {"Nem választott ki fizetési módot!", {}, {}, {}, {}};
        c.Line += " and (F.fizmod in (" + modes + "))";
    }

    if (!ch.SzlaTol.empty()) c.Line += rangeLine(ch.SzlaTol, ">=", "szlatol", c);
    if (!ch.SzlaIg.empty()) c.Line += rangeLine(ch.SzlaIg, "<=", "szlaig", c);
    return c;
}

InvoiceJournal::InvoiceJournal(core::Td& td) : td_(td), q_naplo(td.db1, "q_naplo") {}

std::string InvoiceJournal::Run(const NaploChoice& choice) {
    NaploCondition condition = BuildNaploCondition(choice);
    if (!condition.Error.empty()) return condition.Error;
    if (last_ && *last_ == choice && q_naplo.Active()) return {};
    q_naplo.Close();
    std::vector<std::string> lines = kSzamlanaploLines;
    lines[kSzamlanaploConditionLine] = condition.Line;
    q_naplo.SQL().Assign(std::move(lines));
    if (!q_naplo.FindField(kSzamlanaploAdvanceForints)) {
        q_naplo.CreateFields();
        q_naplo.AddField(kSzamlanaploAdvanceForints, db::FieldType::Float, 0,
                         db::FieldKind::Calculated);
        q_naplo.OnCalcFields = [this](db::Dataset& row) {
            row.FieldByName(kSzamlanaploAdvanceForints).SetAsFloat(advanceForints(td_, row));
        };
    }
    q_naplo.ParamByName("datumtol").SetAsString(choice.From);
    q_naplo.ParamByName("datumig").SetAsString(choice.To);
    for (const auto& [name, value] : condition.Params) q_naplo.ParamByName(name).SetAsString(value);
    q_naplo.Open();
    ++queries_;
    condition_ = std::move(condition);
    last_ = choice;
    return {};
}

}  // namespace zerib::finance
