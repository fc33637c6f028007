// The customer tax-number fix of a file the service put in BADTAX.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "monitorfixture.h"
#include "taxreporting/navonlinemonitor.h"

namespace zerib::test {
namespace {

namespace fs = std::filesystem;
using taxreporting::MonitorList;

// Reads bytes unchanged, so the file sent again can be compared exactly with the original. A
// missing file gives an empty string.
std::string contentOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The file as the writer lays it out with another customer tax number.
std::string withCustomerTaxNumber(std::string text, const std::string& n) {
    // The search starts at the customer's element, so equally named elements before it, such as
    // those of another party, are left alone.
    std::size_t at = text.find("<customerTaxNumber>");
    // Each call goes on from where the last one stopped, so the calls must follow the order of the
    // elements in the file, and all three elements must be present.
    const auto replace = [&](const std::string& tag, const std::string& value) {
        const std::string open = "<" + tag + ">";
        at = text.find(open, at) + open.size();
        const std::size_t end = text.find("</", at);
        text.replace(at, end - at, value);
    };
    // The number must have the form nnnnnnnn-n-nn, with hyphens at positions 8 and 10:
    // "11111119-2-42" splits into "11111119", "2" and "42".
    replace("base:taxpayerId", n.substr(0, 8));
    replace("base:vatCode", n.substr(9, 1));
    replace("base:countyCode", n.substr(11, 2));
    return text;
}

// The file holds X (the number the invoice had when it was written), the invoice now holds I,
// the customer master M.
TEST_F(MonitorTest, TheTaxNumberFixChoosesTheNumberAndSendsTheFileAgain) {
    const std::string X = "23456787-2-41";
    // N and message exclude each other in the cases: either a number is sent or a message explains
    // why nothing is.
    struct Case {
        const char* name;
        std::string I, M;
        std::optional<int> choice;  // the question between I and M
        std::string N;              // empty: nothing is sent
        std::string message;        // shown instead of the question to send
    };
    const std::vector<Case> cases = {
        {"all agree",
         X,
         X,
         {},
         "",
         "A számlán és az ügyféltörzsben is ez az adószám szerepel:" + X +
             "\rNincs értelme újra próbálni"},
        {"file is the invoice's", X, "11111119-2-42", {}, "11111119-2-42", ""},
        {"file is the master's", "22222228-2-43", X, {}, "22222228-2-43", ""},
        {"differs from both, master chosen", "22222228-2-43", "11111119-2-42", 1, "11111119-2-42",
         ""},
        {"differs from both, invoice chosen", "22222228-2-43", "11111119-2-42", 0, "22222228-2-43",
         ""},
        {"invoice and master agree", "33333338-1-44", "33333338-1-44", {}, "33333338-1-44", ""},
        {"malformed",
         "3333333-1-44",
         "3333333-1-44",
         {},
         "",
         "Az adószám nem nnnnnnnn-n-nn alakú: 3333333-1-44\rA számla a hibás adószámúak között "
         "marad."},
    };
    int n = 0;
    std::vector<std::string> expectedDecisions;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string number = "T" + std::to_string(++n);
        const std::string name = storedInvoice(number);
        service.pickUp();
        service.finish(name, SenderServiceSimulator::Outcome::BadTax);
        const std::string original = contentOf(file(MonitorList::BadTax, name));
        exec("UPDATE FORGFEJ SET UGYFELADO = '" + c.I + "' WHERE BIZONYLAT = '" + number + "'");
        exec("UPDATE UGYFEL SET ADOSZAM = '" + c.M + "' WHERE KOD = 'V000001'");

        const auto details = taxreporting::DetailsOf(ex, MonitorList::BadTax, name);
        EXPECT_EQ(details.message,
                  (std::vector<std::string>{"Hibás adószám: " + X, "Ügyfél: Alfa Építő Kft."}));
        const std::size_t before = dialogs.shown().size();
        // The replies are queued in the order the dialogs appear: first the choice between the two
        // numbers, if there is one, then either the closing message or the agreement to send.
        if (c.choice) dialogs.choice(*c.choice);
        if (c.N.empty() || !c.message.empty())
            dialogs.message(c.message);
        else
            dialogs.choice(0);
        // True is returned only when the file was really sent again.
        EXPECT_EQ(taxreporting::FixBadTaxNumber(td, ex, name), !c.N.empty() && c.message.empty());
        if (c.choice) {
            EXPECT_EQ(dialogs.shown()[before].text,
                      "Melyik adószámmal küldjük be?\rMost az XML-ben ez van: " + X);
            EXPECT_EQ(
                dialogs.shown()[before].buttons,
                (std::vector<std::string>{"Számlán levő:" + c.I, "Ügyféltörzsben levő:" + c.M}));
        }
        // Where nothing is sent, the file must stay in BADTAX byte for byte and no new one may
        // wait for the service.
        if (c.N.empty() || !c.message.empty()) {
            EXPECT_EQ(contentOf(file(MonitorList::BadTax, name)), original);
            EXPECT_FALSE(fs::exists(file(MonitorList::Waiting, name)));
            continue;
        }
        EXPECT_EQ(dialogs.shown().back().text,
                  "Beküldjük a számlát a " + X + " helyett a " + c.N + " adószámmal?");
        EXPECT_FALSE(fs::exists(file(MonitorList::BadTax, name)));
        const fs::path sent = file(MonitorList::Waiting, name);
        expectDataValid(sent);
        // The whole text is compared, so apart from the three parts of the customer's tax number
        // nothing may differ from the original.
        EXPECT_EQ(contentOf(sent), withCustomerTaxNumber(original, c.N));
        // The stored invoice keeps what it had.
        EXPECT_EQ(column("SELECT UGYFELADO FROM FORGFEJ WHERE BIZONYLAT = '" + number + "'"),
                  std::vector<std::string>{c.I});
        expectedDecisions.push_back("ADOSZAM|" + number + "|EBN|" + number + "|ADM");
        // Otherwise the file would still be waiting at the next case's pickUp and be taken up
        // along with that case's own invoice.
        fs::remove(sent);
    }
    // Only the cases that were sent are recorded, T2 to T6; the first and the last leave no
    // decision.
    EXPECT_EQ(decisions(), expectedDecisions);
}

TEST_F(MonitorTest, TheTaxNumberFixOfAnUnknownInvoiceChangesNothing) {
    const std::string name = storedInvoice("T1");
    service.pickUp();
    service.finish(name, SenderServiceSimulator::Outcome::BadTax);
    // The document number stays T1 and only the invoice number changes, so this shows that the fix
    // looks the invoice up by the invoice number read from the file.
    exec("UPDATE FORGFEJ SET SZAMLASZAM = 'MAS' WHERE BIZONYLAT = 'T1'");
    dialogs.message("Nem találom ezt a számlát:T1");
    EXPECT_FALSE(taxreporting::FixBadTaxNumber(td, ex, name));
    // The file must stay in BADTAX so that the fix can be tried again.
    EXPECT_TRUE(fs::exists(file(MonitorList::BadTax, name)));
}

}  // namespace
}  // namespace zerib::test
