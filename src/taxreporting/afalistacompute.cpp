#include <algorithm>
#include <set>

#include "core/altproc.h"
#include "core/altprocnames.h"
#include "core/amounts.h"
#include "core/customerlookups.h"
#include "core/dat.h"
#include "core/docamounts.h"
#include "core/sqlname.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/db/statement.h"
#include "platform/text/utf8.h"
#include "taxreporting/afalista.h"

namespace zerib::taxreporting {

namespace {

struct Amounts {
    std::string Code;
    double Net = 0;
    double Vat = 0;
    double Gross = 0;
};

// The work table's columns in their order; a header row fills all of them, the row of a
// document's further code only type, number, code and amounts.
const std::vector<std::string> kColumns = {
    "TIPUS",     "BIZONYLAT",  "ALAPBIZSZ",  "SZAMLASZAM", "TELJKELT",  "SZAMLAKELT", "AFAKELT",
    "UGYFELNEV", "UGYFELIRSZ", "UGYFELVARO", "UGYFELUTCA", "STORNOJEL", "ALAP",       "AFAKULCS",
    "AFA",       "BRUTTO",     "AFAS",       "ARFOLYAM",   "ELOLEG",    "MOZGASKOD",  "ELOLEGEK"};

// One document's active header as the listing copies it.
struct Document {
    std::vector<db::Value> Columns;  // by kColumns
    std::string Type;
    std::string Number;
    int Version = 1;
    bool Storno = false;
    Amounts Header;  // unsigned header values, code "27"
};

// The active headers of the chosen documents, their amounts unsigned under the code "27"
// until their lines are summed.
std::vector<Document> readDocuments(core::Td& td, const AfalistaChoices& choices) {
    db::Query read(td.db1, "q_afalistafej");
    read.SQL().Assign(
        {"Select TIPUS, BIZONYLAT, ALAPBIZSZ, SZAMLASZAM, TELJKELT, SZAMLAKELT, AFAKELT,",
         "UGYFELNEV, UGYFELIRSZ, UGYFELVARO, UGYFELUTCA, STORNOJEL, ",
         "NETTOFT ALAP, '27' AFAKULCS, BRUTTOFT-NETTOFT AFA, BRUTTOFT BRUTTO, AFAS, ARFOLYAM,",
         "ELOLEG, MOZGASKOD, ELOLEGEK, VERZIO", "From FORGFEJ",
         "Where " + AfalistaCondition(choices), "Order By TIPUS, BIZONYLAT"});
    BindAfalistaCondition(read, choices);
    read.Open();
    std::vector<Document> docs;
    for (; !read.Eof(); read.Next()) {
        Document d;
        for (const std::string& column : kColumns)
            d.Columns.push_back(read.FieldByName(column).value());
        d.Type = text::trim(read.FieldByName("TIPUS").AsString());
        d.Number = read.FieldByName("BIZONYLAT").AsString();
        d.Version = static_cast<int>(read.FieldByName("VERZIO").AsInteger());
        d.Storno = text::trim(read.FieldByName("STORNOJEL").AsString()) == "S";
        d.Header = {"27", read.FieldByName("ALAP").AsFloat(), read.FieldByName("AFA").AsFloat(),
                    read.FieldByName("BRUTTO").AsFloat()};
        docs.push_back(std::move(d));
    }
    return docs;
}

// Writes a document's rows: the first carries the header's data, the others only their code.
class RowWriter {
  public:
    RowWriter(core::Td& td, const std::string& table)
        : insert_(td.db1,
                  "Insert into " + table + " (" + joined("") + ") values (" + joined(":") + ")") {}

    void write(const Document& doc, const std::vector<Amounts>& rows) {
        for (std::size_t r = 0; r < rows.size(); ++r) {
            for (std::size_t c = 0; c < kColumns.size(); ++c) {
                const std::string& column = kColumns[c];
                if (column == "ALAP") {
                    insert_.setParam(column, db::Value(rows[r].Net));
                } else if (column == "AFA") {
                    insert_.setParam(column, db::Value(rows[r].Vat));
                } else if (column == "BRUTTO") {
                    insert_.setParam(column, db::Value(rows[r].Gross));
                } else if (column == "AFAKULCS") {
                    insert_.setParam(column, db::Value(rows[r].Code));
                } else if (r == 0 || column == "TIPUS" || column == "BIZONYLAT") {
                    insert_.setParam(column, doc.Columns[c]);
                } else {
                    insert_.setParam(column, db::Value());
                }
            }
            insert_.execute();
        }
    }

  private:
    static std::string joined(const std::string& prefix) {
        std::string list;
        for (const std::string& column : kColumns)
            list += (list.empty() ? "" : ", ") + prefix + column;
        return list;
    }
    db::Statement insert_;
};

// A document's rows per VAT code: its amounts per rate as the tax lists read them (its lines
// at their invoiced price and its end-value items, an advance at its lines' rates and the
// advances a final invoice deducts at theirs, signed by what the document does).
std::vector<Amounts> rateRows(core::Td& td, const Document& doc, bool advancesDeducted) {
    std::vector<Amounts> rows;
    core::DocumentAmountOptions options;
    options.advancesDeducted = advancesDeducted;
    for (const core::RateAmounts& r :
         core::ReadDocumentAmounts(td, doc.Type, doc.Number, doc.Version, options).rates)
        rows.push_back({r.code, r.net, r.vat, r.gross()});
    // In code order: the first row carries the header's data.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const Amounts& a, const Amounts& b) { return a.Code < b.Code; });
    return rows;
}

// Whether the company's advance mode leaves the advances on the final invoices.
bool advancesDeducted(core::Td& td) {
    const std::string mode = text::trim(td.CegValue("ELOLEGMOD"));
    return mode.empty() || mode == "B";
}

// Gives the working year's invoices without a VAT month the month of their VAT date (of
// their fulfilment date when they have none), so the listing finds them by it.
int backFillVatMonths(core::Td& td) {
    db::Query missing(td.db1, "q_afalistahonap");
    missing.SQL().Assign({"Select distinct TIPUS, BIZONYLAT, AFAKELT, TELJKELT from FORGFEJ",
                          "where EV = :ev and (AFAHONAP is null or AFAHONAP = '')",
                          " and TIPUS = 'EBN'"});
    missing.ParamByName("ev").SetAsString(td.WorkingYear);
    missing.Open();
    db::Statement fill(td.db1,
                       "Update FORGFEJ set AFAHONAP = :afahonap"
                       " where TIPUS = :tipus and BIZONYLAT = :bizonylat");
    int filled = 0;
    for (; !missing.Eof(); missing.Next()) {
        std::string date = text::trim(missing.FieldByName("AFAKELT").AsString());
        if (date.empty()) date = text::trim(missing.FieldByName("TELJKELT").AsString());
        fill.setParam("afahonap", db::Value(date.substr(0, 7)));
        fill.setParam("tipus", db::Value(missing.FieldByName("TIPUS").AsString()));
        fill.setParam("bizonylat", db::Value(missing.FieldByName("BIZONYLAT").AsString()));
        fill.execute();
        ++filled;
    }
    return filled;
}

}  // namespace

AfalistaWorkTable::AfalistaWorkTable(core::Td& td) : td_(td) {}

void AfalistaWorkTable::createOrEmpty() {
    if (!name_.empty()) {
        db::Statement(td_.db1, "delete from " + core::checkedSqlName(name_)).execute();
        return;
    }
    const std::string name = core::checkedSqlName(core::TempTableName(td_.LoginUserName, "TMP_"));
    // The customer's postcode and street are as wide as on the document, so no document is
    // refused by the copy.
    td_.db1.executeImmediate(
        "CREATE TABLE " + name +
        " (TIPUS varchar(3) NOT NULL, BIZONYLAT T_BIZONYLAT not null, ALAPBIZSZ T_BIZONYLAT,"
        " SZAMLASZAM varchar(30), TELJKELT varchar(10), SZAMLAKELT varchar(10),"
        " AFAKELT varchar(10), UGYFELNEV varchar(60), UGYFELIRSZ varchar(10),"
        " UGYFELVARO varchar(50), UGYFELUTCA varchar(60), STORNOJEL varchar(1), ALAP TORT,"
        " AFAKULCS VARCHAR(2), AFA TORT, BRUTTO TORT, AFAS varchar(1), ARFOLYAM Tort,"
        " ELOLEG TORT, MOZGASKOD varchar(3), ELOLEGEK VARCHAR(248))");
    name_ = name;
    td_.SessionTempTables.push_back(name_);
}

bool AfalistaWorkTable::Compute(const AfalistaChoices& choices,
                                const std::function<void(int, int)>& progress) {
    if (last_ && *last_ == choices) return false;
    last_.reset();
    createOrEmpty();
    const std::string table = core::checkedSqlName(name_);
    const bool deduct = advancesDeducted(td_);

    db::Transaction transaction(td_.db1);
    backFilled_ = 0;
    if (std::find(choices.Types.begin(), choices.Types.end(), "EBN") != choices.Types.end())
        backFilled_ = backFillVatMonths(td_);

    const std::vector<Document> docs = readDocuments(td_, choices);
    RowWriter writer(td_, table);
    const int total = static_cast<int>(docs.size());
    for (int i = 0; i < total; ++i) {
        const Document& doc = docs[static_cast<std::size_t>(i)];
        if (progress && i % 50 == 0) progress(i, total);
        std::vector<Amounts> rows = rateRows(td_, doc, deduct);
        // A document without amounts keeps its header amounts as they are.
        if (rows.empty()) rows.push_back(doc.Header);
        writer.write(doc, rows);
    }
    if (progress) progress(total, total);
    transaction.commit();
    last_ = choices;
    return true;
}

void AfalistaWorkTable::Open(db::Query& query) const {
    query.Close();
    query.SQL().SetText("Select * from " + core::checkedSqlName(name_) +
                        " order by TIPUS, BIZONYLAT, AFAKULCS");
    query.Open();
}

}  // namespace zerib::taxreporting
