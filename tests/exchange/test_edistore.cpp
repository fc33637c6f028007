/*
 * Stores invoices through the real entry form and checks the EDI file that comes of it, then
 * writes one again from the EDI form. The fixture points the program at a temporary folder, gives
 * the customer a GLN and registers the writer in the global exchange services, which it puts back
 * at the end. Tests switch the GLN off and on in the database to choose whether a store can
 * produce a file. Results are read from the folder, the shown messages and the form's labels.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/altproc.h"
#include "core/onlineinvoice.h"
#include "core/ui/formcatalog.h"
#include "documents/docexchange.h"
#include "documents/ui/bizfelfm.h"
#include "entryformfixture.h"
#include "exchange/edi.h"
#include "exchange/ui/edifm.h"
#include "platform/ui/application.h"
#include "tempdir.h"

using namespace zerib;
using Lines = std::vector<std::string>;

namespace {

// An invoice of an EDI customer stored through the entry form: the writer registered as at
// start-up leaves its file in the EDI folder; without the customer's GLN it tells why and the
// store goes on to the online invoice file.
class EdiStoreTest : public test::EntryFormFixture {
  protected:
    // The copy in saved_ is taken in the initializer list, before the registration below changes
    // the global services; taken later, the destructor would put back the changed ones and they
    // would leak into other tests.
    EdiStoreTest() : saved_(documents::documentExchangeServices()) {
        // Ends with a slash because file names are appended to it directly.
        td.EdiOutFolder = folder.path().string() + "/";
        td.EdiInvoiceNamespace = "http://example.org/szamla/2005";
        td.EdiExtensionNamespace = "http://example.org/edi/2010";
        exec("UPDATE UGYFEL SET GLN = '5990000000024', ESZAMLA = 'I' WHERE KOD = 'V000001'");
        exchange::RegisterEInvoiceWriter();
    }
    ~EdiStoreTest() override { documents::documentExchangeServices() = saved_; }

    // Returns the number of the stored invoice, or "-" when none was stored, which is why callers
    // check for that first.
    std::string storeInvoice() {
        answers = {0, 1};  // store: yes; print: no
        return openEntry(
            "EBN", "VNAGYKER",
            [this](documents::Tbizfelfm& form) {
                // Writes the header fields straight into the form's query, in place of typing them
                // into the controls.
                const auto set = [&form](const char* name, const std::string& value) {
                    form.q_forgfej.FieldByName(name).SetAsString(value);
                };
                set("UGYFELKOD", "V000001");
                set("UGYFELNEV", "Alfa Építő Kft.");
                set("UGYFELADO", "23456787-2-41");
                set("UGYFELADOALANY", "I");
                set("FIZMOD", "2");
                set("FIZHATIDO", core::TodayText());
                set("MEGJELENES", "EDI");
                // The new line has to exist before its article, quantity and price are set, as
                // these go into the current row of q_forgsor.
                form.UjtetelClick(nullptr);
                form.q_forgsor.FieldByName("ARUKOD").SetAsString("A001");
                form.q_forgsor.FieldByName("MENNYISEG").SetAsFloat(2);
                form.q_forgsor.FieldByName("INPUTAR").SetAsFloat(5000);
                ui::runGuarded([&] { form.b_okeClick(nullptr); });
                ui::runGuarded([&] { form.BizonylatbefejezeseClick(); });
            },
            false);
    }

    test::TempDir folder;

  private:
    documents::DocumentExchangeServices saved_;
};

TEST_F(EdiStoreTest, TheStoredInvoiceLeavesItsFileOrItsReason) {
    Lines reported;
    // Stands in for the online invoice services: every invoice has to be reported, the folders are
    // in order, and the writer only notes the number it was called with.
    core::OnlineInvoiceServices online;
    online.MustReportOnline = [](core::Td&, std::string_view, std::string_view) { return true; };
    online.CheckOnlineInvoiceFolders = [](core::Td&, int& status) {
        status = 0;
        return true;
    };
    online.WriteOnlineInvoiceXml = [&reported](core::Td&, std::string_view, std::string_view number,
                                               int,
                                               bool) { reported.push_back(std::string(number)); };
    // Kept in a named variable so that it lasts for both stores.
    core::OnlineInvoiceServicesInstallation installed(online);

    const std::string first = storeInvoice();
    ASSERT_NE(first, "-");
    const std::string path = td.EdiOutFolder + "EBN" + first + ".XML";
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_NE(std::find(messages.begin(), messages.end(), "A fájl elkészült: " + path),
              messages.end());
    EXPECT_EQ(reported, Lines{first});

    // Without the GLN the second invoice is still stored and still reported online; only its EDI
    // file is missing, and a message gives the reason.
    exec("UPDATE UGYFEL SET GLN = NULL WHERE KOD = 'V000001'");
    const std::string second = storeInvoice();
    ASSERT_NE(second, "-");
    EXPECT_FALSE(std::filesystem::exists(td.EdiOutFolder + "EBN" + second + ".XML"));
    EXPECT_NE(std::find(messages.begin(), messages.end(), exchange::kEdiNoGlnMessage),
              messages.end());
    EXPECT_EQ(reported, (Lines{first, second}));
}

// The EDI form writes into its own folder, as a test message when ticked, and takes the
// fields its openers set.
TEST_F(EdiStoreTest, TheFormWritesIntoItsFolder) {
    // With no GLN the store itself leaves no file, so the one checked below can come only from the
    // form. The GLN is put back before the form writes.
    exec("UPDATE UGYFEL SET GLN = NULL WHERE KOD = 'V000001'");
    const std::string number = storeInvoice();
    ASSERT_NE(number, "-");
    exec("UPDATE UGYFEL SET GLN = '5990000000024' WHERE KOD = 'V000001'");
    exchange::RegisterEdiForm();
    // The cast to a reference throws if the registered form is of another class, so no null check
    // is needed.
    auto& form = dynamic_cast<exchange::TEDIfm&>(core::FormOfClass(td, "TEDIfm"));
    core::ModeFields& fields = core::ModeFieldsOf(form);
    fields.SetModeField("DocTypeCode", std::string("EBN"));
    fields.SetModeField("DocNumber", number);
    fields.SetModeField("DocVersion", std::string("1"));
    fields.SetModeField("ImportMode", false);
    test::TempDir other;
    // Given without a closing slash, unlike EdiOutFolder; the expected path shows that the form
    // puts one in.
    form.e_hova->setText(QString::fromStdString(other.path().string()));
    form.cb_teszt->setChecked(true);
    const std::string path = form.WriteEInvoiceXml(form.DocTypeCode, form.DocNumber, 1);
    EXPECT_EQ(path, other.path().string() + "/EBN" + number + ".XML");
    EXPECT_EQ(form.l_filename->text().toStdString(), path);
    EXPECT_EQ(form.l_szla->text().toStdString(), "EBN " + number + " / 1");
    std::ifstream in(path, std::ios::binary);
    // The extra parentheses around the first iterator keep the line from being read as a function
    // declaration.
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The ticked test box must reach the file itself, as the element teszt with the value T.
    EXPECT_NE(bytes.find("<ext:teszt>T</ext:teszt>"), std::string::npos);
    EXPECT_EQ(messages.back(), "A fájl elkészült: " + path);
    ui::forms().clear();
}

}  // namespace
