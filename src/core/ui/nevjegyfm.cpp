/*
 * Shows the program, its version and the settings held in Td, and lets a user with the right
 * letter open the editor of the document number format. The constructor builds the labels with
 * empty values and FormShow fills them at each showing, so they follow what Td holds at that
 * moment. FormCreate connects the OK button and the clickable format caption.
 */
#include "nevjegyfm.h"

#include <QCoreApplication>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/dat.h"
#include "core/ui/bizonylatszamfm.h"
#include "core/usermessage.h"
#include "platform/ui/application.h"
#include "platform/ui/controls.h"
#include "platform/ui/events.h"
#include "platform/ui/formbuilder.h"
#include "platform/ui/qtext.h"

namespace zerib::core {

namespace {

// The product's banner: its name over what it does.
QFrame* makeBanner(ui::FormBuilder& build) {
    auto* banner = build.make<QFrame>("p_banner");
    banner->setFrameShape(QFrame::Panel);
    ui::setColor(banner, ui::infoColor());
    auto* lines = new QVBoxLayout(banner);
    QLabel* name = build.label("l_termek", "Zerib", banner);
    ui::setBold(name, true);
    lines->addWidget(name);
    // Each pair is the label's object name and its caption.
    for (const auto& [component, caption] :
         {std::pair{"l_szamlazas", "Számlázás"}, std::pair{"l_keszlet", "Készletnyilvántartás"},
          std::pair{"l_penzugy", "Pénzügy és folyószámla"}})
        lines->addWidget(build.label(component, caption, banner));
    return banner;
}

}  // namespace

Tnevjegyfm::Tnevjegyfm(Td& td) : ui::Form("nevjegyfm"), td_(td) {
    // Ties the mode field's name to the member, which FormShow later puts after "Verzió: ".
    bindMode("VersionText", &VersionText);
    setBorderStyle(ui::BorderStyle::None);
    ui::FormBuilder build(*this);
    build.column()->addWidget(makeBanner(build));
    const auto value = [&build](const char* name) { return build.label(name, ""); };
    l_program = value("l_program");
    build.column()->addWidget(l_program);
    l_verzio = value("l_verzio");
    build.column()->addWidget(l_verzio);
    // The assignment inside the call keeps the value label for FormShow while the row takes it in.
    build.row("lt_telephely", "Telephely:", l_telephely = value("l_telephely"));
    build.row("lt_felhasznalo", "Felhasználó:", l_felhasznalo = value("l_felhasznalo"));
    build.row("lt_jogok", "Felhasználói jogok:", l_jogok = value("l_jogok"));
    build.row("lt_server", "Adatbázis server:", l_server = value("l_server"));
    // The caption label that row returns is kept here because FormShow hides it for a user without
    // a cash desk.
    lt_penztar = build.row("lt_penztar", "Pénztár:", l_penztar = value("l_penztar"));
    // Here the caption, not the value, is the clickable part, so it is the one kept, with a hint
    // and a hand cursor.
    l_bizszamformatum =
        build.row("l_bizszamformatum", "Bizonylatszám formátum", l_bizszam = value("l_bizszam"));
    ui::setHint(l_bizszamformatum, "A beállításhoz kattints rá!");
    l_bizszamformatum->setCursor(Qt::PointingHandCursor);
    build.row("lt_winmappa", "Win mappa:", l_winmappa = value("l_winmappa"));
    build.row("lt_zeribmappa", "Zerib mappa:", l_zeribmappa = value("l_zeribmappa"));
    build.row("lt_munkamappa", "munka mappa:", l_munkamappa = value("l_munkamappa"));
    l_tavoli = value("l_tavoli");
    build.column()->addWidget(l_tavoli);
    b_ok = build.button("b_ok", "OK");
    build.buttonBar({b_ok});
}

void Tnevjegyfm::FormCreate() {
    ui::onClick(b_ok, [this](QObject*) { close(); });
    ui::onClick(l_bizszamformatum, [this](QObject*) { l_bizszamformatumClick(); });
    setBackButton(b_ok);
}

void Tnevjegyfm::FormShow() {
    l_program->setText(QCoreApplication::applicationFilePath());
    l_verzio->setText(ui::qs("Verzió: " + VersionText));
    l_telephely->setText(ui::qs(td_.ConfiguredSiteCode));
    l_felhasznalo->setText(ui::qs(td_.LoginUserName));
    l_jogok->setText(ui::qs(td_.UserRights));
    l_server->setText(ui::qs(td_.DatabasePath));
    l_penztar->setText(ui::qs(td_.UserCashDesk));
    // Hiding the caption is enough: the value label beside it has an empty text in that case.
    lt_penztar->setVisible(!td_.UserCashDesk.empty());
    l_winmappa->setText(ui::qs(td_.StartFolder));
    l_zeribmappa->setText(ui::qs(td_.ProgramPath));
    l_munkamappa->setText(ui::qs(td_.WorkPath));
    // Tells only that a remote database is set, not its path; without one the line stays empty.
    l_tavoli->setText(td_.RemoteDbPath.empty() ? QString() : "Távoli adatbázis definiált.");
    l_bizszam->setText(ui::qs(td_.DocNumberMask));
    if (ui::Form* main = ui::forms().findByName("zeribmainfm"); main && main->isVisible())
        centreOn(*main);
    else
        centreOnScreen();
}

// Opens the format editor only for rights that contain a capital "W" at any position: "AW" passes,
// "A" gets the message and nothing opens.
void Tnevjegyfm::l_bizszamformatumClick() {
    if (td_.UserRights.find('W') == std::string::npos) {
        showUserMessage("Nincs joga módosítani.");
        return;
    }
    auto& editor = ui::forms().get<Tbizonylatszamfm>(td_);
    // The editor gets the mask from Td before it is shown. It is not modal, so this method returns
    // while the editor is still open; l_bizszam takes a changed mask at the next FormShow.
    editor.CurrentMask = td_.DocNumberMask;
    editor.showNonModal();
}

}  // namespace zerib::core
