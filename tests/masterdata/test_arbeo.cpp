#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "datfixture.h"
#include "masterdata/arbeo.h"
#include "masterdata/arbeoar.h"
#include "platform/db/errors.h"
#include "platform/sheet/worksheet.h"
#include "tempdir.h"
#include "xlsformula.h"

using namespace zerib;
using namespace zerib::masterdata;

namespace {

sheet::Worksheet workbook(const std::string& name) {
    return sheet::Worksheet::openFirst(std::string(ZERIB_MASTERDATA_FIXTURES) + "/" + name);
}

// Lines of a log from the first that starts with a row number, without the closing summary.
std::vector<std::string> rowLines(const std::vector<std::string>& lines) {
    std::vector<std::string> out;
    for (const std::string& line : lines)
        if (!line.empty() && line[0] >= '0' && line[0] <= '9') out.push_back(line);
    return out;
}

class PriceImportTest : public test::TdFixture {
  protected:
    PriceImportTest() {
        exec(
            "INSERT INTO SZ_ACSOP1 (KOD, NEV, ARRES, ARRESK, ENGEDMENY) VALUES "
            "('TG', 'Teszt', 25, 40, 5)");
        exec("INSERT INTO SZ_UGYCSOP (KOD, NEV) VALUES ('ALFA', 'Alfa')");
        article("TE1", "Meglévő", "TG", "SUP-X", "5");
        article("TD1", "Kettős egy", "TG", "SUP-1", "27");
        article("TD2", "Kettős kettő", "TG", "SUP-1", "27");
    }
    void article(const std::string& code, const std::string& name, const std::string& group,
                 const std::string& supplierCode, const std::string& vat) {
        exec("INSERT INTO ARU (KOD, NEV, AKTIV, CSOPORT1, SZKOD, AFAKULCS, JELOLES) VALUES ('" +
             code + "', '" + name + "', 'I', '" + group + "', '" + supplierCode + "', '" + vat +
             "', 'RÉGI')");
    }
    void price(const std::string& code, const std::string& day, const std::string& group,
               const std::string& values) {
        exec(
            "INSERT INTO AR (ARUKOD, MIKORTOL, UGYFEL, BESZLISTA, ENGEDMENY, BESZAR, ELADAR, "
            "ELADARB, ELADAR2, ELADARK, ELADARKB, ELADARDEV, DEVIZANEM) VALUES ('" +
            code + "', '" + day + "', '" + group + "', " + values + ")");
    }
    // The article rows section of the workbook: codes in A, names in B, groups in C and D,
    // list prices in E.
    PriceImportInput rowsInput() {
        PriceImportInput in;
        in.File = "arbeo_rows.xlsx";
        in.Day = "2024.06.01";
        in.SupplierCurrency = "HUF";
        in.PurchaseCurrency = "HUF";
        in.Columns.kod = "A";
        in.Columns.nev = "B";
        in.Columns.csoport1 = "C";
        in.Columns.afocsop = "D";
        in.Columns.beszlista = "E";
        in.DiscountText = "10";
        return in;
    }
    PriceImportInput pricesInput() {
        PriceImportInput in;
        in.File = "arbeo_prices.xlsx";
        in.Day = "2024.06.01";
        in.SupplierCurrency = "HUF";
        in.PurchaseCurrency = "HUF";
        in.Columns.kod = "A";
        in.Columns.beszlista = "B";
        in.DiscountText = "10";
        in.NewArticles = false;
        return in;
    }
    void run(const PriceImportInput& in, bool apply) {
        log = {};
        counters = {};
        RunPriceImport(td, in, ReadImportCompany(td), workbook(in.File), apply, log, counters);
    }
    std::string priceRow(const std::string& code, const std::string& group = "AKÁRKI") {
        const std::vector<std::string> rows = column(
            "SELECT DEVIZANEM || ' ' || CAST(BESZLISTA AS INTEGER) || ' ' || "
            "CAST(BESZAR AS INTEGER) || ' ' || CAST(ELADAR AS INTEGER) || ' ' || "
            "CAST(ELADARB AS INTEGER) || ' ' || CAST(ELADARK AS INTEGER) || ' ' || "
            "CAST(ELADARKB AS INTEGER) || ' ' || CAST(COALESCE(ELADAR2, 0) AS INTEGER) || ' ' || "
            "CAST(COALESCE(ELADARDEV, 0) AS INTEGER) || ' ' || COALESCE(EDEVIZANEM, '') FROM AR "
            "WHERE "
            "ARUKOD = '" +
            code + "' AND MIKORTOL = '2024.06.01' AND UGYFEL = '" + group + "'");
        return rows.empty() ? "" : rows.front();
    }

    PriceImportLog log;
    PriceImportCounters counters;
};

}  // namespace

TEST_F(PriceImportTest, RowsOfTheUsedRangeAreIdentifiedCreatedAndLogged) {
    // TE1 is a service sold by the kilogram, no longer in sale.
    exec("UPDATE ARU SET JELLEG = 'S', M_EGYSEG = 'KG', AKTIV = 'N' WHERE KOD = 'TE1'");
    const std::vector<std::string> articlesBefore = column("SELECT KOD FROM ARU ORDER BY KOD");
    PriceImportInput in = rowsInput();
    in.NewArticleGroup = "TG";
    in.NewArticleCustomsCode = "8471";
    in.NewArticleCustomsName = "VTSZ";
    struct Case {
        bool apply;
        std::vector<std::string> bad;
    };
    const Case cases[] = {
        // A check writes nothing, so every new article is also missing from the master.
        {false,
         {"2: Új termék: TI1", "2: Kód nincs a törzsben: TI1", "4: Új termék: TI2",
          "4: Kód nincs a törzsben: TI2", "5: túl hosszú kód: TÚLHOSSZÚ-KÓD-123456",
          "5: Kód nincs a törzsben: TÚLHOSSZÚ-KÓD-123456", "6: nincs megnevezés az új cikkhez: TI3",
          "6: Kód nincs a törzsben: TI3", "7: Új termék: TI5", "7: Kód nincs a törzsben: TI5",
          "9: módosult termék: TE1", "120: Új termék: TI4", "120: Kód nincs a törzsben: TI4"}},
        {true,
         {"2: Új termék: TI1", "4: Új termék: TI2", "5: túl hosszú kód: TÚLHOSSZÚ-KÓD-123456",
          "5: Kód nincs a törzsben: TÚLHOSSZÚ-KÓD-123456", "6: nincs megnevezés az új cikkhez: TI3",
          "6: Kód nincs a törzsben: TI3", "7: Új termék: TI5", "9: módosult termék: TE1",
          "120: Új termék: TI4"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.apply);
        run(in, c.apply);
        EXPECT_EQ(rowLines(log.Bad), c.bad);
        EXPECT_EQ(counters.Total, 119);  // rows 2 to 120, empty codes too
        EXPECT_EQ(counters.NewArticles, 4);
        EXPECT_EQ(counters.ModifiedArticles, 1);
        EXPECT_EQ(log.Bad.front().rfind("Adatbeolvasás indult:", 0), 0u);
        EXPECT_EQ(log.Ok[2], "Szállító: ");
        EXPECT_EQ(log.Ok[3], "Indítás: kód=A2");
        EXPECT_EQ(log.Ok[4], "Kulcsmező=KOD = az áru kódja");
        if (!c.apply) {
            EXPECT_EQ(counters.Errors, 8);
            EXPECT_EQ(counters.Priced, 1);
            EXPECT_EQ(counters.NewPrices, 1);
            EXPECT_EQ(column("SELECT KOD FROM ARU ORDER BY KOD"), articlesBefore);
            EXPECT_TRUE(column("SELECT KOD FROM SZ_ACSOP1 WHERE KOD LIKE 'IG%'").empty());
            EXPECT_TRUE(column("SELECT ARUKOD FROM AR WHERE MIKORTOL = '2024.06.01'").empty());
        }
    }
    EXPECT_EQ(counters.Errors, 4);
    EXPECT_EQ(counters.Priced, 5);
    EXPECT_EQ(log.Ok.back(), "új ár=5, módosult ár=0");
    EXPECT_EQ(log.Ok[log.Ok.size() - 3], "Összes tétel=119, beolvasva=5, hibás=4");
    // The groups were created once, with the row's main group.
    EXPECT_EQ(column("SELECT KOD || ' ' || NEV || ' ' || CSOPORT || ' ' || KSHNEV FROM "
                     "SZ_ACSOP1 WHERE KOD LIKE 'IG%' ORDER BY KOD"),
              (std::vector<std::string>{"IG1 IG1 IM VTSZ", "IG2 IG2 IM VTSZ"}));
    EXPECT_EQ(column("SELECT NEV FROM ARU WHERE KOD = 'TI2'"),
              std::vector<std::string>{"Őszibarack Őszibarack Őszibarack Őszibarack Ősziba"});
    EXPECT_EQ(column("SELECT KOD || NEV FROM SZ_AFOCSOP WHERE KOD = 'IM'"),
              std::vector<std::string>{"IMIM"});
    EXPECT_EQ(column("SELECT KOD || '|' || NEV || '|' || CSOPORT1 || '|' || "
                     "COALESCE(FOCSOPORT, '') || '|' || AFAKULCS || '|' || JELOLES || '|' || "
                     "COALESCE(KSHKOD, '') || '|' || JELLEG || '|' || M_EGYSEG || '|' || AKTIV "
                     "FROM ARU WHERE KOD IN ('TI1', 'TI5', 'TE1') ORDER BY KOD"),
              (std::vector<std::string>{
                  // A known article keeps its VAT code, its mark, its kind, its unit and its
                  // active flag: the price list tells none of them.
                  "TE1|Meglévő cikk új néven|IG2|IM|5|RÉGI||S|KG|N",
                  "TI1|Import cikk egy|IG1|IM|27|ÚJ CIKK|8471|E|DB|I",
                  // No group in the row: the chosen group for new articles.
                  "TI5|Csoport nélkül|TG||27|ÚJ CIKK|8471|E|DB|I",
              }));
}

TEST_F(PriceImportTest, OtherIdentifiersFindAmbiguousAndUnwrittenKeys) {
    PriceImportInput in = rowsInput();
    in.KeyOption = 1;  // SZKOD in F
    in.Columns = {};
    in.Columns.kod = "F";
    in.Columns.beszlista = "E";
    in.NewArticles = false;
    run(in, true);
    EXPECT_EQ(rowLines(log.Bad),
              (std::vector<std::string>{"2: Kód nem egyértelmű: SUP-1 megfelelők:TD1,TD2,",
                                        "4: Kód nincs a törzsben: SUP-2"}));
    EXPECT_EQ(rowLines(log.Ok).size(), 1u);  // SUP-X priced

    in.KeyOption = 2;  // GYARIKOD in G: the new article gets the code, not the maker's code
    in.Columns.kod = "G";
    in.Columns.nev = "B";
    in.NewArticles = true;
    run(in, true);
    EXPECT_EQ(rowLines(log.Bad), (std::vector<std::string>{"7: Új termék: GY-100",
                                                           "7: Kód nincs a törzsben: GY-100"}));
    EXPECT_EQ(column("SELECT KOD || '|' || COALESCE(GYARIKOD, '') || '|' || "
                     "COALESCE(SZKOD, '') FROM ARU WHERE NEV = 'Csoport nélkül'"),
              std::vector<std::string>{"GY-100||"});
}

TEST_F(PriceImportTest, ADatabaseErrorRollsTheWholeRunBack) {
    ddl("CREATE EXCEPTION E_ARBEO_TESZT 'tesztelt hiba'");
    ddl("CREATE TRIGGER AR_ARBEO_TESZT FOR AR BEFORE INSERT AS BEGIN "
        "IF (NEW.ARUKOD = 'TI4') THEN EXCEPTION E_ARBEO_TESZT; END");
    const std::vector<std::string> articles = column("SELECT KOD FROM ARU ORDER BY KOD");
    PriceImportInput in = rowsInput();
    in.NewArticleGroup = "TG";
    EXPECT_THROW(run(in, true), db::DatabaseError);
    EXPECT_EQ(counters.NewArticles, 4);  // what the run reached
    EXPECT_EQ(log.Ok.back(), "A hiba miatt az átvezetés megszakadt, semmi nem íródott be.");
    EXPECT_EQ(log.Bad.back(), log.Ok.back());
    EXPECT_EQ(column("SELECT KOD FROM ARU ORDER BY KOD"), articles);
    EXPECT_EQ(column("SELECT NEV FROM ARU WHERE KOD = 'TE1'"), std::vector<std::string>{"Meglévő"});
    EXPECT_TRUE(column("SELECT KOD FROM SZ_ACSOP1 WHERE KOD LIKE 'IG%'").empty());
    EXPECT_TRUE(column("SELECT KOD FROM SZ_AFOCSOP WHERE KOD = 'IM'").empty());
    EXPECT_TRUE(column("SELECT ARUKOD FROM AR WHERE MIKORTOL = '2024.06.01'").empty());
}

// The import writes prices and articles under the rights of those who change them, read where
// it writes, whatever let the menu offer it: without AR's edit right no price is written, without
// the article list's new or copy item no article is made; the run stops with the reason and
// writes nothing.
TEST_F(PriceImportTest, AnAppliedRunWritesOnlyWithTheRights) {
    exec("UPDATE TABLAK SET IRHATJA_JOG = 'P' WHERE TABLANEV = 'AR'");
    for (const char* item : {"Ujfelvitel1", "Aktulisbljat1"})
        exec(std::string("INSERT INTO MENUK (FORM, MENUITEM, MEGNEVEZES, JOGOSULT) VALUES "
                         "('cikktorzsfm', '") +
             item + "', 'Új cikk', 'U')");
    const std::vector<std::string> articles = column("SELECT KOD FROM ARU ORDER BY KOD");
    PriceImportInput in = rowsInput();
    in.NewArticleGroup = "TG";
    const struct {
        const char* rights;
        const char* refusal;  // empty: written
    } cases[] = {
        {"A", "Önnek nincs joga módosítani az alábbi táblát:\nÁrak"},
        {"AP", "Nincs jogosultsága új cikket felvinni!"},
        {"APU", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rights);
        td.UserRights = c.rights;
        if (*c.refusal) {
            try {
                run(in, true);
                ADD_FAILURE() << "written";
            } catch (const std::runtime_error& e) {
                EXPECT_EQ(e.what(), std::string(c.refusal));
            }
            EXPECT_EQ(log.Bad.back(),
                      "A hiba miatt az átvezetés megszakadt, semmi nem íródott be.");
            EXPECT_EQ(column("SELECT KOD FROM ARU ORDER BY KOD"), articles);
            EXPECT_TRUE(column("SELECT ARUKOD FROM AR WHERE MIKORTOL = '2024.06.01'").empty());
        } else {
            run(in, true);
            EXPECT_GT(counters.NewArticles, 0);
            EXPECT_FALSE(column("SELECT ARUKOD FROM AR WHERE MIKORTOL = '2024.06.01'").empty());
        }
    }
}

TEST_F(PriceImportTest, PriceRowsFromListPricesMarginsAndOldRows) {
    exec("INSERT INTO SZ_ACSOP1 (KOD, NEV) VALUES ('T0', 'Árrés nélkül')");
    article("TP1", "Ár egy", "TG", "", "27");
    article("TP2", "Ár kettő", "TG", "", "27");
    article("TP3", "Ár három", "NOG", "", "27");
    // TP2 has a general and a customer group's row on the day.
    price("TP2", "2024.06.01", "AKÁRKI", "1, 0, 7, 8, 9, 10, 11, 12, 13, 'HUF'");
    price("TP2", "2024.06.01", "ALFA", "2, 0, 6, 6, 6, 6, 6, 6, 6, 'HUF'");
    PriceImportInput in = pricesInput();
    run(in, true);
    EXPECT_EQ(rowLines(log.Ok),
              (std::vector<std::string>{
                  "2: Kód jó: TP1 = TP1 Új ársor: besz.lista ár=  10 000 engedmény=   10 "
                  "besz.ár=  9 000 nagyker.ár=  11 250 kisker.ár=  12 600",
                  "3: Kód jó: TP2 = TP2 Átírt létező ársor: besz.lista ár=  10 000 (  1) "
                  "engedmény=   10 (  0) besz.ár=  9 000 (  7) nagyker.ár=  11 250 (  8) "
                  "kisker.ár=  12 600 (  11)",
                  "4: Kód jó: TP3 = TP3 Új ársor: besz.lista ár=  10 000 engedmény=   10 "
                  "besz.ár=  9 000 nagyker.ár=  9 000 kisker.ár=  9 000",
              }));
    EXPECT_EQ(counters.NewPrices, 2);
    EXPECT_EQ(counters.OverwrittenPrices, 1);
    EXPECT_EQ(priceRow("TP1"), "HUF 10000 9000 11250 14288 12600 16002 0 0 HUF");
    EXPECT_EQ(priceRow("TP2"), "HUF 10000 9000 11250 14288 12600 16002 10 13 HUF");
    EXPECT_EQ(priceRow("TP2", "ALFA"), "HUF 2 6 6 6 6 6 6 6 ");  // untouched
    EXPECT_EQ(priceRow("TP3"), "HUF 10000 9000 9000 11430 9000 11430 0 0 HUF");
    EXPECT_EQ(column("SELECT JUZER FROM AR WHERE ARUKOD = 'TP1'"),
              std::vector<std::string>{td.LoginUserCode});

    in.Overwrite = false;  // the day's rows now stay as they are
    run(in, true);
    EXPECT_EQ(rowLines(log.Ok)[1],
              "3: Kód jó: TP2 = TP2 Nem módosított ársor: besz.lista ár=  10 000 engedmény=   "
              "10 besz.ár=  9 000 nagyker.ár=  11 250 kisker.ár=  12 600");
    EXPECT_EQ(counters.OverwrittenPrices, 0);
    EXPECT_EQ(counters.NewPrices, 0);
}

// Each row's gross prices are worked out at its own article's VAT rate on the day: an article
// whose code has no rate on the day is left unpriced and named, never priced at the rate of the
// row read before it.
TEST_F(PriceImportTest, ARowWithoutAVatRateOnTheDayIsLeftUnpriced) {
    article("TP1", "Ár egy", "TG", "", "27");
    article("TP2", "Ár kettő", "TG", "", "XX");
    article("TP3", "Ár három", "TG", "", "5");
    run(pricesInput(), true);
    EXPECT_EQ(rowLines(log.Bad),
              std::vector<std::string>{"3: Az ÁFA kulcs nem érvényes a napon: TP2 (XX)"});
    EXPECT_EQ(priceRow("TP1"), "HUF 10000 9000 11250 14288 12600 16002 0 0 HUF");
    EXPECT_EQ(priceRow("TP2"), "");
    EXPECT_EQ(priceRow("TP3"), "HUF 10000 9000 11250 11813 12600 13230 0 0 HUF");
    EXPECT_EQ(counters.NewPrices, 2);
}

TEST_F(PriceImportTest, CurrencyPricesCarriedSalePricesAndOnlyIncreases) {
    article("TP1", "Ár egy", "TG", "", "27");
    article("TP2", "Ár kettő", "TG", "", "27");
    price("TP2", "2024.01.01", "AKÁRKI", "10000, 10, 9000, 500, 635, 450, 700, 889, 3, 'HUF'");
    PriceImportInput in = pricesInput();
    in.Columns.beszlista.clear();
    in.Columns.devbeszar = "C";
    in.Columns.edevizanem = "D";
    in.PurchaseCurrency = "EUR";
    in.RateText = "400";
    in.SalePrices = false;
    run(in, true);
    // No old row: sale prices from the margins; an old row: its sale prices carried.
    EXPECT_EQ(priceRow("TP1"), "EUR 10000 9000 11250 14288 12600 16002 0 0 EUR");
    EXPECT_EQ(priceRow("TP2"), "EUR 10000 9000 500 635 700 889 450 3 EUR");
    EXPECT_EQ(column("SELECT CAST(DEVBESZAR AS INTEGER) || ' ' || CAST(ARFOLYAM AS INTEGER) || "
                     "' ' || CAST(DEVSZORZO AS INTEGER) FROM AR WHERE ARUKOD = 'TP1'"),
              std::vector<std::string>{"25 400 400"});

    // The list price gives the old purchase price again: no price, no log, still counted.
    exec("DELETE FROM AR WHERE MIKORTOL = '2024.06.01'");
    in = pricesInput();
    in.OnlyIncreases = true;
    run(in, true);
    EXPECT_EQ(rowLines(log.Ok).size(), 1u);  // TP1, which has no old row
    EXPECT_EQ(counters.Priced, 2);
    EXPECT_EQ(priceRow("TP2"), "");
}

// A currency list at a four-decimal rate gives forint prices with fractions: the day's row is
// stored at the company's decimals whether the run writes it anew or overwrites it, so the same
// list read again on the day leaves the same row.
TEST_F(PriceImportTest, AnOverwrittenRowIsRoundedAsANewOne) {
    article("TP1", "Ár egy", "TG", "", "27");
    PriceImportInput in = pricesInput();
    in.Columns.beszlista.clear();
    in.Columns.devbeszar = "C";
    in.PurchaseCurrency = "EUR";
    in.RateText = "401.2345";
    const auto stored = [this] {
        return column(
            "SELECT DEVBESZAR || ' ' || BESZLISTA || ' ' || BESZAR || ' ' || ELADAR || ' ' || "
            "ELADARB || ' ' || ELADARK || ' ' || ELADARKB FROM AR WHERE ARUKOD = 'TP1' AND "
            "MIKORTOL = '2024.06.01'");
    };
    run(in, true);
    ASSERT_EQ(counters.NewPrices, 1);
    const std::vector<std::string> written = stored();
    ASSERT_EQ(written.size(), 1u);
    // The list price 25 × 401.2345 = 10 030.8625 has more decimals than the company keeps.
    ASSERT_LT(ReadImportCompany(td).PurchaseHomeDecimals, 4);
    EXPECT_EQ(column("SELECT COUNT(*) FROM AR WHERE ARUKOD = 'TP1' AND BESZLISTA = 10030.8625"),
              std::vector<std::string>{"0"});
    run(in, true);
    ASSERT_EQ(counters.OverwrittenPrices, 1);
    EXPECT_EQ(stored(), written);
}

TEST(PriceImportRules, PurchaseAndSalePrices) {
    ImportPriceRules rules;
    rules.Discount = 10;
    rules.SupplierCurrency = "HUF";
    const ImportGroup group{25, 40, 5};
    ImportOldPrice old;
    old.MIKORTOL = "2024.01.01";
    old.DEVIZANEM = "HUF";
    old.BESZLISTA = 10000;
    old.BESZAR = 9000;
    old.ELADAR = 11250;
    old.ELADARK = 12600;
    old.SZORZO = 1.2;
    ImportPriceCells list;
    list.BeszLista = 10000;
    ImportPriceCells higher;
    higher.BeszLista = 12000;
    ImportPriceCells purchase;
    purchase.Beszar = 5000;
    purchase.Eladar = 7000;
    struct Case {
        const char* name;
        ImportPriceCells cells;
        bool hasOld;
        bool groupDiscount, onlyIncreases;
        const char* edition;
        bool skipped;
        double B, W, K, WB, KB, SZ;
    };
    const Case cases[] = {
        {"margins", list, false, false, false, "", false, 9000, 11250, 12600, 14288, 16002, 1},
        {"group discount", list, false, true, false, "", false, 9500, 11875, 13300, 15081, 16891,
         1},
        {"same price", list, true, false, true, "", true, 0, 0, 0, 0, 0, 1.2},
        {"increase", higher, true, false, true, "", false, 10800, 13500, 15120, 17145, 19202, 1.2},
        {"purchase column", purchase, false, false, false, "", false, 5000, 7000, 7000, 8890, 8890,
         1},
        {"QUIRN", list, false, false, false, "QUIRN", false, 9000, 8100, 9000, 14288, 16002, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ImportPriceRules r = rules;
        r.GroupDiscount = c.groupDiscount;
        r.OnlyIncreases = c.onlyIncreases;
        r.Company.Quirn = std::string(c.edition) == "QUIRN";
        const ImportPrices p = ComputeImportPrices(
            c.cells, c.hasOld ? std::optional<ImportOldPrice>(old) : std::nullopt, group, 0.27, r);
        EXPECT_EQ(p.Skipped, c.skipped);
        if (c.skipped) continue;
        EXPECT_EQ(p.B, c.B);
        EXPECT_EQ(p.W, c.W);
        EXPECT_EQ(p.K, c.K);
        EXPECT_EQ(p.WB, c.WB);
        EXPECT_EQ(p.KB, c.KB);
        EXPECT_EQ(p.SZ, c.SZ);
    }
}

TEST_F(PriceImportTest, GroupFilterMatchesWholeCodes) {
    article("TP1", "Ár egy", "TG", "", "27");
    article("TP3", "Ár három", "NOG", "", "27");
    PriceImportInput in = pricesInput();
    in.GroupFilterOn = true;
    struct Case {
        const char* filter;
        int priced;
    };
    // "TG" is part of "XTG" but no item of the list.
    const Case cases[] = {{"XTG,NO,", 0}, {"XTG,TG,", 1}, {"", 2}, {" TG , NOG", 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filter);
        in.GroupFilter = c.filter;
        run(in, false);
        EXPECT_EQ(counters.Priced, c.priced);
    }
}

TEST_F(PriceImportTest, AnAppliedRunReachesTheTargetDatabaseAfterItsCommit) {
    test::TestDatabase target{test::TestDatabase::Content::Schema};
    td.MasterExportDbPath = target.file().string();
    PriceImportInput in = rowsInput();
    in.NewArticleGroup = "TG";
    exec("DELETE FROM ARU WHERE KOD = 'TE1'");  // so every article is new to the target too
    run(in, true);
    EXPECT_TRUE(reports.empty());
    td.ttorzs.disconnect();
    const auto check = target.connect("check");
    const auto read = [&](const std::string& sql) {
        db::Statement s(*check, sql);
        s.open();
        std::vector<std::string> out;
        while (s.fetch()) out.push_back(s.value(0).asString());
        return out;
    };
    EXPECT_EQ(read("SELECT KOD FROM ARU WHERE KOD STARTING WITH 'TI' ORDER BY KOD"),
              (std::vector<std::string>{"TI1", "TI2", "TI4", "TI5"}));
    EXPECT_EQ(read("SELECT KOD FROM SZ_ACSOP1 WHERE KOD LIKE 'IG%' ORDER BY KOD"),
              (std::vector<std::string>{"IG1", "IG2"}));
    EXPECT_EQ(read("SELECT ARUKOD || ' ' || UGYFEL FROM AR WHERE MIKORTOL = '2024.06.01' "
                   "ORDER BY ARUKOD"),
              (std::vector<std::string>{"TE1 AKÁRKI", "TI1 AKÁRKI", "TI2 AKÁRKI", "TI4 AKÁRKI",
                                        "TI5 AKÁRKI"}));
}

// A price list whose prices are formulas, saved by LibreOffice in the old .xls format
// (fixtures/arbeo_fixtures.py): each formula's stored result is the price, a text result the
// sale currency. A row whose result cannot be read is refused naming the cell, in a check run
// and in an applied one, and nothing of it is written.
TEST_F(PriceImportTest, FormulaPricesOfAnOldWorkbookAreTheResultsStoredWithThem) {
    article("TP1", "Ár egy", "TG", "", "27");
    article("TP2", "Ár kettő", "TG", "", "27");
    article("TP3", "Ár három", "TG", "", "27");
    PriceImportInput in = pricesInput();
    in.File = "arbeo_formulas.xls";
    in.Columns.eladar = "C";
    in.Columns.eladark = "D";
    in.Columns.edevizanem = "E";
    run(in, true);
    EXPECT_EQ(rowLines(log.Bad), std::vector<std::string>{});
    EXPECT_EQ(priceRow("TP1"), "HUF 10000 9000 15000 19050 16800 21336 0 0 EUR");
    // 1 234,5 forints a list, 1 851,75 wholesale from =B3*1.5
    EXPECT_EQ(priceRow("TP2"), "HUF 1235 1111 1852 2352 2074 2634 0 0 HUF");
    EXPECT_EQ(priceRow("TP3"), "HUF 500 450 750 953 840 1067 0 0 HUF");

    exec("DELETE FROM AR WHERE MIKORTOL = '2024.06.01'");
    test::TempDir dir;
    const std::string damaged = (dir / "hibas.xls").string();
    ASSERT_TRUE(test::copyWithUnknownFormulaResult(
        std::string(ZERIB_MASTERDATA_FIXTURES) + "/arbeo_formulas.xls", damaged, 3, 2));
    for (const bool apply : {false, true}) {
        SCOPED_TRACE(apply);
        log = {};
        counters = {};
        RunPriceImport(td, in, ReadImportCompany(td), sheet::Worksheet::openFirst(damaged), apply,
                       log, counters);
        EXPECT_EQ(rowLines(log.Bad),
                  std::vector<std::string>{"4: A(z) C4 cella értéke nem olvasható"});
        EXPECT_EQ(counters.Errors, 1);
        EXPECT_EQ(counters.Priced, 2);
        EXPECT_EQ(counters.NewPrices, 2);
    }
    EXPECT_EQ(priceRow("TP1"), "HUF 10000 9000 15000 19050 16800 21336 0 0 EUR");
    EXPECT_EQ(priceRow("TP3"), "");
}
