#include "zeribmainfm.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <filesystem>
#include <stdexcept>

#include "core/Password.h"
#include "core/altproc.h"
#include "core/apphooks.h"
#include "core/dat.h"
#include "core/errorhandler.h"
#include "core/evzaras.h"
#include "core/inifile.h"
#include "core/programversion.h"
#include "core/tableaccess.h"
#include "core/zeribmain.h"
#include "platform/db/enginesignals.h"
#include "platform/db/errors.h"
#include "platform/report/report.h"
#include "platform/report/reportpreview.h"
#include "platform/report/reportprinter.h"
#include "platform/text/datetimeformat.h"
#include "platform/text/numberformat.h"
#include "platform/ui/application.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/events.h"
#include "platform/ui/formbuilder.h"
#include "platform/ui/menus.h"

namespace zerib::core {

namespace {

constexpr const char* kLoginRefused = "Belépés megtagadva!";

bool programEnded() {
    const ui::Application* app = ui::Application::instance();
    return app && app->terminated();
}

std::string messageOf(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return {};
    }
}

// A control of another long-lived form, when that form and the control exist already.
template <class T>
T* controlOfForm(std::string_view formName, std::string_view controlName) {
    ui::Application* app = ui::Application::instance();
    ui::Form* form = app ? app->forms().findByName(formName) : nullptr;
    return form ? ui::findControl<T>(form, controlName) : nullptr;
}

}  // namespace

Tzeribmainfm::Tzeribmainfm(Td& td) : ui::Form("zeribmainfm"), td_(td) {
    EndProgram = [] {
        if (ui::Application* app = ui::Application::instance()) app->terminate();
    };

    mm = ui::named(new QMenuBar(this), "mm");
    setMenuBar(mm);
    BuildMainMenu(
        mm, [this](const MainMenuEntry& item, QObject* sender) { MenuItemClick(item, sender); });

    auto* central = new QWidget(this);
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    Panel1 = ui::named(new QWidget(central), "Panel1");
    auto* header = new QHBoxLayout(Panel1);
    header->setContentsMargins(8, 4, 8, 4);
    l_database = ui::named(new QLabel("Adatbázis:", Panel1), "l_database");
    l_verzio = ui::named(new QLabel(kProgramVersion, Panel1), "l_verzio");
    header->addWidget(l_database, 1);
    header->addWidget(l_verzio);
    column->addWidget(Panel1);

    // The quick buttons are shown only where the configuration asks for them.
    Panel3 = ui::named(new QWidget(central), "Panel3");
    new QHBoxLayout(Panel3);
    buildQuickButtons();
    Panel3->hide();
    column->addWidget(Panel3);

    Panel2 = ui::named(new QWidget(central), "Panel2");
    auto* picture = new QGridLayout(Panel2);
    picture->setContentsMargins(0, 0, 0, 0);
    Image1 = ui::named(new QLabel(Panel2), "Image1");
    // At least the picture's own size; wider when the quick buttons make the form wider.
    Image1->setMinimumSize(760, 420);
    Image1->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    Image1->setAlignment(Qt::AlignCenter);
    Image1->setText(
        "<div style='font-size:56pt;font-weight:bold;color:#ffffff'>ZERIB 5</div>"
        "<div style='font-size:16pt;color:#dce6f5'>Számlázás &middot; Készletnyilvántartás "
        "&middot; Pénzügy és folyószámla</div>");
    Image1->setStyleSheet(
        "background: qlineargradient(x1:0, y1:0, x2:1, y2:1, stop:0 #1d3f72, stop:1 #4f86c6);");
    picture->addWidget(Image1, 0, 0);
    L_TESZT = ui::named(new QLabel("TESZT", Panel2), "L_TESZT");
    L_TESZT->setStyleSheet("font-size:72pt;font-weight:bold;color:cyan;background:transparent;");
    L_TESZT->setContentsMargins(16, 0, 0, 8);
    L_TESZT->hide();
    picture->addWidget(L_TESZT, 0, 0, Qt::AlignLeft | Qt::AlignBottom);
    b_keprejt = ui::named(new QPushButton("X", Panel2), "b_keprejt");
    b_keprejt->setFixedSize(24, 24);
    ui::setHint(b_keprejt, "Kép elrejtés");
    picture->addWidget(b_keprejt, 0, 0, Qt::AlignRight | Qt::AlignTop);
    column->addWidget(Panel2);

    setCentralWidget(central);
    // The form is as large as what it shows.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

Tzeribmainfm::~Tzeribmainfm() = default;

void Tzeribmainfm::FormCreate() {
    ui::onClick(b_keprejt, [this](QObject*) { b_keprejtClick(); });
    ui::onClick(l_verzio, [this](QObject*) { l_verzioClick(); });
}

void Tzeribmainfm::TakeSplash(std::unique_ptr<QWidget> splash) {
    splash_ = std::move(splash);
}

void Tzeribmainfm::vegeClick() {
    // While the start-up runs the window is still being shown and a close would be lost, so
    // the end waits for the start-up's end; a dialog of the start-up that waits for the user
    // is ended by the close as any other.
    if (startingUp_ && !QApplication::activeModalWidget()) {
        endAfterStartUp_ = true;
        return;
    }
    close();
}

void Tzeribmainfm::b_keprejtClick() {
    Panel2->hide();
    ui::setHint(l_verzio, "Kép mutatás");
}

void Tzeribmainfm::l_verzioClick() {
    Panel2->show();
    ui::setHint(l_verzio, "");
}

void Tzeribmainfm::FormShow() {
    // The start-up runs once, at the first showing; a later showing (restored from the task
    // bar) is no new start.
    if (started_) return;
    started_ = true;
    startingUp_ = true;
    std::exception_ptr failure;
    try {
        startUp();
    } catch (const SilentAbort&) {
        // Once the program was told to end, a question of the rest of the sequence stops that
        // rest; the start-up itself has done its work.
        if (!programEnded()) failure = std::current_exception();
    } catch (...) {
        failure = std::current_exception();
    }
    startingUp_ = false;
    // A failure's box waits for the user; an end asked for meanwhile closes it at once.
    if (failure) failStartUp(failure);
    if (endAfterStartUp_ && !startupFailed_) close();
}

void Tzeribmainfm::startUp() {
    Td& td = td_;
    td.SchemaPatchLines.clear();
    // Thousands grouped with a blank; dates are "yyyy.mm.dd" on every screen already.
    text::setNumberFormat(text::workstationNumberFormat());
    td.ProgramVersion = ui::utf8(l_verzio->text());

    // The start folder keeps its letter case: on this platform another case names another
    // folder.
    const std::filesystem::path folder = std::filesystem::current_path();
    td.StartFolder = AddTrailingBackslash(folder.string());
    readConfiguration(td, folder);
    if (auto* item = controlOfForm<QAction>("cikktorzsfm", "fogyaslatszik"))
        ui::setChecked(item, td.ShowConsumption);

    td.PrepareConnections();
    L_TESZT->setVisible(td.DbAlias.find("TESZT") != std::string::npos ||
                        td.DatabasePath.find("TESZT") != std::string::npos);
    if (td.HidePicture) b_keprejtClick();

    td.db1.connect();
    l_database->setText(ui::qs(td.DatabasePath));
    td.SettleWorkingYear();
    setCaption("Zerib 5 * Számlázó és készletnyilvántartó rendszer * " + td.WorkingYear);
    td.PriceEditRight = td.CegValue("ARJOG");
    const std::string company = td.CegValue("KOD");
    if (td.HandlingCostArticle.empty() && company == "ULMB") td.HandlingCostArticle = "10000010";
    splash_.reset();
    Panel3->setVisible(td.ShowQuickButtons);
    if (td.QuoteWithPictures.empty())
        td.QuoteWithPictures =
            company == "DROVIK" || company == "QUNDAR" || company == "TOSKELD" ? "I" : "N";
    if (td.QuoteWithDescriptions.empty())
        td.QuoteWithDescriptions = company == "QUNDAR" || company == "TOSKELD" ? "I" : "N";

    logIn();
    td.RefineFlagsAtLogin();
    if (Steps.ApplyAllMenuRights) Steps.ApplyAllMenuRights();
    auto* retail = ui::findControl<QAction>(this, "kiskerszamla");
    td.RetailInvoiceAllowed = retail && retail->isVisible();
    td.RefineTableFlags();
    if (Steps.RunSchemaPatches) Steps.RunSchemaPatches();
    try {
        core::SwitchOnStockTriggersOfBrokenClosing(td);
    } catch (...) {
        // The stock is counted wrong until a user with the right starts the program.
        core::ReportException(nullptr, std::current_exception());
    }

    // Unattended: the rest of the sequence still runs, but nothing waits for the user any
    // more and the message loop ends at once.
    if (UnattendedRun && EndProgram) EndProgram();

    if (company == "DROVIK") {
        if (auto* b = ui::findControl<QAbstractButton>(this, "b_ujkiskerszamla"))
            b->setText("Új C+C számla");
        if (retail) retail->setText("C+C számla");
        if (auto* item = ui::findControl<QAction>(this, "kiskervevovisszaru"))
            item->setText("C+C számla visszáru");
        if (auto* b = ui::findControl<QAbstractButton>(this, "b_ujnyugta")) b->hide();
    }
    td.SettleCashDeskPerUser();
    // Nobody is there to look at the details in an unattended run; the question would only
    // stop the run as a failure.
    if (td.UserRights.find('W') != std::string::npos && !UnattendedRun)
        askAboutPendingOnlineInvoices();
}

void Tzeribmainfm::logIn() {
    Td& td = td_;
    td.UserCashDesk.clear();
    if (td.LoginMode == "NONE" || UnattendedRun || !Steps.ShowLogin)
        takeBuiltInSessionUser(td);
    else if (!Steps.ShowLogin())
        throw std::runtime_error(kLoginRefused);
}

void Tzeribmainfm::KijelentkezesClick() {
    if (!Steps.ShowLogin) return;
    // The next user works in none of the windows the previous one opened: each closes as its
    // own close would, and one kept open (its edits not to be dropped) keeps the session.
    if (!ui::closeWindowsBesides(this)) return;
    while (!Steps.ShowLogin()) {
        if (AskChoice("Kilép a programból?") == 0) {
            close();
            return;
        }
    }
    if (Steps.ApplyAllMenuRights) Steps.ApplyAllMenuRights();
    td_.ArticleTableAccess = TableAccessLevel(td_, "ARU");
}

void Tzeribmainfm::SajatjelszoClick() {
    if (Steps.ChangeOwnPassword) Steps.ChangeOwnPassword();
}

void Tzeribmainfm::askAboutPendingOnlineInvoices() {
    if (!Steps.PendingOnlineInvoices) return;
    const std::string summary = Steps.PendingOnlineInvoices(TodayText());
    if (summary.empty()) return;
    if (AskChoice(summary + "\r" + "Kiváncsi a részletekre?") == 0 && Steps.OpenOnlineInvoiceList)
        Steps.OpenOnlineInvoiceList();
}

void Tzeribmainfm::failStartUp(std::exception_ptr error) {
    startupFailed_ = true;
    splash_.reset();
    if (messageOf(error) == kLoginRefused) {
        ui::dialogs().showMessage(kLoginRefused);
    } else {
        const std::string file = reportFailure(td_, error);
        ui::dialogs().showError(
            "A program indítása nem sikerült." +
            (file.empty() ? std::string() : "\rRészletek az ERROR fájlban.\r" + file));
    }
    close();
}

void Tzeribmainfm::FormClose(ui::CloseAction&) {
    EndSession(td_);
    if (EndProgram) EndProgram();
}

void endProgramOnSignals(ui::Application& app, Tzeribmainfm& mainForm) {
    db::leaveEndSignalsToProgram();
    app.catchEndSignals();
    QObject::connect(&app, &ui::Application::endRequested, &mainForm,
                     [&mainForm] { mainForm.vegeClick(); });
}

}  // namespace zerib::core
