/*
 * Plays the sender service by moving and writing files below the exchange folder. pickUp takes
 * data files from the root into SEND and adds companions; finish later moves one of them on, so it
 * needs a pickUp of that name first. Each file moved or written is stamped last, which lets a test
 * choose the time the program sees. keepLog and setStopped work on the LOG folder independently of
 * that flow.
 */
#include "senderservicesim.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QString>

#include <fstream>
#include <utility>

namespace zerib::test {

namespace fs = std::filesystem;

namespace {

void writeText(const fs::path& file, const std::string& text, const QDateTime& at) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
    // The stream is closed by now, so its write cannot replace the time set here.
    stamp(file, at);
}

// A rename keeps the file's old modification time, hence the stamp after it. A missing source
// makes the rename throw, which ends the test with an error.
void moveStamped(const fs::path& from, const fs::path& to, const QDateTime& at) {
    fs::create_directories(to.parent_path());
    fs::rename(from, to);
    stamp(to, at);
}

// Looks at each input character once, so the ampersands it inserts are not escaped again. Quotes
// stay as they are, which is enough for element text but not for an attribute value.
std::string escaped(const std::string& value) {
    std::string out;
    for (char c : value) {
        if (c == '&')
            out += "&amp;";
        else if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else
            out += c;
    }
    return out;
}

const char* folderOf(SenderServiceSimulator::Outcome outcome) {
    switch (outcome) {
        case SenderServiceSimulator::Outcome::Done:
            return "DONE";
        case SenderServiceSimulator::Outcome::Bad:
            return "BAD";
        case SenderServiceSimulator::Outcome::BadTax:
            return "BADTAX";
    }
    // Reached only by a value outside the enumeration.
    return "BAD";
}

// The double underscore marks companions: "A1.XML" is a data file, "A1__queryInvoiceresponse.XML"
// is not. A data file with "__" in its own name would therefore never be picked up. The length
// check rules out a bare ".XML".
bool isDataFile(const fs::directory_entry& entry) {
    const std::string name = entry.path().filename().string();
    return entry.is_regular_file() && name.size() > 4 &&
           QString::fromStdString(name).endsWith(".XML", Qt::CaseInsensitive) &&
           name.find("__") == std::string::npos;
}

}  // namespace

void stamp(const fs::path& file, const QDateTime& at) {
    QFile f(QString::fromStdString(file.string()));
    // ReadWrite does not truncate, so the content survives. The file has to be open for
    // setFileTime to work.
    ASSERT_TRUE(f.open(QIODevice::ReadWrite)) << file;
    ASSERT_TRUE(f.setFileTime(at, QFileDevice::FileModificationTime)) << file;
}

SenderServiceSimulator::SenderServiceSimulator(fs::path exchange)
    : exchange_(std::move(exchange)) {}

// Names are collected before anything moves, because whether a running directory_iterator notices
// changes to its folder is unspecified. The order of the names returned is unspecified too, so
// tests should not rely on it.
std::vector<std::string> SenderServiceSimulator::pickUp(const QDateTime& at) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(exchange_))
        if (isDataFile(entry)) names.push_back(entry.path().stem().string());
    for (const std::string& name : names) {
        const fs::path send = folder("SEND");
        moveStamped(exchange_ / (name + ".XML"), send / (name + ".XML"), at);
        // With neither an error code nor a message, this first answer carries the RECEIVED status
        // and no validation block.
        writeText(send / (name + "__manageInvoiceQuery.XML"),
                  answerXml({"RECEIVED", "", "", "ERROR"}), at);
        writeText(send / (name + "__manageInvoice.xml"), "<manageInvoice/>\r\n", at);
        writeText(send / (name + "__manageInvoiceresponse.xml"), "<manageInvoiceResponse/>\r\n",
                  at);
    }
    return names;
}

// The interim query answer from SEND is deleted rather than moved, and the final answer is written
// last, once the data file and its companions are in the target folder.
void SenderServiceSimulator::finish(const std::string& name, Outcome outcome, const Answer& answer,
                                    const QDateTime& at) {
    const fs::path send = folder("SEND");
    const fs::path target = folder(folderOf(outcome));
    moveStamped(send / (name + ".XML"), target / (name + ".XML"), at);
    for (const char* suffix : {"__manageInvoice.xml", "__manageInvoiceresponse.xml"})
        moveStamped(send / (name + suffix), target / (name + suffix), at);
    fs::remove(send / (name + "__manageInvoiceQuery.XML"));
    // BADTAX gets no answer file, so the answer passed in is ignored for that outcome.
    if (outcome != Outcome::BadTax)
        writeText(target / (name + "__queryInvoiceresponse.XML"), answerXml(answer), at);
}

// The day picks the file: 10 March 2024 gives "log20240310.log". A second call for the same day
// replaces the text instead of adding to it.
void SenderServiceSimulator::keepLog(const QDateTime& modified) {
    const fs::path log =
        folder("LOG") / ("log" + modified.toString("yyyyMMdd").toStdString() + ".log");
    writeText(log, modified.toString("yyyy.MM.dd hh:mm:ss").toStdString() + " fut\r\n", modified);
}

void SenderServiceSimulator::setStopped(bool stopped) {
    const fs::path marker = folder("LOG") / "STOPPED.txt";
    // The marker is stamped with the current time. Removing one that does not exist is no error,
    // so false may be passed at any moment.
    if (stopped)
        writeText(marker, "STOPPED\r\n", QDateTime::currentDateTime());
    else
        fs::remove(marker);
}

// Request id, timestamp and software data are constants, so answers differ only in what the Answer
// holds. Only the message is escaped; status, result code and error code go in as given and must
// not contain markup characters.
std::string SenderServiceSimulator::answerXml(const Answer& answer) {
    std::string out =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
        "<ns2:QueryTransactionStatusResponse xmlns=\"http://schemas.nav.gov.hu/NTCA/1.0/common\""
        " xmlns:ns2=\"http://schemas.nav.gov.hu/OSA/3.0/api\">\r\n"
        "<header>\r\n"
        "<requestId>RID20260310100000001</requestId>\r\n"
        "<timestamp>2026-03-10T09:00:00.000Z</timestamp>\r\n"
        "<requestVersion>3.0</requestVersion>\r\n"
        "<headerVersion>1.0</headerVersion>\r\n"
        "</header>\r\n"
        "<result>\r\n"
        "<funcCode>OK</funcCode>\r\n"
        "</result>\r\n"
        "<ns2:software>\r\n"
        "<ns2:softwareId>HU12345676-0000001</ns2:softwareId>\r\n"
        "<ns2:softwareName>Bekuldo szimulator</ns2:softwareName>\r\n"
        "<ns2:softwareOperation>LOCAL_SOFTWARE</ns2:softwareOperation>\r\n"
        "<ns2:softwareMainVersion>1.0</ns2:softwareMainVersion>\r\n"
        "<ns2:softwareDevName>zerib tesztek</ns2:softwareDevName>\r\n"
        "<ns2:softwareDevContact>teszt@example.hu</ns2:softwareDevContact>\r\n"
        "</ns2:software>\r\n"
        "<ns2:processingResults>\r\n"
        "<ns2:processingResult>\r\n"
        "<ns2:index>1</ns2:index>\r\n"
        "<ns2:invoiceStatus>" +
        answer.status + "</ns2:invoiceStatus>\r\n";
    // A result code alone does not bring the block, since it defaults to "ERROR" even in a plain
    // DONE answer. Either an error code or a message does, and the one left empty is omitted.
    if (!answer.errorCode.empty() || !answer.message.empty()) {
        out += "<ns2:businessValidationMessages>\r\n<ns2:validationResultCode>" +
               answer.resultCode + "</ns2:validationResultCode>\r\n";
        if (!answer.errorCode.empty())
            out +=
                "<ns2:validationErrorCode>" + answer.errorCode + "</ns2:validationErrorCode>\r\n";
        if (!answer.message.empty())
            out += "<ns2:message>" + escaped(answer.message) + "</ns2:message>\r\n";
        out += "</ns2:businessValidationMessages>\r\n";
    }
    out +=
        "<ns2:compressedContentIndicator>false</ns2:compressedContentIndicator>\r\n"
        "</ns2:processingResult>\r\n"
        "<ns2:originalRequestVersion>3.0</ns2:originalRequestVersion>\r\n"
        "</ns2:processingResults>\r\n"
        "</ns2:QueryTransactionStatusResponse>\r\n";
    return out;
}

}  // namespace zerib::test
