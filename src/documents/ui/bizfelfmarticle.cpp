#include <QApplication>
#include <QLineEdit>
#include <QPushButton>

#include "bizfelfm.h"
#include "core/apphooks.h"
#include "core/codetables.h"
#include "core/dat.h"
#include "core/tableaccess.h"
#include "core/ui/formcatalog.h"
#include "core/usermessage.h"
#include "documents/bizfelarticle.h"
#include "documents/ui/bizfelfmfields.h"
#include "masterdata/ui/cikktorzsfm.h"
#include "platform/db/errors.h"
#include "platform/text/utf8.h"
#include "platform/ui/dbedit.h"
#include "platform/ui/events.h"
#include "platform/ui/qtext.h"

// The article of a line found by its code, the picker, a barcode, the partner's or the
// supplier's article code. Whichever way, the article row is checked for use and the line is
// filled from it; an unknown code opens the picker (the code) or is told (the other codes), and
// the line keeps its article.
namespace zerib::documents {

bool Tbizfelfm::CheckArticleUsable(const db::Dataset& Row, bool Silent) {
    const std::string code = bizfelfields::field(Row, "KOD");
    const std::string active = bizfelfields::field(Row, "AKTIV");
    if (active == "N") {
        core::showUserMessage("A cikk: " + code + " nem aktív");
        return false;
    }
    if (active == "K" && !Silent) core::showUserMessage("A cikk: " + code + " kifutó cikk");
    if (td_.HasCustomerOwnPrice && CustomerOwnPrices == "I" && !dbe_partnerkod->isHidden() &&
        !ArticleListed(td_, code, CustomerGroup, bizfelfields::field(q_forgfej, "TELJKELT")))
        return core::AskChoice("A cikk nincs belistázva. Jó ez így?", 0, {"Igen", "Nem"}) == 0;
    return true;
}

bool Tbizfelfm::ArticleCodeValid(const std::string& Code, bool Silent) {
    return core::CodeExists(td_, Code, "ARU", "KOD", false) &&
           CheckArticleUsable(td_.q_szotvan, Silent);
}

void Tbizfelfm::connectArticleEvents() {
    ui::onClick(b_aruval, [this](QObject*) { b_aruvalClick(); });
    ui::onExit(dbe_arukod, [this](QObject*, QWidget* next) { dbe_arukodExit(next); });
    ui::onExit(DBE_EAN, [this](QObject*, QWidget* next) { DBE_EANExit(next); });
    ui::onExit(dbe_partnerkod, [this](QObject*, QWidget* next) { dbe_partnerkodExit(next); });
    ui::onExit(DBE_szkod, [this](QObject*, QWidget* next) { DBE_szkodExit(next); });
    ui::onClick(b_tobbcikk, [this](QObject*) { tobbtetelClick(); });
    ui::onClick(b_gyariszam, [this](QObject*) { b_gyszClick(); });
}

// Going to "Még&sem" or to the picker is no choice of an article.
bool Tbizfelfm::articleLookupSkipped(QWidget* next) const {
    return !lineEditing() || next == b_megsem || next == b_aruval;
}

// The line takes the article of the last existence check: filled from its row when asked,
// then the stock is shown and the user goes on with the warehouse or the quantity.
void Tbizfelfm::takeArticle(QObject* sender, bool fill) {
    if (fill) FillLineFromArticle(sender);
    ShowFreeStockPanel();
    if (!ui::focusIfPossible(dbe_raktarsor)) ui::focusIfPossible(dbe_mennyiseg);
}

bool Tbizfelfm::showArticlePicker(bool many) {
    auto& picker = dynamic_cast<masterdata::Tcikktorzsfm&>(core::FormOfClass(td_, "Tcikktorzsfm"));
    if (td_.ArticleTableAccess.empty()) td_.ArticleTableAccess = core::TableAccessLevel(td_, "ARU");
    picker.BrowseTable = "ARU";
    picker.ControlModule = "ARU";
    picker.KeyFieldCount = "1";
    picker.StartKey = q_forgsor.Active() ? bizfelfields::field(q_forgsor, "ARUKOD") : std::string();
    picker.CustomerCode = bizfelfields::field(q_forgfej, "UGYFELKOD");
    picker.CustomerGroup = CustomerGroup;
    picker.CustomerGroup2 = CustomerGroup2;
    picker.ApplyCustomerDiscount = CustomerActive;
    picker.TitleText = "Cikk kiválasztása";
    picker.CollectMany = many;
    picker.SelectAllowed = true;
    picker.CachedUpdates = td_.ArticleTableAccess == "FULL";
    picker.setCaption("Cikk kiválasztása * " + bizfelfields::field(q_forgfej, "UGYFELKOD") + " " +
                      bizfelfields::field(q_forgfej, "UGYFELNEV") + " (" + CustomerGroup + " " +
                      CustomerGroup2 + ") árai");
    picker.showModal();
    return picker.WasSelected;
}

void Tbizfelfm::b_aruvalClick() {
    if (!lineEditing()) return;
    if (!showArticlePicker(false)) {
        ui::focusIfPossible(dbe_arukod);
        return;
    }
    auto& picker = dynamic_cast<masterdata::Tcikktorzsfm&>(core::FormOfClass(td_, "Tcikktorzsfm"));
    if (!CheckArticleUsable(picker.Articles(), false)) {
        ui::focusIfPossible(dbe_arukod);
        return;
    }
    const std::string code = text::trim(picker.SelectedCode);
    // The same article again refills the line when its warehouse changed meanwhile.
    const bool fill = code != text::trim(LineStartArticle) ||
                      bizfelfields::field(q_forgsor, "RAKTAR") != text::trim(LineStartWarehouse);
    fillingLine_ = true;
    try {
        q_forgsor.FieldByName("ARUKOD").SetAsString(code);
    } catch (...) {
        fillingLine_ = false;
        throw;
    }
    fillingLine_ = false;
    // The copy map reads the article's row of the existence check.
    core::CodeExists(td_, code, "ARU", "KOD", false);
    takeArticle(b_aruval, fill);
}

void Tbizfelfm::dbe_arukodExit(QWidget* next) {
    if (articleLookupSkipped(next)) return;
    const std::string code = text::trim(ui::utf8(dbe_arukod->text()));
    if (code.empty() && (next == DBE_EAN || next == dbe_partnerkod || next == DBE_szkod)) return;
    if (!ArticleCodeValid(code, false)) {
        b_aruvalClick();
        return;
    }
    takeArticle(dbe_arukod, code != text::trim(LineStartArticle));
}

void Tbizfelfm::DBE_EANExit(QWidget* next) {
    if (articleLookupSkipped(next)) return;
    const std::string typed = text::trim(ui::utf8(DBE_EAN->text()));
    if (typed.empty()) return;
    const std::string barcode = ScannedBarcode(typed);
    q_forgsor.FieldByName("EAN").SetAsString(barcode);
    const std::optional<std::string> article = ArticleOfBarcode(td_, barcode);
    if (!article) {
        core::showUserMessage("Nincs ilyen vonalkód");
        return;
    }
    if (!ArticleCodeValid(*article, false)) return;
    takeArticle(DBE_EAN, *article != bizfelfields::field(q_forgsor, "ARUKOD"));
}

void Tbizfelfm::dbe_partnerkodExit(QWidget* next) {
    if (articleLookupSkipped(next)) return;
    const std::string code = text::trim(ui::utf8(dbe_partnerkod->text()));
    if (code.empty()) return;
    const std::optional<std::string> article = ArticleOfPartnerCode(td_, code, CustomerGroup);
    if (!article) {
        core::showUserMessage("Nincs ilyen partnerkód");
        return;
    }
    if (!ArticleCodeValid(*article, false)) return;
    takeArticle(dbe_partnerkod, *article != bizfelfields::field(q_forgsor, "ARUKOD"));
}

void Tbizfelfm::DBE_szkodExit(QWidget* next) {
    if (articleLookupSkipped(next)) return;
    const std::string code = text::trim(ui::utf8(DBE_szkod->text()));
    if (code.empty() || !core::CodeExists(td_, code, "ARU", "SZKOD", true)) return;
    if (bizfelfields::field(td_.q_szotvan, "KOD") == bizfelfields::field(q_forgsor, "ARUKOD"))
        return;
    takeArticle(DBE_szkod, true);
}

}  // namespace zerib::documents
