// The trade-card form offscreen, opened through the form catalogue as the lists open it: what
// it shows, "1. Előkészítés", "Tallóz" and "2. Tárolás" writing a file the authority's schema
// accepts, the weight-check mode, the refusals, the unloading customer and the tariff summary,
// and the secrets kept out of the error file.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/dataexport.h"
#include "core/errorhandler.h"
#include "core/modefields.h"
#include "core/storedcredential.h"
#include "core/ui/formcatalog.h"
#include "core/usermessage.h"
#include "fulldisk.h"
#include "platform/db/dataset.h"
#include "platform/ui/application.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/formregistry.h"
#include "scripteddialogs.h"
#include "taxreporting/ui/ekaerfm.h"
#include "test_ekaerfixture.h"
#include "uitest.h"

namespace zerib::test {
namespace {

namespace fs = std::filesystem;
using taxreporting::Tekaerfm;

// Fixture of the form's tests: two delivery notes of different customers are stored, the form is
// registered, and open() shows it with mode fields and a fixed clock. Core messages are routed to
// the scripted dialogs, so a test queues the dialog it expects before the click that brings it up.
class EkaerFormTest : public EkaerTest {
  protected:
    EkaerFormTest() : toDialogs_([](const std::string& text) { ui::dialogs().showMessage(text); }) {
        taxreporting::RegisterEkaerForm();
        // The values the tests count on: 1 x 1500 + 2 x 2000 = 5500 for e01 and 1500 for e02, so
        // 7000 when both are opened together. The lines add up the same way, 2 + 1 = 3.
        e01 = storeDocument({"EBS", "EK1", {{"EA1", 1, 1500}, {"EA2", 2, 2000}}});
        e02 = storeDocument({"EBS", "EK2", {{"EA1", 1, 1500}}});
    }
    // The destructor body runs before the members are destroyed, so the form registry is emptied
    // while the application, the scripted dialogs and the message sink still exist.
    ~EkaerFormTest() override { ui::forms().clear(); }

    // As the delivery-note list opens it: through the catalogue with the mode fields.
    Tekaerfm& open(const std::string& numbers, const std::string& count, bool weightCheck = false) {
        ui::Form& form = core::FormOfClass(td, "Tekaerfm");
        core::ModeFields& fields = core::ModeFieldsOf(form);
        // The mode fields are set before the form is shown, because the type, numbers, count and
        // value the tests read right after opening follow from them. The numbers come as a list
        // with a comma after each one, the count as text.
        fields.SetModeField("DocTypeCode", std::string("EBS"));
        fields.SetModeField("DocNumbers", numbers);
        fields.SetModeField("DocCount", count);
        fields.SetModeField("WeightCheckOnly", weightCheck);
        auto* ekaer = dynamic_cast<Tekaerfm*>(&form);
        EXPECT_NE(ekaer, nullptr) << "the catalogue still opens a placeholder";
        // The clock is replaced before showing, as the loading time and the creation stamp are
        // already checked on the freshly opened form. A July time falls in summer time, hence the
        // offset +02:00 in the stamp.
        ekaer->Now = [] { return budapest(2026, 7, 15, 10, 20, 30); };
        form.showNonModal();
        QApplication::processEvents();
        return *ekaer;
    }
    template <class T>
    T* control(Tekaerfm& form, const char* name) {
        return ui::findControl<T>(&form, name);
    }
    std::string text(Tekaerfm& form, const char* name) {
        return control<QLineEdit>(form, name)->text().toStdString();
    }
    std::string label(Tekaerfm& form, const char* name) {
        return control<QLabel>(form, name)->text().toStdString();
    }
    std::string area(Tekaerfm& form, const char* name) {
        return control<QPlainTextEdit>(form, name)->toPlainText().toStdString();
    }
    void setText(Tekaerfm& form, const char* name, const std::string& value) {
        control<QLineEdit>(form, name)->setText(QString::fromStdString(value));
    }
    // click() runs the button's handler before it returns, so the results can be read on the next
    // line. On a disabled button Qt does nothing, which is why tests check isEnabled() separately.
    void click(Tekaerfm& form, const char* name) { control<QPushButton>(form, name)->click(); }
    // Fills in what a request needs besides the document. The plate number is typed in lower case
    // on purpose: the stored file is expected to hold ABC123.
    void fillCredentials(Tekaerfm& form) {
        setText(form, "e_user", "minta.user");
        setText(form, "e_jelszo", "Jelszó123");
        setText(form, "e_kulcs", kKey);
        setText(form, "e_rendszam", "abc123");
    }

    ui::Application& app = uiApplication();
    ScriptedDialogs dialogs;
    std::string e01, e02;  // Vevő & Fia's delivery note of 5 500 and the other customer's

  private:
    // Declared last, so it is set up after the application and the dialogs it forwards to, and is
    // taken down before them.
    core::MessageSinkInstallation toDialogs_;
};

TEST_F(EkaerFormTest, ShowingOneDocumentFillsTheFieldsWithoutBuiltInCredentials) {
    Tekaerfm& form = open(e01 + ",", "1");
    saveImage(&form, "ekaerfm");
    // With a single document the comma after its number is dropped. With two documents the list
    // keeps its commas, as the weight-check test shows.
    EXPECT_EQ(form.DocNumbers, e01);
    EXPECT_EQ(label(form, "l_biztip"), "EBS");
    EXPECT_EQ(label(form, "l_bizonylatok"), "1 db, " + e01);
    EXPECT_EQ(text(form, "e_ertek"), "5500");
    // The same moment in two forms: the field shows local time without an offset, while the stamp
    // meant for the request carries it.
    EXPECT_EQ(text(form, "e_berakodas"), "2026-07-15T10:20:30");
    EXPECT_EQ(form.CreatedStamp, "2026-07-15T10:20:30+02:00");
    // No user or key is configured in this test, so the fields must open empty.
    EXPECT_EQ(text(form, "e_user"), "");
    EXPECT_EQ(text(form, "e_kulcs"), "");
    EXPECT_EQ(control<QLineEdit>(form, "e_jelszo")->echoMode(), QLineEdit::Password);
    EXPECT_EQ(control<QLineEdit>(form, "e_kulcs")->echoMode(), QLineEdit::Password);
    EXPECT_EQ(text(form, "e_modosithat"), "I");
    EXPECT_EQ(text(form, "e_hopis"), "N");
    // The unloading panel opens disabled along with the N in e_hopis, and b_valt enables it.
    EXPECT_FALSE(control<QWidget>(form, "p_lerakodas")->isEnabled());
    EXPECT_TRUE(control<QPushButton>(form, "b_tarol")->isEnabled());
    click(form, "b_valt");
    EXPECT_TRUE(control<QWidget>(form, "p_lerakodas")->isEnabled());
    form.hide();
}

TEST_F(EkaerFormTest, PrepareBrowseAndStoreWriteARequestTheSchemaAccepts) {
    Tekaerfm& form = open(e01 + ",", "1");
    fillCredentials(form);

    // The two refusals come in a fixed order. With neither a name nor a prepared request the
    // missing file name is reported, and only once a name is given does the missing preparation
    // show.
    dialogs.message(taxreporting::kEkaerNoFileNameText);
    click(form, "b_tarol");
    setText(form, "e_fajlnev", (dir / "EKAER.XML").string());
    dialogs.message(taxreporting::kEkaerNotPreparedText);
    click(form, "b_tarol");

    click(form, "b_indul");
    EXPECT_NE(area(form, "m_xml").find("<requestId>2600001</requestId>"), std::string::npos);
    EXPECT_NE(area(form, "m_xml").find("<insDate>2026-07-15T10:20:30+02:00</insDate>"),
              std::string::npos);
    // Just the heading line with the request number and stamp: no error follows it, in agreement
    // with the count of 0 in l_hibas.
    EXPECT_EQ(area(form, "m_hiba"), "Hibalista 2600001 2026-07-15T10:20:30+02:00\n");
    EXPECT_EQ(label(form, "l_tetel"), "2");
    EXPECT_EQ(label(form, "l_hibas"), "0");
    EXPECT_EQ(text(form, "e_suly"), "6");  // 0.3 raised to 1, 5 kg
    EXPECT_EQ(label(form, "l_suly"), "6");

    const std::string chosen = (dir / "kimenet" / "SAJAT.XML").string();
    dialogs.saveFile(chosen);
    click(form, "Button2");
    EXPECT_EQ(dialogs.shown().back().file.fileName, "EKAER.XML");
    EXPECT_TRUE(dialogs.shown().back().file.overwritePrompt);
    // Browsing takes over only the folder of the chosen file. SAJAT.XML is dropped and the field
    // ends in a slash, so the test types a full name again before storing.
    EXPECT_EQ(text(form, "e_fajlnev"), (dir / "kimenet").string() + "/");

    const std::string name = (dir / "EKAER.XML").string();
    setText(form, "e_fajlnev", name);
    // The disk fills up while the request is written: the earlier request of the name stays
    // as it was for the program that uploads it, and the user is told why nothing was stored.
    std::ofstream(name, std::ios::binary) << "korábbi kérés\n";
    {
        // The simulated full disk lasts for this block only, so the leftover check has to stand
        // inside it and the store after the block can succeed.
        FullDisk full(name);
        dialogs.error("A fájl nem írható: " + name + " " + kDiskFullMessage);
        click(form, "b_tarol");
        EXPECT_FALSE(full.temporaryLeft());
    }
    EXPECT_EQ(fileText(name), "korábbi kérés\n");
    dialogs.message("A fájlt letároltuk " + name + " néven");
    // Stored again without another "1. Előkészítés": the failed write must not lose the prepared
    // request.
    click(form, "b_tarol");
    EXPECT_TRUE(dialogs.finished());
    expectValidRequest(name);
    EXPECT_NE(fileText(name).find("<plateNumber>ABC123</plateNumber>"), std::string::npos);
    form.hide();
}

TEST_F(EkaerFormTest, WeightCheckModeChecksOnlyAndCannotStore) {
    // The two notes belong to different customers. The weight check accepts them together, while
    // the ordinary mode refuses the same pair with kEkaerMixedCustomersText.
    Tekaerfm& form = open(e01 + "," + e02 + ",", "2", true);
    EXPECT_EQ(label(form, "l_bizonylatok"), "2 db, " + e01 + "," + e02 + ",");
    EXPECT_EQ(text(form, "e_ertek"), "7000");
    EXPECT_FALSE(control<QPushButton>(form, "b_tarol")->isEnabled());
    click(form, "b_indul");
    EXPECT_NE(area(form, "m_xml").find("<requestId>CHECK</requestId>"), std::string::npos);
    EXPECT_EQ(label(form, "l_tetel"), "3");
    // A check draws no number: the request says CHECK and the EKAER_XML counter has no row
    // afterwards.
    EXPECT_TRUE(column("SELECT UTOLSO FROM SORSZAM WHERE FAJTA = 'EKAER_XML'").empty());
    EXPECT_TRUE(dialogs.finished());
    form.hide();
}

TEST_F(EkaerFormTest, RefusalsAreShownAndLeaveTheRequestEmpty) {
    // Each case changes one field after valid credentials were filled in. In the first the plate
    // is a good value and the refusal comes from the two customers; in the others the changed
    // field itself is the cause, such as a key of five characters.
    struct Case {
        std::string numbers;
        const char* count;
        const char* field;
        const char* value;
        const char* message;
    };
    const Case cases[] = {
        {e01 + "," + e02 + ",", "2", "e_rendszam", "ABC123",
         taxreporting::kEkaerMixedCustomersText},
        {e01 + ",", "1", "e_vontato2", "TRL222", taxreporting::kEkaerSecondTrailerText},
        {e01 + ",", "1", "e_kulcs", "rovid", taxreporting::kEkaerShortKeyText},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        Tekaerfm& form = open(c.numbers, c.count);
        fillCredentials(form);
        setText(form, c.field, c.value);
        // Emptied by hand so that the check after the click sees only what this refused run wrote,
        // not text from an earlier round.
        control<QPlainTextEdit>(form, "m_xml")->clear();
        dialogs.message(c.message);
        click(form, "b_indul");
        EXPECT_EQ(area(form, "m_xml"), "");
        form.hide();
    }
    EXPECT_TRUE(dialogs.finished());
}

TEST_F(EkaerFormTest, TheUnloadingCustomerIsTakenFromTheTypedCode) {
    Tekaerfm& form = open(e01 + ",", "1");
    setText(form, "e_hopis", "I");
    setText(form, "e_ugyfel", "EK2");
    // Setting the text from code moves no focus, so the exit handler that looks up the customer is
    // called directly.
    form.e_ugyfelExit(control<QPushButton>(form, "b_ugyfel"));
    EXPECT_EQ(text(form, "e_nev"), "Másik Vevő Kft.");
    EXPECT_EQ(text(form, "e_irszam"), "6720");
    EXPECT_EQ(text(form, "e_varos"), "Szeged");
    EXPECT_EQ(text(form, "e_utca"), "Kárász u. 1.");
    // The tax number and the country are kept in members of the form, not read from a control like
    // the name and the address.
    EXPECT_EQ(form.UnloadTaxNumber, "22222222-2-06");
    EXPECT_EQ(form.UnloadCountry, "HU");

    fillCredentials(form);
    setText(form, "e_fuvarozo", "1234567");
    setText(form, "e_fajlnev", (dir / "MASHOVA.XML").string());
    click(form, "b_indul");
    EXPECT_NE(area(form, "m_xml").find("<carrierText>Másik Vevő Kft.</carrierText>"),
              std::string::npos);
    dialogs.message("A fájlt letároltuk " + (dir / "MASHOVA.XML").string() + " néven");
    click(form, "b_tarol");
    expectValidRequest(dir / "MASHOVA.XML");
    form.hide();
}

TEST_F(EkaerFormTest, TheTariffSummaryGoesToTheExport) {
    std::vector<std::pair<std::string, double>> exported;
    // Stands in for the real export: the handler collects the rows it is handed and writes no
    // file. The installation is a local object, so it holds for this test only.
    core::DataExportServicesInstallation exporter(
        {[&](db::Dataset& rows, const std::string& file, bool, bool, bool, std::string& saved) {
             EXPECT_EQ(file, "");
             for (rows.First(); !rows.Eof(); rows.Next())
                 exported.emplace_back(rows.FieldByName("VTSZ").AsString(),
                                       rows.FieldByName("SULY").AsFloat());
             saved.clear();
         },
         {}});
    Tekaerfm& form = open(e01 + ",", "1");
    click(form, "b_vtsz");
    ASSERT_EQ(exported.size(), 2u);
    EXPECT_EQ(exported[0].first, "7318");
    // The summary gives the weight as it is, 0.3 kg. The raising to 1 that makes the request's
    // total 6 is not applied here.
    EXPECT_DOUBLE_EQ(exported[0].second, 0.3);
    EXPECT_EQ(exported[1].first, "8471");
    EXPECT_DOUBLE_EQ(exported[1].second, 5);
    form.hide();
}

// The configured password hash goes only with the configured user; another user typed needs
// his password typed, and nothing is prepared without it.
TEST_F(EkaerFormTest, TheConfiguredPasswordGoesOnlyWithTheConfiguredUser) {
    td.EkaerUser = "beallitott.user";
    td.EkaerPasswordHash = taxreporting::Sha512Hex("BeallitottJelszo");
    Tekaerfm& form = open(e01 + ",", "1");
    fillCredentials(form);
    // The user is changed and the password emptied after everything else was filled in, so the
    // missing password is the only reason left for a refusal.
    setText(form, "e_user", "mas.user");
    setText(form, "e_jelszo", "");
    dialogs.message(core::kPasswordNeededText);
    click(form, "b_indul");
    EXPECT_EQ(area(form, "m_xml"), "");
    EXPECT_TRUE(dialogs.finished());
    form.hide();
}

TEST_F(EkaerFormTest, ConfiguredSecretsAreUsedButNeverWrittenToTheErrorFile) {
    td.EkaerUser = "beallitott.user";
    td.EkaerPasswordHash = taxreporting::Sha512Hex("BeallitottJelszo");
    td.EkaerSigningKey = "beallitott-kulcs-42";
    // The error file is to be written under the test's own folder; the path needs its closing
    // slash.
    td.WorkPath = dir.path().string() + "/";
    Tekaerfm& form = open(e01 + ",", "1");
    EXPECT_EQ(text(form, "e_user"), "beallitott.user");
    // The configured password is not shown, yet the request carries its hash. The signing key must
    // not appear in the request at all.
    EXPECT_EQ(text(form, "e_jelszo"), "");
    click(form, "b_indul");
    const std::string request = area(form, "m_xml");
    EXPECT_NE(request.find("<passwordHash>" + td.EkaerPasswordHash + "</passwordHash>"),
              std::string::npos);
    EXPECT_EQ(request.find(td.EkaerSigningKey), std::string::npos);

    dialogs.error();
    // The failure is made up with both secrets in its text, the worst case for the error file. The
    // returned name is the file written, and both it and the dialog's text are searched for them.
    const std::string file = core::reportFailure(
        td, std::make_exception_ptr(std::runtime_error("kulcs=" + td.EkaerSigningKey +
                                                       " jelszó=" + td.EkaerPasswordHash)));
    const std::string written = fileText(file);
    EXPECT_NE(written.find("kulcs=***"), std::string::npos) << written;
    EXPECT_EQ(written.find(td.EkaerSigningKey), std::string::npos);
    EXPECT_EQ(written.find(td.EkaerPasswordHash), std::string::npos);
    EXPECT_EQ(dialogs.shown().back().text.find(td.EkaerSigningKey), std::string::npos);
    form.hide();
}

}  // namespace
}  // namespace zerib::test
