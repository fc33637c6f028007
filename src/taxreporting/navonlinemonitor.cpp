/*
 * Carries out the user's decisions on invoice data files lying in the exchange folder and records
 * them in the journal. HandleRejected, HandleWaitingForAnswer and FixBadTaxNumber ask first, then
 * move, rewrite or regenerate a file, and the journal row follows the file work. The link between
 * a file and the database is the printed number read from the XML, which FindInvoiceByNumber
 * resolves to a type, number and version. Folder arguments must end in a separator, since names
 * are appended to them directly. MoveWorkFilesIntoExchange uses the same lookup to settle pending
 * rows.
 */
#include "navonlinemonitor.h"

#include <pugixml.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <system_error>

#include "core/altproc.h"
#include "core/altprocnames.h"
#include "core/apphooks.h"
#include "core/dat.h"
#include "core/usermessage.h"
#include "navmonitorfiles.h"
#include "navnaplo.h"
#include "navxml.h"
#include "navxmldata.h"
#include "platform/db/statement.h"
#include "platform/text/datetimeformat.h"
#include "platform/text/utf8.h"
#include "platform/text/wholefile.h"

namespace zerib::taxreporting {

namespace fs = std::filesystem;

namespace {

// A file sent less than this long ago may still get its answer.
constexpr int kAnswerWaitMinutes = 10;
// The test panel's code when the installation sets none.
constexpr const char* kDefaultTestAccessCode = "5274";

// The answer is the position of the label, so "Igen" must stay first; swapping the two would
// invert every question asked through here.
bool yes(const std::string& question) {
    return core::AskChoice(question, 0, {"Igen", "Nem"}) == 0;
}

// The printed number of the data file; the user is told when it cannot be read.
std::string InvoiceNumberFromXml(const std::string& dataFile) {
    // An unreadable file and one without a number end alike, in a message and an empty string.
    // Callers test for empty and need not tell the user again.
    const auto facts = ReadDataFile(dataFile);
    if (!facts || facts->invoiceNumber.empty()) {
        core::showUserMessage("A számla száma nem megállapítható az XML-ből");
        return {};
    }
    return facts->invoiceNumber;
}

// The journal names the invoice by its printed number; a file that cannot be read by its name.
std::string invoiceNumberOrName(const std::string& dataFile, const std::string& name) {
    const auto facts = ReadDataFile(dataFile);
    return facts && !facts->invoiceNumber.empty() ? facts->invoiceNumber : name;
}

void moveByDecision(core::Td& td, const std::string& exchange, const std::string& name,
                    MonitorList from, MonitorList to, const char* event) {
    // Read before the move, because afterwards the file is no longer under the folder of from.
    const std::string number =
        invoiceNumberOrName(exchange + ListFolder(from) + name + ".XML", name);
    MoveWithResponses(exchange, name, ListFolder(from), ListFolder(to));
    RecordMonitorDecision(td, event, number,
                          name + ": " + ListFolder(from) + " -> " + ListFolder(to));
}

// A customer missing from the master gives an empty string, which chooseTaxNumber treats like any
// other differing number.
std::string customerTaxNumber(core::Td& td, const std::string& customerCode) {
    const auto rows = readRows(td, kCustomerTaxNumberSql, {{"kod", db::Value(customerCode)}});
    return rows.empty() ? std::string() : rows.front().trimmed("ADOSZAM");
}

// The number to send with: X the file's, I the invoice's, M the customer master's. Nothing when
// there is no point in trying again.
std::optional<std::string> chooseTaxNumber(const std::string& X, const std::string& I,
                                           const std::string& M) {
    if (X == I && X == M) {
        core::showUserMessage("A számlán és az ügyféltörzsben is ez az adószám szerepel:" + X +
                              "\r" + "Nincs értelme újra próbálni");
        return std::nullopt;
    }
    // Past the first test the result always differs from X. With X = A: I = M = B gives B; I = A,
    // M = B gives B from the master; I = B, M = A gives B from the invoice. Only three different
    // numbers lead to a question.
    if (I == M) return I;
    if (X == I) return M;
    if (X == M) return I;
    const int choice =
        core::AskChoice("Melyik adószámmal küldjük be?\rMost az XML-ben ez van: " + X, 0,
                        {"Számlán levő:" + I, "Ügyféltörzsben levő:" + M});
    // The number may be empty or malformed at this point; FixBadTaxNumber checks its form before
    // using it.
    return choice == 0 ? I : M;
}

// The file is replaced only complete, so a failed write leaves the old one in BADTAX.
bool rewriteTaxNumber(const std::string& file, const std::string& N) {
    pugi::xml_document doc;
    if (!doc.load_file(text::utf8Path(file).c_str())) return false;
    // pugixml does not resolve namespaces: names are compared as written, so the "base:" prefix
    // below must match the file's text exactly. The first matching element in the document is the
    // one changed.
    const pugi::xml_node tax = doc.select_node("//customerTaxNumber").node();
    if (!tax) return false;
    // Fixed positions, valid only for a number IsDataFileTaxNumber accepts: "12345678-2-41" splits
    // into 12345678, 2 and 41, skipping the hyphens at 8 and 10. A much shorter string would make
    // substr throw.
    tax.child("base:taxpayerId").text().set(N.substr(0, 8).c_str());
    tax.child("base:vatCode").text().set(N.substr(9, 1).c_str());
    tax.child("base:countyCode").text().set(N.substr(11, 2).c_str());
    std::error_code ec;
    return text::WriteWholeFile(text::utf8Path(file), SerializeInvoiceData(doc), ec);
}

}  // namespace

std::optional<FoundInvoice> FindInvoiceByNumber(core::Td& td, std::string_view invoiceNumber) {
    const auto rows = readRows(td, kInvoiceByNumberSql, {{"szamlaszam", db::Value(invoiceNumber)}});
    if (rows.empty()) return std::nullopt;
    // The versions of one invoice share its printed number: the invoice is its version in force
    // (else its latest). Two documents under one number are no answer.
    const NavRow* chosen = &rows.front();
    for (const NavRow& row : rows) {
        // Comparing with the chosen row is enough, because every row accepted so far has the same
        // type and number. The first row is compared with itself and passes.
        if (row.trimmed("TIPUS") != chosen->trimmed("TIPUS") ||
            row.trimmed("BIZONYLAT") != chosen->trimmed("BIZONYLAT"))
            return std::nullopt;
        const bool inForce = row.trimmed("AKTIV") == "I",
                   chosenInForce = chosen->trimmed("AKTIV") == "I";
        // Being in force outweighs a higher version; the version decides only between rows of
        // equal standing. With 1 not in force, 2 in force and 3 not, 2 replaces 1 and 3 does not
        // replace 2. With none in force, 3 wins.
        if (inForce != chosenInForce ? inForce : row.num("VERZIO") > chosen->num("VERZIO"))
            chosen = &row;
    }
    const NavRow& row = *chosen;
    return FoundInvoice{row.trimmed("TIPUS"), row.trimmed("BIZONYLAT"),
                        static_cast<int>(row.num("VERZIO")), row.trimmed("UGYFELKOD"),
                        row.trimmed("UGYFELADO")};
}

void RecordMonitorDecision(core::Td& td, std::string_view event, std::string_view invoiceNumber,
                           std::string_view text) {
    // An invoice that is not found, or is ambiguous, does not stop the record: its type, number
    // and version stay empty, while the printed number and the text are still stored.
    const auto found = FindInvoiceByNumber(td, invoiceNumber);
    db::Statement insert(td.db1, kInsertDecisionSql);
    insert.setParam("idopont", text::formatDateTime("yyyy.mm.dd hh:nn:ss", text::now()));
    insert.setParam("juzer", td.LoginUserCode);
    insert.setParam("tipus", found ? db::Value(found->type) : db::Value());
    insert.setParam("bizonylat", found ? db::Value(found->number) : db::Value());
    insert.setParam("verzio",
                    found ? db::Value(static_cast<long long>(found->version)) : db::Value());
    // These limits equal the widths of SZAMLASZAM and SZOVEG in NAVNAPLO. The event is not cut, so
    // its constant has to fit the ten characters of ESEMENY.
    insert.setParam("szamlaszam", text::leftChars(invoiceNumber, 30));
    insert.setParam("esemeny", event);
    insert.setParam("szoveg", text::leftChars(text, 250));
    insert.execute();
}

// The old file supplies only the printed number. The content is generated again from the stored
// document, in the version FindInvoiceByNumber chooses, so corrections made to the stored data
// since then can reach the new file. This function does not move or delete the old file.
bool ResendFromOriginal(core::Td& td, const std::string& dataFile) {
    const std::string number = InvoiceNumberFromXml(dataFile);
    if (number.empty()) return false;
    const auto found = FindInvoiceByNumber(td, number);
    if (!found) {
        core::showUserMessage("Nem találom ezt a számlát:" + number);
        return false;
    }
    WriteOnlineInvoiceXml(td, found->type, found->number, found->version, false);
    RecordMonitorDecision(td, kResendEvent, number, "Újraküldés: " + dataFile);
    return true;
}

bool HandleRejected(core::Td& td, const std::string& exchange, const std::string& name,
                    const std::string& lastErrorCode, const std::string& lastStatus) {
    // Either sign alone is enough to treat the invoice as already reported. Answering no then ends
    // the matter; a resend is offered only when neither sign is present.
    if (lastErrorCode == "INVOICE_NUMBER_NOT_UNIQUE" || lastStatus == "DONE") {
        if (!yes("A számla már be van jelentve a NAV szerint.\rHa ez tényleg így van, tegyük a "
                 "helyére?"))
            return false;
        moveByDecision(td, exchange, name, MonitorList::Rejected, MonitorList::Accepted,
                       kAcceptedEvent);
        return true;
    }
    if (!yes("Beküldjük még egyszer, hátha most jó lesz?")) return false;
    return ResendFromOriginal(td, exchange + ListFolder(MonitorList::Rejected) + name + ".XML");
}

bool HandleWaitingForAnswer(core::Td& td, const std::string& exchange, const std::string& name,
                            const QDateTime& now) {
    const std::string file = exchange + ListFolder(MonitorList::Sent) + name + ".XML";
    const QDateTime written = FileModified(file);
    if (!written.isValid()) {
        core::showUserMessage("Nem találom a fájlt: " + file);
        return false;
    }
    // Only times of day are subtracted, so the date test below is needed as well: a file written
    // yesterday at 14:20 and seen today at 14:12 gives -8 and would otherwise pass for a fresh
    // one.
    const int minutes = core::TimeTextToMinutes(now.toString("hh:mm").toStdString()) -
                        core::TimeTextToMinutes(written.toString("hh:mm").toStdString());
    // Exactly ten minutes still waits. A file written today at 14:05 is held back at 14:12 (7
    // minutes) and is open to a decision at 14:16 (11 minutes).
    if (written.date() >= now.date() && minutes <= kAnswerWaitMinutes) {
        core::showUserMessage("A fájl kevesebb, mint 10 perce készült. Várjunk még egy kicsit.");
        return false;
    }
    // The case numbers below are the positions of these labels; reordering the labels without the
    // cases would carry out the wrong decision.
    switch (core::AskChoice(
        "Ellenőrizze le a NAV oldalon, hogy a számlát elfogadták-e.\rUtána válasszon az alábbiak "
        "közül!",
        0,
        {"Elfogadták, tegyük a helyére", "Elutasították", "Nincs bent a NAV-nál, küldjük be újra",
         "Ne csináljunk most semmit"})) {
        case 0:
            moveByDecision(td, exchange, name, MonitorList::Sent, MonitorList::Accepted,
                           kAcceptedEvent);
            return true;
        case 1:
            moveByDecision(td, exchange, name, MonitorList::Sent, MonitorList::Rejected,
                           kRejectedEvent);
            return true;
        case 2:
            return ResendFromOriginal(td, file);
        // Takes the last label and any other result, so an unexpected answer changes nothing.
        default:
            return false;
    }
}

bool IsDataFileTaxNumber(std::string_view taxNumber) {
    // Compiled once, at the first call. regex_match demands the whole text: "12345678-2-41"
    // passes, while the same digits without hyphens or with a trailing blank fail.
    static const std::regex form("[0-9]{8}-[0-9]-[0-9]{2}");
    return std::regex_match(taxNumber.begin(), taxNumber.end(), form);
}

bool FixBadTaxNumber(core::Td& td, const std::string& exchange, const std::string& name) {
    const std::string file = exchange + ListFolder(MonitorList::BadTax) + name + ".XML";
    const auto facts = ReadDataFile(file);
    // Reads the file a second time for the sake of the message: ReadDataFile above fails silently,
    // while this call tells the user why nothing happens.
    const std::string number = InvoiceNumberFromXml(file);
    if (!facts || number.empty()) return false;
    const auto found = FindInvoiceByNumber(td, number);
    if (!found) {
        core::showUserMessage("Nem találom ezt a számlát:" + number);
        return false;
    }
    // Refers into facts, which therefore has to stay unchanged until the journal row is written.
    const std::string& X = facts->taxNumber;
    const auto N = chooseTaxNumber(X, found->taxNumber, customerTaxNumber(td, found->customerCode));
    if (!N) return false;
    // The schema takes nothing else: such a file would only come back rejected.
    if (!IsDataFileTaxNumber(*N)) {
        core::showUserMessage("Az adószám nem nnnnnnnn-n-nn alakú: " + *N +
                              "\rA számla a hibás adószámúak között marad.");
        return false;
    }
    if (!yes("Beküldjük a számlát a " + X + " helyett a " + *N + " adószámmal?")) return false;
    // The corrected number is written in the bad tax number folder first, so the file copied to
    // the exchange root already carries it and the sender service cannot pick up the old content
    // there.
    if (!rewriteTaxNumber(file, *N)) {
        core::showUserMessage("Nem sikerült kiírni a fájlt: " + file);
        return false;
    }
    // The source is deleted only after the copy has succeeded, so the data file exists in at least
    // one of the two folders throughout.
    if (core::CopyFileReport(file, exchange + name + ".XML", false)) {
        std::error_code ec;
        fs::remove(text::utf8Path(file), ec);
    }
    RecordMonitorDecision(td, kTaxNumberEvent, number, X + " -> " + *N);
    return true;
}

std::vector<UnfiledInvoice> UnfiledInvoices(core::Td& td) {
    std::vector<UnfiledInvoice> invoices;
    // Without the journal table the list is empty; the query would otherwise fail on the missing
    // table.
    if (!td.TableExists("NAVNAPLO")) return invoices;
    for (const NavRow& row :
         readRows(td, kUnfiledInvoicesSql, {{"esemeny", db::Value(kNoXmlEvent)}}))
        invoices.push_back({row.trimmed("TIPUS"), row.trimmed("BIZONYLAT"),
                            static_cast<int>(row.num("VERZIO")), row.trimmed("SZAMLASZAM")});
    return invoices;
}

std::string NavTestAccessCode() {
    const char* value = std::getenv("ZERIB_NAVTESZTKOD");
    return value ? std::string(value) : std::string(kDefaultTestAccessCode);
}

int MoveWorkFilesIntoExchange(core::Td& td, const std::string& workFolder,
                              const std::string& exchangeFolder) {
    std::vector<std::string> moved;
    // Moving comes before settling: a pending row may be closed only when its file has reached the
    // exchange folder. The names collected in moved drive the loop below.
    const int count = MoveWorkFolderFiles(workFolder, exchangeFolder, &moved);
    for (const std::string& name : moved) {
        // A technical annulment reports nothing of the invoice itself.
        if (name.rfind("ANNUL_", 0) == 0) continue;
        const auto facts = ReadDataFile(exchangeFolder + name);
        // A file without a readable number, or one whose invoice is not found, settles nothing:
        // its row stays open and goes on being counted as unreported.
        if (!facts || facts->invoiceNumber.empty()) continue;
        if (const auto found = FindInvoiceByNumber(td, facts->invoiceNumber))
            SettleOnlineReportPending(td, found->type, found->number, found->version);
    }
    // Counts the files moved, not the rows settled, so annulments and files skipped above do not
    // lower it.
    return count;
}

}  // namespace zerib::taxreporting
