/*
 * Turns a stored document header into display lines and writes its data file on request. The
 * entries TestPanelTypes builds come back as typeEntry to LoadTestDocument and ChainText, which
 * cut the type code out of them again. WriteTestFile takes the TestDocument loaded earlier but
 * uses just its type and number, reading the header anew. Nothing is kept here between calls; the
 * database is reached through the Td passed in.
 */
#include "navmonitortestpanel.h"

#include "core/altproccheck.h"
#include "core/usermessage.h"
#include "navonline.h"
#include "navonlinemonitor.h"
#include "navxml.h"
#include "navxmldata.h"
#include "platform/text/floatformat.h"
#include "platform/text/utf8.h"

namespace zerib::taxreporting {

namespace {

constexpr const char* kWholeMask = "###,###,###";
constexpr const char* kAmountMask = "###,###,###.###";

// Relies on the "code, blank, name" layout of TestPanelTypes: "EBE Név" gives "EBE", and a
// two-letter code such as "AB Név" gives "AB " and is trimmed to "AB". An entry shorter than three
// characters is taken whole, since substr from 0 does not throw.
std::string typeOf(std::string_view typeEntry) {
    return text::trim(typeEntry.substr(0, 3));
}

std::string characterText(const NavRow& head) {
    const std::string mark = head.trimmed("STORNOJEL");
    // A mark other than X or S, a blank one included, counts as normal.
    std::string text = mark == "X" ? "stornózott" : mark == "S" ? "stornó" : "normál";
    if (!head.trimmed("ALAPBIZSZ").empty())
        text += " a " + head.trimmed("ALAPBIZSZ") + " helyesbítője";
    return text;
}

std::string advanceText(const std::string& type, const NavRow& head) {
    if (type == "EBE")
        return "Előleg számla, befizetve:" + text::formatFloat(kWholeMask, head.num("BRUTTO"));
    // The empty string still takes its place in TestDocument::lines, so the lines after it keep
    // their positions.
    if (head.num("ELOLEG") == 0) return {};
    return "beszámítva " + text::formatFloat(kWholeMask, head.num("ELOLEG")) +
           " a következő előlegszámlákon:" + head.trimmed("ELOLEGEK");
}

}  // namespace

std::vector<std::string> TestPanelTypes(core::Td& td) {
    std::vector<std::string> entries;
    for (const NavRow& row : readRows(td, kTestPanelTypesSql, {}))
        entries.push_back(row.trimmed("KOD") + " " + row.trimmed("NEV"));
    return entries;
}

std::optional<TestDocument> LoadTestDocument(core::Td& td, std::string_view typeEntry,
                                             std::string_view number) {
    const std::string type = typeOf(typeEntry);
    const auto rows = readRows(td, kTestDocumentSql,
                               {{"tipus", db::Value(type)}, {"bizonylat", db::Value(number)}});
    if (rows.empty()) {
        core::showUserMessage("Nincs ilyen számú BIZONYLAT");
        return std::nullopt;
    }
    const NavRow& head = rows.front();
    const std::string issued = head.trimmed("SZAMLAKELT");
    TestDocument doc{type, std::string(number), {}};
    // The order here is the order of display. VAT is not read but derived as gross less net, once
    // from the ERT fields and once from the FT fields: 1270 gross and 1000 net show 270.
    doc.lines = {
        characterText(head),
        advanceText(type, head),
        "Adószám: " + head.trimmed("UGYFELADO"),
        "Deviza: " + head.trimmed("DEVIZANEM"),
        "Árfolyam: " + text::formatFloat("#,###.###", head.num("ARFOLYAM")),
        "Kelt: " + issued,
        "Nettó: " + text::formatFloat(kAmountMask, head.num("NETTOFT")),
        "ÁFA: " + text::formatFloat(kAmountMask, head.num("BRUTTOERT") - head.num("NETTOERT")),
        "ÁFA Ft: " + text::formatFloat(kAmountMask, head.num("BRUTTOFT") - head.num("NETTOFT")),
        "Bruttó: " + text::formatFloat(kAmountMask, head.num("BRUTTOFT")),
        MustReportOnline(td, type, issued) ? "Jelenteni kell" : "Nem kell jelenteni",
    };
    return doc;
}

void WriteTestFile(core::Td& td, const TestDocument& doc, bool annul) {
    // The literal 1 matches VERZIO = 1 in kTestDocumentSql. The file comes first, so an exception
    // while writing leaves no journal row.
    WriteOnlineInvoiceXml(td, doc.type, doc.number, 1, annul);
    const auto head =
        readRows(td, kTestDocumentSql,
                 {{"tipus", db::Value(doc.type)}, {"bizonylat", db::Value(doc.number)}});
    // A header that has vanished since loading does not stop the journal row; the document number
    // then stands in for the printed one.
    const std::string invoiceNumber =
        head.empty() ? doc.number : head.front().trimmed("SZAMLASZAM");
    RecordMonitorDecision(
        td, kTestFileEvent, invoiceNumber,
        std::string(annul ? "ANNUL" : "XML") + ": " + doc.type + " " + doc.number);
}

std::string CheckTaxNumberText(std::string_view taxNumber, std::string_view country) {
    // Thirteen characters are the length of the form nnnnnnnn-n-nn; whatever follows them is
    // dropped before the check.
    return core::IsValidTaxNumber(taxNumber.substr(0, 13), country) ? "rendben" : "hibás adószám";
}

std::string ChainText(core::Td& td, std::string_view typeEntry, std::string_view number) {
    const InvoiceChain chain = CollectInvoiceChain(td, typeOf(typeEntry), number);
    return "Fejek:" + std::to_string(chain.Heads) + ", sorok:" + std::to_string(chain.Lines) +
           ", alapszámla:" + chain.BaseNumber + ", bizonylatok:" + chain.DocList;
}

}  // namespace zerib::taxreporting
