#include "printing/vszallev.h"

#include <cstdint>

#include "core/altproc.h"
#include "platform/text/floatformat.h"
#include "platform/text/utf8.h"

namespace zerib::printing {

std::vector<std::string> DeliveryNoteHeaderSql(const DocKey& key) {
    return {"SELECT BIZONYLAT, TELJKELT, SZALL_MOD, JUZER, BIZKELT, BIZTIME, KOMISSIO, SCONTO,",
            "  ALAPBIZSZ, UGYFELNEV, UGYFELIRSZ, UGYFELVARO, UGYFELUTCA, BRUTTOSULY, SZALLITANI,",
            "  STORNOJEL, KOMMENT, NYOMTPELD, FIZMOD, FIZHATIDO, VEGKOMMENT, UGYFELKOD,",
            "  ENGEDSZAZ2, SZERZODES, ATVEVO, UGYFELTH, ENGEDMENY, DEVIZANEM, ARFOLYAM,",
            "  TELEPHELY, KEREKNETTO",
            "FROM FORGFEJ",
            "WHERE " + DocKeyCondition(key)};
}

std::vector<std::string> DeliveryNoteLinesSql(const DocKey& key, std::string_view edition) {
    return {"SELECT FORGSOR.*, ARU.M_EGYSEG, ARU.KSHNEV, ARU.KSHKOD, ARU.SZKOD, ARU.TERFOGAT",
            "FROM FORGSOR JOIN ARU ON ARU.KOD = FORGSOR.ARUKOD",
            "WHERE " + DocKeyCondition(key, "FORGSOR."),
            edition == "KRB" ? "ORDER BY FORGSOR.ARUKOD" : "ORDER BY FORGSOR.TETELSOR"};
}

std::vector<std::string> DeliveryNoteEndValueItemsSql(const DocKey& key) {
    return {"SELECT FORGVEG.FTERTEK * FORGVEG.FAKTOR FORINT, FORGVEG.SZAZALEK,",
            "  FORGVEG.AFASZORZO, SZ_BESZKTG.NEV",
            "FROM FORGVEG JOIN SZ_BESZKTG ON SZ_BESZKTG.KOD = FORGVEG.KOD",
            "WHERE " + DocKeyCondition(key, "FORGVEG.")};
}

std::vector<std::string> DeliveryNoteVatSumsSql(const DocKey& key) {
    return {"SELECT AFAKULCS, AFASZORZO, SUM(MENNYISEG * NETTOAR) SUMNETTO,",
            "  SUM(MENNYISEG * NETTOAR * AFASZORZO) SUMAFA,",
            "  SUM(MENNYISEG * NETTOAR * (1 + AFASZORZO)) SUMBRUTTO",
            "FROM FORGSOR WHERE " + DocKeyCondition(key),
            "GROUP BY AFAKULCS, AFASZORZO",
            "UNION ALL",
            "SELECT AFAKULCS, AFASZORZO, SUM(FTERTEK * FAKTOR) SUMNETTO,",
            "  SUM(FTERTEK * FAKTOR * AFASZORZO) SUMAFA,",
            "  SUM(FTERTEK * FAKTOR * (1 + AFASZORZO)) SUMBRUTTO",
            "FROM FORGVEG WHERE " + DocKeyCondition(key),
            "GROUP BY AFAKULCS, AFASZORZO",
            "ORDER BY 1"};
}

std::vector<std::string> DeliveryNoteDocTypeSql() {
    return {"SELECT VEGSZOVEG, TARTOZIK FROM SZ_BIZTIP WHERE KOD = :tipus"};
}

std::vector<std::string> DeliveryNoteCustomerSql() {
    return {"SELECT IRSZAM, VAROS, UTCA, SZIRSZAM, SZVAROS, SZUTCA FROM UGYFEL WHERE KOD = :kod"};
}

std::vector<std::string> CustomerSiteSql() {
    return {"SELECT * FROM UGYFELTH WHERE UGYFELKOD = :ugyfelkod AND KOD = :kod"};
}

std::vector<std::string> CashDiscountCaptionSql() {
    return {"SELECT VEZERLO.MEGNEVEZES FROM VEZERLO, SZ_BIZTIP",
            "WHERE SZ_BIZTIP.KOD = 'EBR' AND VEZERLO.MODUL = SZ_BIZTIP.SORSZAM",
            "AND VEZERLO.MEZO = 'SCONTO'"};
}

PostalAddress DeliveryAddressOf(const std::optional<PostalAddress>& site,
                                const PostalAddress& mailing, const PostalAddress& document) {
    if (site) return *site;
    if (!mailing.town.empty()) return mailing;
    return document;
}

std::vector<std::string> DeliveryAddressLines(const PostalAddress& address) {
    return {address.postalCode + ", " + address.town, address.street};
}

CashDiscount CashDiscountOf(double percent, long double grossTotal) {
    const std::int64_t rounded = core::RoundHalfAway(percent * grossTotal / 100);
    // No discount stays 0, not a "-0" on the sheet.
    const long double discount = rounded == 0 ? 0 : -static_cast<long double>(rounded);
    return {discount, grossTotal + discount};
}

bool IsDeliveryNoteCurrency(std::string_view currency) {
    const std::string code = text::trim(currency);
    return !code.empty() && code != "HUF" && code != "FT";
}

double DeliveryNoteRate(double storedRate) {
    return storedRate == 0 ? 1 : storedRate;
}

std::string InCurrencyText(std::string_view printed, double rate, std::string_view amountMask) {
    return text::formatFloat(amountMask, core::ParseNumber(printed) / rate);
}

std::string DeliveryNotePayableText(double netSum, double vatSum, bool currency, double rate,
                                    std::string_view amountMask) {
    const double payable =
        currency ? (netSum + vatSum) / rate
                 : static_cast<double>(core::RoundHalfAway(netSum) + core::RoundHalfAway(vatSum));
    return text::formatFloat(amountMask, payable);
}

bool ShowsPaymentDeadline(std::string_view deadline, std::string_view issueDate) {
    return deadline > issueDate;
}

bool ShowsPaymentMethod(std::string_view payMode) {
    return text::trim(payMode) != "0";
}

bool ShowsBaseNoteNumber(std::string_view docType, std::string_view stornoMark) {
    return docType == "VBS" || stornoMark == "S";
}

FaxLine FaxLineOf(std::string_view fax, std::string_view web) {
    if (!text::trim(fax).empty()) return {true, true, "Fax:"};
    const std::string site = text::trim(web);
    if (!site.empty()) return {false, true, site};
    return {false, false, "Fax:"};
}

EndValueBlock EndValueBlockOf(double cashDiscountPercent, std::string_view cashDiscountCaption,
                              long double grossTotal, const std::vector<EndValueItemRow>& items,
                              std::string_view cashMask, std::string_view itemMask) {
    EndValueBlock block;
    auto row = [&block](std::string name, std::string net, std::string vat, std::string gross) {
        block.names.push_back(std::move(name));
        block.nets.push_back(std::move(net));
        block.vats.push_back(std::move(vat));
        block.grosses.push_back(std::move(gross));
    };
    const std::string mask(cashMask), forints(itemMask);
    if (cashDiscountPercent > 0) {
        const CashDiscount cash = CashDiscountOf(cashDiscountPercent, grossTotal);
        row(std::string(cashDiscountCaption) + "  -" +
                text::formatFloat("##.##", cashDiscountPercent) + " %",
            {}, {}, text::formatFloat(mask, static_cast<double>(cash.discount)));
        row("Végösszesen", {}, {}, text::formatFloat(mask, static_cast<double>(cash.total)));
    }
    for (const EndValueItemRow& item : items) {
        std::string name = item.name;
        if (item.percent != 0) name += " " + text::formatFloat("###.##%", item.percent);
        row(std::move(name), text::formatFloat(forints, item.forint),
            text::formatFloat(forints, item.forint * item.vatRate),
            text::formatFloat(forints, item.forint * (1 + item.vatRate)));
    }
    return block;
}

std::string BlockText(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
}

}  // namespace zerib::printing
