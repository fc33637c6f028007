#include "bizfelfm.h"
#include "core/altproc.h"
#include "core/apphooks.h"
#include "core/dat.h"
#include "core/doclock.h"
#include "core/usermessage.h"
#include "platform/db/errors.h"
#include "platform/text/utf8.h"

// A document made from base documents, or a new version of a stored one: the header taken
// from the base with the latest completion date, every base (and the documents derived from
// it) locked while the entry lasts; the lines follow (bizfelfmbaselines).
namespace zerib::documents {

namespace {

std::string field(const db::Dataset& rows, const char* name) {
    const db::Field* f = rows.FindField(name);
    return f ? text::trim(f->AsString()) : std::string();
}

double number(const db::Dataset& rows, const char* name) {
    const db::Field* f = rows.FindField(name);
    return f && !f->IsNull() ? f->AsFloat() : 0.0;
}

void set(db::Dataset& rows, const char* name, const db::Value& value) {
    if (db::Field* f = rows.FindField(name)) f->SetValue(value);
}

void copy(db::Dataset& to, const db::Dataset& from, const char* name) {
    if (const db::Field* source = from.FindField(name)) set(to, name, source->value());
}

}  // namespace

bool Tbizfelfm::takeOverBaseDocuments() {
    takenVersions_.clear();
    // The type's own currency: the header's currency taken from the base must not stand in
    // for it in the rules below.
    typeCurrency_ = DefaultCurrency;
    const std::vector<std::string> numbers = DocNumberList(BaseDocNumbers);
    OpenBaseHeaders(q_forgfej1, BaseDocTypeCode, numbers);
    if (q_forgfej1.IsEmpty()) return true;
    q_forgfej1.First();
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
    if (!field(base, "DEFAULT_AR").empty()) {
        BasePriceColumn = field(base, "DEFAULT_AR");
        db::Query priceForm(td_.db1, "q_sz_arforma1");
        priceForm.SQL().Assign({kSelectPriceForm});
        BasePriceColumnName = documents::PriceColumnName(priceForm, BasePriceColumn);
    }
    BaseCurrency = field(base, "DEVIZANEM");
    baseRate_ = number(base, "ARFOLYAM");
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
        if (!field(base, "DEFAULT_AR").empty()) copy(h, base, "DEFAULT_AR");
        if (!field(base, "DEVIZANEM").empty()) copy(h, base, "DEVIZANEM");
    }
    // The comment names the bases; a new version keeps the comments and numbers.
    if (IsNewDocument) {
        std::vector<std::string> comments;
        for (q_forgfej1.First(); !q_forgfej1.Eof(); q_forgfej1.Next())
            comments.push_back(field(q_forgfej1, "KOMMENT"));
        q_forgfej1.First();
        set(h, "KOMMENT",
            FittedText(h, "KOMMENT",
                       BaseDocComment(comments, BaseDocTypeCode, DocTypeCode, numbers,
                                      CollectiveInvoice)));
    } else {
        for (const char* name : {"KOMMENT", "VEGKOMMENT", "VERZIO", "SORSZAM"}) copy(h, base, name);
    }
    // Dates and the customer.
    if (KeepsBaseCompletionDate(BaseDocTypeCode, DocTypeCode))
        copy(h, base, "TELJKELT");
    else
        set(h, "TELJKELT", core::TodayText());
    copy(h, base, "SZERZODES");
    copy(h, base, "UGYFELKOD");
    if (field(h, "UGYFELADO").empty()) copy(h, base, "UGYFELADO");
    runCheckKeepingValue("UGYFELKOD", 1);
    if (CustomerNameNotFixed && !field(base, "UGYFELKOD").empty()) {
        copy(h, base, "UGYFELNEV");
        copy(h, base, "UGYFELNEV2");
        for (const char* name :
             {"UGYFELIRSZ", "UGYFELVARO", "UGYFELUTCA", "UGYFELTH", "UGYFELKER", "UGYFELKOZTER",
              "UGYFELKOZJEL", "UGYFELHSZ", "UGYFELEP", "UGYFELLH", "UGYFELEM", "UGYFELAJTO"})
            if (!field(base, name).empty()) copy(h, base, name);
        copy(h, base, "UGYFELADOALANY");
        if (field(h, "UGYFELADO").empty()) copy(h, base, "UGYFELADO");
    }
    if (BaseDocTypeCode == SeriesDraftType) copy(h, base, "KOMMENT");
    LoadedCustomerCode = field(h, "UGYFELKOD");
    takeOverPayment();
    // VAT, discounts, references, currency and delivery.
    std::string vat = field(base, "AFAS");
    if (vat.empty()) vat = text::trim(type_.BELFOLDI);
    if (vat.empty()) vat = "I";
    set(h, "AFAS", vat);
    VatMode = vat;
    for (const char* name : {"ENGEDSZAZ", "ENGEDSZAZ2", "SZALLEVSZ", "AJANLATSZ", "RENDELESSZ"})
        copy(h, base, name);
    HeaderDiscountPct = number(h, "ENGEDSZAZ2");
    if (BaseCurrency == typeCurrency_ || keep)
        copy(h, base, "DEVIZANEM");
    else
        set(h, "DEVIZANEM", typeCurrency_);
    for (const char* name : {"SZALL_MOD", "ATVEVO", "PARITAS", "EREDET", "PROJECT"})
        copy(h, base, name);
    if (DocTypeCode == SeriesDraftType) copy(h, base, "RAKTAR");
    if ((BaseDocTypeCode == "BBK" && DocTypeCode == "BBK") || DocTypeCode == SeriesDraftType) {
        copy(h, base, "SZAMLASZAM");
        copy(h, base, "SZAMLAKELT");
    }
    // An advance invoice made from its payment request.
    if (AdvanceFromRequest(BaseDocTypeCode, DocTypeCode)) {
        if (!field(base, "PAROSKELT").empty()) {
            set(h, "TELJKELT", field(base, "PAROSKELT"));
            set(h, "FIZHATIDO", field(base, "PAROSKELT"));
        } else {
            if (field(h, "TELJKELT").empty()) set(h, "TELJKELT", core::TodayText());
            set(h, "FIZHATIDO", field(h, "TELJKELT"));
        }
        set(h, "ELOLEG", number(base, "BRUTTO"));
        set(h, "ALAPBIZSZ", field(base, "BIZONYLAT"));
    }
    // The rate, the version, the rest of the base, a collective invoice.
    if (number(base, "ARFOLYAM") != 0) copy(h, base, "ARFOLYAM");
    runCheckKeepingValue("TELJKELT", 4);
    CurrentRate = number(h, "ARFOLYAM");
    CurrentCurrency = field(h, "DEVIZANEM");
    if (!IsNewDocument && BaseDocTypeCode == DocTypeCode && BaseDocNumbers.rfind("TR", 0) != 0)
        set(h, "VERZIO", h.FieldByName("VERZIO").AsInteger() + 1);
    for (const char* name : {"HELYESBITO", "UGYFELKOD3", "UGYNOK", "UGYNOKSZ"}) copy(h, base, name);
    if (headerEdit("ELSZTOL")) {
        copy(h, base, "ELSZTOL");
        copy(h, base, "ELSZIG");
    }
    if (headerEdit("RAKTAR")) copy(h, base, "RAKTAR");
    if (BaseDocTypeCode == DeliveryNoteType && DocTypeCode.rfind('E', 0) == 0) {
        set(h, "GYUJTOSZAMLA", numbers.size() > 1 ? "I" : "N");
        set(h, "SZALLEVSZ", BaseDocNumbers);
    }
    return keep;
}

void Tbizfelfm::takeOverPayment() {
    db::Dataset& h = q_forgfej;
    const db::Dataset& base = q_forgfej1;
    if (DocTypeCode != DeliveryNoteType) {
        if (!field(base, "FIZMOD").empty()) copy(h, base, "FIZMOD");
        copy(h, base, "SZALLITANI");
        LoadPaymentMethod(field(h, "FIZMOD"));
        if (q_sz_fizmod.IsEmpty()) LoadPaymentMethod(CustomerPayMode);
        const bool found = !q_sz_fizmod.IsEmpty();
        PayModeFinancial = found ? field(q_sz_fizmod, "PENZUGYI") : "I";
        PayModeCash = found ? field(q_sz_fizmod, "PENZTAR") : "";
    } else {
        set(h, "SZALLITANI",
            field(base, "SZALLITANI").empty() ? field(h, "TELJKELT") : field(base, "SZALLITANI"));
        if (field(h, "TELJKELT") > field(h, "SZALLITANI"))
            set(h, "SZALLITANI", field(h, "TELJKELT"));
    }
    if (BaseDocTypeCode == SeriesDraftType)
        copy(h, base, "FIZHATIDO");
    else
        set(h, "FIZHATIDO", TodayPlusDays(PayModeFinancial == "I" ? CustomerPaymentDays : 0));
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
