// The partner import form offscreen, reached as the lists reach it through the documents'
// data-exchange interface: the file picked in the receive folder, the form's defaults by the
// partner's type, the warehouse check, and the entry form (its stand-in) abandoned or stored.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <filesystem>

#include "../core/numberingfixture.h"
#include "core/ui/docentrystandin.h"
#include "core/ui/formcatalog.h"
#include "datfixture.h"
#include "documents/docexchange.h"
#include "exchange/readzerib.h"
#include "exchange/ui/readzeribfm.h"
#include "platform/ui/controls.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/qtext.h"
#include "readzeribfixture.h"
#include "scripteddialogs.h"
#include "tempdir.h"
#include "uitest.h"

namespace zerib::test {
namespace {

using exchange::Treadzeribfm;

// The base of the three tests below. It gives each one a logged-in session, a receive folder and
// the import registered as a service, so a test needs only to write a file pair and call import().
class ReadzeribFormTest : public TdFixture {
  protected:
    ReadzeribFormTest() {
        uiApplication();
        settleNumberingSession(td, "ADMIN");
        td.LoginUserCode = "ADM";
        ui::forms().clear();
        core::RegisterFormClass<core::DocEntryStandIn>("Tbizfelfm");
        exchange::RegisterPartnerImport();
        td.ReceiveFolder = folder.path().string();
    }
    // The forms and the service pointer are reached through global accessors and would outlive the
    // fixture, so both are reset here for the next test.
    ~ReadzeribFormTest() override {
        for (ui::Form* form : ui::forms().forms()) form->hide();
        ui::forms().clear();
        documents::documentExchangeServices().ImportPartnerDocument = nullptr;
    }

    // Writes a one-line pair with the default header and returns the path of its head file. The
    // figures agree: 2 x 3000 = 6000 net, and 6000 at 27 % is 7620 gross.
    std::filesystem::path deliveryNote() {
        PairLine line;
        line.TETELSOR = 10, line.ARUKOD = "A001", line.ARUNEV = "Csavarhúzó készlet";
        line.MENNYISEG = 2, line.EGYSEGAR = 3000, line.NETTOAR = 3000, line.NETTOERTEK = 6000;
        line.BRUTTOERTEK = 7620;
        return writePair(folder.path(), PairHeader{}, {line});
    }
    // The type is our own document type, not the partner's. The tests meet three kinds of result:
    // "-" for a refused type or an abandoned entry, empty for a closed form, anything else for a
    // stored entry.
    std::string import(const std::string& type, bool convert = true) {
        return documents::ImportPartnerDocument(td, type, "BEVSZLEV", convert);
    }
    // Temporary documents are recognised by their TR number, whatever their type.
    int temporaryDocuments() {
        return static_cast<int>(column("SELECT BIZONYLAT FROM FORGFEJ WHERE BIZONYLAT LIKE "
                                       "'TR%'")
                                    .size());
    }

    TempDir folder;
};

TEST_F(ReadzeribFormTest, ShowsTheDefaultsOfThePartnersType) {
    PairHeader order;
    order.TIPUS = "BBR";
    order.UGYFELKOD = "V000001";
    order.UGYFELNEV = "Alfa Építő Kft.";
    const auto orderHead = writePair(folder.path(), order, {});
    const auto noteHead = deliveryNote();
    // The same delivery note appears twice: converted to BBS it takes the purchase price level,
    // kept as EBS the sales one. The level thus follows our type, while the customer comes from
    // the file in both.
    const struct {
        std::filesystem::path head;
        std::string partner, ours;
        bool convert, ownPrices;
        std::string customer, priceLevel;
    } cases[] = {
        {noteHead, "EBS", "BBS", true, false, "S000001", "BESZAR"},
        {orderHead, "BBR", "EBR", true, true, "V000001", "ELADAR"},
        {noteHead, "EBS", "EBS", false, false, "S000001", "ELADAR"},
    };
    for (const auto& c : cases) {
        auto& form = dynamic_cast<Treadzeribfm&>(core::FormOfClass(td, "Treadzeribfm"));
        // These fields go in before the form is shown, because the defaults checked below depend
        // on them.
        form.FileName = c.head.string();
        form.PartnerDocType = c.partner;
        form.DocTypeCode = c.ours;
        form.ConvertType = c.convert;
        form.showNonModal();
        SCOPED_TRACE(c.ours);
        EXPECT_EQ(form.windowTitle(), "Más programból származó bizonylat bekonvertálása");
        EXPECT_EQ(ui::utf8(form.l_filename->text()), c.head.string());
        EXPECT_EQ(ui::utf8(form.e_ugyfel->text()), c.customer);
        EXPECT_EQ(ui::utf8(form.e_arforma->text()), c.priceLevel);
        EXPECT_EQ(form.p_arszint->isEnabled(), c.ownPrices);
        EXPECT_EQ(form.cb_inputar->isChecked(), !c.ownPrices);
        EXPECT_EQ(form.cb_ujcikk->isChecked(), !c.ownPrices);
        EXPECT_EQ(form.l_kimarad->isVisible(), c.ownPrices);
        // The warehouse button follows the conversion, not the price setting: the order has its
        // own prices and the button is still enabled.
        EXPECT_EQ(form.b_raktar->isEnabled(), c.convert);
        EXPECT_EQ(ui::utf8(form.l_tipitt->text()).substr(0, 4), c.ours + " ");
        // One click reverses the default, so the label must turn to the opposite of what was
        // checked above, in either starting state.
        form.cb_ujcikk->click();
        EXPECT_EQ(form.l_kimarad->isVisible(), !c.ownPrices);
        if (c.ownPrices) saveImage(&form, "readzeribfm");
        form.hide();
    }
}

TEST_F(ReadzeribFormTest, RefusesAnUnknownTypeAndAMissingWarehouse) {
    // No dialog is scripted yet: the type has to be refused before a file is asked for.
    EXPECT_EQ(import("EBN"), "-");
    EXPECT_EQ(messages, std::vector<std::string>{"Ezt a típust: EBN, (még) nem tudjuk beolvasni"});

    const auto head = deliveryNote();
    ScriptedDialogs dialogs;
    dialogs.openFile(head.string());
    std::string resultAfterRefusal;
    // The handler is set before import() is called, since that call does not return until the
    // modal form is closed.
    whenModalShown<Treadzeribfm>([&](Treadzeribfm* form) {
        // Drops the refusal of EBN, so that the comparison below sees only the warehouse message.
        messages.clear();
        form->b_indul->click();
        EXPECT_EQ(messages, std::vector<std::string>{"Adja meg a raktárat!"});
        // The check has to stop the run before a temporary document is stored.
        EXPECT_EQ(temporaryDocuments(), 0);
        // Closed with the window's button: an empty result.
        form->close();
    });
    EXPECT_EQ(import("BBS"), "");
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].file.title, "Tábla nyitása");
    // We ask for a BBS, but the mask looks for the partner's side of it, EBS.
    EXPECT_EQ(dialogs.shown()[0].file.fileName, (folder / "FEJ_EBS*.DBF").string());
}

// The temporary document is the entry form's base while it is open and goes afterwards; the
// file keeps its name when the entry is abandoned and is marked processed when one is stored.
TEST_F(ReadzeribFormTest, EntryAbandonedOrStored) {
    for (const bool store : {false, true}) {
        const auto head = deliveryNote();
        ScriptedDialogs dialogs;
        dialogs.openFile(head.string());
        std::string base;
        whenModalShown<Treadzeribfm>([&](Treadzeribfm* form) {
            form->e_raktar->setText("1");
            // Set inside the outer handler and before the click on b_indul, because that click
            // opens the entry form.
            whenModalShown<core::DocEntryStandIn>([&](core::DocEntryStandIn* entry) {
                // Copied while the entry is open; the number is needed after the temporary
                // document has gone.
                base = entry->BaseDocNumbers;
                EXPECT_EQ(entry->BaseDocTypeCode, "BBS");
                EXPECT_EQ(entry->ControlModule, "BEVSZLEV");
                EXPECT_EQ(column("SELECT ARUKOD FROM FORGSOR WHERE TIPUS = 'BBS' AND BIZONYLAT "
                                 "= '" +
                                 base + "'"),
                          std::vector<std::string>{"A001"});
                if (store)
                    ui::findControl<QPushButton>(entry, "b_tarol")->click();
                else
                    entry->close();
            });
            form->b_indul->click();
        });
        const std::string result = import("BBS");
        SCOPED_TRACE(store);
        EXPECT_EQ(base.substr(0, 2), "TR");
        // Abandoning must give exactly "-"; for a stored entry any other result passes, and the
        // text is printed on failure.
        EXPECT_EQ(result == "-", !store) << result;
        EXPECT_EQ(temporaryDocuments(), 0);
        EXPECT_EQ(std::filesystem::exists(head), !store);
        EXPECT_EQ(std::filesystem::exists(exchange::PartnerProcessedPath(head.string())), store);
        if (store) std::filesystem::remove(exchange::PartnerProcessedPath(head.string()));
    }
}

}  // namespace
}  // namespace zerib::test
