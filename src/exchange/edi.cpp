/*
 * Builds the XML e-invoice of one document, writes it to a file and supplies the heading data
 * shown about it. EInvoiceXmlLines does the main work: it reads the header, customer, lines, end
 * values and advances, and appends XML text line by line, or returns a refusal with no lines.
 * WriteEInvoiceFile joins those lines, converts them to the code page the XML declares and stores
 * them at the path EInvoicePath gives. RegisterEInvoiceWriter must run before other modules can
 * reach the writer through the document exchange services.
 */
#include "exchange/edi.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "core/altproc.h"
#include "core/altproccodes.h"
#include "core/altprocnames.h"
#include "core/amounts.h"
#include "core/dat.h"
#include "core/docamounts.h"
#include "core/docroutines.h"
#include "core/usermessage.h"
#include "core/yearfiles.h"
#include "documents/dat2.h"
#include "documents/docexchange.h"
#include "exchange/edilookup.h"
#include "platform/db/query.h"
#include "platform/text/codepage.h"
#include "platform/text/floatformat.h"
#include "platform/text/utf8.h"
#include "platform/text/wholefile.h"

namespace zerib::exchange {

namespace {

// A quantity and a unit price go with every decimal they have (a point before them), so that
// the chain's books get quantity times unit price as the line's net; a whole one as its digits
// alone.
constexpr const char* kQuantityMask = "0.######";
constexpr const char* kUnitPriceMask = "0.######";
constexpr text::NumberFormat kPointFormat{'.', ' '};

// The end-value items of the version, as the VAT breakdown counts them: FAKTOR pieces of the
// forint value, named as the end-value codes name them.
constexpr const char* kq_ediveg =
    "SELECT COALESCE(B.NEV, V.KOD) AS NEV, V.FAKTOR, V.FTERTEK, V.AFAKULCS, V.AFASZORZO FROM "
    "FORGVEG V LEFT JOIN SZ_BESZKTG B ON B.KOD = V.KOD WHERE V.TIPUS = :tipus AND V.BIZONYLAT = "
    ":bizonylat AND V.VERZIO = :verzio ORDER BY V.KOD";

// A line's amounts at the document's forint decimals; a zero prints nothing.
std::string lineAmountText(double value, int decimals) {
    // With no decimals the mask has no point at all. With two it becomes "#######0.##", so 12.5
    // prints as "12.5" and not "12.50".
    if (decimals <= 0) return text::formatFloat("########", value);
    const std::string shown = text::formatFloat(
        "#######0." + std::string(static_cast<std::size_t>(decimals), '#'), value, kPointFormat);
    // The printed text is compared, not the number, so a value that rounds to zero at these
    // decimals is blanked too.
    return shown == "0" ? std::string() : shown;
}

// A VAT row's amount or a total at the document's forint decimals; a zero prints "0".
std::string totalText(double value, int decimals) {
    // The digit 0 in the mask forces one digit before the point, which is what keeps a zero
    // visible here, unlike in lineAmountText.
    if (decimals <= 0) return text::formatFloat("#########0", value);
    return text::formatFloat("#########0." + std::string(static_cast<std::size_t>(decimals), '#'),
                             value, kPointFormat);
}

// The unit price with its decimals; a zero price prints nothing.
std::string unitPriceText(double value) {
    return value == 0 ? std::string() : text::formatFloat(kUnitPriceMask, value, kPointFormat);
}

// A column the query does not return reads as empty text instead of raising. Trimming lets the
// comparisons with one-letter marks and the tests for blank work on padded values.
std::string field(const db::Dataset& row, const char* name) {
    const db::Field* f = row.FindField(name);
    return f ? text::trim(f->AsString()) : std::string();
}

// A column the query does not return counts as 0, so the amounts computed from it become zero
// without any error.
double number(const db::Dataset& row, const char* name) {
    const db::Field* f = row.FindField(name);
    return f ? f->AsFloat() : 0;
}

// "yyyy.mm.dd" as "yyyymmdd".
std::string ediDate(std::string_view date) {
    // Only the points are dropped and nothing is checked: "2024.03.05" and "2024.03.05." both give
    // "20240305", and an empty date stays empty.
    std::string out;
    for (char c : text::trim(date))
        if (c != '.') out += c;
    return out;
}

std::string escaped(std::string_view value) {
    return core::XmlEscape(value, false);
}

// Every text value is escaped, so a name or a comment with "&" or "<" still makes a file an
// XML reader takes.
std::string element(std::string_view tag, std::string_view value) {
    return "<" + std::string(tag) + ">" + escaped(value) + "</" + std::string(tag) + ">";
}
// A blank value as the self-closing element.
std::string elementOrEmpty(std::string_view tag, std::string_view value) {
    // Blanks alone count as empty, but a value with content is written as it came, not trimmed.
    if (text::trim(value).empty()) return "<" + std::string(tag) + "/>";
    return element(tag, value);
}

using Lookup = EdiLookup;

}  // namespace

// The refusals all come before the first line is added, so an empty Lines always goes with a
// filled Refusal; WriteEInvoiceFile relies on that. Elements are appended in their final order, so
// moving a block of code moves it in the XML.
EInvoiceText EInvoiceXmlLines(core::Td& td, const std::string& DocType,
                              const std::string& DocNumber, bool TestMode) {
    EInvoiceText out;
    Lookup head(td, kq_edifej, {{"tipus", DocType}, {"bizonylat", DocNumber}});
    if (!head.found()) {
        out.Refusal = "Nincs ilyen bizonylat: " + DocType + " " + DocNumber;
        return out;
    }
    const db::Query& h = head.q;
    // The lines, end values, VAT breakdown and stored advances below are all read for this
    // version. Mixing versions would make the items disagree with the totals.
    const int version = static_cast<int>(h.FieldByName("VERZIO").AsInteger());
    // The file states forint figures only: an invoice in another currency would reach the
    // chain with its forint amounts under its currency's name.
    if (const std::string currency = field(h, "DEVIZANEM");
        !currency.empty() && currency != "HUF") {
        out.Refusal = kEdiCurrencyMessage + std::string(" (") + DocType + " " + DocNumber + ": " +
                      currency + ")";
        return out;
    }
    // Two reversals cancel out: a type beginning with "V" gives -1, a cancelled one of that type
    // gives 1 again, and a cancellation of another type gives -1.
    double sign = 1;
    if (DocType.starts_with("V")) sign = -sign;
    if (field(h, "STORNOJEL") == "S") sign = -sign;
    const bool cancelling = field(h, "STORNOJEL") == "S";
    const bool correcting = field(h, "HELYESBITO") == "H";

    Lookup customer(td, kq_ediugyfel, {{"kod", field(h, "UGYFELKOD")}});
    if (customer["GLN"].empty()) {
        out.Refusal = kEdiNoGlnMessage;
        return out;
    }
    const std::string group = customer["CSOPORT"];
    // For these customer groups the buyer block takes its name and address from the SZ columns and
    // its GLN from GLNORDER1; other groups get the invoice's customer name and the plain address
    // columns.
    const bool mailingAddress = group == "AUCHAN" || group == "LUTZ";
    std::string bankCode = field(h, "BANKSZAMLA");
    // The account on the invoice wins; the company's own setting only fills a blank.
    if (bankCode.empty()) bankCode = text::trim(td.CegValue("BANKSZAMLA"));
    Lookup bank(td, kq_edibank, {{"kod", bankCode}});
    Lookup payMode(td, kq_edifizmod, {{"kod", field(h, "FIZMOD")}});
    Lookup order(td, kq_edirendeles, {{"szamla", DocNumber}});
    Lookup deliveryNote(td, kq_ediszallevel, {{"szamla", DocNumber}});
    const auto ceg = [&td](const char* column) { return text::trim(td.CegValue(column)); };

    std::vector<std::string>& L = out.Lines;
    // The declared encoding must stay the same as the code page WriteEInvoiceFile converts to,
    // otherwise a reader would misread the accented letters.
    L.push_back("<?xml version=\"1.0\" encoding=\"ISO-8859-2\"?>");
    L.push_back("<szamla xmlns:szla=\"" + escaped(td.EdiInvoiceNamespace) + "\" xmlns:ext=\"" +
                escaped(td.EdiExtensionNamespace) + "\">");
    L.push_back("<szla:fejlec>");
    L.push_back("<szla:elado>");
    L.push_back(element("szla:nev", ceg("NEV")));
    L.push_back(element("szla:adoszam", ceg("ADOSZAM")));
    L.push_back("<szla:cim>");
    L.push_back("<szla:orszag>HU</szla:orszag>");
    L.push_back(element("szla:telepules", ceg("VAROS")));
    L.push_back(element("szla:irszam", ceg("IRSZAM")));
    L.push_back(element("szla:kozternev", ceg("SZEKHELY_KOZTER")));
    L.push_back(element("szla:kozterjell", ceg("SZEKHELY_KOZJEL")));
    L.push_back(element("szla:hazszam", ceg("SZEKHELY_HSZ")));
    L.push_back("<szla:ajto/>");
    L.push_back("</szla:cim>");
    L.push_back("<ext:azonositok>");
    L.push_back(element("ext:GLN", ceg("GLN")));
    // A filled BONUSZHO on the invoice takes the place of the customer's SAJATKOD.
    const std::string foreignCode =
        field(h, "BONUSZHO").empty() ? customer["SAJATKOD"] : field(h, "BONUSZHO");
    L.push_back(element("ext:idegenkod", foreignCode));
    L.push_back("<ext:bank>");
    L.push_back(element("ext:bankszamlaszam", bank["SZAMLASZAM"]));
    L.push_back(element("ext:szamlatulajnev", ceg("NEV")));
    L.push_back(element("ext:banknev", bank["BANKNEV"]));
    L.push_back("<ext:bankorszagkod>HU</ext:bankorszagkod>");
    L.push_back("</ext:bank>");
    L.push_back("</ext:azonositok>");
    L.push_back("</szla:elado>");

    L.push_back("<szla:vevo>");
    L.push_back(element("szla:nev", mailingAddress ? customer["SZNEV"] : field(h, "UGYFELNEV")));
    // The tax number stored on the invoice goes first, and the customer record is used only when
    // that is blank.
    const std::string taxNumber =
        field(h, "UGYFELADO").empty() ? customer["ADOSZAM"] : field(h, "UGYFELADO");
    L.push_back(element("szla:adoszam", taxNumber));
    L.push_back("<szla:cim>");
    // A blank TAGALLAM means a domestic customer. The same value is used again for the delivery
    // address.
    const std::string country = customer["TAGALLAM"].empty() ? "HU" : customer["TAGALLAM"];
    L.push_back(element("szla:orszag", country));
    // Takes both column names and picks one by the customer group, for example "SZVAROS" or
    // "VAROS", so all address parts come from the same set.
    const auto address = [&](const char* mailing, const char* seat) {
        return customer[mailingAddress ? mailing : seat];
    };
    L.push_back(element("szla:telepules", address("SZVAROS", "VAROS")));
    L.push_back(element("szla:irszam", address("SZIRSZAM", "IRSZAM")));
    L.push_back(element("szla:kozternev", address("SZKOZTER", "KOZTER")));
    L.push_back(elementOrEmpty("szla:kozterjell", address("SZKOZJEL", "KOZJEL")));
    L.push_back(elementOrEmpty("szla:hazszam", address("SZHSZ", "HSZ")));
    L.push_back(elementOrEmpty("szla:ajto", address("SZAJTO", "AJTO")));
    L.push_back("</szla:cim>");
    L.push_back("<ext:azonositok>");
    L.push_back(element("ext:GLN", customer[mailingAddress ? "GLNORDER1" : "GLN"]));
    L.push_back("</ext:azonositok>");
    L.push_back("</szla:vevo>");

    L.push_back("<szla:szamlainfo>");
    L.push_back(element("szla:sorszam", field(h, "SZAMLASZAM")));
    L.push_back(element("szla:kialldatum", ediDate(field(h, "SZAMLAKELT"))));
    L.push_back(element("szla:teljdatum", ediDate(field(h, "TELJKELT"))));
    L.push_back(element("szla:fizhatarido", ediDate(field(h, "FIZHATIDO"))));
    L.push_back(element("szla:fizmod", payMode["NEV"]));
    // Cancellation is tested first, so a document that carries both marks is named a cancelling
    // invoice.
    L.push_back(element("szla:szamlatipusa", cancelling   ? "Storno számla"
                                             : correcting ? "Helyesbítő számla"
                                                          : "Normál számla"));
    // Other currencies were refused above, so this is "HUF" whether the field is filled or blank.
    // The payment rounding at the end needs the filled-in value.
    const std::string currency = field(h, "DEVIZANEM").empty() ? "HUF" : field(h, "DEVIZANEM");
    L.push_back(element("szla:penznem", currency));
    L.push_back("</szla:szamlainfo>");

    L.push_back("<ext:szallitasihely>");
    // The delivery place uses the SZ columns for every customer group, independent of
    // mailingAddress.
    L.push_back(element("ext:szallhelynev", customer["SZNEV"]));
    L.push_back("<szla:cim>");
    L.push_back(element("szla:orszag", country));
    L.push_back(element("szla:telepules", customer["SZVAROS"]));
    L.push_back(element("szla:irszam", customer["SZIRSZAM"]));
    L.push_back(element("szla:kozternev", customer["SZKOZTER"]));
    L.push_back(elementOrEmpty("szla:kozterjell", customer["SZKOZJEL"]));
    L.push_back(elementOrEmpty("szla:hazszam", customer["SZHSZ"]));
    L.push_back(elementOrEmpty("szla:ajto", customer["SZAJTO"]));
    L.push_back("</szla:cim>");
    L.push_back("<ext:azonositok>");
    L.push_back(element("ext:GLN", customer["GLNSZALL"]));
    L.push_back("</ext:azonositok>");
    L.push_back("</ext:szallitasihely>");

    L.push_back("<ext:szamlaEDI>");
    L.push_back(element("ext:EDIKuldo", ceg("GLN")));
    // The addressee is the customer's GLN even for the groups whose buyer block states GLNORDER1.
    // This is the value whose absence refuses the invoice.
    L.push_back(element("ext:EDICimzett", customer["GLN"]));
    L.push_back("</ext:szamlaEDI>");

    L.push_back("<ext:szamlafej>");
    L.push_back("<ext:referenciak>");
    L.push_back("<ext:altalanosref>");
    L.push_back("<ext:vevoirendeles>");
    const std::string contract = field(h, "SZERZODES");
    // Only the part before the first space is sent: "AB12 2024" gives "AB12". Without a space,
    // find returns npos and substr keeps the whole text.
    L.push_back(element("ext:refdokszam", contract.substr(0, contract.find(' '))));
    // Without a linked order the invoice's own TELJKELT stands in, so the date element still has a
    // source.
    const std::string orderDate = order.found() ? order["TELJKELT"] : field(h, "TELJKELT");
    L.push_back(element("ext:refdokdatum", ediDate(orderDate)));
    L.push_back("</ext:vevoirendeles>");
    L.push_back("<ext:szallitolevel>");
    // Without a delivery note the number element is left out, while the date below is written in
    // either case, from the invoice.
    if (deliveryNote.found()) {
        std::string shown;
        core::DisplayInvoiceNumber(td, deliveryNote["BIZONYLAT"], shown);
        L.push_back(element("ext:refdokszam", shown));
    }
    L.push_back(element("ext:refdokdatum", ediDate(field(h, "TELJKELT"))));
    L.push_back("</ext:szallitolevel>");
    L.push_back("</ext:altalanosref>");
    if (cancelling || correcting) {
        // The original invoice is looked up under the same document type by ALAPBIZSZ, and its
        // printed number and date are what the reference states.
        Lookup base(td, kq_edialapbiz, {{"tipus", DocType}, {"bizonylat", field(h, "ALAPBIZSZ")}});
        L.push_back("<ext:fejlecref>");
        L.push_back("<ext:refszamla>");
        L.push_back(element("ext:refszamlaszam", base["SZAMLASZAM"]));
        L.push_back(element("ext:refszamladatum", ediDate(base["SZAMLAKELT"])));
        L.push_back("</ext:refszamla>");
        L.push_back("</ext:fejlecref>");
    }
    L.push_back("</ext:referenciak>");
    L.push_back(TestMode ? "<ext:teszt>T</ext:teszt>" : "<ext:teszt/>");
    std::vector<std::string> closing;
    // The free text, KOMMENT included, is written only when this call returns 0.
    if (core::LoadDocTypeEndText(td, DocType, closing, true) == 0) {
        // The pieces are joined with single spaces and blank closing lines are skipped: comment
        // "A" with closing lines "B", "" and "C" gives "A B C ".
        std::string free = field(h, "KOMMENT") + " ";
        for (const std::string& line : closing)
            if (!text::trim(line).empty()) free += text::trim(line) + " ";
        // Cut before escaping, so that no entity is cut.
        const std::u32string chars = text::decodeUtf8(free);
        // The length is counted in decoded characters, not in UTF-8 bytes, so an accented letter
        // counts once and is never cut in half.
        if (chars.size() > kEdiFreeTextLength)
            free = text::encodeUtf8(chars.substr(0, kEdiFreeTextLength));
        L.push_back(element("ext:szabadszoveg", free));
    }
    L.push_back("</ext:szamlafej> ");
    L.push_back("</szla:fejlec>");
    L.push_back("<szla:tetelek>");

    db::Query lines(td.db1);
    // The first piece of the SQL is common and the second depends on the customer group. Item ids
    // follow the row order this gives, because n counts the rows as they are read.
    lines.SQL().Assign({kq_edisor, group == "CORA" ? kq_edisorByBarcode : kq_edisorByLine});
    core::Td::OpenQueryParams(lines, {"tipus", "bizonylat", "verzio"}, false,
                              {DocType, DocNumber, version});
    // Each line and end-value item states the net and VAT the VAT breakdown counts for it, so
    // that the items add up to the totals below.
    const int decimals = static_cast<int>(h.FieldByName("KEREKNETTO").AsInteger());
    // One counter runs through goods lines, end values and advances, so ids stay unique: after
    // three lines and two end values the first advance item gets id 6.
    int n = 0;
    // Appends the quantity and amount elements of one item. The amounts are computed unsigned and
    // the sign is applied afterwards, so a reversed invoice rounds exactly like its positive pair.
    // The unit price keeps its own sign: 3 pieces at 100 with sign -1 give quantity -3, unit price
    // 100 and net -300.
    const auto amounts = [&](double quantity, double unitPrice, double vatRate,
                             const std::string& vatCode) {
        const core::LineAmounts a = core::ForintLineAmounts(quantity, unitPrice, vatRate, decimals);
        L.push_back(
            element("szla:menny", text::formatFloat(kQuantityMask, sign * quantity, kPointFormat)));
        L.push_back(element("szla:nettoegysegar", unitPriceText(unitPrice)));
        L.push_back(element("szla:nettoar", lineAmountText(sign * a.net, decimals)));
        L.push_back(element("szla:afakulcs", vatCode));
        L.push_back(element("szla:afaertek", lineAmountText(sign * a.vat, decimals)));
        L.push_back(element("szla:bruttoar", lineAmountText(sign * (a.net + a.vat), decimals)));
    };
    // Looks up the category of the VAT code and falls back to "S" when none is stored, so the
    // element is never empty.
    const auto vatCategory = [&](const std::string& vatCode) {
        L.push_back("<ext:adok>");
        L.push_back("<ext:AFA>");
        std::string category = Lookup(td, kq_edikategoria, {{"kod", vatCode}})["KATEGORIA"];
        if (category.empty()) category = "S";
        L.push_back(element("ext:AFAkategoria", category));
        L.push_back("</ext:AFA>");
        L.push_back("</ext:adok>");
    };
    for (; !lines.Eof(); lines.Next()) {
        const std::string article = field(lines, "ARUKOD");
        L.push_back("<szla:tetel id=\"" + std::to_string(++n) + "\">");
        L.push_back(element("szla:termeknev", field(lines, "ARUNEV")));
        L.push_back(element("szla:besorszam", field(lines, "KSHKOD")));
        L.push_back(element("szla:mennyegys", field(lines, "M_EGYSEG")));
        // The helper appends directly to L, so it has to be called exactly here, between the unit
        // and the article identifiers.
        amounts(number(lines, "MENNYISEG"), number(lines, "NETTOAR"), number(lines, "AFASZORZO"),
                field(lines, "AFAKULCS"));
        L.push_back("<ext:aruazonositok>");
        // The barcode on the line wins over the one found for the article. The GTIN element is
        // written even when both are blank.
        std::string gtin = field(lines, "EAN");
        if (gtin.empty()) gtin = Lookup(td, kq_ediean, {{"arukod", article}})["VONALKOD"];
        L.push_back(element("ext:GTIN", gtin));
        // The partner's article code also comes from the line first, then from the article and
        // customer group together. Unlike the GTIN, its element is omitted when nothing is found.
        std::string partnerCode = field(lines, "PARUKOD");
        if (partnerCode.empty())
            partnerCode =
                Lookup(td, kq_ediikod, {{"arukod", article}, {"csoport", group}})["PARUKOD"];
        if (!partnerCode.empty()) L.push_back(element("ext:vevoicikkszam", partnerCode));
        L.push_back("</ext:aruazonositok>");
        vatCategory(field(lines, "AFAKULCS"));
        L.push_back("</szla:tetel>");
    }
    db::Query endValues(td.db1);
    endValues.SQL().Assign({kq_ediveg});
    core::Td::OpenQueryParams(endValues, {"tipus", "bizonylat", "verzio"}, false,
                              {DocType, DocNumber, version});
    // End values pass through the same helper as goods lines, with FAKTOR as quantity and FTERTEK
    // as unit price: factor 2 and value 500 give a net of 1000 before the sign. They have no
    // statistical code, unit or article identifiers, so those elements are written empty.
    for (; !endValues.Eof(); endValues.Next()) {
        L.push_back("<szla:tetel id=\"" + std::to_string(++n) + "\">");
        L.push_back(element("szla:termeknev", field(endValues, "NEV")));
        L.push_back("<szla:besorszam/>");
        L.push_back("<szla:mennyegys/>");
        amounts(number(endValues, "FAKTOR"), number(endValues, "FTERTEK"),
                number(endValues, "AFASZORZO"), field(endValues, "AFAKULCS"));
        L.push_back("<ext:aruazonositok/>");
        vatCategory(field(endValues, "AFAKULCS"));
        L.push_back("</szla:tetel>");
    }
    documents::Td2 d2(td);
    double totalNet = 0, totalVat = 0;
    documents::TAFAtomb rates;
    d2.VatBreakdown(DocType, DocNumber, totalNet, totalVat, rates, decimals, version);
    // The breakdown is turned to the invoice's sign here, by reference so that the rows themselves
    // change. It has to happen before the advances are added, because those amounts already carry
    // their sign.
    for (documents::TAFAtombItem& rate : rates) {
        rate.net *= sign;
        rate.VAT *= sign;
    }
    totalNet *= sign;
    totalVat *= sign;
    // A final invoice states its sale less the advances it deducts, each at the advance's own
    // rates as the document's amounts count it (core::ReadDocumentAmounts, signed as the
    // invoice's own): an item per advance and rate, taken off that rate's row and the totals,
    // so that the chain is asked what the printed invoice asks.
    const core::DocumentAmounts stored = core::ReadDocumentAmounts(td, DocType, DocNumber, version);
    for (const core::AdvanceDeduction& advance : stored.advances) {
        for (const core::RateAmounts& part : advance.rates) {
            // A rate with neither net nor VAT gets no item and uses up no id; one with only a VAT
            // amount is still written.
            if (part.net == 0 && part.vat == 0) continue;
            L.push_back("<szla:tetel id=\"" + std::to_string(++n) + "\">");
            L.push_back(element("szla:termeknev", kEdiAdvanceItemName + advance.invoiceNumber +
                                                      kEdiAdvanceItemNameEnd));
            L.push_back("<szla:besorszam/>");
            L.push_back("<szla:mennyegys/>");
            // The quantity is fixed at 1, so the unit price equals the net and carries its sign: a
            // deduction of 400 appears as 1 times -400.
            L.push_back(element("szla:menny", "1"));
            L.push_back(element("szla:nettoegysegar", unitPriceText(part.net)));
            L.push_back(element("szla:nettoar", lineAmountText(part.net, decimals)));
            L.push_back(element("szla:afakulcs", part.code));
            L.push_back(element("szla:afaertek", lineAmountText(part.vat, decimals)));
            L.push_back(element("szla:bruttoar", lineAmountText(part.net + part.vat, decimals)));
            L.push_back("<ext:aruazonositok/>");
            vatCategory(part.code);
            L.push_back("</szla:tetel>");
            // Finds the VAT row of the same code, trimming the row's code because it may be
            // padded.
            auto row = std::find_if(rates.begin(), rates.end(), [&](const auto& r) {
                return text::trim(r.AFAKULCS) == part.code;
            });
            // An advance may have a rate that the invoice's own items lack. It then gets a new row
            // holding nothing but the deduction. Here row equals end() and must not be used until
            // it is set to what insert returns.
            if (row == rates.end()) {
                row = rates.insert(rates.end(), documents::TAFAtombItem{});
                row->AFAKULCS = part.code;
            }
            // The deduction is added because it is already negative: a row of 1000 and a part of
            // -400 leave 600, and the totals drop by the same 400. Rounding after each addition
            // keeps binary fractions from piling up over several advances.
            row->net = core::RoundDecimals(decimals, row->net + part.net);
            row->VAT = core::RoundDecimals(decimals, row->VAT + part.vat);
            totalNet = core::RoundDecimals(decimals, totalNet + part.net);
            totalVat = core::RoundDecimals(decimals, totalVat + part.vat);
        }
    }
    L.push_back("</szla:tetelek>");
    L.push_back("<szla:osszesites>");

    // The VAT rows have a numbering of their own, starting again at 1.
    int i = 0;
    for (const documents::TAFAtombItem& rate : rates) {
        L.push_back("<szla:afarovat id=\"" + std::to_string(++i) + "\">");
        L.push_back(element("szla:afakulcs", rate.AFAKULCS));
        L.push_back(element("szla:nettoar", totalText(rate.net, decimals)));
        L.push_back(element("szla:afaertek", totalText(rate.VAT, decimals)));
        L.push_back(element("szla:bruttoar", totalText(rate.net + rate.VAT, decimals)));
        L.push_back("<ext:AFAkategoria>S</ext:AFAkategoria>");
        L.push_back("</szla:afarovat>");
    }
    L.push_back("<szla:vegosszeg>");
    L.push_back(element("szla:nettoarossz", totalText(totalNet, decimals)));
    L.push_back(element("szla:afaertekossz", totalText(totalVat, decimals)));
    const double gross = totalNet + totalVat;
    L.push_back(element("szla:bruttoarossz", totalText(gross, decimals)));
    // The rounding for the payment mode affects this amount alone; the gross total above stays the
    // plain sum of net and VAT.
    const double payable =
        core::RoundForPayment(td, field(h, "TELJKELT"), field(h, "FIZMOD"), currency, gross);
    L.push_back(element("ext:fizetendo", totalText(payable, decimals)));
    L.push_back("</szla:vegosszeg>");
    L.push_back("</szla:osszesites>");
    L.push_back("</szamla>");
    return out;
}

// The folder passed in comes first, then td.EdiOutFolder; if both are blank the result is a bare
// file name, relative to the current directory. With folder "out", type "S" and a number "12" that
// SafeFileName leaves unchanged, the path is "out/S12.XML".
std::string EInvoicePath(core::Td& td, const std::string& DocType, const std::string& DocNumber,
                         const std::string& Folder) {
    std::string folder = text::trim(Folder);
    if (folder.empty()) folder = text::trim(td.EdiOutFolder);
    // The emptiness test must come first, since back() on an empty string is undefined. Either
    // kind of slash at the end is accepted.
    if (!folder.empty() && folder.back() != '/' && folder.back() != '\\') folder += '/';
    // A number mask's literal ("/") must not make a folder of the number.
    return folder + DocType + core::SafeFileName(DocNumber) + ".XML";
}

// Exactly one half of the result is filled: the path after writing, or the refusal, in which case
// no file is touched.
EInvoiceResult WriteEInvoiceFile(core::Td& td, const std::string& DocType,
                                 const std::string& DocNumber, const std::string& Folder,
                                 bool TestMode) {
    const EInvoiceText xml = EInvoiceXmlLines(td, DocType, DocNumber, TestMode);
    if (xml.Lines.empty()) return {{}, xml.Refusal};
    std::string content;
    for (const std::string& line : xml.Lines) content += line + "\r\n";
    const std::string path = EInvoicePath(td, DocType, DocNumber, Folder);
    // The text is UTF-8 up to this point and is converted as a whole; the path is handled
    // separately and does not go through this code page.
    text::WriteWholeFile(text::utf8Path(path), text::fromUtf8(content, text::CodePage::Iso8859_2));
    return {path, {}};
}

// A document that is not found also gives "0", so the result cannot tell it from one never
// printed.
std::string EInvoicePrintedCopies(core::Td& td, const std::string& DocType,
                                  const std::string& DocNumber) {
    Lookup head(td, kq_edifej, {{"tipus", DocType}, {"bizonylat", DocNumber}});
    return head.found() ? std::to_string(head.q.FieldByName("NYOMTPELD").AsInteger()) : "0";
}

EInvoiceHeading EInvoiceHeadingOf(core::Td& td, const std::string& DocType,
                                  const std::string& DocNumber) {
    EInvoiceHeading out;
    Lookup head(td, kq_edifej, {{"tipus", DocType}, {"bizonylat", DocNumber}});
    const std::int64_t copies = head.found() ? head.q.FieldByName("NYOMTPELD").AsInteger() : 0;
    out.Document =
        head["STORNOJEL"] + " " + DocType + " " + DocNumber + " / " + std::to_string(copies);
    // Two printed copies are the limit: with 1 the document still counts as not sent, from 2 on as
    // sent.
    out.AlreadySent = copies >= 2;
    Lookup customer(td, kq_ediugyfel, {{"kod", head["UGYFELKOD"]}});
    out.Customer = customer["KOD"] + " " + customer["NEV"] + " " + customer["SZNEV"];
    // Upper-casing makes "t" and "T" equal. "T" means test mode and "I" a live e-invoice; any
    // other value, blank included, sets NoEInvoice, so the two flags are never both true.
    const std::string eInvoice = text::toUpper(customer["ESZAMLA"]);
    out.TestMode = eInvoice == "T";
    out.NoEInvoice = eInvoice != "T" && eInvoice != "I";
    return out;
}

// Puts a function into the shared services object, replacing any earlier one. The function ignores
// its integer argument, passes an empty folder so that td.EdiOutFolder decides the place, and
// tells the user either the written path or the reason for the refusal.
void RegisterEInvoiceWriter() {
    documents::documentExchangeServices().WriteEInvoiceXml =
        [](core::Td& td, const std::string& DocType, const std::string& DocNumber, int,
           bool TestMode) {
            const EInvoiceResult result = WriteEInvoiceFile(td, DocType, DocNumber, "", TestMode);
            core::showUserMessage(result.Path.empty() ? result.Refusal
                                                      : kEdiWrittenMessage + result.Path);
        };
}

}  // namespace zerib::exchange
