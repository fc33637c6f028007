/*
 * Lets the user run the checks of the warehouse stock and the booked stock, and shows and saves
 * their log. The constructor builds the controls, FormCreate wires them, and b_indulClick does the
 * run: it takes the memo's lines as the start of the log, passes the log through runLoop for each
 * ticked stock and saves it at the end. Each runLoop call reads the filters anew, drives its own
 * gauge and writes the grown log back to the memo. The recompute flag is what tells the two runs
 * apart.
 */
#include "keszgenfm.h"
#include "platform/ui/qtext.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>

#include <algorithm>
#include <optional>

#include "core/dat.h"
#include "core/ui/codetablesui.h"
#include "platform/text/utf8.h"
#include "platform/ui/events.h"
#include "platform/ui/formbuilder.h"
#include "platform/ui/progress.h"
#include "platform/ui/radiogroup.h"
#include "stock/transfertimes.h"

namespace zerib::stock {

namespace {

std::vector<std::string> memoLines(const QPlainTextEdit* memo) {
    std::vector<std::string> lines;
    // split gives one empty piece for an empty text, which would put a blank line at the head of
    // the log.
    if (memo->toPlainText().isEmpty()) return lines;
    for (const QString& line : memo->toPlainText().split(QLatin1Char('\n')))
        lines.push_back(line.toStdString());
    return lines;
}

void showLines(QPlainTextEdit* memo, const std::vector<std::string>& lines) {
    QStringList all;
    for (const std::string& line : lines) all << ui::qs(line);
    // Lines are joined without a closing newline, so memoLines reads the same ones back: "a" and
    // "b" return as two lines, not three.
    memo->setPlainText(all.join(QLatin1Char('\n')));
}

}  // namespace

Tkeszgenfm::Tkeszgenfm(core::Td& td) : ui::Form("keszgenfm"), td_(td) {
    setCaption("Készlet ellenőrzés és javítás");
    ui::FormBuilder build(*this);
    cb_raktjav = build.make<QCheckBox>("cb_raktjav");
    cb_raktjav->setText(QStringLiteral(" JAVÍTÁS"));
    build.row("l_raktar", " Raktári készlet ", cb_raktjav);
    cb_konyvjav = build.make<QCheckBox>("cb_konyvjav");
    cb_konyvjav->setText(QStringLiteral(" JAVÍTÁS"));
    build.row("l_konyv", " Könyvelt készlet ", cb_konyvjav);
    cb_datumell = build.make<QCheckBox>("cb_datumell");
    cb_datumell->setText(QStringLiteral("Raktárközi dátum ellenőrzés"));
    build.column()->addWidget(cb_datumell);

    E_ARUKOD = build.edit("E_ARUKOD");
    E_RAKTAR = build.edit("E_RAKTAR");
    E_CSOPORT = build.edit("E_CSOPORT");
    b_aru = build.button("b_aru", "?");
    b_raktar = build.button("b_raktar", "?");
    b_csoport = build.button("b_csoport", "?");
    build.row("l_arukod", " Árukód:", filterRow("f_arukod", E_ARUKOD, b_aru));
    build.row("l_raktarkod", " Raktár:", filterRow("f_raktar", E_RAKTAR, b_raktar));
    build.row("l_csoport", " Árucsoportok:", filterRow("f_csoport", E_CSOPORT, b_csoport));

    rg_lista = build.make<ui::RadioGroup>("rg_lista");
    rg_lista->setTitle(QStringLiteral("     A hibalistára kerül "));
    // The order follows KeszgenLogChoice, as readFilter casts the index; the start value 2 asks
    // for the summary alone.
    rg_lista->setItems({"Minden vizsgált tétel", "Csak az eltérések", "Csak az összegzés"});
    rg_lista->setItemIndex(2);
    build.column()->addWidget(rg_lista);

    pb_raktar = build.make<QProgressBar>("pb_raktar");
    pb_konyv = build.make<QProgressBar>("pb_konyv");
    pb_datum = build.make<QProgressBar>("pb_datum");
    for (QProgressBar* gauge : {pb_raktar, pb_konyv, pb_datum}) build.column()->addWidget(gauge);
    m_naplo = build.make<QPlainTextEdit>("m_naplo");
    build.column()->addWidget(m_naplo, 1);

    b_indul = build.button("b_indul", "&Indul");
    b_vissza = build.button("b_vissza", "&Vissza");
    build.buttonBar({b_indul, b_vissza});
    resize(520, 560);
}

QWidget* Tkeszgenfm::filterRow(const char* name, QLineEdit* edit, QPushButton* pick) {
    auto* box = new QWidget(this);
    box->setObjectName(QString::fromLatin1(name));
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(edit, 1);
    pick->setFixedWidth(28);
    layout->addWidget(pick);
    return box;
}

void Tkeszgenfm::FormCreate() {
    ui::onClick(b_indul, [this](QObject*) { b_indulClick(); });
    ui::onClick(b_vissza, [this](QObject*) { close(); });
    ui::onClick(b_aru, [this](QObject*) { pickInto(E_ARUKOD, "ARU"); });
    ui::onClick(b_raktar, [this](QObject*) { pickInto(E_RAKTAR, "SZ_RAKTAR"); });
    ui::onClick(b_csoport, [this](QObject*) { pickGroup(); });
    setBackButton(b_vissza);
}

KeszgenFilter Tkeszgenfm::readFilter() const {
    KeszgenFilter f;
    f.ArticleCode = text::trim(E_ARUKOD->text().toStdString());
    f.Warehouse = text::trim(E_RAKTAR->text().toStdString());
    // Unlike the two codes above, the groups go on untrimmed, as the comma-ended list that
    // pickGroup builds, such as "A1,B2,".
    f.Groups = E_CSOPORT->text().toStdString();
    // A negative index, as when no item is chosen, becomes 0, the first choice.
    f.LogChoice = static_cast<KeszgenLogChoice>(std::max(0, rg_lista->itemIndex()));
    return f;
}

void Tkeszgenfm::pickInto(QLineEdit* edit, const char* table) {
    if (core::PickFromTable(td_, table, {}, edit->text().toStdString(), false, "", "KOD"))
        edit->setText(ui::qs(text::trim(core::PickedValue(td_))));
}

// A picked group is added to the list once, followed by a comma.
void Tkeszgenfm::pickGroup() {
    // The dialog gets the last picked code, because E_CSOPORT may hold a whole list and not one
    // code.
    if (!core::PickFromTable(td_, "SZ_ACSOP1", {}, lastGroup_, false, "", "KOD")) return;
    lastGroup_ = text::trim(core::PickedValue(td_));
    const std::string list = E_CSOPORT->text().toStdString();
    if (list.find(lastGroup_) == std::string::npos)
        E_CSOPORT->setText(ui::qs(list + lastGroup_ + ","));
}

void Tkeszgenfm::runLoop(bool recompute, QProgressBar* gauge, std::vector<std::string>& log) {
    // The total is known only once the loop calls back, so the gauge is made then; the step
    // callback dereferences it and relies on the total coming first.
    std::optional<ui::LoopProgress> progress;
    RunKeszgenLoop(
        td_, readFilter(), recompute, log,
        {[&](int total) { progress.emplace(gauge, total, 10); }, [&] { progress->step(); }});
    showLines(m_naplo, log);
}

void Tkeszgenfm::b_indulClick() {
    // Both buttons stay off during the run, so it can be neither started twice nor left through
    // b_vissza.
    b_indul->setEnabled(false);
    b_vissza->setEnabled(false);
    // Also after an error, so that the user can run again or leave.
    struct Enable {
        Tkeszgenfm* form;
        ~Enable() {
            form->b_indul->setEnabled(true);
            form->b_vissza->setEnabled(true);
            // Focus is set after enabling, because a disabled button cannot take it.
            form->b_vissza->setFocus();
        }
    } enableAfterwards{this};

    // The log begins with what the memo shows, so lines of earlier runs still standing there are
    // saved again with the new ones.
    std::vector<std::string> log = memoLines(m_naplo);
    if (cb_raktjav->isChecked()) runLoop(false, pb_raktar, log);
    if (cb_konyvjav->isChecked()) {
        // Transfer times are adjusted before the booked stock is recomputed; without cb_konyvjav
        // this box has no effect.
        if (cb_datumell->isChecked()) {
            std::optional<ui::LoopProgress> progress;
            AdjustTransferTimes(td_, [&](int, int total) {
                // The total comes with each call, so the first call makes the gauge and then
                // counts as a step as well.
                if (!progress) progress.emplace(pb_datum, total, 10);
                progress->step();
            });
        }
        runLoop(true, pb_konyv, log);
    }
    // Reached even with neither stock ticked, and then the memo's text is saved as it stands.
    SaveKeszgenLog(KeszgenLogPath(td_), log);
}

}  // namespace zerib::stock
