/*
 * Supplies what a printed receipt needs: the SQL texts for its header, lines, end values and
 * document type, the titles and column choices that depend on their fields, and the amounts.
 * ReceiptValues holds the current line and the running totals; linePrinted overwrites the first
 * and adds to the second, while startLine clears only the line.
 */
#include "printing/bevet.h"

#include "core/altproc.h"
#include "core/amounts.h"
#include "platform/text/floatformat.h"

namespace zerib::printing {

std::vector<std::string> ReceiptHeaderSql(const DocKey& key) {
    // The inner join means a header whose UGYFELKOD has no row in UGYFEL gives no result.
    return {"SELECT F.BIZONYLAT, F.SZAMLASZAM, F.SZALLEVSZ, F.ALAPBIZSZ, F.TELJKELT, F.SZAMLAKELT,",
            "  F.FIZHATIDO, F.BIZKELT, F.BIZTIME, F.UGYFELNEV, F.UGYFELIRSZ, F.UGYFELVARO,",
            "  F.UGYFELUTCA, F.SZALLITANI, F.SZALL_MOD, F.FIZMOD, F.STORNOJEL, F.TIPUS, F.JUZER,",
            "  F.KOMMENT, F.HELYESBITO, F.ELOLEG, F.DEVIZANEM, F.ARFOLYAM, F.KEREKNETTO,",
            "  U.SZIRSZAM, U.SZVAROS, U.SZUTCA",
            "FROM FORGFEJ F JOIN UGYFEL U ON U.KOD = F.UGYFELKOD",
            "WHERE " + DocKeyCondition(key, "F.")};
}

std::vector<std::string> ReceiptLinesSql(const DocKey& key, bool withSupplierCode) {
    // ARU.SZKOD is in the result only when withSupplierCode is set, so code that reads it must ask
    // for it.
    return {"SELECT FORGSOR.*, ARU.NEV, ARU.NEV2, ARU.M_EGYSEG, ARU.KSHNEV, ARU.KSHKOD,",
            std::string("  ARU.GYARIKOD, ARU.RAKFOHELY, ARU.RAKHELY") +
                (withSupplierCode ? ", ARU.SZKOD" : ""),
            LinesWithArticles(),
            LinesWithArticlesWhere(key), "ORDER BY FORGSOR.TETELSOR"};
}

std::vector<std::string> ReceiptEndValueItemsSql(const DocKey& key) {
    // FORINT is computed per row as FTERTEK times FAKTOR. Rows whose KOD is not in SZ_BESZKTG drop
    // out of the result.
    return {"SELECT FORGVEG.*, FORGVEG.FTERTEK * FORGVEG.FAKTOR FORINT, SZ_BESZKTG.NEV",
            "FROM FORGVEG JOIN SZ_BESZKTG ON SZ_BESZKTG.KOD = FORGVEG.KOD",
            "WHERE " + DocKeyCondition(key, "FORGVEG.")};
}

std::vector<std::string> ReceiptDocTypeSql() {
    // The caller must bind :tipus before running this.
    return {"SELECT NEV, KONYVELNI, TARTOZIK, AFAS FROM SZ_BIZTIP WHERE KOD = :tipus"};
}

std::string ReceiptTitle(std::string_view docType, std::string_view owes,
                         std::string_view vatInvoice) {
    // owes decides first: any value but "N", an empty one too, gives a return title, and
    // vatInvoice is then not looked at.
    if (owes != "N") return docType == "SBB" ? "Bizományosi visszáru" : "Szállítónak visszáru";
    return vatInvoice == "I" ? "Szállítói számla" : "Cikk készletre vételezése";
}

bool ShowsInvoiceData(std::string_view booked) {
    return booked == "I";
}

std::string VersionSuffix(int version) {
    // Versions below 2 get no suffix; version 2 gives "/2".
    return version >= 2 ? "/" + std::to_string(version) : std::string();
}

SupplierCodeColumn SupplierCodeColumnOf(std::string_view edition) {
    if (edition == "TOSKELD") return {"Gyártói kód", "GYARIKOD"};
    return {"Szállítói kód", "SZKOD"};
}

void ReceiptValues::startLine() {
    lineNet = lineVat = lineGross = 0;
}

std::string ReceiptValues::linePrinted(double quantity, double netPrice, double vatRate,
                                       int decimals) {
    const core::LineAmounts amounts =
        core::ForintLineAmounts(quantity, netPrice, vatRate, decimals);
    // The amounts are read back from their printed text, so the totals add up what the reader
    // sees. If the mask showed no decimals, three lines of 10.4 would print as 10 and total 30,
    // not 31.
    const std::string net = ReceiptValueText(amounts.net);
    lineNet = core::ParseNumber(net);
    lineVat = core::ParseNumber(ReceiptValueText(amounts.vat));
    // Gross is the sum of the printed net and VAT, not a separately computed amount, so each line
    // adds up on paper.
    lineGross = core::ParseNumber(ReceiptValueText(lineNet + lineVat));
    netTotal += lineNet;
    vatTotal += lineVat;
    grossTotal += lineGross;
    return net;
}

std::string ReceiptValueText(double value) {
    return text::formatFloat(kReceiptLineValueMask, value);
}

EndValueBlock ReceiptEndValueBlock(const std::vector<ReceiptEndValueRow>& rows, bool costCodes) {
    std::vector<EndValueItemRow> items;
    for (const ReceiptEndValueRow& row : rows) items.push_back(row.item);
    // Only the items are passed, in the order of rows; the loop below relies on names[i] belonging
    // to rows[i].
    EndValueBlock block = EndValueBlockOf(0, {}, 0, items, {}, kReceiptTotalMask);
    // With costCodes on, a row of cost type "K" and document "12" gets " (K 12)" after its name; a
    // row without a cost type keeps its name as it is.
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (costCodes && !rows[i].costType.empty())
            block.names[i] += " (" + rows[i].costType + " " + rows[i].costDoc + ")";
    return block;
}

}  // namespace zerib::printing
