#include <QPushButton>

#include <map>

#include "bizfelfm.h"
#include "core/altproc.h"
#include "core/apphooks.h"
#include "core/bizonylatszam.h"
#include "core/cashvoucher.h"
#include "core/dat.h"
#include "core/docroutines.h"
#include "core/onlineinvoice.h"
#include "core/usermessage.h"
#include "documents/bizfelstore.h"
#include "documents/bizfelwrite.h"
#include "documents/dat2.h"
#include "documents/docexchange.h"
#include "documents/docprinting.h"
#include "platform/db/connection.h"
#include "platform/db/errors.h"
#include "platform/text/utf8.h"
#include "platform/ui/qtext.h"

// The second half of storing a document: the final number and every write in one
// transaction, so that a failure leaves the database as it was, the counter included; after
// the commit the partner and online files and the print offer.
namespace zerib::documents {

namespace {

// The counter stayed busy and the user gave up on it.
struct NumberRefused {};

std::string field(const db::Dataset& rows, const char* name) {
    const db::Field* f = rows.FindField(name);
    return f ? text::trim(f->AsString()) : std::string();
}

// The header's values as they were before the store, to be put back after a rollback.
std::map<std::string, db::Value> headerValues(const db::Dataset& header) {
    std::map<std::string, db::Value> values;
    for (const db::Field* f : header.fieldList()) values[f->FieldName()] = f->value();
    return values;
}

}  // namespace

void Tbizfelfm::storeDocument() {
    std::string trace = "try start";
    std::string number = "-";
    const auto before = headerValues(q_forgfej);
    const int version = static_cast<int>(q_forgfej.FieldByName("VERZIO").AsInteger());
    StoredKey key{DocTypeCode, "", version, TempDocNumber};
    try {
        db::Transaction transaction(td_.db1);
        q_forgfej.FieldByName("VERSION").SetAsString(td_.ProgramVersion);
        trace = IsAdvanceDocument(DocTypeCode) ? "elolegszla" : "normalbiz";
        SetStoredHeaderAmounts(td_, q_forgfej, *this, DocTypeCode,
                               !(q_sz_fizmod.Active() && !q_sz_fizmod.IsEmpty() &&
                                 field(q_sz_fizmod, "PENZUGYI") == "N"));
        trace = "sumir elott";
        RecalcTotals();
        if (EndItemsNet != 0 && type_.supplierSide()) {
            trace = "wszumvegft atvezetes";
            spreadEndItems();
        }
        if (!IsNewDocument && BaseDocTypeCode == DocTypeCode &&
            BaseDocNumbers.rfind("TR", 0) != 0) {
            number = BaseDocNumbers;
        } else {
            trace = "kodgen";
            int drawn = 0;
            const std::string text =
                core::NextDocNumber(td_, type_.SORSZAM, DocTypeCode, drawn, true, true, true, 0);
            if (text == core::NoDocNumber) {
                trace = "kodgen aborted";
                throw NumberRefused();
            }
            number = text;
            q_forgfej.FieldByName("SORSZAM").SetAsInteger(drawn);
        }
        q_forgfej.FieldByName("BIZONYLAT").SetAsString(number);
        key.bizonylat = number;
        q_forgfej.FieldByName("FOGLALT").SetAsString("");
        trace = "szamlaformaz";
        if (type_.customerSide() && DocTypeCode != "EBT" &&
            (type_.booked() || type_.reportedOnline() ||
             TypeInList("EBJ,EUJ,EEJ,EBI,EBG", DocTypeCode))) {
            std::string shown;
            core::DisplayInvoiceNumber(td_, number, shown);
            q_forgfej.FieldByName("SZAMLASZAM").SetAsString(shown);
        }
        trace = "CaptionInit";
        UpdateCaption();
        setCaption(ui::utf8(windowTitle()) + " : " + DocTypeCode + " / " + number +
                   (version > 1 ? " / " + std::to_string(version) : std::string()));
        trace = "beforepost";
        q_forgfej.Post();
        trace = "memoedit";
        MoveLongText(td_, key);
        if (!takenVersions_.empty()) {
            trace = "q_forgfej1 intez";
            RetireTakenVersions(td_, takenVersions_, {BaseDocTypeCode, DocTypeCode, IsNewDocument},
                                [&trace](const char* step) { trace = step; });
        }
        trace = "KKeszletBiz";
        if (type_.booked()) d2_.PostStoredDocumentToStock(DocTypeCode, number, version);
        if (NonIncomingType == "N") {
            trace = "q_forgsoralap";
            ActivateStoredLines(td_, key);
        }
        if (MakesPairedDocument(type_)) writePairedDocument(key, trace);
        trace = "Penztarbatesz";
        const bool cashDesk =
            q_sz_fizmod.Active() && !q_sz_fizmod.IsEmpty() && field(q_sz_fizmod, "PENZTAR") == "I";
        if (cashDesk && (type_.booked() || type_.reportedOnline()) &&
            (type_.customerSide() || type_.supplierSide()) && td_.CegValue("PENZTARAUT") == "I") {
            std::string voucher;
            core::CreateDocCashVoucher(td_, DocTypeCode, number, VoucherCashDesk, "", "", voucher,
                                       version);
        }
        if (!field(q_forgfej, "ELOLEGEK").empty()) {
            trace = "van eloleg";
            SettleAdvances(td_, key, field(q_forgfej, "MOZGASKOD"), field(q_forgfej, "ELOLEGEK"),
                           q_forgfej.FieldByName("ELOLEG").AsFloat(), AdvanceSorsText);
        }
        if (!b_gyariszam->isHidden()) {
            trace = "van gyariszam";
            MoveSerialNumbers(td_, key, field(q_forgfej, "UGYFELKOD"));
        }
        if (field(q_forgfej, "GYUJTOSZAMLA") == "I" ||
            (field(q_forgfej, "MEGJELENES") == "EDI" && BaseDocTypeCode == "EBS"))
            MarkInvoicedDeliveryNotes(td_, DocTypeCode, number, BaseDocNumbers);
        transaction.commit();
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        restoreAfterFailedStore(before);
        EntryPhase = "EDIT";
        try {
            std::rethrow_exception(failure);
        } catch (const NumberRefused&) {
            core::showUserMessage(
                "Nem tudok most sorszámot adni.\nProbálja kicsit később, vagy lépjen vissza "
                "tárolás nélkül.");
        } catch (const AdvanceNoLongerAvailable& refused) {
            core::showUserMessage(refused.message);
        } catch (const SilentAbort&) {
        } catch (...) {
            core::ReportException(&q_forgfej, failure);
            core::showUserMessage("Hiba történt, próbálja újra! Nyomkövető status: " + trace);
        }
        throw SilentAbort();
    }
    CreatedDocNumber = number;
    DocumentStored = true;
    takenVersions_.clear();
    afterStore(key, trace);
}

void Tbizfelfm::spreadEndItems() {
    std::vector<double> quantities, prices;
    std::vector<std::int64_t> lines;
    for (q_forgsor.First(); !q_forgsor.Eof(); q_forgsor.Next()) {
        lines.push_back(q_forgsor.FieldByName("TETELSOR").AsInteger());
        quantities.push_back(q_forgsor.FieldByName("MENNYISEG").AsFloat());
        prices.push_back(q_forgsor.FieldByName("NETTOAR").AsFloat());
    }
    const std::vector<double> spread = SpreadEndItems(quantities, prices, HufNetTotal, EndItemsNet);
    q_forgsor.DisableControls();
    struct Wake {
        db::Query& lines;
        ~Wake() { lines.EnableControls(); }
    } wake{q_forgsor};
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (spread[i] == prices[i] || !q_forgsor.Locate("TETELSOR", lines[i])) continue;
        q_forgsor.Edit();
        q_forgsor.FieldByName("NETTOAR").SetAsFloat(spread[i]);
        q_forgsor.Post();
    }
}

void Tbizfelfm::writePairedDocument(const StoredKey& key, std::string& trace) {
    trace = "PARCSINAL fej";
    PairedDocument pair;
    pair.pairType = type_.KODPARJA;
    pair.how = text::trim(type_.PARCSINAL);
    pair.transfersInactive = td_.TransfersInactive;
    pair.productName = ProductName;
    pair.productName2 = ProductName2;
    // The paired header names the receiving warehouse, else the product it is made of.
    const std::string warehouse = field(q_forgfej, "SORRAKTAR");
    pair.headerName = ProductName;
    if (!warehouse.empty() && core::CodeExists(td_, warehouse, "SZ_RAKTAR", "KOD", false))
        pair.headerName = td_.q_szotvan.FieldByName("NEV").AsString();
    trace = "PARCSINAL sor";
    if (pair.how == "S") trace = "PARCSINAL S";
    if (pair.how == "F") trace = "PARCSINAL F (bontas)";
    if (pair.how == "G") trace = "PARCSINAL G (gyartas)";
    WritePairedDocument(td_, key, pair);
    trace = "PARCSINAL KKeszletBiz";
    if (type_.booked()) d2_.PostStoredDocumentToStock(pair.pairType, key.bizonylat, key.verzio);
}

void Tbizfelfm::restoreAfterFailedStore(const std::map<std::string, db::Value>& before) {
    q_forgfej.Close();
    core::Td::OpenQueryParams(q_forgfej, {"tipus", "bizonylat"}, false,
                              {db::Value(DocTypeCode), db::Value(TempDocNumber)});
    q_forgfej.Edit();
    for (const auto& [name, value] : before)
        if (db::Field* f = q_forgfej.FindField(name); f && f->Kind() == db::FieldKind::Data)
            f->SetValue(value);
    relocateLine(static_cast<int>(q_forgsor.Active() && !q_forgsor.IsEmpty()
                                      ? q_forgsor.FieldByName("TETELSOR").AsInteger()
                                      : 0));
    UpdateCaption();
    RecalcTotals();
}

void Tbizfelfm::afterStore(const StoredKey& key, std::string& trace) {
    try {
        if (field(q_forgfej, "MEGJELENES") == "EDI") {
            trace = "EDI";
            WriteEInvoiceXml(td_, DocTypeCode, key.bizonylat, 1, CustomerEInvoice == "T");
        }
        trace = "SendToNAV";
        // A file that cannot be written is recorded as still to report, so the invoice never
        // drops out of reporting; the error handler tells the user why.
        if (ReportOnline)
            core::WriteOnlineInvoiceOrRecord(td_, DocTypeCode, key.bizonylat, key.verzio,
                                             &q_forgfej);
        if (ReportedByHand)
            core::MarkOnlineReportPending(td_, DocTypeCode, key.bizonylat, key.verzio,
                                          "Kézi bejelentés: az XML fájl nem volt tárolható.");
    } catch (const SilentAbort&) {
    } catch (...) {
        core::ReportException(&q_forgfej, std::current_exception());
        core::showUserMessage("Hiba történt a " + key.bizonylat +
                              " sz. bizonylat tárolása közben.\nKérem, ellenőrizze, hogy a "
                              "bizonylat valóban elkészült-e.\nNyomkövető status: " +
                              trace);
        close();
        return;
    }
    const bool retail = TypeInList(RetailTypes, DocTypeCode);
    if (retail || (DocTypeCode != SeriesDraftType &&
                   core::AskChoice("Nyomtatjuk a bizonylatot?\nBizonylatszám = " + key.bizonylat, 0,
                                   {"Igen", "Nem"}) == 0))
        ShowPrintDialog(td_, DocTypeCode, key.bizonylat, key.verzio, false);
    close();
}

}  // namespace zerib::documents
