/*
 * Runs a change script that the user names and shows the log of scripts received before. openLog
 * fills the log grid in the chosen order, Button1Click lists the documents that belong to the
 * selected log row, and b_indulClick does the import and then reloads the log. The log is opened
 * at each showing and both queries are closed with the form, so neither holds rows in between.
 */
#include "exchange/ui/torzsimportfm.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <optional>

#include "core/apphooks.h"
#include "core/dat.h"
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
#include "platform/ui/radiogroup.h"

namespace zerib::exchange {

TTorzsimportFm::TTorzsimportFm(core::Td& td)
    : ui::Form("TorzsimportFm"),
      Now(text::now),
      q_kuldid(td.db1, "q_kuldid"),
      q_bizonylat(td.db1, "q_bizonylat"),
      td_(td),
      ds_kuldid(this, "ds_kuldid"),
      ds_bizonylat(this, "ds_bizonylat") {
    setCaption(TorzsimportCaption);
    // This statement stays and only its KULDID parameter changes; that of q_kuldid is rebuilt by
    // openLog, as its order varies.
    q_bizonylat.SQL().Assign({torzsimport_q_docs});
    ds_kuldid.setDataSet(&q_kuldid);
    ds_bizonylat.setDataSet(&q_bizonylat);
    ui::FormBuilder build(*this);
    e_hova = build.edit("e_hova");
    b_sd = build.button("b_sd", "?");
    build.row("Label1", "Beolvasandó fájl:", build.inLine("p_hova", {e_hova, b_sd}));
    PB1 = build.make<QProgressBar>("PB1");
    build.column()->addWidget(PB1);
    cb_kuldid = build.make<QCheckBox>("cb_kuldid");
    cb_kuldid->setText(ui::qs(" Beolvasási információk "));
    build.column()->addWidget(cb_kuldid);

    p_info = ui::named(new QWidget, "p_info");
    auto* info = new QVBoxLayout(p_info);
    info->setContentsMargins(0, 0, 0, 0);
    rg_sorrend = build.make<ui::RadioGroup>("rg_sorrend");
    rg_sorrend->setTitle(ui::qs(" Sorrend "));
    rg_sorrend->setItems({"Dátum, idő", "Fájlnév"}, 2);
    rg_sorrend->setItemIndex(0);
    Button1 = build.button("Button1", "Beolvasott bizonylatok");
    info->addWidget(build.inLine("p_sorrend", {rg_sorrend, Button1}));
    dbg_kuldid = build.grid(
        "dbg_kuldid", &ds_kuldid,
        {{"DATUM", "Dátum", 80}, {"IDO", "Idő", 60}, {"FILENAME", "Fájl neve", 240}}, true);
    dbg_bizonylat = build.grid("dbg_bizonylat", &ds_bizonylat,
                               {{"KULDID", "Azonosító", 70},
                                {"TIPUS", "Típus", 40},
                                {"BIZONYLAT", "Bizonylat", 80},
                                {"TELJKELT", "Telj.kelte", 80},
                                {"UGYFELNEV", "Ügyfél neve", 220}},
                               true);
    info->addWidget(dbg_kuldid);
    info->addWidget(dbg_bizonylat);
    // Hidden to match cb_kuldid, which starts unchecked; from then on cb_kuldidClick keeps the two
    // in step.
    p_info->hide();
    build.column()->addWidget(p_info, 1);

    b_indul = build.button("b_indul", "Indul az adatbeolvasás");
    b_vissza = build.button("b_vissza", "Vissza");
    build.buttonBar({b_indul, b_vissza});
    setBackButton(b_vissza);

    ui::onClick(b_sd, [this](QObject*) { b_sdClick(); });
    ui::onClick(b_indul, [this](QObject*) { b_indulClick(); });
    ui::onClick(b_vissza, [this](QObject*) { close(); });
    ui::onClick(cb_kuldid, [this](QObject*) { cb_kuldidClick(); });
    ui::onClick(Button1, [this](QObject*) { Button1Click(); });
    rg_sorrend->setOnClick([this](QObject*) { rg_sorrendClick(); });
    resize(600, 460);
}

void TTorzsimportFm::FormShow() {
    PB1->setValue(0);
    openLog();
}

void TTorzsimportFm::FormClose(ui::CloseAction&) {
    q_bizonylat.Close();
    q_kuldid.Close();
}

void TTorzsimportFm::openLog() {
    q_kuldid.Close();
    // Index 1 is the file name; any other value, such as none selected, sorts by time. Reopening
    // also fetches new rows, so b_indulClick calls this to refresh the grid after an import.
    q_kuldid.SQL().Assign(
        {std::string(torzsimport_q_log) +
         (rg_sorrend->itemIndex() == 1 ? torzsimport_order_name : torzsimport_order_time)});
    q_kuldid.Open();
}

void TTorzsimportFm::b_sdClick() {
    ui::FileDialogOptions options;
    options.defaultExtension = "SQL";
    options.filter = "SQL file|*.SQL";
    const std::optional<ui::FileChoice> chosen = ui::dialogs().openFile(options);
    if (chosen) e_hova->setText(ui::qs(chosen->path));
}

void TTorzsimportFm::cb_kuldidClick() {
    p_info->setVisible(cb_kuldid->isChecked());
}

void TTorzsimportFm::rg_sorrendClick() {
    openLog();
}

void TTorzsimportFm::Button1Click() {
    // Closed first, so that the grid is empty and not left with another file's documents when the
    // log has no row.
    q_bizonylat.Close();
    if (!q_kuldid.Active() || q_kuldid.IsEmpty()) return;
    const std::string name = text::trim(q_kuldid.FieldByName("FILENAME").AsString());
    // The first seven characters of the trimmed file name are the key: "0120045.SQL" looks up
    // "0120045".
    q_bizonylat.ParamByName("KULDID").SetValue(text::leftChars(name, 7));
    q_bizonylat.Open();
}

void TTorzsimportFm::b_indulClick() {
    PB1->setValue(0);
    std::optional<ui::LoopProgress> lines;
    // lines is created once the total is known; the import must therefore report the total before
    // its first step, as the step function does not test for it.
    TorzsimportProgress progress{[this, &lines](int total) { lines.emplace(PB1, total, 10); },
                                 [&lines] { lines->step(); }};
    TorzsimportResult result;
    try {
        result = ImportChangeScript(td_, text::trim(ui::utf8(e_hova->text())), Now(), progress,
                                    td_.ReceivedTables);
    } catch (...) {
        // Whatever the import throws is shown here and goes no further; the log is not reloaded
        // and the form stays open.
        core::ReportException(nullptr, std::current_exception());
        return;
    }
    if (!result.ran) {
        // A run that did not start may give no text, in which case nothing is shown. Only the
        // no-file refusal puts the cursor back into the file name.
        if (!result.refused.empty()) core::showUserMessage(result.refused);
        if (result.refused == TorzsimportNoFileText) e_hova->setFocus();
        return;
    }
    openLog();
    // The form is minimised only while the message is up; showNormal must follow, or it would stay
    // down.
    showMinimized();
    core::showUserMessage(TorzsimportResultText(result));
    showNormal();
}

void RegisterSiteReceiveForm() {
    core::RegisterFormClass<TTorzsimportFm>("TTorzsimportFm");
}

}  // namespace zerib::exchange
