/*
 * Builds the statements and printed texts of receipts priced in a foreign currency. The header and
 * end-value statements take their condition from DocKeyCondition, so they need the parameters of
 * the same DocKey. The discount functions start from cells already printed through a mask, parse
 * the text back to a number and combine it with the document's second discount.
 */
#include "printing/impbevet.h"

#include "core/altproc.h"
#include "platform/text/floatformat.h"

namespace zerib::printing {

std::vector<std::string> CurrencyReceiptHeaderSql(const DocKey& key) {
    return {"SELECT BIZONYLAT, SZAMLASZAM, SZALLEVSZ, ALAPBIZSZ, TELJKELT, SZAMLAKELT, FIZHATIDO,",
            "  BIZKELT, BIZTIME, UGYFELNEV, UGYFELIRSZ, UGYFELVARO, UGYFELUTCA, SZALLITANI,",
            "  SZALL_MOD, FIZMOD, STORNOJEL, SCONTO, JUZER, KOMMENT, DEVIZANEM, ARFOLYAM,",
            "  ENGEDSZAZ2, ELOLEG",
            "FROM FORGFEJ",
            "WHERE " + DocKeyCondition(key)};
}

std::vector<std::string> CurrencyReceiptEndValueItemsSql(const DocKey& key) {
    // The inner join leaves out an item whose KOD has no row in SZ_BESZKTG.
    return {"SELECT FORGVEG.FTERTEK * FORGVEG.FAKTOR FORINT, SZ_BESZKTG.NEV",
            "FROM FORGVEG JOIN SZ_BESZKTG ON SZ_BESZKTG.KOD = FORGVEG.KOD",
            "WHERE " + DocKeyCondition(key, "FORGVEG.")};
}

std::vector<std::string> CurrencyReceiptDocTypeSql() {
    return {"SELECT NEV, KONYVELNI FROM SZ_BIZTIP WHERE KOD = :tipus"};
}

WarehouseColumn ImportWarehouseColumnOf(std::string_view docType) {
    if (docType == "SIS" || docType == "SIK") return {"VTSZ", "KSHKOD"};
    return {"Raktár", "RAKTAR"};
}

std::string SecondDiscountText(const std::string& printedDiscount, double secondDiscount,
                               bool withPercent) {
    // The mask prints a line without discount as "0".
    const bool noLineDiscount = printedDiscount.empty() || printedDiscount == "0";
    if (secondDiscount == 0) return noLineDiscount ? std::string() : printedDiscount;
    const std::string second =
        text::formatFloat("##.##", secondDiscount) + (withPercent ? "%" : "");
    if (noLineDiscount) return second;
    // A line discount of 12.5 with a second discount of 3 and withPercent gives "13+3%".
    return std::to_string(core::RoundHalfAway(core::ParseNumber(printedDiscount))) + "+" + second;
}

std::string SecondDiscountValueText(const std::string& printedValue, double secondDiscount,
                                    std::string_view mask) {
    if (secondDiscount == 0) return printedValue;
    // The factor applies to the value as printed, decimals cut by the mask included: 200 less 10
    // percent gives 180.
    return text::formatFloat(mask, core::ParseNumber(printedValue) * (1 - secondDiscount / 100));
}

CurrencyEndValueTexts CurrencyEndValueTextsOf(const std::vector<CurrencyEndValueItem>& items) {
    CurrencyEndValueTexts texts;
    for (const CurrencyEndValueItem& item : items) {
        // After the first item names holds at least the prefix, even for an empty item name, so
        // this one test keeps both texts in step row for row.
        if (!texts.names.empty()) {
            texts.names += "\r\n";
            texts.amounts += "\r\n";
        }
        texts.names += "(nettó) " + item.name;
        texts.amounts += text::formatFloat("####,####,####", item.forint);
    }
    return texts;
}

}  // namespace zerib::printing
