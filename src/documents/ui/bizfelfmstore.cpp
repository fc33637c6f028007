/*
 * Takes a finished entry through its closing checks and hands it to storeDocument.
 * BizonylatbefejezeseClick calls the steps in a fixed order, and they work on the current header
 * row, the line query and the panel's edits. A step that objects does not return a result but
 * throws SilentAbort through refuseStore or stopStore, so reaching the next step means the
 * previous one passed. Some steps also write header values that later ones read, such as the
 * payment mode and the VAT flag, so their order matters.
 */
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <optional>

#include "bizfelfm.h"
#include "core/altproc.h"
#include "core/amounts.h"
#include "core/apphooks.h"
#include "core/codetables.h"
#include "core/customerlookups.h"
#include "core/dat.h"
#include "core/docroutines.h"
#include "core/modefields.h"
#include "core/onlineinvoice.h"
#include "core/ui/formcatalog.h"
#include "core/usermessage.h"
#include "documents/bizfelstore.h"
#include "documents/ui/bizfelfmfields.h"
#include "platform/db/connection.h"
#include "platform/db/errors.h"
#include "platform/text/datetimeformat.h"
#include "platform/text/floatformat.h"
#include "platform/text/utf8.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/events.h"
#include "platform/ui/qtext.h"

// The first half of storing a document: every check of the header and the lines, the header
// values settled only now and the last questions. A refusal leaves the document in entry as
// it was; only when everything passed does the second half number and write it.
namespace zerib::documents {

namespace {

bool yesBizfelfmstore(const std::string& question) {
    return core::AskChoice(question, 0, {"Igen", "Nem"}) == 0;
}

// The first `width` characters of a text.
std::string cutTo(const std::string& value, int width) {
    // Counts characters and not bytes, so an accented letter is never cut in half: "Fő utca" at
    // width 2 gives "Fő", which takes three bytes. A width of zero or less means no limit.
    const std::u32string chars = text::decodeUtf8(value);
    if (width <= 0 || chars.size() <= static_cast<std::size_t>(width)) return value;
    return text::encodeUtf8(chars.substr(0, static_cast<std::size_t>(width)));
}

}  // namespace

// Never returns. An empty message means nothing more is shown, as after a question the user has
// just answered with no. The focus is moved before the throw, because nothing after it runs.
void Tbizfelfm::refuseStore(const std::string& message, QWidget* focus) {
    if (!message.empty()) core::showUserMessage(message);
    if (focus) ui::focusIfPossible(focus);
    throw SilentAbort();
}

// Stops the store as a refusal does, but the entry stays in its end phase.
void Tbizfelfm::stopStore() {
    keepEndPhase_ = true;
    throw SilentAbort();
}

// Repeats at the store the check that belongs to leaving the field. The number indexes
// HeaderExitChecks directly, so callers must pass an existing slot. A field that the panel lacks,
// or an empty slot, is skipped.
void Tbizfelfm::runHeaderCheck(const std::string& name, int valid) {
    QLineEdit* edit = panelEdit(name);
    if (!edit || !HeaderExitChecks[valid]) return;
    HeaderExitChecks[valid](*this, *edit);
}

void Tbizfelfm::BizonylatbefejezeseClick() {
    EntryPhase = "END";
    CreatedDocNumber = "-";
    keepEndPhase_ = false;
    try {
        if (!headerEditing()) {
            core::showUserMessage(
                "Valami hiba történt a " + bizfelfields::field(q_forgfej, "BIZONYLAT") +
                " sz. bizonylat tárolása közben.\nKérem, ellenőrizze, hogy a bizonylat "
                "valóban elkészült-e.");
            close();
            throw SilentAbort();
        }
        if (lineEditing()) refuseStore("Tételsor módosítás közben van. Tárolja le, vagy dobja el.");
        // A filter would hide lines from the emptiness test and from the walk in checkStoreLines,
        // so it is lifted first; the click handler is called directly after the box is unticked.
        if (q_forgsor.Filtered()) {
            cb_filter->setChecked(false);
            cb_filterClick();
        }
        if (q_forgsor.IsEmpty()) refuseStore("Nincs tételsor.");
        // A header edit left now runs its exit check before anything is decided.
        if (qobject_cast<QLineEdit*>(QApplication::focusWidget()) && !ui::takeFocus(g_sorok))
            throw SilentAbort();
        // checkStoreAdvance and finishStoreHeader work with DocGrossTotal and PayableTotal, so the
        // totals are brought up to date before the checks begin.
        RecalcTotals();
        checkStoreHeader();
        checkStoreCustomer();
        checkStorePayment();
        completeStoreHeader();
        checkStoreAdvance();
        checkStoreLines();
        decideOnlineReport();
        if (!yesBizfelfmstore("Befejezzük a bizonylatot ?")) refuseStore({});
        // Runs after the last question, so a no there leaves the currency and rate as they were
        // typed.
        finishStoreHeader();
    } catch (const SilentAbort&) {
        if (!keepEndPhase_) EntryPhase = "EDIT";
        throw;
    }
    storeDocument();
}

void Tbizfelfm::checkStoreHeader() {
    const std::string today = core::TodayText();
    if (panelEdit("TELJKELT")) {
        const std::string completion = bizfelfields::field(q_forgfej, "TELJKELT");
        // The dates are compared as text, which gives the right order as long as both are written
        // year first with fixed widths.
        if (completion > today && !yesBizfelfmstore("A teljesítés kelte nagyobb a mai dátumnál?"))
            refuseStore({});
        if (completion <= td_.CegValue("ZARAS") &&
            !yesBizfelfmstore("A teljesítés kelte a lezárt időszakra esik! Folytatja?"))
            refuseStore({});
        // Set just around the exit check and cleared on both ways out, so that an exception from
        // the check does not leave the form marked as validating.
        StoreValidating = true;
        try {
            runHeaderCheck("TELJKELT", 4);
        } catch (...) {
            StoreValidating = false;
            throw;
        }
        StoreValidating = false;
    }
    if (QLineEdit* warehouse = panelEdit("RAKTAR"); warehouse && type_.otherSide()) {
        // CodeExists leaves the found warehouse row in q_szotvan, and the name is taken from there
        // right after, so no other lookup may come between them.
        if (!core::CodeExists(td_, ui::utf8(warehouse->text()), "SZ_RAKTAR", "KOD", true))
            refuseStore({}, warehouse);
        bizfelfields::set(q_forgfej, "UGYFELNEV", td_.q_szotvan.FieldByName("NEV").AsString());
    }
}

void Tbizfelfm::checkStoreCustomer() {
    if ((type_.customerSide() || type_.supplierSide()) && panelEdit("UGYFELKOD")) {
        // The customer is looked up again when the code in the header differs from the one last
        // loaded; with the same code the data already held is used.
        if (bizfelfields::field(q_forgfej, "UGYFELKOD") != LoadedCustomerCode && !FindCustomer())
            refuseStore({});
        // The online check reads the customer's country.
        TakeCustomerData();
        if (type_.customerSide() && type_.reportedOnline()) {
            OnlineCustomer customer{bizfelfields::field(q_forgfej, "UGYFELADOALANY"),
                                    bizfelfields::field(q_forgfej, "UGYFELADO"),
                                    bizfelfields::field(q_forgfej, "UGYFELNEV"),
                                    bizfelfields::field(q_forgfej, "MEGJELENES"),
                                    CustomerCountry,
                                    CustomerCountryIsEu,
                                    CustomerCountryIsEu};
            const std::string problems = OnlineCustomerProblems(td_, customer);
            if (!problems.empty()) refuseStore(problems);
        }
        std::string street;
        core::AddressLine(q_forgfej, street);
        if (db::Field* line = q_forgfej.FindField("UGYFELUTCA")) {
            line->SetAsString(cutTo(street, line->DisplayWidth()));
        }
    }
    if (panelEdit("ELSZTOL") &&
        bizfelfields::field(q_forgfej, "ELSZTOL") > bizfelfields::field(q_forgfej, "ELSZIG"))
        refuseStore("Hibás elszámolási időszak.", panelEdit("ELSZTOL"));
}

void Tbizfelfm::checkStorePayment() {
    const std::string today = core::TodayText();
    LoadPaymentMethod(bizfelfields::field(q_forgfej, "FIZMOD"));
    if (panelEdit("FIZMOD")) {
        if (type_.customerSide() || DocTypeCode == "EBS" || DocTypeCode == "BBK")
            runHeaderCheck("FIZMOD", 5);
    } else {
        // There is no payment field on the panel here: the customer's mode replaces the type's,
        // unless the type's mode occurs in CashPayMode. With a CashPayMode of "12" a type set to
        // "2" is left alone, while one set to "4" takes CustomerPayMode.
        if (type_.hasFizmodColumn && !type_.FIZMOD.empty() &&
            CashPayMode.find(type_.FIZMOD) == std::string::npos && DocTypeCode != "EBT")
            bizfelfields::set(q_forgfej, "FIZMOD", CustomerPayMode);
        // Comes second so that retail documents end with mode 1 and today's due date, whatever the
        // branch above has set.
        if (TypeInList(RetailTypes, DocTypeCode)) {
            bizfelfields::set(q_forgfej, "FIZMOD", "1");
            bizfelfields::set(q_forgfej, "FIZHATIDO", today);
        }
    }
    if (QLineEdit* due = panelEdit("FIZHATIDO")) {
        if (!CheckDueDate(ui::utf8(due->text()))) refuseStore({}, due);
        // Cash desk documents are exempt from the past-date test; checkStoreAdvance later gives
        // the booked ones, apart from EBJ, today as their due date.
        const bool cashDesk = paidAtCashDesk();
        if (type_.customerSide() && !cashDesk &&
            bizfelfields::field(q_forgfej, "FIZHATIDO") < today &&
            bizfelfields::field(q_forgfej, "FIZMOD") != "9")
            refuseStore("Nem megfelelő fizetési határidő.", due);
    }
    if (TypeInList(PartnerInvoiceNumberTypes, DocTypeCode))
        if (QLineEdit* numberEdit = panelEdit("SZAMLASZAM");
            numberEdit && numberEdit->text().isEmpty())
            refuseStore("Töltse ki a számlaszámot!", numberEdit);
    if (DocTypeCode == "BBS" || DocTypeCode == "BBB")
        if (QLineEdit* note = panelEdit("SZALLEVSZ"); note && note->text().isEmpty())
            refuseStore("Töltse ki a szállítólevél számot!", note);
    if (QLineEdit* rate = panelEdit("ARFOLYAM")) {
        // A blank edit, zero and a negative rate are all refused here. The next test lets HUF at 1
        // and EUR at 400 pass but refuses EUR at 1.
        if (rate->text().trimmed().isEmpty() || bizfelfields::number(q_forgfej, "ARFOLYAM") <= 0)
            refuseStore("Adja meg az árfolyamot!", rate);
        if (!core::IsForintCurrency(bizfelfields::field(q_forgfej, "DEVIZANEM")) &&
            bizfelfields::number(q_forgfej, "ARFOLYAM") == 1)
            refuseStore("Devizás bizonylatnál az árfolyam nem lehet 1.", rate);
    }
    // For these two kinds the panel reuses two columns: SZALLEVSZ carries a product code, looked
    // up in ARU, and SCONTO a quantity.
    if (type_.PARCSINAL == "F" || type_.PARCSINAL == "G") {
        if (QLineEdit* product = panelEdit("SZALLEVSZ")) {
            if (!core::CodeExists(td_, ui::utf8(product->text()), "ARU", "KOD", true))
                refuseStore({}, product);
            ProductName = td_.q_szotvan.FieldByName("NEV").AsString();
            ProductName2 = td_.q_szotvan.FieldByName("NEV2").AsString();
        }
        if (QLineEdit* quantity = panelEdit("SCONTO")) {
            if (quantity->text().trimmed().isEmpty())
                refuseStore("Adja meg a mennyiséget.", quantity);
            if (type_.TARTOZIK == "I") runHeaderCheck("SCONTO", 11);
        }
    }
}

void Tbizfelfm::completeStoreHeader() {
    const std::string today = core::TodayText();
    if (bizfelfields::field(q_forgfej, "TELJKELT").empty())
        bizfelfields::set(q_forgfej, "TELJKELT", today);
    // Overwritten at every attempt, so a document finished after midnight gets the new day, while
    // a completion date already given is kept above.
    bizfelfields::set(q_forgfej, "BIZKELT", today);
    // The store stamps the entry time at its own moment, not when the questions began.
    bizfelfields::set(q_forgfej, "BIZTIME", "");
    bizfelfields::set(q_forgfej, "TELEPHELY", td_.SiteCode);
    bizfelfields::set(q_forgfej, "EV", td_.WorkingYear);
    if (db::Field* direction = q_forgfej.FindField("KESZLIRANY"))
        direction->SetAsInteger(type_.RKESZLET);
}

void Tbizfelfm::checkStoreAdvance() {
    const std::string today = core::TodayText();
    QLineEdit* advanceEdit = panelEdit("ELOLEG");
    if (advanceEdit) {
        const double advance = bizfelfields::number(q_forgfej, "ELOLEG");
        // Two cases share the ELOLEG field. An ordinary document deducts an earlier advance and is
        // checked when the amount is above zero; an advance document is itself the advance, and
        // its amount is checked together with the gross total even when it is zero.
        if (!IsAdvanceDocument(DocTypeCode)) {
            if (advance > 0) {
                if (QLineEdit* invoices = panelEdit("ELOLEGEK")) {
                    if (bizfelfields::field(q_forgfej, "ELOLEGEK").empty())
                        refuseStore("Adja meg az előleg számla számo(ka)t!", advanceEdit);
                    runHeaderCheck("ELOLEGEK", 7);
                    (void)invoices;
                }
                AdvanceDeduction deduction{advance,
                                           AdvanceAvailable,
                                           AdvanceUsedElsewhere,
                                           DocumentGross(*this),
                                           bizfelfields::field(q_forgfej, "DEVIZANEM"),
                                           bizfelfields::field(q_forgfej, "FIZMOD"),
                                           today};
                const std::string refusal = AdvanceDeductionRefusal(td_, deduction);
                if (!refusal.empty()) refuseStore(refusal, advanceEdit);
            }
        } else {
            const std::string refusal = AdvanceInvoiceRefusal(
                td_, DocTypeCode, advance, DocGrossTotal,
                bizfelfields::field(q_forgfej, "DEVIZANEM"),
                bizfelfields::field(q_forgfej, "FIZMOD"), today, CurrencyDecimals);
            if (!refusal.empty()) refuseStore(refusal, advanceEdit);
        }
    }
    const bool cashDesk = paidAtCashDesk();
    if (cashDesk && type_.booked() && DocTypeCode != "EBJ")
        bizfelfields::set(q_forgfej, "FIZHATIDO", today);
    if (type_.customerSide() && (type_.booked() || type_.reportedOnline()) &&
        DocTypeCode != SeriesDraftType)
        bizfelfields::set(q_forgfej, "SZAMLAKELT", today);
    SettleVatDates(q_forgfej, type_);
}

void Tbizfelfm::checkStoreLines() {
    const bool belowMinimum = td_.CegValue("LEHETOLCSO") == "I";
    const bool beyondStock =
        td_.CegValue("LEHETMINUS") == "I" || bizfelfields::field(q_forgfej, "HELYESBITO") == "H";
    const std::string secondCustomer = bizfelfields::field(q_forgfej, "UGYFELKOD3");
    const auto current = q_forgsor.FieldByName("TETELSOR").AsInteger();
    // The lines take the second customer's discount in one transaction: a write of its own
    // for each would cost a synchronous commit apiece on a long document, and a refusal takes
    // back what the loop wrote. Without a second customer the walk only reads, through the
    // connection's shared reading transaction.
    {
        std::optional<db::Transaction> lines;
        if (!secondCustomer.empty()) lines.emplace(td_.db1);
        const LineWalk walk(*this);
        for (q_forgsor.First(); !q_forgsor.Eof(); q_forgsor.Next()) {
            if (!belowMinimum && !CheckMinimumPrice()) refuseStore({});
            if (!beyondStock && lineBeyondFreeStock()) refuseStore({});
            if (!ValidateLineWarehouse(WarehouseSender::Store)) refuseStore({});
            if (secondCustomer.empty()) continue;
            double bonus1 = 0, bonus2 = 0, bonus3 = 0;
            const double discount = core::CustomerDiscount(td_, secondCustomer,
                                                           bizfelfields::field(q_forgsor, "ARUKOD"),
                                                           bonus1, bonus2, bonus3);
            // Each DisableControls needs its EnableControls, on the failing path too; otherwise
            // the grid would stop following the query.
            q_forgsor.DisableControls();
            try {
                q_forgsor.Edit();
                q_forgsor.FieldByName("ENGEDMENY2").SetAsFloat(discount);
                // The header discount and the line discount apply one after the other and are not
                // added up. With ARFOLYAM 400, ENGEDSZAZ2 10, INPUTAR 100 and a discount of 5 the
                // price is 400 * 0.9 * 100 * 0.95 = 34200, whereas a single 15 percent would give
                // 34000.
                q_forgsor.FieldByName("NETTOAR2")
                    .SetAsFloat(bizfelfields::number(q_forgfej, "ARFOLYAM") *
                                (1 - bizfelfields::number(q_forgfej, "ENGEDSZAZ2") / 100) *
                                bizfelfields::number(q_forgsor, "INPUTAR") * (1 - discount / 100));
                q_forgsor.Post();
            } catch (...) {
                q_forgsor.EnableControls();
                throw;
            }
            q_forgsor.EnableControls();
        }
        if (lines) lines->commit();
    }
    q_forgsor.Locate("TETELSOR", current);
    if (DocTypeCode == "EBS" && !yesBizfelfmstore("A dátumokat ellenőrizte?"))
        refuseStore({}, panelEdit("TELJKELT"));
    if (DocTypeCode == "EEK" && CustomerCountryIsEu) refuseStore("Az ügyfél EU tag!");
    if (DocTypeCode != "EUK") return;
    // Without a VAT field on the panel N is assumed, and this has to be set before the value is
    // read for the tests below.
    if (!panelEdit("AFAS")) bizfelfields::set(q_forgfej, "AFAS", "N");
    const bool masterTaxNumber = !text::trim(CustomerTaxNumber).empty();
    const bool headerTaxNumber = !bizfelfields::field(q_forgfej, "UGYFELADO").empty();
    const std::string vat = bizfelfields::field(q_forgfej, "AFAS");
    // Both tax numbers must be missing, or both present, for a question to arise. If just one of
    // them is filled in, AFAS stays as it is. A no to either question refuses the store.
    if (!masterTaxNumber && !headerTaxNumber && vat == "N") {
        if (!yesBizfelfmstore(
                "Unión belüli export számla esetén, ha az adószám üres,\nakkor a számla soraira "
                "ÁFÁt kell számolni.\nÁFÁs számlát készít?"))
            refuseStore({});
        bizfelfields::set(q_forgfej, "AFAS", "I");
    } else if (masterTaxNumber && headerTaxNumber && vat == "I") {
        if (!yesBizfelfmstore(
                "Unión belüli export számla esetén, ha az adószám nem üres,\nakkor a számla "
                "soraira nem kell ÁFÁt számolni.\nÁFA nélküli számlát készít?"))
            refuseStore({});
        bizfelfields::set(q_forgfej, "AFAS", "N");
    }
}

void Tbizfelfm::decideOnlineReport() {
    ReportOnline = false;
    if (!type_.customerSide() || !type_.reportedOnline()) return;
    if (type_.BELFOLDI == "I" && bizfelfields::field(q_forgfej, "UGYFELADOALANY") != "I" &&
        !yesBizfelfmstore("Biztos, hogy az ügyfél nem belföldi adóalany?"))
        stopStore();
    ReportOnline = core::MustReportOnline(td_, DocTypeCode, core::TodayText());
    int status = 0;
    // When the folder check succeeds, ReportOnline stays true and the step ends here; the question
    // below is asked when a report is due but the check failed.
    if (!ReportOnline || core::CheckOnlineInvoiceFolders(td_, status)) return;
    const int answer = core::AskChoice(
        "A számlát online jelenteni kell, de az XML fájlt nem tudom tárolni.\nBiztos, hogy "
        "elkészíti a számlát?",
        0, {"Nem, megpóbálom a hibát elhárítani.", "Igen, majd bevallom kézzel."});
    if (answer != 1) stopStore();
    ReportOnline = false;
    ReportedByHand = true;
}

void Tbizfelfm::finishStoreHeader() {
    const std::string currency = bizfelfields::field(q_forgfej, "DEVIZANEM");
    const bool forint = core::IsForintCurrency(currency);
    // The comment must be built first: the lines below overwrite DEVIZANEM with HUF and the rate
    // with 1, and after that the header no longer holds the original currency and rate.
    if (TypeInList(DomesticInvoiceTypes, DocTypeCode) && !forint) {
        bizfelfields::set(
            q_forgfej, "KOMMENT",
            ForeignListPriceComment(q_forgfej.FieldByName("KOMMENT").AsString(), currency,
                                    bizfelfields::number(q_forgfej, "ARFOLYAM")));
        bizfelfields::set(q_forgfej, "DEVIZANEM", "HUF");
    }
    if (core::IsForintCurrency(bizfelfields::field(q_forgfej, "DEVIZANEM"))) {
        // Forints are stored as their code, whatever spelling the header was given.
        bizfelfields::set(q_forgfej, "DEVIZANEM", "HUF");
        if (bizfelfields::number(q_forgfej, "ARFOLYAM") != 1)
            q_forgfej.FieldByName("ARFOLYAM").SetAsFloat(1);
        if (db::Field* decimals = q_forgfej.FindField("KEREKINPUT"))
            decimals->SetAsInteger(HufDecimals);
    }
    VoucherCashDesk = td_.UserCashDesk;
    const bool cashDesk = paidAtCashDesk();
    if (!p_fizetendo->isHidden() && cashDesk && (type_.booked() || type_.reportedOnline()) &&
        type_.customerSide()) {
        ui::Form& change = core::FormOfClass(td_, "Tvisszajarofm");
        const bool advance = DocTypeCode == "EBE" || DocTypeCode == "EEE" || DocTypeCode == "EUE";
        // An advance document passes on the advance itself, the others PayableTotal; the amount
        // travels as text with at most two decimals.
        core::ModeFieldsOf(change).SetModeField(
            "AmountDue",
            text::formatFloat("0.##",
                              advance ? bizfelfields::number(q_forgfej, "ELOLEG") : PayableTotal));
        change.showModal();
        if (td_.CegValue("PENZTARAUT") == "I" && panelEdit("PENZTAR"))
            VoucherCashDesk = bizfelfields::field(q_forgfej, "PENZTAR");
    }
}

}  // namespace zerib::documents
