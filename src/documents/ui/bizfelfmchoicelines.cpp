#include <algorithm>

#include "alapbizfm.h"
#include "bizfelfm.h"
#include "core/altproc.h"
#include "core/amounts.h"
#include "core/customerlookups.h"
#include "core/dat.h"
#include "documents/alapbiz.h"
#include "platform/text/utf8.h"
#include "platform/ui/dbedit.h"
#include "platform/ui/radiogroup.h"

// The lines of a chosen base version copied into the document under entry: active articles
// only, no more than the free stock unless the company allows negative stock, priced again or
// at the base's prices by the choice's options.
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

void Tbizfelfm::CopyBaseLines(const DocKey& base, bool reprice, bool lineWarehouse) {
    Talapbizfm* choice = baseChoiceDialog();
    if (!choice) return;
    db::Query& from = choice->q_forgsor1;
    from.Close();
    from.ParamByName("tipus").SetAsString(base.tipus);
    from.ParamByName("bizonylat").SetAsString(base.bizonylat);
    from.ParamByName("verzio").SetAsInteger(base.verzio);
    from.Open();
    for (from.First(); !from.Eof(); from.Next()) {
        const std::string article = field(from, "ARUKOD");
        if (!core::CodeExists(td_, article, "ARU", "KOD", false) ||
            field(td_.q_szotvan, "AKTIV") == "N")
            continue;
        const std::string vatCode = field(td_.q_szotvan, "AFAKULCS");
        const std::string kind = field(td_.q_szotvan, "JELLEG");
        InsertLineNo = 0;
        q_forgsor.Append();
        set(q_forgsor, "RAKTAR",
            lineWarehouse ? field(choice->q_forgfejalapbiz, "SORRAKTAR") : field(from, "RAKTAR"));
        set(q_forgsor, "ARUKOD", article);
        FillLineFromArticle(dbe_arukod);
        set(q_forgsor, "JELLEG", kind);
        set(q_forgsor, "MENNYISEG", number(from, "MENNYISEG"));
        if (td_.CegValue("LEHETMINUS") != "I") {
            LineStartQuantity = 0;
            const double available = FreeStockForLine();
            if (available <= 0) {
                q_forgsor.Cancel();
                continue;
            }
            set(q_forgsor, "MENNYISEG", std::min(number(from, "MENNYISEG"), available));
        }
        copyChosenLinePrice(*choice, reprice);
        finishChosenLine(from, article, vatCode);
    }
    from.Close();
}

void Tbizfelfm::copyChosenLinePrice(const Talapbizfm& choice, bool reprice) {
    db::Dataset& line = q_forgsor;
    const db::Dataset& from = choice.q_forgsor1;
    const db::Dataset& baseHeader = choice.q_forgfejalapbiz;
    const std::string currency = field(q_forgfej, "DEVIZANEM");
    auto rounded = [&](double amount) {
        return core::RoundForDocType(td_, currency, DocTypeCode, amount);
    };
    if (reprice) {
        set(line, "INPUTAR",
            LookupPrice(DocTypeCode, PriceColumn, field(line, "ARUKOD"), field(line, "RAKTAR"),
                        field(q_forgfej, "TELJKELT"), type_.VEVOI, field(q_forgfej, "RAKTAR"),
                        "HUF", 1));
        if (td_.CegValue("KOD") != "DROVIK") ApplyLineDiscount(core::TodayText());
        const double input = rounded(number(line, "INPUTAR"));
        set(line, "INPUTAR", input);
        set(line, "NETTOAR",
            rounded(input * (100 - number(line, "ENGEDMENY")) / 100 *
                    (100 - number(q_forgfej, "ENGEDSZAZ2")) / 100));
        return;
    }
    // The net price as the line entry gives it for the article just filled in.
    LinePrices filled = ReadLinePrices(line);
    PriceLine(filled, headerPricing(), false);
    KeptPriceInput in;
    in.baseInput = number(from, "INPUTAR");
    in.baseNet = number(from, "NETTOAR");
    in.baseLineDiscount = number(from, "ENGEDMENY");
    in.baseRate = number(baseHeader, "ARFOLYAM");
    in.baseDocDiscount = number(baseHeader, "ENGEDSZAZ2");
    in.baseCurrency = field(baseHeader, "DEVIZANEM");
    in.rate = number(q_forgfej, "ARFOLYAM");
    in.docDiscount = number(q_forgfej, "ENGEDSZAZ2");
    in.currency = currency;
    in.lineDiscount = number(line, "ENGEDMENY");
    in.filledNet = filled.NETTOAR;
    in.keepLineDiscounts = choice.rg_soreng->itemIndex() == 1;
    in.takeDocDiscount = choice.rg_engplus->itemIndex() == 1;
    const KeptPrice kept = KeptBasePrice(in);
    set(line, "INPUTAR", rounded(kept.inputPrice));
    set(line, "NETTOAR", rounded(kept.netPrice));
    set(line, "ENGEDMENY", kept.lineDiscount);
}

void Tbizfelfm::finishChosenLine(const db::Dataset& from, const std::string& article,
                                 const std::string& vatCode) {
    db::Dataset& line = q_forgsor;
    set(line, "ENGERT",
        core::RoundDecimals(
            static_cast<int>(number(q_forgfej, "KEREKNETTO")),
            (number(line, "INPUTAR") - number(line, "NETTOAR")) * number(line, "MENNYISEG")));
    for (const char* name : {"ATLAGAR", "KTSGKOD", "KTSGHELY", "NEV", "NEV2", "ARUNEV", "ARUNEV2",
                             "RAKTARNEV", "GYARIKOD"})
        copy(line, from, name);
    const std::string date = field(q_forgfej, "TELJKELT");
    const std::string vatMode = field(q_forgfej, "AFAS");
    LineVatCode = vatMode == "F" ? "FA" : "NA";
    LineVatRate = 0;
    if (vatMode == "I") {
        LineVatCode = vatCode;
        LineVatRate = number(from, "AFASZORZO");
        core::VatCodeAtDate(td_, date, LineVatCode, LineVatRate, field(q_forgfej, "ELSZTOL"),
                            field(q_forgfej, "ELSZIG"));
    }
    set(line, "AFAKULCS", LineVatCode);
    set(line, "AFASZORZO", LineVatRate);
    copy(line, from, "EAN");
    std::string partner = field(from, "PARUKOD");
    if (partner.empty() && CustomerGroup != "AKÁRKI")
        partner = LatestPartnerCode(td_, article, CustomerGroup, date);
    set(line, "PARUKOD", partner);
    postCopiedLine();
}

}  // namespace zerib::documents
