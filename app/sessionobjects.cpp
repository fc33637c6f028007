/*
 * Wires a session together in one pass. Form classes are first entered under text names, which
 * creates no form here, then the main data module is built, and after it the long-lived forms and
 * the two other data modules in a fixed sequence. In between, functions of the subsystems are hung
 * on the main form's steps and services, so that the form can call code it does not know itself.
 * Those functions run later and hold the data module and the forms by reference, so the objects
 * made here must stay in place until the message loop has ended.
 */
#include "sessionobjects.h"

#include <QCoreApplication>

#include <filesystem>

#include "core/schemapatch.h"
#include "core/ui/Passwordfm.h"
#include "core/ui/antifoglalfm.h"
#include "core/ui/docentryui.h"
#include "core/ui/evzarasfm.h"
#include "core/ui/formcatalog.h"
#include "core/ui/getdatumfm.h"
#include "core/ui/juzerfm.h"
#include "core/ui/juzermostfm.h"
#include "core/ui/menujogfm.h"
#include "core/ui/menujogui.h"
#include "core/ui/nevjegyfm.h"
#include "core/ui/sorszamellfm.h"
#include "core/ui/szotarinditfm.h"
#include "core/ui/takaritfm.h"
#include "core/ui/telefoniafm.h"
#include "core/ui/tobsafm.h"
#include "documents/ui/alapbizfm.h"
#include "documents/ui/bizfelfm.h"
#include "documents/ui/elolegvisszafm.h"
#include "documents/ui/forgvegfm.h"
#include "documents/ui/gyszfm.h"
#include "documents/ui/helyesbitofm.h"
#include "documents/ui/helyesbitoinditfm.h"
#include "documents/ui/memoeditfm.h"
#include "documents/ui/osszevezetfm.h"
#include "documents/ui/recordeditor.h"
#include "documents/ui/sorozatfm.h"
#include "documents/ui/szbrkorrfm.h"
#include "documents/ui/velolegfm.h"
#include "documents/ui/visszajarofm.h"
#include "documents/ui/visszaru2fm.h"
#include "documents/ui/vszallevfm.h"
#include "documents/ui/vszamlafm.h"
#include "exchange/edi.h"
#include "exchange/partnerexport.h"
#include "exchange/ui/adatkuldesfm.h"
#include "exchange/ui/beratadfm.h"
#include "exchange/ui/edifm.h"
#include "exchange/ui/ftpkuldfm.h"
#include "exchange/ui/ftpprocfm.h"
#include "exchange/ui/exchangeregistration.h"
#include "exchange/ui/ntaxfm.h"
#include "exchange/ui/qexportfm.h"
#include "exchange/ui/torzsimportfm.h"
#include "exchange/ui/readzeribfm.h"
#include "exchange/ui/weblistagfm.h"
#include "finance/ui/bankfelfm.h"
#include "finance/ui/cashvoucherprinting.h"
#include "finance/ui/egyenleg2fm.h"
#include "finance/ui/hitelkeretfm.h"
#include "finance/ui/kkamatfm.h"
#include "finance/ui/egyenlegkozlofm.h"
#include "finance/ui/fizfelfm.h"
#include "finance/ui/ktgszamlafm.h"
#include "finance/ui/ptfelfm.h"
#include "finance/ui/ppegyenlegfm.h"
#include "finance/ui/kompfm.h"
#include "finance/ui/komplevelfm.h"
#include "finance/ui/ktgszamlafm.h"
#include "finance/ui/pbegyenlegfm.h"
#include "finance/ui/pleirfm.h"
#include "finance/ui/ppegyenlegfm.h"
#include "finance/ui/ptfelfm.h"
#include "finance/ui/pzarfm.h"
#include "finance/ui/szamlavalasztfm.h"
#include "finance/ui/tagifm.h"
#include "finance/ui/szrendezfm.h"
#include "finance/ui/patlagfm.h"
#include "finance/ui/pegyenlegfm.h"
#include "finance/ui/penztarlifm.h"
#include "finance/ui/ktgfixfm.h"
#include "finance/ui/szamlanaplofm.h"
#include "masterdata/ui/arbeofm.h"
#include "masterdata/ui/arfm.h"
#include "masterdata/ui/arszorozfm.h"
#include "masterdata/ui/artorzsfm.h"
#include "masterdata/ui/arulistafm.h"
#include "masterdata/ui/arutorolfm.h"
#include "masterdata/ui/cikktorzsfm.h"
#include "masterdata/ui/hozzaadfm.h"
#include "masterdata/ui/kepnezfm.h"
#include "masterdata/ui/keresfm.h"
#include "masterdata/ui/qr_vcsopengform.h"
#include "masterdata/ui/tavoliktfm.h"
#include "masterdata/ui/torzs_acsop1fm.h"
#include "masterdata/ui/torzs_arfm.h"
#include "masterdata/ui/torzsbrindelfm.h"
#include "masterdata/ui/torzsfm.h"
#include "masterdata/ui/ugyfelfm.h"
#include "masterdata/ui/ugyfellistafm.h"
#include "masterdata/ui/ugyfeltorzsfm.h"
#include "orders/ui/bevetfm.h"
#include "orders/ui/szrendbeofm.h"
#include "orders/ui/szrendfm.h"
#include "orders/ui/szrendgen2fm.h"
#include "orders/ui/szrendgenfm.h"
#include "orders/ui/varajanlfm.h"
#include "orders/ui/bevetfm.h"
#include "orders/ui/forgktgfm.h"
#include "orders/ui/orderedfm.h"
#include "orders/ui/szrendfm.h"
#include "orders/ui/szrendgenfm.h"
#include "orders/ui/varajanlfm.h"
#include "orders/ui/vrendfm.h"
#include "orders/ui/vvisszarufm.h"
#include "orders/ui/megjott3fm.h"
#include "orders/ui/megrendelnifm.h"
#include "orders/ui/utvonalfm.h"
#include "pendingform.h"
#include "platform/ui/application.h"
#include "printing/ui/matrixfm.h"
#include "printing/ui/printingregistration.h"
#include "printing/ui/printpldfm.h"
#include "querybuilder/ui/brindel5fm.h"
#include "reports/ui/bonuszfm.h"
#include "reports/ui/bizossz2fm.h"
#include "reports/ui/bizoraktfm.h"
#include "reports/ui/ertjelfm.h"
#include "reports/ui/kvtdijfm.h"
#include "reports/ui/naplofm.h"
#include "reports/ui/eveseladasfm.h"
#include "reports/ui/iocertfm.h"
#include "reports/ui/nyomoz_ujfm.h"
#include "reports/ui/salesfm.h"
#include "reports/ui/minkeszletfm.h"
#include "reports/ui/nehezenfm.h"
#include "reports/ui/rkeszlistafm.h"
#include "reports/ui/tarres4fm.h"
#include "reports/ui/tervfm.h"
#include "reports/ui/premiumfm.h"
#include "reports/ui/ugynokforgfm.h"
#include "reports/ui/elabefm.h"
#include "reports/ui/nagyvevofm.h"
#include "reports/ui/nemvevofm.h"
#include "reports/ui/forgsebfm.h"
#include "reports/ui/arresfm.h"
#include "stock/stockregistration.h"
#include "stock/ui/cmerleghavifm.h"
#include "stock/ui/egyebfm.h"
#include "stock/ui/fifofm.h"
#include "stock/ui/kartonfm.h"
#include "stock/ui/keszgenfm.h"
#include "stock/ui/kitarbetarfm.h"
#include "stock/ui/kkeszletfm.h"
#include "stock/ui/lelellfm.h"
#include "stock/ui/lelfelfm.h"
#include "stock/ui/lelkiertfm.h"
#include "stock/ui/lelujrafm.h"
#include "stock/ui/leluresfm.h"
#include "stock/ui/qr_arulistainstall.h"
#include "stock/ui/rkeszgenfm.h"
#include "stock/ui/rkozifm.h"
#include "taxreporting/navnaplo.h"
#include "taxreporting/navonline.h"
#include "taxreporting/taxreportingregistration.h"
#include "taxreporting/ui/afalistafm.h"
#include "taxreporting/ui/ekaerfm.h"
#include "taxreporting/ui/intrastatfm.h"
#include "taxreporting/ui/navinfofm.h"
#include "taxreporting/ui/navonlinefm.h"
#include "taxreporting/ui/xmlbe2fm.h"

namespace zerib::app {

// Call it once for a given set of modules. A second emplace would destroy the module already
// there, while the forms and the stored lambdas still refer to it. The main form comes back
// unshown, which leaves the caller time to install the error handler and the unattended dialogs
// before the start-up runs.
core::Tzeribmainfm& createSessionObjects(DataModules& modules) {
    // The registry's get makes a form of the given type, passing on the arguments, and answers a
    // reference to it. Most calls below ignore that reference, because what counts is that the
    // form is made at this place in the order.
    ui::FormRegistry& forms = ui::forms();
    // The forms the menu opens whose units are in; the rest open as stand-ins.
    core::RegisterFormClass<core::Tmenujogfm>("Tmenujogfm");
    // The text and the class are two separate arguments, so the compiler does not notice when they
    // disagree. Copy the spelling exactly, upper and lower case included, since the class names
    // here follow no single pattern: compare Tlelellfm with TLelkiertfm.
    core::RegisterFormClass<core::Tjuzerfm>("Tjuzerfm");
    core::RegisterFormClass<core::Tjuzermostfm>("Tjuzermostfm");
    core::RegisterFormClass<core::Tsorszamellfm>("Tsorszamellfm");
    core::RegisterFormClass<core::Tantifoglalfm>("Tantifoglalfm");
    core::RegisterFormClass<core::Tnevjegyfm>("Tnevjegyfm");
    core::RegisterFormClass<core::Ttakaritfm>("Ttakaritfm");
    core::RegisterFormClass<core::Tevzarasfm>("Tevzarasfm");
    core::RegisterFormClass<core::Ttelefoniafm>("Ttelefoniafm");
    core::RegisterFormClass<core::Ttobsafm>("Ttobsafm");
    core::RegisterFormClass<core::Tszotarinditfm>("Tszotarinditfm");
    // Each of these calls leaves the details of registration to its own subsystem. They take no
    // data module, and modules.d is still empty here, so a registration added to this part must
    // not count on a main data module or a database connection.
    masterdata::RegisterCodeTableEditor();
    masterdata::RegisterCustomerMaster();
    masterdata::RegisterArticleGroupEditor();
    masterdata::RegisterPriceTableEditor();
    masterdata::RegisterCustomerDiscountList();
    masterdata::RegisterCustomerLists();
    masterdata::RegisterCustomerForm();
    stock::RegisterStockServices();
    taxreporting::RegisterOnlineInvoiceServices();
    taxreporting::RegisterEkaerForm();
    taxreporting::RegisterIntrastatForm();
    exchange::RegisterBookkeepingExportForm();
    exchange::RegisterSiteSendForm();
    exchange::RegisterSiteReceiveForm();
    exchange::RegisterWageHandoverForm();
    exchange::RegisterDatabaseUploadForm();
    taxreporting::RegisterAfalistaForm();
    // Registration alone: no instance of this form is made further down, unlike TPegyenlegFm,
    // whose name differs by a single letter.
    core::RegisterFormClass<finance::TPPegyenlegFM>("TPPegyenlegFM");
    // Of the stock forms in this run, Tkartonfm, Tkkeszletfm, Tkeszgenfm and TLelujrafm are also
    // made at start, further down. The others stay as registered classes when this function
    // returns.
    core::RegisterFormClass<stock::Tcmerleghavifm>("Tcmerleghavifm");
    core::RegisterFormClass<stock::Tkartonfm>("Tkartonfm");
    core::RegisterFormClass<stock::Tkkeszletfm>("Tkkeszletfm");
    core::RegisterFormClass<stock::Tkitarbetarfm>("Tkitarbetarfm");
    core::RegisterFormClass<stock::Tegyebfm>("Tegyebfm");
    core::RegisterFormClass<stock::Tfifofm>("Tfifofm");
    core::RegisterFormClass<stock::Tkeszgenfm>("Tkeszgenfm");
    core::RegisterFormClass<stock::Tleluresfm>("Tleluresfm");
    core::RegisterFormClass<stock::Tlelfelfm>("Tlelfelfm");
    core::RegisterFormClass<stock::Tlelellfm>("Tlelellfm");
    core::RegisterFormClass<stock::TLelkiertfm>("TLelkiertfm");
    core::RegisterFormClass<stock::TLelujrafm>("TLelujrafm");
    core::RegisterFormClass<stock::Trkozifm>("Trkozifm");
    // Tcikktorzsfm, Tartorzsfm and Thozzaadfm are made at start as well. The other four master
    // data classes of this run are just registered here.
    core::RegisterFormClass<masterdata::Tarbeofm>("Tarbeofm");
    core::RegisterFormClass<masterdata::Tcikktorzsfm>("Tcikktorzsfm");
    core::RegisterFormClass<masterdata::Tartorzsfm>("Tartorzsfm");
    core::RegisterFormClass<masterdata::Tarfm>("Tarfm");
    core::RegisterFormClass<masterdata::Tarutorolfm>("Tarutorolfm");
    core::RegisterFormClass<masterdata::Tarulistafm>("Tarulistafm");
    core::RegisterFormClass<masterdata::Thozzaadfm>("Thozzaadfm");
    core::RegisterFormClass<printing::Tmatrixfm>("Tmatrixfm");
    // Every new document is entered in the documents' entry form.
    core::RegisterFormClass<documents::Tbizfelfm>("Tbizfelfm");
    // These two sales document forms are registered but not made here, while Tbizfelfm, registered
    // just above, is among the first forms created.
    core::RegisterFormClass<documents::Tvszamlafm>("Tvszamlafm");
    core::RegisterFormClass<documents::Tvszallevfm>("Tvszallevfm");
    // None of the order forms in this run is made at start. The one order form that is,
    // Tszrendbeofm, has its registration further down, right beside its creation.
    core::RegisterFormClass<orders::Tvrendfm>("Tvrendfm");
    core::RegisterFormClass<orders::Tszrendfm>("Tszrendfm");
    core::RegisterFormClass<orders::Tszrendgenfm>("Tszrendgenfm");
    core::RegisterFormClass<orders::Torderedfm>("Torderedfm");
    core::RegisterFormClass<orders::Tszrendgen2fm>("Tszrendgen2fm");
    core::RegisterFormClass<orders::Tvarajanlfm>("Tvarajanlfm");
    core::RegisterFormClass<orders::Tbevetfm>("Tbevetfm");
    core::RegisterFormClass<orders::Tforgktgfm>("Tforgktgfm");
    core::RegisterFormClass<orders::Tvvisszarufm>("Tvvisszarufm");
    core::RegisterFormClass<orders::Tutvonalfm>("Tutvonalfm");
    core::RegisterFormClass<orders::Tmegjott3fm>("Tmegjott3fm");
    core::RegisterFormClass<orders::Tmegrendelnifm>("Tmegrendelnifm");
    core::RegisterFormClass<finance::Tbankfelfm>("Tbankfelfm");
    // Seven of these twelve document forms are created below, some before the document data module
    // exists and some after it. Moving a creation across that point changes what the form's
    // constructor can rely on, so check the constructor first.
    core::RegisterFormClass<documents::Tvelolegfm>("Tvelolegfm");
    core::RegisterFormClass<documents::Telolegvisszafm>("Telolegvisszafm");
    core::RegisterFormClass<documents::Tforgvegfm>("Tforgvegfm");
    core::RegisterFormClass<documents::Tmemoeditfm>("Tmemoeditfm");
    core::RegisterFormClass<documents::Tvisszajarofm>("Tvisszajarofm");
    core::RegisterFormClass<documents::TGySzfm>("TGySzfm");
    core::RegisterFormClass<documents::Thelyesbitofm>("Thelyesbitofm");
    core::RegisterFormClass<documents::Thelyesbitoinditfm>("Thelyesbitoinditfm");
    core::RegisterFormClass<documents::Tvisszaru2fm>("Tvisszaru2fm");
    core::RegisterFormClass<documents::Tsorozatfm>("Tsorozatfm");
    core::RegisterFormClass<documents::Tosszevezetfm>("Tosszevezetfm");
    core::RegisterFormClass<documents::TSzbrkorrfm>("TSzbrkorrfm");
    // The core's and master data's record editors are the documents subsystem's.
    documents::RegisterRecordEditor();
    // The main data module exists before the main form that is handed it; nothing of it
    // is used before the form's first showing.
    core::Td& td = modules.d.emplace();
    // The article lists' dot-matrix labels go through the dot-matrix form.
    printing::InstallArticleListPrinting(td);
    stock::InstallArticleListLayouts(td);
    // The reference is kept because the steps and services below are set on this very object, and
    // several lambdas capture it. It stays valid as long as the registry keeps the form.
    auto& mainForm = forms.get<core::Tzeribmainfm>(td);
    // From here on the sequence of the get calls is the order of creation. A form whose
    // constructor looks for another form can find just those made above it, so do not sort these
    // lines or group them by subsystem.
    forms.get<masterdata::Tcikktorzsfm>(td);
    forms.get<masterdata::Tugyfeltorzsfm>(td);
    forms.get<documents::Tbizfelfm>(td);
    forms.get<masterdata::Tkeresfm>(td);
    // The name is a template argument, so each text gives a class of its own and two pending forms
    // cannot be mixed up by type. FormName copies the text with its closing zero: "rkeszletfm" has
    // ten letters, so N is 11.
    forms.get<PendingForm<"rkeszletfm">>();
    // The finance data module TP joins here; from now on the core's open balance is its.
    finance::RegisterOpenBalance(modules.p.emplace(td));
    // The print dialog's cash vouchers print on finance's layouts from now on.
    finance::InstallCashVoucherPrinting(td);
    // Kept as a reference for the two login steps and for the database switch hook. One form
    // serves them all, so any state it holds is shared between a login and a password change.
    auto& passwordForm = forms.get<core::TPasswordFM>(td);
    // The same lambda is stored in two places: as a step of the main form and as the password
    // form's action after a database switch. The copies hold references to the same data module
    // and main form, so both paths set the rights of the same menu.
    const auto applyAllMenuRights = [&td, &mainForm] { core::ApplyAllMenuRights(td, mainForm); };
    // The flag picks the form's mode: false asks for a login and hands its answer back to the main
    // form, true lets the user change the password. The second hook drops the return value, so the
    // main form does not learn how the change ended.
    mainForm.Steps.ShowLogin = [&passwordForm] { return passwordForm.ShowLogin(false); };
    mainForm.Steps.ChangeOwnPassword = [&passwordForm] { passwordForm.ShowLogin(true); };
    mainForm.Steps.ApplyAllMenuRights = applyAllMenuRights;
    // Adapts the core function to the three texts the main form supplies. The empty text and the
    // empty braces fill parameters the main form has no value for, so an entry started this way
    // begins without them.
    mainForm.Services.StartDocumentEntry = [&td](const std::string& docType,
                                                 const std::string& baseType,
                                                 const std::string& controlModule) {
        // The core function needs a text to work with here, but nobody reads it afterwards. A
        // caller of this service therefore gets no word of how the entry went.
        std::string result;
        core::StartDocumentEntry(td, docType, "", baseType, controlModule, {}, result);
    };
    // The path of the running program is read now, once, and handed over together with the
    // function that restarts it. Qt can tell this path only when the application object exists, so
    // the caller must build that before calling this function.
    exchange::InstallProgramUpdate(
        mainForm, td,
        {QCoreApplication::applicationFilePath().toStdString(), exchange::RestartWithSameArguments});
    // The folder is asked for when the step runs, not when it is set. If something changes the
    // working directory in between, the patches are looked for in the new place.
    mainForm.Steps.RunSchemaPatches = [&td] {
        core::RunSchemaPatches(td, std::filesystem::current_path());
    };
    taxreporting::AddOnlineReportJournal(td);
    // Each call asks the tax reporting code anew for the given date, so the answer reflects the
    // state at the moment of the question and not at start.
    mainForm.Steps.PendingOnlineInvoices = [&td](const std::string& date) {
        return taxreporting::PendingSummaryForQuestion(td, date);
    };
    // Goes through the main form's own menu handler instead of opening the list directly, so the
    // list opens just as when the user picks the item. The text must match the item's name in the
    // menu; a renamed item shows up at run time, not when compiling.
    mainForm.Steps.OpenOnlineInvoiceList = [&mainForm] {
        mainForm.MenuItemClick("NAVonlinebekldttszmlk1");
    };
    // A switch of database can bring other users and other rights, so the menu is gone through
    // again with the same lambda the main form uses.
    passwordForm.AfterDatabaseSwitch = applyAllMenuRights;
    // Two things happen in this line: the export form is made in its turn, and the installer
    // receives it. Moving the line moves the form's creation too.
    exchange::InstallDataExport(forms.get<exchange::Tqexportfm>(td));
    exchange::RegisterPartnerExport();
    forms.get<documents::Tmemoeditfm>(td);
    forms.get<stock::Tkartonfm>(td);
    forms.get<stock::Tkkeszletfm>(td);
    // This form takes no data module, like the picture form Tkepnezfm below and the pending form
    // above. The other get calls in this function pass td.
    forms.get<core::TgetdatumFm>();
    forms.get<masterdata::Ttorzsfm>(td);
    forms.get<masterdata::Tartorzsfm>(td);
    forms.get<documents::Talapbizfm>(td);
    forms.get<documents::Tforgvegfm>(td);
    // The two lines do different work: the first ties the class to its text name, the second makes
    // the form. Either without the other compiles, so keep both when moving the pair.
    core::RegisterFormClass<finance::TPegyenlegFm>("TPegyenlegFm");
    forms.get<finance::TPegyenlegFm>(td);
    forms.get<masterdata::Tkepnezfm>();
    forms.get<documents::Thelyesbitofm>(td);
    core::RegisterFormClass<finance::ThitelkeretFm>("ThitelkeretFm");
    forms.get<finance::ThitelkeretFm>(td);
    // The document data module Td2 joins here.
    modules.d2.emplace(td);
    // Document forms made above this point, Tbizfelfm and Talapbizfm among them, were constructed
    // while modules.d2 was still empty. Their constructors must not use it; those of the forms
    // below may.
    core::RegisterFormClass<finance::TPzarFm>("TPzarFm");
    forms.get<finance::TPzarFm>(td);
    forms.get<printing::Tmatrixfm>(td);
    forms.get<documents::Tvisszaru2fm>(td);
    forms.get<documents::Thelyesbitoinditfm>(td);
    // The exchange subsystem registers the class under a name of its own choice; the form itself
    // is made in the next line.
    exchange::RegisterWebListForm();
    forms.get<exchange::TweblistaGFm>(td);
    forms.get<stock::Tkeszgenfm>(td);
    forms.get<documents::Tvisszajarofm>(td);
    forms.get<masterdata::Ttavoliktfm>(td);
    forms.get<masterdata::Tarszorozfm>(td);
    // The question dialog Tmsgfm comes next in the order; it is made anew for each question.
    forms.get<masterdata::Thozzaadfm>(td);
    forms.get<masterdata::Ttorzsbrindelfm>(td);
    // Of this run of report classes, Tbizossz2fm alone is made at start, right after the run.
    // Tnyomoz_ujfm, registered a little later, is the other report form created here.
    core::RegisterFormClass<reports::Tbizossz2fm>("Tbizossz2fm");
    core::RegisterFormClass<reports::Tsalesfm>("Tsalesfm");
    core::RegisterFormClass<reports::TBonuszFm>("TBonuszFm");
    core::RegisterFormClass<reports::Tertjelfm>("Tertjelfm");
    core::RegisterFormClass<reports::Tkvtdijfm>("Tkvtdijfm");
    core::RegisterFormClass<reports::Tnaplofm>("Tnaplofm");
    core::RegisterFormClass<reports::Tbizoraktfm>("Tbizoraktfm");
    core::RegisterFormClass<reports::Teveseladasfm>("Teveseladasfm");
    core::RegisterFormClass<reports::Tiocertfm>("Tiocertfm");
    core::RegisterFormClass<reports::Trkeszlistafm>("Trkeszlistafm");
    core::RegisterFormClass<reports::Tminkeszletfm>("Tminkeszletfm");
    core::RegisterFormClass<reports::Tnehezenfm>("Tnehezenfm");
    core::RegisterFormClass<reports::Tarres4fm>("Tarres4fm");
    core::RegisterFormClass<reports::TPremiumFm>("TPremiumFm");
    core::RegisterFormClass<reports::TugynokforgTfm>("TugynokforgTfm");
    core::RegisterFormClass<reports::Telabefm>("Telabefm");
    core::RegisterFormClass<reports::Tnagyvevofm>("Tnagyvevofm");
    core::RegisterFormClass<reports::Tnemvevofm>("Tnemvevofm");
    core::RegisterFormClass<reports::Ttervfm>("Ttervfm");
    core::RegisterFormClass<reports::Tforgsebfm>("Tforgsebfm");
    core::RegisterFormClass<reports::Tarresfm>("Tarresfm");
    forms.get<reports::Tbizossz2fm>(td);
    // Registered without an instance, though it stands among the creations.
    core::RegisterFormClass<querybuilder::Tbrindel5fm>("Tbrindel5fm");
    forms.get<documents::TGySzfm>(td);
    core::RegisterFormClass<reports::Tnyomoz_ujfm>("Tnyomoz_ujfm");
    forms.get<reports::Tnyomoz_ujfm>(td);
    forms.get<taxreporting::TXmlbe2Fm>(td);
    forms.get<masterdata::Ttorzs_acsop1fm>(td);
    exchange::RegisterEdiForm();
    forms.get<exchange::TEDIfm>(td);
    // A stored EDI invoice leaves its e-invoice file in the EDI folder from now on.
    exchange::RegisterEInvoiceWriter();
    // The partner-file lists read a partner's document pair through the import form.
    exchange::RegisterPartnerImport();
    core::RegisterFormClass<orders::Tszrendbeofm>("Tszrendbeofm");
    forms.get<orders::Tszrendbeofm>(td);
    forms.get<stock::Trkeszgenfm>(td);
    forms.get<finance::Tszamlavalasztfm>(td);
    // Ten finance classes are registered here, and Tptfelfm is the one created at start. The six
    // registered after it are not created in this function either.
    core::RegisterFormClass<finance::Tptfelfm>("Tptfelfm");
    core::RegisterFormClass<finance::TPBegyenlegFm>("TPBegyenlegFm");
    core::RegisterFormClass<finance::TpenztarliFm>("TpenztarliFm");
    core::RegisterFormClass<finance::TPatlagFm>("TPatlagFm");
    core::RegisterFormClass<finance::Tktgfixfm>("Tktgfixfm");
    core::RegisterFormClass<finance::Tszamlanaplofm>("Tszamlanaplofm");
    core::RegisterFormClass<finance::TKompFm>("TKompFm");
    core::RegisterFormClass<finance::TkomplevelFm>("TkomplevelFm");
    core::RegisterFormClass<finance::Tszrendezfm>("Tszrendezfm");
    core::RegisterFormClass<finance::Tpleirfm>("Tpleirfm");
    forms.get<finance::Tptfelfm>(td);
    core::RegisterFormClass<finance::TEgyenleg2FM>("TEgyenleg2FM");
    core::RegisterFormClass<finance::TFizfelFm>("TFizfelFm");
    core::RegisterFormClass<finance::TegyenlegkozloFm>("TegyenlegkozloFm");
    core::RegisterFormClass<finance::Tktgszamlafm>("Tktgszamlafm");
    core::RegisterFormClass<finance::Ttagifm>("Ttagifm");
    core::RegisterFormClass<finance::TKkamatFm>("TKkamatFm");
    forms.get<taxreporting::Tnavinfofm>(td);
    forms.get<taxreporting::Tnavonlinefm>(td);
    // Every stored document prints through this dialog, the store's print offer too.
    printing::InstallDocumentPrinting(forms.get<printing::Tprintpldfm>(td));
    // These three close the order of creation. A further long-lived form belongs after them,
    // unless a form above needs it, so that the places of the existing ones do not shift.
    forms.get<masterdata::Tugyfelfm>(td);
    forms.get<core::Ttobsafm>(td);
    forms.get<stock::TLelujrafm>(td);
    return mainForm;
}

}  // namespace zerib::app
