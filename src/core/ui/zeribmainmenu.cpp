// The main form's menu: the opening protocol every item follows, the quick buttons, and the
// handlers of the items that do more than open a form.
#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>

#include <optional>
#include <stdexcept>

#include "core/altproccodes.h"
#include "core/apphooks.h"
#include "core/dat.h"
#include "core/menujog.h"
#include "core/modefields.h"
#include "core/schemapatch.h"
#include "core/tableaccess.h"
#include "core/ui/codetablesui.h"
#include "core/ui/formcatalog.h"
#include "core/ui/menujogui.h"
#include "core/ui/zeribmainfm.h"
#include "core/usermessage.h"
#include "platform/db/statement.h"
#include "platform/report/report.h"
#include "platform/report/reportpreview.h"
#include "platform/report/reportprinter.h"
#include "platform/ui/application.h"
#include "platform/ui/controls.h"
#include "platform/ui/events.h"
#include "platform/ui/qtext.h"

namespace zerib::core {

namespace {

std::string withoutAmpersands(std::string caption) {
    std::erase(caption, '&');
    return caption;
}

// The caption the opened form takes: the clicked item's, or the entry's own when the item
// was run without a click.
std::string clickedCaption(const MainMenuEntry& item, QObject* sender) {
    return sender ? ui::senderCaption(sender) : withoutAmpersands(item.caption);
}

void setMode(ui::Form& form, std::string_view field, ModeValue value) {
    ModeFieldsOf(form).SetModeField(field, value);
}

std::string textMode(ui::Form& form, std::string_view field) {
    auto* fields = dynamic_cast<ModeFields*>(&form);
    return fields ? ModeText(*fields, field) : std::string();
}

// The form's own menu bar, when it has one ("almenu", or another name on a few forms).
QWidget* ownMenuOf(ui::Form& form) {
    return form.findChild<QMenuBar*>(QString(), Qt::FindDirectChildrenOnly);
}

void applyOwnMenuRights(Td& td, ui::Form& form, const char* rightsName) {
    if (!*rightsName) return;
    if (QWidget* menu = ownMenuOf(form)) ApplyMenuRights(td, rightsName, menu, ui::tag(&form));
}

// The mode fields of the item, in the order listed. "Type changed" compares with the
// document type the form had before this opening.
void applyModes(ui::Form& form, const MainMenuEntry& item, QObject* sender) {
    if (item.modes.empty()) return;
    ModeFields& fields = ModeFieldsOf(form);
    const std::string typeBefore = textMode(form, "DocTypeCode");
    std::string newType = typeBefore;
    for (const ModeSetting& mode : item.modes)
        if (mode.kind == ModeSetting::Kind::Text && std::string_view(mode.field) == "DocTypeCode")
            newType = mode.text;
    for (const ModeSetting& mode : item.modes) {
        switch (mode.kind) {
            case ModeSetting::Kind::Text:
                // The form's Tag is no field of its own: the customer and the supplier
                // account lists are one form told apart by it.
                if (std::string_view(mode.field) == "Tag")
                    ui::setTag(&form, std::stoi(mode.text));
                else
                    fields.SetModeField(mode.field, std::string(mode.text));
                break;
            case ModeSetting::Kind::Flag:
                fields.SetModeField(mode.field, mode.flag);
                break;
            case ModeSetting::Kind::TypeChanged:
                fields.SetModeField(mode.field, newType != typeBefore);
                break;
            case ModeSetting::Kind::ItemCaption:
                fields.SetModeField(mode.field, clickedCaption(item, sender));
                break;
        }
    }
}

// Steps 1-4 of the protocol: made on first use, the rights of its own menu, the mode
// fields, the caption.
ui::Form& prepareItemForm(Td& td, const MainMenuEntry& item, QObject* sender) {
    ui::Form& form = FormOfClass(td, item.opens);
    applyOwnMenuRights(td, form, item.rightsName);
    applyModes(form, item, sender);
    if (item.setsCaption) form.setCaption(clickedCaption(item, sender));
    return form;
}

void showItemForm(ui::Form& form, const MainMenuEntry& item) {
    if (item.show == ShowMode::Modal)
        form.showModal();
    else
        form.showNonModal();
}

// The display name of a table in the catalogue; empty without a row.
std::string tableTitle(Td& td, const std::string& table) {
    const std::optional<TableCatalogueRow> row = ReadTableCatalogue(td, table);
    return row ? row->title : std::string();
}

struct QuickButtonDef {
    const char* name;
    const char* caption;
    const char* hint;
    const char* item;  // the menu item whose handler it runs, or empty
};

constexpr QuickButtonDef kQuickButtons[] = {
    {"b_cikkek", "&Cikkek", "", "Cikkek"},
    {"b_szallitoszamla", "Száll. számlák", "Belföldi szállítói számla", "szallitoszamla"},
    {"b_raktarkozi", "Raktárközik", "", "raktarkozi"},
    {"b_vevorendeles", "Vevő  rend. komissió", "", "vevorendeles"},
    {"b_vevoszlev", "Vevő szállítólevelek", "", ""},
    {"b_nagykerszamlak", "Vevő számlák", "", "nagykerszamla"},
    {"b_ugyfel", "Ü&gyfelek", "", "Partnerek"},
    {"b_ujnagykerszamla", "Új számla", "", ""},
    {"b_ujkiskerszamla", "Új kisker számla", "", ""},
    {"b_ujnyugta", "Új nyugta", "", ""},
    {"b_foglalas", "Új foglalás", "", ""},
    {"b_bizossz", "Időszaki értékesítés lista", "", "Idoszakiertekesites"},
};

// The buttons that start a fresh document without opening a list.
struct NewDocumentButton {
    const char* name;
    const char* docType;
    const char* baseType;
    const char* controlModule;
};

constexpr NewDocumentButton kNewDocumentButtons[] = {
    {"b_ujnagykerszamla", "EBN", "EBN", "VNAGYKER"},
    {"b_ujkiskerszamla", "EBK", "EBK", "VKISKER"},
    {"b_ujnyugta", "EBY", "EBK", "VNYUGTA"},
    {"b_foglalas", "EBF", "EBF", "VRENDELES"},
};

}  // namespace

QAction* Tzeribmainfm::menuItem(std::string_view name) const {
    return ui::findControl<QAction>(this, name);
}

void Tzeribmainfm::buildQuickButtons() {
    auto* row = static_cast<QHBoxLayout*>(Panel3->layout());
    row->setContentsMargins(4, 4, 4, 4);
    for (const QuickButtonDef& def : kQuickButtons) {
        auto* button = new QPushButton(ui::qs(def.caption), Panel3);
        button->setObjectName(def.name);
        if (*def.hint) ui::setHint(button, def.hint);
        row->addWidget(button);
        const std::string item = def.item;
        if (!item.empty()) {
            // The handler runs as if its menu item was clicked, so the opened form takes
            // the item's caption.
            ui::onClick(button, [this, item](QObject*) { MenuItemClick(item, menuItem(item)); });
        }
    }
    // Bound straight to the handler of "szallitolevel": the button is the clicked item.
    ui::onClick(ui::findControl<QPushButton>(Panel3, "b_vevoszlev"),
                [this](QObject* sender) { MenuItemClick("szallitolevel", sender); });
    for (const NewDocumentButton& def : kNewDocumentButtons) {
        ui::onClick(ui::findControl<QPushButton>(Panel3, def.name), [this, def](QObject*) {
            if (Services.StartDocumentEntry)
                Services.StartDocumentEntry(def.docType, def.baseType, def.controlModule);
        });
    }
}

void Tzeribmainfm::MenuItemClick(std::string_view itemName, QObject* sender) {
    const MainMenuEntry* item = FindMainMenuEntry(itemName);
    if (!item) throw std::logic_error("No main menu item " + std::string(itemName));
    MenuItemClick(*item, sender);
}

void Tzeribmainfm::MenuItemClick(const MainMenuEntry& item, QObject* sender) {
    if (item.special != SpecialHandler::None) {
        runSpecialHandler(item, sender);
        return;
    }
    OpenItemForm(item, sender);
}

ui::Form* Tzeribmainfm::OpenItemForm(const MainMenuEntry& item, QObject* sender) {
    if (!*item.opens) return nullptr;
    ui::Form& form = prepareItemForm(td_, item, sender);
    showItemForm(form, item);
    return &form;
}

void Tzeribmainfm::runSpecialHandler(const MainMenuEntry& item, QObject* sender) {
    Td& td = td_;
    const std::string caption = clickedCaption(item, sender);
    switch (item.special) {
        case SpecialHandler::None:
            OpenItemForm(item, sender);
            return;
        case SpecialHandler::Articles: {
            const std::string level = TableAccessLevel(td, "ARU");
            if (level == "NONE") return;
            applyOwnMenuRights(td_, FormOfClass(td_, "Tarulistafm"), "arulistafm");
            ui::Form& master = FormOfClass(td_, "Tcikktorzsfm");
            setMode(master, "BrowseTable", std::string("ARU"));
            setMode(master, "ControlModule", std::string("ARU"));
            setMode(master, "KeyFieldCount", std::string("1"));
            setMode(master, "CallerCode", std::string());
            setMode(master, "StartKey", textMode(master, "SelectedCode"));
            setMode(master, "CachedUpdates", level == "FULL");
            setMode(master, "TitleText", caption);
            master.setCaption(caption);
            setMode(master, "SelectAllowed", false);
            setMode(master, "OpenedForAdding", false);
            setMode(master, "CustomerCode", std::string());
            setMode(master, "CustomerGroup", std::string());
            master.showNonModal();
            return;
        }
        case SpecialHandler::Prices: {
            const std::string level = TableAccessLevel(td, "AR");
            if (level == "NONE") return;
            ui::Form& prices = FormOfClass(td_, "Tartorzsfm");
            setMode(prices, "BrowseTable", std::string("AR"));
            setMode(prices, "TitleText", tableTitle(td, "AR"));
            setMode(prices, "ControlModule", std::string("AR"));
            setMode(prices, "KeyFieldCount", std::string("3"));
            setMode(prices, "ArticleCode", std::string());
            setMode(prices, "ActiveArticlesOnly", true);
            setMode(prices, "StartKey", textMode(prices, "LastKey"));
            setMode(prices, "CachedUpdates", level == "FULL");
            prices.showNonModal();
            return;
        }
        case SpecialHandler::Partners: {
            if (td.CegValue("KOD") != "VANTU") {
                ui::Form& customers = FormOfClass(td_, "Tugyfeltorzsfm");
                setMode(customers, "CallerCode", std::string());
                setMode(customers, "StartKey", textMode(customers, "SelectedCode"));
                // The form's sort field starts as "x" (no order chosen yet).
                const std::string sort = textMode(customers, "SortFieldName");
                if (sort.empty() || sort == "x")
                    setMode(customers, "SortFieldName", std::string("KOD"));
                setMode(customers, "SelectAllowed", false);
                customers.showNonModal();
            } else {
                const ui::Form* master = ExistingFormOfClass("Tugyfeltorzsfm");
                const std::string lastCode =
                    master ? textMode(const_cast<ui::Form&>(*master), "SelectedCode") : "";
                ui::Form& customers = FormOfClass(td_, "Tugyfelfm");
                setMode(customers, "KeyFieldCount", std::string("1"));
                setMode(customers, "FilterText", std::string());
                setMode(customers, "StartKey", lastCode);
                setMode(customers, "SelectAllowed", false);
                customers.showNonModal();
            }
            return;
        }
        case SpecialHandler::GroupPriceChanges: {
            ui::Form& form = prepareItemForm(td_, item, sender);
            if (TableAccessLevel(td, "AR") == "FULL") showItemForm(form, item);
            return;
        }
        case SpecialHandler::PriceImport:
            // Not even made for a user who may not change prices.
            if (TableAccessLevel(td, "AR") == "FULL") OpenItemForm(item, sender);
            return;
        case SpecialHandler::WebLists:
            if (td.CegValue("KOD") == "GASKELO") OpenItemForm(item, sender);
            return;
        case SpecialHandler::FinanceArticles:
            // A pick from the articles of finance, editable where the user may edit them.
            PickFromTable(td_, "ARU,PARU", {FinanceArticlesFilter, {}}, "", true, "", "");
            return;
        case SpecialHandler::SerialNumbers:
            MaintainTable(td_, "GYARISZAM", {}, "", 3, true, "");
            return;
        case SpecialHandler::StocktakingSheets: {
            ui::Form& form = prepareItemForm(td_, item, sender);
            AddStocktakingColumns(td);
            showItemForm(form, item);
            return;
        }
        case SpecialHandler::StocktakingResult:
        case SpecialHandler::StocktakingPosting: {
            // The list and the posting share one form: a visible one closes before it
            // returns in the other mode (the item's PostMode, modal for the posting).
            if (ui::Form* open = ExistingFormOfClass(item.opens); open && open->isVisible())
                open->close();
            OpenItemForm(item, sender);
            return;
        }
        case SpecialHandler::AuditExport:
            // The export follows the authority's data schema asked for from 2016 on.
            if (td.WorkingYear < "2016") {
                showUserMessage("A funkció a 2016. évől elérhető");
                return;
            }
            OpenItemForm(item, sender);
            return;
        case SpecialHandler::OnlineInvoices:
            if (td.NavOnlineOn) OpenItemForm(item, sender);
            return;
        case SpecialHandler::ProgramUpdate: {
            if (AskChoice("Keressünk program frissítéseket az interneten?") != 0) return;
            ui::Form& update = FormOfClass(td_, "TFTPprocfm");
            setMode(update, "WorkDir", td.StartFolder);
            if (!Services.RunProgramUpdate) {
                update.showNonModal();
                return;
            }
            const std::string info = Services.RunProgramUpdate(td.ProgramVersion);
            if (info.empty() || td.UpdateScriptCopyFolder.empty()) return;
            CopyDeliveredPatchFile(td.StartFolder, td.UpdateScriptCopyFolder);
            return;
        }
        case SpecialHandler::DatabaseUpload: {
            ui::Form& upload = prepareItemForm(td_, item, sender);
            // The company row keeps these scrambled; the upload form works with plain text.
            setMode(upload, "UploadHost", UnscrambleText(td.CegValue("FTPUHOST")));
            setMode(upload, "UploadUser", UnscrambleText(td.CegValue("FTPUUSERID")));
            setMode(upload, "UploadPassword", UnscrambleText(td.CegValue("FTPUPWDID")));
            setMode(upload, "UploadFolder", UnscrambleText(td.CegValue("FTPUFOLDER")));
            showItemForm(upload, item);
            return;
        }
        case SpecialHandler::PreviousList:
            // An empty layout: its preview window is where a saved list is opened.
            if (!QR_NIL) {
                QR_NIL = std::make_unique<report::Report>();
                QR_NILprinter_ = std::make_unique<report::ReportPrinter>(*QR_NIL);
                QR_NILpreview_ = std::make_unique<report::ReportPreview>(*QR_NIL, *QR_NILprinter_);
            }
            QR_NILpreview_->show(true);
            return;
        case SpecialHandler::About: {
            ui::Form& form = prepareItemForm(td_, item, sender);
            setMode(form, "VersionText", ui::utf8(l_verzio->text()));
            form.showModal();
            return;
        }
        case SpecialHandler::LogInAgain:
            KijelentkezesClick();
            return;
        case SpecialHandler::OwnPassword:
            SajatjelszoClick();
            return;
        case SpecialHandler::End:
            vegeClick();
            return;
    }
}

}  // namespace zerib::core
