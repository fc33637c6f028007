/*
 * Lets the user write this site's changes as a send into a chosen folder, or repeat a send picked
 * from the log. Starting a run passes through one handler, which checks the folder and the repeat
 * choice, asks for confirmation and calls SendChanges with callbacks that move the progress
 * widgets. The log page is a master and detail pair of queries, and its current row supplies
 * RepeatId. The queries are opened only when needed and closed with the window. The second page
 * asks separately which send carried a given document and does not touch RepeatId.
 */
#include "exchange/ui/adatkuldesfm.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>

#include <optional>

#include "core/apphooks.h"
#include "core/dat.h"
#include "core/ui/docroutinesui.h"
#include "core/ui/formcatalog.h"
#include "core/usermessage.h"
#include "platform/text/utf8.h"
#include "platform/ui/controls.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/events.h"
#include "platform/ui/formbuilder.h"
#include "platform/ui/progress.h"
#include "platform/ui/qtext.h"

namespace zerib::exchange {

namespace {

// Blanks around the text are dropped, so a field holding only spaces counts as empty in the checks
// below.
std::string trimmed(const QLineEdit* edit) {
    return text::trim(ui::utf8(edit->text()));
}

}  // namespace

// The queries take their connection from the parameter, not from td_: td_ is declared after them
// and is not yet bound when they are built.
Tadatkuldesfm::Tadatkuldesfm(core::Td& td)
    : ui::Form("adatkuldesfm"),
      Now(text::now),
      q_kuldid(td.db1, "q_kuldid"),
      q_kuldidbiz(td.db1, "q_kuldidbiz"),
      td_(td),
      ds_kuldid(this, "ds_kuldid"),
      ds_kuldidbiz(this, "ds_kuldidbiz") {
    setCaption(AdatkuldesCaption);
    q_kuldid.SQL().Assign({adatkuldes_q_log});
    q_kuldidbiz.SQL().Assign({adatkuldes_q_logdocs});
    // The document grid follows the row selected in the send log through this link.
    q_kuldidbiz.SetMasterSource(&q_kuldid);
    ds_kuldid.setDataSet(&q_kuldid);
    ds_kuldidbiz.setDataSet(&q_kuldidbiz);
    ui::FormBuilder build(*this);
    e_hova = build.edit("e_hova");
    b_sd = build.button("b_sd", "?");
    build.row("Label1", " Export helye:", build.inLine("p_hova", {e_hova, b_sd}));
    cb_kuldid = build.make<QCheckBox>("cb_kuldid");
    cb_kuldid->setText(ui::qs(" Adatexport ismétlése"));
    cb_kuldinfo = build.make<QCheckBox>("cb_kuldinfo");
    cb_kuldinfo->setText(ui::qs(" Bizonylat küldés infó"));
    l_sorszam = build.make<QLabel>("l_sorszam");
    build.column()->addWidget(build.inLine("p_opciok", {cb_kuldid, cb_kuldinfo, l_sorszam}));
    PB1 = build.make<QProgressBar>("PB1");
    // stepDone writes its step number straight into this bar, so step 4 fills it. pb2 gets no
    // maximum here, because the number of documents is known only during a run.
    PB1->setMaximum(4);
    pb2 = build.make<QProgressBar>("pb2");
    build.column()->addWidget(PB1);
    build.column()->addWidget(pb2);

    dbg_kuldid = build.grid("dbg_kuldid", &ds_kuldid,
                            {{"KULDID", "Azonosító", 80},
                             {"DATUM", "Dátum", 80},
                             {"IDO", "Idő", 60},
                             {"FILENAME", "Fájl neve", 220}},
                            true);
    dbg_bizonylat = build.grid("dbg_bizonylat", &ds_kuldidbiz,
                               {{"TIPUS", "Típus", 40},
                                {"BIZONYLAT", "Bizonylat", 80},
                                {"TELJKELT", "Telj.kelte", 80},
                                {"BIZKELT", "Biz.kelte", 80},
                                {"UGYFELNEV", "Ügyfél neve", 220}},
                               true);
    e_keres = build.edit("e_keres");
    b_kivalaszt = build.button("b_kivalaszt", "Kiválaszt");
    e_tipus = build.edit("e_tipus", {ui::CharCase::Upper});
    e_tipus->setMaxLength(3);
    ui::setHint(e_tipus, "SZ_BIZTIP", false);
    b_tipus = build.button("b_tipus", "?");
    e_bizonylat = build.edit("e_bizonylat");
    b_keres = build.button("b_keres", "Keres");
    l_kuldid = build.make<QLabel>("l_kuldid");
    l_kuldid->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    pc1 = build.make<QTabWidget>("pc1");
    // logPage and lookUpPage only lay out widgets made above. Called any earlier, they would add
    // pointers that are not yet set.
    pc1->addTab(logPage(), ui::qs("Eddigi adatküldések"));
    pc1->addTab(lookUpPage(), ui::qs("Bizonylat küldésének visszakeresése"));
    pc1->hide();
    build.column()->addWidget(pc1);

    b_indul = build.button("b_indul", "Indul");
    b_vissza = build.button("b_vissza", "Vissza");
    build.buttonBar({b_indul, b_vissza});
    setBackButton(b_vissza);

    ui::onClick(b_sd, [this](QObject*) { b_sdClick(); });
    ui::onClick(cb_kuldid, [this](QObject*) { cb_kuldidClick(); });
    ui::onClick(cb_kuldinfo, [this](QObject*) { cb_kuldinfoClick(); });
    ui::onClick(b_indul, [this](QObject*) { b_indulClick(); });
    ui::onClick(b_vissza, [this](QObject*) { close(); });
    ui::onClick(b_keres, [this](QObject*) { b_keresClick(); });
    ui::onClick(b_tipus, [this](QObject*) { core::PickCodeIntoEdit(td_, e_tipus, false, false); });
    ui::onClick(b_kivalaszt, [this](QObject*) { ChooseLoggedSend(); });
    ui::onDblClick(dbg_kuldid, [this](QObject*) { ChooseLoggedSend(); });
    // Moving in the log is already a choice; the button and the double click take the same current
    // row again.
    q_kuldid.AfterScroll = [this](db::Dataset&) { ChooseLoggedSend(); };
    connect(e_keres, &QLineEdit::textChanged, this, [this] { e_keresChange(); });
    // Connected after the pages are added: adding the first tab makes it current and emits this
    // signal, which would otherwise open the log while the window is still being built.
    connect(pc1, &QTabWidget::currentChanged, this, [this](int page) {
        if (page == 0) openLog();
    });
    resize(640, 480);
}

QWidget* Tadatkuldesfm::logPage() {
    auto* page = ui::named(new QWidget, "ts_kuldid");
    auto* column = new QVBoxLayout(page);
    auto* search = new QHBoxLayout;
    search->addWidget(ui::named(new QLabel(ui::qs("Keresés azonosítóra: ")), "Label2"));
    search->addWidget(e_keres);
    search->addWidget(b_kivalaszt);
    column->addLayout(search);
    column->addWidget(dbg_kuldid);
    column->addWidget(dbg_bizonylat);
    return page;
}

QWidget* Tadatkuldesfm::lookUpPage() {
    auto* page = ui::named(new QWidget, "ts_info");
    auto* column = new QVBoxLayout(page);
    auto* line = new QHBoxLayout;
    line->addWidget(ui::named(new QLabel(ui::qs("Típus:")), "Label3"));
    line->addWidget(e_tipus);
    line->addWidget(b_tipus);
    line->addWidget(ui::named(new QLabel(ui::qs("Bizonylat:")), "Label4"));
    line->addWidget(e_bizonylat);
    line->addWidget(b_keres);
    column->addLayout(line);
    column->addWidget(l_kuldid, 1);
    return page;
}

// Clears what an earlier run or look-up left on the labels and bars. The check boxes are taken as
// they stand, and with both ticked the look-up page comes to the front.
void Tadatkuldesfm::FormShow() {
    l_sorszam->clear();
    l_kuldid->clear();
    pc1->setVisible(cb_kuldid->isChecked() || cb_kuldinfo->isChecked());
    if (cb_kuldinfo->isChecked()) pc1->setCurrentIndex(1);
    PB1->setValue(0);
    pb2->setValue(0);
}

void Tadatkuldesfm::FormClose(ui::CloseAction&) {
    // The detail goes first, so it is not left open on a closed master.
    q_kuldidbiz.Close();
    q_kuldid.Close();
}

// Can be called repeatedly: a query that is already open is left alone and keeps its current row.
// The master is opened before the detail that depends on it.
void Tadatkuldesfm::openLog() {
    if (!q_kuldid.Active()) q_kuldid.Open();
    if (!q_kuldidbiz.Active()) q_kuldidbiz.Open();
}

// With a closed or empty log RepeatId keeps its former value, so a caller that needs a real choice
// must also test the log for rows, as b_indulClick does.
void Tadatkuldesfm::ChooseLoggedSend() {
    if (!q_kuldid.Active() || q_kuldid.IsEmpty()) return;
    RepeatId = text::trim(q_kuldid.FieldByName("KULDID").AsString());
    l_sorszam->setText(ui::qs(RepeatId));
}

void Tadatkuldesfm::b_sdClick() {
    ui::FileDialogOptions options;
    options.defaultExtension = "SQL";
    options.fileName = "EXPORT.SQL";
    options.filter = "SQL file|*.SQL";
    const std::optional<ui::FileChoice> chosen = ui::dialogs().saveFile(options);
    if (!chosen) return;
    // Only the folder is kept, with its closing separator: "C:\kuld\EXPORT.SQL" gives "C:\kuld\".
    // A name without a separator gives an empty folder, which b_indulClick refuses.
    const auto slash = chosen->path.find_last_of("/\\");
    e_hova->setText(
        ui::qs(slash == std::string::npos ? std::string() : chosen->path.substr(0, slash + 1)));
}

void Tadatkuldesfm::cb_kuldidClick() {
    pc1->setVisible(cb_kuldid->isChecked());
    if (!cb_kuldid->isChecked()) return;
    pc1->setCurrentIndex(0);
    // Needed beside the tab signal: when page 0 is already in front, setCurrentIndex(0) changes
    // nothing and emits nothing, so the log would stay closed.
    openLog();
}

void Tadatkuldesfm::cb_kuldinfoClick() {
    pc1->setVisible(cb_kuldinfo->isChecked());
    if (cb_kuldinfo->isChecked()) pc1->setCurrentIndex(1);
}

void Tadatkuldesfm::e_keresChange() {
    if (!q_kuldid.Active()) return;
    const std::string wanted = trimmed(e_keres);
    // Clearing the search field returns to the top of the log. As the row moves, AfterScroll
    // carries it into RepeatId.
    if (wanted.empty())
        q_kuldid.First();
    else
        q_kuldid.Locate("KULDID", wanted, {true, true});
}

// The answer replaces the one before it, so a look-up that returns no lines leaves the label
// empty.
void Tadatkuldesfm::b_keresClick() {
    std::string shown;
    for (const std::string& line : DocumentSendInfo(td_, trimmed(e_tipus), trimmed(e_bizonylat)))
        shown += line + "\n";
    l_kuldid->setText(ui::qs(shown));
}

// The folder, the repeat choice and the confirmation are settled in this order before SendChanges
// is called; leaving at any of them sends nothing.
void Tadatkuldesfm::b_indulClick() {
    if (trimmed(e_hova).empty()) {
        core::showUserMessage(AdatkuldesNoFolderText);
        b_sd->setFocus();
        return;
    }
    const bool repeat = cb_kuldid->isChecked();
    if (repeat) {
        // The current row is taken again at the moment of the start. The log is tested for rows as
        // well as the id, because RepeatId may still hold an earlier choice.
        openLog();
        ChooseLoggedSend();
        if (q_kuldid.IsEmpty() || RepeatId.empty())
            return core::showUserMessage(AdatkuldesNoRepeatText);
    }
    // An empty id stands for a new send. RepeatId may be filled from browsing the log while the
    // box is not ticked, so it is passed on only for a repeat.
    const std::string repeatId = repeat ? RepeatId : std::string();
    // Only answer 0, the first caption, goes on; any other ends the run without a message.
    if (core::AskChoice(AdatkuldesQuestion(repeatId), 0, {"Igen", "Nem"}) != 0) return;
    PB1->setValue(0);
    pb2->setValue(0);
    // The loop progress needs its total when it is built, so the first documents callback creates
    // it and the second steps it; a step before the total would use an empty optional. The
    // callbacks hold a reference to this local and must not be kept after SendChanges returns.
    std::optional<ui::LoopProgress> documents;
    AdatkuldesProgress progress;
    progress.identified = [this](const std::string& kuldid) { l_sorszam->setText(ui::qs(kuldid)); };
    progress.stepDone = [this](int step) { PB1->setValue(step); };
    progress.documents = {[this, &documents](int total) { documents.emplace(pb2, total, 10); },
                          [&documents] { documents->step(); }};
    AdatkuldesResult result;
    try {
        result = SendChanges(td_, {trimmed(e_hova), repeatId, Now()}, progress);
    } catch (...) {
        // A failed send ends here, with the error reported, so neither the log refresh nor the
        // closing message follows.
        core::ReportException(nullptr, std::current_exception());
        return;
    }
    if (!result.refused.empty()) return core::showUserMessage(result.refused);
    // An open log is read again only after a new send; a repeat leaves it on the row the user
    // chose.
    if (q_kuldid.Active() && !repeat) core::Td::ReopenQuery(q_kuldid);
    core::showUserMessage(AdatkuldesResultText(result));
}

void RegisterSiteSendForm() {
    core::RegisterFormClass<Tadatkuldesfm>("Tadatkuldesfm");
}

}  // namespace zerib::exchange
