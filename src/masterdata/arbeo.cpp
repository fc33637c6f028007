/*
 * Runs a supplier price list through the article and price steps row by row, and checks the form's
 * input beforehand. CheckImportStart is called twice, before and after the user's confirmation,
 * and RunPriceImport relies on the ranges it has checked. For each sheet row the article step
 * returns the articles that match the identifier, and the price step runs only if there is exactly
 * one. Both steps add to the same logs, counters and list of written rows. That list is replicated
 * only after the transaction has been committed.
 */
#include "masterdata/arbeo.h"

#include <algorithm>
#include <stdexcept>

#include "core/altproc.h"
#include "core/codetables.h"
#include "core/customerlookups.h"
#include "core/dat.h"
#include "core/replication.h"
#include "masterdata/arbeoar.h"
#include "masterdata/arbeoaru.h"
#include "masterdata/artorzs.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/sheet/worksheet.h"
#include "platform/text/datetimeformat.h"
#include "platform/text/utf8.h"

namespace zerib::masterdata {

namespace {

std::string nowText() {
    return text::formatDateTime("yyyy.mm.dd hh:nn:ss", text::now());
}

// Reads each written row back from the database, so what goes out is the stored state. KeyColumns
// and KeyValues must run in parallel, as the values are bound in column order. This function does
// not know whether the run was a check, so whatever is in written gets replicated.
void replicate(core::Td& td, const std::vector<ImportWrittenRow>& written) {
    if (td.MasterExportDbPath.empty()) return;
    for (const ImportWrittenRow& row : written) {
        db::Query stored(td.db1, "q_arbeoexport");
        std::string where;
        // Two keys K1 and K2 give "Where K1 = :K1 and K2 = :K2".
        for (const std::string& key : row.KeyColumns)
            where += (where.empty() ? "Where " : " and ") + key + " = :" + key;
        stored.SQL().Assign({"Select * From " + row.Table, where});
        std::vector<db::Value> values(row.KeyValues.begin(), row.KeyValues.end());
        core::Td::OpenQueryParams(stored, row.KeyColumns, false, values);
        // A row that can no longer be found under its keys is passed over, since there is no
        // record to send.
        if (stored.IsEmpty()) continue;
        // Only an update passes the key values along; other commands get an empty list.
        core::ReplicateMasterRecord(
            td, row.Table, row.Command, stored,
            row.Command == "U" ? row.KeyValues : std::vector<std::string>{});
    }
}

}  // namespace

// PriceImportInput::KeyOption is an index into this list, so a change of order changes what a
// stored or default index means; 0 is KOD.
const std::vector<ImportKeyOption>& ImportKeyOptions() {
    static const std::vector<ImportKeyOption> options = {
        {"KOD = az áru kódja", "KOD"},
        {"SZKOD = a szállító által adott kód", "SZKOD"},
        {"GYARIKOD = a gyártó által adott kód", "GYARIKOD"},
        {"GYARIKOD2= a gyártó által adott másik kód", "GYARIKOD2"},
        {"EAN = vonalkód", "EAN"},
    };
    return options;
}

namespace {

// The pointers lead into the caller's ImportColumns, so they are valid only while that object
// lives. Both the anyPrice test and the list of columns to read come from here, so a new price
// column has to be added here to count in either.
std::vector<const std::string*> priceColumnsOf(const ImportColumns& c) {
    return {&c.devbeszar, &c.devarakcio, &c.beszorzo, &c.szorzo,    &c.beszlista,
            &c.beszar,    &c.eladar,     &c.eladark,  &c.eladardev, &c.edevizanem};
}

// Includes szkod, which read() takes out again, but not ean. A sheet with only the szkod column
// set therefore counts as having article data, while one with only ean does not.
std::vector<const std::string*> articleColumnsOf(const ImportColumns& c) {
    return {&c.nev,       &c.nev2,   &c.name,   &c.afocsop, &c.csoport1, &c.csoport2, &c.kepnev,
            &c.kiskepnev, &c.szkod,  &c.vtsz,   &c.suly,    &c.bsuly,    &c.gysuly,   &c.gy_bsuly,
            &c.r_suly,    &c.dimx,   &c.dimy,   &c.dimz,    &c.csegyseg, &c.csegyseg2, &c.csegyseg3};
}

}  // namespace

bool ImportColumns::anyPrice() const {
    for (const std::string* c : priceColumnsOf(*this))
        if (!c->empty()) return true;
    return false;
}

bool ImportColumns::anyArticleData() const {
    for (const std::string* c : articleColumnsOf(*this))
        if (!c->empty()) return true;
    return false;
}

// With kod A, nev B, szkod C and beszar D, read(true) gives A, B, D and read(false) gives A, B.
// The identifier comes first, which RunPriceImport relies on when it looks for the first
// unreadable cell.
std::vector<std::string> ImportColumns::read(bool prices) const {
    std::vector<std::string> out{kod};
    // Compares addresses, not letters: another field set to the same sheet column as szkod is
    // still read.
    for (const std::string* c : articleColumnsOf(*this))
        if (c != &szkod && !c->empty()) out.push_back(*c);
    if (prices)
        for (const std::string* c : priceColumnsOf(*this))
            if (!c->empty()) out.push_back(*c);
    return out;
}

// The second part indexes the key options without a range check, so it may be called only after
// the first part has passed on the same input.
std::optional<ImportStartProblem> CheckImportStart(core::Td& td, const PriceImportInput& input,
                                                   bool checksBeforeQuestion) {
    if (checksBeforeQuestion) {
        if (input.KeyOption < 0 || input.KeyOption >= static_cast<int>(ImportKeyOptions().size()))
            return ImportStartProblem{"Adja meg az azonosító kódot!", "cb_mezo"};
        if (text::trim(input.FirstRowText).empty())
            return ImportStartProblem{"Az első értelmes adatsor sorszámát meg kell adni!", "e_tol"};
        // Text that is not a number falls back to 0 and is refused together with 0 itself, as
        // sheet rows count from 1.
        if (core::DigitsToIntDef(input.FirstRowText, 0) < 1)
            return ImportStartProblem{"Nem jó egész szám!", "e_tol"};
        if (text::trim(input.LastRowText).empty() && !input.StopAtUsedRange)
            return ImportStartProblem{"Az utolsó értelmes adatsor feltételét meg kell adni!",
                                      "e_ig"};
        if (input.WritePrices && !input.Columns.anyPrice())
            return ImportStartProblem{
                "Ha árakat frissítene, akkor adjon meg legalább 1 ár oszlopot!", "cb_ar"};
        return std::nullopt;
    }
    if (input.NewArticles) {
        // The Message is empty here, so a caller must take the returned problem itself as the
        // failure, not a non-empty text.
        if (!input.GroupFromSheet &&
            !core::CodeExists(td, input.NewArticleGroup, "SZ_ACSOP1", "KOD", true))
            return ImportStartProblem{"", "b_arucsop"};
        // A new article needs a code of its own: the sheet's identifier serves when it is the KOD,
        // otherwise it has to be accepted as the supplier's code. The std::string makes this a
        // comparison of text, not of pointers.
        if (ImportKeyOptions()[input.KeyOption].column != std::string("KOD") &&
            !input.KeyBecomesSupplierCode)
            return ImportStartProblem{"Az új cikk felvitelhez KÓD egyezés szükséges.", "cb_ujkod"};
    }
    return std::nullopt;
}

// A setting that is missing or not a number gives 0 decimals here, not the defaults of the struct.
ImportCompany ReadImportCompany(core::Td& td) {
    ImportCompany company;
    company.PurchaseForeignDecimals = core::DigitsToIntDef(td.CegValue("KEREKBEDEV"), 0);
    company.PurchaseHomeDecimals = core::DigitsToIntDef(td.CegValue("KEREKBEHUF"), 0);
    company.SaleHomeDecimals = core::DigitsToIntDef(td.CegValue("KEREKERTHUF"), 0);
    company.Drovik = td.CegValue("KOD") == "DROVIK";
    company.Quirn = td.CegValue("KOD") == "QUIRN";
    return company;
}

void RunPriceImport(core::Td& td, const PriceImportInput& input, const ImportCompany& company,
                    const sheet::Worksheet& sheet, bool apply, PriceImportLog& log,
                    PriceImportCounters& counters, const std::function<void(int, int)>& progress) {
    // An index out of range throws here, before the logs are touched.
    const ImportKeyOption& key = ImportKeyOptions().at(input.KeyOption);
    const int first = core::DigitsToIntDef(input.FirstRowText, 0);
    const int last =
        input.StopAtUsedRange ? sheet.usedLastRow() : core::DigitsToIntDef(input.LastRowText, 0);
    const double discount = core::ParseNumberDef(input.DiscountText, 0);
    // For HUF the typed rate is ignored; for other currencies an unreadable one counts as 1.
    const double rate =
        input.PurchaseCurrency == "HUF" ? 1 : core::ParseNumberDef(input.RateText, 1);

    // Both logs start afresh, but the counters are only ever added to, so the caller must pass
    // them zeroed.
    log.Ok = {"Adatbeolvasás indult:" + nowText(), "Beolvasott fájl:" + input.File};
    log.Bad = log.Ok;
    log.Ok.push_back("Szállító:" + input.SupplierCode + " " + input.SupplierName);
    log.Ok.push_back("Indítás: kód=" + input.Columns.kod + input.FirstRowText);
    log.Ok.push_back(std::string("Kulcsmező=") + key.caption);

    std::vector<ImportWrittenRow> written;
    try {
        // Declared inside the try, so that unwinding has already destroyed an uncommitted
        // transaction when the catch block reports that nothing was written.
        std::optional<db::Transaction> transaction;
        if (apply) transaction.emplace(td.db1);
        // The rights are read where the run writes, whatever let the menu offer the import.
        if (apply && input.WritePrices)
            if (const std::string refusal = PriceWriteRefusal(td); !refusal.empty())
                throw std::runtime_error(refusal);
        ImportArticleStep articles(td, input, key.column, apply);
        ImportPriceStep prices(td, input, company, rate, discount, apply);
        // Lives across the rows and is handed first to the article step, then to the price step;
        // nothing in the loop resets it, so that order matters.
        double vatRate = 0;
        const std::vector<std::string> columns = input.Columns.read(input.WritePrices);
        // Both ends are included: 2 to 10 reads nine rows. When last is below first, the loop is
        // skipped and the run ends normally with a total of 0.
        for (int n = first; n <= last; ++n) {
            // Blank rows count too, so the total can exceed the sum of the priced and faulty rows.
            ++counters.Total;
            const std::string keyText = sheet.text(input.Columns.kod, n);
            // A cell whose value the workbook holds but could not be read refuses its row: taken
            // as empty it would make a price of 0.
            const auto unreadable =
                std::find_if(columns.begin(), columns.end(),
                             [&](const std::string& c) { return !sheet.readable(c, n); });
            // An unreadable cell in a row without an identifier is ignored like the rest of that
            // row. If the identifier cell itself is unreadable, its text may be empty, so that
            // case is tested separately and still reported.
            if (unreadable != columns.end() &&
                (!keyText.empty() || *unreadable == input.Columns.kod)) {
                log.Bad.push_back(std::to_string(n) + ": " +
                                  sheet::Worksheet::unreadableMessage(*unreadable, n));
                ++counters.Errors;
            } else if (!keyText.empty()) {
                // Runs before the number of matches is judged, because the articles it returns
                // decide whether the row is an error or goes on to pricing.
                const std::vector<ImportArticle> found =
                    articles.Run(sheet, n, keyText, vatRate, log, counters, written);
                const std::string row = std::to_string(n);
                if (found.empty()) {
                    log.Bad.push_back(row + ": Kód nincs a törzsben: " + keyText);
                    ++counters.Errors;
                } else if (found.size() > 1) {
                    // Lists the codes of all matches so that the user can tell them apart; no
                    // price is written for such a row.
                    std::string codes;
                    for (const ImportArticle& a : found) codes += a.Code + ",";
                    log.Bad.push_back(row + ": Kód nem egyértelmű: " + keyText +
                                      " megfelelők:" + codes);
                    ++counters.Errors;
                } else if (input.WritePrices) {
                    prices.Run(sheet, found.front(), vatRate, log, counters, written);
                }
            }
            if (progress) progress(n - first + 1, last - first);
        }
        // Still inside the try, so a failing commit is logged and passed on like a failing row.
        if (transaction) transaction->commit();
    } catch (...) {
        // A check run has nothing to undo, so its logs get no such line; the exception goes on to
        // the caller either way, and the closing totals below are not logged.
        if (apply) {
            const std::string line = "A hiba miatt az átvezetés megszakadt, semmi nem íródott be.";
            log.Ok.push_back(line);
            log.Bad.push_back(line);
        }
        throw;
    }
    // Stands after the commit and outside the try: the rows are already stored, so a failure here
    // must not log that nothing was written.
    replicate(td, written);
    log.Ok.push_back("Adatbeolvasás befejeződött:" + nowText());
    log.Ok.push_back("Összes tétel=" + std::to_string(counters.Total) +
                     ", beolvasva=" + std::to_string(counters.Priced) +
                     ", hibás=" + std::to_string(counters.Errors));
    log.Ok.push_back("új termék=" + std::to_string(counters.NewArticles) +
                     ", módosult termék=" + std::to_string(counters.ModifiedArticles));
    log.Ok.push_back("új ár=" + std::to_string(counters.NewPrices) +
                     ", módosult ár=" + std::to_string(counters.OverwrittenPrices));
}

}  // namespace zerib::masterdata
