#include "bizfelfm.h"
#include "core/altproc.h"
#include "core/amounts.h"
#include "core/customerlookups.h"
#include "core/dat.h"
#include "core/doclock.h"
#include "platform/db/errors.h"
#include "platform/text/floatformat.h"
#include "platform/text/utf8.h"
#include "platform/ui/dbedit.h"

// The lines of a document made from base documents: each base locked (and for most types
// made inactive) as its lines are taken, every line copied through the line entry's own write
// less what its derived documents took back, the handling cost of those returns, the base's
// end-value items and line comments.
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

DocKey keyOf(const db::Dataset& header) {
    return {field(header, "TIPUS"), field(header, "BIZONYLAT"),
            static_cast<int>(header.FieldByName("VERZIO").AsInteger())};
}

}  // namespace

void Tbizfelfm::takeOverLines(bool keepPrices, bool severalBases) {
    std::string origin;
    const std::string lockText = core::DocLockText(td_);
    const bool quantityLocked = BaseDocTypeCode == "EBR" && DocTypeCode == "EBF";
    const bool quantityWasEnabled = dbe_mennyiseg->isEnabled();
    appendLines([&] {
        for (q_forgfej1.First(); !q_forgfej1.Eof(); q_forgfej1.Next()) {
            origin += field(q_forgfej1, "EREDET") + " ";
            const DocKey base = keyOf(q_forgfej1);
            const bool stockMovement = BaseDocTypeCode.rfind("MB", 0) == 0;
            takenVersions_.push_back(TakeVersion(td_, base,
                                                 NonIncomingType == "N" ? std::string()
                                                 : stockMovement        ? "I"
                                                                        : "N",
                                                 lockText, false));
            if (quantityLocked) dbe_mennyiseg->setEnabled(false);
            OpenBaseLines(q_forgsor1, base, severalBases);
            std::vector<DocKey> derived;
            if (IncludeDerivedDocs) derived = takeDerivedComments(base.bizonylat);
            const std::map<ReturnKey, double> returned = ReturnedQuantities(td_, derived);
            const bool correcting = field(q_forgfej1, "HELYESBITO") == "H";
            for (q_forgsor1.First(); !q_forgsor1.Eof(); q_forgsor1.Next()) {
                double quantity = number(q_forgsor1, "MENNYISEG");
                const auto back =
                    returned.find({field(q_forgsor1, "RAKTAR"), field(q_forgsor1, "ARUKOD"),
                                   static_cast<int>(number(q_forgsor1, "TETELSOR"))});
                if (back != returned.end()) quantity -= back->second;
                if (quantity <= 0 && !correcting) continue;
                copyBaseLine(base, quantity, keepPrices);
            }
            q_forgsor1.Close();
            if (!derived.empty()) appendHandlingCosts(derived);
            CopyEndItems(td_, base, entryDocKey());
            if (NonIncomingType == "I" && IncludeDerivedDocs)
                for (const DocKey& doc : derived)
                    takenVersions_.push_back(TakeVersion(
                        td_, doc, doc.tipus.rfind("MB", 0) == 0 ? "I" : "N", lockText, true));
            if (quantityLocked) dbe_mennyiseg->setEnabled(quantityWasEnabled);
        }
    });
    set(q_forgfej, "EREDET", FittedText(q_forgfej, "EREDET", origin));
}

std::vector<DocKey> Tbizfelfm::takeDerivedComments(const std::string& baseNumber) {
    std::vector<DocKey> derived = DerivedDocuments(td_, BasePairTypeCode, baseNumber);
    for (const DocKey& doc : derived) {
        const std::string comment = field(q_forgfej, "KOMMENT");
        set(q_forgfej, "KOMMENT",
            FittedText(q_forgfej, "KOMMENT",
                       comment.find(BasePairTypeCode) == std::string::npos
                           ? comment + ", (" + BasePairTypeCode + ") " + doc.bizonylat
                           : comment + ", " + doc.bizonylat));
    }
    return derived;
}

DocKey Tbizfelfm::entryDocKey() const {
    return {DocTypeCode, TempDocNumber,
            static_cast<int>(q_forgfej.FieldByName("VERZIO").AsInteger())};
}

void Tbizfelfm::copyBaseLine(const DocKey& base, double quantity, bool keepPrices) {
    db::Dataset& line = q_forgsor;
    const db::Dataset& from = q_forgsor1;
    const std::string article = field(from, "ARUKOD");
    InsertLineNo = 0;
    line.Append();
    copy(line, from, "RAKTAR");
    set(line, "ARUKOD", article);
    set(line, "MENNYISEG", quantity);
    if (type_.EGYEB == "I" && field(q_forgfej, "DEFAULT_AR") == "ATLAGAR") {
        set(line, "ENGEDMENY", 0.0);
        set(line, "ENGERT", 0.0);
    } else {
        copy(line, from, "ENGEDMENY");
        copy(line, from, "ENGERT");
    }
    const bool known = core::CodeExists(td_, article, "ARU", "KOD", false);
    const std::string kind = known ? field(td_.q_szotvan, "JELLEG") : std::string();
    const std::string vatCode = known ? field(td_.q_szotvan, "AFAKULCS") : std::string();
    const std::string date = field(q_forgfej, "TELJKELT");
    double listPrice = number(from, "INPUTAR");
    if ((listPrice < 0.001 || !keepPrices) && DocTypeCode.rfind("MB", 0) != 0)
        listPrice = LookupPrice(DocTypeCode, PriceColumn, article, field(from, "RAKTAR"), date,
                                type_.VEVOI, field(q_forgfej, "RAKTAR"), "HUF", 1);
    listPrice = core::RoundForDocType(td_, field(q_forgfej, "DEVIZANEM"), DocTypeCode, listPrice);
    set(line, "INPUTAR", listPrice);
    if (number(q_forgfej, "ARFOLYAM") == 0) set(q_forgfej, "ARFOLYAM", 1.0);
    CopiedPrice price;
    price.listPrice = listPrice;
    price.discountPct = number(line, "ENGEDMENY");
    price.docDiscountPct = number(q_forgfej, "ENGEDSZAZ2");
    price.rate = number(q_forgfej, "ARFOLYAM");
    price.baseRate = baseRate_;
    price.keepPrices = keepPrices;
    price.defaultCurrency = typeCurrency_;
    price.baseCurrency = BaseCurrency;
    price.decimals = static_cast<int>(number(q_forgfej, "KEREKNETTO"));
    set(line, "NETTOAR", CopiedNetPrice(price));
    for (const char* name : {"ATLAGAR", "KTSGKOD", "KTSGHELY", "NEV", "NEV2", "ARUNEV", "RAKTARNEV",
                             "GYARIKOD", "EAN", "ENGEDMENY2", "NETTOAR2"})
        copy(line, from, name);
    const bool secondName =
        td_.CegValue("KOD") == "KRB" &&
        ((BaseDocTypeCode == "EBA" && (DocTypeCode == "EBR" || DocTypeCode == "EBF")) ||
         (BaseDocTypeCode == "EBR" && DocTypeCode != "EBR"));
    set(line, "ARUNEV2", field(from, secondName ? "NEV2" : "ARUNEV2"));
    set(line, "JELLEG", kind);
    const std::string vatMode = field(q_forgfej, "AFAS");
    std::string code = vatMode == "F" ? "FA" : "NA";
    double rate = 0;
    if (vatMode == "I") {
        code = vatCode;
        core::VatCodeAtDate(td_, date, code, rate, field(q_forgfej, "ELSZTOL"),
                            field(q_forgfej, "ELSZIG"));
    }
    set(line, "AFAKULCS", code);
    set(line, "AFASZORZO", rate);
    if (BaseDocTypeCode == DeliveryNoteType) {
        set(line, "EREDET_TIP", base.tipus);
        set(line, "EREDET_BIZ", base.bizonylat);
        set(line, "EREDET_VER", base.verzio);
    }
    if (!dbe_partnerkod->isHidden()) {
        std::string partner = field(from, "PARUKOD");
        if (partner.empty() && CustomerGroup != "AKÁRKI")
            partner = LatestPartnerCode(td_, article, CustomerGroup, date);
        set(line, "PARUKOD", partner);
    }
    if (!postCopiedLine()) return;
    if (td_.HasLineComments && field(q_sorvezerlo, "SORKOMMENT") == "E")
        CopyLineComment(td_, base, static_cast<int>(number(from, "TETELSOR")), entryDocKey(),
                        static_cast<int>(number(line, "TETELSOR")), article);
}

// A line the line entry refuses is not copied; the rest go on.
bool Tbizfelfm::postCopiedLine() {
    try {
        q_forgsor.Post();
        return true;
    } catch (const SilentAbort&) {
        q_forgsor.Cancel();
        return false;
    }
}

void Tbizfelfm::appendHandlingCosts(const std::vector<DocKey>& derived) {
    const std::string article = text::trim(td_.HandlingCostArticle);
    if (BaseDocTypeCode != DeliveryNoteType || article.empty() ||
        !core::CodeExists(td_, article, "ARU", "KOD", false))
        return;
    const bool vat = field(q_forgfej, "AFAS") == "I";
    for (const HandlingCost& item : DerivedEndItems(td_, derived)) {
        db::Dataset& line = q_forgsor;
        InsertLineNo = 0;
        line.Append();
        set(line, "RAKTAR", td_.UserWarehouse);
        set(line, "ARUKOD", article);
        set(line, "MENNYISEG", 1.0);
        set(line, "ENGEDMENY", 0.0);
        set(line, "ENGERT", 0.0);
        set(line, "INPUTAR", item.ertek);
        set(q_forgfej, "ARFOLYAM", item.arfolyam);
        set(line, "NETTOAR", item.ftertek);
        set(line, "ATLAGAR", item.ftertek);
        set(line, "KTSGKOD", item.kod);
        for (const char* name : {"KTSGHELY", "NEV", "NEV2", "RAKTARNEV", "GYARIKOD", "EAN"})
            set(line, name, std::string());
        set(line, "ARUNEV", "Kezelési ktg." + item.key.tipus + ": " + item.key.bizonylat);
        set(line, "ARUNEV2", text::formatFloat("##.##", item.szazalek) + " %");
        set(line, "JELLEG", "S");
        set(line, "AFAKULCS", vat ? item.afakulcs : field(q_forgfej, "AFAS") == "F" ? "FA" : "NA");
        set(line, "AFASZORZO", vat ? item.afaszorzo : 0.0);
        set(line, "EREDET_TIP", item.key.tipus);
        set(line, "EREDET_BIZ", item.key.bizonylat);
        set(line, "EREDET_VER", item.key.verzio);
        set(line, "ENGEDMENY2", 0.0);
        set(line, "NETTOAR2", 0.0);
        postCopiedLine();
    }
}

}  // namespace zerib::documents
