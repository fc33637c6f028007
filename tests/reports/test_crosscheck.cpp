// The figures of one stored quarter (storedhistory) read through every path that states them:
// the hand-worked figures below are what each path must give, and where two paths state one
// figure they agree.

#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <pugixml.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <future>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/altproc.h"
#include "core/altprocamount.h"
#include "core/apphooks.h"
#include "core/bizonylatszam.h"
#include "core/customerlookups.h"
#include "core/financeservices.h"
#include "core/onlineinvoice.h"
#include "core/storno.h"
#include "core/usermessage.h"
#include "documents/bizfelcustomer.h"
#include "documents/sorozat.h"
#include "exchange/kontir.h"
#include "exchange/konyveles.h"
#include "exchange/novitax.h"
#include "exchange/ntax.h"
#include "exchange/rlb.h"
#include "exportfixture.h"
#include "finance/bankfel.h"
#include "finance/cashdesks.h"
#include "finance/egyenleg2.h"
#include "finance/egyenlegkozlo.h"
#include "finance/fizfel.h"
#include "finance/hitelkeret.h"
#include "finance/komp.h"
#include "finance/pdat.h"
#include "finance/pegyenleg.h"
#include "finance/ptfel.h"
#include "finance/szamlanaplo.h"
#include "finance/szamlavalaszt.h"
#include "platform/db/creator.h"
#include "platform/db/query.h"
#include "platform/db/script.h"
#include "platform/db/statement.h"
#include "platform/dbf/dbf.h"
#include "platform/text/utf8.h"
#include "reports/arres.h"
#include "reports/bizossz2.h"
#include "reports/elabe.h"
#include "reports/eveseladas.h"
#include "reports/rkeszlista.h"
#include "reports/sales.h"
#include "reports/tarres4.h"
#include "reports/tervelemzes.h"
#include "stock/cmerleg.h"
#include "stock/fifo.h"
#include "stock/rkeszgen.h"
#include "storedcash.h"
#include "storedhistory.h"
#include "taxreporting/afalista.h"
#include "taxreporting/navinfo.h"
#include "taxreporting/navnaplo.h"
#include "taxreporting/navxml.h"
#include "taxreporting/xmlbe2amounts.h"
#include "tempdir.h"
#include "xsdvalidate.h"

using namespace zerib;

namespace {

// ---- the quarter's figures, worked out by hand from storedhistory.cpp
//
// Sales (net forints; a return counts negative, a cancelled invoice and its storno nothing):
//   January:  Alfa 5 A001 x 3 900 + 20 B001 x 750 = 34 500; Béta 4 B002 x 5 000 + 2 K001 x
//             3 000 (5 %) = 26 000; Kovács 1 B002 x 5 000 (cash) = 5 000        -> 65 500
//   February: Alfa 2 A002 x 24 700 = 49 400 (its second version); Béta 10 B001 x 750 and its
//             storno = 0; Alfa 8 B001 x 750 = 6 000 (from its delivery note); Alfa 4 A001 x
//             25 EUR at 400 = 40 000                                            -> 95 400
//   March:    Kovács 3 K001 x 3 000 (5 %) + 1 S001 x 2 000 = 11 000; Alfa's return of 2 A001
//             x 3 900 = -7 800; Béta's credit note of 1 B002 x 5 000 = -5 000  -> -1 800
struct Figure {
    const char* key;
    double net;
};
const std::vector<Figure> kSalesByMonth = {{"01", 65500}, {"02", 95400}, {"03", -1800}};
const std::vector<Figure> kSalesByCustomer = {
    {"V000001", 122100}, {"V000002", 21000}, {"V000003", 16000}};
// VAT rate: net and VAT.
const std::vector<std::pair<const char*, std::pair<double, double>>> kSalesByVat = {
    {"27", {144100, 38907}}, {"5", {15000, 750}}};
// Article: quantity, net, cost of sales at the average cost (A001 3 100 after the receipt,
// A002 19 000, B001 600, B002 4 000, K001 2 500; the service keeps no stock).
struct ArticleFigure {
    const char* article;
    double quantity, net, cost;
};
const std::vector<ArticleFigure> kSalesByArticle = {
    {"A001", 7, 51700, 21700}, {"A002", 2, 49400, 38000}, {"B001", 28, 21000, 16800},
    {"B002", 4, 20000, 16000}, {"K001", 5, 15000, 12500}, {"S001", 1, 2000, 0}};
constexpr double kNetSales = 159100;
constexpr double kCostOfSales = 105000;

// Book stock as it stands today (the quarter's end: April moved services only, August's stornos
// took back what their documents moved): quantity and value per article and warehouse. The book
// counts the booked documents (invoices, returns, transfers, the stocktaking); a delivery note
// leaves it alone until it is invoiced, and the series draft does not touch it.
struct StockFigure {
    const char* article;
    const char* warehouse;
    double quantity, value;
};
const std::vector<StockFigure> kBookStock = {
    // 40 x 3 000 + 10 x 3 500 received = 50 x 3 100; 9 sold, 2 back.
    {"A001", "1", 43, 133300},
    {"A001", "3", 5, 15000},
    {"A002", "1", 8, 152000},
    // Gamma's 4 at 19 000 and the 2 000 of freight spread onto them: 4 x 19 500.
    {"A002", "2", 4, 78000},
    // 100 - 20 - 8 (the invoiced note); the cancelled 10 came back.
    {"B001", "1", 72, 43200},
    // 25 + 5 received - 5 sold + 1 credited - 1 back to Delta - 5 to Győr.
    {"B002", "1", 20, 80000},
    {"B002", "2", 5, 20000},
    // 15 - 5 sold - 1 short at the count.
    {"K001", "3", 9, 22500},
};
// On hand the open delivery note's 2 B002 have left too.
constexpr double kOpenNoteB002 = 2;

using Sums = std::map<std::string, double>;

// What the customers owe at the quarter's end. Alfa: 32 738 of its February invoice and its euro
// invoice (127 EUR, 50 800 forints), less the 2 286 its offsetting left in its favour on a
// balance document (KE-). Béta: 11 700 less its credit note of 6 350. Kovács: March's invoice.
// Per customer and currency, in the currency:
const Sums kOwedInCurrency = {{"V000001 HUF", 32738 - 2286},
                              {"V000001 EUR", 127},
                              {"V000002 HUF", 5350},
                              {"V000003 HUF", 11990}};
// and in forints:
const Sums kOwedInForints = {{"V000001", 83538 - 2286}, {"V000002", 5350}, {"V000003", 11990}};
// What they owe today, April's and August's documents added: Alfa its April invoice (9 906: its
// return is cancelled), Béta its April invoice less the 5 000 paid at the desk (14 137 - 5 000),
// Kovács its April invoice (7 620: the credit note and the desk's voucher are cancelled); Alfa's
// August invoice is cancelled and what was paid on it given back.
const Sums kOwedNowInCurrency = {{"V000001 HUF", 32738 - 2286 + 9906},
                                 {"V000001 EUR", 127},
                                 {"V000002 HUF", 5350 + 9137},
                                 {"V000003 HUF", 11990 + 7620}};
const Sums kOwedNowInForints = {
    {"V000001", 83538 - 2286 + 9906}, {"V000002", 5350 + 9137}, {"V000003", 11990 + 7620}};

// Cost of sales per customer at the articles' average cost (see kSalesByArticle): Alfa 3 A001
// kept and 4 in euro, 28 B001, 2 A002; Béta 3 B002, 2 K001; Kovács 1 B002, 3 K001 and the
// service.
const std::vector<Figure> kCostByCustomer = {
    {"V000001", 76500}, {"V000002", 17000}, {"V000003", 11500}};

// ---- April's documents (storedhistory's april()), worked out by hand. The exports of the year's
// documents hold them beside the quarter's, each counted once with its sign:
//   Béta's invoice: 27 %: 2 x 4 000 + 2 550 freight - 600 later discount = 9 950 net, 2 160 +
//     689 (688.50) - 162 = 2 687 VAT; NA (not subject to VAT): 1 500 insurance; 14 137 gross.
//   Alfa's invoice 7 800 / 2 106 at 27 %, its return -7 800 / -2 106 and the return's storno
//     +7 800 / +2 106 (the opposite of what it cancels).
//   Kovács's invoice 6 000 / 1 620 at 27 %, its credit note -2 000 / -540 and the credit note's
//     storno +2 000 / +540.
//   April: 27 % 23 750 / 6 413; NA 1 500 / 0. August's cancelled invoice and its storno nothing.
//   With the quarter (see kSalesByVat), and May to July's advances, cash invoice and final
//   invoices (see kAdvanceMonths below: 5 % 401 000 / 20 050, 27 % 697 784 / 188 402):
const std::vector<std::pair<const char*, std::pair<double, double>>> kYearByVat = {
    {"27", {167850 + 697784, 45320 + 188402}},
    {"5", {15000 + 401000, 750 + 20050}},
    {"NA", {1500, 0}}};
constexpr double kYearNet = 184350 + 1098784;
constexpr double kYearVat = 46070 + 208452;
// The net (or the VAT) of the year's sales per VAT rate, the rate written as the file writes it.
Sums yearSums(bool vat, const std::map<std::string, std::string>& labels = {}) {
    Sums want;
    for (const auto& [rate, figures] : kYearByVat) {
        const auto label = labels.find(rate);
        const double figure = vat ? figures.second : figures.first;
        if (figure != 0) want[label == labels.end() ? rate : label->second] = figure;
    }
    return want;
}

// The figures of a path, summed per key: its keys and their sums within half a forint.
void expectSums(const Sums& got, const Sums& want, const std::string& path) {
    SCOPED_TRACE(path);
    Sums nonZero;
    for (const auto& [key, value] : got)
        if (std::abs(value) >= 0.005) nonZero[key] = value;
    ASSERT_EQ(nonZero.size(), want.size()) << path;
    for (const auto& [key, value] : want) {
        ASSERT_TRUE(nonZero.count(key)) << path << ": no " << key;
        EXPECT_NEAR(nonZero.at(key), value, 0.5) << path << ": " << key;
    }
}

double total(const Sums& sums) {
    double all = 0;
    for (const auto& [key, value] : sums) all += value;
    return all;
}

Sums monthSums() {
    Sums want;
    for (const Figure& f : kSalesByMonth) want[f.key] = f.net;
    return want;
}
Sums customerSums() {
    Sums want;
    for (const Figure& f : kSalesByCustomer) want[f.key] = f.net;
    return want;
}
// The net (or the VAT) of the sales per VAT rate.
Sums vatSums(bool vat) {
    Sums want;
    for (const auto& [rate, figures] : kSalesByVat)
        want[rate] = vat ? figures.second : figures.first;
    return want;
}
Sums articleSums(double ArticleFigure::*figure) {
    Sums want;
    for (const ArticleFigure& f : kSalesByArticle)
        if (f.*figure != 0) want[f.article] = f.*figure;
    return want;
}

class CrossCheckTest : public test::StoredHistoryTest {
  protected:
    // Sums the figure column of the query's rows per key column (several keys joined by a
    // blank).
    static Sums sums(db::Query& q, const std::vector<std::string>& keys,
                     const std::function<double(db::Query&)>& figure) {
        Sums out;
        for (; !q.Eof(); q.Next()) {
            std::string key;
            for (const std::string& k : keys)
                key += (key.empty() ? "" : " ") + q.FieldByName(k).AsString();
            out[key] += figure(q);
        }
        return out;
    }
    static std::function<double(db::Query&)> field(const std::string& name) {
        return [name](db::Query& q) { return q.FieldByName(name).AsFloat(); };
    }
    Sums sums(const std::string& sql, const std::vector<std::string>& keys,
              const std::string& figure) {
        db::Query q(td.db1);
        q.SQL().Assign({sql});
        q.Open();
        return sums(q, keys, field(figure));
    }

    // The supplier side's VAT listing of the months (".01" to ".12"): the net and the VAT per
    // rate, and per "document rate net" and "document rate VAT".
    struct VatListing {
        Sums net, vat, documents;
    };
    VatListing supplierVatListing(const std::string& from, const std::string& to) {
        taxreporting::AfalistaChoices choices;
        choices.From = history.year + from;
        choices.To = history.year + to;
        for (const taxreporting::AfalistaType& type : taxreporting::AfalistaTypes(td))
            if (type.Supplier) choices.Types.push_back(type.Code);
        taxreporting::AfalistaWorkTable work(td);
        EXPECT_TRUE(work.Compute(choices));
        db::Query q(td.db1);
        work.Open(q);
        VatListing listing;
        for (; !q.Eof(); q.Next()) {
            const std::string rate = q.FieldByName("AFAKULCS").AsString();
            const std::string document = q.FieldByName("BIZONYLAT").AsString() + " " + rate;
            listing.net[rate] += q.FieldByName("ALAP").AsFloat();
            listing.vat[rate] += q.FieldByName("AFA").AsFloat();
            listing.documents[document + " net"] += q.FieldByName("ALAP").AsFloat();
            listing.documents[document + " VAT"] += q.FieldByName("AFA").AsFloat();
        }
        return listing;
    }

    // The margin analysis of the quarter: its work table's lines open in q.
    void openMargin(reports::ArresRun& margin, db::Query& q) {
        reports::ArresFilter everything;
        everything.DateFrom = day("01.01");
        everything.DateTo = day("03.31");
        margin.Build(everything);
        q.SQL().Assign({"select * from " + margin.WorkTable()});
        q.Open();
    }
    // The cost-of-goods-sold report's lines of the quarter (quantity signed by the type) open
    // in q.
    void openCostOfSales(db::Query& q) {
        reports::ElabeFilter f;
        f.DateFrom = day("01.01");
        f.DateTo = day("03.31");
        f.Detail = reports::ElabeLines;
        reports::AssignStockListStatement(
            q, reports::ElabeStatement(f, reports::ElabeSalesTypes(td), td.WorkingYear));
        q.Open();
    }
    // A line's net and its cost at the average cost.
    static double lineNet(db::Query& q) {
        return q.FieldByName("MENNYISEG").AsFloat() * q.FieldByName("NETTOAR").AsFloat();
    }
    static double lineCost(db::Query& q) {
        return q.FieldByName("MENNYISEG").AsFloat() * q.FieldByName("ATLAGAR").AsFloat();
    }

    // The document summary over the customers' sales types of the dates.
    Sums summary(int breakdown, const std::string& key, const std::string& figure,
                 const std::string& from, const std::string& to, bool storno = false) {
        reports::Bizossz2Filter f;
        f.Year = history.year;
        f.DateFrom = day(from);
        f.DateTo = day(to);
        f.TypeList = "EBN,EBD,VBN,";
        f.DocTypeCode = "EBN";
        f.CustomerTypesOffered = true;
        f.Storno = storno;
        f.Breakdown = breakdown;
        db::Query q(td.db1);
        reports::AssignBizossz2Statement(
            q, reports::BuildBizossz2Statement(reports::Bizossz2Normalized(f)));
        q.Open();
        return sums(q, {key}, field(figure));
    }
};

}  // namespace

// The net sales of the quarter, per customer, month, article and VAT rate, through the
// document summary, the margin analysis and the cost-of-goods-sold report.
TEST_F(CrossCheckTest, NetSalesAgreeOnEveryPath) {
    // The document summary, cancelled pairs left out and taken in with their signs alike.
    for (const bool storno : {false, true}) {
        const std::string path =
            std::string("the document summary") + (storno ? " with the storno pairs" : "");
        expectSums(summary(3, "UGYFELKOD", "NETTOFTERT", "01.01", "03.31", storno), customerSums(),
                   path + " per customer");
        expectSums(summary(8, "ARUKOD", "NETTOFTERT", "01.01", "03.31", storno),
                   articleSums(&ArticleFigure::net), path + " per article");
        expectSums(summary(8, "ARUKOD", "MENNYISEG", "01.01", "03.31", storno),
                   articleSums(&ArticleFigure::quantity), path + " quantities");
        EXPECT_NEAR(total(summary(0, "TIPUS", "NETTOFTERT", "01.01", "03.31", storno)), kNetSales,
                    0.5)
            << path;
    }
    for (const Figure& month : kSalesByMonth) {
        const std::string m = month.key;
        const std::string last = m == "02" ? "28" : "31";
        EXPECT_NEAR(total(summary(0, "TIPUS", "NETTOFTERT", m + ".01", m + "." + last)), month.net,
                    0.5)
            << "the document summary of month " << m;
    }

    // The margin analysis: each line signed by its type.
    {
        reports::ArresRun margin(td);
        db::Query q(td.db1);
        openMargin(margin, q);
        expectSums(sums(q, {"ARUKOD"}, lineNet), articleSums(&ArticleFigure::net),
                   "the margin analysis per article");
        q.First();
        expectSums(sums(q, {"UGYFELKOD"}, lineNet), customerSums(),
                   "the margin analysis per customer");
    }
    // The cost-of-goods-sold report's lines at their net price.
    {
        db::Query q(td.db1);
        openCostOfSales(q);
        Sums want = articleSums(&ArticleFigure::net);
        want.erase("S001");  // the report lists stock-kept articles only
        expectSums(sums(q, {"ARUKOD"}, lineNet), want, "the cost-of-goods-sold report's sales");
    }
}

// The lines the period-split sales reports read: months add up to the quarter.
TEST_F(CrossCheckTest, PeriodSplitSalesAgree) {
    // Each line's net: its quantity at its net price, signed by the header's direction (a sale
    // takes goods out, a return brings them back).
    Sums byMonth, byArticle, quantities;
    for (const auto& line :
         reports::PeriodSalesLines(td, day("03.31"), reports::EveseladasSalesTypes(td), "")) {
        const double quantity =
            -line[reports::kSalesQuantity].asDouble() * line[reports::kSalesStock].asDouble();
        const double net = quantity * line[reports::kSalesNet].asDouble();
        byMonth[line[reports::kSalesDate].asString().substr(5, 2)] += net;
        byArticle[line[reports::kSalesArticle].asString()] += net;
        quantities[line[reports::kSalesArticle].asString()] += quantity;
    }
    expectSums(byMonth, monthSums(), "the period-split sales per month");
    expectSums(byArticle, articleSums(&ArticleFigure::net), "the period-split sales per article");
    expectSums(quantities, articleSums(&ArticleFigure::quantity),
               "the period-split sales' quantities");
}

// The invoice journal's gross per type.
TEST_F(CrossCheckTest, TheInvoiceJournalAgrees) {
    // The invoice journal of the year's customer invoices (recorded by their issue date; a
    // storno is recorded the day it is made), each type's gross signed by what it is owed: a
    // return stands under its own type with its gross negative, so the types add up to the
    // year's gross sales (184 350 net + 46 070 VAT = 230 420).
    {
        finance::InvoiceJournal journal(td);
        const finance::NaploLists lists = finance::ReadNaploLists(td);
        finance::NaploChoice choice;
        choice.From = day("01.01");
        choice.To = day("12.31");
        for (const finance::NaploLine& line : lists.Types) choice.Types.push_back(line.Entry);
        // The series draft (Kovács's 11 990 again) is no invoice: the side's types leave it out.
        finance::TickSideTypes(choice.Types, finance::SideTypeCodes(lists.Types, false));
        for (const finance::NaploLine& line : lists.Sites) choice.Sites.push_back(line.Entry);
        for (const finance::NaploLine& line : lists.PaymentModes)
            choice.PaymentModes.push_back(line.Entry);
        ASSERT_EQ(journal.Run(choice), "");
        journal.Rows().First();
        // Alfa 43 815 + 62 738 + 7 620, Béta 31 700 - 6 350 (its credit note), Kovács 6 350 +
        // 11 990; the cancelled invoice and its storno nothing. April: Béta 14 137, Alfa 9 906
        // (its return and the return's storno nothing), Kovács 7 620 (its credit note and the
        // credit note's storno nothing). August: Alfa's cancelled invoice and its storno nothing.
        // May to July: the advance invoices' gross (105 000, 254 EUR: 78 425 + 21 175 = 99 600,
        // and 127 000), the cash invoice's 1 050 and the final invoices' whole gross (674 000 and
        // 381 000; the euro one's 635 EUR at 395.5678 = 251 186), the advances they deduct
        // standing apart.
        expectSums(sums(journal.Rows(), {"TIPUS"}, field("BRUTTO")),
                   {{"EBN", 157863 + 14137 + 9906 + 7620 + 1050 + 674000 + 381000},
                    {"EBD", 50800 + 251186},
                    {"EBE", 105000 + 99600 + 127000},
                    {"VBN", -9906}},
                   "the invoice journal");
    }
}

// The VAT listing over the customer side's types of the quarter's VAT months and of the year's:
// the net and VAT per rate. A series draft is no VAT document and is not offered. Béta's April
// invoice states its end-value items at their rate, the return's and the credit note's stornos
// take them back.
TEST_F(CrossCheckTest, TheVatListingAgrees) {
    for (const auto& [to, year] : {std::pair{".03", false}, std::pair{".12", true}}) {
        SCOPED_TRACE(to);
        taxreporting::AfalistaChoices choices;
        choices.From = history.year + ".01";
        choices.To = history.year + to;
        for (const taxreporting::AfalistaType& type : taxreporting::AfalistaTypes(td))
            if (type.Customer) choices.Types.push_back(type.Code);
        taxreporting::AfalistaWorkTable work(td);
        ASSERT_TRUE(work.Compute(choices));
        db::Query q(td.db1);
        work.Open(q);
        Sums net, vat, freight;
        for (; !q.Eof(); q.Next()) {
            const std::string rate = q.FieldByName("AFAKULCS").AsString();
            net[rate] += q.FieldByName("ALAP").AsFloat();
            vat[rate] += q.FieldByName("AFA").AsFloat();
            if (q.FieldByName("BIZONYLAT").AsString() == history.aprFreight) {
                freight[rate + " net"] += q.FieldByName("ALAP").AsFloat();
                freight[rate + " VAT"] += q.FieldByName("AFA").AsFloat();
            }
        }
        expectSums(net, year ? yearSums(false) : vatSums(false), "the VAT listing's net");
        expectSums(vat, year ? yearSums(true) : vatSums(true), "the VAT listing's VAT");
        if (year)
            expectSums(freight, {{"27 net", 9950}, {"27 VAT", 2687}, {"NA net", 1500}},
                       "the VAT listing of Béta's April invoice");
    }
}

// The VAT listing of the year's supplier side: the receipts at their invoiced price (Gamma's
// 35 000, Delta's 20 000 less the 4 000 sent back, the Győr receipt's 76 000 without the freight
// spread onto it later), all at 27 %; April's cancelled receipt (38 000) and its storno
// (-38 000, the opposite of what it cancels) nothing together, and so August's cancelled
// receipts.
TEST_F(CrossCheckTest, TheVatListingOfTheSupplierSideAgrees) {
    const VatListing listing = supplierVatListing(".01", ".12");
    expectSums(listing.net, {{"27", 127000}}, "the supplier side's net");
    expectSums(listing.vat, {{"27", 34290}}, "the supplier side's VAT");
    EXPECT_NEAR(listing.documents.at(history.aprReceipt + " 27 net"), 38000, 0.5);
    EXPECT_NEAR(listing.documents.at(history.aprReceiptStorno + " 27 net"), -38000, 0.5);
}

// The VAT return's amounts in thousands of forints, per code of the sales side: April's alone
// (27 %: 23 750 net, the VAT the difference of the year-to-date figures, 45 320 less the
// quarter's 38 907; NA: the insurance's 1 500), and January to April.
TEST_F(CrossCheckTest, TheVatReturnAgrees) {
    // The return's fields of the sales side's codes are the bookkeeper's settings.
    exec(
        "INSERT INTO SZ_ADOASZLA (NTIPUS, KOD, ASZLA, ALAPAZON, AFAAZON) VALUES "
        "('VE', '27', '467', '0031C', '0032C')");
    exec(
        "INSERT INTO SZ_ADOASZLA (NTIPUS, KOD, ASZLA, ALAPAZON, AFAAZON) VALUES "
        "('VE', '5', '467', '0027C', '0028C')");
    exec(
        "INSERT INTO SZ_ADOASZLA (NTIPUS, KOD, ASZLA, ALAPAZON, AFAAZON) VALUES "
        "('VE', 'NA', '467', '0040C', NULL)");
    const auto codes = [](const taxreporting::Return65Amounts& a) {
        Sums out;
        for (const taxreporting::CodeAmounts& c : a.Sales) {
            out[c.Code + " base"] = static_cast<double>(c.Base);
            out[c.Code + " VAT"] = static_cast<double>(c.Vat.value_or(0));
        }
        return out;
    };
    const std::string y = history.year;
    expectSums(codes(taxreporting::ComputeReturn65Amounts(td, y, y + ".04", y + ".04")),
               {{"27 base", 24}, {"27 VAT", 45 - 39}, {"NA base", 2}}, "the VAT return of April");
    expectSums(codes(taxreporting::ComputeReturn65Amounts(td, y, y + ".01", y + ".04")),
               {{"27 base", 168}, {"27 VAT", 45}, {"5 base", 15}, {"5 VAT", 1}, {"NA base", 2}},
               "the VAT return of January to April");
}

// The online-invoice files of April's invoices and the euro invoice: their rates' forint
// amounts are the hand figures, the end-value items among them, as the tax lists state them.
TEST_F(CrossCheckTest, TheOnlineInvoiceFilesAgree) {
    test::TempDir dir;
    std::filesystem::create_directories(dir / "work");
    std::filesystem::create_directories(dir / "nav");
    td.WorkPath = core::AddTrailingBackslash((dir / "work").string());
    taxreporting::CreateOnlineReportJournal(td);
    // The reporting settings are the site's own: one row naming the exchange folder.
    exec("DELETE FROM NAVONLINE");
    exec("INSERT INTO NAVONLINE (DATUMTOL, AFAHATAR, XML_PATH) VALUES ('2020.01.01', 100000, '" +
         (dir / "nav").string() + "')");
    td.db1.reconnect();
    const auto rates = [&](const std::string& type, const std::string& number) {
        taxreporting::WriteOnlineInvoiceXml(td, type, number, 1, false);
        const std::string invoiceNumber =
            column("select SZAMLASZAM from FORGFEJ where TIPUS = '" + type + "' and BIZONYLAT = '" +
                   number + "' and VERZIO = 1")
                .at(0);
        pugi::xml_document doc;
        const auto file =
            dir / "nav" / taxreporting::OnlineInvoiceFileName("CREATE", invoiceNumber);
        EXPECT_TRUE(doc.load_file(file.c_str())) << file;
        Sums out;
        for (const pugi::xpath_node& n : doc.select_nodes("//summaryByVatRate")) {
            const pugi::xml_node r = n.node();
            // A rate without a percentage is the one outside the VAT's scope ("NA").
            const std::string percent = r.child("vatRate").child_value("vatPercentage");
            const std::string rate =
                percent.empty()
                    ? "NA"
                    : std::to_string(static_cast<int>(std::lround(std::stod(percent) * 100)));
            out[rate + " net"] +=
                std::stod(r.child("vatRateNetData").child_value("vatRateNetAmountHUF"));
            out[rate + " VAT"] +=
                std::stod(r.child("vatRateVatData").child_value("vatRateVatAmountHUF"));
        }
        return out;
    };
    expectSums(rates("EBN", history.aprFreight),
               {{"27 net", 9950}, {"27 VAT", 2687}, {"NA net", 1500}},
               "the online file of Béta's April invoice");
    expectSums(rates("EBN", history.aprAlfa), {{"27 net", 7800}, {"27 VAT", 2106}},
               "the online file of Alfa's April invoice");
    expectSums(rates("EBN", history.aprKovacs), {{"27 net", 6000}, {"27 VAT", 1620}},
               "the online file of Kovács's April invoice");
    expectSums(rates("EBD", history.euroInvoice), {{"27 net", 40000}, {"27 VAT", 10800}},
               "the online file of the euro invoice");
}

// The monthly sales report counts what left on invoices (EBN, EBK) only: by its own definition
// returns are not taken off and foreign-currency invoices (EBD) are not in it, so it states
// the quantities invoiced in forints, the credit note's correction included.
TEST_F(CrossCheckTest, TheMonthlySalesReportAgrees) {
    reports::SalesRun run(td);
    reports::SalesFilter filter;
    filter.DateFrom = day("01.01");
    filter.DateTo = day("03.31");
    ASSERT_EQ(reports::SalesCheckMessage(td, filter), "");
    run.Run(filter);
    // The quarter's quantities (kSalesByArticle) with Alfa's 2 returned A001 and its 4 in euro
    // taken out again: A001 7 + 2 - 4.
    Sums want = articleSums(&ArticleFigure::quantity);
    want["A001"] = 5;
    expectSums(sums("select * from " + run.TableName(), {"ARUKOD"}, "ELADMENNY"), want,
               "the monthly sales report");
}

// The quarterly margin analysis of the first quarter: net sales and cost of sales per customer.
TEST_F(CrossCheckTest, TheQuarterlyMarginAgrees) {
    reports::Tarres4Analysis analysis(td);
    reports::Tarres4Filter filter;
    filter.YearFrom = filter.YearTo = std::stoi(history.year);
    filter.QuarterFrom = filter.QuarterTo = 1;
    filter.Detail = 1;
    ASSERT_TRUE(analysis.Build(filter, day("12.31")));
    db::Query q(td.db1);
    q.SQL().Assign(analysis.ResultLines(filter));
    q.Open();
    const Sums net = sums(q, {"UGYFELKOD"}, field("ELADERT"));
    q.First();
    const Sums cost = sums(q, {"UGYFELKOD"}, field("BESZERT"));
    Sums wantCost;
    for (const Figure& f : kCostByCustomer) wantCost[f.key] = f.net;
    expectSums(net, customerSums(), "the quarterly margin's sales");
    expectSums(cost, wantCost, "the quarterly margin's cost");
}

// The payment reminder of everything due by the quarter's end and the balance notice at that
// date state what each customer owes, per currency.
TEST_F(CrossCheckTest, TheLettersStateWhatIsOwed) {
    finance::LetterSelection at;
    at.Date = day("03.31");
    at.Today = day("03.31");
    finance::PaymentReminders reminders(td);
    reminders.Build(at);
    expectSums(sums("select * from " + reminders.ReminderWorkTable(), {"UGYFELKOD", "DEVIZANEM"},
                    "KIADAS"),
               kOwedInCurrency, "the payment reminder");
    finance::BalanceNotices notices(td);
    ASSERT_TRUE(notices.Build(at));
    expectSums(
        sums("select * from " + notices.NoticeWorkTable(), {"UGYFELKOD", "DEVIZANEM"}, "KIADAS"),
        kOwedInCurrency, "the balance notice");
}

// The offsetting offers each customer's open documents with their open amounts: the debit side
// less the credit side is what the customer owes in that currency.
TEST_F(CrossCheckTest, TheOffsettingOffersWhatIsOpen) {
    finance::TP P(td);
    Sums offered;
    for (const auto& [key, owed] : kOwedNowInCurrency) {
        const std::string customer = key.substr(0, key.find(' '));
        const std::string currency = key.substr(key.find(' ') + 1);
        for (const auto side : {finance::OffsetSide::Debit, finance::OffsetSide::Credit})
            for (const finance::OffsetLine& line :
                 finance::OfferedDocuments(P, side, customer, currency))
                offered[key] +=
                    side == finance::OffsetSide::Debit ? line.Doc.Brutto : -line.Doc.Brutto;
    }
    expectSums(offered, kOwedNowInCurrency, "the offsetting's offer");
}

// The bookkeeping exports of the year's customer documents (a storno is issued the day it is
// made): what they hand over adds up to the year's net sales and VAT (kYearByVat).

// The dBase file for the bookkeeping program: a record per document, read back by dbfread.
TEST_F(CrossCheckTest, TheRlbExportAgrees) {
    test::TempDir dir;
    test::makeRlbTemplate(dir / "minta.dbf");
    exchange::NtaxFilters filters;
    filters.issuedFrom = day("01.01");
    filters.issuedTo = day("12.31");
    exchange::RlbAtadas(td, dir.path().string(), filters);
    std::map<std::string, std::map<std::string, std::string>> records;
    for (const std::string& line : test::describeDbf((dir / exchange::RlbFileName).string())) {
        if (line.rfind("value|", 0) != 0) continue;
        const auto a = line.find('|', 6), b = line.find('|', a + 1);
        records[line.substr(6, a - 6)][line.substr(a + 1, b - a - 1)] = line.substr(b + 1);
    }
    Sums net, vat;
    for (const auto& [row, fields] : records) {
        net[fields.at("CEGNEV")] += std::stod(fields.at("NETTO1"));  // a text in quotes
        vat[""] += std::stod(fields.at("AFA1"));
    }
    // The year's: the quarter's and April's (Alfa 7 800 with its return taken back and given
    // again by the return's storno, Béta 11 450, Kovács 6 000 with its credit note and the
    // credit note's storno); August's cancelled invoice and its storno nothing; and May to
    // July's (Alfa its euro advance 78 425, its 27 % advance 100 000 and its final invoices less
    // them, 119 359 and 200 000; Béta its 5 % advance 100 000 and its final invoice less it,
    // 500 000; Kovács its cash invoice 1 000).
    expectSums(net,
               {{"'Alfa Építő Kft.'", 122100 + 7800 + 497784},
                {"'Béta Barkács Bt.'", 21000 + 11450 + 600000},
                {"'Kovács János'", 16000 + 6000 + 1000}},
               "the RLB export's net per customer");
    expectSums(vat, {{"", kYearVat}}, "the RLB export's VAT");
}

// The Kontír files of the year's customer invoices, the XML read by libxml2: each posting's net
// and VAT with the side it is posted on (K for the sale, T for what takes a sale back).
TEST_F(CrossCheckTest, TheKontirExportAgrees) {
    // The demo's journal code of the customer invoices takes the foreign-currency invoices too;
    // the codes are the bookkeeper's settings, typed in the code table.
    exec(
        "UPDATE SZ_NTAXKOD SET FELTETEL = 'FORGFEJ.TIPUS IN (''EBN'', ''VBN'', ''EBD'', "
        "''EBE'')' WHERE KOD = 'V1'");
    test::TempDir folder;
    exchange::NtaxFilters filters;
    filters.issuedFrom = day("01.01");
    filters.issuedTo = day("12.31");
    exchange::KontirExport kontir(td);
    ASSERT_GT(kontir.Select(filters, false), 0);
    const exchange::KontirFiles files = kontir.WriteInvoices(folder.path().string());
    ASSERT_FALSE(files.xml.empty());
    const std::string xml = test::readBytes(files.xml);
    xmlDocPtr doc = xmlReadMemory(xml.data(), static_cast<int>(xml.size()), "kontir.xml", nullptr,
                                  XML_PARSE_NONET);
    ASSERT_NE(doc, nullptr);
    Sums net, vat;
    const auto text = [](xmlNodePtr parent, const char* name) {
        for (xmlNodePtr n = parent->children; n; n = n->next)
            if (n->type == XML_ELEMENT_NODE && xmlStrcmp(n->name, BAD_CAST name) == 0) {
                xmlChar* content = xmlNodeGetContent(n);
                std::string value(reinterpret_cast<const char*>(content));
                xmlFree(content);
                return value;
            }
        return std::string();
    };
    const auto amount = [](std::string value) {
        std::replace(value.begin(), value.end(), ',', '.');
        return std::stod(value);
    };
    const std::function<void(xmlNodePtr)> walk = [&](xmlNodePtr node) {
        for (xmlNodePtr n = node->children; n; n = n->next) {
            if (n->type != XML_ELEMENT_NODE) continue;
            if (xmlStrcmp(n->name, BAD_CAST "kontirozas") == 0) {
                const double sign = text(n, "afaszamla_jellege") == "T" ? -1 : 1;
                const std::string rate = text(n, "afaszazalek");
                net[rate] += sign * amount(text(n, "netto"));
                vat[rate] += sign * amount(text(n, "afaertek"));
            } else {
                walk(n);
            }
        }
    };
    walk(xmlDocGetRootElement(doc));
    xmlFreeDoc(doc);
    // A posting per VAT rate: Béta's January invoice (20 000 at 27 % and 6 000 at 5 %) and its
    // April one each post their rates apart, the April one with its end-value items at theirs
    // (the demo hands no items over under a code of their own); the return's and the credit
    // note's stornos post on the side of a sale.
    const std::map<std::string, std::string> labels = {
        {"27", "27,00"}, {"5", "5,00"}, {"NA", "0,00"}};
    expectSums(net, yearSums(false, labels), "the Kontír export's net per rate");
    expectSums(vat, yearSums(true, labels), "the Kontír export's VAT per rate");

    // The text file: a record per posting, its side in S20, its rate in S55, its net in S65 and
    // VAT in S70.
    std::istringstream records(test::readBytes(files.text));
    Sums textNet, textVat;
    double side = 1;
    std::string rate;
    for (std::string line; std::getline(records, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const auto value = [&line] { return line.substr(line.find_first_not_of(' ', 13)); };
        if (line.rfind("^field S20", 0) == 0) side = value() == "T" ? -1 : 1;
        if (line.rfind("^field S55", 0) == 0) rate = value();
        if (line.rfind("^field S65", 0) == 0) textNet[rate] += side * amount(value());
        if (line.rfind("^field S70", 0) == 0) textVat[rate] += side * amount(value());
    }
    expectSums(textNet, yearSums(false, labels), "the Kontír text file's net per rate");
    expectSums(textVat, yearSums(true, labels), "the Kontír text file's VAT per rate");
}

// The Kontír cash files of the year's desk vouchers: each posts the cash that moved, signed by
// its side (K what comes in, T what goes back): Kovács's cash invoice 6 350, Béta's part
// payment of 20 000 on its 31 700, the 5 000 paid on Béta's April invoice of 14 137, the 2 000
// received on Kovács's April invoice and the cancelling voucher taking it back, and Kovács's
// 5 % cash invoice of May (1 050).
TEST_F(CrossCheckTest, TheKontirCashExportAgrees) {
    test::TempDir folder;
    exchange::NtaxFilters filters;
    filters.performedFrom = day("01.01");
    filters.performedTo = day("12.31");
    exchange::KontirExport kontir(td);
    ASSERT_GT(kontir.Select(filters, true), 0);
    const exchange::KontirFiles files = kontir.WriteCash(folder.path().string());
    ASSERT_FALSE(files.xml.empty());
    const auto amount = [](std::string value) {
        std::replace(value.begin(), value.end(), ',', '.');
        return std::stod(value);
    };
    pugi::xml_document doc;
    const std::string xml = test::readBytes(files.xml);
    ASSERT_TRUE(
        doc.load_buffer(xml.data(), xml.size(), pugi::parse_default, pugi::encoding_latin1));
    Sums posted;
    for (const pugi::xpath_node& n : doc.select_nodes("//kontirozas")) {
        const pugi::xml_node k = n.node();
        const std::string invoice = k.child_value("hiv_bizszam");
        const double side = std::string(k.child_value("ellenszamla_jellege")) == "T" ? -1 : 1;
        posted[invoice] += side * amount(k.child_value("brutto"));
    }
    const auto invoiceNumber = [&](const std::string& number) {
        return column(
                   "select SZAMLASZAM from FORGFEJ where TIPUS = 'EBN' and AKTIV = 'I' and "
                   "BIZONYLAT = '" +
                   number + "'")
            .at(0);
    };
    const Sums want = {{invoiceNumber(history.janCash), 6350},
                       {invoiceNumber(history.janBeta), 20000},
                       {invoiceNumber(history.aprFreight), 5000},
                       {invoiceNumber(history.mayCash5), 1050}};
    expectSums(posted, want, "the Kontír cash XML");

    // The text file: a record per item, its side by its accounts (the desk's 381 debited for
    // what comes in), the cash in S60, the settled invoice in S35.
    std::istringstream records(test::readBytes(files.text));
    Sums textPosted;
    std::string invoice;
    double side = 1;
    for (std::string line; std::getline(records, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const auto value = [&line] { return line.substr(line.find_first_not_of(' ', 13)); };
        if (line.rfind("^field S25", 0) == 0) side = value() == "381" ? 1 : -1;
        if (line.rfind("^field S35", 0) == 0) invoice = value();
        if (line.rfind("^field S60", 0) == 0) textPosted[invoice] += side * amount(value());
    }
    expectSums(textPosted, want, "the Kontír cash text file");
}

// The audit data export of the year's invoices: the net and VAT of their rate rows, each
// invoice's in the currency its penznem names (the euro invoice's 100 / 27 EUR at 400 make its
// 40 000 / 10 800 forints).
TEST_F(CrossCheckTest, TheAuditExportAgrees) {
    test::TempDir dir;
    taxreporting::NavinfoRequest request;
    request.ByDate = true;
    request.DateFrom = day("01.01");
    request.DateTo = day("12.31");
    const taxreporting::NavinfoSearch search = taxreporting::keressClick(td, request);
    ASSERT_TRUE(search.Found);
    const std::string file = (dir / "audit.xml").string();
    std::string said;
    const core::MessageSinkInstallation sink([&said](const std::string& text) { said += text; });
    ASSERT_EQ(taxreporting::mentesgombClick(td, search, file),
              taxreporting::NavinfoOutcome::Written)
        << said;
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file(file.c_str()));
    const auto invoiceNumber = [&](const std::string& type, const std::string& number) {
        return column("select SZAMLASZAM from FORGFEJ where TIPUS = '" + type +
                      "' and BIZONYLAT = '" + number + "' and VERZIO = 1")
            .at(0);
    };
    const std::string euro = invoiceNumber("EBD", history.euroInvoice);
    // May's euro advance and June's euro final invoice state their euros: their forints (at the
    // advance's own rate for what the final invoice deducts) are no product of one rate.
    const std::string euroAdvance = invoiceNumber("EBE", history.mayEuroAdvance);
    const std::string euroFinal = invoiceNumber("EBD", history.junEuroFinal);
    Sums net, vat, perInvoice;
    std::vector<std::string> numbers;
    for (const pugi::xml_node& szamla : doc.child("szamlak").children("szamla")) {
        const std::string number = szamla.first_element_by_path("fejlec/szlasorszam").child_value();
        numbers.push_back(number);
        const std::string currency = szamla.child("nem_kotelezo").child_value("penznem");
        const bool inEuros = number == euro || number == euroAdvance || number == euroFinal;
        EXPECT_EQ(currency, inEuros ? "EUR" : "HUF") << number;
        const double rate = currency == "EUR" ? 400 : 1;
        for (const pugi::xml_node& row : szamla.child("osszesites").children("afarovat")) {
            perInvoice[number] += std::stod(row.child_value("nettoar"));
            perInvoice[number + " VAT"] += std::stod(row.child_value("adoertek"));
            if (number == euroAdvance || number == euroFinal) continue;
            net[row.child_value("adokulcs")] += rate * std::stod(row.child_value("nettoar"));
            vat[row.child_value("adokulcs")] += rate * std::stod(row.child_value("adoertek"));
        }
    }
    // The euro advance 200 / 54 EUR, the euro final invoice 500 / 135 EUR less it.
    EXPECT_NEAR(perInvoice[euroAdvance], 200, 0.005);
    EXPECT_NEAR(perInvoice[euroAdvance + " VAT"], 54, 0.005);
    EXPECT_NEAR(perInvoice[euroFinal], 300, 0.005);
    EXPECT_NEAR(perInvoice[euroFinal + " VAT"], 81, 0.005);
    Sums wantNet = yearSums(false, {{"NA", "0"}}), wantVat = yearSums(true, {{"NA", "0"}});
    wantNet["27"] -= 78425 + 119359;
    wantVat["27"] -= 21175 + 32227;
    // The quarter's eleven invoices (the cancelled one and its storno, the return and the
    // credit note among them, each signed as it takes back), April's seven (the return's and
    // the credit note's stornos signed as they give back), May to July's seven (three advances,
    // the cash invoice and three final invoices) and August's two (Alfa's cancelled invoice and
    // its storno), the series draft not among them.
    EXPECT_EQ(numbers.size(), 27u);
    EXPECT_EQ(std::count(numbers.begin(), numbers.end(), history.seriesDraft), 0);
    // A code that is no number ("NA") is written as rate 0.
    expectSums(net, wantNet, "the audit export's net");
    expectSums(vat, wantVat, "the audit export's VAT");
    // Each of April's takings back and their stornos, in the invoice's own figures.
    const std::pair<std::string, double> signs[] = {
        {invoiceNumber("VBN", history.aprReturn), -7800},
        {invoiceNumber("VBN", history.aprReturnStorno), 7800},
        {invoiceNumber("EBN", history.aprCreditNote), -2000},
        {invoiceNumber("EBN", history.aprCreditStorno), 2000},
        {invoiceNumber("EBN", history.aprFreight), 11450},
        {euro, 100}};
    for (const auto& [number, figure] : signs)
        EXPECT_NEAR(perInvoice[number], figure, 0.005) << number;
}

// The KONYVELES workbook of the year's customer invoices, read by openpyxl: the customer
// sheet's net rows (T on the customer's debit, K where it is credited) and VAT rows.
TEST_F(CrossCheckTest, TheKonyvelesExportAgrees) {
    // The bookkeeper's settings in the code tables: the customer invoices' journal code over
    // the statement's aliases, and the VAT accounts of the sales' rates.
    exec(
        "UPDATE SZ_NTAXKOD SET FELTETEL = 'F.TIPUS IN (''EBN'', ''VBN'', ''EBD'', ''EBE'')' "
        "WHERE KOD = 'V1'");
    exec("UPDATE SZ_NTAXKOD SET FELTETEL = 'F.TIPUS = ''BBK''' WHERE KOD = 'S1'");
    exec("UPDATE SZ_NTAXKOD SET FELTETEL = 'P.PENZTARKOD = ''1''' WHERE KOD = 'P1'");
    exec("INSERT INTO SZ_ADOASZLA (NTIPUS, KOD, ASZLA) VALUES ('VE', '27', '467')");
    exec("INSERT INTO SZ_ADOASZLA (NTIPUS, KOD, ASZLA) VALUES ('VE', '5', '467')");
    core::Td::OpenQueryParams(td.q_ceg, {"mikortol"}, false, {core::TodayText()});
    test::TempDir folder;
    exchange::KonyvelesSettings settings;
    settings.folder = folder.path().string() + "/";
    settings.from = day("01.01");
    settings.to = day("12.31");
    settings.standardVatCode = "27";
    const exchange::KonyvelesResult result = exchange::KonyvelesAtadas(td, settings);
    ASSERT_FALSE(result.file.empty());
    // Per document its net row (side T or K) and a VAT row per rate (side A, the document's
    // side by its link): the net in column 11, the side in 13, the rate in 17.
    std::map<std::string, double> sideOf;
    double net = 0;
    Sums vat;
    std::vector<std::vector<std::string>> cells;
    const auto sheets = test::sheetsOf(result.file);
    for (const std::string& row : sheets.at("Vevő")) {
        std::vector<std::string> c;
        std::istringstream in(row);
        for (std::string cell; std::getline(in, cell, ';');) c.push_back(cell);
        if (c.size() < 17 || c[0] == "s:TIPUS") continue;
        if (c[12] != "s:A") sideOf[c[0] + c[1]] = c[12] == "s:K" ? -1 : 1;
        cells.push_back(c);
    }
    for (const std::vector<std::string>& c : cells) {
        const double side = sideOf.at(c[0] + c[1]);
        if (c[12] == "s:A")
            vat[c[16].substr(2)] += side * std::stod(c[10]);
        else
            net += side * std::stod(c[10]);
    }
    EXPECT_NEAR(net, kYearNet, 0.5) << "the KONYVELES export's net";
    expectSums(vat, yearSums(true), "the KONYVELES export's VAT");
}

// The NOVITAX files of the year's customer invoices: per document a header (its net and VAT)
// and a posting per VAT rate (its sign, rate and net), laid out by position.
TEST_F(CrossCheckTest, TheNovitaxExportAgrees) {
    // The bookkeeper's settings: the partners' numbers in the bookkeeping, the journal code of
    // the customer invoices with the foreign-currency ones, the rates' codes.
    exec(
        "UPDATE UGYFEL SET KONYVKOD = 100 + CAST(SUBSTRING(KOD FROM 7 FOR 1) AS INTEGER) "
        "WHERE KOD IN ('V000001', 'V000002', 'V000003')");
    exec(
        "UPDATE SZ_NTAXKOD SET FELTETEL = 'FORGFEJ.TIPUS IN (''EBN'', ''VBN'', ''EBD'', "
        "''EBE'')' WHERE KOD = 'V1'");
    exec("UPDATE SZ_ADO SET NTAXKOD = 'A7', NTAXSZAZ = '27' WHERE KOD = '27'");
    exec("UPDATE SZ_ADO SET NTAXKOD = 'A5', NTAXSZAZ = '05' WHERE KOD = '5'");
    exec("UPDATE SZ_ADO SET NTAXKOD = 'AN', NTAXSZAZ = '00' WHERE KOD = 'NA'");
    test::TempDir folder;
    exchange::NtaxFilters filters;
    filters.issuedFrom = day("01.01");
    filters.issuedTo = day("12.31");
    exchange::NovitaxExport novitax(td);
    ASSERT_EQ(novitax.Run(folder.path().string(), filters).outcome,
              exchange::NovitaxResult::Outcome::Written);
    std::istringstream lines(test::readBytes(folder.path() / "SZAMLA.TXT"));
    Sums net;
    double vat = 0;
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // A header: "V1@" and the number, its VAT at 107, signed; the returns and credit notes
        // negative, their stornos positive, whatever the journal code's sign.
        if (line.size() == 141) vat += std::stod(line.substr(107, 10));
        if (line.size() != 117) continue;  // a posting: its sign, its rate at 17, its net at 21
        const double sign = line[0] == '-' ? -1 : 1;
        net[line.substr(17, 2)] += sign * std::stod(line.substr(21, 10));
    }
    novitax.Finish();
    expectSums(net, yearSums(false, {{"5", "05"}, {"NA", "00"}}), "the NOVITAX postings' net");
    EXPECT_NEAR(vat, kYearVat, 0.5) << "the NOVITAX headers' VAT";
}

// The sales plan's actuals of the plan year: the year's net sales of goods and services per
// customer, whatever was planned (no plan rows here: each customer's plan is 0): the quarter's
// and April's lines (Alfa 7 800, its return taken back and given again by the return's storno;
// Béta 8 000, its freight, discount and insurance being no article's sales; Kovács 6 000,
// its credit note taken back and given again by the credit note's storno), and the final
// invoices' lines of June and July (Alfa 500 EUR at 395.5678 and 300 000, Béta 600 000, Kovács's
// cash invoice 1 000): an advance invoice sells no goods.
TEST_F(CrossCheckTest, ThePlansActualsAgree) {
    // The plan tables are no part of a new database: a planning site adds them.
    db::runSqlFile(td.db1, db::referenceSqlFolder() / "optional" / "470_reports_plan.sql");
    reports::TervAnalysis analysis(td);
    reports::TervAnalysisSettings settings;
    settings.Kind = reports::TervKind::PlanActual;
    settings.BaseYear = std::to_string(std::stoi(history.year) - 1);
    settings.PlanYear = history.year;
    settings.Types = reports::EveseladasSalesTypes(td);
    settings.Order = 0;
    settings.Detail = 0;
    settings.Columns.fill(true);
    db::Query q(td.db1);
    reports::OpenTervStatement(q, analysis.PlanActual(settings));
    expectSums(sums(q, {"UGYFEL"}, field("TENY_SUM")),
               {{"V000001", 122100 + 7800 + 197784 + 300000},
                {"V000002", 21000 + 8000 + 600000},
                {"V000003", 16000 + 6000 + 1000}},
               "the plan's actuals");
}

// The cost of the goods sold: the margin analysis, the cost-of-goods-sold report and the
// book stock's cost of sales state one figure.
TEST_F(CrossCheckTest, CostOfSalesAgreesWithTheBookStock) {
    const Sums wantCost = articleSums(&ArticleFigure::cost);
    {
        reports::ArresRun margin(td);
        db::Query q(td.db1);
        openMargin(margin, q);
        expectSums(sums(q, {"ARUKOD"}, lineCost), wantCost, "the margin analysis's cost");
    }
    {
        db::Query q(td.db1);
        openCostOfSales(q);
        expectSums(sums(q, {"ARUKOD"}, lineCost), wantCost, "the cost-of-goods-sold report");
    }
    EXPECT_NEAR(total(sums("select ARUKOD, ELABE from KESZLET", {"ARUKOD"}, "ELABE")), kCostOfSales,
                0.5)
        << "the book stock's cost of sales";
}

// The book stock at the quarter's end as the postings left it, as the rebuild computes it,
// and as the warehouse stock list shows it.
TEST_F(CrossCheckTest, BookStockAgreesWithTheStockList) {
    Sums quantity, value;
    for (const StockFigure& f : kBookStock) {
        quantity[std::string(f.article) + " " + f.warehouse] = f.quantity;
        value[std::string(f.article) + " " + f.warehouse] = f.value;
    }
    const auto check = [&](const std::string& path) {
        expectSums(sums("select * from KESZLET", {"ARUKOD", "RAKTAR"}, "ZAROMENNY"), quantity,
                   path + ": quantities");
        expectSums(sums("select * from KESZLET", {"ARUKOD", "RAKTAR"}, "ZAROERT"), value,
                   path + ": values");
    };
    check("the postings");

    reports::RkeszlistaFilter list;
    db::Query q(td.db1);
    reports::AssignStockListStatement(q, reports::RkeszlistaStatement(list, core::TodayText()));
    q.Open();
    Sums listed;
    for (; !q.Eof(); q.Next())
        listed[q.FieldByName("KOD").AsString() + " " + q.FieldByName("RAKTAR").AsString()] +=
            q.FieldByName("ERTEK").AsFloat();
    // The list values what is on hand at the book's average.
    Sums onHand = value;
    onHand["B002 1"] -= kOpenNoteB002 * 4000;
    expectSums(listed, onHand, "the warehouse stock list");

    stock::RebuildBookStock(td, "", "", "", "", "KESZLET", "", "");
    check("the rebuild");
}

// What each customer owes: the open balances of the documents, the account statement, the
// credit-limit list and the payment marks.
TEST_F(CrossCheckTest, OpenAmountsAgreeOnEveryPath) {
    const Sums want = kOwedNowInForints;

    // Every active, uncancelled customer invoice's open balance in forints, signed by its side.
    Sums balances;
    {
        db::Query q(td.db1);
        q.SQL().Assign(
            {"select F.TIPUS, F.BIZONYLAT, F.UGYFELKOD, S.TARTOZIK from FORGFEJ F join "
             "SZ_BIZTIP S on S.KOD = F.TIPUS where F.AKTIV = 'I' and F.STORNOJEL = 'N' and "
             "S.VEVOI = 'I' and (S.PVALASZT = 'I' or S.BVALASZT = 'I' or S.KVALASZT = 'I')"});
        q.Open();
        for (; !q.Eof(); q.Next()) {
            const double open =
                core::OpenBalance(td, q.FieldByName("TIPUS").AsString(),
                                  q.FieldByName("BIZONYLAT").AsString(), false, true);
            balances[q.FieldByName("UGYFELKOD").AsString()] +=
                q.FieldByName("TARTOZIK").AsString() == "N" ? -std::abs(open) : open;
        }
    }
    expectSums(balances, want, "the documents' open balances");

    // The statement states each invoice's debt in its own currency.
    finance::AccountStatement statement(td);
    finance::StatementSelection all;
    all.StateChoice = 4;
    statement.Build(all);
    expectSums(
        sums("select * from " + statement.StatementWorkTable() + " where SORREND in ('A', 'C')",
             {"UGYFELKOD", "DEVIZANEM"}, "PTARTOZAS"),
        kOwedNowInCurrency, "the account statement");

    finance::CreditLimitList limits(td);
    limits.Build();
    EXPECT_NEAR(number("select EGYENLEG from " + limits.WorkTable() + " where KOD = 'V000001'"),
                want.at("V000001"), 0.5)
        << "the credit-limit list";

    // The payment marks of the invoices a payment reached: settled or partly paid as the
    // balances say.
    const std::pair<std::string, const char*> marks[] = {{history.janAlfa, "T"},
                                                         {history.febAlfa, "R"},
                                                         {history.janBeta, "R"},
                                                         {history.janCash, "T"},
                                                         {history.febInvoiced, "T"}};
    for (const auto& [number, mark] : marks)
        EXPECT_EQ(column("select SZAMLAJEL from FORGFEJ where AKTIV = 'I' and BIZONYLAT = '" +
                         number + "' and TIPUS = 'EBN'"),
                  std::vector<std::string>{mark})
            << number;
}

// The series draft moves no goods while it is a draft; finalised, its invoice takes them off the
// shelf and off the book stock once: Kovács's 3 K001 of the shop's warehouse. By hand: 9 in
// book, 5 sold, 22 500 at 2 500 a piece before; 6, 8 and 15 000 after.
TEST_F(CrossCheckTest, ASeriesDraftMovesGoodsOnlyAsAnInvoice) {
    const auto onHand = [this] {
        return number("select RAKTARON from KESZLET where ARUKOD = 'K001' and RAKTAR = '3'");
    };
    const auto book = [this] {
        return column(
            "select cast(ZAROMENNY as integer) || ' ' || cast(ELADMENNY as integer) || ' ' || "
            "cast(ZAROERT as integer) from KESZLET where ARUKOD = 'K001' and RAKTAR = '3'");
    };
    EXPECT_EQ(onHand(), 9) << "with the draft";
    EXPECT_EQ(book(), (std::vector<std::string>{"9 5 22500"})) << "with the draft";
    core::OnlineInvoiceServices online;
    online.MustReportOnline = [](core::Td&, std::string_view, std::string_view) { return false; };
    const core::OnlineInvoiceServicesInstallation noOnline(online);
    const core::ChoiceAskerInstallation yes(
        [](const std::string&, int, const core::TmsgButtons&) { return 0; });
    documents::SeriesRun run;
    run.newSeriesCode = 2;
    run.seriesName = history.year + " március";
    db::Query drafts(td.db1, "q_proto");
    const documents::SeriesFinalization done =
        documents::FinalizeSeriesDrafts(td, run, drafts, false);
    ASSERT_EQ(done.invoices.size(), 1u);
    EXPECT_EQ(onHand(), 6) << "finalised";
    EXPECT_EQ(book(), (std::vector<std::string>{"6 8 15000"})) << "finalised";
    EXPECT_EQ(column("select KESZLIRANY || ' ' || RKESZLET from FORGFEJ where TIPUS = 'EBN' and "
                     "BIZONYLAT = '" +
                     done.invoices[0].number + "'"),
              (std::vector<std::string>{"-1 -1"}));
}

// ---- September (storedhistory's StoreSeptember), stored on the test's copy, worked out by hand:
//   Delta: sale 20 000 (25 400) offset against its purchase 4 000 (5 080): KE+ of 20 320, 8 000
//     at the desk and 10 000 by bank paid, 2 320 open. Sale 3 000 (3 810) against purchase
//     10 000 (12 700): KE- of 8 890 owed to Delta, 3 000 paid out at the desk and 4 000 by bank,
//     1 890 still owed. Its invoices are settled by the offsettings: Delta owes 2 320 on its
//     customer side, and the 1 890 left of its purchase is owed to it on its supplier side.
//   Alfa: 1 000 EUR (1 270 gross) less the 2 % cash discount of 25.40 asks 1 244.60, paid so:
//     nothing open.
//   Kovács: 7 700 (6 063 net) twice, each paid 8 000 with the discount ticked: no discount,
//     300 owed back on each.
//   Béta: 12 700, 5 000 by bank, stored again as cash: its voucher takes the 7 700 open.
struct SeptemberDocument {
    const char* name;
    std::string test::SeptemberHistory::*number;
    const char* type;
    const char* customer;
    double open;  // in the document's currency, signed as the open balance states it
    const char* mark;
};
const SeptemberDocument kSeptember[] = {
    {"Delta's sale", &test::SeptemberHistory::deltaSale, "EBN", "S000002", 0, "T"},
    {"Delta's balance owed", &test::SeptemberHistory::owedByDelta, "KE+", "S000002", 2320, "R"},
    {"Delta's second sale", &test::SeptemberHistory::deltaSale2, "EBN", "S000002", 0, "T"},
    {"the balance owed to Delta", &test::SeptemberHistory::owedToDelta, "KE-", "S000002", 1890,
     "R"},
    {"Alfa's discounted euro invoice", &test::SeptemberHistory::euroDiscount, "EBD", "V000001", 0,
     "T"},
    {"overpaid at the desk", &test::SeptemberHistory::overpaidAtDesk, "EBN", "V000003", -300, "R"},
    {"overpaid by bank", &test::SeptemberHistory::overpaidByBank, "EBN", "V000003", -300, "R"},
    {"the cash version", &test::SeptemberHistory::cashVersion, "EBN", "V000002", 0, "T"},
};
// What Delta owes today on its customer side: its KE+ (the KE- is the rest of a purchase).
constexpr double kDeltaOwes = 2320;
// What each customer owes today with September's documents.
Sums owedWithSeptember() {
    Sums owed = kOwedNowInForints;
    owed["S000002"] = kDeltaOwes;
    owed["V000003"] -= 600;
    return owed;
}

// A cancelled invoice and its storno together owe nothing (each of the two is 9 525 gross).
TEST_F(CrossCheckTest, AStornoPairOwesNothing) {
    EXPECT_NEAR(core::OpenBalance(td, "EBN", history.febBeta, false, true) +
                    core::OpenBalance(td, "EBN", history.febBetaStorno, false, true),
                0, 0.5);
}

// September's balance documents, cash discount, overpayments and cash version state one open
// amount on every path: the open balance and the payment mark, the account statement, the
// balance notice, the credit-limit list and the entry's debt panel, the desk's and the bank's
// proposals for the document the picker offers, and the offsetting's offer.
TEST_F(CrossCheckTest, SeptembersDocumentsStateWhatIsOpenOnEveryPath) {
    finance::TP P(td);
    const test::SeptemberHistory september = test::StoreSeptember(P);
    finance::AccountStatement statement(td);
    finance::StatementSelection all;
    all.StateChoice = 4;
    statement.Build(all);
    // What remains of a purchase after an offsetting is on the supplier's statement.
    finance::AccountStatement supplierStatement(td);
    finance::StatementSelection suppliers = all;
    suppliers.Side = 1;
    supplierStatement.Build(suppliers);
    const finance::CashDesk desk = finance::OfferedCashDesks(td).front();
    for (const SeptemberDocument& d : kSeptember) {
        SCOPED_TRACE(d.name);
        const std::string doc = september.*d.number;
        EXPECT_NEAR(core::OpenBalance(td, d.type, doc, false, false), d.open, 0.005);
        EXPECT_EQ(column("select distinct SZAMLAJEL from FORGFEJ where TIPUS = '" +
                         std::string(d.type) + "' and BIZONYLAT = '" + doc + "'"),
                  std::vector<std::string>{d.mark});
        // The statement states a document the customer is owed negative, on the document's row
        // (A) or, after several payments, on their sum (C).
        const double owedSign = std::string(d.type) == "KE-" ? -1 : 1;
        const finance::AccountStatement& side =
            std::string(d.type) == "KE-" ? supplierStatement : statement;
        EXPECT_NEAR(number("select sum(PTARTOZAS) from " + side.StatementWorkTable() +
                           " where SORREND in ('A', 'C') and TIPUS = '" + d.type +
                           "' and trim(BIZONYLAT) = '" + doc + "'"),
                    owedSign * d.open, 0.005)
            << "the account statement";
        // The picker offers what is not settled, and the desk and the bank propose its open
        // amount; nothing of the cash discount counts as paid.
        db::Query q_szamla(td.db1, "q_szamla");
        finance::SearchOpenInvoices(q_szamla, {.Tipus = d.type, .UgyfelKod = d.customer});
        std::optional<finance::SettledDocument> offered;
        for (; !q_szamla.Eof(); q_szamla.Next())
            if (text::trim(q_szamla.FieldByName("BIZONYLAT").AsString()) == doc)
                offered = finance::ReadSettledDocument(q_szamla);
        EXPECT_EQ(offered.has_value(), std::string(d.mark) != "T") << "the picker";
        if (offered) {
            const bool receipt = std::string(d.type) != "KE-";
            std::optional<finance::CashDocType> type;
            for (const finance::CashDocType& t : finance::CashDocTypes(td, receipt))
                if (t.Kod == d.type) type = t;
            ASSERT_TRUE(type) << "the desk settles " << d.type;
            const finance::DocumentProposal proposal =
                finance::ProposeForDocument(P, *type, *offered, desk);
            EXPECT_NEAR(core::ParseNumber(proposal.Ertek), d.open, 0.005)
                << "the desk's proposal " << proposal.Ertek;
        }
        const finance::BankDocumentFigures bank = finance::BankDocumentFiguresOf(P, d.type, doc);
        EXPECT_NEAR(bank.Open, d.open, 0.005) << "the bank's proposal";
    }
    // The discounted euro invoice: nothing of its discount is "already paid" before the payment
    // but 1 244.60 was paid.
    EXPECT_NEAR(finance::BankDocumentFiguresOf(P, "EBD", september.euroDiscount).PaidSoFar, 1244.60,
                0.005);

    // Delta's balance documents are offered to a later offsetting with their open amounts.
    Sums offered;
    for (const auto side : {finance::OffsetSide::Debit, finance::OffsetSide::Credit})
        for (const finance::OffsetLine& line : finance::OfferedDocuments(P, side, "S000002", "HUF"))
            offered[line.Doc.Tipus] +=
                side == finance::OffsetSide::Debit ? line.Doc.Brutto : -line.Doc.Brutto;
    // Delta's January receipt and its return stay open beside them.
    EXPECT_EQ(offered, (Sums{{"BBK", -25400}, {"KE+", 2320}, {"KE-", -1890}, {"SBK", 5080}}))
        << "the offsetting's offer";

    // Per customer: the notice, the credit-limit list and the entry's debt panel.
    finance::LetterSelection today;
    today.Date = today.Today = core::TodayText();
    finance::BalanceNotices notices(td);
    ASSERT_TRUE(notices.Build(today));
    // Every customer given a credit limit, as the customer master writes it (a plain column of
    // the master data, which no routine of the logic writes).
    db::Statement limit(td.db1, "update UGYFEL set HITELKERET = 1000000 where VEVO = 'I'");
    limit.execute();
    finance::CreditLimitList limits(td);
    limits.Build();
    for (const auto& [customer, owed] : owedWithSeptember()) {
        SCOPED_TRACE(customer);
        EXPECT_NEAR(number("select EGYENLEG from " + limits.WorkTable() + " where KOD = '" +
                           customer + "'"),
                    owed, 0.5)
            << "the credit-limit list";
        EXPECT_NEAR(documents::CustomerDebtsOf(td, customer, {}).total, owed, 0.5)
            << "the debt panel";
    }
    EXPECT_NEAR(number("select sum(KIADAS) from " + notices.NoticeWorkTable() +
                       " where UGYFELKOD = 'S000002'"),
                kDeltaOwes, 0.005)
        << "the balance notice";

    // The overpayments keep no discount; the cash version's voucher took the 7 700 open.
    EXPECT_EQ(column("select cast(ERTEK as integer) || ' ' || cast(SCONTO as integer) from "
                     "PENZUGY where FBIZONYLAT in ('" +
                     september.overpaidAtDesk + "', '" + september.overpaidByBank + "')"),
              (std::vector<std::string>{"8000 0", "8000 0"}));
    EXPECT_EQ(column("select cast(ERTEK as integer) from PENZUGY where PTIPUS = 'PP+' and "
                     "FBIZONYLAT = '" +
                     september.cashVersion + "'"),
              std::vector<std::string>{"7700"});
    // The cash book's file states what moved through the forint desk for the euro invoice.
    test::TempDir folder;
    exchange::NtaxFilters filters;
    filters.performedFrom = day("09.01");
    filters.performedTo = day("09.30");
    exchange::KontirExport kontir(td);
    ASSERT_GT(kontir.Select(filters, true), 0);
    const exchange::KontirFiles files = kontir.WriteCash(folder.path().string());
    pugi::xml_document doc;
    const std::string xml = test::readBytes(files.xml);
    ASSERT_TRUE(
        doc.load_buffer(xml.data(), xml.size(), pugi::parse_default, pugi::encoding_latin1));
    const std::string euroNumber =
        column("select SZAMLASZAM from FORGFEJ where TIPUS = 'EBD' and BIZONYLAT = '" +
               september.euroDiscount + "'")
            .at(0);
    double euroCash = 0;
    for (const pugi::xpath_node& n : doc.select_nodes("//kontirozas"))
        if (std::string(n.node().child_value("hiv_bizszam")) == euroNumber) {
            std::string value = n.node().child_value("brutto");
            std::replace(value.begin(), value.end(), ',', '.');
            euroCash += std::stod(value);
        }
    EXPECT_NEAR(euroCash, 497840, 0.5) << "the Kontír cash file";
}

// The history holds what it says: the active headers per type (the cancelled invoice and its
// storno among the EBN, the invoiced delivery note retired), no draft left under a temporary
// number, every counter drawn from 1, the receipt's cost spread, the series draft.
TEST_F(CrossCheckTest, TheHistoryHoldsItsDocuments) {
    EXPECT_EQ(
        column("select TIPUS || ' ' || count(*) from FORGFEJ where AKTIV = 'I' group by "
               "TIPUS order by TIPUS"),
        (std::vector<std::string>{"BBK 9", "BBR 1", "BBS 2", "EB0 1", "EBD 2", "EBE 3", "EBN 19",
                                  "EBS 1", "KE- 1", "ML- 1", "MR+ 1", "MR- 1", "SBK 1", "VBN 3"}));
    // The freight spread onto the receipt's line: 500 a piece on its 19 000.
    EXPECT_EQ(column("select cast(PLUSKTG as integer) || ' ' || cast(NETTOAR as integer) from "
                     "FORGSOR where TIPUS = 'BBK' and BIZONYLAT = '" +
                     history.costReceipt + "'"),
              (std::vector<std::string>{"500 19500"}));
    // The series draft: Kovács's March invoice again under series 2, nothing of it numbered.
    EXPECT_EQ(column("select UGYFELKOD || ' ' || cast(NETTOERT as integer) || ' ' || PROJECT "
                     "from FORGFEJ where TIPUS = 'EB0' and BIZONYLAT = '" +
                     history.seriesDraft + "'"),
              (std::vector<std::string>{"V000003 11000 2"}));
    EXPECT_EQ(number("select count(*) from FORGFEJ where BIZONYLAT starting with 'TR'"), 0);
    EXPECT_EQ(column("select STORNOJEL from FORGFEJ where TIPUS = 'EBN' and BIZONYLAT in ('" +
                     history.febBeta + "', '" + history.febBetaStorno + "') order by STORNOJEL"),
              (std::vector<std::string>{"S", "X"}));
    EXPECT_EQ(number("select count(*) from FORGFEJ where TIPUS = 'EBN' and BIZONYLAT = '" +
                     history.febAlfa + "'"),
              2);
}

// ---- August (storedhistory's august()): what a storno restores. After a document and its storno
// every figure and mark stands as if neither had been stored; a document something still stands
// on is not cancelled.

namespace {

class StornoRestoresTest : public CrossCheckTest {
  protected:
    // B001 in warehouse 1: the book's quantity and value, and the quantity on hand.
    std::vector<std::string> b001() {
        return column(
            "select cast(ZAROMENNY as integer) || ' ' || cast(ZAROERT as integer) || ' ' || "
            "cast(RAKTARON as integer) from KESZLET where ARUKOD = 'B001' and RAKTAR = '1'");
    }
    // Kovács's invoice of 4 B001 at 750 (3 000 / 810 at 27 %) stored on this copy in August, its
    // credit note to 3 (-750 / -203) and the credit note's storno, through the program's routines.
    struct CreditNoteChain {
        std::string invoice, creditNote, storno;
    };
    CreditNoteChain cancelledCreditNote() {
        test::StoredDocuments stored(td);
        CreditNoteChain chain;
        test::EntryHeader header;
        header.customer = "V000003";
        header.date = day("08.03");
        chain.invoice = stored.store(header, {{.article = "B001", .quantity = 4, .price = 750}});
        chain.creditNote = stored.correct("EBN", chain.invoice, 10, "3", day("08.05"));
        chain.storno = stored.storno("EBN", chain.creditNote);
        EXPECT_FALSE(chain.storno.empty());
        return chain;
    }
    // What the storno of the document writes: its number, NoDocNumber when refused.
    std::string cancel(const std::string& type, const std::string& number) {
        std::string made;
        core::StornoDocument(td, type, number, nullptr, core::StornoQuestion::Ask, "",
                             core::StornoPeriodCheck::Skip, 1, made);
        return made;
    }
};

}  // namespace

// ---- May to July (storedhistory's advances()), worked out by hand. An advance counts once, in
// its own month at its lines' rate; a final invoice as its sale less the advance it deducts, at
// the advance's rate and, in forints, at the advance's own exchange rate:
//   May:  Béta's advance of 105 000 for 5 % goods: 100 000 / 5 000; Alfa's advance of 254 EUR
//         for 27 % goods at 392.1234: 200 / 54 EUR, in forints the euros at the rate,
//         78 425 / 21 175;
//         Kovács's cash invoice at 5 %: 1 000 / 50.
//   June: Alfa's advance of 127 000 for 27 % goods: 100 000 / 27 000; Béta's final invoice of
//         4 x 100 000 at 5 % less the May advance (300 000 / 15 000) and 200 000 / 54 000 at
//         27 %; Alfa's euro final invoice of 500 EUR at 395.5678 (197 784 / 53 402) less the
//         May advance's 78 425 / 21 175: 119 359 / 32 227.
//   July: Alfa's final invoice of 300 000 / 81 000 less the June advance: 200 000 / 54 000.
namespace {

const std::map<std::string, Sums> kAdvanceMonths = {
    {"05", {{"5 net", 101000}, {"5 VAT", 5050}, {"27 net", 78425}, {"27 VAT", 21175}}},
    {"06", {{"5 net", 300000}, {"5 VAT", 15000}, {"27 net", 419359}, {"27 VAT", 113227}}},
    {"07", {{"27 net", 200000}, {"27 VAT", 54000}}}};

// A month's figures with the rates written as a file writes them.
Sums advanceMonth(const std::string& month, const std::map<std::string, std::string>& labels) {
    Sums out;
    for (const auto& [key, figure] : kAdvanceMonths.at(month)) {
        const std::string rate = key.substr(0, key.find(' '));
        const auto label = labels.find(rate);
        out[(label == labels.end() ? rate : label->second) + key.substr(key.find(' '))] = figure;
    }
    return out;
}
// The month's net and VAT over its rates.
double advanceMonthTotal(const std::string& month, const std::string& figure) {
    double all = 0;
    for (const auto& [key, value] : kAdvanceMonths.at(month))
        if (key.ends_with(figure)) all += value;
    return all;
}

class AdvanceCrossCheckTest : public CrossCheckTest {
  protected:
    // The bookkeeper's journal code of the customer invoices takes the advance invoices and the
    // foreign-currency invoices too.
    void customerCode(const std::string& alias) {
        exec("UPDATE SZ_NTAXKOD SET FELTETEL = '" + alias +
             "TIPUS IN (''EBN'', ''VBN'', ''EBD'', ''EBE'')' WHERE KOD = 'V1'");
    }
    // The VAT listing of the customer side over the VAT months: net and VAT per rate.
    Sums vatListing(const std::string& from, const std::string& to) {
        taxreporting::AfalistaChoices choices;
        choices.From = history.year + "." + from;
        choices.To = history.year + "." + to;
        for (const taxreporting::AfalistaType& type : taxreporting::AfalistaTypes(td))
            if (type.Customer) choices.Types.push_back(type.Code);
        taxreporting::AfalistaWorkTable work(td);
        EXPECT_TRUE(work.Compute(choices));
        db::Query q(td.db1);
        work.Open(q);
        Sums out;
        for (; !q.Eof(); q.Next()) {
            const std::string rate = q.FieldByName("AFAKULCS").AsString();
            out[rate + " net"] += q.FieldByName("ALAP").AsFloat();
            out[rate + " VAT"] += q.FieldByName("AFA").AsFloat();
        }
        return out;
    }
    exchange::NtaxFilters month(const std::string& m) {
        exchange::NtaxFilters filters;
        filters.issuedFrom = day(m + ".01");
        filters.issuedTo = day(m + ".31");
        filters.skipHandedOver = false;
        return filters;
    }
    static double amount(std::string value) {
        std::replace(value.begin(), value.end(), ',', '.');
        return std::stod(value);
    }
    std::string invoiceNumber(const std::string& type, const std::string& number) {
        return column("select SZAMLASZAM from FORGFEJ where TIPUS = '" + type +
                      "' and BIZONYLAT = '" + number + "' and AKTIV = 'I'")
            .at(0);
    }
};

}  // namespace

// Kovács's invoice of 4 B001 at 750 (average 600), its credit note to 3 cancelled: the invoice's
// line is no longer marked replaced, and the FIFO lists, the book stock (as posted and as rebuilt),
// the book-stock list and the warehouse stock list see the 4 sold. B001 in warehouse 1: 72 at the
// end of April less 4 = 68, at 600 = 40 800; on hand the same.
TEST_F(StornoRestoresTest, ACancelledCreditNoteGivesTheInvoiceLineBack) {
    const CreditNoteChain chain = cancelledCreditNote();
    EXPECT_EQ(column("select coalesce(HELYESBITO, '-') from FORGSOR where TIPUS = 'EBN' and "
                     "BIZONYLAT = '" +
                     chain.invoice + "'"),
              (std::vector<std::string>{"-"}));

    stock::FifoFilter filter;
    filter.dateFrom = day("01.01");
    filter.dateTo = day("12.31");
    stock::FifoState fifo;
    stock::ComputeFifo(td, fifo, stock::ReadFifoTypeLists(td), filter);
    EXPECT_EQ(column("select TIPUS || ' ' || BIZONYLAT || ' ' || ARUKOD || ' ' || "
                     "cast(MENNYISEG as integer) || ' ' || cast(NETTOERT as integer) || ' ' || "
                     "cast(BESZ_ERT as integer) from " +
                     fifo.salesTable + " where BIZONYLAT in ('" + chain.invoice + "', '" +
                     chain.creditNote + "', '" + chain.storno + "')"),
              (std::vector<std::string>{"EBN " + chain.invoice + " B001 4 3000 2400"}))
        << "the FIFO sales of August";

    EXPECT_EQ(b001(), (std::vector<std::string>{"68 40800 68"})) << "as posted";
    stock::RebuildBookStock(td, "B001", "B001", "1", "", "KESZLET", "", "");
    EXPECT_EQ(b001(), (std::vector<std::string>{"68 40800 68"})) << "rebuilt";
    stock::RebuildBookStock(td, "", "", "", "", "KESZLET", "", "");
    EXPECT_EQ(b001(), (std::vector<std::string>{"68 40800 68"})) << "all rebuilt";

    stock::BookStockState state;
    stock::BookStockRequest request;
    request.current = false;
    request.filter.dateFrom = day("01.01");
    request.filter.dateTo = day("12.31");
    stock::ComputeBookStock(td, state, request);
    EXPECT_EQ(column("select cast(ZAROMENNY as integer) || ' ' || cast(ZAROERT as integer) from " +
                     state.table + " where ARUKOD = 'B001' and RAKTAR = '1'"),
              (std::vector<std::string>{"68 40800"}))
        << "the book-stock list";

    reports::RkeszlistaFilter list;
    db::Query q(td.db1);
    reports::AssignStockListStatement(q, reports::RkeszlistaStatement(list, core::TodayText()));
    q.Open();
    double listed = 0;
    for (; !q.Eof(); q.Next())
        if (q.FieldByName("KOD").AsString() == "B001" && q.FieldByName("RAKTAR").AsString() == "1")
            listed += q.FieldByName("ERTEK").AsFloat();
    EXPECT_NEAR(listed, 40800, 0.5) << "the warehouse stock list";
}

// A document something still stands on is not cancelled: Béta's January invoice while its
// credit note stands, Alfa's while its return stands, Alfa's June advance while the July final
// invoice deducts it. The message names what to cancel first; no number is drawn, no row
// written, the document stays as it was.
TEST_F(StornoRestoresTest, AnInvoiceWithAStandingCorrectionOrReturnIsNotCancelled) {
    const struct {
        std::string type, invoice, standing, words;
    } cases[] = {
        {"EBN", history.janBeta, history.creditNote, "helyesbítő számlát stornózza"},
        {"EBN", history.janAlfa, history.customerReturn, "visszárut stornózza"},
        {"EBE", history.junAdvance27, history.julFinal, "végszámlát stornózza"},
    };
    const auto counters = [this] {
        return column(
            "select FAJTA || ' ' || EV || ' ' || TELEPHELY || ' ' || coalesce(UTOLSO, 0) from "
            "SORSZAM order by 1");
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.invoice);
        messages.clear();
        const double headers = number("select count(*) from FORGFEJ");
        const double lines = number("select count(*) from FORGSOR");
        const double items = number("select count(*) from PENZUGY");
        const std::vector<std::string> drawn = counters();
        EXPECT_EQ(cancel(c.type, c.invoice), core::NoDocNumber);
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_NE(messages[0].find(c.standing), std::string::npos) << messages[0];
        EXPECT_NE(messages[0].find(c.words), std::string::npos) << messages[0];
        EXPECT_EQ(number("select count(*) from FORGFEJ"), headers);
        EXPECT_EQ(number("select count(*) from FORGSOR"), lines);
        EXPECT_EQ(number("select count(*) from PENZUGY"), items);
        EXPECT_EQ(counters(), drawn);
        EXPECT_EQ(column("select STORNOJEL from FORGFEJ where TIPUS = '" + c.type +
                         "' and BIZONYLAT = '" + c.invoice + "'"),
                  (std::vector<std::string>{"N"}));
    }
    // Once the final invoice is cancelled, the 127 000 it deducted is the advance's again (none
    // of it used), and the advance may go.
    const auto used = [this] {
        return number("select ELOLEGBESZ from FORGFEJ where TIPUS = 'EBE' and BIZONYLAT = '" +
                      history.junAdvance27 + "' and AKTIV = 'I'");
    };
    EXPECT_NEAR(used(), 127000, 0.005);
    ASSERT_NE(cancel("EBN", history.julFinal), core::NoDocNumber);
    EXPECT_NEAR(used(), 0, 0.005);
    EXPECT_NE(cancel("EBE", history.junAdvance27), core::NoDocNumber);
    // Once the credit note is cancelled the invoice may go, and B002 in warehouse 1 stands as
    // without either: 20 in the book at the end of April (18 on hand, the open note's 2 gone),
    // the credit note's 1 taken back by its storno, the invoice's 4 back by its own.
    ASSERT_NE(cancel("EBN", history.creditNote), core::NoDocNumber);
    ASSERT_NE(cancel("EBN", history.janBeta), core::NoDocNumber);
    EXPECT_EQ(column("select cast(ZAROMENNY as integer) || ' ' || cast(RAKTARON as integer) from "
                     "KESZLET where ARUKOD = 'B002' and RAKTAR = '1'"),
              (std::vector<std::string>{"23 21"}));
}

// Two workstations: this one cancels Kovács's invoice of 4 B001 while another has started a
// credit note or a return of it (its start passed before the storno's checks). The storno holds
// the invoice's header rows until it commits; the other's store waits for them, reads the
// invoice cancelled and is refused with the storno mark's reason (its draft line, which waited
// for the storno's stock rows, goes in once the storno has committed). Nothing stands on the
// cancelled invoice, its line is not marked replaced, and B001 in warehouse 1 stands as without
// either: 72 in the book and on hand, at 600.
TEST_F(StornoRestoresTest, ACreditNoteOrReturnStartedElsewhereIsRefusedOnceTheInvoiceIsCancelled) {
    core::Td other;
    db::ConnectionSettings settings = td.db1.settings();
    settings.lockTimeoutSeconds = 30;
    other.db1.setSettings(settings);
    other.db1.connect();
    test::SettleHistorySession(other);

    // Both workstations talk to the user from their own thread.
    std::mutex saying;
    std::vector<std::string> told;
    const core::MessageSinkInstallation sink([&](const std::string& text) {
        const std::lock_guard<std::mutex> hold(saying);
        told.push_back(text);
    });
    const core::ChoiceAskerInstallation asker(
        [&](const std::string& text, int, const core::TmsgButtons&) {
            const std::lock_guard<std::mutex> hold(saying);
            told.push_back(text);
            return text.starts_with("Nyomtatjuk") ? 1 : 0;
        });

    using Elsewhere =
        std::function<std::string(const std::string& invoice, const std::function<void()>&)>;
    const std::pair<const char*, Elsewhere> cases[] = {
        {"a credit note",
         [&](const std::string& invoice, const std::function<void()>& signal) {
             return test::StoreCorrection(other, "EBN", invoice, 10, "3", day("08.05"), signal);
         }},
        {"a return",
         [&](const std::string& invoice, const std::function<void()>& signal) {
             try {
                 return test::StoreReturnOfLines(other, "EBN", invoice, "VNAGYKER", {{10, 1}},
                                                 day("08.05"), {}, signal);
             } catch (const std::runtime_error&) {
                 return std::string();
             }
         }},
    };
    for (const auto& [name, storeElsewhere] : cases) {
        SCOPED_TRACE(name);
        told.clear();
        test::StoredDocuments stored(td);
        test::EntryHeader header;
        header.customer = "V000003";
        header.date = day("08.03");
        const std::string invoice =
            stored.store(header, {{.article = "B001", .quantity = 4, .price = 750}});

        std::promise<void> started;
        std::atomic<bool> signalled{false};
        const auto signal = [&] {
            if (!signalled.exchange(true)) started.set_value();
        };
        std::thread elsewhere;
        std::string stored_elsewhere = "-";
        std::exception_ptr failure;
        std::string cancelled;
        core::StornoDocument(td, "EBN", invoice, nullptr, core::StornoQuestion::Ask, "",
                             core::StornoPeriodCheck::Skip, 1, cancelled, [&] {
                                 elsewhere = std::thread([&] {
                                     try {
                                         stored_elsewhere = storeElsewhere(invoice, signal);
                                     } catch (...) {
                                         failure = std::current_exception();
                                     }
                                     signal();
                                 });
                                 started.get_future().wait();
                                 // The other's line goes in right after its start: let it wait
                                 // for the stock rows the storno holds, so that the storno's
                                 // commit ends its wait.
                                 std::this_thread::sleep_for(std::chrono::milliseconds(500));
                             });
        ASSERT_TRUE(elsewhere.joinable());
        elsewhere.join();
        if (failure) {
            try {
                std::rethrow_exception(failure);
            } catch (const std::exception& e) {
                FAIL() << "the other workstation's store: " << e.what();
            }
        }
        EXPECT_NE(cancelled, core::NoDocNumber);
        EXPECT_EQ(stored_elsewhere, "") << "stored on the cancelled invoice";
        EXPECT_TRUE(std::any_of(told.begin(), told.end(), [](const std::string& text) {
            return text.find("stornójele") != std::string::npos;
        })) << "the refusal; told: " << ::testing::PrintToString(told);
        EXPECT_EQ(number("select count(*) from FORGFEJ where ALAPBIZSZ = '" + invoice +
                         "' and TIPUS <> 'EBN'") +
                      number("select count(*) from FORGFEJ where TIPUS = 'EBN' and ALAPBIZSZ = '" +
                             invoice + "' and HELYESBITO = 'H'"),
                  0);
        EXPECT_EQ(column("select coalesce(HELYESBITO, '-') from FORGSOR where TIPUS = 'EBN' and "
                         "BIZONYLAT = '" +
                         invoice + "'"),
                  (std::vector<std::string>{"-"}));
        EXPECT_EQ(b001(), (std::vector<std::string>{"72 43200 72"}));
    }
}

// Two workstations the other way round: the other one stores a credit note of the invoice while
// this one's storno asks the user, after its first check. The storno reads the credit note in
// its transaction and is refused naming it; nothing of it is written.
TEST_F(StornoRestoresTest, AStornoAskedWhileACreditNoteIsStoredElsewhereIsRefused) {
    test::StoredDocuments stored(td);
    test::EntryHeader header;
    header.customer = "V000003";
    header.date = day("08.03");
    const std::string invoice =
        stored.store(header, {{.article = "B001", .quantity = 4, .price = 750}});
    core::Td other;
    other.db1.setSettings(td.db1.settings());
    other.db1.connect();
    test::SettleHistorySession(other);

    std::vector<std::string> told;
    std::string creditNote;
    const core::MessageSinkInstallation sink([&](const std::string& text) { told.push_back(text); });
    const core::ChoiceAskerInstallation asker(
        [&](const std::string& text, int, const core::TmsgButtons&) {
            told.push_back(text);
            if (text.find("Stornózza a bizonylatot?") != std::string::npos)
                creditNote = test::StoreCorrection(other, "EBN", invoice, 10, "3", day("08.05"));
            return 0;
        });
    const double headers = number("select count(*) from FORGFEJ");
    EXPECT_EQ(cancel("EBN", invoice), core::NoDocNumber);
    ASSERT_FALSE(creditNote.empty());
    EXPECT_TRUE(std::any_of(told.begin(), told.end(), [&](const std::string& text) {
        return text.find("helyesbítő számlát stornózza") != std::string::npos &&
               text.find(creditNote) != std::string::npos;
    })) << "the storno's refusal";
    EXPECT_EQ(number("select count(*) from FORGFEJ"), headers + 1) << "the credit note alone";
    EXPECT_EQ(column("select distinct STORNOJEL from FORGFEJ where TIPUS = 'EBN' and BIZONYLAT "
                     "in ('" + invoice + "', '" + creditNote + "')"),
              (std::vector<std::string>{"N"}));
}

// Gamma's receipt of 4 A002 at 19 000 with 2 000 of freight spread onto it, cancelled: the
// storno carries the spread, so the receipt (76 000 / 20 520 the supplier's) and its storno
// (-76 000 / -20 520) net to nothing in the supplier VAT listing, and the Győr warehouse holds
// only March's receipt: 4 at 19 500.
TEST_F(StornoRestoresTest, ACancelledReceiptWithSpreadCostsNetsToNothing) {
    EXPECT_EQ(column("select cast(PLUSKTG as integer) || ' ' || cast(NETTOAR as integer) from "
                     "FORGSOR where TIPUS = 'BBK' and BIZONYLAT = '" +
                     history.augCostReceiptStorno + "'"),
              (std::vector<std::string>{"500 19500"}));
    const VatListing listing = supplierVatListing(".08", ".08");
    const std::string receipt = history.augCostReceipt + " 27",
                      storno = history.augCostReceiptStorno + " 27",
                      invoice = history.augNoteInvoice + " 27",
                      invoiceStorno = history.augNoteInvoiceStorno + " 27";
    // Delta's invoice of its delivery note (2 A001 at 3 500) and its storno beside them.
    expectSums(listing.documents,
               {{receipt + " net", 76000},
                {receipt + " VAT", 20520},
                {storno + " net", -76000},
                {storno + " VAT", -20520},
                {invoice + " net", 7000},
                {invoice + " VAT", 1890},
                {invoiceStorno + " net", -7000},
                {invoiceStorno + " VAT", -1890}},
               "the supplier VAT listing of August");
    EXPECT_EQ(column("select cast(ZAROMENNY as integer) || ' ' || cast(ZAROERT as integer) || ' ' "
                     "|| cast(RAKTARON as integer) from KESZLET where ARUKOD = 'A002' and RAKTAR "
                     "= '2'"),
              (std::vector<std::string>{"4 78000 4"}));
}

// Alfa's invoice of 127 000, 20 000 of it paid at the desk, cancelled: the 20 000 is owed back to
// Alfa on every finance reader until it is paid back, and the desk and the bank take the refund
// against the cancelled invoice. The history paid it back at the desk: 0 everywhere. With that
// voucher cancelled, -20 000 everywhere (the bank's "paid so far" 20 000, the invoice's gross
// settled by its storno); paid back by bank, 0 again.
TEST_F(StornoRestoresTest, WhatACancelledInvoiceOwesBackShowsUntilItIsPaidBack) {
    const std::string& invoice = history.augPaidInvoice;
    const double elsewhere = kOwedNowInForints.at("V000001");
    const auto readers = [&] {
        Sums got;
        finance::TP P(td);
        // The balance notice and the reminder: the invoice's open amount.
        finance::LetterSelection letter;
        letter.Date = letter.Today = core::TodayText();
        letter.CustomerCode = "V000001";
        for (const auto& [kind, reader] :
             {std::pair{finance::LetterKind::Notice, "the balance notice"},
              std::pair{finance::LetterKind::Reminder, "the reminder"}}) {
            finance::LetterRun letters(td, kind);
            letters.Build(letter);
            got[reader] = number("select coalesce(sum(KIADAS), 0) from " + letters.WorkTable() +
                                 " where BIZONYLAT = '" + invoice + "'");
        }
        // The financial-balance forecast of the year's end, itemised.
        finance::FinancialBalance balance(P);
        const finance::BalanceOutcome forecast =
            balance.Build({history.year + ".12.31", true, core::TodayText()});
        got["the forecast"] = number("select coalesce(sum(ERTEK), 0) from " + forecast.Table +
                                     " where SORREND = '500' and MEGNEVEZES = 'EBN " + invoice +
                                     "'");
        // The picker offers it while it owes back, and the desk proposes the refund.
        db::Query q_szamla(td.db1, "q_szamla");
        finance::SearchOpenInvoices(q_szamla, {.Tipus = "EBN", .UgyfelKod = "V000001"});
        got["the picker"] = 0;
        got["the desk's proposal"] = 0;
        for (; !q_szamla.Eof(); q_szamla.Next()) {
            if (text::trim(q_szamla.FieldByName("BIZONYLAT").AsString()) != invoice) continue;
            got["the picker"] = q_szamla.FieldByName("BRUTTO").AsFloat() -
                                q_szamla.FieldByName("KIEGYENLITES").AsFloat();
            for (const bool receipt : {false, true})
                for (const finance::CashDocType& t : finance::CashDocTypes(td, receipt))
                    if (t.Kod == "EBN" && got["the desk's proposal"] == 0)
                    got["the desk's proposal"] = core::ParseNumber(
                        finance::ProposeForDocument(P, t, finance::ReadSettledDocument(q_szamla),
                                                    finance::OfferedCashDesks(td).front())
                            .Ertek);
        }
        const finance::BankDocumentFigures bank = finance::BankDocumentFiguresOf(P, "EBN", invoice);
        got["the bank's proposal"] = bank.Open;
        got["the bank's paid so far"] = -bank.PaidSoFar;
        // The offsetting offers it on the side its open amount falls on.
        got["the offsetting"] = 0;
        for (const auto side : {finance::OffsetSide::Debit, finance::OffsetSide::Credit})
            for (const finance::OffsetLine& line :
                 finance::OfferedDocuments(P, side, "V000001", "HUF"))
                if (line.Doc.Bizonylat == invoice)
                    got["the offsetting"] +=
                        side == finance::OffsetSide::Debit ? line.Doc.Brutto : -line.Doc.Brutto;
        got["the open balance"] = core::OpenBalance(td, "EBN", invoice, false, true);
        finance::AccountStatement statement(td);
        finance::StatementSelection all;
        all.StateChoice = 4;
        statement.Build(all);
        got["the account statement"] =
            number("select coalesce(sum(PTARTOZAS), 0) from " + statement.StatementWorkTable() +
                   " where SORREND in ('A', 'C') and BIZONYLAT = '" + invoice + "'");
        finance::CreditLimitList limits(td);
        limits.Build();
        got["the credit-limit list"] =
            number("select EGYENLEG from " + limits.WorkTable() + " where KOD = 'V000001'") -
            elsewhere;
        double daysA = 0, daysB = 0, owed = 0;
        core::CustomerOverdueSums(td, "V000001", daysA, daysB, owed, true);
        got["the debt panel"] = owed - elsewhere;
        return got;
    };
    const auto everywhere = [](double owed) {
        Sums all;
        for (const char* reader :
             {"the open balance", "the account statement", "the credit-limit list",
              "the debt panel", "the balance notice", "the reminder", "the forecast",
              "the picker", "the desk's proposal", "the bank's proposal", "the bank's paid so far",
              "the offsetting"})
            all[reader] = owed;
        return all;
    };
    const auto expectOwed = [&](double owed, const std::string& when) {
        const Sums got = readers();
        for (const auto& [reader, figure] : everywhere(owed))
            EXPECT_NEAR(got.at(reader), figure, 0.5) << reader << " " << when;
    };
    expectOwed(0, "paid back at the desk");

    finance::TP P(td);
    ASSERT_FALSE(test::StornoCashVoucherOf(P, finance::OfferedCashDesks(td).front(), "PP-",
                                           history.augRefund)
                     .empty());
    expectOwed(-20000, "with the refund cancelled");

    test::StoreBankItem(P, "EBN", invoice, 20000, day("08.28"), "3", false);
    expectOwed(0, "paid back by bank");
}

// Delta's order of 5 A001, 2 received on a delivery note made from it, the note invoiced; the
// invoice cancelled, then the note. The invoice's storno opened the note again without moving the
// goods (else the note's own storno would have been refused), the note's storno made the order
// whole: one version of 5, nothing of it received. A001 in warehouse 1 as without them: 43 on
// hand and in the book, nothing received uninvoiced, 5 on order.
TEST_F(StornoRestoresTest, ADocumentMadeFromOthersGivesThemBackWhenCancelled) {
    EXPECT_EQ(column("select VERZIO || ' ' || AKTIV || ' ' || STORNOJEL from FORGFEJ where TIPUS "
                     "= 'BBR' and BIZONYLAT = '" +
                     history.augOrder + "'"),
              (std::vector<std::string>{"1 I N"}));
    EXPECT_EQ(column("select ARUKOD || ' ' || cast(MENNYISEG as integer) || ' ' || AKTIV from "
                     "FORGSOR where TIPUS = 'BBR' and BIZONYLAT = '" +
                     history.augOrder + "'"),
              (std::vector<std::string>{"A001 5 I"}));
    EXPECT_EQ(column("select SORS || ' ' || STORNOJEL from FORGFEJ where TIPUS = 'BBS' and "
                     "BIZONYLAT = '" +
                     history.augOrderNote + "'"),
              (std::vector<std::string>{"Visszaaktiválva X"}));
    EXPECT_EQ(column("select cast(RAKTARON as integer) || ' ' || cast(ZAROMENNY as integer) || ' ' "
                     "|| cast(coalesce(IDEGEN, 0) as integer) || ' ' || "
                     "cast(coalesce(SZ_RENDELT, 0) as integer) from KESZLET where ARUKOD = "
                     "'A001' and RAKTAR = '1'"),
              (std::vector<std::string>{"43 43 0 5"}));
}

// A storno's line is the cancelled line in every column but its key and the marks of a
// transmission: the receipt with its spread freight, the credit note with its reversal and
// replacement marks, the invoice paid in part.
TEST_F(StornoRestoresTest, AStornoLineCopiesEveryColumnOfTheCancelledLine) {
    std::string columns;
    for (const std::string& name :
         column("select trim(RDB$FIELD_NAME) from RDB$RELATION_FIELDS where RDB$RELATION_NAME = "
                "'FORGSOR' order by RDB$FIELD_POSITION"))
        if (name != "BIZONYLAT" && name != "ATAD" && name != "TKULD" && name != "KULDID")
            columns += (columns.empty() ? "" : " || '|' || ") + std::string("coalesce(cast(") +
                       name + " as varchar(60)), '-')";
    const CreditNoteChain chain = cancelledCreditNote();
    const std::pair<std::string, std::pair<std::string, std::string>> pairs[] = {
        {"BBK", {history.augCostReceipt, history.augCostReceiptStorno}},
        {"EBN", {chain.creditNote, chain.storno}},
        {"EBN", {history.augPaidInvoice, history.augPaidStorno}},
    };
    for (const auto& [type, numbers] : pairs) {
        // An empty column and a zero one state the same figure.
        const auto lines = [&](const std::string& number) {
            std::vector<std::string> read;
            for (const std::string& line :
                 column("select " + columns + " from FORGSOR where TIPUS = '" + type +
                        "' and BIZONYLAT = '" + number + "' order by TETELSOR")) {
                std::string kept, field;
                std::istringstream fields(line);
                while (std::getline(fields, field, '|')) {
                    char* end = nullptr;
                    const double value = std::strtod(field.c_str(), &end);
                    const bool none = field.empty() || field == "-" ||
                                      (end != field.c_str() && *end == '\0' && value == 0);
                    kept += (none ? std::string() : field) + "|";
                }
                read.push_back(kept);
            }
            return read;
        };
        EXPECT_FALSE(lines(numbers.first).empty()) << numbers.first;
        EXPECT_EQ(lines(numbers.second), lines(numbers.first)) << type << " " << numbers.first;
    }
}

// The VAT listing states each month of May to July per rate as the hand figures; the VAT return
// of each month states the listing's figures in thousands (its VAT the difference of the
// year-to-date thousands), so the two agree per rate.
TEST_F(AdvanceCrossCheckTest, EachAdvanceIsTaxedOnceInTheVatListingAndTheVatReturn) {
    exec(
        "INSERT INTO SZ_ADOASZLA (NTIPUS, KOD, ASZLA, ALAPAZON, AFAAZON) VALUES "
        "('VE', '27', '467', '0031C', '0032C')");
    exec(
        "INSERT INTO SZ_ADOASZLA (NTIPUS, KOD, ASZLA, ALAPAZON, AFAAZON) VALUES "
        "('VE', '5', '467', '0027C', '0028C')");
    const std::string y = history.year;
    std::string before = "04";
    for (const auto& [m, figures] : kAdvanceMonths) {
        SCOPED_TRACE(m);
        const Sums listed = vatListing(m, m);
        expectSums(listed, figures, "the VAT listing of the month");
        const Sums soFar = vatListing("01", m), earlier = vatListing("01", before);
        Sums want;
        for (const char* rate : {"5", "27"}) {
            const auto of = [&](const Sums& s, const std::string& key) {
                const auto found = s.find(key);
                return found == s.end() ? 0.0 : found->second;
            };
            const auto thousands = [](double v) { return std::round(v / 1000); };
            const std::string r = rate;
            if (of(listed, r + " net") == 0) continue;
            want[r + " base"] = thousands(of(listed, r + " net"));
            want[r + " VAT"] =
                thousands(of(soFar, r + " VAT")) - thousands(of(earlier, r + " VAT"));
        }
        Sums got;
        for (const taxreporting::CodeAmounts& c :
             taxreporting::ComputeReturn65Amounts(td, y, y + "." + m, y + "." + m).Sales) {
            got[c.Code + " base"] = static_cast<double>(c.Base);
            got[c.Code + " VAT"] = static_cast<double>(c.Vat.value_or(0));
        }
        expectSums(got, want, "the VAT return of the month");
        before = m;
    }
}

// Each bookkeeping file of a month of May to July states the month's hand figures: Kontír and
// NOVITAX per rate, KONYVELES its VAT per rate and its net, RLB the net and VAT of its records.
TEST_F(AdvanceCrossCheckTest, EveryBookkeepingFileStatesEachAdvanceOnce) {
    customerCode("FORGFEJ.");
    exec(
        "UPDATE UGYFEL SET KONYVKOD = 100 + CAST(SUBSTRING(KOD FROM 7 FOR 1) AS INTEGER) "
        "WHERE KOD IN ('V000001', 'V000002', 'V000003')");
    exec("UPDATE SZ_ADO SET NTAXKOD = 'A7', NTAXSZAZ = '27' WHERE KOD = '27'");
    exec("UPDATE SZ_ADO SET NTAXKOD = 'A5', NTAXSZAZ = '05' WHERE KOD = '5'");
    for (const auto& [m, figures] : kAdvanceMonths) {
        SCOPED_TRACE(m);
        // Kontír: each posting's net and VAT under its rate, signed by its side.
        {
            test::TempDir folder;
            exchange::KontirExport kontir(td);
            ASSERT_GT(kontir.Select(month(m), false), 0);
            const exchange::KontirFiles files = kontir.WriteInvoices(folder.path().string());
            pugi::xml_document doc;
            const std::string xml = test::readBytes(files.xml);
            ASSERT_TRUE(doc.load_buffer(xml.data(), xml.size(), pugi::parse_default,
                                        pugi::encoding_latin1));
            Sums got;
            for (const pugi::xpath_node& n : doc.select_nodes("//kontirozas")) {
                const pugi::xml_node k = n.node();
                const double sign = std::string(k.child_value("afaszamla_jellege")) == "T" ? -1 : 1;
                const std::string rate = k.child_value("afaszazalek");
                got[rate + " net"] += sign * amount(k.child_value("netto"));
                got[rate + " VAT"] += sign * amount(k.child_value("afaertek"));
            }
            expectSums(got, advanceMonth(m, {{"27", "27,00"}, {"5", "5,00"}}), "Kontír");
        }
        // NOVITAX: a posting per rate (its sign, rate at 17, net at 21), a header per document
        // (its VAT at 107).
        {
            test::TempDir folder;
            exchange::NovitaxExport novitax(td);
            ASSERT_EQ(novitax.Run(folder.path().string(), month(m)).outcome,
                      exchange::NovitaxResult::Outcome::Written);
            std::istringstream lines(test::readBytes(folder.path() / "SZAMLA.TXT"));
            Sums net;
            double vat = 0;
            for (std::string line; std::getline(lines, line);) {
                if (!line.empty() && line.back() == '\r') line.pop_back();
                if (line.size() == 141) vat += std::stod(line.substr(107, 10));
                if (line.size() != 117) continue;
                net[line.substr(17, 2) + " net"] +=
                    (line[0] == '-' ? -1 : 1) * std::stod(line.substr(21, 10));
            }
            novitax.Finish();
            Sums want;
            for (const auto& [key, figure] : advanceMonth(m, {{"5", "05"}}))
                if (key.ends_with("net")) want[key] = figure;
            expectSums(net, want, "NOVITAX");
            EXPECT_NEAR(vat, advanceMonthTotal(m, "VAT"), 0.5) << "NOVITAX";
        }
        // RLB: the records' net and VAT.
        {
            test::TempDir dir;
            test::makeRlbTemplate(dir / "minta.dbf");
            exchange::RlbAtadas(td, dir.path().string(), month(m));
            Sums got;
            for (const std::string& line :
                 test::describeDbf((dir / exchange::RlbFileName).string())) {
                if (line.rfind("value|", 0) != 0) continue;
                const auto a = line.find('|', 6), b = line.find('|', a + 1);
                const std::string name = line.substr(a + 1, b - a - 1);
                if (name == "NETTO1") got["net"] += std::stod(line.substr(b + 1));
                if (name == "AFA1") got["VAT"] += std::stod(line.substr(b + 1));
            }
            expectSums(got,
                       {{"net", advanceMonthTotal(m, "net")}, {"VAT", advanceMonthTotal(m, "VAT")}},
                       "RLB");
        }
    }
}

// KONYVELES over each month: the customer sheet's net rows and its VAT rows per rate.
TEST_F(AdvanceCrossCheckTest, TheKonyvelesWorkbookStatesEachAdvanceOnce) {
    customerCode("F.");
    exec("UPDATE SZ_NTAXKOD SET FELTETEL = 'F.TIPUS = ''BBK''' WHERE KOD = 'S1'");
    exec("UPDATE SZ_NTAXKOD SET FELTETEL = 'P.PENZTARKOD = ''1''' WHERE KOD = 'P1'");
    exec("INSERT INTO SZ_ADOASZLA (NTIPUS, KOD, ASZLA) VALUES ('VE', '27', '467')");
    exec("INSERT INTO SZ_ADOASZLA (NTIPUS, KOD, ASZLA) VALUES ('VE', '5', '467')");
    core::Td::OpenQueryParams(td.q_ceg, {"mikortol"}, false, {core::TodayText()});
    for (const auto& [m, figures] : kAdvanceMonths) {
        SCOPED_TRACE(m);
        test::TempDir folder;
        exchange::KonyvelesSettings settings;
        settings.folder = folder.path().string() + "/";
        settings.from = day(m + ".01");
        settings.to = day(m + ".31");
        settings.standardVatCode = "27";
        const exchange::KonyvelesResult result = exchange::KonyvelesAtadas(td, settings);
        ASSERT_FALSE(result.file.empty());
        std::map<std::string, double> sideOf;
        std::vector<std::vector<std::string>> cells;
        const auto sheets = test::sheetsOf(result.file);
        for (const std::string& row : sheets.at("Vevő")) {
            std::vector<std::string> c;
            std::istringstream in(row);
            for (std::string cell; std::getline(in, cell, ';');) c.push_back(cell);
            if (c.size() < 17 || c[0] == "s:TIPUS") continue;
            if (c[12] != "s:A") sideOf[c[0] + c[1]] = c[12] == "s:K" ? -1 : 1;
            cells.push_back(c);
        }
        Sums got;
        for (const std::vector<std::string>& c : cells) {
            const double side = sideOf.at(c[0] + c[1]);
            got[c[12] == "s:A" ? c[16].substr(2) + " VAT" : "net"] += side * std::stod(c[10]);
        }
        Sums want;
        for (const auto& [key, figure] : figures)
            if (key.ends_with("VAT")) want[key] = figure;
        want["net"] = advanceMonthTotal(m, "net");
        expectSums(got, want, "KONYVELES");
    }
}

// Kontír cash: Kovács's 5 % cash invoice paid at the desk (1 050) is posted at 5 %: 1 000 / 50.
TEST_F(AdvanceCrossCheckTest, TheKontirCashFileSplitsAPaymentAtThePaidDocumentsRate) {
    // The desk's journal code posts the VAT of what it receives.
    exec("UPDATE SZ_NTAXKOD SET ASZLA = '467' WHERE KOD = 'P1'");
    test::TempDir folder;
    exchange::NtaxFilters filters;
    filters.performedFrom = day("05.01");
    filters.performedTo = day("05.31");
    exchange::KontirExport kontir(td);
    ASSERT_GT(kontir.Select(filters, true), 0);
    const exchange::KontirFiles files = kontir.WriteCash(folder.path().string());
    pugi::xml_document doc;
    const std::string xml = test::readBytes(files.xml);
    ASSERT_TRUE(
        doc.load_buffer(xml.data(), xml.size(), pugi::parse_default, pugi::encoding_latin1));
    Sums got;
    for (const pugi::xpath_node& n : doc.select_nodes("//kontirozas")) {
        const pugi::xml_node k = n.node();
        if (k.child_value("hiv_bizszam") != invoiceNumber("EBN", history.mayCash5)) continue;
        const std::string rate = k.child_value("afaszazalek");
        got[rate + " gross"] += amount(k.child_value("brutto"));
        got[rate + " net"] += amount(k.child_value("netto"));
        got[rate + " VAT"] += amount(k.child_value("afaertek"));
    }
    expectSums(got, {{"5,00 gross", 1050}, {"5,00 net", 1000}, {"5,00 VAT", 50}},
               "the Kontír cash XML");
    std::istringstream records(test::readBytes(files.text));
    Sums text;
    std::string rate, invoice;
    for (std::string line; std::getline(records, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const auto value = [&line] { return line.substr(line.find_first_not_of(' ', 13)); };
        if (line.rfind("^field S35", 0) == 0) invoice = value();
        if (line.rfind("^field S55", 0) == 0) rate = value();
        if (line.rfind("^field S65", 0) == 0 && invoice == invoiceNumber("EBN", history.mayCash5))
            text[rate + " net"] += amount(value());
        if (line.rfind("^field S70", 0) == 0 && invoice == invoiceNumber("EBN", history.mayCash5))
            text[rate + " VAT"] += amount(value());
    }
    expectSums(text, {{"5 net", 1000}, {"5 VAT", 50}}, "the Kontír cash text file");
}

// The online-invoice file of each document of May to July validates against the schema; its
// summary per rate is the sum of its lines, and its totals are the stored header's: an advance
// invoice's net and VAT, a final invoice's less those of the advance it deducts.
TEST_F(AdvanceCrossCheckTest, EveryOnlineInvoiceFileOfTheAdvancesIsSound) {
    test::TempDir dir;
    std::filesystem::create_directories(dir / "work");
    std::filesystem::create_directories(dir / "nav");
    td.WorkPath = core::AddTrailingBackslash((dir / "work").string());
    taxreporting::CreateOnlineReportJournal(td);
    exec("DELETE FROM NAVONLINE");
    exec("INSERT INTO NAVONLINE (DATUMTOL, AFAHATAR, XML_PATH) VALUES ('2020.01.01', 100000, '" +
         (dir / "nav").string() + "')");
    td.db1.reconnect();
    const auto header = [&](const std::string& type, const std::string& doc) {
        const std::string where = " from FORGFEJ where TIPUS = '" + type + "' and BIZONYLAT = '" +
                                  doc + "' and AKTIV = 'I'";
        return std::pair{number("select NETTOFT" + where),
                         number("select BRUTTOFT - NETTOFT" + where)};
    };
    struct Case {
        std::string type, number, advance;  // the advance it deducts (EBE), if any
    };
    for (const Case& c :
         {Case{"EBE", history.mayAdvance5, ""}, Case{"EBE", history.mayEuroAdvance, ""},
          Case{"EBN", history.mayCash5, ""}, Case{"EBE", history.junAdvance27, ""},
          Case{"EBN", history.junFinal, history.mayAdvance5},
          Case{"EBD", history.junEuroFinal, history.mayEuroAdvance},
          Case{"EBN", history.julFinal, history.junAdvance27}}) {
        SCOPED_TRACE(c.type + " " + c.number);
        taxreporting::WriteOnlineInvoiceXml(td, c.type, c.number, 1, false);
        const auto file =
            dir / "nav" /
            taxreporting::OnlineInvoiceFileName("CREATE", invoiceNumber(c.type, c.number));
        const test::XsdResult valid =
            test::validateAgainstXsd(file, test::taxSchemaFolder() / "invoiceData.xsd");
        EXPECT_TRUE(valid.valid) << valid.errors;
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_file(file.c_str())) << file;
        const auto rateOf = [](const pugi::xml_node& r) {
            return std::string(r.child_value("vatPercentage"));
        };
        Sums lines, summary;
        for (const pugi::xpath_node& n : doc.select_nodes("//lineAmountsNormal")) {
            const pugi::xml_node a = n.node();
            const std::string rate = rateOf(a.child("lineVatRate"));
            lines[rate + " net"] +=
                std::stod(a.child("lineNetAmountData").child_value("lineNetAmountHUF"));
            lines[rate + " VAT"] +=
                std::stod(a.child("lineVatData").child_value("lineVatAmountHUF"));
        }
        for (const pugi::xpath_node& n : doc.select_nodes("//summaryByVatRate")) {
            const pugi::xml_node r = n.node();
            const std::string rate = rateOf(r.child("vatRate"));
            summary[rate + " net"] +=
                std::stod(r.child("vatRateNetData").child_value("vatRateNetAmountHUF"));
            summary[rate + " VAT"] +=
                std::stod(r.child("vatRateVatData").child_value("vatRateVatAmountHUF"));
        }
        expectSums(summary, lines, "the summary against the lines");
        auto [net, vat] = header(c.type, c.number);
        if (!c.advance.empty()) {
            const auto [advanceNet, advanceVat] = header("EBE", c.advance);
            net -= advanceNet;
            vat -= advanceVat;
        }
        const pugi::xml_node s = doc.select_node("//summaryNormal").node();
        EXPECT_NEAR(std::stod(s.child_value("invoiceNetAmountHUF")), net, 0.5);
        EXPECT_NEAR(std::stod(s.child_value("invoiceVatAmountHUF")), vat, 0.5);
    }
}
