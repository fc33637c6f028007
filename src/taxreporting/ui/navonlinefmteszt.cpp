// The monitor's test panel: hidden until the installation's access code is typed.

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringList>

#include "navonlinefm.h"
#include "platform/ui/controls.h"
#include "platform/ui/formbuilder.h"
#include "platform/ui/qtext.h"

namespace zerib::taxreporting {

// Fills the group box the constructor has already made and returns it. The buttons get their
// handlers in FormCreate and the type list its entries in FormShow. The widgets are children of
// gb_teszt, so hiding the box hides the whole panel.
QWidget* Tnavonlinefm::buildTestPanel() {
    gb_teszt->setTitle(QStringLiteral("Teszt funkciók"));
    auto* grid = new QGridLayout(gb_teszt);
    cb_tipus = ui::named(new QComboBox(gb_teszt), "cb_tipus");
    E_SZAMLASZAM = ui::named(new QLineEdit(gb_teszt), "E_SZAMLASZAM");
    ui::setCharCase(E_SZAMLASZAM, ui::CharCase::Upper);
    b_load = ui::named(new QPushButton(QStringLiteral("Load"), gb_teszt), "b_load");
    b_NAVonline = ui::named(new QPushButton(QStringLiteral(" XML fájl előállítása"), gb_teszt),
                            "b_NAVonline");
    b_annul = ui::named(new QPushButton(QStringLiteral("Technikai érvénytelenítés"), gb_teszt),
                        "b_annul");
    m_bizonylat = ui::named(new QPlainTextEdit(gb_teszt), "m_bizonylat");
    m_bizonylat->setReadOnly(true);
    l_jelenteni = ui::named(new QLabel(QStringLiteral("?"), gb_teszt), "l_jelenteni");
    E_ADOSZAM = ui::named(new QLineEdit(gb_teszt), "E_ADOSZAM");
    E_ADOSZAM->setMaxLength(13);
    E_ORSZAG = ui::named(new QLineEdit(QStringLiteral("HU"), gb_teszt), "E_ORSZAG");
    b_adoszam =
        ui::named(new QPushButton(QStringLiteral("Adószám ellenőrzés"), gb_teszt), "b_adoszam");
    l_adoszam = ui::named(new QLabel(gb_teszt), "l_adoszam");
    b_lanc = ui::named(new QPushButton(QStringLiteral("Lánc"), gb_teszt), "b_lanc");
    l_lanc = ui::named(new QLabel(gb_teszt), "l_lanc");

    grid->addWidget(cb_tipus, 0, 0);
    grid->addWidget(ui::named(new QLabel(QStringLiteral("Számlaszám:"), gb_teszt), "l_szamlaszam"),
                    0, 1);
    grid->addWidget(E_SZAMLASZAM, 0, 2);
    grid->addWidget(b_load, 0, 3);
    grid->addWidget(b_NAVonline, 0, 4);
    grid->addWidget(b_annul, 0, 5);
    // The last two numbers are row and column spans: the document text covers columns 0 to 3, and
    // the label beside it columns 4 and 5.
    grid->addWidget(m_bizonylat, 1, 0, 1, 4);
    grid->addWidget(l_jelenteni, 1, 4, 1, 2);
    grid->addWidget(E_ADOSZAM, 2, 0);
    grid->addWidget(E_ORSZAG, 2, 1);
    grid->addWidget(b_adoszam, 2, 2);
    grid->addWidget(l_adoszam, 2, 3);
    grid->addWidget(b_lanc, 3, 0);
    grid->addWidget(l_lanc, 3, 1, 1, 5);
    m_bizonylat->setMaximumHeight(120);
    return gb_teszt;
}

// Runs at every change of the field and first clears the earlier check results, whatever was
// typed. A match shows the panel; a later mismatch does not hide it, which is left to FormShow and
// FormClose.
void Tnavonlinefm::Edit1Change() {
    E_ADOSZAM->clear();
    l_adoszam->clear();
    l_lanc->clear();
    l_jelenteni->setText(QStringLiteral("?"));
    if (ui::utf8(Edit1->text()) == NavTestAccessCode()) gb_teszt->show();
}

void Tnavonlinefm::b_loadClick() {
    m_bizonylat->clear();
    // Assigned before the test, so a failed load also drops the document loaded earlier and leaves
    // the text empty.
    loaded_ =
        LoadTestDocument(td_, ui::utf8(cb_tipus->currentText()), ui::utf8(E_SZAMLASZAM->text()));
    if (!loaded_) return;
    QStringList lines;
    for (std::size_t i = 0; i + 1 < loaded_->lines.size(); ++i) lines << ui::qs(loaded_->lines[i]);
    m_bizonylat->setPlainText(lines.join(QLatin1Char('\n')));
    l_jelenteni->setText(ui::qs(loaded_->lines.back()));
}

// Loads first when nothing is loaded, and writes nothing if that fails. A document already loaded
// is written without reading the type and number fields again.
void Tnavonlinefm::b_writeClick(bool annul) {
    if (!loaded_) {
        b_loadClick();
        if (!loaded_) return;
    }
    WriteTestFile(td_, *loaded_, annul);
}

}  // namespace zerib::taxreporting
