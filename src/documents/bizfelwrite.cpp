/*
 * Finishes a document at store time: it fills the header's amounts and then writes what hangs on
 * the document in other rows. SetStoredHeaderAmounts works on the header dataset alone, while the
 * other writers address rows by the StoredKey, so the rows they copy, move or activate must
 * already be in the database. Texts and serial numbers entered under the temporary number are
 * moved to the final one, and a paired document is copied from the stored header. SettleAdvances
 * and MarkInvoicedDeliveryNotes change other documents and queue these for sending to the other
 * sites. No function here commits, so the caller's transaction holds the steps together.
 */
#include "documents/bizfelwrite.h"

#include <set>

#include "core/altproc.h"
#include "core/amounts.h"
#include "core/customerlookups.h"
#include "core/dat.h"
#include "core/docamounts.h"
#include "core/financeservices.h"
#include "core/lockwait.h"
#include "core/replication.h"
#include "platform/db/dataset.h"
#include "platform/db/metadata.h"
#include "platform/db/statement.h"
#include "platform/text/datetimeformat.h"
#include "platform/text/utf8.h"

namespace zerib::documents {

namespace {

// The long text typed under the temporary number goes to the stored key, and a next version
// without one of its own takes its previous version's; neither where the stored key has one.
constexpr const char* kMoveLongText =
    "Update FORGFEJDUMA Set TIPUS = :tipus, BIZONYLAT = :bizonylat, VERZIO = :verzio Where "
    "TIPUS = :tipus And BIZONYLAT = :old_bizonylat And VERZIO = :verzio and not exists (Select "
    "1 From FORGFEJDUMA D Where D.TIPUS = :tipus And D.BIZONYLAT = :bizonylat And D.VERZIO = "
    ":verzio)";
// The copied row is active whatever the previous version's row says, and the previous row stays
// where it is.
constexpr const char* kCopyPreviousLongText =
    "insert into forgfejduma (tipus, bizonylat, duma, verzio, aktiv) select tipus, bizonylat, "
    "duma, :verzio, 'I' from forgfejduma where tipus = :tipus and bizonylat = :bizonylat and "
    "verzio = :elozo and not exists (Select 1 From FORGFEJDUMA D Where D.TIPUS = :tipus And "
    "D.BIZONYLAT = :bizonylat And D.VERZIO = :verzio)";
constexpr const char* kActivateStoredLines =
    "update forgsor set aktiv = 'I' where tipus = :tipus and bizonylat = :bizonylat and verzio "
    "= :verzio";
// A line without quantity passes no price to its pair. The lines are copied as they are read:
// each copied row is the same in any order, and an ordered copy walks the key's index row by
// row, several times the cost of the copy.
constexpr const char* kPairedLinesOfTransfer =
    "insert into forgsor (TIPUS, BIZONYLAT, VERZIO, TETELSOR, RAKTAR, ARUKOD, MENNYISEG, "
    "INPUTAR, ENGEDMENY, NETTOAR, ATLAGAR, AFAKULCS, AFASZORZO, KTSGKOD, KTSGHELY, ATAD, NETTO, "
    "BRUTTO, AFA, AKTIV, ARUNEV, ARUNEV2, ENGERT) "
    "select :pairtype, S.BIZONYLAT, S.VERZIO, S.TETELSOR, F.RAKTAR, S.ARUKOD, S.MENNYISEG, "
    "S.INPUTAR, S.ENGEDMENY, iif(S.MENNYISEG <> 0, S.NETTOAR, 0), S.ATLAGAR, S.AFAKULCS, "
    "S.AFASZORZO, S.KTSGKOD, S.KTSGHELY, S.ATAD, "
    "S.MENNYISEG * iif(S.MENNYISEG <> 0, S.NETTOAR, 0), "
    "(1 + S.AFASZORZO) * S.MENNYISEG * iif(S.MENNYISEG <> 0, S.NETTOAR, 0), "
    "S.AFASZORZO * S.MENNYISEG * iif(S.MENNYISEG <> 0, S.NETTOAR, 0), "
    "iif(:inaktiv = 'I', 'N', S.AKTIV), S.ARUNEV, S.ARUNEV2, S.ENGERT "
    "from FORGSOR S join FORGFEJ F on F.TIPUS = S.TIPUS and F.BIZONYLAT = S.BIZONYLAT and "
    "F.VERZIO = S.VERZIO "
    "where S.TIPUS = :tipus and S.BIZONYLAT = :bizonylat and S.VERZIO = :verzio";
// The paired document gets a single line, numbered 10 and without discount. The same unit price
// serves as entered, net and average price.
constexpr const char* kProductLine =
    "insert into forgsor (TIPUS, BIZONYLAT, VERZIO, TETELSOR, RAKTAR, ARUKOD, MENNYISEG, "
    "INPUTAR, ENGEDMENY, NETTOAR, ATLAGAR, AFAKULCS, AFASZORZO, KTSGKOD, KTSGHELY, ATAD, NETTO, "
    "BRUTTO, AFA, AKTIV, ARUNEV, ARUNEV2, ENGERT) values (:TIPUS, :BIZONYLAT, :VERZIO, 10, "
    ":RAKTAR, :ARUKOD, :MENNYISEG, :INPUTAR, 0, :INPUTAR, :INPUTAR, :AFAKULCS, :AFASZORZO, "
    ":KTSGKOD, :KTSGHELY, 0, :NETTO, :BRUTTO, :AFA, 'I', :ARUNEV, :ARUNEV2, 0)";
// The advance's version in force, locked for the store's transaction: what is left of it is
// read here, never from what the entry form showed.
constexpr const char* kAdvanceInvoice =
    "Select VERZIO, BRUTTO, ELOLEGBESZ, UGYFELKOD, UGYFELNEV, SORS from FORGFEJ Where Tipus = "
    ":tipus and Bizonylat = :bizonylat and aktiv = 'I' and Stornojel = 'N' For Update With Lock";
// Sets the new total and not an increase, so it must be worked out from a figure read under the
// lock.
constexpr const char* kAdvanceDeducted =
    "UPDATE FORGFEJ SET ELOLEGBESZ = :elolegbesz, SORS = :sors WHERE TIPUS = :tipus AND "
    "BIZONYLAT = :bizonylat AND VERZIO = :verzio";
// Type and number alone select the rows, so the serial numbers of all the document's articles move
// together and take the customer with them.
constexpr const char* kMoveSerialNumbers =
    "UPDATE GYARISZAM SET TIPUS = :tipus, BIZONYLAT = :bizonylat, UGYFELKOD = :ugyfelkod WHERE "
    "TIPUS = :old_tipus AND BIZONYLAT = :old_bizonylat";
// The condition names no version: every stored version of the delivery note becomes inactive and
// gets the invoice number.
constexpr const char* kInvoicedDeliveryNote =
    "Update FORGFEJ Set AKTIV='N', SZAMLASZAM = :qpszamlaszam, SORS= :sors Where TIPUS= :tipus "
    "and bizonylat = :bizonylat";

// The columns of the paired header copied from the document's header.
constexpr const char* kPairedHeaderColumns[] = {
    "TIPUS",      "BIZONYLAT",  "VERZIO",     "ALAPBIZSZ",  "AJANLATSZ", "RENDELESSZ", "KOMISSIO",
    "STORNOBIZ",  "ELOLEGSZLA", "SZALLEVSZ",  "SZAMLASZAM", "TELJKELT",  "SZAMLAKELT", "BIZKELT",
    "BIZTIME",    "EV",         "AFAHONAP",   "FIZHATIDO",  "UGYFELKOD", "UGYFELNEV",  "UGYFELIRSZ",
    "UGYFELVARO", "UGYFELUTCA", "UGYFELADO",  "MOZGASKOD",  "FIZMOD",    "RAKTAR",     "UGYNOK",
    "UGYNOKSZ",   "UGYNOKFIZ",  "STORNOJEL",  "DEVIZANEM",  "ARFOLYAM",  "NETTOERT",   "NETTOFT",
    "BRUTTO",     "ENGEDMENY",  "ENGEDSZAZ",  "ENGEDSZAZ2", "ELOLEG",    "ELOLEGBESZ", "SZERZODES",
    "KOMMENT",    "VEGKOMMENT", "NYOMTPELD",  "JUZER",      "SZAMLAJEL", "TRANZKOD",   "PALETTA",
    "COLLI",      "FOGLALT",    "SZALL_MOD",  "SZALLITANI", "TELEPHELY", "SCONTO",     "AKTIV",
    "ATAD",       "KTSGHELY",   "DEFAULT_AR", "PARITAS",    "EREDET",    "SORRAKTAR",  "VERSION",
    "SORSZAM"};

// Serves the statements that name the key tipus, bizonylat and verzio; further parameters are set
// by the caller.
void bindKey(db::Statement& s, const StoredKey& key) {
    s.setParam("tipus", key.tipus);
    s.setParam("bizonylat", key.bizonylat);
    s.setParam("verzio", key.verzio);
}

// The table's column names, read once per connection.
std::set<std::string> columnsOf(core::Td& td, const char* table) {
    // Names are trimmed because a padded one would not match the plain names looked up in the set.
    std::set<std::string> names;
    for (const db::ColumnDef& c : db::rememberedTableColumns(td.db1, table))
        names.insert(text::trim(c.name));
    return names;
}

// A header without the column is left as it is, so one routine can serve headers with different
// sets of fields.
void setNumberBizfelwrite(db::Dataset& header, const char* name, double value) {
    if (db::Field* f = header.FindField(name)) f->SetAsFloat(value);
}

void setText(db::Dataset& header, const char* name, const std::string& value) {
    if (db::Field* f = header.FindField(name)) f->SetAsString(value);
}

// A missing field reads as 0, which callers cannot tell from a stored 0.
double numberOf(const db::Dataset& header, const char* name) {
    const db::Field* f = header.FindField(name);
    return f ? f->AsFloat() : 0;
}

// Values come back trimmed, so padding does not disturb the comparisons and empty tests made on
// them.
std::string textOf(const db::Dataset& header, const char* name) {
    const db::Field* f = header.FindField(name);
    return f ? text::trim(f->AsString()) : std::string();
}

// Splits a comma list, dropping blanks and empty items: "A1, ,A2," gives A1 and A2. Order and
// repeated items are kept.
std::vector<std::string> listItems(const std::string& list) {
    std::vector<std::string> items;
    std::string item;
    // The added comma closes the last item, which would otherwise be lost when the list does not
    // end in one.
    for (const char c : list + ",") {
        if (c != ',') {
            item += c;
            continue;
        }
        item = text::trim(item);
        if (!item.empty()) items.push_back(item);
        item.clear();
    }
    return items;
}

}  // namespace

// Takes one of two ways. An ordinary document gets its amounts from the entry totals; an advance
// or request document gets them from the header's ELOLEG, with the net worked out from the rates
// of the lines named by the key. ELOLEG, ARFOLYAM, FIZMOD and the dates must therefore be in the
// header before the call.
void SetStoredHeaderAmounts(core::Td& td, db::Dataset& header, const EntryTotals& t,
                            const std::string& docType, bool payModeFinancial,
                            const EntryKey& lines) {
    const std::string today = core::TodayText();
    const std::string payMode = textOf(header, "FIZMOD");
    const std::string currency = textOf(header, "DEVIZANEM");
    const bool forint = core::IsForintCurrency(currency);
    // Forints are stored as their code, whatever spelling the header was given: every reader
    // takes them alike, and the files other programs read state the code.
    if (forint) setText(header, "DEVIZANEM", "HUF");
    // A missing or null setting means two decimals, while a stored 0 is respected.
    const db::Field* inputDecimals = header.FindField("KEREKINPUT");
    const int currencyDecimals = !inputDecimals || inputDecimals->IsNull()
                                     ? 2
                                     : static_cast<int>(inputDecimals->AsInteger());
    if (!TypeInList(AdvanceAndRequestTypes, docType)) {
        // The forint net and gross are filled for currency documents too, so NETTOFT and BRUTTOFT
        // can be read whatever the currency.
        const HeaderForints forints = HeaderForintsOf(t);
        setNumberBizfelwrite(header, "NETTOFT", forints.net);
        if (!forint) {
            // The end-value items count in the currency totals as they do in the forint ones;
            // each figure is at the currency's decimals, what is asked the sum of the lines'
            // and items' own.
            const double gross =
                core::RoundDecimals(currencyDecimals, t.DocGrossTotal + t.EndItemsDocGross);
            setNumberBizfelwrite(
                header, "NETTOERT",
                core::RoundDecimals(currencyDecimals, t.DocNetTotal + t.EndItemsDocNet));
            setNumberBizfelwrite(header, "BRUTTO", gross);
            // In a currency the amount paid and the document's value are the same figure; only the
            // forint branch lets them differ.
            setNumberBizfelwrite(header, "BRUTTOERT", gross);
            setNumberBizfelwrite(header, "ENGEDMENY", t.DocDiscountTotal);
        } else {
            // BRUTTO is what is paid (a cash invoice's rounded to the coin), BRUTTOERT the
            // document's value, its gross in whole forints, as every store of a forint
            // document writes them.
            const double payable = core::RoundForPayment(td, today, payMode, currency,
                                                         t.HufGrossTotal + t.EndItemsGross);
            setNumberBizfelwrite(header, "NETTOERT", t.HufNetTotal + t.EndItemsNet);
            setNumberBizfelwrite(header, "BRUTTO", payable);
            setNumberBizfelwrite(header, "BRUTTOERT", forints.gross);
            setNumberBizfelwrite(header, "ENGEDMENY", t.HufDiscountTotal);
        }
        setNumberBizfelwrite(header, "BRUTTOFT", forints.gross);
        // Reads back BRUTTO and BRUTTOERT, so it must follow the branch that sets them. A document
        // counted as settled here is marked with today as its settling date.
        if (core::SettledAtStore(docType, currency, numberOf(header, "BRUTTO"),
                                 numberOf(header, "BRUTTOERT"), numberOf(header, "ELOLEG"),
                                 numberOf(header, "SCONTO"))) {
            setText(header, "SZAMLAJEL", "T");
            setText(header, "PAROSKELT", today);
        }
        return;
    }
    // Read first, because ELOLEG is set to 0 further down: on these documents the advance is the
    // amount itself and not a deduction.
    const double advance = numberOf(header, "ELOLEG");
    setNumberBizfelwrite(header, "BRUTTO",
                         core::RoundForPayment(td, today, payMode, currency, advance));
    // A forint advance is taken in whole forints, a currency one as entered.
    const double v = forint ? static_cast<double>(core::RoundHalfAway(advance)) : advance;
    const double rate = numberOf(header, "ARFOLYAM");
    // An advance of 100.50 at a rate of 400 gives 40200 forints.
    const double grossHuf = static_cast<double>(core::RoundHalfAway(rate * v));
    setNumberBizfelwrite(header, "BRUTTOFT", grossHuf);
    setNumberBizfelwrite(header, "ELOLEG", 0);
    // Nothing has been deducted from a new advance yet; SettleAdvances raises this figure when
    // invoices use it.
    setNumberBizfelwrite(header, "ELOLEGBESZ", 0);
    // The net is the advance's gross at its lines' rates, as the tax lists read it.
    const int forintDecimals = static_cast<int>(numberOf(header, "KEREKNETTO"));
    // An empty VAT date gives way to the fulfilment date, so the rates are looked up for a date
    // whenever either is filled.
    std::string vatDate = textOf(header, "AFAKELT");
    if (vatDate.empty()) vatDate = textOf(header, "TELJKELT");
    double net = 0, netHuf = 0, grossRates = 0;
    // A forint document passes the same gross and decimals for both currencies and a rate of 0; a
    // currency document passes its own amount, decimals and rate.
    for (const core::RateAmounts& r : core::AdvanceRates(
             td, lines.tipus, lines.bizonylat, lines.verzio, grossHuf, forint ? grossHuf : v,
             forintDecimals, forint ? forintDecimals : currencyDecimals, textOf(header, "AFAS"),
             vatDate, forint ? 0 : rate)) {
        net += r.netCurrency;
        netHuf += r.net;
        grossRates += r.net + r.vat;
    }
    // A currency advance's forints are its rates' at the rate, as a currency invoice's are its
    // lines'.
    if (!forint) setNumberBizfelwrite(header, "BRUTTOFT", grossRates);
    // These sums exist only after the loop. If no rates come back, both net figures are stored as
    // 0.
    setNumberBizfelwrite(header, "NETTOERT", net);
    // The advance's value; what is paid of it (rounded to the coin) is BRUTTO.
    setNumberBizfelwrite(header, "BRUTTOERT", v);
    setNumberBizfelwrite(header, "NETTOFT", netHuf);
    // For these types a pay mode that is not financial means settled at once, with today as the
    // settling date; otherwise SZAMLAJEL and PAROSKELT are left untouched.
    if (!payModeFinancial && TypeInList("EBE,EBG,EEE,EUE", docType)) {
        setText(header, "SZAMLAJEL", "T");
        setText(header, "PAROSKELT", today);
    }
    setNumberBizfelwrite(header, "ENGEDMENY", forint ? t.HufDiscountTotal : t.DocDiscountTotal);
}

// Spreads the net of the end items over the unit prices in proportion to each line's net.
// Quantities 2 and 1 at 100 and 300 make 500; an end item of 50 gives them 20 and 30, so the
// prices become 110 and 330 and the lines add up to 550. Quantities must hold an entry for each
// price.
std::vector<double> SpreadEndItems(const std::vector<double>& quantities,
                                   const std::vector<double>& netPrices, double linesNet,
                                   double endItemsNet) {
    std::vector<double> prices = netPrices;
    // There is no proportion to spread by when the lines' net is zero, so the prices go back
    // unchanged.
    if (linesNet == 0) return prices;
    for (std::size_t i = 0; i < prices.size(); ++i) {
        // A line without quantity keeps its price; its share could not be divided back to a unit
        // price.
        if (quantities[i] == 0) continue;
        prices[i] =
            netPrices[i] + (quantities[i] * netPrices[i] / linesNet * endItemsNet) / quantities[i];
    }
    return prices;
}

// Tries the move before the copy. The order matters: a copy made first would occupy the stored
// key, and the text typed for this version would then stay under the temporary number.
void MoveLongText(core::Td& td, const StoredKey& key) {
    db::Statement move(td.db1, kMoveLongText);
    bindKey(move, key);
    move.setParam("old_bizonylat", key.tempNumber);
    // A moved row ends the work, as does version 1, which has no previous version to copy from.
    if (move.execute().rowsAffected() > 0 || key.verzio <= 1) return;
    db::Statement copy(td.db1, kCopyPreviousLongText);
    bindKey(copy, key);
    copy.setParam("elozo", key.verzio - 1);
    copy.execute();
}

// Touches only the lines of this one version; lines of earlier versions keep their state.
void ActivateStoredLines(core::Td& td, const StoredKey& key) {
    db::Statement s(td.db1, kActivateStoredLines);
    bindKey(s, key);
    s.execute();
}

// Writes the counterpart of a stored document under the pair's type, with the same number and
// version. The header is always copied. The lines depend on how: S copies them all, G and F build
// one product line from header fields, and any other value leaves the header without lines.
void WritePairedDocument(core::Td& td, const StoredKey& key, const PairedDocument& pair) {
    std::string columns, values;
    const std::set<std::string> present = columnsOf(td, "FORGFEJ");
    for (const char* column : kPairedHeaderColumns) {
        // Columns the table does not have are left out, as naming one would make the whole insert
        // fail.
        if (!present.contains(column)) continue;
        const std::string name = column;
        columns += (columns.empty() ? "" : ", ") + name;
        // A column is by default copied under its own name. Those below take a parameter instead,
        // and both lists grow in step so that each value stays under its column.
        std::string value = name;
        if (name == "TIPUS")
            value = ":pairtype";
        else if (name == "BIZKELT")
            value = ":bizkelt";
        else if (name == "BIZTIME")
            value = ":biztime";
        else if (name == "UGYFELNEV")
            value = ":ugyfelnev";
        else if (name == "AKTIV")
            value = ":aktiv";
        values += (values.empty() ? "" : ", ") + value;
    }
    db::Statement header(td.db1, "insert into FORGFEJ (" + columns + ") select " + values +
                                     " from FORGFEJ where TIPUS = :tipus and BIZONYLAT = "
                                     ":bizonylat and VERZIO = :verzio");
    bindKey(header, key);
    header.setParam("pairtype", pair.pairType);
    // The pair carries the moment it was written, not the date and time of the document it is
    // copied from.
    header.setParam("bizkelt", core::TodayText());
    header.setParam("biztime", text::formatDateTime("hh:nn:ss", text::now()));
    header.setParam("ugyfelnev", pair.headerName);
    // Only a transfer can be written inactive; for the other ways the setting has no effect.
    const bool inactive = pair.how == "S" && pair.transfersInactive;
    header.setParam("aktiv", std::string(inactive ? "N" : "I"));
    header.execute();

    if (pair.how == "S") {
        db::Statement lines(td.db1, kPairedLinesOfTransfer);
        bindKey(lines, key);
        lines.setParam("pairtype", pair.pairType);
        lines.setParam("inaktiv", std::string(inactive ? "I" : "N"));
        lines.execute();
        return;
    }
    // The header is already written at this point, so leaving here keeps a pair without lines.
    if (pair.how != "G" && pair.how != "F") return;
    // The product's article code is read from SZALLEVSZ and its quantity from SCONTO. The left
    // joins keep the row when the article or its VAT rate is not found.
    db::Statement h(td.db1,
                    "Select F.RAKTAR, F.SZALLEVSZ, F.SCONTO, F.NETTOFT, F.NETTOERT, F.MOZGASKOD, "
                    "F.UGYNOK, A.AFAKULCS, SZ_ADO.ERTEK From FORGFEJ F left join ARU A on A.KOD = "
                    "F.SZALLEVSZ left join SZ_ADO on SZ_ADO.KOD = A.AFAKULCS Where F.TIPUS = "
                    ":tipus and F.BIZONYLAT = :bizonylat and F.VERZIO = :verzio");
    bindKey(h, key);
    h.open();
    if (!h.fetch()) return;
    const double quantity = h.value("SCONTO").isNull() ? 0 : h.value("SCONTO").asDouble();
    const double value =
        pair.how == "G" ? h.value("NETTOFT").asDouble() : h.value("NETTOERT").asDouble();
    // For G the value is a total, so 12000 over a quantity of 4 makes a unit price of 3000, and a
    // quantity of 0 a price of 0. For F the value is already the unit price.
    const double price = pair.how == "G" ? (quantity != 0 ? value / quantity : 0) : value;
    const double vatRate = h.value("ERTEK").isNull() ? 0 : h.value("ERTEK").asDouble();
    db::Statement line(td.db1, kProductLine);
    line.setParam("TIPUS", pair.pairType);
    line.setParam("BIZONYLAT", key.bizonylat);
    line.setParam("VERZIO", key.verzio);
    // The fetched values are handed over while the query is still open; it is closed only after
    // the last of them is bound.
    line.setParam("RAKTAR", h.value("RAKTAR"));
    line.setParam("ARUKOD", h.value("SZALLEVSZ"));
    line.setParam("MENNYISEG", quantity);
    line.setParam("INPUTAR", price);
    line.setParam("AFAKULCS", h.value("AFAKULCS"));
    line.setParam("AFASZORZO", vatRate);
    line.setParam("KTSGKOD", h.value("MOZGASKOD"));
    line.setParam("KTSGHELY", h.value("UGYNOK"));
    // The rate is a factor, not a percentage: 4 pieces at 3000 with 0.27 give a net of 12000, a
    // VAT of 3240 and a gross of 15240.
    line.setParam("NETTO", price * quantity);
    line.setParam("AFA", price * quantity * vatRate);
    line.setParam("BRUTTO", price * quantity * (1 + vatRate));
    line.setParam("ARUNEV", pair.productName);
    line.setParam("ARUNEV2", pair.productName2);
    h.close();
    line.execute();
}

// Books the deducted advance on the advance invoices named in the list. The first pass locks and
// reads them all and adds up what is usable; only if that covers the deduction does the second
// pass write. A refusal is thrown before the first update, so no advance invoice is changed by
// then, but the rows already locked stay so until the caller ends the transaction.
void SettleAdvances(core::Td& td, const StoredKey& key, const std::string& advanceType,
                    const std::string& advanceNumbers, double advance,
                    const std::string& sorsText) {
    struct Advance {
        std::string number;
        int version = 1;
        double gross = 0, deducted = 0, usable = 0;
    };
    std::vector<Advance> advances;
    double received = 0, elsewhere = 0, usable = 0;
    for (const std::string& number : listItems(advanceNumbers)) {
        Advance a{number};
        // The locking read may meet another transaction's lock and be repeated, so the body makes
        // a new statement and assigns its results afresh each time.
        const bool found = core::RepeatAfterLockConflicts(td.db1, [&] {
            db::Statement read(td.db1, kAdvanceInvoice);
            read.setParam("tipus", advanceType);
            read.setParam("bizonylat", number);
            read.open();
            if (!read.fetch()) return false;
            a.version = static_cast<int>(read.value("VERZIO").asInteger());
            a.gross = read.value("BRUTTO").isNull() ? 0 : read.value("BRUTTO").asDouble();
            a.deducted =
                read.value("ELOLEGBESZ").isNull() ? 0 : read.value("ELOLEGBESZ").asDouble();
            read.close();
            return true;
        });
        // A number without an active, uncancelled version is passed over and adds nothing to the
        // usable sum.
        if (!found) continue;
        // Only the part of an advance that was paid can be deducted. With a gross of 100000, an
        // open balance of 20000 and 30000 already deducted, 50000 is usable.
        const double open = core::OpenBalance(td, advanceType, number, true, false);
        a.usable = (a.gross - open) - a.deducted;
        received += a.gross - open;
        elsewhere += a.deducted;
        usable += a.usable;
        advances.push_back(a);
    }
    // Another invoice may have deducted the same advance since the entry form read it.
    if (core::RoundDecimals(2, advance - usable) > 0) {
        // The message separates its lines with CR and shows whole amounts, while the test itself
        // was made at two decimals.
        const auto whole = [](double v) { return std::to_string(core::RoundHalfAway(v)); };
        throw AdvanceNoLongerAvailable{
            "Az előlegként (foglalóként) beszámított összeg túl nagy!\rKapott összeg: " +
            whole(received) + "\rMás számlán már beszámítva:" + whole(elsewhere) +
            "\rMax. beszámítható:" + whole(usable)};
    }
    double remaining = advance;
    for (const Advance& a : advances) {
        // Advances are used up in list order. A deduction of 70000 against usable sums of 50000
        // and 40000 takes 50000 from the first and 20000 from the second.
        const double take = remaining <= a.usable ? remaining : a.usable;
        remaining -= take;
        db::Statement update(td.db1, kAdvanceDeducted);
        // Adds to the figure read under the lock, so deductions booked earlier by other invoices
        // are kept.
        update.setParam("elolegbesz", a.deducted + take);
        // At most 20 characters of the given text are kept before the invoice number. SORS is
        // rewritten on each advance found, even on one from which nothing more is taken.
        update.setParam("sors", text::leftChars(sorsText, 20) + key.bizonylat + ",");
        update.setParam("tipus", advanceType);
        update.setParam("bizonylat", a.number);
        update.setParam("verzio", a.version);
        update.execute();
        // The advance invoice changed in place: the other sites must not deduct it again.
        core::QueueSentVersionResend(td, advanceType, a.number, a.version);
    }
}

// Moves the serial numbers from the temporary number to the stored one; the type stays the same.
// It must run after the final number is known, and without any serial numbers it changes nothing.
void MoveSerialNumbers(core::Td& td, const StoredKey& key, const std::string& customer) {
    db::Statement s(td.db1, kMoveSerialNumbers);
    s.setParam("tipus", key.tipus);
    s.setParam("bizonylat", key.bizonylat);
    s.setParam("ugyfelkod", customer);
    s.setParam("old_tipus", key.tipus);
    s.setParam("old_bizonylat", key.tempNumber);
    s.execute();
}

// Links each delivery note in the list to the invoice that now covers it. An empty list does
// nothing.
void MarkInvoicedDeliveryNotes(core::Td& td, const std::string& docType,
                               const std::string& invoiceNumber, const std::string& noteNumbers) {
    for (const std::string& note : listItems(noteNumbers)) {
        db::Statement s(td.db1, kInvoicedDeliveryNote);
        s.setParam("qpszamlaszam", invoiceNumber);
        // Leaves a readable pointer on the note, made of an arrow, the invoice's type and its
        // number.
        s.setParam("sors", "-> " + docType + " " + invoiceNumber);
        // The notes are looked up under the type EBS only, whatever the type of the invoice.
        s.setParam("tipus", std::string("EBS"));
        s.setParam("bizonylat", note);
        s.execute();
        // Invoiced here: the other sites must not invoice the note again.
        core::QueueSentVersionResend(td, "EBS", note, 0);
    }
}

}  // namespace zerib::documents
