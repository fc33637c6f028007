/*
 * Runs the consignment sales report: it takes a warehouse and a period, computes the articles into
 * a work table and prints them or writes partner files. takeWarehouse sets the warehouse edits and
 * linked_ together, and Filter() gathers them with the other boxes. BuildResult checks the dates
 * and fills table_; openResult then selects from that table by name, so the computing has to come
 * first. BeforeOutput and FileClick both go through openResult, one for the layout and the other
 * for the files.
 */
#include "reports/ui/ertjelfm.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>

#include "core/codetables.h"
#include "core/dat.h"
#include "core/ui/codetablesui.h"
#include "core/ui/docroutinesui.h"
#include "core/usermessage.h"
#include "platform/db/errors.h"
#include "platform/text/utf8.h"
#include "platform/ui/application.h"
#include "platform/ui/controls.h"
#include "platform/ui/events.h"
#include "platform/ui/formbuilder.h"
#include "platform/ui/menus.h"
#include "platform/ui/qtext.h"
#include "reports/ui/qrertjel.h"

namespace zerib::reports {

namespace {

QCheckBox* box(ui::FormBuilder& build, const char* name, const char* caption, bool ticked) {
    QCheckBox* b = build.make<QCheckBox>(name);
    b->setText(ui::qs(caption));
    b->setChecked(ticked);
    return b;
}

}  // namespace

// The picker gives only a code, which is then looked up for the name and supplier. The result is
// empty both when the picker is cancelled and when the lookup finds no consignment warehouse for
// the code.
std::optional<ConsignmentWarehouse> PickConsignmentWarehouse(core::Td& td) {
    if (!core::PickFromTable(td, "SZ_RAKTAR", {}, "", false, "", "")) return std::nullopt;
    return FindConsignmentWarehouse(td, core::PickedValue(td));
}

Tertjelfm::Tertjelfm(core::Td& td)
    : ReportForm(td, "ertjelfm", "Értékesítési jelentés"),
      q_cikkek(td.db1, "q_cikkek"),
      table_(td, "TMP_", ErtjelTableOptions()) {
    buildFilters();
    layout_ = &KeepLayout<Tqrertjel>(td);
}

Tertjelfm::~Tertjelfm() = default;

void Tertjelfm::buildFilters() {
    ui::FormBuilder& build = Builder();
    // The custom pick action replaces a plain code pick, so that the name, the supplier and the
    // linked warehouses follow the chosen code.
    e_raktar = AddCodeEdit("e_raktar", " Raktár kód:", "SZ_RAKTAR", 3, false,
                           [this](QLineEdit*) { takeWarehouse(PickConsignmentWarehouse(td_)); });
    e_raktar->setMaxLength(3);
    ui::onExit(e_raktar, [this](QObject*, QWidget* next) { raktarExit(next); });
    e_raktarnev = build.edit("e_raktarnev");
    e_raktarnev->setReadOnly(true);
    build.row("l_raktarnev", "", e_raktarnev);
    cb_halmoz = box(build, "cb_halmoz", "Halmozzuk a kapcsolt raktárakat", true);
    l_halmoz = build.label("l_halmoz", "");
    build.column()->addWidget(build.inLine("p_halmoz", {cb_halmoz, l_halmoz}));
    // A click only rewrites the caption; the tick itself is read by Filter() when the report runs.
    ui::onClick(cb_halmoz, [this](QObject*) { showLinked(); });
    e_ugyfelkod = build.edit("e_ugyfelkod");
    e_ugyfelkod->setReadOnly(true);
    build.row("l_ugyfelkod", " Ügyfél kód:", e_ugyfelkod);
    e_acsop = AddCodeEdit("e_acsop", " Árucsoportok:", "SZ_ACSOP1", 7, true);
    e_acsop->setToolTip(ui::qs("A beírt kódokat vesszővel válassza el!"));
    build.column()->addWidget(
        build.label("l_idoszak", "Az időszak a bizonylat keltére vonatkozik"));
    e_datumtol = AddDateEdit("e_datumtol", " Időszak kezdete:");
    e_datumig = AddDateEdit("e_datumig", " Időszak vége:");
    // nameEdit refers to the member and is assigned before onExit copies the pointer into its
    // handler; connected earlier, the handler would hold an unset pointer. The names are derived:
    // "e_arutol" gets the name edit "e_arutolnev" and the row label "l_e_arutolnev".
    const auto article = [this, &build](const char* name, const char* caption,
                                        QLineEdit*& nameEdit) {
        QLineEdit* code = AddCodeEdit(name, caption, "ARU", 15, false, [this](QLineEdit* edit) {
            core::PickCodeIntoEdit(td_, edit, false, false);
        });
        code->setMaxLength(15);
        nameEdit = build.edit(std::string(name) + "nev");
        nameEdit->setReadOnly(true);
        build.row(std::string("l_") + name + "nev", "", nameEdit);
        ui::onExit(code,
                   [this, code, nameEdit](QObject*, QWidget*) { articleExit(code, nameEdit); });
        return code;
    };
    e_arutol = article("e_arutol", " Árukódtól:", e_arutolnev);
    e_aruig = article("e_aruig", " Árukódig:", e_aruignev);
    cb_nem0 = box(build, "cb_nem0", " Csak a nem 0-s sorok", true);
    cb_voltelad = box(build, "cb_voltelad", " Csak amiből volt értékesítés", true);
    cb_nixegyeb = box(build, "cb_nixegyeb", " Egyéb és raktárközi nem kell", true);
    for (QCheckBox* b : {cb_nem0, cb_voltelad, cb_nixegyeb}) {
        build.column()->addWidget(b);
        FilterKeys(b);
    }
    gauge = build.make<QProgressBar>("gauge");
    G_tarol = build.make<QProgressBar>("G_tarol");
    build.column()->addWidget(gauge);
    build.column()->addWidget(G_tarol);

    // Found by object name, so the menu must already exist when buildFilters runs, and renaming it
    // would break this lookup.
    QMenu* start = findChild<QMenu*>("Indul_menu");
    ui::addSeparator(start);
    ui::addItem(start, "filemelleklet", "File melléklet készítése",
                [this](QObject*) { FileClick(0); });
    ui::addItem(start, "filemellekletemail", "File melléklet készítése és e-mail",
                [this](QObject*) { FileClick(1); });
}

void Tertjelfm::FormShow() {
    ReportForm::FormShow();
    G_tarol->hide();
    l_halmoz->clear();
}

ErtjelFilter Tertjelfm::Filter() const {
    ErtjelFilter f;
    f.Warehouse = ui::trimmedEditText(e_raktar);
    // Passed on whether or not the box is ticked; Accumulate carries the tick separately.
    f.Linked = linked_;
    f.Groups = ui::trimmedEditText(e_acsop);
    f.DateFrom = ui::trimmedEditText(e_datumtol);
    f.DateTo = ui::trimmedEditText(e_datumig);
    f.ArticleFrom = ui::trimmedEditText(e_arutol);
    f.ArticleTo = ui::trimmedEditText(e_aruig);
    f.Accumulate = cb_halmoz->isChecked();
    f.NonZeroOnly = cb_nem0->isChecked();
    f.SoldOnly = cb_voltelad->isChecked();
    f.LeaveOutOther = cb_nixegyeb->isChecked();
    return f;
}

ReportRunValues Tertjelfm::CurrentValues() const {
    return ErtjelRunValues(Filter());
}

// An empty argument leaves the three edits alone, yet the linked warehouses are still looked up
// for the code in the edit. The lookup comes after setText because it reads the code back from
// there.
void Tertjelfm::takeWarehouse(const std::optional<ConsignmentWarehouse>& warehouse) {
    if (warehouse) {
        e_raktar->setText(ui::qs(warehouse->Code));
        e_raktarnev->setText(ui::qs(warehouse->Name));
        e_ugyfelkod->setText(ui::qs(warehouse->Supplier));
    }
    linked_ = LinkedWarehouses(td_, ui::trimmedEditText(e_raktar));
    showLinked();
}

void Tertjelfm::raktarExit(QWidget* next) {
    // When the focus moves to the edit's own picker button, nothing is checked here. Otherwise an
    // unknown code would open the picker on leaving, and the click on the button would open it
    // again.
    if (next == findChild<QPushButton*>("b_e_raktar")) return;
    const auto found = FindConsignmentWarehouse(td_, ui::trimmedEditText(e_raktar));
    // A known code is taken as typed; any other, an empty one included, opens the picker.
    takeWarehouse(found ? found : PickConsignmentWarehouse(td_));
}

void Tertjelfm::articleExit(QLineEdit* code, QLineEdit* name) {
    if (ui::trimmedEditText(code).empty()) {
        name->clear();
        return;
    }
    // Accepts the typed code if it exists, or else a picked one. Both ways end with a successful
    // CodeExists, after which q_szotvan gives the article's name, so the second check must stay
    // even though the code was just picked.
    if (!core::CodeExists(td_, ui::trimmedEditText(code), "ARU", "KOD", false) &&
        !(core::PickCodeIntoEdit(td_, code, false, false) &&
          core::CodeExists(td_, ui::trimmedEditText(code), "ARU", "KOD", false)))
        return;
    name->setText(ui::qs(td_.q_szotvan.FieldByName("NEV").AsString()));
}

void Tertjelfm::showLinked() {
    l_halmoz->setText(ui::qs(LinkedWarehousesCaption(linked_, cb_halmoz->isChecked())));
}

void Tertjelfm::BuildResult() {
    const ErtjelFilter filter = Filter();
    switch (ErtjelDateCheck(filter)) {
        case ErtjelDateFault::From:
            core::showUserMessage(kErtjelBadDateFrom);
            e_datumtol->setFocus();
            // The user has seen the message and the focus is on the wrong date, so the throw only
            // has to stop the run, before the work table is prepared.
            throw SilentAbort();
        case ErtjelDateFault::To:
            core::showUserMessage(kErtjelBadDateTo);
            e_datumig->setFocus();
            throw SilentAbort();
        case ErtjelDateFault::None:
            break;
    }
    // Closed before the work table is prepared again, as it may still be open on that table from
    // an earlier openResult.
    q_cikkek.Close();
    table_.Prepare(ErtjelColumns(td_));
    gauge->setValue(0);
    int done = 0;
    // The number of steps is known only at the end, so the callback counts up and the maximum is
    // set afterwards: after 37 steps both value and maximum are 37. Every tenth step lets the
    // window repaint.
    ComputeErtjel(td_, table_, filter, [this, &done] {
        gauge->setValue(++done);
        if (done % 10 == 0) QApplication::processEvents();
    });
    gauge->setMaximum(done);
    gauge->setValue(done);
}

// Nothing is computed here: the statement is put together anew from the boxes and run over the
// rows already in the work table.
void Tertjelfm::openResult() {
    q_cikkek.Close();
    q_cikkek.SQL().Clear();
    for (const std::string& line : ErtjelResultLines(table_.Name(), Filter()))
        q_cikkek.SQL().Add(line);
    q_cikkek.Open();
}

report::Report& Tertjelfm::CurrentLayout() {
    return *layout_;
}

void Tertjelfm::BeforeOutput(report::Report&) {
    // Must come before HandStatementTo, which passes on the statement that openResult puts into
    // q_cikkek.
    openResult();
    const ErtjelFilter filter = Filter();
    layout_->WarehouseCaption = ErtjelWarehouseCaption(filter);
    layout_->DateFrom = filter.DateFrom;
    layout_->DateTo = filter.DateTo;
    layout_->NonZeroOnly = filter.NonZeroOnly;
    layout_->SoldOnly = filter.SoldOnly;
    HandStatementTo(q_cikkek, layout_->q_cikkek);
}

void Tertjelfm::FileClick(int mode) {
    // A run that gave no result ends here, before any file is made.
    if (!PrepareResult()) return;
    openResult();
    const ErtjelFilter filter = Filter();
    // The rows are read into memory with the same statement, so their number is known in advance
    // and can serve as the maximum of the bar.
    const std::vector<ErtjelRow> rows =
        ReadErtjelRows(td_, ErtjelResultLines(table_.Name(), filter));
    G_tarol->setMaximum(static_cast<int>(rows.size()));
    G_tarol->setValue(0);
    G_tarol->show();
    const std::string refused =
        MakeErtjelFiles(td_, filter, ui::trimmedEditText(e_ugyfelkod), rows, mode,
                        [this] { G_tarol->setValue(G_tarol->value() + 1); });
    G_tarol->hide();
    // An empty text means there is nothing to tell the user.
    if (!refused.empty()) core::showUserMessage(refused);
}

}  // namespace zerib::reports
