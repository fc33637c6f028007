#pragma once

#include <functional>
#include <memory>
#include <string>

#include "core/ui/mainmenuui.h"
#include "platform/ui/form.h"

class QAction;
class QLabel;
class QObject;
class QMenuBar;
class QPushButton;
class QWidget;

namespace zerib::ui {
class Application;
}  // namespace zerib::ui

namespace zerib::report {
class Report;
class ReportPreview;
class ReportPrinter;
}  // namespace zerib::report

// The main form: the program's one permanent window. Its first showing runs the start-up of
// the whole system (configuration, connection, own company, login, rights, schema patches,
// feature visibility); closing it ends the session and the program.
namespace zerib::core {

class Td;

// What the start-up calls of the units that install themselves when the program starts.
// Each may be missing: without a login dialog every run takes the built-in session user (as
// the configuration's WPWD=NONE does), and the other steps do nothing.
struct StartupSteps {
    // The login dialog; true for a valid login.
    std::function<bool()> ShowLogin;
    // The login dialog in its mode that changes the user's own password.
    std::function<void()> ChangeOwnPassword;
    // The menu rights of the main menu and of the forms made at start, with the visibility
    // of the items whose features are missing.
    std::function<void()> ApplyAllMenuRights;
    // The patch file "updates.sql" of the current folder, then the configuration's SET lines.
    std::function<void()> RunSchemaPatches;
    // The online-invoice reporting: the summary of the invoice files not settled before the
    // date (empty when there are none), and its list, opened as its menu item opens it.
    std::function<std::string(const std::string& date)> PendingOnlineInvoices;
    std::function<void()> OpenOnlineInvoiceList;
};

// What the menu handlers call of units that install themselves later. Each may be missing:
// the document buttons then do nothing, the program update opens its form.
struct MenuServices {
    // A fresh document in the entry form, shown modally: type, base type, control module.
    std::function<void(const std::string& docType, const std::string& baseType,
                       const std::string& controlModule)>
        StartDocumentEntry;
    // The program update over the network with the version text and the own company; the
    // offered version ("0" if none) when it ran to its end, newer or not; empty when it stopped.
    std::function<std::string(const std::string& version)> RunProgramUpdate;
};

class Tzeribmainfm : public ui::Form {
    Q_OBJECT
  public:
    explicit Tzeribmainfm(Td& td);
    ~Tzeribmainfm() override;

    // Set by the main block before the form is first shown.
    bool UnattendedRun = false;  // the command line had an argument
    StartupSteps Steps;
    MenuServices Services;
    // Ends the program: the application terminates. Called when the main form closes and,
    // in an unattended run, once the start-up has done its work.
    std::function<void()> EndProgram;
    // The splash form, freed once the database is open.
    void TakeSplash(std::unique_ptr<QWidget> splash);

    // The start-up failed (or the login was refused) and the form closed.
    bool StartupFailed() const { return startupFailed_; }

    // "Vége": closes the main form, which ends the program.
    void vegeClick();
    // The picture panel hidden, and shown again by a click on the version label.
    void b_keprejtClick();
    void l_verzioClick();
    // "Kijelentkezés / bejelentkezés": the windows of the user logged in so far close (none
    // refusing), then another user logs in; the program ends when nobody does and the user
    // chooses to leave.
    void KijelentkezesClick();
    // "Saját jelszó megváltoztatása".
    void SajatjelszoClick();

    // The handler of a main-menu item, as a click on it: sender is the clicked item (or the
    // quick button), whose caption the opened form may take.
    void MenuItemClick(const MainMenuEntry& item, QObject* sender);
    // The same by the item's component name; an unknown name is a programming error.
    void MenuItemClick(std::string_view itemName, QObject* sender = nullptr);
    // The opening protocol of an item that opens a form: made on first use, the rights of
    // its own menu, its mode fields, its caption, shown. The form, or nullptr when the item
    // opens none.
    ui::Form* OpenItemForm(const MainMenuEntry& item, QObject* sender);

  protected:
    void FormCreate() override;
    void FormShow() override;
    void FormClose(ui::CloseAction& action) override;

  private:
    void startUp();
    void logIn();
    void askAboutPendingOnlineInvoices();
    void failStartUp(std::exception_ptr error);
    void buildQuickButtons();
    void runSpecialHandler(const MainMenuEntry& item, QObject* sender);
    QAction* menuItem(std::string_view name) const;

    QMenuBar* mm;
    QWidget* Panel1;
    QLabel* l_database;
    QLabel* l_verzio;
    QWidget* Panel3;
    QWidget* Panel2;
    QLabel* Image1;
    QLabel* L_TESZT;
    QPushButton* b_keprejt;

    Td& td_;
    std::unique_ptr<QWidget> splash_;
    // The empty layout whose preview window opens saved lists ("Korábbi lista").
    std::unique_ptr<report::Report> QR_NIL;
    std::unique_ptr<report::ReportPrinter> QR_NILprinter_;
    std::unique_ptr<report::ReportPreview> QR_NILpreview_;
    bool started_ = false;
    bool startupFailed_ = false;
    // The start-up sequence is running; an end asked for meanwhile waits for its end.
    bool startingUp_ = false;
    bool endAfterStartUp_ = false;
};

// From now on SIGTERM and SIGINT (a desktop logout, a service manager, Ctrl+C) end the program
// as "Vége" does, whatever question, message or modal form is open: each closes with the
// answer an unattended run gives, the session row gets its logout time, the work tables go and
// the connections close.
void endProgramOnSignals(ui::Application& app, Tzeribmainfm& mainForm);

}  // namespace zerib::core
