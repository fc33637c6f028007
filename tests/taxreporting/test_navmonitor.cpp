// The monitor's reading of the sender service's answers and its repairs, against the simulator.

#include <gtest/gtest.h>

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QString>
#include <QTime>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "fulldisk.h"
#include "monitorfixture.h"
#include "taxreporting/navonlinemonitor.h"
#include "tempdir.h"

namespace zerib::test {
namespace {

namespace fs = std::filesystem;
using taxreporting::MonitorList;
using Outcome = SenderServiceSimulator::Outcome;

// Binary mode keeps line endings as they are on disk, so two results can be compared byte by byte.
// A file that cannot be opened gives an empty string, just like an empty file, so a comparison of
// two missing files would pass; check existence or non-emptiness where that matters.
std::string contentOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A fixed moment in March 2026, so the tests of the waiting time do not depend on the clock of the
// machine.
QDateTime on(int day, int hour, int minute) {
    return QDateTime(QDate(2026, 3, day), QTime(hour, minute));
}

// The answers are read line by line, as the service writes them; the schema of the authority's
// interface checks that the simulator writes what the service would.
TEST_F(MonitorTest, AnswersValidateAndGiveTheirCodeMessageAndStatus) {
    // The answer handed to the simulator, then what the readers must get out of its XML: the code
    // and message from ReadValidationError, the status from ReadInvoiceStatus.
    struct Case {
        SenderServiceSimulator::Answer answer;
        std::string code, message, status;
    };
    // An answer without an error code must give an empty code together with the reader's own
    // fallback message, while its status is still read. The WARN case shows that a warning's code
    // and message are read just like an error's, even though the invoice is DONE.
    const std::vector<Case> cases = {
        {{"ABORTED", "INVOICE_NUMBER_NOT_UNIQUE", "A számlaszám már szerepel", "ERROR"},
         "INVOICE_NUMBER_NOT_UNIQUE",
         "A számlaszám már szerepel",
         "ABORTED"},
        {{"DONE", "", "", "ERROR"}, "", "Nem találom a hibakódot", "DONE"},
        {{"DONE", "INCORRECT_VAT_DATA", "Eltérő ÁFA összeg", "WARN"},
         "INCORRECT_VAT_DATA",
         "Eltérő ÁFA összeg",
         "DONE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer.status + " " + c.answer.errorCode);
        const fs::path answer = dir / "answer.XML";
        // The stream is a temporary, so it is closed at the end of this statement and the whole
        // answer is on disk before it is validated and read. Each case overwrites the same file.
        std::ofstream(answer, std::ios::binary) << SenderServiceSimulator::answerXml(c.answer);
        expectAnswerValid(answer);
        const auto lines = taxreporting::ReadLines(answer.string());
        const auto error = taxreporting::ReadValidationError(lines);
        EXPECT_EQ(error.code, c.code);
        EXPECT_EQ(error.message, c.message);
        EXPECT_EQ(taxreporting::ReadInvoiceStatus(lines), c.status);
    }
    // No lines at all, as from an empty answer, give "?" instead of an empty status.
    EXPECT_EQ(taxreporting::ReadInvoiceStatus({}), "?");
}

// The data file's values come from parsing it, so escaped characters read back as stored.
TEST_F(MonitorTest, TheDataFileGivesNumberCustomerAndTaxNumber) {
    // The customer name holds an ampersand and angle brackets, which XML text must escape; a
    // reader that cut the text out without parsing would return the escapes.
    const std::string name = storedInvoice("P1", {{"UGYFELNEV", db::Value("Alfa & Béta <Kft>")}});
    const auto facts = taxreporting::ReadDataFile(file(MonitorList::Waiting, name).string());
    ASSERT_TRUE(facts);
    EXPECT_EQ(facts->invoiceNumber, "P1");
    EXPECT_EQ(facts->customerName, "Alfa & Béta <Kft>");
    // The file keeps the tax number in three elements; the reader joins 23456787, 2 and 41 with
    // hyphens.
    EXPECT_EQ(facts->taxNumber, "23456787-2-41");
    // A missing file gives an empty result instead of an exception.
    EXPECT_FALSE(taxreporting::ReadDataFile((dir / "missing.XML").string()));
}

TEST_F(MonitorTest, RejectedEntriesTellWhatTheAnswerSaid) {
    // The expected message is compared line by line. The last error code matters beyond display,
    // because the next test hands it on to HandleRejected.
    struct Case {
        const char* number;
        SenderServiceSimulator::Answer answer;
        std::vector<std::string> message;
        std::string lastErrorCode;
    };
    // An answer with an error code shows that code and its text. Without one the status decides:
    // ABORTED gives an empty last error code, while DONE puts the status itself, "DONE", in the
    // place of the code.
    const std::vector<Case> cases = {
        {"P1",
         {"ABORTED", "INVALID_CUSTOMER", "Hibás vevő", "ERROR"},
         {"Elutasított számla!", "Hibakód: INVALID_CUSTOMER", "Hibás vevő"},
         "INVALID_CUSTOMER"},
        {"P2",
         {"ABORTED", "", "", "ERROR"},
         {"A számla állapota: ABORTED", "Kérem, értesítse a programozót!"},
         ""},
        {"P3",
         {"DONE", "", "", "ERROR"},
         {"Elfogadott számla!", "Valószínűleg véletlenül keveredett ide az XML fájl."},
         "DONE"},
    };
    // All invoices are stored first because a single pickUp takes up every waiting file; each is
    // then finished as rejected on its own.
    for (const Case& c : cases) storedInvoice(c.number);
    service.pickUp();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        const std::string name = std::string("CREATE_") + c.number;
        service.finish(name, Outcome::Bad, c.answer);
        const auto details = taxreporting::DetailsOf(ex, MonitorList::Rejected, name);
        EXPECT_EQ(details.message, c.message);
        EXPECT_EQ(details.answer,
                  taxreporting::ReadLines(
                      file(MonitorList::Rejected, name, "__queryInvoiceresponse.XML").string()));
        EXPECT_EQ(details.data,
                  taxreporting::ReadLines(file(MonitorList::Rejected, name).string()));
        EXPECT_EQ(details.lastErrorCode, c.lastErrorCode);
    }

    // Another workstation moved the data file away meanwhile: its page says so.
    fs::remove(file(MonitorList::Rejected, "CREATE_P1"));
    const auto gone = taxreporting::DetailsOf(ex, MonitorList::Rejected, "CREATE_P1");
    EXPECT_EQ(gone.data, std::vector<std::string>{"Nincs meg az XML fájl."});
    EXPECT_EQ(gone.message.front(), "Elutasított számla!");

    // The opposite loss: without the answer the code is the marker "NO_XML_FILE", which keeps this
    // case apart from an answer that merely has no code, where it is empty.
    fs::remove(file(MonitorList::Rejected, "CREATE_P2", "__queryInvoiceresponse.XML"));
    const auto unanswered = taxreporting::DetailsOf(ex, MonitorList::Rejected, "CREATE_P2");
    EXPECT_EQ(unanswered.answer, std::vector<std::string>{"Nincs meg a válasz fájl."});
    EXPECT_EQ(unanswered.lastErrorCode, "NO_XML_FILE");
}

// "Kezel" of a rejected file: an invoice the authority already holds is put in its place, any
// other is sent again.
TEST_F(MonitorTest, ARejectedFileIsMovedIntoDoneOrWrittenAgain) {
    // The question the user must be asked about the file and the event the decision must be
    // recorded with. The event also tells the loop whether a move or a new sending is expected.
    struct Case {
        const char* number;
        SenderServiceSimulator::Answer answer;
        std::string question;
        const char* event;
    };
    // Two different answers count as already reported: the code for a number that is not unique,
    // and DONE without any code. Any other code, here INVALID_CUSTOMER, leads to the offer to send
    // again.
    const std::vector<Case> cases = {
        {"P1",
         {"ABORTED", "INVOICE_NUMBER_NOT_UNIQUE", "Már létezik", "ERROR"},
         "A számla már be van jelentve a NAV szerint.\rHa ez tényleg így van, tegyük a helyére?",
         "ELFOGAD"},
        {"P2",
         {"DONE", "", "", "ERROR"},
         "A számla már be van jelentve a NAV szerint.\rHa ez tényleg így van, tegyük a helyére?",
         "ELFOGAD"},
        {"P3",
         {"ABORTED", "INVALID_CUSTOMER", "Hibás vevő", "ERROR"},
         "Beküldjük még egyszer, hátha most jó lesz?",
         "UJRAKULD"},
    };
    for (const Case& c : cases) storedInvoice(c.number);
    service.pickUp();
    std::vector<std::string> expectedDecisions;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        const std::string name = std::string("CREATE_") + c.number;
        service.finish(name, Outcome::Bad, c.answer);
        const auto details = taxreporting::DetailsOf(ex, MonitorList::Rejected, name);
        const bool resend = std::string(c.event) == "UJRAKULD";
        // The replies are queued before the call, since the handler opens its dialogs while it
        // runs. Button 0 agrees to the question; sending again also shows the writer's message,
        // which needs a second entry.
        dialogs.choice(0);
        if (resend) dialogs.message();
        EXPECT_TRUE(taxreporting::HandleRejected(td, ex, name, *details.lastErrorCode,
                                                 details.lastStatus.value_or("")));
        // The list of shown dialogs also holds the earlier ones, so the question is counted from
        // the end. For P3 the three stored invoices, the two earlier questions, its own question
        // and the writer's message make 7, and the question is at index 7 - 2 = 5.
        EXPECT_EQ(dialogs.shown()[dialogs.shown().size() - (resend ? 2 : 1)].text, c.question);
        if (resend) {
            expectDataValid(file(MonitorList::Waiting, name));
            EXPECT_TRUE(fs::exists(file(MonitorList::Rejected, name)));  // the old file stays
        } else {
            // A move must take the answer and request files along with the data file, or the
            // details of the accepted invoice could no longer show them.
            EXPECT_TRUE(fs::exists(file(MonitorList::Accepted, name)));
            EXPECT_TRUE(
                fs::exists(file(MonitorList::Accepted, name, "__queryInvoiceresponse.XML")));
            EXPECT_TRUE(fs::exists(file(MonitorList::Accepted, name, "__manageInvoice.xml")));
            EXPECT_FALSE(fs::exists(file(MonitorList::Rejected, name)));
        }
        expectedDecisions.push_back(std::string(c.event) + "|" + c.number + "|EBN|" + c.number +
                                    "|ADM");
    }
    // Comparing the whole list at the end checks that each decision was recorded exactly once and
    // in the order it was made.
    EXPECT_EQ(decisions(), expectedDecisions);
}

// A rejected file whose name DONE holds already is parked in BAD/SOLVED; its answers replace
// those in DONE. A file from SEND is parked in TEMP. A second user's move finds nothing to do.
TEST_F(MonitorTest, AMoveIntoAnOccupiedDoneParksTheFileAndAnswersOverwrite) {
    const std::string name = storedInvoice("P1");
    service.pickUp();
    service.finish(name, Outcome::Done);
    // Kept to prove later that the move did not overwrite the accepted data file.
    const std::string accepted = contentOf(file(MonitorList::Accepted, name));
    // The service rejected nothing in this test, so the folder is made by hand; an output stream
    // does not create missing folders.
    fs::create_directories(exchange / "BAD");
    std::ofstream(file(MonitorList::Rejected, name), std::ios::binary) << "a rejected copy";
    const SenderServiceSimulator::Answer notUnique{"ABORTED", "INVOICE_NUMBER_NOT_UNIQUE",
                                                   "Már létezik", "ERROR"};
    std::ofstream(file(MonitorList::Rejected, name, "__queryInvoiceresponse.XML"), std::ios::binary)
        << SenderServiceSimulator::answerXml(notUnique);

    // The data file and its answer are treated differently: the accepted data must stay as it was,
    // with the rejected copy parked, while the newer answer must win over the one already in DONE.
    taxreporting::MoveWithResponses(ex, name, "BAD/", "DONE/");
    EXPECT_EQ(contentOf(file(MonitorList::Accepted, name)), accepted);
    EXPECT_EQ(contentOf(exchange / "BAD/SOLVED" / (name + ".XML")), "a rejected copy");
    EXPECT_EQ(contentOf(file(MonitorList::Accepted, name, "__queryInvoiceresponse.XML")),
              SenderServiceSimulator::answerXml(notUnique));
    // The parked copy lies in SOLVED below BAD, so this also shows that the list of names does not
    // descend into subfolders; otherwise the solved file would keep appearing as rejected.
    EXPECT_TRUE(taxreporting::InvoiceNames(ex + "BAD/").empty());

    // The same move from another workstation a moment later: the source is gone.
    taxreporting::MoveWithResponses(ex, name, "BAD/", "DONE/");
    EXPECT_EQ(contentOf(file(MonitorList::Accepted, name)), accepted);
    EXPECT_EQ(contentOf(exchange / "BAD/SOLVED" / (name + ".XML")), "a rejected copy");

    // The name in DONE is still occupied, so this move meets the same conflict from another source
    // folder and must park its copy elsewhere.
    std::ofstream(file(MonitorList::Sent, name), std::ios::binary) << "a sent copy";
    taxreporting::MoveWithResponses(ex, name, "SEND/", "DONE/");
    EXPECT_EQ(contentOf(exchange / "TEMP" / (name + ".XML")), "a sent copy");
    EXPECT_TRUE(dialogs.shown().size() == 1u);  // the writer's message only
}

// A file waiting for its answer gets 10 minutes, counted in times of day; one of an earlier
// day may be decided at once.
TEST_F(MonitorTest, AFileWaitingForItsAnswerIsDecidedAfterTenMinutes) {
    struct Case {
        QDateTime written, now;
        bool decide;
    };
    // The limit itself still waits: from 10:05 to 10:15 is exactly 10 minutes and is refused,
    // 10:16 is 11 and is let through. The last two cases are only 1 minute apart by time of day
    // and 2 minutes apart across midnight, yet the earlier date alone lets them through.
    const std::vector<Case> cases = {
        {on(10, 10, 5), on(10, 10, 12), false}, {on(10, 10, 5), on(10, 10, 15), false},
        {on(10, 10, 5), on(10, 10, 16), true},  {on(9, 10, 5), on(10, 10, 6), true},
        {on(9, 23, 59), on(10, 0, 1), true},
    };
    const std::string name = storedInvoice("P1");
    service.pickUp();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.now.toString().toStdString());
        // The same file serves all cases with a new time stamp. This works because neither the
        // refusal nor button 3, which does nothing, moves it out of SEND.
        stamp(file(MonitorList::Sent, name), c.written);
        const std::size_t before = dialogs.shown().size();
        if (c.decide)
            dialogs.choice(3);
        else
            dialogs.message("A fájl kevesebb, mint 10 perce készült. Várjunk még egy kicsit.");
        // False means that nothing was changed, whether the user was told to wait or chose to
        // leave the file alone.
        EXPECT_FALSE(taxreporting::HandleWaitingForAnswer(td, ex, name, c.now));
        ASSERT_EQ(dialogs.shown().size(), before + 1);
        if (c.decide) {
            const auto& asked = dialogs.shown().back();
            EXPECT_EQ(asked.text,
                      "Ellenőrizze le a NAV oldalon, hogy a számlát elfogadták-e.\rUtána válasszon "
                      "az alábbiak közül!");
            EXPECT_EQ(asked.buttons,
                      (std::vector<std::string>{"Elfogadták, tegyük a helyére", "Elutasították",
                                                "Nincs bent a NAV-nál, küldjük be újra",
                                                "Ne csináljunk most semmit"}));
        }
        EXPECT_TRUE(fs::exists(file(MonitorList::Sent, name)));
    }
    EXPECT_TRUE(decisions().empty());
}

TEST_F(MonitorTest, TheDecisionOnAWaitingFileMovesItOrSendsItAgain) {
    struct Case {
        const char* number;
        int choice;
        MonitorList lands;
        const char* event;
    };
    // The choices are the button positions checked in the previous test: 0 accepted, 1 rejected, 2
    // send again.
    const std::vector<Case> cases = {
        {"P1", 0, MonitorList::Accepted, "ELFOGAD"},
        {"P2", 1, MonitorList::Rejected, "ELUTASIT"},
        {"P3", 2, MonitorList::Waiting, "UJRAKULD"},
    };
    for (const Case& c : cases) storedInvoice(c.number);
    // Picked up at 8:00 on the 9th and decided on the 10th, so the waiting time cannot stand in
    // the way of the question.
    service.pickUp(on(9, 8, 0));
    std::vector<std::string> expected;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        const std::string name = std::string("CREATE_") + c.number;
        dialogs.choice(c.choice);
        if (c.choice == 2) dialogs.message();
        EXPECT_TRUE(taxreporting::HandleWaitingForAnswer(td, ex, name, on(10, 9, 0)));
        EXPECT_TRUE(fs::exists(file(c.lands, name)));
        // Sending again writes a new data file, which must pass the schema; the other two choices
        // move the existing file, so it must be gone from SEND and its response must have come
        // along.
        if (c.choice == 2) {
            expectDataValid(file(MonitorList::Waiting, name));
        } else {
            EXPECT_FALSE(fs::exists(file(MonitorList::Sent, name)));
            EXPECT_TRUE(fs::exists(file(c.lands, name, "__manageInvoiceresponse.xml")));
        }
        expected.push_back(std::string(c.event) + "|" + c.number + "|EBN|" + c.number + "|ADM");
    }
    EXPECT_EQ(decisions(), expected);

    // Removing a file that is already absent is no error, so this holds whether or not sending
    // again left the copy in SEND. The handler must then name the missing file instead of asking.
    fs::remove(file(MonitorList::Sent, "CREATE_P3"));
    dialogs.message("Nem találom a fájlt: " + file(MonitorList::Sent, "CREATE_P3").string());
    EXPECT_FALSE(taxreporting::HandleWaitingForAnswer(td, ex, "CREATE_P3", on(10, 9, 0)));
}

// A data file left in the work folder reaches the exchange folder, where the sender service
// takes it up by its name, only whole: a disk that fills up while it is copied leaves it in the
// work folder and nothing of it in the exchange folder; the next move takes it over as it was.
TEST_F(MonitorTest, AWorkFolderFileReachesTheExchangeFolderOnlyWhole) {
    const std::string name = storedInvoice("P1");
    const fs::path exchanged = fs::path(ex) / (name + ".XML");
    const std::string written = contentOf(exchanged);
    // An empty text here would mean that the file was not found, and the later comparisons of
    // contents would prove nothing.
    ASSERT_FALSE(written.empty());
    TempDir work;
    // Moving the finished file out of the exchange folder imitates one that was left behind in the
    // work folder.
    fs::rename(exchanged, work / (name + ".XML"));
    const std::string workFolder = folderText(work.path());
    {
        // The full disk lasts only to the end of this block, so the second move below runs with
        // room again.
        FullDisk full(exchanged);
        // The result is the number of files moved. On failure the source must be intact and
        // neither a partial target nor a temporary file may remain, otherwise the service could
        // take up half an invoice or the next move would have nothing to copy.
        EXPECT_EQ(taxreporting::MoveWorkFolderFiles(workFolder, ex), 0);
        EXPECT_FALSE(fs::exists(exchanged));
        EXPECT_FALSE(full.temporaryLeft());
        EXPECT_EQ(contentOf(work / (name + ".XML")), written);
    }
    EXPECT_EQ(taxreporting::MoveWorkFolderFiles(workFolder, ex), 1);
    EXPECT_EQ(contentOf(exchanged), written);
    EXPECT_FALSE(fs::exists(work / (name + ".XML")));
    EXPECT_EQ(taxreporting::InvoiceNames(ex), std::vector<std::string>{name});
}

// A work folder that is the exchange folder itself: copying its files onto themselves and
// deleting the source would lose them.
TEST_F(MonitorTest, AWorkFolderThatIsTheExchangeFolderKeepsItsFiles) {
    const std::string name = storedInvoice("P1");
    // Nothing counts as moved, and the name must still be listed afterwards.
    EXPECT_EQ(taxreporting::MoveWorkFolderFiles(ex, ex), 0);
    EXPECT_EQ(taxreporting::InvoiceNames(ex), std::vector<std::string>{name});
}

}  // namespace
}  // namespace zerib::test
