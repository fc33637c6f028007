/*
 * Runs a text, partner code or barcode search into q_keres, shows the result in a grid and can
 * move the opener's dataset to the found row. FormShow adapts the pages and columns to the
 * opener's table, so the opener's fields must be filled before it runs. b_keresClick picks the
 * search by the current tab, PositionTarget carries the key from the result to TargetQuery, and
 * finish records in WasSelected how the form was left.
 */
#include "keresfm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/altproc.h"
#include "core/dat.h"
#include "core/dataexport.h"
#include "core/ui/docroutinesui.h"
#include "masterdata/keres.h"
#include "platform/ui/controls.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/events.h"
#include "platform/ui/formbuilder.h"

namespace zerib::masterdata {

namespace {

// The edits passed here are read-only, so this is the user's one way to change them. The values
// must be the letters that searchText hands on.
void cycle(QLineEdit* edit, std::string_view values) {
    edit->setText(ui::qs(core::NextInCycle(ui::utf8(edit->text()), values)));
}

// While a search runs the opener's list does not follow the rows it reads.
class TargetQuiet {
  public:
    // A null target is accepted, because TargetQuery is null until an opener sets it.
    explicit TargetQuiet(db::Dataset* target) : target_(target) {
        if (target_) target_->DisableControls();
    }
    // Enabling in the destructor also covers a search that leaves by an exception.
    ~TargetQuiet() {
        if (target_) target_->EnableControls();
    }
    // A copy would enable the controls a second time for one disabling.
    TargetQuiet(const TargetQuiet&) = delete;
    TargetQuiet& operator=(const TargetQuiet&) = delete;

  private:
    db::Dataset* target_;
};

}  // namespace

Tkeresfm::Tkeresfm(core::Td& td)
    : ui::Form("keresfm"), td_(td), q_keres(td.db1, "q_keres"), q_keresds(this, "DataSource1") {
    bindMode("BrowseTable", &BrowseTable);
    bindMode("WasSelected", &WasSelected);
    q_keresds.setDataSet(&q_keres);
    ui::FormBuilder build = ui::FormBuilder::dialog(*this, "Akármi keresése");

    l_db = build.label("l_db", "");
    b_tarol = build.button("b_tarol", "Tárol");
    b_kivalaszt = build.button("b_kivalaszt", "&Kiválaszt");
    b_kivalaszt->hide();
    b_pos = build.button("b_pos", "&Pozícionál");
    b_keres = build.button("b_keres", "K&eres");
    b_vissza = build.button("b_vissza", "&Vissza");
    auto* top = build.buttonBar({build.label("l_nix", "Megfelelő tételek száma:"), l_db, b_tarol,
                                 b_kivalaszt, b_pos, b_keres, b_vissza},
                                false);
    top->insertStretch(2);

    pc_lapok = build.make<QTabWidget>("pc_lapok");
    // The pages must be made in the order of the Page enum: each call appends a tab, and the enum
    // values are used as tab indexes.
    makeTextPage();
    makePartnerCodePage();
    makeBarcodePage();
    build.column()->addWidget(pc_lapok);
    DBGrid1 = build.grid("DBGrid1", &q_keresds, {}, true);
    build.column()->addWidget(DBGrid1, 1);
    resize(640, 520);
}

void Tkeresfm::FormCreate() {
    // Qt sends activated only when the user chooses an entry, so filling the list in FormShow does
    // not overwrite ColumnIndex.
    QObject::connect(cb_oszlop, &QComboBox::activated, this,
                     [this](int index) { ColumnIndex = index; });
    ui::onClick(b_mod, [this](QObject*) { cycle(e_mod, "EKV"); });
    ui::onClick(b_sorrend, [this](QObject*) { cycle(e_sorrend, "KO"); });
    ui::onClick(b_upper, [this](QObject*) { cycle(e_upper, "IN"); });
    ui::onClick(b_csop1, [this](QObject*) { core::PickCodeIntoEdit(td_, e_csop1, true, false); });
    ui::onClick(b_keres, [this](QObject*) { b_keresClick(); });
    ui::onClick(b_pos, [this](QObject*) { PositionTarget(); });
    // The form closes only when the opener's list could be positioned; otherwise it stays open for
    // another choice.
    ui::onClick(b_kivalaszt, [this](QObject*) {
        if (PositionTarget()) finish(true);
    });
    ui::onClick(b_vissza, [this](QObject*) { finish(false); });
    ui::onClick(b_tarol, [this](QObject*) {
        if (!q_keres.Active()) return;
        std::string saved;
        core::ExportDataSet(q_keres, "", true, false, false, saved);
    });
    setBackButton(b_vissza);
}

void Tkeresfm::FormShow() {
    // A change of table discards the old result and rebuilds the column list. For the same table
    // the earlier result, column and page are kept, and the else branch replaces the opener's
    // ColumnIndex with the column still chosen in the list.
    if (LastTable != BrowseTable) {
        q_keres.Close();
        l_db->clear();
        cb_oszlop->clear();
        for (const std::string& caption : ColumnCaptions) cb_oszlop->addItem(ui::qs(caption));
        // The opener's column is chosen, also on the first showing, so that a text search
        // always has a column to search.
        cb_oszlop->setCurrentIndex(ColumnIndex);
        pc_lapok->setCurrentIndex(InitialPage);
    } else {
        ColumnIndex = cb_oszlop->currentIndex();
    }
    LastTable = BrowseTable;
    b_kivalaszt->setVisible(SelectShown);
    const bool articles = BrowseTable == "ARU";
    pc_lapok->setTabEnabled(PartnerCodePage, articles);
    pc_lapok->setTabEnabled(BarcodePage, articles);
    // The other two pages are disabled for any table but ARU, so the form must not stay on one of
    // them.
    if (!articles) pc_lapok->setCurrentIndex(TextPage);
    l_csop1->setVisible(articles);
    b_csop1->setVisible(articles);
    e_csop1->setVisible(articles);
    // Listed in the order of the Page enum, so that the tab index picks the input that gets the
    // focus.
    QLineEdit* const first[] = {e_mit, e_idegenkod, e_ean};
    first[pc_lapok->currentIndex()]->setFocus();
    WasSelected = false;
    centreOnScreen();
}

void Tkeresfm::FormClose(ui::CloseAction&) {
    // The opener's list must not stay frozen after closing; the test avoids an enabling without a
    // matching disabling.
    if (TargetQuery && TargetQuery->ControlsDisabled()) TargetQuery->EnableControls();
}

void Tkeresfm::b_keresClick() {
    switch (pc_lapok->currentIndex()) {
        case TextPage:
            searchText();
            break;
        case PartnerCodePage:
            searchPartnerCode();
            break;
        default:
            searchBarcode();
            break;
    }
    l_db->setText(ui::qs(std::to_string(q_keres.RecordCount())));
}

void Tkeresfm::searchText() {
    TextSearch search;
    search.table = BrowseTable;
    search.columnFields = ColumnFields;
    search.columnIndex = ColumnIndex;
    search.text = ui::utf8(e_mit->text());
    search.mode = ui::utf8(e_mod->text());
    search.order = ui::utf8(e_sorrend->text());
    // Only "N" makes the search ignore case; any other content makes it matter.
    search.caseMatters = e_upper->text() != "N";
    // The group field is hidden for tables other than ARU. Text left in it from an article search
    // is then not passed on.
    if (e_csop1->isVisibleTo(this)) search.groups = ui::utf8(e_csop1->text());
    const SearchStatement statement = TextSearchStatement(td_, search);
    TargetQuiet quiet(TargetQuery);
    OpenSearch(q_keres, statement);
}

void Tkeresfm::searchPartnerCode() {
    PartnerCodeSearch search;
    search.code = ui::utf8(e_idegenkod->text());
    search.exact = rb_pontos->isChecked();
    search.withPrices = cb_ar->isChecked();
    search.secondCode = td_.FirmArticleCode2;
    OpenSearch(q_keres, PartnerCodeStatement(search));
}

void Tkeresfm::searchBarcode() {
    const std::string code = CorrectedBarcode(ui::utf8(e_ean->text()));
    // The corrected code is written back, so the user sees what was really searched for.
    e_ean->setText(ui::qs(code));
    // The third radio button is not asked: when neither of the first two is checked, the code may
    // stand anywhere.
    const BarcodeMatch match = rb_pontos2->isChecked() ? BarcodeMatch::Exact
                               : rb_like2->isChecked() ? BarcodeMatch::Beginning
                                                       : BarcodeMatch::Anywhere;
    OpenSearch(q_keres, BarcodeStatement(code, match));
}

// The first entry of ColumnFields must name a field of both the result and the target, as the
// value is read from one and located in the other. It returns false without a message when there
// is no target, key field or result row, and with one when the target does not hold the row.
bool Tkeresfm::PositionTarget() {
    if (!TargetQuery || ColumnFields.empty() || !q_keres.Active() || q_keres.IsEmpty())
        return false;
    const std::string& key = ColumnFields.front();
    if (TargetQuery->Locate(key, q_keres.FieldByName(key).value().asString())) return true;
    ui::dialogs().showMessage("Kiválasztott tétel a beállítások miatt nem látszik");
    return false;
}

void Tkeresfm::finish(bool selected) {
    // Set before the form ends, so the opener finds it in place when the showing returns.
    WasSelected = selected;
    if (isShownModal())
        setModalResult(selected ? ui::ModalResult::Ok : ui::ModalResult::Cancel);
    else
        close();
}

}  // namespace zerib::masterdata
