#pragma once
// The separate sender service as the tests play it, through the exchange folder only: it takes
// the root's data files into SEND, later into DONE, BAD or BADTAX with the authority's answer,
// keeps its daily log and writes or removes its stop marker. What it writes follows the folder
// protocol the program relies on; nothing is sent anywhere.

#include <QDateTime>

#include <filesystem>
#include <string>
#include <vector>

namespace zerib::test {

// Sets the file's modification time, as a file written at that moment has it.
void stamp(const std::filesystem::path& file, const QDateTime& at);

// What the authority answered for one data file.
struct ServiceAnswer {
    std::string status = "DONE";  // RECEIVED, PROCESSING, SAVED, DONE or ABORTED
    std::string errorCode;        // a business validation error's code, when any
    std::string message;
    std::string resultCode = "ERROR";  // ERROR, WARN or INFO
};

class SenderServiceSimulator {
  public:
    enum class Outcome { Done, Bad, BadTax };
    using Answer = ServiceAnswer;

    explicit SenderServiceSimulator(std::filesystem::path exchange);

    // Takes every data file of the root into SEND with its request companions, all stamped
    // with the time given; the names taken (without ".XML").
    std::vector<std::string> pickUp(const QDateTime& at = QDateTime::currentDateTime());

    // Moves the sent file into the outcome's folder with its companions; DONE and BAD also get
    // the answer file name + "__queryInvoiceresponse.XML".
    void finish(const std::string& name, Outcome outcome, const Answer& answer = {},
                const QDateTime& at = QDateTime::currentDateTime());

    // Writes the log of the day of modified with that modification time.
    void keepLog(const QDateTime& modified = QDateTime::currentDateTime());
    // Writes (true) or removes (false) the stop marker.
    void setStopped(bool stopped);

    // The answer file's text: a QueryTransactionStatusResponse, one element a line, the
    // answer's own elements with the prefix "ns2:".
    static std::string answerXml(const Answer& answer);

    std::filesystem::path folder(const char* sub) const { return exchange_ / sub; }

  private:
    std::filesystem::path exchange_;
};

}  // namespace zerib::test
