#include "bizfelfm.h"
#include "core/altproc.h"
#include "core/apphooks.h"
#include "core/dat.h"
#include "core/doclock.h"
#include "core/stornolinks.h"
#include "core/usermessage.h"
#include "documents/ui/bizfelfmfields.h"
#include "platform/db/errors.h"
#include "platform/text/utf8.h"

// A document made from base documents, or a new version of a stored one: the bases alike in
// currency and discount, the header taken from the base with the latest completion date, every base
// (and the documents derived from it) locked while the entry lasts; the lines follow
// (bizfelfmbaselines).
namespace zerib::documents {

bool Tbizfelfm::takeOverBaseDocuments() {
    takenVersions_.clear();
    // The type's own currency: the header's currency taken from the base must not stand in
    // for it in the rules below.
    typeCurrency_ = DefaultCurrency;
    const std::vector<std::string> numbers = DocNumberList(BaseDocNumbers);
    OpenBaseHeaders(q_forgfej1, BaseDocTypeCode, numbers);
    if (q_forgfej1.IsEmpty()) return true;
    // One document has one currency and one discount: bases that differ are refused before
    // any is taken, as the lists refuse such a selection.
    if (const std::string mismatch = BaseHeadersMismatch(q_forgfej1); !mismatch.empty()) {
        core::showUserMessage(mismatch);
        return false;
    }
    // A new version is refused at its opening already while a correction or a return stands
    // on the document (the store refuses it too).
    if (!IsNewDocument && BaseDocTypeCode == DocTypeCode && numbers.size() == 1)
        if (const std::string refusal =
                core::NewVersionLinkRefusal(td_, DocTypeCode, numbers.front());
            !refusal.empty()) {
            core::showUserMessage(refusal);
            return false;
        }
    const bool keepPrices = takeOverHeader(numbers);
    q_forgfej.Post();
    q_forgfej.Edit();
    try {
        takeOverLines(keepPrices, numbers.size() > 1);
    } catch (const core::ProcessedMeanwhile& refused) {
        core::showUserMessage(refused.what());
        return false;
    }
    return true;
}

bool Tbizfelfm::takeOverHeader(const std::vector<std::string>& numbers) {
    db::Dataset& h = q_forgfej;
    const db::Dataset& base = q_forgfej1;
    // The base's prices, kept when both sides price alike.
    if (!bizfelfields::field(base, "DEFAULT_AR").empty()) {
        BasePriceColumn = bizfelfields::field(base, "DEFAULT_AR");
        db::Query priceForm(td_.db1, "q_sz_arforma1");
        priceForm.SQL().Assign({kSelectPriceForm});
        BasePriceColumnName = documents::PriceColumnName(priceForm, BasePriceColumn);
    }
    BaseCurrency = bizfelfields::field(base, "DEVIZANEM");
    baseRate_ = bizfelfields::number(base, "ARFOLYAM");
    bool keep = false;
    switch (KeepBasePrices(BaseDirection, Direction, BasePriceColumn, PriceColumn)) {
        case PriceKeeping::Keep:
            keep = true;
            break;
        case PriceKeeping::Drop:
            break;
        case PriceKeeping::Ask:
            keep = core::AskChoice(KeepPricesQuestion(BasePriceColumnName, BasePriceColumn,
                                                      PriceColumnName, PriceColumn),
                                   0, {"Igen", "Nem"}) == 0;
    }
    if (keep) {
        if (!bizfelfields::field(base, "DEFAULT_AR").empty())
            bizfelfields::copy(h, base, "DEFAULT_AR");
        if (!bizfelfields::field(base, "DEVIZANEM").empty())
            bizfelfields::copy(h, base, "DEVIZANEM");
    }
    // The comment names the bases; a new version keeps the comments and numbers.
    if (IsNewDocument) {
        std::vector<std::string> comments;
        for (q_forgfej1.First(); !q_forgfej1.Eof(); q_forgfej1.Next())
            comments.push_back(bizfelfields::field(q_forgfej1, "KOMMENT"));
        q_forgfej1.First();
        bizfelfields::setValue(h, "KOMMENT",
                               FittedText(h, "KOMMENT",
                                          BaseDocComment(comments, BaseDocTypeCode, DocTypeCode,
                                                         numbers, CollectiveInvoice)));
    } else {
        for (const char* name : {"KOMMENT", "VEGKOMMENT", "VERZIO", "SORSZAM"})
            bizfelfields::copy(h, base, name);
    }
    // Dates and the customer.
    if (KeepsBaseCompletionDate(BaseDocTypeCode, DocTypeCode))
        bizfelfields::copy(h, base, "TELJKELT");
    else
        bizfelfields::setValue(h, "TELJKELT", core::TodayText());
    bizfelfields::copy(h, base, "SZERZODES");
    bizfelfields::copy(h, base, "UGYFELKOD");
    if (bizfelfields::field(h, "UGYFELADO").empty()) bizfelfields::copy(h, base, "UGYFELADO");
    runCheckKeepingValue("UGYFELKOD", 1);
    if (CustomerNameNotFixed && !bizfelfields::field(base, "UGYFELKOD").empty()) {
        bizfelfields::copy(h, base, "UGYFELNEV");
        bizfelfields::copy(h, base, "UGYFELNEV2");
        for (const char* name :
             {"UGYFELIRSZ", "UGYFELVARO", "UGYFELUTCA", "UGYFELTH", "UGYFELKER", "UGYFELKOZTER",
              "UGYFELKOZJEL", "UGYFELHSZ", "UGYFELEP", "UGYFELLH", "UGYFELEM", "UGYFELAJTO"})
            if (!bizfelfields::field(base, name).empty()) bizfelfields::copy(h, base, name);
        bizfelfields::copy(h, base, "UGYFELADOALANY");
        if (bizfelfields::field(h, "UGYFELADO").empty()) bizfelfields::copy(h, base, "UGYFELADO");
    }
    if (BaseDocTypeCode == SeriesDraftType) bizfelfields::copy(h, base, "KOMMENT");
    LoadedCustomerCode = bizfelfields::field(h, "UGYFELKOD");
    takeOverPayment();
    // VAT, discounts, references, currency and delivery.
    std::string vat = bizfelfields::field(base, "AFAS");
    if (vat.empty()) vat = text::trim(type_.BELFOLDI);
    if (vat.empty()) vat = "I";
    bizfelfields::setValue(h, "AFAS", vat);
    VatMode = vat;
    for (const char* name : {"ENGEDSZAZ", "ENGEDSZAZ2", "SZALLEVSZ", "AJANLATSZ", "RENDELESSZ"})
        bizfelfields::copy(h, base, name);
    HeaderDiscountPct = bizfelfields::number(h, "ENGEDSZAZ2");
    if (BaseCurrency == typeCurrency_ || keep)
        bizfelfields::copy(h, base, "DEVIZANEM");
    else
        bizfelfields::setValue(h, "DEVIZANEM", typeCurrency_);
    for (const char* name : {"SZALL_MOD", "ATVEVO", "PARITAS", "EREDET", "PROJECT"})
        bizfelfields::copy(h, base, name);
    if (DocTypeCode == SeriesDraftType) bizfelfields::copy(h, base, "RAKTAR");
    if ((BaseDocTypeCode == "BBK" && DocTypeCode == "BBK") || DocTypeCode == SeriesDraftType) {
        bizfelfields::copy(h, base, "SZAMLASZAM");
        bizfelfields::copy(h, base, "SZAMLAKELT");
    }
    // An advance invoice made from its payment request.
    if (AdvanceFromRequest(BaseDocTypeCode, DocTypeCode)) {
        if (!bizfelfields::field(base, "PAROSKELT").empty()) {
            bizfelfields::setValue(h, "TELJKELT", bizfelfields::field(base, "PAROSKELT"));
            bizfelfields::setValue(h, "FIZHATIDO", bizfelfields::field(base, "PAROSKELT"));
        } else {
            if (bizfelfields::field(h, "TELJKELT").empty())
                bizfelfields::setValue(h, "TELJKELT", core::TodayText());
            bizfelfields::setValue(h, "FIZHATIDO", bizfelfields::field(h, "TELJKELT"));
        }
        bizfelfields::setValue(h, "ELOLEG", bizfelfields::number(base, "BRUTTO"));
        bizfelfields::setValue(h, "ALAPBIZSZ", bizfelfields::field(base, "BIZONYLAT"));
    }
    // The rate, the version, the rest of the base, a collective invoice.
    if (bizfelfields::number(base, "ARFOLYAM") != 0) bizfelfields::copy(h, base, "ARFOLYAM");
    runCheckKeepingValue("TELJKELT", 4);
    CurrentRate = bizfelfields::number(h, "ARFOLYAM");
    CurrentCurrency = bizfelfields::field(h, "DEVIZANEM");
    if (!IsNewDocument && BaseDocTypeCode == DocTypeCode && BaseDocNumbers.rfind("TR", 0) != 0)
        bizfelfields::setValue(h, "VERZIO", h.FieldByName("VERZIO").AsInteger() + 1);
    for (const char* name : {"HELYESBITO", "UGYFELKOD3", "UGYNOK", "UGYNOKSZ"})
        bizfelfields::copy(h, base, name);
    if (headerEdit("ELSZTOL")) {
        bizfelfields::copy(h, base, "ELSZTOL");
        bizfelfields::copy(h, base, "ELSZIG");
    }
    if (headerEdit("RAKTAR")) bizfelfields::copy(h, base, "RAKTAR");
    if (BaseDocTypeCode == DeliveryNoteType && DocTypeCode.rfind('E', 0) == 0) {
        bizfelfields::setValue(h, "GYUJTOSZAMLA", numbers.size() > 1 ? "I" : "N");
        bizfelfields::setValue(h, "SZALLEVSZ", BaseDocNumbers);
    }
    return keep;
}

void Tbizfelfm::takeOverPayment() {
    db::Dataset& h = q_forgfej;
    const db::Dataset& base = q_forgfej1;
    if (DocTypeCode != DeliveryNoteType) {
        if (!bizfelfields::field(base, "FIZMOD").empty()) bizfelfields::copy(h, base, "FIZMOD");
        bizfelfields::copy(h, base, "SZALLITANI");
        LoadPaymentMethod(bizfelfields::field(h, "FIZMOD"));
        if (q_sz_fizmod.IsEmpty()) LoadPaymentMethod(CustomerPayMode);
        const bool found = !q_sz_fizmod.IsEmpty();
        PayModeFinancial = found ? bizfelfields::field(q_sz_fizmod, "PENZUGYI") : "I";
        PayModeCash = found ? bizfelfields::field(q_sz_fizmod, "PENZTAR") : "";
    } else {
        bizfelfields::setValue(h, "SZALLITANI",
                               bizfelfields::field(base, "SZALLITANI").empty()
                                   ? bizfelfields::field(h, "TELJKELT")
                                   : bizfelfields::field(base, "SZALLITANI"));
        if (bizfelfields::field(h, "TELJKELT") > bizfelfields::field(h, "SZALLITANI"))
            bizfelfields::setValue(h, "SZALLITANI", bizfelfields::field(h, "TELJKELT"));
    }
    if (BaseDocTypeCode == SeriesDraftType)
        bizfelfields::copy(h, base, "FIZHATIDO");
    else
        bizfelfields::setValue(h, "FIZHATIDO",
                               TodayPlusDays(PayModeFinancial == "I" ? CustomerPaymentDays : 0));
}

// The header's own checks run on the taken values as on typed ones; a refusal leaves the
// value for the user to correct, and the store checks it again.
void Tbizfelfm::runCheckKeepingValue(const std::string& name, int valid) {
    try {
        runHeaderCheck(name, valid);
    } catch (const SilentAbort&) {
    }
}

}  // namespace zerib::documents
