/*
 * Asks for a document type and number, shows the invoice found and opens the editor that fits it.
 * CheckStart makes the decision and names the form class with its mode fields; this window passes
 * those on by name and shows the form modally. The type code is read from l_tipus, not from the
 * combo box, so the two are kept in step. FormShow resets the fields at each opening.
 */
#include "helyesbitoinditfm.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>

#include "core/dat.h"
#include "core/ui/formcatalog.h"
#include "platform/text/floatformat.h"
#include "platform/ui/controls.h"
#include "platform/ui/events.h"
#include "platform/ui/formbuilder.h"
#include "platform/ui/menus.h"
#include "platform/ui/qtext.h"

namespace zerib::documents {

Thelyesbitoinditfm::Thelyesbitoinditfm(core::Td& td) : ui::Form("helyesbitoinditfm"), td_(td) {
    // Bound by name so that an opener can set them without knowing this class, just as IndulClick
    // sets the fields of the editor it opens. They have to be set before the window is shown.
    bindMode("DocTypeCode", &DocTypeCode);
    bindMode("ReturnMode", &ReturnMode);
    ui::FormBuilder build(*this);
    setCaption("Helyesbítő számla");
    cb_tipus = build.make<QComboBox>("cb_tipus");
    cb_tipus->setMaxVisibleItems(16);
    l_tipus = build.label("l_tipus", "");
    build.row("Label1", " Bizonylat típus:", cb_tipus);
    build.row("Label7", "", l_tipus);
    e_bizonylat = build.edit("e_bizonylat", {ui::CharCase::Upper});
    build.row("Label2", " Bizonylat sorszáma:", e_bizonylat);
    l_ugyfel = build.label("l_ugyfel", "");
    l_cim = build.label("l_cim", "");
    l_szamlakelt = build.label("l_szamlakelt", "");
    l_brutto = build.label("l_brutto", "");
    l_jelleg = build.label("l_jelleg", "");
    build.row("Label3", " Ügyfél kód, név:", l_ugyfel);
    build.row("Label4", " Ügyfél címe:", l_cim);
    build.row("Label5", " Számla kelte:", l_szamlakelt);
    build.row("Label6", " Számla értéke:", l_brutto);
    build.row("Label8", " Számla jellege:", l_jelleg);
    b_indul = build.button("b_indul", "&Indul");
    b_vissza = build.button("b_vissza", "&Vissza");
    build.buttonBar({b_indul, b_vissza});
    auto* menu = ui::named(new QMenuBar(this), "MainMenu1");
    setMenuBar(menu);
    ui::addItem(menu, "Indul1", "Indul", [this](QObject*) { IndulClick(); });
    ui::addItem(menu, "Vissza1", "Vissza", [this](QObject*) { VisszaClick(); });
    ui::onClick(b_indul, [this](QObject*) { IndulClick(); });
    ui::onClick(b_vissza, [this](QObject*) { VisszaClick(); });
    // activated fires only on a choice by the user, not when the index is set by code, which is
    // why FormShow writes l_tipus itself.
    QObject::connect(cb_tipus, &QComboBox::activated, this, [this] { cb_tipusChange(); });
    QObject::connect(e_bizonylat, &QLineEdit::returnPressed, this, [this] { IndulClick(); });
    setBackButton(b_vissza);
    resize(460, 300);
}

void Thelyesbitoinditfm::FormShow() {
    types_ = StartDocTypes(td_, DocTypeCode);
    cb_tipus->clear();
    for (const auto& [code, name] : types_) cb_tipus->addItem(ui::qs(name));
    l_tipus->setText(ui::qs(DocTypeCode));
    // -1 leaves the box without a selection when the opener gave no type or the list is empty.
    cb_tipus->setCurrentIndex(DocTypeCode.empty() || types_.empty() ? -1 : 0);
    // 32767 is QLineEdit's own default, in effect no limit when no width is configured.
    e_bizonylat->setMaxLength(td_.DocNumberWidth > 0 ? td_.DocNumberWidth : 32767);
    e_bizonylat->clear();
    setCaption(returning() ? "Visszáru bizonylat" : "Helyesbítő számla");
    showDocument(std::nullopt);
    // The start is tried once at each showing, with a blank number; whether an editor opens is up
    // to CheckStart.
    IndulClick();
}

void Thelyesbitoinditfm::cb_tipusChange() {
    // The items were added in the order of types_, so the index serves both; -1, no selection, is
    // ignored.
    const int index = cb_tipus->currentIndex();
    if (index >= 0 && index < static_cast<int>(types_.size()))
        l_tipus->setText(ui::qs(types_[static_cast<std::size_t>(index)].first));
}

void Thelyesbitoinditfm::IndulClick() {
    std::optional<StartDocument> found;
    const std::optional<StartTarget> target = CheckStart(
        td_, returning(), ui::utf8(l_tipus->text()), ui::utf8(e_bizonylat->text()), found);
    // Shown before the target is tested, so an invoice that was found but cannot be opened still
    // appears, and a failed search clears the previous one.
    showDocument(found);
    if (!target) return;
    ui::Form& editor = core::FormOfClass(td_, target->formClass);
    core::ModeFields& fields = core::ModeFieldsOf(editor);
    for (const auto& [name, value] : target->fields) fields.SetModeField(name, value);
    editor.showModal();
    b_vissza->setFocus();
}

void Thelyesbitoinditfm::VisszaClick() {
    close();
}

void Thelyesbitoinditfm::showDocument(const std::optional<StartDocument>& doc) {
    const StartDocument shown = doc.value_or(StartDocument{});
    l_ugyfel->setText(ui::qs(shown.UGYFELKOD + " " + shown.UGYFELNEV));
    l_cim->setText(ui::qs(shown.UGYFELIRSZ + " " + shown.UGYFELVARO + " " + shown.UGYFELUTCA));
    l_szamlakelt->setText(ui::qs(shown.SZAMLAKELT));
    // The amount depends on doc itself, since an empty document would otherwise print a number;
    // the other labels simply come out blank.
    l_brutto->setText(doc ? ui::qs(text::formatFloat("###,###,##0", shown.BRUTTO)) : QString());
    l_jelleg->setText(ui::qs(shown.stornoName));
}

}  // namespace zerib::documents
