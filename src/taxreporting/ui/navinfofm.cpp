/*
 * Collects the conditions of the tax authority's audit data export, searches for the matching
 * invoices and writes them to an XML file. FormShow builds one row of serial-number fields for
 * each document type that has a counter, and readRequest turns the ticked rows and the dates into
 * a request. Saving goes through keressClick first, which keeps its result in search_;
 * mentesgombClick then asks for the file and exports from that result. Row positions in rows_ link
 * the request to the form, so the rows must not be rebuilt between a search and the handling of
 * its refusal.
 */
#include "navinfofm.h"
#include "platform/ui/qtext.h"

#include <QAction>
#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>
#include <optional>

#include "core/ui/getdatumfm.h"
#include "core/usermessage.h"
#include "platform/text/utf8.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/events.h"
#include "platform/ui/formbuilder.h"
#include "platform/ui/progress.h"

namespace zerib::taxreporting {

namespace {

// The captions of p_sorszam end at 6 + 18 = 24, so the first row starts 4 pixels below them.
constexpr int kFirstRowTop = 28;
// The fields are 18 high, which leaves a gap of 2. The third row, index 2, starts at 28 + 2 * 20 =
// 68.
constexpr int kRowHeight = 20;

}  // namespace

Tnavinfofm::Tnavinfofm(core::Td& td) : ui::Form("navinfofm"), td_(td) {
    setCaption("Adóhatósági ellenőrzési adatszolgáltatás");
    QAction* m_mentes = menuBar()->addAction(QStringLiteral("Mentés"));
    m_mentes->setObjectName(QStringLiteral("Ments1"));
    QAction* m_vissza = menuBar()->addAction(QStringLiteral("Vissza"));
    m_vissza->setObjectName(QStringLiteral("Vissza1"));
    ui::onClick(m_mentes, [this](QObject*) { mentesgombClick(); });
    ui::onClick(m_vissza, [this](QObject*) { close(); });

    ui::FormBuilder build(*this);
    b_mentes = build.button("b_mentes", "Mentés");
    b_vissza = build.button("b_vissza", "Vissza");
    // keressClick is also the first step of mentesgombClick, so saving does not depend on this
    // hidden button.
    b_keres = build.button("b_keres", "Keresés");
    b_keres->hide();
    build.buttonBar({b_mentes, b_vissza, b_keres}, false);

    cb_idoszak = build.make<QCheckBox>("cb_idoszak");
    cb_idoszak->setText(QStringLiteral("Időszak szerinti keresés"));
    build.column()->addWidget(cb_idoszak);
    p_datum = buildDatePanel();
    build.column()->addWidget(p_datum);

    cb_sorszam = build.make<QCheckBox>("cb_sorszam");
    cb_sorszam->setText(QStringLiteral("Számla sorszám szerinti keresés"));
    build.column()->addWidget(cb_sorszam);
    l_sorszamhint =
        build.label("l_sorszamhint", "Csak a sorszámot adja meg, betűk és egyéb jelek nélkül");
    build.column()->addWidget(l_sorszamhint);
    // This panel has no layout: its children are placed by setGeometry, and buildTypeRows has to
    // set its minimum size. The captions' left edges 8, 200 and 320 are repeated there for the
    // rows, so change both together.
    p_sorszam = build.make<QWidget>("p_sorszam");
    build.label("l_szamlatipus", "Számlatípus", p_sorszam)->setGeometry(8, 6, 180, 18);
    build.label("l_sorszamtol", "Sorszám kezdete:", p_sorszam)->setGeometry(200, 6, 110, 18);
    build.label("l_sorszamig", "Sorszám vége:", p_sorszam)->setGeometry(320, 6, 110, 18);
    build.column()->addWidget(p_sorszam);
    build.column()->addWidget(
        build.label("l_formatumhint",
                    "Csak a sorszámot adja meg (pl. 104), ne a számlaformátumot (pl. N104/2017)"));

    p_elokeszit = buildPreparationPanel();
    build.column()->addWidget(p_elokeszit);
    l_bizonylatok = build.label("l_bizonylatok", "Bizonylatok");
    pb_bizonylatok = build.make<QProgressBar>("pb_bizonylatok");
    l_tetelsorok = build.label("l_tetelsorok", "Tételsorok");
    pb_tetelsorok = build.make<QProgressBar>("pb_tetelsorok");
    // The element type is spelled out because a plain braced list of QLabel* and QProgressBar* has
    // no common type to deduce.
    for (QWidget* w : std::initializer_list<QWidget*>{l_bizonylatok, pb_bizonylatok, l_tetelsorok,
                                                      pb_tetelsorok})
        build.column()->addWidget(w);
    l_talalat = build.label("l_talalat", "");
    build.column()->addWidget(l_talalat);
    build.column()->addStretch();
}

QWidget* Tnavinfofm::buildDatePanel() {
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("p_datum"));
    auto* grid = new QGridLayout(panel);
    E_tol = ui::named(new QLineEdit(panel), "E_tol");
    E_ig = ui::named(new QLineEdit(panel), "E_ig");
    b_datum1 = ui::named(new QPushButton(QStringLiteral("Dátum"), panel), "b_datum1");
    b_datum2 = ui::named(new QPushButton(QStringLiteral("Dátum"), panel), "b_datum2");
    // Ten characters are exactly the length of a date in the hinted form: 4 + 1 + 2 + 1 + 2.
    for (QLineEdit* edit : {E_tol, E_ig}) edit->setMaxLength(10);
    grid->addWidget(ui::named(new QLabel(QStringLiteral("Időszak kezdete:"), panel), "l_tol"), 0,
                    0);
    grid->addWidget(E_tol, 0, 1);
    grid->addWidget(b_datum1, 0, 2);
    grid->addWidget(ui::named(new QLabel(QStringLiteral("Időszak vége:"), panel), "l_ig"), 1, 0);
    grid->addWidget(E_ig, 1, 1);
    grid->addWidget(b_datum2, 1, 2);
    grid->addWidget(
        ui::named(new QLabel(QStringLiteral("dátum formátuma: éééé.hh.nn"), panel), "l_datumhint"),
        2, 0, 1, 3);
    return panel;
}

// pb_tipus follows the document types and pb_szamok the numbers within the current type;
// fillProgress drives both and shows the panel when a type begins.
QWidget* Tnavinfofm::buildPreparationPanel() {
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("p_elokeszit"));
    auto* column = new QVBoxLayout(panel);
    column->addWidget(ui::named(
        new QLabel(QStringLiteral("Kis türelmet, előkészítem az adatokat"), panel), "l_turelem"));
    l_tipus = ui::named(new QLabel(panel), "l_tipus");
    pb_tipus = ui::named(new QProgressBar(panel), "pb_tipus");
    pb_szamok = ui::named(new QProgressBar(panel), "pb_szamok");
    for (QWidget* w : std::initializer_list<QWidget*>{l_tipus, pb_tipus, pb_szamok})
        column->addWidget(w);
    return panel;
}

void Tnavinfofm::FormCreate() {
    ui::onClick(b_mentes, [this](QObject*) { mentesgombClick(); });
    ui::onClick(b_vissza, [this](QObject*) { close(); });
    ui::onClick(b_keres, [this](QObject*) { keressClick(); });
    ui::onClick(b_datum1,
                [this](QObject*) { E_tol->setText(ui::qs(core::PickDate(ui::editText(E_tol)))); });
    ui::onClick(b_datum2,
                [this](QObject*) { E_ig->setText(ui::qs(core::PickDate(ui::editText(E_ig)))); });
    // A click handler runs only on a click, so FormShow sets the same visibility for the state the
    // boxes have when the form appears.
    ui::onClick(cb_idoszak, [this](QObject*) { p_datum->setVisible(cb_idoszak->isChecked()); });
    ui::onClick(cb_sorszam, [this](QObject*) {
        p_sorszam->setVisible(cb_sorszam->isChecked());
        l_sorszamhint->setVisible(cb_sorszam->isChecked());
    });
    setBackButton(b_vissza);
}

void Tnavinfofm::FormShow() {
    p_datum->setVisible(cb_idoszak->isChecked());
    p_sorszam->setVisible(cb_sorszam->isChecked());
    l_sorszamhint->setVisible(cb_sorszam->isChecked());
    p_elokeszit->hide();
    for (QWidget* w : std::initializer_list<QWidget*>{l_bizonylatok, pb_bizonylatok, l_tetelsorok,
                                                      pb_tetelsorok})
        w->hide();
    // The rows are made afresh at each show, so ticks and ranges entered earlier are replaced by
    // the current counters.
    buildTypeRows();
}

void Tnavinfofm::buildTypeRows() {
    // Deleted at once, not later: a row of the same name is made right after.
    for (const TypeRow& row : rows_) {
        // Deleting a child widget also takes it off p_sorszam's list of children, so the panel
        // will not delete it a second time.
        delete row.check;
        delete row.from;
        delete row.to;
    }
    rows_.clear();
    for (const NavinfoType& type : NavinfoTypes(td_)) {
        // Skipped types take no row, so the number in a row's name is its place in rows_ and not
        // in the list of types. If the second of three types has no counter, the third becomes row
        // 1.
        if (!type.HasCounter) continue;
        const std::string i = std::to_string(rows_.size());
        const int top = kFirstRowTop + kRowHeight * static_cast<int>(rows_.size());
        TypeRow row{
            ui::named(new QCheckBox(ui::qs(" " + type.Name), p_sorszam), "cb_" + i),
            ui::named(new QLineEdit(ui::qs(std::to_string(type.First)), p_sorszam), "et_" + i),
            ui::named(new QLineEdit(ui::qs(std::to_string(type.Last)), p_sorszam), "ei_" + i),
            type.Code};
        row.check->setGeometry(8, top, 180, 18);
        row.from->setGeometry(200, top, 90, 18);
        row.to->setGeometry(320, top, 90, 18);
        for (QLineEdit* edit : {row.from, row.to}) edit->setMaxLength(10);
        // Qt keeps a child hidden when it is added to a parent that is already visible, so the
        // rows need their own show().
        for (QWidget* w : std::initializer_list<QWidget*>{row.check, row.from, row.to}) w->show();
        rows_.push_back(row);
    }
    // The width reaches the right edge of the last caption, 320 + 110 = 430. The height grows with
    // the rows: three of them need 28 + 3 * 20 = 88.
    p_sorszam->setMinimumSize(430, kFirstRowTop + kRowHeight * static_cast<int>(rows_.size()));
}

NavinfoRequest Tnavinfofm::readRequest() const {
    NavinfoRequest request;
    request.ByDate = cb_idoszak->isChecked();
    request.DateFrom = ui::editText(E_tol);
    request.DateTo = ui::editText(E_ig);
    request.BySerial = cb_sorszam->isChecked();
    // Each entry carries its index in rows_, not its place in Serials: with rows 0 and 2 ticked,
    // the two entries hold 0 and 2. The texts go in as typed, without a check here.
    for (std::size_t i = 0; i < rows_.size(); ++i)
        if (rows_[i].check->isChecked())
            request.Serials.push_back({static_cast<int>(i), rows_[i].code,
                                       ui::editText(rows_[i].from), ui::editText(rows_[i].to)});
    return request;
}

// The second and third callbacks work on one LoopProgress, which must outlive this function, so
// they share it through a shared_ptr. It is optional because it can be made only once a total is
// known. The total callback must therefore come before the first step, as the step dereferences
// it; a new total replaces the previous counter.
NavinfoFillProgress Tnavinfofm::fillProgress() {
    auto numbers = std::make_shared<std::optional<ui::LoopProgress>>();
    return {[this](const std::string& caption, int types, int index) {
                p_elokeszit->show();
                l_tipus->setText(ui::qs(caption));
                pb_tipus->setRange(0, types);
                // The index counts from 0, so the first of 5 types shows 1 and the last fills the
                // bar.
                pb_tipus->setValue(index + 1);
            },
            [this, numbers](int total) { numbers->emplace(pb_szamok, total, 10); },
            [numbers] { (*numbers)->step(); }};
}

void Tnavinfofm::FillSerialNumbers() {
    // The qualified name is needed: inside the class the plain name finds this member and not the
    // namespace's function. The same holds in keressClick and mentesgombClick.
    taxreporting::FillSerialNumbers(td_, fillProgress());
    p_elokeszit->hide();
}

void Tnavinfofm::focusAfterRefusal() {
    // The cast would turn a negative row into a huge number, so the single comparison with
    // rows_.size() rejects both ends of the range.
    const auto row = static_cast<std::size_t>(search_.FocusRow);
    switch (search_.Focus) {
        case NavinfoFocus::DateFrom:
            E_tol->setFocus();
            break;
        case NavinfoFocus::DateTo:
            E_ig->setFocus();
            break;
        case NavinfoFocus::SerialFrom:
            if (row < rows_.size()) rows_[row].from->setFocus();
            break;
        case NavinfoFocus::SerialTo:
            if (row < rows_.size()) rows_[row].to->setFocus();
            break;
        case NavinfoFocus::SerialCheck:
            // This refusal concerns the ticks as a whole, not one row, so the first box gets the
            // focus, if there is a row.
            if (!rows_.empty()) rows_.front().check->setFocus();
            break;
        case NavinfoFocus::None:
            break;
    }
}

bool Tnavinfofm::keressClick() {
    // Cleared before the search, so a refused one does not leave the previous hit count on the
    // form.
    l_talalat->clear();
    NavinfoRequest request = readRequest();
    search_ = taxreporting::keressClick(td_, request, fillProgress());
    p_elokeszit->hide();
    // The dates are written back as they stand in the request after the search, also when it was
    // refused, and before the focus is set.
    E_tol->setText(ui::qs(request.DateFrom));
    E_ig->setText(ui::qs(request.DateTo));
    if (!search_.Found) {
        focusAfterRefusal();
        return false;
    }
    l_talalat->setText(ui::qs(std::to_string(search_.Count) + " db találat"));
    return true;
}

void Tnavinfofm::mentesgombClick() {
    // The search is repeated at each save, so search_ matches the conditions now on the form. When
    // it finds nothing, keressClick has already set the focus and no file is asked for.
    if (!keressClick()) return;
    ui::FileDialogOptions options;
    options.filter = "XML fájl|*.xml";
    options.overwritePrompt = true;
    const std::optional<ui::FileChoice> chosen = ui::dialogs().saveFile(options);
    // Cancelling the dialog ends the save without a message; only a blank path is reported.
    if (!chosen) return;
    if (text::trim(chosen->path).empty()) {
        core::showUserMessage("Nem adott meg fájl nevet. Mentés sikertelen.");
        return;
    }
    // Hidden again also after an error.
    struct HideBars {
        Tnavinfofm* form;
        ~HideBars() {
            for (QWidget* w :
                 std::initializer_list<QWidget*>{form->l_bizonylatok, form->pb_bizonylatok,
                                                 form->l_tetelsorok, form->pb_tetelsorok})
                w->hide();
        }
    } hideAfterwards{this};
    // Shown only after the guard above exists, so each way out from here hides them again. The two
    // counters declared below are destroyed before the guard runs.
    for (QWidget* w : std::initializer_list<QWidget*>{l_bizonylatok, pb_bizonylatok, l_tetelsorok,
                                                      pb_tetelsorok})
        w->show();
    std::optional<ui::LoopProgress> invoices;
    std::optional<ui::LoopProgress> lines;
    // The first callback must come before the second, and the second before the third, because
    // each steps a counter that the one before it created. An invoice is counted when its lines
    // begin, and lines then starts anew with that invoice's total. The callbacks refer to local
    // variables, so they must not be kept after this call returns.
    taxreporting::mentesgombClick(td_, search_, chosen->path,
                                  {[&](int total) { invoices.emplace(pb_bizonylatok, total, 10); },
                                   [&](int total) {
                                       invoices->step();
                                       lines.emplace(pb_tetelsorok, total, 10);
                                   },
                                   [&] { lines->step(); }});
}

}  // namespace zerib::taxreporting
