/*
 * Analyses a call-list text file and shows the result as text that can be saved. The file name
 * field is the shared input: FormShow proposes a name, the browse button may replace it, and both
 * the analysis and the saving read it when their button is pressed. The result is held only in the
 * text pane, from which the saving takes it.
 */
#include "telefoniafm.h"

#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <optional>

#include "core/dat.h"
#include "core/telefonia.h"
#include "core/ui/codetablesui.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/events.h"
#include "platform/ui/formbuilder.h"
#include "platform/ui/qtext.h"

namespace zerib::core {

Ttelefoniafm::Ttelefoniafm(Td& td) : ui::Form("telefoniafm"), td_(td) {
    setCaption("Telefónia");
    ui::FormBuilder build(*this);
    auto* fileRow = new QHBoxLayout;
    E_fajlnev = build.edit("E_fajlnev");
    b_tallo = build.button("b_tallo", "?");
    fileRow->addWidget(E_fajlnev, 1);
    fileRow->addWidget(b_tallo);
    build.column()->addWidget(build.label("l_fajlnev", "TXT file neve:"));
    build.column()->addLayout(fileRow);
    b_indul = build.button("b_indul", "Indul");
    b_mentes = build.button("b_mentes", "Mentés");
    b_telefonszamok = build.button("b_telefonszamok", "Telefonszámok");
    b_vissza = build.button("b_vissza", "Vissza");
    build.buttonBar({b_indul, b_mentes, b_telefonszamok, b_vissza}, false)->addStretch();
    m_eredmeny = build.make<QPlainTextEdit>("m_eredmeny");
    // Without wrapping, and with the fixed-width font, columns stay aligned; long lines scroll
    // sideways instead.
    m_eredmeny->setLineWrapMode(QPlainTextEdit::NoWrap);
    ui::setFixedWidthFont(m_eredmeny);
    build.column()->addWidget(m_eredmeny, 1);
    resize(820, 560);
}

void Ttelefoniafm::FormCreate() {
    ui::onClick(b_tallo, [this](QObject*) { b_talloClick(); });
    ui::onClick(b_indul, [this](QObject*) { b_indulClick(); });
    ui::onClick(b_mentes, [this](QObject*) { b_mentesClick(); });
    // The phone book: one number may stand under several names (a switchboard).
    ui::onClick(b_telefonszamok,
                [this](QObject*) { MaintainTable(td_, "TELEFON", {}, "", 2, true, ""); });
    ui::onClick(b_vissza, [this](QObject*) { close(); });
    setBackButton(b_vissza);
}

void Ttelefoniafm::FormShow() {
    // Capital MM is the month in Qt's format (small mm would be minutes), so a day in March 2024
    // gives "202403".
    const std::string yyyymm = ui::utf8(QDate::currentDate().toString("yyyyMM"));
    // Runs at each showing, so a name typed or chosen earlier is replaced by the current month's
    // default.
    E_fajlnev->setText(
        ui::qs(DefaultCallListFileName(td_.CallListFolder, td_.CallListAccount, yyyymm)));
}

void Ttelefoniafm::b_talloClick() {
    ui::FileDialogOptions options;
    options.title = "TXT file neve:";
    options.filter = "Szöveges állomány|*.TXT";
    options.fileName = ui::utf8(E_fajlnev->text());
    // A cancelled dialog returns no choice and leaves the field as it was.
    if (const std::optional<ui::FileChoice> choice = ui::dialogs().openFile(options))
        E_fajlnev->setText(ui::qs(choice->path));
}

void Ttelefoniafm::b_indulClick() {
    // The analysis finishes before the pane is touched, so if it throws, the previous result stays
    // on screen.
    m_eredmeny->setPlainText(ui::qs(AnalyseCallListFile(td_, ui::utf8(E_fajlnev->text()))));
}

void Ttelefoniafm::b_mentesClick() {
    // Name and text are both taken from the screen at this moment. The pane is editable, so the
    // user's changes to the result are saved too, and the target name follows the field's present
    // content.
    SaveAnalysis(AnalysisFileName(ui::utf8(E_fajlnev->text())),
                 ui::utf8(m_eredmeny->toPlainText()));
}

}  // namespace zerib::core
