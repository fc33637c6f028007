#include "documents/docstore.h"

#include <algorithm>
#include <exception>

#include "core/altproc.h"
#include "core/apphooks.h"
#include "core/bizonylatszam.h"
#include "core/cashvoucher.h"
#include "core/codetables.h"
#include "core/dat.h"
#include "core/doclock.h"
#include "core/docroutines.h"
#include "core/financeservices.h"
#include "core/onlineinvoice.h"
#include "core/stornolinks.h"
#include "core/usermessage.h"
#include "documents/bizfel.h"
#include "documents/bizfelcustomer.h"
#include "documents/bizfelstore.h"
#include "documents/dat2.h"
#include "documents/docexchange.h"
#include "platform/db/connection.h"
#include "platform/db/errors.h"
#include "platform/db/query.h"
#include "platform/text/datetimeformat.h"
#include "platform/text/utf8.h"

namespace zerib::documents {

namespace {

// The counter stayed busy and the user gave up on it.
struct NumberRefused {};

// A new version the documents standing on the stored one do not allow: the user's message.
struct VersionRefused {
    std::string message;
};

// A sale on credit the user may not make to a customer who may only pay cash: the user's
// message.
struct CreditRefused {
    std::string message;
};

// A stored document entered again under its own number: its next version.
bool isNextVersion(const EntryDocument& doc) {
    return IsNextVersionEntry(doc.isNew, doc.docType, doc.baseDocType, doc.baseNumbers);
}

std::string field(const db::Dataset& rows, const char* name) {
    const db::Field* f = rows.FindField(name);
    return f ? text::trim(f->AsString()) : std::string();
}

// A purchase's end items raise its lines' unit prices by their share; each raised line's
// amounts follow its new price.
void spreadEndItems(core::Td& td, const db::Dataset& header, const EntryDocument& doc,
                    const EntryTotals& totals) {
    db::Query lines(td.db1, "q_forgsor");
    lines.SQL().Assign(kSelectLines);
    lines.SetCachedUpdates(true);
    core::Td::OpenQueryParams(lines, {"tipus", "bizonylat"}, false,
                              {db::Value(doc.docType), db::Value(doc.tempNumber)});
    db::UpdateSql writes;
    ConfigureRowWrites(td, lines, writes, "FORGSOR");
    std::vector<double> quantities, prices;
    for (lines.First(); !lines.Eof(); lines.Next()) {
        quantities.push_back(lines.FieldByName("MENNYISEG").AsFloat());
        prices.push_back(lines.FieldByName("NETTOAR").AsFloat());
    }
    const std::vector<double> spread =
        SpreadEndItems(quantities, prices, totals.HufNetTotal, totals.EndItemsNet);
    const HeaderPricing pricing = HeaderPricingOf(header, doc.currencyDecimals);
    std::size_t i = 0;
    for (lines.First(); !lines.Eof(); lines.Next(), ++i) {
        if (spread[i] == prices[i]) continue;
        lines.Edit();
        lines.FieldByName("NETTOAR").SetAsFloat(spread[i]);
        LinePrices line = ReadLinePrices(lines);
        ComputeLineAmounts(line, pricing);
        WriteLinePrices(lines, line);
        core::Td::PostViaUpdateSQL(lines);
        lines.Post();
    }
}

void writePairedDocument(core::Td& td, Td2& d2, const db::Dataset& header, const EntryDocument& doc,
                         const StoredKey& key, std::string& trace) {
    trace = "PARCSINAL fej";
    PairedDocument pair;
    pair.pairType = doc.type.KODPARJA;
    pair.how = text::trim(doc.type.PARCSINAL);
    pair.transfersInactive = td.TransfersInactive;
    pair.productName = doc.productName;
    pair.productName2 = doc.productName2;
    // The paired header names the receiving warehouse, else the product it is made of.
    const std::string warehouse = field(header, "SORRAKTAR");
    pair.headerName = doc.productName;
    if (!warehouse.empty() && core::CodeExists(td, warehouse, "SZ_RAKTAR", "KOD", false))
        pair.headerName = td.q_szotvan.FieldByName("NEV").AsString();
    trace = "PARCSINAL sor";
    if (pair.how == "S") trace = "PARCSINAL S";
    if (pair.how == "F") trace = "PARCSINAL F (bontas)";
    if (pair.how == "G") trace = "PARCSINAL G (gyartas)";
    WritePairedDocument(td, key, pair);
    trace = "PARCSINAL KKeszletBiz";
    if (doc.type.booked()) d2.PostStoredDocumentToStock(pair.pairType, key.bizonylat, key.verzio);
}

// The number of the stored document: a modified one keeps its own, any other draws the
// type's next (SORSZAM set to what was drawn).
std::string documentNumber(core::Td& td, db::Dataset& header, const EntryDocument& doc,
                           std::string& trace) {
    if (isNextVersion(doc)) return doc.baseNumbers;
    trace = "kodgen";
    int drawn = 0;
    const std::string text =
        core::NextDocNumber(td, doc.type.SORSZAM, doc.docType, drawn, true, true, true, 0);
    if (text == core::NoDocNumber) {
        trace = "kodgen aborted";
        throw NumberRefused();
    }
    header.FieldByName("SORSZAM").SetAsInteger(drawn);
    return text;
}

// Every write of the store; the caller's transaction holds them.
void writeDocument(core::Td& td, Td2& d2, db::Dataset& header, const EntryDocument& doc,
                   StoredEntryDocument& stored, std::string& trace) {
    const DocType& type = doc.type;
    StoredKey& key = stored.key;
    // Before anything is written or a number drawn: the bases are still this entry's.
    trace = "q_forgfej1 ellenorzes";
    CheckTakenVersionsHeld(td, doc.takenVersions);
    // Read under the lock just taken on the version in force.
    if (isNextVersion(doc))
        if (std::string refusal = core::NewVersionLinkRefusal(td, doc.docType, doc.baseNumbers);
            !refusal.empty())
            throw VersionRefused{std::move(refusal)};
    // The entry's payment check read again where the document is written, on the customer's
    // debts as they are now: a sale on credit to a customer who may only pay cash needs the
    // right to it, however the header got its payment method.
    trace = "csak keszpenz";
    if (std::string refusal = CashOnlyCreditRefusal(
            td, type, doc.docType, doc.baseDocType, field(header, "UGYFELKOD"),
            field(header, "FIZMOD"), doc.totals.PayableTotal);
        !refusal.empty())
        throw CreditRefused{std::move(refusal)};
    header.FieldByName("VERSION").SetAsString(td.ProgramVersion);
    // Without an entry time given, the moment of the store, whoever stores: the book-stock
    // replay orders one day's documents by it, so a sale typed after a receipt is costed after
    // it.
    if (field(header, "BIZTIME").empty())
        header.FieldByName("BIZTIME").SetAsString(text::formatDateTime("hh:nn:ss", text::now()));
    if (field(header, "BIZKELT").empty())
        header.FieldByName("BIZKELT").SetAsString(core::TodayText());
    trace = IsAdvanceDocument(doc.docType) ? "elolegszla" : "normalbiz";
    SetStoredHeaderAmounts(td, header, doc.totals, doc.docType, doc.payModeFinancial,
                           {doc.docType, doc.tempNumber, key.verzio});
    trace = "sumir elott";
    stored.totals = EntryTotalsOf(td, header, {doc.docType, doc.tempNumber, key.verzio},
                                  doc.currencyDecimals, doc.typedTotals);
    // The deduction checked again against the gross the store itself works out, with the
    // end-value items, however the header got its advance: a document never owes less than
    // nothing.
    if (!TypeInList(AdvanceAndRequestTypes, doc.docType)) {
        AdvanceDeduction deduction;
        deduction.deducted = header.FieldByName("ELOLEG").AsFloat();
        deduction.grossTotal = DocumentGross(stored.totals);
        deduction.currency = field(header, "DEVIZANEM");
        deduction.payMode = field(header, "FIZMOD");
        deduction.date = core::TodayText();
        if (deduction.deducted > 0)
            if (std::string refusal = AdvanceDeductionRefusal(td, deduction); !refusal.empty())
                throw AdvanceNoLongerAvailable{std::move(refusal)};
    }
    if (stored.totals.EndItemsNet != 0 && type.supplierSide()) {
        trace = "wszumvegft atvezetes";
        spreadEndItems(td, header, doc, stored.totals);
    }
    const std::string number = documentNumber(td, header, doc, trace);
    header.FieldByName("BIZONYLAT").SetAsString(number);
    key.bizonylat = number;
    header.FieldByName("FOGLALT").SetAsString("");
    trace = "szamlaformaz";
    if (type.customerSide() && doc.docType != "EBT" &&
        (type.booked() || type.reportedOnline() ||
         TypeInList("EBJ,EUJ,EEJ,EBI,EBG", doc.docType))) {
        std::string shown;
        core::DisplayInvoiceNumber(td, number, shown);
        header.FieldByName("SZAMLASZAM").SetAsString(shown);
    }
    SettleVatDates(header, type);
    trace = "beforepost";
    header.Post();
    trace = "memoedit";
    MoveLongText(td, key);
    const auto held = std::find_if(doc.takenVersions.begin(), doc.takenVersions.end(),
                                   [](const TakenVersion& v) { return !v.derived; });
    const core::StoringDocument storing{doc.docType, number,
                                        held == doc.takenVersions.end() ? "" : held->lock};
    if (doc.consumption.consume) {
        // Before the bases are retired: what is consumed is checked as the entry holds it.
        trace = "alapbiz felhasznalas";
        doc.consumption.consume(td, storing);
    }
    if (!doc.takenVersions.empty()) {
        trace = "q_forgfej1 intez";
        RetireTakenVersions(
            td, doc.takenVersions,
            {doc.baseDocType, doc.docType, doc.isNew, static_cast<bool>(doc.consumption.consume)},
            [&trace](const char* step) { trace = step; });
    }
    if (doc.consumption.link) {
        // After the bases are retired: a source left in force names the document.
        trace = "alapbiz kapcsolas";
        doc.consumption.link(td, storing);
    }
    trace = "KKeszletBiz";
    if (type.booked()) d2.PostStoredDocumentToStock(doc.docType, number, key.verzio);
    if (NonIncomingType(type) == "N") {
        trace = "q_forgsoralap";
        ActivateStoredLines(td, key);
    }
    if (MakesPairedDocument(type)) writePairedDocument(td, d2, header, doc, key, trace);
    // The version this one replaces leaves the advances what it deducted, before this one
    // deducts its own: an advance counts only the deduction of the version in force.
    if (isNextVersion(doc)) {
        trace = "eloleg visszaadas";
        for (const TakenVersion& v : doc.takenVersions)
            if (!v.derived && v.key.tipus == doc.docType && v.key.bizonylat == number)
                core::RestoreDeductedAdvances(td, v.key.tipus, v.key.bizonylat, v.key.verzio);
    }
    if (!field(header, "ELOLEGEK").empty()) {
        trace = "van eloleg";
        SettleAdvances(td, key, field(header, "MOZGASKOD"), field(header, "ELOLEGEK"),
                       header.FieldByName("ELOLEG").AsFloat(), doc.advanceSorsText);
    }
    // The voucher holds the desk until the commit: the advances deducted are held before it, as
    // every writer of a desk's cash rows holds its documents first (a cashier paying or
    // refunding one of them at the same moment holds it, then waits for the desk).
    trace = "Penztarbatesz";
    if (doc.payModeCashDesk && (type.booked() || type.reportedOnline()) &&
        (type.customerSide() || type.supplierSide()) && td.CegValue("PENZTARAUT") == "I") {
        std::string voucher;
        core::CreateDocCashVoucher(td, doc.docType, number, doc.voucherCashDesk, "", "", voucher,
                                   key.verzio);
    }
    if (OffersSerialNumbers(type, td.HasSerialNumbers)) {
        trace = "van gyariszam";
        MoveSerialNumbers(td, key, field(header, "UGYFELKOD"));
    }
    if (field(header, "GYUJTOSZAMLA") == "I" ||
        (field(header, "MEGJELENES") == "EDI" && doc.baseDocType == "EBS"))
        MarkInvoicedDeliveryNotes(td, doc.docType, number, doc.baseNumbers);
    if (key.verzio > 1 && doc.payModeFinancial) {
        // A new version owes its own gross against the payments the earlier ones received:
        // its payment state (and every version's) is set from its open balance.
        trace = "szamlajel";
        core::OpenBalance(td, doc.docType, number, true, false);
    }
}

// The partner and online files of the committed document. A failure is told the user, who
// is asked to check the document; the store itself stands.
bool writeFiles(core::Td& td, const db::Dataset& header, const EntryDocument& doc,
                const StoredKey& key, std::string& trace) {
    try {
        if (field(header, "MEGJELENES") == "EDI") {
            trace = "EDI";
            WriteEInvoiceXml(td, doc.docType, key.bizonylat, 1, doc.eInvoiceTest);
        }
        trace = "SendToNAV";
        // A file that cannot be written is recorded as still to report, so the invoice never
        // drops out of reporting; the error handler tells the user why.
        if (doc.reportOnline)
            core::WriteOnlineInvoiceOrRecord(td, doc.docType, key.bizonylat, key.verzio, &header);
        if (doc.reportedByHand)
            core::MarkOnlineReportPending(td, doc.docType, key.bizonylat, key.verzio,
                                          "Kézi bejelentés: az XML fájl nem volt tárolható.");
    } catch (const SilentAbort&) {
    } catch (...) {
        core::ReportException(&header, std::current_exception());
        core::showUserMessage("Hiba történt a " + key.bizonylat +
                              " sz. bizonylat tárolása közben.\nKérem, ellenőrizze, hogy a "
                              "bizonylat valóban elkészült-e.\nNyomkövető status: " +
                              trace);
        return false;
    }
    return true;
}

}  // namespace

HeaderPricing HeaderPricingOf(const db::Dataset& header, int currencyDecimals) {
    HeaderPricing pricing;
    pricing.E2 = header.FieldByName("ENGEDSZAZ2").AsFloat();
    pricing.R = header.FieldByName("ARFOLYAM").AsFloat();
    pricing.K = static_cast<int>(header.FieldByName("KEREKNETTO").AsInteger());
    pricing.currencyDecimals = currencyDecimals;
    pricing.AFAS = header.FieldByName("AFAS").AsString();
    return pricing;
}

EntryTotals EntryTotalsOf(core::Td& td, const db::Dataset& header, const EntryKey& key,
                          int currencyDecimals, TotalsHeader typed, EntryLineSums* sums) {
    const int hufDecimals = static_cast<int>(header.FieldByName("KEREKNETTO").AsInteger());
    const EntryLineSums lines = ReadEntryLineSums(td, key, currencyDecimals, hufDecimals);
    if (sums) *sums = lines;
    typed.K = hufDecimals;
    typed.currencyDecimals = currencyDecimals;
    typed.currency = header.FieldByName("DEVIZANEM").AsString();
    typed.docType = key.tipus;
    typed.payMode = header.FieldByName("FIZMOD").AsString();
    typed.date = core::TodayText();
    typed.advance = header.FieldByName("ELOLEG").AsFloat();
    return ComputeEntryTotals(td, lines, ReadEndItemSums(td, key, hufDecimals, currencyDecimals),
                              typed);
}

StoredEntryDocument StoreEntryDocument(core::Td& td, Td2& d2, db::Dataset& header,
                                       const EntryDocument& doc) {
    std::string trace = "try start";
    StoredEntryDocument stored;
    stored.key = {doc.docType, "", static_cast<int>(header.FieldByName("VERZIO").AsInteger()),
                  doc.tempNumber};
    try {
        if (doc.consumption.prepare) doc.consumption.prepare();
        db::Transaction transaction(td.db1);
        writeDocument(td, d2, header, doc, stored, trace);
        transaction.commit();
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        try {
            std::rethrow_exception(failure);
        } catch (const NumberRefused&) {
            core::showUserMessage(
                "Nem tudok most sorszámot adni.\nProbálja kicsit később, vagy lépjen vissza "
                "tárolás nélkül.");
        } catch (const VersionRefused& refused) {
            core::showUserMessage(refused.message);
        } catch (const CreditRefused& refused) {
            core::showUserMessage(refused.message);
        } catch (const AdvanceNoLongerAvailable& refused) {
            core::showUserMessage(refused.message);
        } catch (const core::ProcessedMeanwhile& refused) {
            core::showUserMessage(refused.what());
        } catch (const SilentAbort&) {
        } catch (...) {
            core::ReportException(&header, failure);
            core::showUserMessage("Hiba történt, próbálja újra! Nyomkövető status: " + trace);
        }
        throw SilentAbort();
    }
    stored.filesFailed = !writeFiles(td, header, doc, stored.key, trace);
    if (stored.filesFailed || TypeInList(RetailTypes, doc.docType))
        stored.print = stored.filesFailed ? PrintOffer::None : PrintOffer::Print;
    else
        stored.print = doc.docType == SeriesDraftType ? PrintOffer::None : PrintOffer::Ask;
    return stored;
}

}  // namespace zerib::documents
