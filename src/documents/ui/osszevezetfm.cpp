/*
 * Finds documents that can be closed together with their returns and, once the user agrees, closes
 * them. FormShow works out the return type from DocTypeCode and resets the buttons. The prepare
 * button then fills a work table and shows it in the grid, and only a result with rows brings up
 * the list and match buttons. Preparation and matching share WorkTable and the settings gathered
 * by mode(), so matching works on what was prepared.
 */
#include "osszevezetfm.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include <optional>

#include "core/altproc.h"
#include "core/apphooks.h"
#include "core/dat.h"
#include "core/ui/tobsafm.h"
#include "core/usermessage.h"
#include "platform/ui/datasource.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/events.h"
#include "platform/ui/formbuilder.h"
#include "platform/ui/progress.h"

namespace zerib::documents {

namespace {

// Both callbacks hold a reference to the caller's loop, so it must outlive the matching call. The
// first creates the progress once the total is known. The second dereferences it and is valid only
// after the first has run.
MatchingProgress progressOn(QProgressBar* bar, std::optional<ui::LoopProgress>& loop) {
    return {[bar, &loop](int total) { loop.emplace(bar, total, 10); }, [&loop] { loop->step(); }};
}

}  // namespace

Tosszevezetfm::Tosszevezetfm(core::Td& td)
    : ui::Form("osszevezetfm"), td_(td), q_tmp(td.db1, "q_tmp") {
    setCaption("Bizonylatok és visszáruk összevezetése");
    ui::FormBuilder build(*this);
    build.column()->addWidget(build.label("Label1", "Összevezetendő bizonylatok"));
    l_szallito = build.label("l_szallito", "");
    l_visszaru = build.label("l_visszaru", "");
    build.column()->addWidget(l_szallito);
    build.column()->addWidget(l_visszaru);
    l_db = build.label("l_db", "?");
    build.row("Label2", "Összevezethető bizonylatok száma:", l_db);
    ProgressBar1 = build.make<QProgressBar>("ProgressBar1");
    build.column()->addWidget(ProgressBar1);
    ds_tmp = new ui::DataSource(this, "ds_tmp");
    DBGrid1 = build.grid("DBGrid1", ds_tmp, {});
    build.column()->addWidget(DBGrid1, 1);
    b_indul = build.button("b_indul", "&Előkészít");
    b_lista = build.button("b_lista", "&Listáz");
    b_osszevezet = build.button("b_osszevezet", "Ö&sszevezet");
    b_vissza = build.button("b_vissza", "&Vissza");
    build.buttonBar({b_indul, b_lista, b_osszevezet, b_vissza});
    bindMode("DocTypeCode", &DocTypeCode);
    bindMode("MatchedActiveFlag", &MatchedActiveFlag);
    bindMode("UnsettledOnly", &UnsettledOnly);
    resize(620, 480);
}

void Tosszevezetfm::FormCreate() {
    WorkTable.clear();
    ui::onClick(b_indul, [this](QObject*) { b_indulClick(); });
    ui::onClick(b_lista, [this](QObject*) { b_listaClick(); });
    ui::onClick(b_osszevezet, [this](QObject*) { b_osszevezetClick(); });
    ui::onClick(b_vissza, [this](QObject*) { close(); });
    setBackButton(b_vissza);
}

// ReturnTypeCode is filled by FormShow, so the result is complete only once the form has been
// shown.
MatchingMode Tosszevezetfm::mode() const {
    return {DocTypeCode, ReturnTypeCode, MatchedActiveFlag, UnsettledOnly};
}

void Tosszevezetfm::FormShow() {
    b_osszevezet->setVisible(false);
    b_lista->setVisible(false);
    ProgressBar1->setValue(0);
    b_indul->setEnabled(true);
    b_indul->setFocus();
    // Looked up at each showing, because the opener may have set another DocTypeCode since the
    // last one.
    ReturnTypeCode = ReturnTypeOf(td_, DocTypeCode);
    l_szallito->setText(QString::fromStdString(TypeCaptionOf(td_, DocTypeCode)));
    l_visszaru->setText(QString::fromStdString(TypeCaptionOf(td_, ReturnTypeCode)));
    l_db->setText(QStringLiteral("?"));
}

void Tosszevezetfm::b_indulClick() {
    // The grid lets go of the query and the query is closed before the work table behind them is
    // prepared again.
    ds_tmp->setDataSet(nullptr);
    q_tmp.Close();
    // Stays disabled until the next FormShow, which allows one preparation per showing.
    b_indul->setEnabled(false);
    b_osszevezet->setVisible(false);
    b_lista->setVisible(false);
    std::optional<ui::LoopProgress> loop;
    const int rows = PrepareMatching(td_, mode(), WorkTable, progressOn(ProgressBar1, loop));
    q_tmp.SQL().SetText(WorkTableSelect(WorkTable));
    q_tmp.Open();
    ds_tmp->setDataSet(&q_tmp);
    l_db->setText(QString::number(rows));
    b_osszevezet->setVisible(rows > 0);
    b_lista->setVisible(rows > 0);
}

void Tosszevezetfm::b_listaClick() {
    core::ShowInTextViewer(q_tmp, "Összevezethető szállítólevél és visszáru bizonylatok", false);
}

void Tosszevezetfm::b_osszevezetClick() {
    // Choice 0 is the go-ahead; any other answer leaves the documents and the buttons as they are.
    if (core::AskChoice("Összevezeti a bizonylatokat?") != 0) return;
    // Hidden before the run so the same work table cannot be matched a second time; a new
    // preparation needs the form shown again.
    b_osszevezet->setVisible(false);
    std::optional<ui::LoopProgress> loop;
    MatchDocuments(td_, mode(), WorkTable, core::TodayText(), progressOn(ProgressBar1, loop));
    core::showUserMessage("Az összevezetés kész.");
    b_vissza->setFocus();
}

}  // namespace zerib::documents
