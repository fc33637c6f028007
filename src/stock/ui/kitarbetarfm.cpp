/*
 * Drives the issuing tab: opening or scrolling the document query fires readLines, which copies
 * the document's lines into lines_, and scan checks codes against that copy. The handlers change
 * scans_ first and then call showScans, which repaints the labels and the log from it.
 */
#include "stock/ui/kitarbetarfm.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

#include "core/dat.h"
#include "core/usermessage.h"
#include "platform/text/utf8.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/events.h"
#include "platform/ui/qtext.h"

namespace zerib::stock {

namespace {

QString counter(int count) {
    return ui::qs("(" + std::to_string(count) + ")");
}

}  // namespace

void Tkitarbetarfm::wireEvents() {
    q_forgfej.AfterOpen = [this](db::Dataset&) { readLines(); };
    q_forgfej.AfterScroll = [this](db::Dataset&) { readLines(); };
    ui::onClick(cb_gysz, [this](QObject*) { readDocuments(); });
    ui::onDblClick(g_forgsor, [this](QObject*) { chooseLine(); });
    ui::onClick(b_indul, [this](QObject*) {
        RestartCounting(scans_);
        showScans();
    });
    ui::onClick(b_vege, [this](QObject*) { finish(); });
    ui::onExit(e_vonalkod, [this](QObject*, QWidget*) { scan(); });
}

// l_tetdb is cleared before readDocuments, because opening the documents writes the line counter
// through the AfterOpen event.
void Tkitarbetarfm::FormShow() {
    scans_.log.clear();
    scans_.currentArticle.clear();
    scans_.shownArticle.clear();
    pc_main->setCurrentWidget(ts_ki);
    l_tetdb->clear();
    showScans();
    readDocuments();
}

// The statement is edited as a copy of its lines and put back while both queries are closed. With
// no documents the scan panel is disabled, so the focus goes to the check box instead.
void Tkitarbetarfm::readDocuments() {
    q_forgsor.Close();
    q_forgfej.Close();
    std::vector<std::string> lines = q_forgfej.SQL().lines();
    SetSerialOnly(lines, cb_gysz->isChecked());
    q_forgfej.SQL().Assign(std::move(lines));
    q_forgfej.Open();
    const int count = q_forgfej.RecordCount();
    l_bizdb->setText(counter(count));
    p_olvas->setEnabled(count > 0);
    if (count > 0)
        e_vonalkod->setFocus();
    else
        cb_gysz->setFocus();
}

// lines_ is emptied before the early return, so an empty document list leaves no lines of the
// previous document to scan against.
void Tkitarbetarfm::readLines() {
    q_forgsor.Close();
    lines_.clear();
    if (q_forgfej.IsEmpty()) {
        l_tetdb->setText(counter(0));
        return;
    }
    q_forgsor.ParamByName("bizonylat").SetValue(q_forgfej.FieldByName("BIZONYLAT").AsString());
    q_forgsor.ParamByName("verzio").SetValue(q_forgfej.FieldByName("VERZIO").AsInteger());
    q_forgsor.Open();
    for (q_forgsor.First(); !q_forgsor.Eof(); q_forgsor.Next())
        lines_.push_back({text::trim(q_forgsor.FieldByName("ARUKOD").AsString()),
                          text::trim(q_forgsor.FieldByName("GYARISZAMOS").AsString()) == "I",
                          q_forgsor.FieldByName("MENNYISEG").AsFloat()});
    // The loop has run the cursor to the end; the grid shares this query, so it is put back on the
    // first line.
    q_forgsor.First();
    l_tetdb->setText(counter(static_cast<int>(lines_.size())));
}

void Tkitarbetarfm::chooseLine() {
    if (!q_forgsor.Active() || q_forgsor.IsEmpty()) return;
    scans_.currentArticle = text::trim(q_forgsor.FieldByName("ARUKOD").AsString());
    scans_.shownArticle = scans_.currentArticle;
    showScans();
}

// Runs when the edit loses the focus. Blank text returns at once, which lets the user leave the
// field; after a code the edit is cleared and takes the focus back for the next one.
void Tkitarbetarfm::scan() {
    const std::string scanned = text::trim(ui::utf8(e_vonalkod->text()));
    if (scanned.empty()) return;
    ProcessScan(td_, lines_, scanned, scans_);
    showScans();
    e_vonalkod->clear();
    // The focus is still on its way to the next control; it comes back once it got there.
    QTimer::singleShot(0, e_vonalkod, [edit = e_vonalkod] { edit->setFocus(); });
}

// With no current document the needed count is 0; otherwise it is the document's GYSZDB, compared
// with the accepted scans.
void Tkitarbetarfm::finish() {
    const double needed =
        q_forgfej.Active() && !q_forgfej.IsEmpty() ? q_forgfej.FieldByName("GYSZDB").AsFloat() : 0;
    if (!EnoughSerials(scans_.accepted, needed)) core::showUserMessage(MissingSerialsMessage);
}

void Tkitarbetarfm::showScans() {
    l_termek->setText(ui::qs(scans_.shownArticle));
    l_beodb->setText(ui::qs(std::to_string(scans_.accepted)));
    QString log;
    for (const std::string& line : scans_.log) log += ui::qs(line) + QLatin1Char('\n');
    m_log->setPlainText(log);
}

}  // namespace zerib::stock
