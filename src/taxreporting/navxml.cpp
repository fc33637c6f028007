/*
 * Turns a stored invoice version into its XML data file and brings that file to the exchange
 * folder. WriteOnlineInvoiceXml checks the folders, loads the invoice, has the tree built, draws a
 * substitute number where one is needed, and only then writes the serialized text. The folder
 * status decides where the file is written first and whether it is moved on. Failures before the
 * file exists end in giveUp, which leaves an open record and throws; afterwards the version is
 * either settled or kept pending, depending on where the file came to rest.
 */
#include "navxml.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "core/altproc.h"
#include "core/altprocnames.h"
#include "core/bizonylatszam.h"
#include "core/dat.h"
#include "core/usermessage.h"
#include "navnaplo.h"
#include "navonline.h"
#include "navxmlbody.h"
#include "navxmldata.h"
#include "platform/db/connection.h"
#include "platform/db/errors.h"
#include "platform/text/utf8.h"
#include "platform/text/wholefile.h"

namespace zerib::taxreporting {

namespace fs = std::filesystem;

namespace {

constexpr const char* kEol = "\r\n";

// Works character by character, so the ampersand of an inserted entity is not escaped again. The
// apostrophe passes unchanged, which is enough because attribute values are written between double
// quotes.
std::string escaped(std::string_view value) {
    std::string out;
    out.reserve(value.size());
    for (char c : value) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// An element with no child, or with a single text child, takes one line; an empty one still gets
// both its tags. Any other element opens, recurses one blank deeper and closes on its own line.
// Only names and text are written here, so an attribute set below the root would not reach the
// file.
void serializeNode(const pugi::xml_node& node, int depth, std::string& out) {
    const std::string indent(static_cast<std::size_t>(depth), ' ');
    const pugi::xml_node first = node.first_child();
    if (!first || (first.type() == pugi::node_pcdata && !first.next_sibling())) {
        out += indent + "<" + node.name() + ">" + escaped(node.child_value()) + "</" + node.name() +
               ">" + kEol;
        return;
    }
    out += indent + "<" + node.name() + ">" + kEol;
    for (const pugi::xml_node& child : node.children()) serializeNode(child, depth + 1, out);
    out += indent + "</" + node.name() + ">" + kEol;
}

std::string systemError(const std::error_code& ec) {
    return std::to_string(ec.value()) + " (" + ec.message() + ")";
}

// Writes the whole content under a temporary name beside the file and renames it, so that
// the file appears only complete. Nothing is left behind on failure.
bool writeComplete(const std::string& file, const std::string& content, std::error_code& ec) {
    return text::WriteWholeFile(text::utf8Path(file), content, ec);
}

bool copyComplete(const std::string& from, const std::string& to, std::error_code& ec) {
    return text::CopyWholeFile(text::utf8Path(from), text::utf8Path(to), ec);
}

// One open record per version is enough for the stuck-invoice summary and the monitor.
void markPending(core::Td& td, std::string_view DocType, std::string_view DocNumber, int Version,
                 const std::string& reason) {
    const auto open = readRows(
        td,
        "SELECT COUNT(*) AS N FROM NAVNAPLO WHERE TIPUS = :tipus AND BIZONYLAT = :bizonylat"
        " AND VERZIO = :verzio AND ESEMENY = :esemeny AND RENDEZVE = 'N'",
        {{"tipus", db::Value(DocType)},
         {"bizonylat", db::Value(DocNumber)},
         {"verzio", db::Value(static_cast<long long>(Version))},
         {"esemeny", db::Value(kNoXmlEvent)}});
    // An open record keeps the reason it was first given; the new reason is dropped.
    if (!open.empty() && open.front().num("N") > 0) return;
    MarkOnlineReportPending(td, DocType, DocNumber, Version, reason);
}

// An empty message shows the user nothing here. The record is made before the throw, because the
// exception leaves WriteOnlineInvoiceXml at once.
[[noreturn]] void giveUp(core::Td& td, std::string_view DocType, std::string_view DocNumber,
                         int Version, const std::string& message, const std::string& reason) {
    if (!message.empty()) core::showUserMessage(message);
    markPending(td, DocType, DocNumber, Version, reason);
    throw SilentAbort();
}

std::string joined(const std::vector<std::string>& items, const char* separator) {
    std::string out;
    for (const std::string& item : items) out += (out.empty() ? "" : separator) + item;
    return out;
}

}  // namespace

std::string SerializeInvoiceData(const pugi::xml_document& doc) {
    const pugi::xml_node root = doc.document_element();
    std::string out = std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>") + kEol;
    out += std::string("<") + root.name();
    // Counts the attributes written. Of the five that Writer::write sets, three stay on the first
    // line and the break comes before the fourth, xmlns:common.
    int index = 0;
    for (const pugi::xml_attribute& a : root.attributes()) {
        // The namespaces of the types go on a line of their own, as the sender service
        // expects the start tag.
        out += index == 3 ? kEol : " ";
        out += std::string(a.name()) + "=\"" + escaped(a.value()) + "\"";
        ++index;
    }
    out += std::string(" >") + kEol;
    for (const pugi::xml_node& child : root.children()) serializeNode(child, 0, out);
    out += std::string("</") + root.name() + ">" + kEol;
    return out;
}

std::string OnlineInvoiceFileName(std::string_view kind, std::string_view invoiceNumber) {
    return std::string(kind) + "_" + core::SafeFileName(invoiceNumber) + ".XML";
}

void WriteOnlineInvoiceXml(core::Td& td, std::string_view DocType, std::string_view DocNumber,
                           int Version, bool Annul) {
    int Status = 0;
    // A failed check ends the work only at a negative status other than -3; otherwise the status
    // goes on to choose the folder and the closing message.
    if (!CheckOnlineInvoiceFolders(td, Status) && Status < 0 && Status != -3)
        giveUp(td, DocType, DocNumber, Version, {},
               "Az XML fájl nem készült el: a NAV mappák nem írhatók.");
    const std::string exchange = LoadExchangeFolder(td);
    const std::string work = folderPrefix(td.WorkPath);
    // Only status 2 writes straight into the exchange folder. Otherwise the file is first
    // completed in the work folder, and status 0 moves it on from there.
    const std::string target = Status == 2 ? exchange : work;

    NavInvoice invoice;
    if (!LoadNavInvoice(td, DocType, DocNumber, Version, Annul, invoice))
        giveUp(td, DocType, DocNumber, Version,
               "Az XML fájl nem készült el: nincs ilyen bizonylat: " + std::string(DocType) + " " +
                   std::string(DocNumber) + " " + std::to_string(Version) + ".",
               "A bizonylat nem található.");
    NavXmlBuild build;
    BuildInvoiceData(td, invoice, build);
    const std::string invoiceNumber = invoice.head.trimmed("SZAMLASZAM");
    // The build gathers its problems instead of stopping at the first, so the user sees them
    // together. This test comes before the number draw: a refused invoice uses up no number.
    if (!build.problems.empty())
        giveUp(td, DocType, DocNumber, Version,
               "A(z) " + invoiceNumber + " számla XML fájlja nem készült el, mert:\r" +
                   joined(build.problems, "\r"),
               "Hiányzó vagy hibás adatok: " + joined(build.problems, "; "));
    // The number of a modification without its original is kept only with the file it is
    // written into: a file that cannot be written gives the number back.
    std::optional<db::Transaction> numberDraw;
    if (build.pendingOriginalNumber) {
        numberDraw.emplace(td.db1);
        int number = 0;
        const std::string drawn = core::NextDocNumber(td, "NA", "", number, false, true, false, 0);
        if (drawn == core::NoDocNumber) {
            // The draw is undone before giveUp writes its record and throws.
            numberDraw->rollback();
            giveUp(td, DocType, DocNumber, Version, {},
                   "Nem sikerült sorszámot kérni a módosított számlának.");
        }
        // The handle points into build.doc, so setting its text fills the element already in its
        // place in the tree; a drawn 00012 becomes NA-00012.
        build.pendingOriginalNumber.text().set(("NA-" + drawn).c_str());
    }

    const std::string name = OnlineInvoiceFileName(kindName(invoice.kind), invoiceNumber);
    const std::string written = target + name;
    std::error_code ec;
    if (!writeComplete(written, SerializeInvoiceData(build.doc), ec)) {
        if (numberDraw) numberDraw->rollback();
        giveUp(td, DocType, DocNumber, Version,
               "Az XML fájl nem készült el: " + written + "\rHibakód=" + systemError(ec),
               "Az XML fájl írása nem sikerült: " + systemError(ec));
    }
    // The number becomes final once the complete file carries it. A copy that fails later does not
    // give it back, since the file left in the work folder still holds it.
    if (numberDraw) numberDraw->commit();

    const std::string exchangeFile = exchange + name;
    std::string message;
    bool reported = true;
    // The folders are compared without regard to case, so that a file is not copied onto itself
    // and then removed. With no work folder set, the start folder is compared in its place.
    const bool copy =
        Status == 0 && (work.empty() ? text::toUpper(exchange) != text::toUpper(td.StartFolder)
                                     : text::toUpper(work) != text::toUpper(exchange));
    if (copy) {
        if (copyComplete(written, exchangeFile, ec)) {
            std::error_code ignored;
            // The work copy goes only after the exchange copy is complete; failing to remove it
            // does not change the outcome.
            fs::remove(text::utf8Path(written), ignored);
            message = "A fájl elkészült.\r" + exchangeFile;
        } else {
            message = " A fájl  elkészült: " + written + "\r" +
                      " de az átmásolása nem sikerült ide: " + exchangeFile + "\r" +
                      "Hibakód=" + systemError(ec);
            reported = false;
        }
    } else if (Status == 0) {
        message = "A fájl elkészült:\r" + exchangeFile;
    } else if (Status == 1) {
        message = " A fájl  elkészült: " + written + "\r" +
                  " de az átmásolása nem sikerült ide: " + exchangeFile;
        reported = false;
    } else {
        message = "A fájl elkészült:\r" + written;
    }
    // A file that stayed in the work folder keeps its version open, even though the file itself is
    // finished.
    if (reported)
        SettleOnlineReportPending(td, DocType, DocNumber, Version);
    else
        markPending(td, DocType, DocNumber, Version,
                    "Az XML fájl a munka mappában maradt: " + written);
    core::showUserMessage("(" + std::to_string(Status) + ") " + message + "\r" +
                          "Ez nem jelenti azt, hogy beküldésre és elfogadásra került!" + "\r" +
                          "Ellenőrizze néhány perc múlva a számla állapotát a \"Speciális / "
                          "NAV online beküldött számlák\" menüpontban!");
}

}  // namespace zerib::taxreporting
