#include "historyreports.h"

#include <chrono>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/dat.h"
#include "core/docentry.h"
#include "core/worktable.h"
#include "finance/pdat.h"
#include "finance/pegyenleg.h"
#include "historymodel.h"
#include "stockmodel.h"
#include "tempdir.h"
#include "platform/db/query.h"
#include "platform/text/utf8.h"
#include "reports/arres.h"
#include "reports/bizorakt.h"
#include "reports/bonusz.h"
#include "reports/elabe.h"
#include "reports/ertjel.h"
#include "reports/nagyvevo.h"
#include "reports/nemvevo.h"
#include "reports/premium.h"
#include "reports/tarres4.h"
#include "reports/ugynokforg.h"

namespace zerib::test::history {

void compare(std::vector<Broken>& broken, const std::string& promise, const Sums& got,
             const Sums& want, double tolerance) {
    std::set<std::string> keys;
    for (const auto& [k, v] : got) keys.insert(k);
    for (const auto& [k, v] : want) keys.insert(k);
    for (const std::string& k : keys) {
        const double g = got.count(k) ? got.at(k) : 0;
        const double w = want.count(k) ? want.at(k) : 0;
        if (std::abs(g - w) > tolerance) broken.push_back({promise, k, g, w});
    }
}

bool CountedInEntry(std::vector<Broken>& broken, const std::string& promise,
                    const std::string& type, const std::string& number) {
    if (!core::IsTemporaryDocNumber(number)) return false;
    broken.push_back({promise + ": a document in entry counts nowhere", type + " " + number, 1, 0});
    return true;
}

namespace {

std::string trimmed(db::Query& q, const char* column) {
    return text::trim(q.FieldByName(column).AsString());
}

std::string keyOf(const ModelDocument& m) {
    return m.type + " " + m.number;
}

class Reports {
  public:
    explicit Reports(const ReportReach& r) : r_(r), td(r.td), model(r.model) {
        // The type settings each report selects by: configuration, not figures.
        db::Query q(td.db1);
        q.SQL().Assign({"select KOD, VEVOI, KONYVELNI, RKESZLET, TARTOZIK, PVALASZT, BVALASZT, "
                        "FIX from SZ_BIZTIP"});
        for (q.Open(); !q.Eof(); q.Next()) {
            const std::string code = trimmed(q, "KOD");
            if (trimmed(q, "VEVOI") == "I" && trimmed(q, "KONYVELNI") == "I" &&
                q.FieldByName("RKESZLET").AsFloat() != 0)
                salesTypes_.insert(code);
            if (trimmed(q, "VEVOI") == "I" && trimmed(q, "KONYVELNI") == "I")
                bookedCustomerTypes_.insert(code);
            stockDirection_[code] = q.FieldByName("RKESZLET").AsFloat();
            if ((trimmed(q, "PVALASZT") == "I" || trimmed(q, "BVALASZT") == "I") &&
                trimmed(q, "FIX") != "I")
                settledTypes_.insert(code);
        }
        db::Query c(td.db1);
        c.SQL().Assign({"select KOD, UGYNOK from UGYFEL"});
        for (c.Open(); !c.Eof(); c.Next())
            customerAgent_[trimmed(c, "KOD")] = trimmed(c, "UGYNOK");
        db::Query a(td.db1);
        a.SQL().Assign({"select KOD, CSOPORT1 from ARU"});
        for (a.Open(); !a.Eof(); a.Next()) articleGroup_[trimmed(a, "KOD")] = trimmed(a, "CSOPORT1");
        db::Query k(td.db1);
        k.SQL().Assign({"select A.KOD from ARU A join SZ_JELLEG J on J.KOD = A.JELLEG where "
                        "J.KESZLETES = 'I'"});
        for (k.Open(); !k.Eof(); k.Next()) stockKept_.insert(trimmed(k, "KOD"));
    }

    std::vector<Broken> check() {
        agentTurnover();
        premiumList();
        marginAnalysis();
        purchaseValueOfGoodsSold();
        quarterlyMargin();
        keyCustomers();
        nonBuyingCustomers();
        forecast();
        consignmentSettlement();
        consignmentSales();
        return broken;
    }

  private:
    // A document the reports state: followed by the model and standing.
    static bool standing(const ModelDocument& m) {
        return m.known && !m.cancelled && !m.storno;
    }

    // ---- the consignment settlement list of the consignee's warehouse: per article the
    // opening, what came in and went out and the closing, quantities and forint values first
    // in, first out at the lines' typed prices, as the stock model works them out; over the
    // whole year, and over the last month goods moved in it (the year's lines before it its
    // opening).
    void consignmentSettlement() {
        std::string last;
        for (const StockDoc& d : r_.stock.docs())
            for (const StockLine& l : d.lines)
                if (l.warehouse == kConsignmentWarehouse && d.standing && d.date > last)
                    last = d.date;
        if (last.empty()) return;
        const std::string month = last.substr(0, 8);
        const unsigned lastDay = static_cast<unsigned>(
            std::chrono::year_month_day_last{
                std::chrono::year{std::stoi(last.substr(0, 4))},
                std::chrono::month_day_last{
                    std::chrono::month{static_cast<unsigned>(std::stoi(last.substr(5, 2)))}}}
                .day());
        for (const auto& [from, to] :
             {std::pair{r_.year + ".01.01", r_.year + ".12.31"},
              std::pair{month + "01", month + (lastDay < 10 ? "0" : "") + std::to_string(lastDay)}}) {
            core::ReportWorkTable table(td, "TMP_", reports::BizoraktTableOptions());
            table.Prepare(reports::BizoraktColumns(td));
            reports::ComputeBizorakt(td, table, {kConsignmentWarehouse, from, to});
            Sums got, want;
            db::Query q(td.db1);
            q.SQL().Assign(reports::BizoraktResultLines(table.Name()));
            static const char* const kColumns[][2] = {
                {"NYITOMENNY", "opening"}, {"NYITOERT", "opening value"}, {"BESZMENNY", "in"},
                {"BESZERT", "in value"},   {"ELADMENNY", "out"},          {"ELADERT", "out value"},
                {"ZARO", "closing"},       {"ZAROERT", "closing value"}};
            for (q.Open(); !q.Eof(); q.Next())
                for (const auto& [column, name] : kColumns)
                    got[trimmed(q, "ARUKOD") + " " + from + "-" + to + " " + name] =
                        q.FieldByName(column).AsFloat();
            for (const auto& [article, s] : r_.stock.settlement(kConsignmentWarehouse, from, to)) {
                const std::string k = article + " " + from + "-" + to + " ";
                const double figures[] = {s.openingQuantity, s.openingValue, s.inQuantity,
                                          s.inValue,         s.outQuantity,  s.outValue,
                                          s.closingQuantity, s.closingValue};
                for (std::size_t i = 0; i < std::size(kColumns); ++i)
                    want[k + kColumns[i][1]] = figures[i];
            }
            compare(broken, "the consignment settlement list = the stock model's", got, want,
                    0.005);
        }
    }

    // ---- the consignment sales report of the consignee's warehouse and of every warehouse the
    // history moves goods in: per article the opening, the purchases and sales and the closing,
    // as the stock model classes the lines by their document dates, and the settlement price
    // (no consignment receipt is made: the article's average cost, where the model has one) with
    // the sales' value at it; over the whole year, and over the last month a document moved
    // goods in the warehouse, with and without the transfers in the period.
    void consignmentSales() {
        std::map<std::string, std::string> last;  // warehouse -> its last document date
        last[kConsignmentWarehouse];
        for (const StockDoc& d : r_.stock.docs())
            for (const StockLine& l : d.lines) {
                const std::string date = d.entered.size() >= 10 ? d.entered.substr(0, 10) : d.date;
                if (d.standing && !d.draft && date > last[l.warehouse]) last[l.warehouse] = date;
            }
        const auto book = r_.stock.book();
        for (const auto& [warehouse, date] : last) {
            if (date.empty()) continue;
            for (const auto& [from, to] : {std::pair{r_.year + ".01.01", r_.year + ".12.31"},
                                           std::pair{date.substr(0, 8) + "01", date}})
                for (const bool leaveOutOther : {true, false})
                    consignmentSales(warehouse, from, to, leaveOutOther, book);
        }
    }

    void consignmentSales(const std::string& warehouse, const std::string& from,
                          const std::string& to, bool leaveOutOther,
                          const std::map<std::string, StockFigures>& book) {
        reports::ErtjelFilter filter;
        filter.Warehouse = warehouse;
        filter.DateFrom = from;
        filter.DateTo = to;
        filter.Accumulate = false;
        filter.NonZeroOnly = filter.SoldOnly = false;
        filter.LeaveOutOther = leaveOutOther;
        core::ReportWorkTable table(td, "TMP_", reports::ErtjelTableOptions());
        table.Prepare(reports::ErtjelColumns(td));
        reports::ComputeErtjel(td, table, filter);
        static const char* const kColumns[][2] = {
            {"NYITOMENNY", "opening"}, {"BESZMENNY", "purchases"}, {"ELADMENNY", "sales"},
            {"ZAROMENNY", "closing"},  {"ELSZAR", "price"},        {"ELADERT", "sales value"}};
        const std::string period = warehouse + " " + from + "-" + to +
                                   (leaveOutOther ? " " : " with transfers ");
        Sums got, want;
        db::Query q(td.db1);
        q.SQL().Assign(reports::ErtjelResultLines(table.Name(), filter));
        for (q.Open(); !q.Eof(); q.Next())
            for (const auto& [column, name] : kColumns)
                got[trimmed(q, "ARUKOD") + " " + period + name] = q.FieldByName(column).AsFloat();
        for (const auto& [article, s] :
             r_.stock.salesReport(warehouse, from, to, !leaveOutOther)) {
            const std::string k = article + " " + period;
            want[k + "opening"] = s.opening;
            want[k + "purchases"] = s.purchases;
            want[k + "sales"] = s.sales;
            want[k + "closing"] = s.closing;
            // An article without opening and movement is priced 0; else at its average cost.
            // Without one the report takes the latest purchase price, which the model does not
            // follow: those two figures are left out on both sides.
            const auto f = book.find(article + " " + warehouse);
            const double average = f == book.end() ? 0 : f->second.average;
            const double price = std::abs(s.opening) < 1e-9 && !s.moved ? 0 : average;
            if (price == 0 && (std::abs(s.opening) >= 1e-9 || s.moved)) {
                got.erase(k + "price");
                got.erase(k + "sales value");
                continue;
            }
            want[k + "price"] = price;
            want[k + "sales value"] = s.sales * price;
        }
        // The price is the book's average and the sales value the quantity sold at it: the
        // report and the model reach the average by sums of their own (the book's value agrees
        // to the half forint, and the average with it to hundredths), so both are compared in
        // forints as the book's value is.
        Sums gotValue, wantValue;
        for (Sums* side : {&got, &want})
            for (auto it = side->begin(); it != side->end();) {
                if (!it->first.ends_with("sales value") && !it->first.ends_with("price")) {
                    ++it;
                    continue;
                }
                (side == &got ? gotValue : wantValue)[it->first] = it->second;
                it = side->erase(it);
            }
        compare(broken, "the consignment sales report = the stock model's", got, want, 0.005);
        compare(broken, "the consignment sales report = the stock model's", gotValue, wantValue,
                0.5);
    }

    // ---- the agent turnover: each forint invoice, return and credit note the agent was picked
    // on (or carried over from its invoice) with its net and gross value signed as the turnover
    // counts it (what takes one back negative) and the commission at the percent typed.
    void agentTurnover() {
        core::ReportWorkTable table(td);
        table.Prepare(reports::UgynokforgColumns(td));
        reports::ComputeUgynokforg(td, table,
                                   {"", r_.year + ".01.01", r_.year + ".12.31", true});
        Sums got, want, gotAgent, wantAgent;
        db::Query q(td.db1);
        q.SQL().Assign({"select * from " + table.Name()});
        for (q.Open(); !q.Eof(); q.Next()) {
            const std::string type = trimmed(q, "TIPUS"), number = trimmed(q, "BIZONYLAT");
            if (CountedInEntry(broken, "the agent turnover's documents = the model", type, number)) continue;
            const ModelDocument* m = model.find(type, number);
            if (!m || !m->known) continue;
            const std::string k = type + " " + number + " " + trimmed(q, "UGYNOK");
            got[k + " net"] += q.FieldByName("NETTOERT").AsFloat();
            got[k + " gross"] += q.FieldByName("BRUTTO").AsFloat();
            got[k + " commission"] += q.FieldByName("JUTALEK").AsFloat();
            const std::string agent = trimmed(q, "UGYNOK") + " " + trimmed(q, "DEVIZANEM");
            gotAgent[agent + " net"] += q.FieldByName("NETTOERT").AsFloat();
            gotAgent[agent + " commission"] += q.FieldByName("JUTALEK").AsFloat();
        }
        static const std::set<std::string> kTypes = {"EBN", "EBK", "EEK", "EUK",
                                                      "VBN", "VBK", "VEK", "VUK"};
        for (const auto& [key, m] : model.documents()) {
            if (!standing(m) || m.agent.empty() || !kTypes.count(m.type)) continue;
            const std::string k = keyOf(m) + " " + m.agent;
            const double net = m.listed * m.netCurrency;
            want[k + " net"] = net;
            want[k + " gross"] = m.listed * m.brutto;
            want[k + " commission"] = net * m.agentRate / 100;
            wantAgent[m.agent + " " + m.currency + " net"] += net;
            wantAgent[m.agent + " " + m.currency + " commission"] += net * m.agentRate / 100;
        }
        compare(broken, "the agent turnover's documents = the model", got, want, 0.005);
        compare(broken, "the agent turnover per agent = the model", gotAgent, wantAgent, 0.01);
    }

    // ---- the agent premium list: each forint sales document with its value signed as the
    // customer's debt counts it, and what is still open of it (under 5 forints nothing), under
    // its customer's agent ("-" for a customer without one).
    void premiumList() {
        core::ReportWorkTable table(td);
        table.Prepare(reports::PremiumColumns(td));
        reports::PremiumFilter filter;
        filter.DateFrom = r_.year + ".01.01";
        filter.DateTo = r_.year + ".12.31";
        filter.Today = r_.today;
        reports::ComputePremium(td, table, filter);
        Sums got, want;
        db::Query q(td.db1);
        q.SQL().Assign({"select * from " + table.Name()});
        for (q.Open(); !q.Eof(); q.Next()) {
            const std::string type = trimmed(q, "TIPUS"), number = trimmed(q, "BIZONYLAT");
            if (CountedInEntry(broken, "the premium list = the model", type, number)) continue;
            const ModelDocument* m = model.find(type, number);
            if (!m || !m->known) continue;
            const std::string k = type + " " + number + " " + trimmed(q, "UGYNOK");
            got[k + " gross"] += q.FieldByName("BRUTTOERT").AsFloat();
            got[k + " net"] += q.FieldByName("NETTOERT").AsFloat();
            got[k + " open"] += q.FieldByName("PTARTOZAS").AsFloat();
        }
        for (const auto& [key, m] : model.documents()) {
            if (!standing(m) || m.currency != "HUF" || !m.customerSide ||
                !salesTypes_.count(m.type))
                continue;
            const std::string agent = customerAgent_[m.partner];
            const std::string k = keyOf(m) + " " + (agent.empty() ? "-" : agent);
            want[k + " gross"] = m.listed * m.grossCurrency;
            want[k + " net"] = m.listed * m.netCurrency;
            // What the customer still owes on it; what the company owes him counts against.
            const double open = m.direction * m.open;
            // Near the 5 forints the list drops as rounding, either figure may fall either side.
            if (std::abs(std::abs(open) - 5) < 0.5) {
                got.erase(k + " open");
                continue;
            }
            want[k + " open"] = std::abs(open) < 5 ? 0 : open;
        }
        compare(broken, "the premium list = the model", got, want, 0.5);
    }

    // A line a report states of a sales document: its quantity signed as the report signs it
    // (what takes one back negative), its net price and the average cost written on it.
    struct SoldLine {
        std::string type, number, article;
        double quantity = 0, netPrice = 0, cost = 0;
    };

    // ---- the margin analysis: each line of the year's standing sales documents with its
    // quantity, net value and cost.
    void marginAnalysis() {
        reports::ArresRun run(td);
        reports::ArresFilter filter;
        filter.DateFrom = r_.year + ".01.01";
        filter.DateTo = r_.year + ".12.31";
        filter.Detail = 2;
        run.Build(filter);
        std::vector<SoldLine> rows;
        db::Query q(td.db1);
        q.SQL().Assign({run.ReadBackSql(filter)});
        for (q.Open(); !q.Eof(); q.Next())
            rows.push_back({trimmed(q, "TIPUS"), trimmed(q, "BIZONYLAT"), trimmed(q, "ARUKOD"),
                            q.FieldByName("MENNYISEG").AsFloat(),
                            q.FieldByName("NETTOAR").AsFloat(), q.FieldByName("ATLAGAR").AsFloat()});
        soldLines("the margin analysis", rows, false);
    }

    // ---- the purchase value of the goods sold: each line of goods kept in stock of the year's
    // standing sales documents, every line listed, with its quantity, net value and cost.
    void purchaseValueOfGoodsSold() {
        reports::ElabeFilter filter;
        filter.DateFrom = r_.year + ".01.01";
        filter.DateTo = r_.year + ".12.31";
        filter.Order1 = reports::ElabeByDocument;
        filter.Order2 = reports::ElabeByArticle;
        filter.Detail = reports::ElabeLines;
        const reports::StockListStatement statement =
            reports::ElabeStatement(filter, reports::ElabeSalesTypes(td), r_.year);
        db::Query q(td.db1);
        reports::AssignStockListStatement(q, statement);
        std::vector<SoldLine> rows;
        for (q.Open(); !q.Eof(); q.Next())
            rows.push_back({trimmed(q, "TIPUS"), trimmed(q, "BIZONYLAT"), trimmed(q, "ARUKOD"),
                            q.FieldByName("MENNYISEG").AsFloat(),
                            q.FieldByName("NETTOAR").AsFloat(), q.FieldByName("ATLAGAR").AsFloat()});
        soldLines("the purchase value of the goods sold", rows, true);
    }

    // The lines a report states against the model: per document and article the quantity and
    // net value of the model's lines (of goods kept in stock only, where the report lists no
    // other), and the cost at the average the stock model's replay by date leaves the article
    // at (what the book writes on the line), a sale's positive, a return's negative. The cost
    // is compared where the stock model posts every line of the document's article (a service,
    // a delivery note's invoice and what a correction takes off post nothing of their own).
    void soldLines(const std::string& report, const std::vector<SoldLine>& rows,
                   bool stockKeptOnly) {
        const std::string linesPromise = "the lines of " + report + " = the model";
        Sums got, want, gotCost, gotQuantity;
        for (const SoldLine& r : rows) {
            if (CountedInEntry(broken, linesPromise, r.type, r.number)) continue;
            const ModelDocument* m = model.find(r.type, r.number);
            if (!m || !m->known) continue;
            const std::string k = r.type + " " + r.number + " " + r.article;
            got[k + " quantity"] += r.quantity;
            got[k + " net"] += r.quantity * r.netPrice;
            gotCost[k] += r.quantity * r.cost;
            gotQuantity[k] += r.quantity;
        }
        for (const auto& [key, m] : model.documents()) {
            if (!standing(m) || !m.customerSide || !salesTypes_.count(m.type)) continue;
            for (const ModelLine& l : m.lines) {
                if (stockKeptOnly && !stockKept_.count(l.article)) continue;
                const std::string k = keyOf(m) + " " + l.article;
                want[k + " quantity"] += m.listed * l.quantity;
                want[k + " net"] += m.listed * l.quantity * l.netPrice;
            }
        }
        compare(broken, linesPromise, got, want, 0.01);
        Sums wantCost, wantQuantity;
        std::set<std::string> apart;
        const auto averages = r_.stock.averagesAfter();
        const std::vector<StockDoc>& stockDocs = r_.stock.docs();
        for (int d = 0; d < static_cast<int>(stockDocs.size()); ++d) {
            const StockDoc& doc = stockDocs[d];
            if (!doc.standing || doc.draft) continue;
            if (doc.kind != StockKind::Sale && doc.kind != StockKind::CustomerReturn) continue;
            const double sign = doc.kind == StockKind::Sale ? 1 : -1;
            for (int l = 0; l < static_cast<int>(doc.lines.size()); ++l) {
                const StockLine& line = doc.lines[l];
                const std::string k = doc.type + " " + doc.number + " " + line.article;
                const auto a = averages.find({d, l});
                if (!line.stockKept || a == averages.end()) {
                    apart.insert(k);
                    continue;
                }
                wantCost[k] += sign * line.quantity * a->second;
                wantQuantity[k] += sign * line.quantity;
            }
        }
        Sums cost, expected;
        for (const auto& [k, v] : wantCost) {
            if (apart.count(k) || !gotQuantity.count(k) ||
                std::abs(gotQuantity[k] - wantQuantity[k]) > 0.0005)
                continue;
            cost[k] = gotCost[k];
            expected[k] = v;
        }
        compare(broken, "the cost in " + report + " = the stock model's average", cost, expected,
                0.5);
    }

    // ---- the quarterly margin analysis: per customer, article group and quarter of the year
    // the quantity and net value of his invoices, returns and credit notes.
    void quarterlyMargin() {
        reports::Tarres4Analysis analysis(td);
        reports::Tarres4Filter filter;
        filter.YearFrom = filter.YearTo = std::stoi(r_.year);
        filter.QuarterFrom = 1;
        filter.QuarterTo = 4;
        analysis.Build(filter, r_.year + ".12.31");
        Sums got, want;
        db::Query q(td.db1);
        q.SQL().Assign({"select * from " + analysis.TableName()});
        for (q.Open(); !q.Eof(); q.Next()) {
            const std::string k = trimmed(q, "UGYFELKOD") + " " + trimmed(q, "CSOPORT1");
            for (int quarter = 1; quarter <= 4; ++quarter) {
                const std::string n = std::to_string(quarter);
                got[k + " Q" + n + " quantity"] += q.FieldByName(("MENNYISEG" + n).c_str()).AsFloat();
                got[k + " Q" + n + " net"] += q.FieldByName(("NETTOERTEK" + n).c_str()).AsFloat();
            }
        }
        static const std::set<std::string> kTypes = {"EBK", "EBN", "EBD", "EBT", "EBY", "EEK",
                                                      "VBK", "VBN", "VBD", "VBY", "VEK"};
        // A customer with a document the model cannot state: his figures are unknown.
        std::set<std::string> unknown;
        for (const auto& [key, m] : model.documents()) {
            if (!kTypes.count(m.type) || m.cancelled || m.storno) continue;
            if (!m.known || m.date.empty()) {
                unknown.insert(m.partner);
                continue;
            }
            const std::string quarter = std::to_string((std::stoi(m.date.substr(0, 2)) - 1) / 3 + 1);
            for (const ModelLine& l : m.lines) {
                const std::string k =
                    m.partner + " " + articleGroup_[l.article] + " Q" + quarter;
                want[k + " quantity"] += m.listed * l.quantity;
                want[k + " net"] += m.listed * l.quantity * l.netPrice;
            }
        }
        for (const std::string& c : customersNotFollowed(kTypes)) unknown.insert(c);
        leaveOutCustomers(unknown, got, want);
        compare(broken, "the quarterly margin analysis = the model", got, want, 0.01);
    }

    // The customers of a stored document of the types the model does not follow (a sale left
    // in entry at another desk and stored by it): their figures are unknown. One still in entry
    // counts nowhere, so it leaves its customer's figures the model's.
    std::set<std::string> customersNotFollowed(const std::set<std::string>& types) {
        std::set<std::string> customers;
        db::Query d(td.db1);
        d.SQL().Assign({"select TIPUS, BIZONYLAT, UGYFELKOD from FORGFEJ where AKTIV = 'I' "
                        "and STORNOJEL = 'N' and " +
                        core::StoredNumberCondition("BIZONYLAT")});
        for (d.Open(); !d.Eof(); d.Next()) {
            const std::string type = trimmed(d, "TIPUS");
            const ModelDocument* m = model.find(type, trimmed(d, "BIZONYLAT"));
            if (types.count(type) && (!m || !m->known)) customers.insert(trimmed(d, "UGYFELKOD"));
        }
        return customers;
    }

    // The figures keyed by a customer of the set (the key's first word) left out on both sides.
    static void leaveOutCustomers(const std::set<std::string>& customers, Sums& got, Sums& want) {
        for (Sums* s : {&got, &want})
            for (auto it = s->begin(); it != s->end();)
                it = customers.count(it->first.substr(0, it->first.find(' '))) ? s->erase(it)
                                                                                : std::next(it);
    }

    // ---- the key customers, each customer on his own: per customer his net forint purchases
    // of the year and his returns (negative), each document's net as its header states it, the
    // sums as whole forints.
    void keyCustomers() {
        reports::NagyvevoFilter filter;
        filter.DateFrom = r_.year + ".01.01";
        filter.DateTo = r_.year + ".12.31";
        filter.Threshold = "-999999999";
        filter.RowCount = "100000";
        filter.ByGroup = false;
        db::Query q(td.db1);
        reports::AssignStockListStatement(q, reports::NagyvevoStatement(filter));
        Sums got, want;
        for (q.Open(); !q.Eof(); q.Next()) {
            const std::string k = trimmed(q, "UGYFELKOD");
            got[k + " purchases"] += q.FieldByName("VASARLAS").AsFloat();
            got[k + " returns"] += q.FieldByName("VISSZARU").AsFloat();
        }
        std::set<std::string> unknown;
        for (const auto& [key, m] : model.documents()) {
            if (m.cancelled || m.storno || !salesTypes_.count(m.type)) continue;
            if (!m.known) {
                unknown.insert(m.partner);
                continue;
            }
            const bool back = stockDirection_[m.type] > 0;
            want[m.partner + (back ? " returns" : " purchases")] += back ? -m.netHuf : m.netHuf;
        }
        for (const std::string& c : customersNotFollowed(salesTypes_)) unknown.insert(c);
        leaveOutCustomers(unknown, got, want);
        // Each sum is cast to whole forints.
        compare(broken, "the key customers' purchases = the model", got, want, 0.5001);
    }

    // ---- the non-buying customers, every customer listed (no limit reached): per customer and
    // currency of his documents his net forint purchases of the year, each booked customer
    // document's header net signed by the stock direction its type gives the header (a return's
    // negative, a document that moves no goods counts 0).
    void nonBuyingCustomers() {
        reports::NemvevoFilter filter;
        filter.DateFrom = r_.year + ".01.01";
        filter.DateTo = r_.year + ".12.31";
        filter.Limit = 1e12;
        db::Query q(td.db1);
        reports::AssignStockListStatement(q, reports::NemvevoStatement(filter));
        Sums got, want;
        for (q.Open(); !q.Eof(); q.Next())
            if (!q.FieldByName("VASARLAS").IsNull())
                got[trimmed(q, "KOD") + " " + trimmed(q, "DEVIZANEM")] +=
                    q.FieldByName("VASARLAS").AsFloat();
        std::set<std::string> unknown;
        for (const auto& [key, m] : model.documents()) {
            if (m.cancelled || m.storno || !bookedCustomerTypes_.count(m.type)) continue;
            if (!m.known) {
                unknown.insert(m.partner);
                continue;
            }
            want[m.partner + " " + m.currency] += -stockDirection_[m.type] * m.netHuf;
        }
        for (const std::string& c : customersNotFollowed(bookedCustomerTypes_)) unknown.insert(c);
        leaveOutCustomers(unknown, got, want);
        compare(broken, "the non-buying customers' purchases = the model", got, want, 0.01);
    }

    // ---- the financial balance's forecast for the year's last day: every document finance
    // settles with what is still open of it, what customers owe positive and what the company
    // owes negative, in the document's currency; a document with 3 or less open is left out;
    // the forecast line of each currency is the sum of its documents.
    void forecast() {
        finance::TP P(td);
        finance::FinancialBalance balance(P);
        const finance::BalanceOutcome out =
            balance.Build({r_.year + ".12.31", true, r_.today});
        if (out.BadDate || out.Table.empty()) {
            broken.push_back({"the financial balance runs", r_.year + ".12.31"});
            return;
        }
        Sums got, want, gotLine, wantLine;
        std::set<std::string> unknown;
        db::Query q(td.db1);
        q.SQL().Assign({"select * from " + out.Table});
        for (q.Open(); !q.Eof(); q.Next()) {
            const std::string section = trimmed(q, "SORREND");
            const std::string currency = trimmed(q, "DEVIZANEM");
            const double value = q.FieldByName("ERTEK").AsFloat();
            if (section == finance::kPegyenlegForecastKey) gotLine[currency] += value;
            if (section != finance::kPegyenlegItemKey) continue;
            const std::string k = trimmed(q, "MEGNEVEZES");
            if (CountedInEntry(broken, "the financial balance's forecast = the model",
                               k.substr(0, k.find(' ')), k.substr(k.find(' ') + 1)))
                continue;
            const ModelDocument* m =
                model.find(k.substr(0, k.find(' ')), k.substr(k.find(' ') + 1));
            if (!m || !m->known) {
                unknown.insert(currency);
                continue;
            }
            got[k + " " + currency] += value;
        }
        for (const auto& [key, m] : model.documents()) {
            if (!m.known || m.storno || !settledTypes_.count(m.type)) continue;
            const double open = m.direction * m.open;
            const double limit = finance::kPegyenlegForecastLimit;
            // Near the limit either figure may fall either side of it.
            if (std::abs(std::abs(open) - limit) < 0.5) {
                got.erase(keyOf(m) + " " + m.currency);
                unknown.insert(m.currency);
                continue;
            }
            if (std::abs(open) <= limit) continue;
            want[keyOf(m) + " " + m.currency] = open;
            wantLine[m.currency] += open;
        }
        const double tolerance = 0.5;
        compare(broken, "the forecast's documents = the model", got, want, tolerance);
        for (const std::string& c : unknown) {
            gotLine.erase(c);
            wantLine.erase(c);
        }
        compare(broken, "the forecast line per currency = the model", gotLine, wantLine,
                tolerance * 4);
    }

    const ReportReach& r_;
    core::Td& td;
    const HistoryModel& model;
    std::set<std::string> salesTypes_, settledTypes_, stockKept_, bookedCustomerTypes_;
    std::map<std::string, std::string> customerAgent_, articleGroup_;
    std::map<std::string, double> stockDirection_;  // per type: -1 out, +1 in

  public:
    std::vector<Broken> broken;
};

// The bonus rates of the customers per article group, in percent (good payment, turnover,
// marketing): a customer's contract terms, which no routine of the program writes, so the
// history's database gets them typed in as the terms were agreed. Every other customer and
// group has none.
struct BonusRates {
    const char *customer, *group;
    double rate[3];
};
const BonusRates kBonusRates[] = {{"V000001", "SZE", {1, 2, 0.5}},
                                  {"V000001", "VEG", {0, 1.5, 0}},
                                  {"V000002", "SZE", {0.5, 0, 0}},
                                  {"V000002", "KON", {0, 0, 3}}};

}  // namespace

std::vector<Broken> ReportsOverTheHistory(const ReportReach& reach) {
    return Reports(reach).check();
}

std::vector<Broken> MonthlyBonusOverTheHistory(const ReportReach& r) {
    std::vector<Broken> broken;
    core::Td& td = r.td;
    std::set<std::string> salesTypes;
    std::map<std::string, std::string> articleGroup;
    {
        db::Query q(td.db1);
        q.SQL().Assign({"select KOD from SZ_BIZTIP where VEVOI = 'I' and KONYVELNI = 'I' and "
                        "RKESZLET <> 0"});
        for (q.Open(); !q.Eof(); q.Next()) salesTypes.insert(trimmed(q, "KOD"));
        db::Query a(td.db1);
        a.SQL().Assign({"select KOD, CSOPORT1 from ARU"});
        for (a.Open(); !a.Eof(); a.Next()) articleGroup[trimmed(a, "KOD")] = trimmed(a, "CSOPORT1");
    }
    // The month most standing sales documents were fulfilled in.
    std::map<std::string, int> documentsOf;
    for (const auto& [key, m] : r.model.documents())
        if (m.known && !m.cancelled && !m.storno && salesTypes.count(m.type) && !m.date.empty())
            ++documentsOf[m.date.substr(0, 2)];
    if (documentsOf.empty()) return broken;
    std::string month;
    for (const auto& [mm, n] : documentsOf)
        if (month.empty() || n > documentsOf[month]) month = mm;
    {
        db::Transaction typed(td.db1);
        db::Statement insert(td.db1,
                             "insert into BONUSZ (UGYFELKOD, ACSOPKOD, BONUSZ1, BONUSZ2, BONUSZ3) "
                             "values (:u, :a, :b1, :b2, :b3)");
        for (const BonusRates& b : kBonusRates) {
            insert.setParam("u", std::string(b.customer));
            insert.setParam("a", std::string(b.group));
            for (int i = 0; i < 3; ++i) insert.setParam("b" + std::to_string(i + 1), b.rate[i]);
            insert.execute();
        }
        typed.commit();
    }
    TempDir letters;
    reports::BonuszRun run(td);
    const reports::BonuszResult result =
        run.Run({r.year + "." + month, letters.path().string(), ""});
    Sums got, want;
    for (const reports::BonuszCustomer& c : result.Customers) {
        for (const reports::BonuszGroup& g : c.Groups) {
            const std::string k = c.Code + " " + g.Code;
            got[k + " value"] += g.Value;
            got[k + " bonus 1"] += g.Bonus1;
            got[k + " bonus 2"] += g.Bonus2;
            got[k + " bonus 3"] += g.Bonus3;
        }
        got[c.Code + " total"] += static_cast<double>(c.Total);
    }
    // The model: per document and article of the month the net of its lines (what takes one
    // back negative); only a sale (a positive net) earns a bonus, a return or a credit note
    // reduces nothing.
    std::set<std::string> unknown;
    std::map<std::string, double> perDocumentArticle;
    std::map<std::string, std::string> customerOf;
    for (const auto& [key, m] : r.model.documents()) {
        if (m.cancelled || m.storno || !salesTypes.count(m.type)) continue;
        if (!m.known || m.date.empty() || m.date.substr(0, 2) != month) continue;
        for (const ModelLine& l : m.lines) {
            const std::string k = keyOf(m) + " " + l.article;
            perDocumentArticle[k] += m.listed * l.quantity * l.netPrice;
            customerOf[k] = m.partner + " " + articleGroup[l.article];
        }
    }
    std::map<std::string, double> value;
    for (const auto& [k, v] : perDocumentArticle)
        if (v > 0) value[customerOf[k]] += v;
    // The letter prints each group's bonuses to the forint, a half up; the bonus settled is the
    // sum of the figures printed. A figure within a fillér of a half forint may round either
    // way: its customer's total is then not compared.
    std::map<std::string, double> bonus;
    std::set<std::string> nearHalf;
    for (const BonusRates& b : kBonusRates) {
        const std::string k = std::string(b.customer) + " " + b.group;
        if (!value.count(k)) continue;
        want[k + " value"] = value[k];
        for (int i = 0; i < 3; ++i) {
            const double amount = value[k] * b.rate[i] / 100;
            want[k + " bonus " + std::to_string(i + 1)] = amount;
            bonus[b.customer] += std::floor(amount + 0.5 + 1e-9);
            if (std::abs(amount - std::floor(amount) - 0.5) < 0.01) nearHalf.insert(b.customer);
        }
    }
    for (const auto& [customer, amount] : bonus) want[customer + " total"] = amount;
    // A document of the month the model does not follow (a sale stored at another desk, an
    // invoice of a reservation): its customer's figures are unknown. Every version is read, as
    // the bonus counts an invoice a year-end closing retired (paid in full, no longer in force).
    {
        db::Query d(td.db1);
        d.SQL().Assign({"select TIPUS, BIZONYLAT, UGYFELKOD, TELJKELT from FORGFEJ where "
                        "STORNOJEL = 'N'"});
        for (d.Open(); !d.Eof(); d.Next()) {
            const std::string type = trimmed(d, "TIPUS");
            const ModelDocument* m = r.model.find(type, trimmed(d, "BIZONYLAT"));
            if (salesTypes.count(type) && (!m || !m->known || m->date.empty()) &&
                trimmed(d, "TELJKELT").substr(5, 2) == month)
                unknown.insert(trimmed(d, "UGYFELKOD"));
        }
    }
    for (Sums* s : {&got, &want})
        for (auto it = s->begin(); it != s->end();)
            it = unknown.count(it->first.substr(0, it->first.find(' '))) ? s->erase(it)
                                                                          : std::next(it);
    for (const std::string& customer : nearHalf)
        if (want.count(customer + " total")) got[customer + " total"] = want[customer + " total"];
    compare(broken, "the monthly bonus = the model (" + month + ")", got, want, 0.01);
    return broken;
}

}  // namespace zerib::test::history
