/*
 * Prepares invoices and their data files for monitor tests and checks what comes out. The
 * program's messages and questions are routed to the dialog service, the journal is read back as
 * text lines, and XML files are held against the tax schemas.
 */
#include "monitorfixture.h"

#include "navxmlfigures.h"

#include "platform/ui/application.h"
#include "platform/ui/dialogs.h"
#include "xsdvalidate.h"

namespace zerib::test {

namespace fs = std::filesystem;

MonitorTest::MonitorTest()
    : toDialogs_([](const std::string& text) { ui::dialogs().showMessage(text); }),
      askDialogs_([](const std::string& message, int kind, const core::TmsgButtons& buttons) {
          return ui::dialogs().askChoice(message, kind, buttons);
      }) {
    td.LoginUserCode = "ADM";
    service.keepLog();
}

MonitorTest::~MonitorTest() {
    // Runs before the members are destroyed, so the forms go while the scripted dialogs and the
    // hooks still exist.
    ui::forms().clear();
}

std::string MonitorTest::storedInvoice(const std::string& number, const Columns& head) {
    insertDoc({"EBN", number, head});
    dialogs.message();
    write("EBN", number, "CREATE");
    return "CREATE_" + number;
}

fs::path MonitorTest::file(taxreporting::MonitorList list, const std::string& name,
                           const std::string& suffix) const {
    // The parts are joined as plain text with no separator added, so the folder texts must bring
    // their own.
    return fs::path(ex + taxreporting::ListFolder(list) + name + suffix);
}

std::vector<std::string> MonitorTest::decisions() {
    // In SQL a NULL would turn the whole joined line into NULL, hence the COALESCE on the two
    // columns.
    return column(
        "SELECT ESEMENY || '|' || SZAMLASZAM || '|' || COALESCE(TIPUS, '') || '|' ||"
        " COALESCE(BIZONYLAT, '') || '|' || JUZER FROM NAVNAPLO WHERE ESEMENY <> 'NINCSXML'"
        " ORDER BY ID");
}

void MonitorTest::expectDataValid(const fs::path& file) {
    ASSERT_TRUE(fs::exists(file)) << file;
    const XsdResult result = validateAgainstXsd(file, taxSchemaFolder() / "invoiceData.xsd");
    // A failed ASSERT leaves only this function; the calling test runs on.
    ASSERT_TRUE(result.schemaLoaded) << result.errors;
    EXPECT_TRUE(result.valid) << file << "\n" << result.errors;
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file(file.c_str()));
    // The schema does not check whether the figures agree with each other, so that is compared
    // separately.
    EXPECT_EQ(InvoiceFigureDisagreements(doc), "") << file;
}

void MonitorTest::expectAnswerValid(const fs::path& file) {
    ASSERT_TRUE(fs::exists(file)) << file;
    const XsdResult result = validateAgainstXsd(file, taxSchemaFolder() / "invoiceApi.xsd");
    ASSERT_TRUE(result.schemaLoaded) << result.errors;
    EXPECT_TRUE(result.valid) << file << "\n" << result.errors;
}

}  // namespace zerib::test
