// The run that writes the VAT return's data file (form "65"): the main sheet page by page,
// then one partner sheet per supplier in pages of 36 invoices.

#include <array>

#include "core/altproc.h"
#include "core/apphooks.h"
#include "core/dat.h"
#include "core/usermessage.h"
#include "navxmldata.h"
#include "platform/text/utf8.h"
#include "platform/text/wholefile.h"
#include "xmlbe2.h"
#include "xmlbe2amounts.h"
#include "xmlbe2writer.h"

namespace zerib::taxreporting {

namespace {

constexpr int kRowsPerPage = 36;

constexpr const char* kOwnBankSql = "SELECT SZAMLASZAM, BANKNEV FROM SZ_BANKSZ WHERE KOD = :kod";

std::string number(std::int64_t value) {
    return std::to_string(value);
}

// A start at or past the end gives an empty text, where substr alone would throw for a start
// beyond the end. An account of fewer than eight digits, or none at all, therefore simply leaves
// its second part empty.
std::string slice(const std::string& text, std::size_t from, std::size_t count) {
    return from < text.size() ? text.substr(from, count) : std::string();
}

// What every sheet and page repeats about the return.
struct ReturnHead {
    // The last two digits of the year, which begin every form key: "2026" gives "26", so the main
    // sheet's key is "2665A" and a partner sheet's "2665M".
    std::string yy;
    std::string year;
    std::string version;
    std::string taxNumber;
    std::string companyName;
    std::string start;  // "yyyymmdd"
    std::string end;
};

// Partner stays false and the partner texts stay empty here; writePartnerSheet fills them in on
// the copy it gets.
SheetHeader sheetHeader(const ReturnHead& head, const std::string& formId) {
    SheetHeader h;
    h.FormId = formId;
    h.Version = head.version;
    h.CompanyName = head.companyName;
    h.TaxNumber = head.taxNumber;
    h.From = head.start;
    h.To = head.end;
    return h;
}

// The four fields at the top of each page of the main sheet's pages 43831 to 43835.
void pageData(ReturnXmlWriter& w, const ReturnHead& head, const char* pageKey,
              const std::array<const char*, 4>& names) {
    // The page key comes before the fields because the writer looks each name up under the page
    // key in force at that moment.
    w.SetPageKey(pageKey);
    w.WriteField(names[0], head.taxNumber);
    w.WriteField(names[1], head.start);
    w.WriteField(names[2], head.end);
    w.WriteField(names[3], head.companyName);
}

void writeMainSheet(core::Td& td, ReturnXmlWriter& w, const ReturnHead& head,
                    const Return65Amounts& a) {
    const std::string formKey = head.yy + "65A";
    // The sheet must be open before any field is written, since this call both gives the writer
    // the form key for its lookups and makes the element that receives the fields.
    w.OpenSheet(sheetHeader(head, formKey), formKey);
    w.SetPageKey(formKey);
    const auto bank = readRows(td, kOwnBankSql, {{"kod", db::Value(td.CegValue("BANKSZAMLA"))}});
    // The dashes go first so that the cuts at 8 below count digits only. Without a bank row the
    // account is empty, and WriteField then leaves the bank fields out.
    const std::string account =
        bank.empty() ? "" : withoutChar(bank.front().str("SZAMLASZAM"), '-');
    w.WriteField("adószám", head.taxNumber);
    w.WriteField("adózó_név", head.companyName);
    w.WriteField("ügyintéző_név", td.CegValue("UGYINTEZO"));
    w.WriteField("ügyintéző_tel", td.CegValue("UGYINTEL"));
    w.WriteField("BevIdoszakEleje", head.start);
    w.WriteField("BevIdoszakVege", head.end);
    w.WriteField("gyakoriság", td.CegValue("BEVGYAK"));
    // WriteField drops empty texts but would write a "0", so a return without partners has to be
    // kept from writing this field here.
    if (a.Partners > 0) w.WriteField("lap_m", number(a.Partners));
    w.WriteField("bank_számlaszám", slice(account, 0, 8));
    // The second part takes whatever follows the first eight digits, up to sixteen: eight digits
    // of a 16-digit account, sixteen of a 24-digit one.
    w.WriteField("bank_alszámlaszám", slice(account, 8, 16));
    w.WriteField("bank_számlavezető_név", bank.empty() ? "" : bank.front().str("BANKNEV"));
    w.WriteField("aláírás_helysége", td.CegValue("VAROS"));
    w.WriteField("aláírás_dátuma", withoutChar(core::TodayText(), '.'));

    pageData(w, head, "43831", {"___12106", "___28025", "___28026", "___12107"});
    for (const CodeAmounts& code : a.Sales) {
        w.WriteField(code.BaseField, number(code.Base));
        // A sales code without VAT still gets its VAT field, as "0"; the supplier codes further
        // down leave that field out instead.
        w.WriteField(code.VatField, number(code.Vat.value_or(0)));
    }
    w.WriteField("[01_01]B36", number(a.SalesBase));
    w.WriteField("[01_01]C36", number(a.Payable));

    pageData(w, head, "43832", {"___24015", "___17385", "___17386", "___24017"});
    for (const CodeAmounts& code : a.Supplier) {
        w.WriteField(code.BaseField, number(code.Base));
        if (code.Vat) w.WriteField(code.VatField, number(*code.Vat));
    }

    pageData(w, head, "43833", {"___8385", "___13602", "___19427", "___17868"});
    // The balance keeps its sign. With 100 payable and 150 deductible it is -50, written to C83
    // and C85; with 150 and 100 it is 50, written to C83 and C84. Equal amounts put "0" into C84.
    const std::string balance = number(a.Payable - a.Deductible);
    w.WriteField("[01_03]B76", number(a.SupplierBase));
    w.WriteField("[01_03]C76", number(a.Deductible));
    w.WriteField("[01_03]C83", balance);
    w.WriteField(a.Deductible > a.Payable ? "[01_03]C85" : "[01_03]C84", balance);

    // This page gets its four head fields and no amounts.
    pageData(w, head, "43834", {"___29679", "___28759", "___6871", "___25258"});

    pageData(w, head, "43835", {"___26227", "___26225", "___26226", "___26229"});
    // The four texts are in the order of the columns B to E. Row 105 and row 108 both show them,
    // and row 106 between the two is written out as zeros.
    const std::array<std::string, 4> row105 = {number(a.Partners),
                                               number(static_cast<std::int64_t>(a.Invoices.size())),
                                               number(a.InvoiceNet), number(a.InvoiceVat)};
    const std::array<const char*, 4> columns = {"B", "C", "D", "E"};
    for (std::size_t i = 0; i < 4; ++i)
        w.WriteField(std::string("[01_05]") + columns[i] + "105", row105[i]);
    for (std::size_t i = 0; i < 4; ++i)
        w.WriteField(std::string("[01_05]") + columns[i] + "106", "0");
    for (std::size_t i = 0; i < 4; ++i)
        w.WriteField(std::string("[01_05]") + columns[i] + "108", row105[i]);
}

// One partner's sheet over its invoices [first, last).
void writePartnerSheet(ReturnXmlWriter& w, const ReturnHead& head,
                       const std::vector<PartnerInvoice>& invoices, std::size_t first,
                       std::size_t last, const ReturnProgress& progress) {
    // The range must hold at least one invoice, because the first one supplies the partner's name
    // and tax number for the whole sheet.
    const PartnerInvoice& partner = invoices[first];
    // The text is decoded before the cut so that eight counts characters and a multi-byte one is
    // never split. A shorter number is kept whole.
    const std::string partnerId =
        text::encodeUtf8(text::decodeUtf8(partner.TaxNumber).substr(0, 8));
    const std::string formKey = head.yy + "65M";
    SheetHeader header = sheetHeader(head, formKey);
    header.Partner = true;
    header.PartnerName = partner.Name;
    header.PartnerId = partnerId;
    w.OpenSheet(header, formKey);
    w.SetPageKey(formKey);
    w.WriteField("adószám", head.taxNumber);
    w.WriteField("adózó_név", head.companyName);
    w.WriteField("partner_adószám", partnerId);
    w.WriteField("partner_neve", partner.Name);
    w.WriteField("BevIdoszakEleje", head.start);
    w.WriteField("BevIdoszakVege", head.end);

    // Two pairs of totals run side by side: the page pair is cleared at the end of each page, the
    // sheet pair goes on to the summary lines after the loop.
    std::int64_t sheetNet = 0, sheetVat = 0, pageNet = 0, pageVat = 0;
    int page = 0, row = 0;
    for (std::size_t i = first; i < last; ++i) {
        const PartnerInvoice& invoice = invoices[i];
        // Row 0 means that no page is open, so a page begins only when there is an invoice to put
        // on it. For 80 invoices the pages hold 36, 36 and 8 rows.
        if (row == 0) {
            ++page;
            w.SetPageKey("2");
            // The counter has to be set before the page's fields, as it goes into their
            // identifiers: page 2 turns "XXXX" into "0002". That is what keeps the same field name
            // apart from page to page.
            w.SetPageCounter(core::ZeroPadLeft(number(page), 4));
            w.WriteField("Lapsz2", number(page));
            w.WriteField("___27040", head.taxNumber);
            w.WriteField("___27034", head.start);
            w.WriteField("___27035", head.end);
            w.WriteField("___27039", head.companyName);
            w.WriteField("___27036", partnerId);
            w.WriteField("___27037", partner.Name);
        }
        ++row;
        const std::string n = number(row);
        w.WriteField("[02]A" + n, invoice.InvoiceNumber);
        w.WriteField("[02]B" + n, withoutChar(invoice.Date, '.'));
        w.WriteField("[02]C" + n, number(invoice.Net));
        w.WriteField("[02]D" + n, number(invoice.Vat));
        pageNet += invoice.Net;
        pageVat += invoice.Vat;
        sheetNet += invoice.Net;
        sheetVat += invoice.Vat;
        // A page closes when it is full or when the invoices run out. With exactly 36 invoices
        // both hold at once, so the totals are written once and no empty second page follows.
        if (row == kRowsPerPage || i + 1 == last) {
            w.WriteField("[02]C37", number(pageNet));
            w.WriteField("[02]D37", number(pageVat));
            pageNet = pageVat = 0;
            row = 0;
        }
        if (progress.step) progress.step();
    }
    // The summary lines belong to the sheet's first page, so its key is put back; otherwise they
    // would be looked up under page "2".
    w.SetPageKey(formKey);
    const std::string count = number(static_cast<std::int64_t>(last - first));
    for (const char* line : {"4", "7"}) {
        w.WriteField(std::string("[1765M]B") + line, count);
        w.WriteField(std::string("[1765M]C") + line, number(sheetNet));
        w.WriteField(std::string("[1765M]D") + line, number(sheetVat));
    }
}

void writePartnerSheets(ReturnXmlWriter& w, const ReturnHead& head,
                        const std::vector<PartnerInvoice>& invoices,
                        const ReturnProgress& progress) {
    // A sheet covers a run of neighbouring invoices with the same tax number, so the list must
    // keep each partner's invoices together; a partner whose invoices were scattered would get
    // several sheets.
    std::size_t first = 0;
    // The loop goes one step past the last invoice to close the final run. For tax numbers A, A, B
    // it writes [0, 2) at i = 2 and [2, 3) at i = 3. An empty list writes nothing.
    for (std::size_t i = 1; i <= invoices.size(); ++i) {
        if (i < invoices.size() && invoices[i].TaxNumber == invoices[first].TaxNumber) continue;
        writePartnerSheet(w, head, invoices, first, i, progress);
        first = i;
    }
}

std::string unplacedQuestion(const std::vector<std::string>& unplaced) {
    std::string message =
        "Az alábbi mezőknek nincs egyértelmű azonosítója az ANYK_DEF táblában, ezért "
        "kimaradnának a fájlból:\n";
    for (const std::string& field : unplaced) message += field + "\n";
    return message + "\nMegtartja így a fájlt?";
}

}  // namespace

// Works out the amounts, builds the whole tree in memory, and touches the disk only as its last
// step, so the Stopped and Declined ways out leave no new file behind.
ReturnOutcome WriteReturn65(core::Td& td, const ReturnRequest& request,
                            const ReturnProgress& progress) {
    const std::string from = text::trim(request.PeriodFrom);
    const std::string to = text::trim(request.PeriodTo);
    ReturnHead head;
    // The period is cut by position and must have the form "yyyy.mm.dd": "2026.03.01" gives the
    // year "2026", the start "20260301" and, for the amounts, the month "2026.03".
    head.year = from.substr(0, 4);
    head.yy = head.year.substr(2, 2);
    head.version = text::trim(request.Version);
    head.taxNumber = OwnTaxNumber(td);
    head.companyName = td.CegValue("NEV");
    head.start = withoutChar(from, '.');
    head.end = withoutChar(to, '.');

    const Return65Amounts amounts =
        ComputeReturn65Amounts(td, head.year, from.substr(0, 7), to.substr(0, 7));
    if (progress.start) progress.start(static_cast<int>(amounts.Invoices.size()) + 1);

    ReturnXmlWriter writer(td, head.year);
    std::string content;
    // The writer checks each text as it is added, so an unwritable one can surface in the middle
    // of either step; the half-built tree is then dropped and the user sees which value it was.
    try {
        writeMainSheet(td, writer, head, amounts);
        writePartnerSheets(writer, head, amounts.Invoices, progress);
        content = writer.FileContent();
    } catch (const UnwritableTextError& error) {
        core::showUserMessage(error.what());
        return ReturnOutcome::Stopped;
    }
    // The question waits until all sheets are built, because the list gathers the fields left out
    // of any of them. Only answer 0 keeps the file.
    if (!writer.Unplaced().empty() && core::AskChoice(unplacedQuestion(writer.Unplaced())) != 0)
        return ReturnOutcome::Declined;
    // The return appears only complete, for the filing program reads whatever it finds.
    text::WriteWholeFile(text::utf8Path(ReturnFileName(request)), content);
    return ReturnOutcome::Written;
}

}  // namespace zerib::taxreporting
