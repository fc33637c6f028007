/*
 * Turns the search form's criteria into a Where condition with named parameters, and uses that
 * condition for the document list and for its totals. The condition is put together by a small
 * builder that joins the pieces with "and" and collects each value under the name its text refers
 * to. The type lists read from the database supply the codes for a search limited to the customer
 * or the supplier side. The prepare functions set the text and parameters of a query but leave it
 * closed, so the caller opens it.
 */
#include "reports/nyomoz.h"

#include <algorithm>
#include <string_view>

#include "core/dat.h"
#include "platform/db/query.h"
#include "platform/db/statement.h"
#include "platform/text/utf8.h"

namespace zerib::reports {

namespace {

// The trimmed, non-empty items of a comma list.
std::vector<std::string> listItems(std::string_view list) {
    std::vector<std::string> items;
    std::size_t start = 0;
    // The loop also runs with start equal to the size, which is where a trailing comma leads: "K1,
    // K2," gives "K1", "K2" and an empty item that is dropped.
    while (start <= list.size()) {
        std::size_t end = list.find(',', start);
        if (end == std::string_view::npos) end = list.size();
        std::string item = text::trim(list.substr(start, end - start));
        if (!item.empty()) items.push_back(std::move(item));
        start = end + 1;
    }
    return items;
}

// Collects the text and its parameters together. Names must differ within one condition, because
// the values are assigned by name afterwards.
class ConditionBuilder {
  public:
    void add(std::string piece) {
        if (!out_.Text.empty()) out_.Text += " and ";
        out_.Text += piece;
    }
    std::string bind(std::string name, std::string value) {
        out_.Params.emplace_back(name, db::Value(std::move(value)));
        return ":" + name;
    }
    // A typed text compared with a column: Firebird gives the parameter the column's length, so
    // a number typed in full with its wildcard would not fit; the parameter takes the text's.
    std::string bindText(std::string name, std::string value) {
        // The length is taken before the value is moved away, and is at least 1 because varchar(0)
        // is not valid. "AB%" gives varchar(3). The size is in bytes, so accented UTF-8 letters
        // can only make it longer than needed.
        const std::string length = std::to_string(std::max<std::size_t>(value.size(), 1));
        return "cast(" + bind(std::move(name), std::move(value)) + " as varchar(" + length + "))";
    }
    // "(TIPUS = :x)" for one code, "(TIPUS in (:x1, :x2))" for several; a side without types
    // finds nothing.
    void types(const std::string& prefix, const std::vector<std::string>& codes) {
        if (codes.empty()) {
            add("(1 = 0)");
            return;
        }
        if (codes.size() == 1) {
            add("(TIPUS = " + bind(prefix, codes[0]) + ")");
            return;
        }
        // The parameters are numbered from 1: two codes under the prefix "tipus" become :tipus1
        // and :tipus2.
        std::string list;
        for (std::size_t i = 0; i < codes.size(); ++i)
            list += (i ? ", " : "") + bind(prefix + std::to_string(i + 1), codes[i]);
        add("(TIPUS in (" + list + "))");
    }
    // Moves the condition out, so it is the last call on a builder.
    NyomozCondition take() { return std::move(out_); }

  private:
    NyomozCondition out_;
};

}  // namespace

NyomozTypeLists ReadNyomozTypeLists(core::Td& td) {
    NyomozTypeLists lists;
    db::Statement q(td.db1, kNyomoz_q_types);
    q.open();
    while (q.fetch()) {
        const std::string code = q.value(0).asString();
        // A type marked "I" in both columns goes to the customer list only. Each code is followed
        // by a comma, and listItems drops the empty item this leaves at the end.
        if (q.value(2).asString() == "I")
            lists.Customer += code + ",";
        else if (q.value(3).asString() == "I")
            lists.Supplier += code + ",";
    }
    return lists;
}

NyomozCustomer FindNyomozCustomer(core::Td& td, const std::string& code) {
    NyomozCustomer found;
    // An empty code is answered without a query, with Found left unset as for an unknown code.
    if (code.empty()) return found;
    db::Statement q(td.db1, kNyomoz_q_customer);
    q.setParam("kod", code);
    q.open();
    if (!q.fetch()) return found;
    found.Found = true;
    found.Code = q.value(0).asString();
    found.Name = q.value(1).asString();
    found.FreeName = q.value(2).asString() == "I";
    return found;
}

// Dates and the year alone are not enough to count as a criterion, and fields holding only blanks
// are ignored.
bool NyomozHasCriterion(const NyomozCriteria& c) {
    if (c.Side != NyomozSide::Any) return true;
    for (const std::string* field : {&c.Types, &c.Number, &c.InvoiceNumber, &c.BaseNumber,
                                     &c.Reference, &c.CustomerName, &c.CustomerCode})
        if (!text::trim(*field).empty()) return true;
    return false;
}

NyomozCondition NyomozConditionOf(const NyomozCriteria& c, const NyomozTypeLists& types) {
    ConditionBuilder b;
    if (!c.CustomerCode.empty()) b.add("(UGYFELKOD = " + b.bind("ugyfelkod", c.CustomerCode) + ")");
    // The name narrows the search only if no code is given or the customer is one with a free
    // name. Both sides are in upper case and the wildcard is at the end, so it matches beginnings
    // whatever the case typed.
    if (!c.CustomerName.empty() && (c.FreeName || c.CustomerCode.empty()))
        b.add("(Upper(UGYFELNEV) LIKE " +
              b.bindText("ugyfelnev", text::toUpper(c.CustomerName) + "%") + ")");
    if (c.Side == NyomozSide::Customer) b.types("vevoi", listItems(types.Customer));
    if (c.Side == NyomozSide::Supplier) b.types("szallitoi", listItems(types.Supplier));
    // These codes are combined with those of the side by "and", so a type must be in both lists. A
    // text of nothing but commas yields no codes and finds nothing.
    if (!text::trim(c.Types).empty()) b.types("tipus", listItems(c.Types));
    if (!c.DateFrom.empty()) b.add("(BIZKELT >= " + b.bind("datumtol", c.DateFrom) + ")");
    if (!c.DateTo.empty()) b.add("(BIZKELT <= " + b.bind("datumig", c.DateTo) + ")");
    if (!c.Year.empty()) b.add("(EV = " + b.bind("ev", c.Year) + ")");
    if (!c.AllDocuments) {
        // The rows refer to the criteria's strings without copying them. An empty field is
        // skipped, and the rest are alternatives: a document matching one of them is enough.
        const struct {
            const char* column;
            const char* param;
            const std::string& text;
        } texts[] = {{"BIZONYLAT", "bizonylat", c.Number},
                     {"SZAMLASZAM", "szamlaszam", c.InvoiceNumber},
                     {"ALAPBIZSZ", "alapbizsz", c.BaseNumber},
                     {"SZERZODES", "szerzodes", c.Reference},
                     {"KOMMENT", "komment", c.Comment}};
        std::string group;
        int pieces = 0;
        for (const auto& t : texts) {
            if (t.text.empty()) continue;
            std::string piece;
            switch (c.Match) {
                case NyomozMatch::Beginning:
                    piece = std::string(t.column) + " like " + b.bindText(t.param, t.text + "%");
                    break;
                case NyomozMatch::Exact:
                    piece = std::string(t.column) + " = " + b.bindText(t.param, t.text);
                    break;
                case NyomozMatch::Part:
                    piece =
                        std::string(t.column) + " like " + b.bindText(t.param, "%" + t.text + "%");
                    break;
            }
            group += (pieces++ ? " or (" : "(") + piece + ")";
        }
        // A single piece already has its own brackets. Several are joined with "or" and need an
        // outer pair, since "and" binds tighter and the other conditions would otherwise apply to
        // one alternative only.
        if (pieces == 1) b.add(group);
        if (pieces > 1) b.add("(" + group + ")");
    }
    return b.take();
}

std::vector<std::string> NyomozHeaderSql(const NyomozCondition& condition) {
    return {kNyomozHeaderSelect + condition.Text, kNyomozHeaderOrder};
}

void NyomozPrepareHeaders(db::Query& headers, const NyomozCondition& condition) {
    // The query is closed before its text is replaced, and the parameters are set after it, since
    // they belong to the new text.
    headers.Close();
    headers.SQL().Assign(NyomozHeaderSql(condition));
    for (const auto& [name, value] : condition.Params) headers.ParamByName(name).SetValue(value);
}

// Uses the same condition and parameters as the document list, so list and totals are filtered
// alike.
NyomozTotals NyomozSum(core::Td& td, const NyomozCondition& condition) {
    db::Statement q(td.db1, kNyomozTotalSelect + condition.Text);
    for (const auto& [name, value] : condition.Params) q.setParam(name, value);
    q.open();
    NyomozTotals totals;
    if (q.fetch()) {
        // An SQL sum over no rows is null, which is returned as 0.
        totals.Net = q.value(0).isNull() ? 0 : q.value(0).asDouble();
        totals.Gross = q.value(1).isNull() ? 0 : q.value(1).asDouble();
    }
    return totals;
}

// The statement passed in must contain :tipus, :bizonylat and :verzio, which together pick one
// version of a document.
void NyomozPrepareVersion(db::Query& q, const char* sql, const std::string& type,
                          const std::string& number, int version) {
    q.Close();
    q.SQL().Assign({sql});
    q.ParamByName("tipus").SetAsString(type);
    q.ParamByName("bizonylat").SetAsString(number);
    q.ParamByName("verzio").SetAsInteger(version);
}

}  // namespace zerib::reports
