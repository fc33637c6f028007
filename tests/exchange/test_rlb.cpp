// The hand-over of sales invoices into the bookkeeping program's dBase file on the demo
// database: the records read back by dbfread against golden values, the active versions
// only, and a failed run that leaves the previous file, the marks and the counter alone.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <stdexcept>

#include "core/financeservices.h"
#include "datfixture.h"
#include "exchange/rlb.h"
#include "exportfixture.h"
#include "finance/bankfel.h"
#include "finance/pdat.h"
#include "platform/db/statement.h"
#include "platform/dbf/dbf.h"
#include "platform/text/numparse.h"
#include "storedinvoice.h"
#include "storedvoucher.h"
#include "tempdir.h"

namespace zerib::test {
namespace {

namespace fs = std::filesystem;
using Record = std::map<std::string, std::string>;  // field, the value as Python shows it

// A sales invoice of Alfa's of November, stored through the entry store: issued on the 5th,
// performed on the 4th, due on the 20th, its address as the header takes it from the customer.
struct Sale {
    double net = 1000;          // one line at 27 %
    std::string payMode = "2";  // by transfer
    // The gross of an advance invoice of October this invoice settles; 0: none.
    double advance = 0;
    bool exempt = false;  // one line of a VAT-exempt service in place of the 27 % one
    std::string name = "Alfa Építő Kft.";
    std::string issued = "2026.11.05";
};

class RlbTest : public TdFixture {
  protected:
    RlbTest() {
        exec("UPDATE UGYFEL SET ID = 4711 WHERE KOD = 'V000001'");
        exec("UPDATE SZ_FIZMOD SET KONYVKOD = '3' WHERE KOD = '2'");
        // The delivery service sold exempt of VAT.
        exec("UPDATE ARU SET AFAKULCS = 'AM' WHERE KOD = 'S001'");
        savedBalance_ = core::OpenBalanceService();
        finance::RegisterOpenBalance(P);
        filters.issuedFrom = "2026.11.01";
        filters.issuedTo = "2026.11.30";
    }
    ~RlbTest() override { core::OpenBalanceService() = savedBalance_; }

    // The bookkeeping program's empty template, with its types and widths.
    void makeTemplate(const char* name, dbf::Type paymentType = dbf::Type::Numeric) {
        makeRlbTemplate(dir / name, paymentType);
    }
    // The stored invoice's number.
    std::string sale(const Sale& s) {
        std::string advance;
        if (s.advance != 0) {
            // The advance invoice of October, paid by bank before the final invoice settles it.
            advance = docs.store(
                {.type = "EBE", .date = "2026.10.20", .columns = {{"ELOLEG", amount(s.advance)}}},
                {});
            paidByBank("EBE", advance, s.advance, "2026.10.22");
        }
        StoredInvoice invoice{.issued = s.issued,
                              .due = "2026.11.20",
                              .price = s.net,
                              .quantity = s.exempt ? 0.0 : 1.0,
                              .payMode = s.payMode};
        invoice.beforeStore = [&](EntryStore& entry) {
            entry.set("TELJKELT", "2026.11.04");
            entry.set("UGYFELNEV", s.name);
            TakeCustomerAddress(td, entry);
            if (!advance.empty()) {
                entry.set("ELOLEG", amount(s.advance));
                entry.set("MOZGASKOD", "EBE");
                entry.set("ELOLEGEK", advance + ",");
            }
            if (s.exempt) entry.pricedLine("S001", 1, s.net);
        };
        return StoreInvoice(td, invoice);
    }
    static std::string amount(double value) {
        return std::to_string(static_cast<long long>(value));
    }
    // A bank item of statement 1 paying the invoice's gross; the statement's number.
    std::string paidByBank(const std::string& type, const std::string& number, double gross,
                           const std::string& date) {
        finance::BankEntry e;
        e.Receipt = true;
        e.PBizonylat = "1";
        e.FTipus = type;
        e.FBizonylat = number;
        e.SzamlaSzam = invoiceNumber(number, type);
        e.BankKod = "1";
        e.BankDevizanem = "HUF";
        e.TeljKelt = date;
        e.Devizanem = "HUF";
        e.Ertek = amount(gross);
        e.Brutto = amount(gross);
        e.UgyfelKod = "V000001";
        e.UgyfelNev = "Alfa Építő Kft.";
        const core::CollectedErrors errors = finance::CheckBankItem(P, e);
        EXPECT_TRUE(errors.lines().empty()) << errors.lines().front();
        return finance::StoreBankItem(P, e, std::nullopt).PBizonylat;
    }
    // The invoice number the store gave the document.
    std::string invoiceNumber(const std::string& number, const std::string& type = "EBN") {
        return column("SELECT SZAMLASZAM FROM FORGFEJ WHERE TIPUS = '" + type +
                      "' AND BIZONYLAT = '" + number + "' AND AKTIV = 'I'")
            .at(0);
    }
    // The vouchers the finance keeps of the invoice, oldest first.
    std::vector<std::string> vouchersOf(const std::string& number) {
        return column("SELECT PBIZONYLAT FROM PENZUGY WHERE FTIPUS = 'EBN' AND FBIZONYLAT = '" +
                      number + "' ORDER BY TELJKELT, PBIZONYLAT");
    }
    // The records of the written file by their BIZSZAM.
    std::map<std::string, Record> written() {
        std::map<int, Record> rows;
        for (const std::string& line : describeDbf((dir / exchange::RlbFileName).string())) {
            if (line.rfind("value|", 0) != 0) continue;
            const auto a = line.find('|', 6), b = line.find('|', a + 1);
            rows[std::stoi(line.substr(6, a - 6))][line.substr(a + 1, b - a - 1)] =
                line.substr(b + 1);
        }
        std::map<std::string, Record> out;
        for (auto& [i, r] : rows) out[r["BIZSZAM"]] = r;
        return out;
    }
    std::string counterValue() {
        const auto v = column("SELECT UTOLSO FROM SORSZAM WHERE FAJTA = 'KONYVATAD'");
        return v.empty() ? "" : v.front();
    }

    TempDir dir;
    exchange::NtaxFilters filters;
    StoredDocuments docs{td};
    finance::TP P{td};

  private:
    core::OpenBalanceRoutine savedBalance_;
};

// A document's VAT slots from its amounts per rate: a rate with VAT under key 11, one without
// under 5; rates beyond the template's slots add up in its last; nothing under 5.
TEST(RlbRules, VatSlots) {
    const auto amounts = [](std::vector<core::RateAmounts> rates) {
        core::DocumentAmounts a;
        a.found = true;
        a.rates = std::move(rates);
        return a;
    };
    const core::RateAmounts at27{.code = "27", .rate = 0.27, .net = 10000, .vat = 2700};
    const core::RateAmounts at5{.code = "5", .rate = 0.05, .net = 300000, .vat = 15000};
    const core::RateAmounts exempt{.code = "AM", .rate = 0, .net = 5000, .vat = 0};
    const core::RateAmounts returned{.code = "27", .rate = 0.27, .net = -1575, .vat = -425};
    struct Case {
        std::vector<core::RateAmounts> rates;
        std::size_t slotCount;
        std::vector<exchange::RlbVat> expected;
    };
    for (const Case& c : {
             Case{{at27}, 1, {{11, 10000, 2700}}},
             Case{{exempt}, 1, {{5, 5000, 0}}},
             Case{{returned}, 1, {{11, -1575, -425}}},
             Case{{}, 1, {{5, 0, 0}}},
             Case{{at5, at27}, 2, {{11, 300000, 15000}, {11, 10000, 2700}}},
             Case{{exempt, at27}, 1, {{11, 15000, 2700}}},
             Case{{at5, exempt, at27}, 2, {{11, 300000, 15000}, {11, 15000, 2700}}},
         })
        EXPECT_EQ(exchange::RlbVatSlots(amounts(c.rates), c.slotCount), c.expected)
            << c.rates.size() << " rates into " << c.slotCount;
}

TEST_F(RlbTest, EachInvoiceOfThePeriodBecomesItsGoldenRecord) {
    makeTemplate("minta.dbf");
    const std::string longName = "Árvíztűrő Tükörfúrógép Kereskedelmi Kft. Győr";  // 45 characters
    // Net, VAT and gross as the store totals them at 27 %; a final invoice states its sale less
    // the advance it deducts, at the advance's rate (figures worked by hand in the table below).
    const std::string plain = sale({.net = 10000});
    // Paid in cash: the desk's automatic voucher of the issue day settles it.
    const std::string cash = sale({.net = 5000, .payMode = "1", .exempt = true});
    const std::string advanced = sale({.net = 20000, .advance = 12700});
    const std::string partlyAdvanced = sale({.net = 4000, .advance = 3080});
    const std::string wholeAdvance = sale({.net = 10000, .advance = 12700});
    const std::string atDesk = sale({.name = longName});
    const std::string first =
        StoreCashPayment(P, {.invoice = atDesk, .value = 500, .date = "2026.11.10"});
    const std::string last =
        StoreCashPayment(P, {.invoice = atDesk, .value = 770, .date = "2026.11.21"});
    const std::string byBank = sale({});
    const std::string statement = paidByBank("EBN", byBank, 1270, "2026.11.12");
    // Cancelled by the storno routine: the pair settles it, nothing was paid on it. Its storno
    // is dated today, outside the period.
    const std::string cancelled = sale({});
    docs.storno("EBN", cancelled);
    // Not selected: a supplier invoice, a document still in entry under its temporary number,
    // an invoice of another month.
    docs.store({.type = "BBK", .customer = "S000001", .date = "2026.11.05"}, {{"A001", 1, 3500}});
    ASSERT_EQ(LeftInEntry(td, "2026.11.05", 1000).rfind("TR", 0), 0u);
    sale({.issued = "2026.12.01"});

    ASSERT_EQ(vouchersOf(cash).size(), 1u);
    EXPECT_EQ(vouchersOf(atDesk), (std::vector<std::string>{first, last}));
    EXPECT_EQ(vouchersOf(cancelled), std::vector<std::string>{});

    exchange::RlbAtadas(td, dir.path().string(), filters);
    const std::string path = (dir / exchange::RlbFileName).string();
    ASSERT_EQ(messages, std::vector<std::string>{"A file:" + path + " elkészült"});

    const Record common = {{"KONYVEL", "True"},
                           {"KELT", "'2026-11-05'"},
                           {"DATUM", "'2026-11-04'"},
                           {"FIZHAT", "'2026-11-20'"},
                           {"PARTKOD", "4711"},
                           {"CEGNEV", "'Alfa Építő Kft.'"},
                           {"IRSZAM", "'1111'"},
                           {"VAROS", "'Budapest'"},
                           {"CIM", "'Bartók Béla út 12.'"},
                           {"SZOVEG", "'Értékesítés árbevétele'"},
                           {"ADOSZAM", "'23456787-2-41'"},
                           {"AFADAT", "'2026-11-04'"},
                           {"KIEGY", "False"},
                           {"PENZKOD", "''"},
                           {"KIEGYBIZ", "''"},
                           {"KIEGYDAT", "None"},
                           {"FIZMOD", "3"}};
    struct Golden {
        std::string number;
        Record differs;
    };
    const std::vector<Golden> golden = {
        {plain, {{"AFAKOD1", "11"}, {"NETTO1", "10000"}, {"AFA1", "2700"}}},
        // Exempt: no VAT; the cash mode has no bookkeeping code of its own and goes as 2.
        {cash,
         {{"AFAKOD1", "5"},
          {"NETTO1", "5000"},
          {"AFA1", "0"},
          {"FIZMOD", "2"},
          {"KIEGY", "True"},
          {"PENZKOD", "'P'"},
          {"KIEGYBIZ", "'" + vouchersOf(cash).front() + "'"},
          {"KIEGYDAT", "'2026-11-05'"}}},
        // A sale of 20 000 / 5 400 less the advance of 12 700 at 27 %: 10 000 / 2 700.
        {advanced, {{"AFAKOD1", "11"}, {"NETTO1", "10000"}, {"AFA1", "2700"}}},
        // 4 000 / 1 080 less 3 080 at 27 % (2 425 / 655): 1 575 / 425.
        {partlyAdvanced, {{"AFAKOD1", "11"}, {"NETTO1", "1575"}, {"AFA1", "425"}}},
        // 12 700 - 12 700 = 0.
        {wholeAdvance, {{"AFAKOD1", "5"}, {"NETTO1", "0"}, {"AFA1", "0"}}},
        // Paid at the desk in two: the later voucher settles it.
        {atDesk,
         {{"AFAKOD1", "11"},
          {"NETTO1", "1000"},
          {"AFA1", "270"},
          {"CEGNEV", "'Árvíztűrő Tükörfúrógép Kereskedelmi Kft.'"},
          {"KIEGY", "True"},
          {"PENZKOD", "'P'"},
          {"KIEGYBIZ", "'" + last + "'"},
          {"KIEGYDAT", "'2026-11-21'"}}},
        {byBank,
         {{"AFAKOD1", "11"},
          {"NETTO1", "1000"},
          {"AFA1", "270"},
          {"KIEGY", "True"},
          {"PENZKOD", "'B'"},
          {"KIEGYBIZ", "'" + statement + "'"},
          {"KIEGYDAT", "'2026-11-12'"}}},
        // Settled by its storno, nothing paid: not settled in the file.
        {cancelled, {{"AFAKOD1", "11"}, {"NETTO1", "1000"}, {"AFA1", "270"}}},
    };
    const std::map<std::string, Record> records = written();
    ASSERT_EQ(records.size(), golden.size());
    for (const Golden& g : golden) {
        SCOPED_TRACE(g.number);
        Record expected = common;
        expected["BIZSZAM"] = "'" + invoiceNumber(g.number) + "'";
        for (const auto& [field, value] : g.differs) expected[field] = value;
        const auto found = records.find(expected["BIZSZAM"]);
        ASSERT_NE(found, records.end());
        EXPECT_EQ(found->second, expected);
    }
    // The texts went in the template's code page; the selected documents carry the number.
    const std::vector<std::string> facts = describeDbf(path);
    EXPECT_NE(std::find(facts.begin(), facts.end(), "encoding|cp1250"), facts.end());
    EXPECT_EQ(column("SELECT COUNT(*) FROM FORGFEJ WHERE ATAD = 1"), std::vector<std::string>{"8"});
    EXPECT_EQ(counterValue(), "1");
}

TEST_F(RlbTest, OnlyTheActiveVersionIsHandedOverAndMarked) {
    makeTemplate("MINTA.DBF", dbf::Type::Character);
    // 1 000 by transfer, stored again as 2 x 1 000.
    const std::string number = sale({});
    StoreSecondVersion(td, number, "2026.11.05", "2026.11.20", 2, 1000);
    exchange::RlbAtadas(td, dir.path().string(), filters);
    const std::map<std::string, Record> records = written();
    ASSERT_EQ(records.size(), 1u);
    const Record& record = records.at("'" + invoiceNumber(number) + "'");
    EXPECT_EQ(record.at("NETTO1"), "2000");
    // The payment method's bookkeeping code in a text field.
    EXPECT_EQ(record.at("FIZMOD"), "'3'");
    EXPECT_EQ(column("SELECT COALESCE(ATAD, 0) FROM FORGFEJ ORDER BY VERZIO"),
              (std::vector<std::string>{"0", "1"}));
}

// An invoice stored through the entry store and cancelled by the storno routine: the storno is
// handed over with the invoice's amounts turned, so that the pair sums to nothing.
TEST_F(RlbTest, AStornoPairSumsToNothing) {
    makeTemplate("MINTA.DBF");
    docs.storno("EBN", docs.store({.date = "2026.11.05"}, {{"A001", 2, 5000}}));
    filters.issuedTo = "2026.12.31";
    exchange::RlbAtadas(td, dir.path().string(), filters);
    std::vector<std::string> figures;
    for (const auto& [number, record] : written())
        figures.push_back(record.at("NETTO1") + " " + record.at("AFA1"));
    std::sort(figures.begin(), figures.end());
    EXPECT_EQ(figures, (std::vector<std::string>{"-10000 -2700", "10000 2700"}));
}

TEST_F(RlbTest, AFailedRunLeavesThePreviousFileTheMarksAndTheCounter) {
    makeTemplate("minta.dbf");
    sale({.net = 10000});
    exchange::RlbAtadas(td, dir.path().string(), filters);
    const fs::path file = dir / exchange::RlbFileName;
    const std::string before = readBytes(file);
    ASSERT_FALSE(before.empty());
    ASSERT_EQ(counterValue(), "1");

    struct Case {
        const char* name;
        const char* issued;  // the period of the run: the day its documents are issued
        // Stores a good invoice first, then the one that stops the run.
        std::function<void()> setUp;
        std::function<void()> run;
    };
    const Case cases[] = {
        {"a performance date that is no date", "2026.11.06",
         [&] {
             sale({.net = 5000, .issued = "2026.11.06"});
             const std::string bad = sale({.net = 5000, .issued = "2026.11.06"});
             // The entry refuses a date that is none, so no routine stores one; an older
             // release's import could leave it.
             exec("UPDATE FORGFEJ SET TELJKELT = '2026.13.45' WHERE BIZONYLAT = '" + bad + "'");
         },
         [&] {
             EXPECT_THROW(exchange::RlbAtadas(td, dir.path().string(), filters),
                          text::ConversionError);
         }},
        {"a number too large for its field", "2026.11.07",
         [&] {
             sale({.net = 5000, .issued = "2026.11.07"});
             sale({.net = 1e13, .issued = "2026.11.07"});
         },
         [&] {
             EXPECT_THROW(exchange::RlbAtadas(td, dir.path().string(), filters), dbf::TableError);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        filters.issuedFrom = filters.issuedTo = c.issued;
        std::vector<std::string> marks =
            column("SELECT COALESCE(ATAD, 0) FROM FORGFEJ ORDER BY BIZONYLAT");
        c.setUp();
        c.run();
        EXPECT_EQ(readBytes(file), before);
        marks.insert(marks.end(), {"0", "0"});
        EXPECT_EQ(column("SELECT COALESCE(ATAD, 0) FROM FORGFEJ ORDER BY BIZONYLAT"), marks);
        EXPECT_EQ(counterValue(), "1");
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir.path()))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, (std::vector<std::string>{"KSZLAKET.DBF", "minta.dbf"}));
    }
}

}  // namespace
}  // namespace zerib::test
