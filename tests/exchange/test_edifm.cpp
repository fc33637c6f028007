// The EDI form offscreen: the writing page as the invoice list opens it on a row, the customer's
// e-invoice setting on the page, and the reading page storing an order file.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../core/numberingfixture.h"
#include "core/stockservices.h"
#include "core/ui/formcatalog.h"
#include "documents/ui/vszamlafm.h"
#include "exchange/ui/edifm.h"
#include "platform/ui/formregistry.h"
#include "scripteddialogs.h"
#include "storedhistory.h"
#include "tempdir.h"
#include "uitest.h"

using namespace zerib;
using exchange::TEDIfm;

namespace {

// Drives the registered EDI form through its mode fields, its widgets and the rows it leaves in
// the database. Each test starts from an emptied form registry, one freshly stored EBN invoice and
// two temporary folders, one for written files and one for orders. A test fills the mode fields
// first, then shows the form, then clicks b_indul: ImportMode decides whether that one button
// writes the invoice or stores an order. The outcome is read from labels, from the collected
// messages, and from the out folder or FORGFEJ.
class EdiFormTest : public test::NumberingFixture {
  protected:
    EdiFormTest() {
        test::uiApplication();
        ui::forms().clear();
        exchange::RegisterEdiForm();
        core::RegisterFormClass<documents::Tvszamlafm>("Tvszamlafm");
        td.LoginUserCode = "ADM";
        td.EdiOutFolder = out.path().string() + "/";
        td.EdiInFolder = in.path().string() + "/";
        td.EdiInvoiceNamespace = "http://example.org/szamla/2005";
        td.EdiExtensionNamespace = "http://example.org/edi/2010";
        // GLNSZALL is the number the order file later carries as its vendornumber, and SZNEV is
        // the second name expected in the customer labels of both pages.
        exec(
            "UPDATE UGYFEL SET GLN = '5990000000024', GLNSZALL = '5990000000048', SZNEV = 'Alfa "
            "Áruház' WHERE KOD = 'V000001'");
        // Alfa's invoice of today, stored through the entry store.
        number = test::StoredDocuments(td).store({}, {{"A001", 1, 1000}});
    }
    // The forms go while td and the temporary folders still exist, because a destructor body runs
    // before members and base classes are destroyed.
    ~EdiFormTest() override {
        for (ui::Form* form : ui::forms().forms()) form->hide();
        ui::forms().clear();
    }

    // The mode fields are set before the form is shown, since the page and labels checked
    // afterwards depend on them. The registry hands out one instance per class here, so a
    // reference a test took earlier sees the same form.
    TEDIfm& writingPage() {
        auto& form = dynamic_cast<TEDIfm&>(core::FormOfClass(td, "TEDIfm"));
        core::ModeFields& fields = core::ModeFieldsOf(form);
        fields.SetModeField("DocTypeCode", std::string("EBN"));
        fields.SetModeField("DocNumber", number);
        fields.SetModeField("DocVersion", std::string("1"));
        fields.SetModeField("ImportMode", false);
        form.showNonModal();
        return form;
    }
    static std::string text(const QLabel* label) { return label->text().toStdString(); }

    test::TempDir out, in;
    std::string number;
    // Stands in for the stock module as long as the fixture lives: the first service accepts its
    // arguments and does nothing, the other two are left empty.
    core::StockServicesInstallation stock{
        {[](core::Td&, std::string_view, std::string_view, std::string_view, std::string_view,
            std::string_view, std::string_view, std::string_view) {},
         {},
         {}}};
};

// One form is shown again for each setting, so every round has to clear what the round before left
// behind.
TEST_F(EdiFormTest, TheWritingPageByTheCustomersSetting) {
    struct Case {
        const char* eszamla;
        int copies;
        bool testTicked;
        bool refused;
        const char* sent;
    };
    // "T" allows the file and ticks the test box; a lower-case "i" allows it too, and two printed
    // copies bring up the already-sent text; an empty setting shows the refusal label and b_indul
    // writes nothing.
    const Case cases[] = {
        {"T", 1, true, false, ""},
        {"i", 2, false, false, "Már átadtuk a számlát!"},
        {"", 1, false, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.eszamla);
        exec(std::string("UPDATE UGYFEL SET ESZAMLA = '") + c.eszamla + "' WHERE KOD = 'V000001'");
        // The copy count is the last part of the invoice label, so the second case ends in "/ 2",
        // and it also decides the text of Label3.
        exec("UPDATE FORGFEJ SET NYOMTPELD = " + std::to_string(c.copies) + " WHERE BIZONYLAT = '" +
             number + "'");
        auto& form = dynamic_cast<TEDIfm&>(core::FormOfClass(td, "TEDIfm"));
        // Cleared before showing, so that the tick expected for "T" can only come from the form
        // reading the customer's setting.
        form.cb_teszt->setChecked(false);
        writingPage();
        EXPECT_EQ(form.PageControl1->currentWidget(), form.ts_iras);
        EXPECT_EQ(form.e_hova->text().toStdString(), td.EdiOutFolder);
        EXPECT_EQ(text(form.l_szla), "N EBN " + number + " / " + std::to_string(c.copies));
        EXPECT_EQ(text(form.Label3), c.sent);
        EXPECT_EQ(text(form.l_vevo), "V000001 Alfa Építő Kft. Alfa Áruház");
        EXPECT_EQ(form.cb_teszt->isChecked(), c.testTicked);
        EXPECT_EQ(form.l_noeszla->isVisible(), c.refused);

        // The message list is compared whole, so it may hold only what this click adds.
        messages.clear();
        form.b_indul->click();
        const std::string path = td.EdiOutFolder + "EBN" + number + ".XML";
        if (c.refused) {
            EXPECT_EQ(messages, std::vector<std::string>{"A vevő nem kaphat EDI számlát!"});
            EXPECT_FALSE(std::filesystem::exists(path));
        } else {
            EXPECT_EQ(messages, std::vector<std::string>{"A fájl elkészült: " + path});
            EXPECT_TRUE(std::filesystem::exists(path));
            // All cases share one path; a file left here would make the refused case find it and
            // fail.
            std::filesystem::remove(path);
        }
        form.hide();
    }
}

TEST_F(EdiFormTest, TheInvoiceListOpensTheFormOnItsRow) {
    exec("UPDATE UGYFEL SET ESZAMLA = 'I' WHERE KOD = 'V000001'");
    auto& list = dynamic_cast<documents::Tvszamlafm&>(core::FormOfClass(td, "Tvszamlafm"));
    list.DocTypeCode = "EBN";
    list.ControlModule = "VNAGYKER";
    list.showNonModal();
    // Called on the list once it is shown; the type, number and version expected below come from
    // the list's row, not from fields set by the test.
    list.EdiTest();
    auto* form = dynamic_cast<TEDIfm*>(core::ExistingFormOfClass("TEDIfm"));
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->DocTypeCode, "EBN");
    EXPECT_EQ(form->DocNumber, number);
    EXPECT_EQ(form->DocVersion, "1");
    EXPECT_FALSE(form->ImportMode);
    EXPECT_EQ(text(form->l_vevo), "V000001 Alfa Építő Kft. Alfa Áruház");
}

TEST_F(EdiFormTest, TheReadingPageStoresTheChosenOrderFile) {
    const std::filesystem::path file = in / "RENDELES.XML";
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the form reads it. Its one position, 3 pieces at 1000, gives the net of 3000 checked
    // at the end.
    std::ofstream(file, std::ios::binary)
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<order>\r\n<orderheader>\r\n"
           "<ordernumber>R-77</ordernumber>\r\n<weborderdate>20260301</weborderdate>\r\n"
           "<deliveryaddress>\r\n<vendornumber>5990000000048</vendornumber>\r\n"
           "</deliveryaddress>\r\n</orderheader>\r\n<orderposition>\r\n<posnumber>1</posnumber>\r\n"
           "<supplierpartnumber>A001</supplierpartnumber>\r\n<netprice1>1000</netprice1>\r\n"
           "<quantity1>3</quantity1>\r\n</orderposition>\r\n</order>\r\n";
    auto& form = dynamic_cast<TEDIfm&>(core::FormOfClass(td, "TEDIfm"));
    core::ModeFields& fields = core::ModeFieldsOf(form);
    fields.SetModeField("DocTypeCode", std::string("EBR"));
    // Left empty because the form fills it with the number of the order it stores.
    fields.SetModeField("DocNumber", std::string());
    fields.SetModeField("DocVersion", std::string("1"));
    fields.SetModeField("ImportMode", true);
    form.showNonModal();
    EXPECT_EQ(form.PageControl1->currentWidget(), form.ts_olvasas);
    EXPECT_EQ(form.e_honnan->text().toStdString(), td.EdiInFolder);

    test::ScriptedDialogs dialogs;
    // The answer is queued before the click, as the dialog takes it while the click is being
    // handled.
    dialogs.openFile(file.string());
    form.b_tallozbe->click();
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].file.filter, "XML file|*.XML;*.xml");
    // Choosing a file replaces the folder in the field with the full path.
    EXPECT_EQ(form.e_honnan->text().toStdString(), file.string());

    messages.clear();
    form.b_indul->click();
    // A stored order is reported in the labels alone, unlike a written invoice, which gives a
    // message.
    EXPECT_EQ(messages, std::vector<std::string>{});
    ASSERT_FALSE(form.DocNumber.empty());
    EXPECT_EQ(text(form.l_rendsz), "R-77 -> EBR " + form.DocNumber);
    EXPECT_EQ(text(form.l_ugyfel), "Alfa Építő Kft. Alfa Áruház");
    EXPECT_EQ(form.Memo1->toPlainText().split('\n').first().toStdString(), "<orderheader>");
    const auto net = column("SELECT NETTOERT FROM FORGFEJ WHERE TIPUS = 'EBR' AND BIZONYLAT = '" +
                            form.DocNumber + "'");
    // Exactly one row must exist under the new number, which also guards the indexing below.
    ASSERT_EQ(net.size(), 1u);
    EXPECT_DOUBLE_EQ(std::stod(net[0]), 3000);
}

}  // namespace
