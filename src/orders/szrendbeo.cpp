/*
 * Turns the rows of a partner's worksheet into the lines of one order document, in stages driven
 * by the caller. CheckSzrendbeoInput tests the form's values and has to come first, because
 * RunSzrendbeo does not repeat those tests. RunSzrendbeo builds one Run, which loads the partner,
 * the document type and the lookups once, then matches, checks and, on import, writes row by row.
 * The SzrendbeoResult carries the temporary number and the totals to StoreSzrendbeo, or the number
 * alone back into a later run as the document to replace. Type, number and version 1 form the key
 * that ties header and lines together.
 */
#include "orders/szrendbeo.h"

#include <chrono>
#include <cmath>
#include <filesystem>

#include "core/altproc.h"
#include "core/amounts.h"
#include "core/bizonylatszam.h"
#include "core/codetables.h"
#include "core/customerlookups.h"
#include "core/dat.h"
#include "core/sqlname.h"
#include "documents/bizfelprice.h"
#include "documents/dat2.h"
#include "platform/db/connection.h"
#include "platform/db/errors.h"
#include "platform/db/statement.h"
#include "platform/sheet/worksheet.h"
#include "platform/text/codepage.h"
#include "platform/text/datetimeformat.h"
#include "platform/text/numparse.h"
#include "platform/text/utf8.h"
#include "platform/text/wholefile.h"

namespace zerib::orders {

// Selects every column because readPartner asks by name whether some of them exist; a fixed column
// list would fail on a table that lacks one.
const char* const kSzrendbeoPartner = "Select * From UGYFEL Where KOD = :kod";
const char* const kSzrendbeoDocType =
    "Select DEFAULT_AR, SORSZAM, BELFOLDI, SZALLITOI From SZ_BIZTIP Where KOD = :tipus";
// The code is looked up under the partner's CSOPORT, not its KOD, so partners of one group share
// their article codes. DISTINCT folds several code rows that lead to the same article into one.
const char* const kSzrendbeoArticleByPartnerCode =
    "SELECT DISTINCT A.KOD, A.NEV, A.NEV2, A.AFAKULCS FROM ARUIKOD I, ARU A WHERE I.PARUKOD = "
    ":kod and I.UGYFEL = :csoport AND I.ARUKOD = A.KOD";
// A count gives a row even when nothing matches, so barcodeOf judges by DARAB and not by whether a
// row came.
const char* const kSzrendbeoBarcodeOfArticle =
    "Select count(*) DARAB from ARUEAN where VONALKOD = :ean and ARUKOD = :arukod";
// The address parameters (:irszam to :adoalany) have to keep the names listed in readPartner's
// kAddress, since insertHeader binds them from there. AKTIV is 'N' until kSzrendbeoStoreHeader
// sets it to 'I'.
const char* const kSzrendbeoInsertHeader =
    "Insert Into FORGFEJ (TIPUS, BIZONYLAT, VERZIO, UGYFELKOD, UGYFELNEV, UGYFELIRSZ, "
    "UGYFELVARO, UGYFELUTCA, UGYFELKER, UGYFELKOZTER, UGYFELKOZJEL, UGYFELHSZ, UGYFELEP, "
    "UGYFELLH, UGYFELEM, UGYFELAJTO, UGYFELADO, UGYFELADOALANY, TELJKELT, FIZMOD, FIZHATIDO, "
    "DEVIZANEM, AKTIV, DEFAULT_AR, KOMMENT, EV, TELEPHELY, BIZKELT, BIZTIME, ARFOLYAM, JUZER, "
    "VERSION, AFAS, KEREKINPUT, KEREKNETTO) Values (:tipus, :bizonylat, :verzio, :ugyfelkod, "
    ":ugyfelnev, :irszam, :varos, :utca, :kerulet, :kozter, :kozjel, :hsz, :epulet, :lepcsohaz, "
    ":emelet, :ajto, :adoszam, :adoalany, :teljkelt, :fizmod, :fizhatido, :devizanem, 'N', "
    ":default_ar, 'Bekonvertált adatok', :ev, :telephely, :bizkelt, :biztime, :arfolyam, :juzer, "
    ":version, :afas, :kerekinput, :kereknetto)";
// INPUTAR takes the price in the order's currency, NETTOAR and the amounts after it are in
// forints. The two discount columns are fixed at 0.
const char* const kSzrendbeoInsertLine =
    "INSERT INTO FORGSOR (TIPUS, BIZONYLAT, VERZIO, TETELSOR, RAKTAR, ARUKOD, ARUNEV, ARUNEV2, "
    "MENNYISEG, INPUTAR, ENGEDMENY, ENGERT, NETTOAR, NETTO, AFASZORZO, AFAKULCS, AFA, BRUTTO, "
    "AKTIV) VALUES (:tipus, :bizonylat, :verzio, :tetelsor, :raktar, :arukod, :arunev, :arunev2, "
    ":mennyiseg, :inputar, 0, 0, :nettoar, :netto, :afaszorzo, :afakulcs, :afa, :brutto, 'N')";
// The new number has its own parameter, :ujbiz, because the Where clause still has to find the row
// by the temporary one.
const char* const kSzrendbeoStoreHeader =
    "UPDATE FORGFEJ SET BIZONYLAT = :ujbiz ,NETTOERT = :nettoert ,NETTOFT = :nettoft ,BRUTTOERT "
    "= :bruttoert ,BRUTTOFT = :bruttoft ,BRUTTO = :brutto ,AKTIV = 'I' Where TIPUS = :tipus and "
    "BIZONYLAT = :bizonylat and VERZIO = :verzio";
const char* const kSzrendbeoActivateLines =
    "UPDATE FORGSOR SET AKTIV = 'I' Where TIPUS = :tipus and BIZONYLAT = :bizonylat and VERZIO "
    "= :verzio";
const char* const kSzrendbeoDeleteLines =
    "DELETE FROM FORGSOR Where TIPUS = :tipus and BIZONYLAT = :bizonylat and VERZIO = :verzio";
const char* const kSzrendbeoDeleteHeader =
    "DELETE FROM FORGFEJ Where TIPUS = :tipus and BIZONYLAT = :bizonylat and VERZIO = :verzio";
const char* const kSzrendbeoImportedLines =
    "Select TETELSOR, RAKTAR, ARUKOD, ARUNEV, ARUNEV2, MENNYISEG, INPUTAR, NETTOAR, NETTO, "
    "AFASZORZO, AFAKULCS, BRUTTO From FORGSOR Where TIPUS = :tipus and BIZONYLAT = :bizonylat "
    "and VERZIO = :verzio";

namespace {

// The decimals of the imported amounts, in forints and in the currency.
constexpr int kDecimals = 2;

const char* const kPartnerCodeItem = "ARUIKOD";
const char* const kBadQuantity = "értelmezhetetlen mennyiseg";
const char* const kBadPrice = "értelmezhetetlen ár";

// Supplier orders keep an empty fifth entry, so both kinds of order give lists of the same length.
// BuildSzrendbeoLookup returns on a blank item before it searches the list, so the empty entry
// cannot be taken for a column.
std::string fifthItem(bool customerOrders) {
    return customerOrders ? kPartnerCodeItem : "";
}

std::string textOf(const db::Statement& s, const char* column) {
    return s.value(column).asString();
}

// The partner row as the header copies it.
struct Partner {
    std::vector<std::pair<const char*, std::string>> address;  // parameter, value
    std::string code, name, paymentMode, group, group2;
    int paymentDays = 0;
    double factor = 1;
};

// An unknown code gives a Partner holding just that code and the defaults: factor 1, no payment
// days, no address entries. CheckSzrendbeoInput asks for the code in UGYFEL beforehand.
Partner readPartner(core::Td& td, const std::string& code) {
    db::Statement s(td.db1, kSzrendbeoPartner);
    s.setParam("kod", code);
    s.open();
    Partner p;
    p.code = code;
    if (!s.fetch()) return p;
    p.name = textOf(s, "NEV");
    // Pairs a parameter of the header insert with its partner column. A column the table lacks
    // still gets an entry, with an empty value, so that its parameter is bound.
    static const std::pair<const char*, const char*> kAddress[] = {
        {"irszam", "IRSZAM"},       {"varos", "VAROS"},   {"utca", "UTCA"}, {"kerulet", "KERULET"},
        {"kozter", "KOZTER"},       {"kozjel", "KOZJEL"}, {"hsz", "HSZ"},   {"epulet", "EPULET"},
        {"lepcsohaz", "LEPCSOHAZ"}, {"emelet", "EMELET"}, {"ajto", "AJTO"}, {"adoszam", "ADOSZAM"},
        {"adoalany", "ADOALANY"}};
    for (const auto& [param, column] : kAddress)
        p.address.emplace_back(param, s.fieldIndex(column) >= 0 ? textOf(s, column) : "");
    p.paymentMode = textOf(s, "FIZMOD");
    p.paymentDays = static_cast<int>(s.value("FIZHATIDO").asDouble());
    p.group = textOf(s, "CSOPORT");
    if (s.fieldIndex("CSOPORT2") >= 0) p.group2 = textOf(s, "CSOPORT2");
    // A missing column or a null leaves the factor at 1, which keeps a null from being read as a
    // number.
    if (s.fieldIndex("SZORZO") >= 0 && !s.value("SZORZO").isNull())
        p.factor = s.value("SZORZO").asDouble();
    return p;
}

struct DocType {
    std::string priceColumn, sequence;
    bool domestic = true, supplier = false;
};

// For a type that is not found the defaults hold: domestic, not a supplier type, and an empty
// sequence, at which StoreSzrendbeo gives up without a number.
DocType readDocType(core::Td& td, const std::string& type) {
    db::Statement s(td.db1, kSzrendbeoDocType);
    s.setParam("tipus", type);
    s.open();
    DocType t;
    if (!s.fetch()) return t;
    t.priceColumn = textOf(s, "DEFAULT_AR");
    t.sequence = text::trim(textOf(s, "SORSZAM"));
    t.domestic = textOf(s, "BELFOLDI") == "I";
    t.supplier = textOf(s, "SZALLITOI") == "I";
    return t;
}

// Counts in calendar days, so month and year ends carry over: "2024.01.30" plus 8 days gives
// "2024.02.07". The date has to be a valid dotted one, which the input check sees to.
std::string plusDays(const std::string& date, int days) {
    const std::chrono::sys_days day =
        std::chrono::sys_days(core::DotDateToDate(date)) + std::chrono::days(days);
    return text::formatDateTime("yyyy.mm.dd", std::chrono::year_month_day(day));
}

struct Article {
    std::string code, name, name2, vatCode;
};

// The article of an identifier, or nothing.
std::optional<Article> findArticle(core::Td& td, const SzrendbeoLookup& lookup,
                                   const std::string& key, const std::string& group) {
    // If several articles share the identifier, the first row fetched is taken.
    db::Statement s(td.db1, lookup.sql);
    s.setParam("kod", key);
    // The :csoport parameter exists just in the statement for the partner's codes, so it is bound
    // for that one alone.
    if (lookup.byPartnerCode) s.setParam("csoport", group);
    s.open();
    if (!s.fetch()) return std::nullopt;
    return Article{textOf(s, "KOD"), textOf(s, "NEV"), textOf(s, "NEV2"), textOf(s, "AFAKULCS")};
}

// Counts characters and not bytes, as the limit compared with it is a column length: "ár" counts 2
// although UTF-8 stores it in 3 bytes.
std::size_t charCount(const std::string& text) {
    return text::decodeUtf8(text).size();
}

// Binds the three key parameters that the header and line statements share. The version is fixed
// at 1, the same one StoreSzrendbeo passes on for the totals.
void bindKey(db::Statement& s, const std::string& type, const std::string& number) {
    s.setParam("tipus", type);
    s.setParam("bizonylat", number);
    s.setParam("verzio", 1);
}

// The rows of one run, with the state they share.
class Run {
  public:
    Run(core::Td& td, const SzrendbeoInput& in, const sheet::Worksheet& sheet, bool import,
        SzrendbeoResult& r)
        : td_(td), in_(in), sheet_(sheet), import_(import), r_(r), prices_(td) {
        // Everything that is the same for all rows is read here once. BuildSzrendbeoLookup throws
        // for an unlisted item, so a bad identifier ends the run before its first row.
        partner_ = readPartner(td, in.PartnerCode);
        type_ = readDocType(td, in.DocTypeCode);
        rate_ = core::ParseNumberDef(in.RateText, 0);
        currency_ = text::toUpper(text::trim(in.Currency));
        key1_ = BuildSzrendbeoLookup(td, in.Key1, in.customerOrders());
        key2_ = BuildSzrendbeoLookup(td, in.Key2, in.customerOrders());
    }

    // Takes one row through matching, barcode, quantity and price. After a match fails it goes on
    // checking, so that one pass logs the row's other faults too; the row is written at the end
    // only if none was found.
    void row(int n) {
        const std::string rowText = std::to_string(n);
        const auto log = [&](const std::string& column, const std::string& value,
                             const std::string& message) {
            r_.Log.push_back(rowText + ";" + column + ";" + value + ";" + message);
        };
        // A cell whose value the workbook holds but could not be read refuses its row: taken as
        // empty it would make a line of 0.
        for (const std::string* column : {&in_.Key1Column, &in_.Key2Column, &in_.EanColumn,
                                          &in_.QuantityColumn, &in_.PriceColumn}) {
            // Columns left blank are not read, nor is the second identifier's when no second item
            // was chosen. The comparison is by address, not by letters, because two fields may
            // name the same column and only the second identifier's entry may be skipped.
            if (column->empty() || (column == &in_.Key2Column && !key2_.used) ||
                sheet_.readable(*column, n))
                continue;
            // Just the first such cell of a row is logged, as the row is left here; it still
            // counts as examined and faulty.
            log(*column, "", sheet::Worksheet::unreadableMessage(*column, n));
            ++r_.Examined;
            ++r_.Faulty;
            return;
        }
        const std::string key = sheet_.text(in_.Key1Column, n);
        if (key.empty()) {
            log(in_.Key1Column, "", "Azonosító üres");
            return;
        }
        if (static_cast<int>(charCount(key)) > key1_.lengthLimit) {
            log(in_.Key1Column, key, "túl hosszú azonosító kód");
            return;
        }
        bool faulty = false;
        std::optional<Article> article = findArticle(td_, key1_, key, partner_.group);
        // The second identifier is tried only after the first found nothing. A miss of the first
        // alone is not logged, since the row can still be good.
        if (!article && key2_.used) {
            const std::string key2 = sheet_.text(in_.Key2Column, n);
            if (static_cast<int>(charCount(key2)) > key2_.lengthLimit)
                log(in_.Key2Column, key2, "túl hosszú azonosító kód");
            else
                article = findArticle(td_, key2_, key2, partner_.group);
            if (!article)
                log(in_.Key2Column, key2, "nincs ilyen másodlagos azonosító kód sem a törzsben");
        } else if (!article) {
            log(in_.Key1Column, key, "nincs ilyen azonosító kód a törzsben");
        }
        faulty = !article;
        // For a document type that is not domestic the article's own VAT code gives way to "NA",
        // and write() then looks up the rate of that code.
        if (article && !type_.domestic) article->vatCode = "NA";

        // An empty barcode is a fault even without an article, but whether the barcode belongs to
        // the article can be asked only once one was found.
        if (!in_.EanColumn.empty()) {
            const std::string ean = sheet_.text(in_.EanColumn, n);
            if (ean.empty()) {
                log(in_.EanColumn, ean, "EAN kód nincs megadva");
                faulty = true;
            } else if (article && !barcodeOf(ean, article->code)) {
                log(in_.EanColumn, ean,
                    "EAN kód nincs az árukódhoz (" + article->code + ")rendelve");
                faulty = true;
            }
        }
        // Logs the cell's text as it stands, because no number could be had from it, and marks the
        // row faulty.
        const auto unreadable = [&](const std::string& column) {
            log(column, sheet_.text(column, n),
                column == in_.QuantityColumn ? kBadQuantity : kBadPrice);
            faulty = true;
        };
        // Without a quantity column the quantity stays 0 and the row can still be good, giving a
        // line with quantity 0.
        double quantity = 0;
        // Turns false when a cell gave no number. Its value is then still 0, and the size check
        // below is skipped so that the row does not get a second message resting on that 0.
        bool numbersRead = true;
        if (!in_.QuantityColumn.empty()) {
            try {
                quantity = sheet_.value(in_.QuantityColumn, n);
            } catch (const sheet::SheetError&) {
                unreadable(in_.QuantityColumn);
                numbersRead = false;
            }
        }
        double price = 0;
        if (!in_.PriceColumn.empty()) {
            try {
                price = sheet_.value(in_.PriceColumn, n);
            } catch (const sheet::SheetError&) {
                unreadable(in_.PriceColumn);
                numbersRead = false;
            }
        } else if (article) {
            // A check run looks the price up as well, so the size check below judges the same
            // price an import would use.
            price = lookupPrice(article->code);
        }
        // Numbers too large for the line's amounts are as unreadable as a text; the larger
        // of the two is named.
        if (numbersRead && !amountsFit(quantity, price)) {
            // With no price column the price came from LookupPrice and there is no cell to name,
            // so the quantity is named. With both columns given, quantity 10 and price 900 would
            // name the price.
            const bool quantityNamed =
                in_.PriceColumn.empty() ||
                (!in_.QuantityColumn.empty() && std::fabs(quantity) >= std::fabs(price));
            unreadable(quantityNamed ? in_.QuantityColumn : in_.PriceColumn);
        }
        ++r_.Examined;
        if (faulty) {
            ++r_.Faulty;
            return;
        }
        // The article can be dereferenced here: a row without one was marked faulty and has
        // already returned.
        if (import_) write(*article, quantity, price);
    }

  private:
    bool barcodeOf(const std::string& ean, const std::string& article) {
        db::Statement s(td_.db1, kSzrendbeoBarcodeOfArticle);
        s.setParam("ean", ean);
        s.setParam("arukod", article);
        s.open();
        return s.fetch() && s.value("DARAB").asDouble() > 0;
    }

    // A partner without a group is priced as group "AKÁRKI", while findArticle gets the empty
    // group as it is. The order has one warehouse, so it serves as both the line's and the
    // header's.
    double lookupPrice(const std::string& article) {
        documents::PriceRequest request;
        request.DocType = in_.DocTypeCode;
        request.PriceColumn = type_.priceColumn;
        request.ArticleCode = article;
        request.LineWarehouse = in_.Warehouse;
        request.Date = in_.Date;
        request.SalesFlag = in_.CustomerOrderFlag;
        request.HeaderWarehouse = in_.Warehouse;
        request.Currency = currency_;
        request.Rate = rate_;
        request.supplierType = type_.supplier;
        return documents::LookupPrice(
            td_, prices_,
            {partner_.group.empty() ? "AKÁRKI" : partner_.group, partner_.group2, partner_.factor},
            request);
    }

    // Whether the line's amounts of the quantity and price can be figured in whole cents,
    // whatever the VAT rate.
    bool amountsFit(double quantity, double price) const {
        // Figures the amounts only to see whether they raise; write() works them out again at the
        // real rate. A multiplier of 1 stands for 100 percent VAT. Catching the error here makes
        // it a fault of one row, where in write() it would end the whole run.
        try {
            lineAmounts(quantity, price, 1);
            return true;
        } catch (const text::ConversionError&) {
            return false;
        }
    }

    struct Amounts {
        double unitHuf, netHuf, vatHuf, grossHuf, netCurrency;
    };
    // Raises text::ConversionError for a figure beyond what can be rounded.
    // The line's net and VAT as the entry writes a line's (core::ForintLineAmounts) at the
    // import's decimals, its forint price rounded to them first.
    Amounts lineAmounts(double quantity, double price, double multiplier) const {
        Amounts a{};
        // The forint side starts from the rounded unit price, the currency side from the price as
        // read. At price 0.333, rate 391.27 and quantity 3 the unit price is 130.29291, rounded to
        // 130.29, while the currency net is 0.999, rounded to 1.00.
        a.unitHuf = core::RoundDecimals(kDecimals, price * rate_);
        const core::LineAmounts forints =
            core::ForintLineAmounts(quantity, a.unitHuf, multiplier, kDecimals);
        a.netHuf = forints.net;
        a.vatHuf = forints.vat;
        a.grossHuf = a.netHuf + a.vatHuf;
        a.netCurrency = core::RoundDecimals(kDecimals, price * quantity);
        return a;
    }

    // Expects a row that passed all checks. It adds the line to the run's totals, makes the header
    // if there is none yet, and inserts the line.
    void write(const Article& article, double quantity, double price) {
        std::string vatCode = article.vatCode;
        double multiplier = 0;
        // Without a rate for the date the multiplier is put back to 0, and the line adds the same
        // amount to net and gross in the currency.
        if (!core::VatCodeAtDate(td_, in_.Date, vatCode, multiplier, "", "")) multiplier = 0;
        const auto [unitHuf, netHuf, vatHuf, grossHuf, netCurrency] =
            lineAmounts(quantity, price, multiplier);
        // The net is rounded line by line, the gross in the currency is not: a net of 7.50 at
        // multiplier 0.27 adds 9.525. These sums come before the header is made, so RunSzrendbeo
        // clears them when no number can be drawn.
        r_.NetCurrency += netCurrency;
        r_.GrossCurrency += netCurrency * (1 + multiplier);
        r_.NetHuf += netHuf;
        r_.GrossHuf += grossHuf;
        // The header waits for the first good line, so an import without one leaves no empty
        // document and TempDoc stays "-". This has to come before bindKey, which needs the number
        // that insertHeader puts into TempDoc.
        if (r_.TempDoc == kSzrendbeoNoTempDoc && !insertHeader()) return;
        db::Statement s(td_.db1, kSzrendbeoInsertLine);
        bindKey(s, in_.DocTypeCode, r_.TempDoc);
        s.setParam("tetelsor", lineNumber_);
        s.setParam("raktar", in_.Warehouse);
        s.setParam("arukod", article.code);
        s.setParam("arunev", article.name);
        s.setParam("arunev2", article.name2);
        s.setParam("mennyiseg", quantity);
        s.setParam("inputar", price);
        s.setParam("nettoar", unitHuf);
        s.setParam("netto", netHuf);
        s.setParam("afaszorzo", multiplier);
        s.setParam("afakulcs", vatCode);
        s.setParam("afa", vatHuf);
        s.setParam("brutto", grossHuf);
        s.execute();
        // Line numbers run 10, 20, 30. Faulty rows do not get here and so leave no gap.
        lineNumber_ += 10;
    }

    // Draws the temporary number and inserts the header under it. It either returns true or
    // throws; NoNumber leaves through row() and is caught in RunSzrendbeo.
    bool insertHeader() {
        int counter = 0;
        const std::string drawn =
            core::NextDocNumber(td_, "TRANZ", "TR$", counter, false, true, false, 7);
        if (drawn == core::NoDocNumber) throw NoNumber();
        // The first two characters of the drawn number give way to "TR": "AB123" would become
        // "TR123".
        r_.TempDoc = "TR" + drawn.substr(2);
        db::Statement s(td_.db1, kSzrendbeoInsertHeader);
        bindKey(s, in_.DocTypeCode, r_.TempDoc);
        s.setParam("ugyfelkod", partner_.code);
        s.setParam("ugyfelnev", partner_.name);
        for (const auto& [param, value] : partner_.address) s.setParam(param, value);
        s.setParam("teljkelt", in_.Date);
        s.setParam("fizmod", partner_.paymentMode);
        // The payment deadline counts from the order date, not from the day of the import.
        s.setParam("fizhatido", plusDays(in_.Date, partner_.paymentDays));
        s.setParam("devizanem", currency_);
        s.setParam("default_ar", type_.priceColumn);
        s.setParam("ev", td_.WorkingYear);
        s.setParam("telephely", td_.SiteCode);
        s.setParam("bizkelt", core::TodayText());
        s.setParam("biztime", text::formatDateTime("hh:nn:ss", text::now()));
        s.setParam("arfolyam", rate_);
        s.setParam("juzer", td_.LoginUserCode);
        s.setParam("version", td_.ProgramVersion);
        s.setParam("afas", in_.VatFlag);
        // The import works its amounts out at kDecimals, in forints and in the currency; the
        // header says so, so that every reader that sums its lines again gets its figures.
        s.setParam("kerekinput", kDecimals);
        s.setParam("kereknetto", kDecimals);
        s.execute();
        return true;
    }

  public:
    // Public because RunSzrendbeo, outside the class, catches it.
    struct NoNumber {};

  private:
    // Td, input, sheet and result are held by reference and have to outlive the Run, which
    // RunSzrendbeo ensures by keeping it local.
    core::Td& td_;
    const SzrendbeoInput& in_;
    const sheet::Worksheet& sheet_;
    bool import_;
    // The caller's result, filled while the rows are read. Its TempDoc also tells write() whether
    // the header already exists.
    SzrendbeoResult& r_;
    documents::PriceQueries prices_;
    Partner partner_;
    DocType type_;
    // Forints for one unit of the currency. Text that is no number gives 0, which would zero every
    // forint amount; CheckSzrendbeoInput refuses it beforehand.
    double rate_ = 0;
    // The currency typed, trimmed and in capitals: the lines are priced and the order written
    // in the code every reader takes as meant (core::IsForintCurrency).
    std::string currency_;
    SzrendbeoLookup key1_, key2_;
    int lineNumber_ = 10;
};

}  // namespace

std::vector<std::string> SzrendbeoPrimaryKeyItems(bool customerOrders) {
    return {"SZKOD", "KOD", "EAN ", "GYARIKOD", fifthItem(customerOrders)};
}

// Holds the same items as the primary list in another order, which is why BuildSzrendbeoLookup can
// test both identifiers against the primary list alone.
std::vector<std::string> SzrendbeoSecondaryKeyItems(bool customerOrders) {
    return {"EAN ", "KOD", "SZKOD", "GYARIKOD", fifthItem(customerOrders)};
}

// The form's own texts are tested before the partner is looked up in the database. The test for a
// blank value comes before the one for a bad value, so that each gets its own message.
std::optional<SzrendbeoProblem> CheckSzrendbeoInput(core::Td& td, const SzrendbeoInput& in) {
    const auto blank = [](const std::string& s) { return text::trim(s).empty(); };
    if (blank(in.File)) return SzrendbeoProblem{"Meg kéne adni, mit olvasunk be.", "e_file"};
    std::error_code ec;
    // With the error code passed in, a path that cannot be examined counts as no file instead of
    // raising an exception.
    if (!std::filesystem::is_regular_file(in.File, ec))
        return SzrendbeoProblem{"Input file nem létezik.", "e_file"};
    if (blank(in.FirstRowText))
        return SzrendbeoProblem{"Az első értelmes adatsor sorszámát meg kell adni!", "e_tol"};
    // The fallback 0 also stands for text that is no number, so "abc" and "0" are both refused.
    if (core::DigitsToIntDef(in.FirstRowText, 0) == 0)
        return SzrendbeoProblem{"Az első értelmes adatsor nem jó egész szám.", "e_tol"};
    if (blank(in.Currency)) return SzrendbeoProblem{"A devizanemet meg kell adni!", "e_devizanem"};
    if (core::ParseNumberDef(in.RateText, 0) == 0)
        return SzrendbeoProblem{"Az árfolyam nem jó szám.", "e_arfolyam"};
    if (blank(in.Key1Column))
        return SzrendbeoProblem{"Az azonosító kód oszlopát meg kell adni!", "e_kod"};
    if (blank(in.Key1)) return SzrendbeoProblem{"Az azonosító adatot meg kell adni!", "cbox_mezo"};
    // A second item needs its column. A column without an item passes, because the run then does
    // not use it.
    if (!blank(in.Key2) && blank(in.Key2Column))
        return SzrendbeoProblem{
            "Ha megadott másodlagos azonosítót,\rakkor az oszlopát is meg kell adni!", "e_kod2"};
    if (!core::IsValidDateText(in.Date, true)) return SzrendbeoProblem{"", "e_datum"};
    if (!core::CodeExists(td, in.PartnerCode, "UGYFEL", "KOD", true))
        return SzrendbeoProblem{"", "e_ugyfel"};
    return std::nullopt;
}

// Turns a chosen item into the statement and length limit that row() uses. A blank item gives a
// lookup with used false, which is how an omitted second identifier is marked.
SzrendbeoLookup BuildSzrendbeoLookup(core::Td& td, const std::string& item, bool customerOrders) {
    SzrendbeoLookup lookup;
    const std::string column = text::trim(item);
    if (column.empty()) return lookup;
    const std::vector<std::string> items = SzrendbeoPrimaryKeyItems(customerOrders);
    bool listed = false;
    // Both sides are compared trimmed, since the list holds "EAN " with a trailing space.
    for (const std::string& i : items) listed = listed || text::trim(i) == column;
    // Only a column of the fixed list reaches the statement.
    if (!listed) throw db::DatabaseError("Ismeretlen azonosító adat: " + column);
    lookup.used = true;
    bool notNull = false;
    std::string typeName;
    // The partner's own code is not a column of ARU; it is found through the ARUIKOD table and
    // needs the partner's group as well.
    if (customerOrders && column == kPartnerCodeItem) {
        lookup.byPartnerCode = true;
        lookup.sql = kSzrendbeoArticleByPartnerCode;
        td.ColumnInfo("ARUIKOD", "PARUKOD", lookup.lengthLimit, notNull, typeName);
        return lookup;
    }
    lookup.sql = "SELECT KOD, NEV, NEV2, AFAKULCS FROM ARU WHERE " + core::checkedSqlName(column) +
                 " = :kod";
    // A limit of 0 makes any non-empty first identifier too long, so row() logs it and returns
    // before a statement with the missing column is run for it.
    if (!td.ColumnInfo("ARU", column, lookup.lengthLimit, notNull, typeName))
        lookup.lengthLimit = 0;
    return lookup;
}

std::vector<std::string> SzrendbeoLogHead(const std::string& file) {
    return {"Adatellenőrzés  " + text::formatDateTime("yyyy.mm.dd hh:nn:ss", text::now()), "",
            "Ellenőrzött fájlw " + file, "", "Sor;Oszlop;Érték;Hibaüzenet"};
}

SzrendbeoResult RunSzrendbeo(core::Td& td, const SzrendbeoInput& input,
                             const sheet::Worksheet& sheet, bool import,
                             const std::string& previousTempDoc,
                             const std::function<void(int, int)>& progress) {
    SzrendbeoResult r;
    r.Log = SzrendbeoLogHead(input.File);
    r.LastRow = sheet.usedLastRow();
    const int first = core::DigitsToIntDef(input.FirstRowText, 0);
    // Stays empty in a check run, which writes nothing. In an import, leaving the function without
    // the commit below rolls the work back.
    std::optional<db::Transaction> transaction;
    if (import) {
        transaction.emplace(td.db1);
        // The earlier document goes even if the new run then finds no good row. It has to be of
        // the same document type as this input, since the type is part of the key it is deleted
        // by.
        if (previousTempDoc != kSzrendbeoNoTempDoc)
            DeleteSzrendbeoTempDoc(td, input.DocTypeCode, previousTempDoc);
    }
    Run run(td, input, sheet, import, r);
    try {
        // If the first data row lies beyond the last used row, no row is read and the result holds
        // just the log's head and no document.
        for (int n = first; n <= r.LastRow; ++n) {
            run.row(n);
            if (progress) progress(n - first + 1, r.LastRow - first);
        }
    } catch (const Run::NoNumber&) {
        // Nothing may be written under "-1": the run is rolled back, the earlier document kept.
        r.NoNumber = true;
        r.TempDoc = kSzrendbeoNoTempDoc;
        r.NetCurrency = r.GrossCurrency = r.NetHuf = r.GrossHuf = 0;
        return r;
    }
    if (transaction) transaction->commit();
    return r;
}

void DeleteSzrendbeoTempDoc(core::Td& td, const std::string& docType, const std::string& tempDoc) {
    db::Transaction transaction(td.db1);
    // Lines go before their header, because they are tied to it by the key.
    for (const char* sql : {kSzrendbeoDeleteLines, kSzrendbeoDeleteHeader}) {
        db::Statement s(td.db1, sql);
        bindKey(s, docType, tempDoc);
        s.execute();
    }
    transaction.commit();
}

// Expects the result of an import run made with the same docType, as the temporary document is
// found by type and number together.
std::string StoreSzrendbeo(core::Td& td, const std::string& docType, const SzrendbeoResult& run) {
    if (run.TempDoc == kSzrendbeoNoTempDoc) return {};
    const std::string sequence = readDocType(td, docType).sequence;
    // A type without a sequence cannot number a document, so this returns before a transaction is
    // opened.
    if (sequence.empty()) return {};
    db::Transaction transaction(td.db1);
    int counter = 0;
    const std::string number =
        core::NextDocNumber(td, sequence, docType, counter, false, true, false, 7);
    if (number == core::NoDocNumber) return {};
    db::Statement header(td.db1, kSzrendbeoStoreHeader);
    bindKey(header, docType, run.TempDoc);
    header.setParam("ujbiz", number);
    header.setParam("nettoert", run.NetCurrency);
    header.setParam("nettoft", run.NetHuf);
    header.setParam("bruttoert", run.GrossCurrency);
    header.setParam("bruttoft", run.GrossHuf);
    header.setParam("brutto", run.GrossHuf);
    // Anything but one changed row means the temporary header was not there, for instance deleted
    // since the run. Returning without a commit rolls back what was done here.
    if (header.execute().rowsAffected() != 1) return {};
    // The lines followed the header's new number through the cascading key.
    db::Statement lines(td.db1, kSzrendbeoActivateLines);
    // Bound to the final number: the lines are no longer found under the temporary one.
    bindKey(lines, docType, number);
    lines.execute();
    // The totals as every document's header states them: the sums of its lines' own amounts.
    documents::Td2(td).UpdateDocumentTotals(docType, number, 1);
    transaction.commit();
    return number;
}

// The lines are joined as UTF-8 and converted in one go, so the file is written in a single call.
// The last line gets its CR LF too.
void SaveSzrendbeoLog(const std::string& path, const std::vector<std::string>& lines) {
    std::string content;
    for (const std::string& line : lines) content += line + "\r\n";
    text::WriteWholeFile(path, text::fromUtf8(content, text::CodePage::Windows1250));
}

}  // namespace zerib::orders
