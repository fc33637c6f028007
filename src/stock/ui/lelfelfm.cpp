/*
 * Runs the entry window for counted quantities: a warehouse's open count is taken, its lines are
 * read into q_lelfel, and the current line is copied to the edits, changed and stored or deleted.
 * takeCount fills warehouse_, countTimes_ and cutoffDate_ for the later actions, and clearCount
 * empties them. state_ tells whether the edits stand for no line, a new one or an existing one.
 * After a store or a delete the lines are read anew, and loadLine brings the edits and state_ back
 * in step with the cursor.
 */
#include "stock/ui/lelfelfm.h"
#include "platform/ui/qtext.h"

#include <QAction>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <initializer_list>

#include "core/codetables.h"
#include "core/dat.h"
#include "core/ui/codetablesui.h"
#include "core/usermessage.h"
#include "platform/text/utf8.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/events.h"
#include "stock/leltar.h"
#include "stock/lelures.h"
#include "stock/ui/qr_lellist.h"

namespace zerib::stock {

// Defined here, where qr_lellist.h makes Tqrlellist a complete type: the unique_ptr member cannot
// delete a class that is only forward declared.
Tlelfelfm::~Tlelfelfm() = default;

void Tlelfelfm::FormCreate() {
    ui::onClick(b_raktar, [this](QObject*) { raktarClick(); });
    ui::onClick(b_aruval, [this](QObject*) { b_aruvalClick(); });
    for (QPushButton* store : {b_tarolas, b_ok})
        ui::onClick(store, [this](QObject*) { tarolasClick(); });
    ui::onClick(b_megsem, [this](QObject*) { megsemClick(); });
    ui::onClick(b_uj, [this](QObject*) { ujtetelClick(); });
    ui::onClick(b_torles, [this](QObject*) { torlesClick(); });
    ui::onClick(b_modositas, [this](QObject*) { modositasClick(); });
    ui::onClick(b_first, [this](QObject*) {
        if (q_lelfel.Active()) q_lelfel.First();
    });
    ui::onClick(b_prior, [this](QObject*) {
        if (q_lelfel.Active()) q_lelfel.Prior();
    });
    ui::onClick(b_next, [this](QObject*) {
        if (q_lelfel.Active()) q_lelfel.Next();
    });
    ui::onClick(b_last, [this](QObject*) {
        if (q_lelfel.Active()) q_lelfel.Last();
    });
    // A move of the cursor refills the edits, so the navigation buttons need no call to loadLine.
    // Text typed but not stored is replaced.
    q_lelfel.AfterScroll = [this](db::Dataset&) { loadLine(); };
    // The widget that gets the focus is passed on, because articleExit must do nothing when the
    // user is already heading for the picker's button.
    ui::onExit(E_ARUKOD, [this](QObject*, QWidget* next) { articleExit(next); });
    connect(E_KERBIZ, &QLineEdit::textChanged, this, [this] { searchTicket(); });
    connect(E_KERARU, &QLineEdit::textChanged, this, [this] { searchArticle(); });
    for (QWidget* control : std::initializer_list<QWidget*>{
             E_KERBIZ, E_KERARU, E_BIZONYLAT, E_ARUKOD, E_MENNY[0], E_MENNY[1], E_MENNY[2]})
        ui::moveFocusWithKeys(control);
}

void Tlelfelfm::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    ui::Form::keyPressEvent(event);
}

int Tlelfelfm::mode() const {
    return EntryModeOf(EntryMode);
}

// The opener may have set another mode or warehouse since the last show, so the panel, the state
// and the columns are set up again. With an empty or unknown code the window waits for
// raktarClick.
void Tlelfelfm::FormShow() {
    p_adat->hide();
    p_adat->setEnabled(false);
    state_ = EditState::Open;
    E_BIZONYLAT->setMaxLength(TicketNumberWidth(td_));
    showMode();
    const std::string code = text::trim(WarehouseCode);
    if (code.empty() || !core::CodeExists(td_, code, "SZ_RAKTAR", "KOD", false)) {
        clearCount();
        return;
    }
    // The name is copied from the lookup row first; takeCount writes the bare code to L_RAKTAR,
    // and the name then replaces it.
    const std::string name = td_.q_szotvan.FieldByName("NEV").AsString();
    if (takeCount(code))
        L_RAKTAR->setText(ui::qs(name));
    else
        clearCount();
}

void Tlelfelfm::FormClose(ui::CloseAction&) {
    clearCount();
}

// The mode decides which count is typed and which ones are only shown.
void Tlelfelfm::showMode() {
    const int m = mode();
    DBGrid1->clearColumns();
    DBGrid1->addColumn("BIZONYLAT", "Bizonylat");
    DBGrid1->addColumn("ARUKOD", "Árukód");
    DBGrid1->addColumn(QuantityColumn(m), "Mennyiség");
    DBGrid1->addColumn("NEV", "Név");
    DBGrid1->addColumn("NEV2", "Név 2.");
    for (int i = 0; i < 3; ++i) {
        // Index 0 belongs to mode 1. In mode 2 only index 1 is its own, so the second count is
        // shown and writable and the other two are hidden. In the accepted mode all three are
        // shown, but the other two are read only.
        const bool own = i + 1 == m;
        const bool shown = own || m == AcceptedMode;
        for (QWidget* w : std::initializer_list<QWidget*>{E_MENNY[i], L_ROGZITO[i], L_SZAMLALAS[i]})
            w->setVisible(shown);
        E_MENNY[i]->setReadOnly(!own);
    }
    E_ARUKOD->setReadOnly(m == AcceptedMode);
    b_aruval->setEnabled(m != AcceptedMode);
    Ujtetel1->setEnabled(m != AcceptedMode);
    b_uj->setEnabled(m != AcceptedMode);
}

// An empty warehouse_ stands for "no count": adding, storing and deleting return on it. The
// disabled p_adat stops articleExit in the same way.
void Tlelfelfm::clearCount() {
    warehouse_.clear();
    countTimes_ = 0;
    cutoffDate_.clear();
    state_ = EditState::Open;
    L_RAKTAR->setText(QStringLiteral("Nincs kiválasztva"));
    q_lelfel.Close();
    p_adat->setEnabled(false);
}

// Both checks come before any member is set, so a refusal leaves the earlier count in place; the
// callers answer false with clearCount.
bool Tlelfelfm::takeCount(const std::string& warehouse) {
    const std::optional<OpenCount> count = FindOpenCount(td_, warehouse);
    if (!count) return false;
    if (RefusesSingleCount(mode(), count->countTimes)) {
        core::showUserMessage(std::string(SingleCountRefusal));
        return false;
    }
    warehouse_ = warehouse;
    countTimes_ = count->countTimes;
    cutoffDate_ = count->cutoffDate;
    E_BIZONYLAT->setReadOnly(count->kind != "N");
    L_RAKTAR->setText(ui::qs(warehouse));
    // warehouse_ must be set by now, as it is the query's parameter. The panel is enabled before
    // focusQuantity because a disabled control cannot take the focus.
    readLines({});
    p_adat->show();
    p_adat->setEnabled(true);
    focusQuantity();
    return true;
}

// Leaving the picker without a choice also gives up the count that was open.
void Tlelfelfm::raktarClick() {
    if (!core::PickFromTable(td_, "LELVEZ", {std::string(OpenCountFilter), {}}, "", false, "",
                             "RAKTAR")) {
        clearCount();
        return;
    }
    // The code comes from the picked row's RAKTAR field; without a row or such a field the
    // picker's own value is used.
    const db::Dataset* row = core::PickedRow(td_);
    const std::string code =
        text::trim(row && row->FindField("RAKTAR") ? row->FieldByName("RAKTAR").AsString()
                                                   : core::PickedValue(td_));
    if (!takeCount(code)) clearCount();
}

void Tlelfelfm::readLines(const std::string& ticket) {
    core::Td::OpenQueryParams(q_lelfel, {"raktar"}, false, {warehouse_});
    if (!ticket.empty()) q_lelfel.Locate("BIZONYLAT", ticket);
    // Called directly, so that the edits and state_ are also right when no ticket was given or
    // Locate found none.
    loadLine();
}

// The edits follow the current line.
void Tlelfelfm::loadLine() {
    // Without a line there is nothing to update, and the Open state makes tarolasClick and
    // torlesClick return.
    if (!q_lelfel.Active() || q_lelfel.IsEmpty()) {
        state_ = EditState::Open;
        return;
    }
    for (int i = 0; i < 3; ++i) {
        E_MENNY[i]->setText(
            ui::qs(QuantityText(q_lelfel.FieldByName(QuantityColumn(i + 1)).AsFloat())));
        L_ROGZITO[i]->setText(ui::qs(q_lelfel.FieldByName(RecorderColumn(i + 1)).AsString()));
    }
    E_ARUKOD->setText(ui::qs(text::trim(q_lelfel.FieldByName("ARUKOD").AsString())));
    E_BIZONYLAT->setText(ui::qs(text::trim(q_lelfel.FieldByName("BIZONYLAT").AsString())));
    L_NEV->setText(ui::qs(q_lelfel.FieldByName("NEV").AsString() + " " +
                          q_lelfel.FieldByName("NEV2").AsString()));
    state_ = EditState::Update;
}

// The mode must be 1 to 3 here: mode 2 gives E_MENNY[1].
QLineEdit* Tlelfelfm::quantityEdit() const {
    return E_MENNY[mode() - 1];
}

void Tlelfelfm::focusQuantity() {
    ui::focusIfPossible(quantityEdit());
}

// Only the edits and state_ change; q_lelfel keeps its cursor, so megsemClick can bring back the
// line that was shown before.
void Tlelfelfm::ujtetelClick() {
    if (mode() == AcceptedMode || warehouse_.empty()) return;
    state_ = EditState::Insert;
    E_BIZONYLAT->clear();
    E_ARUKOD->clear();
    L_NEV->clear();
    for (int i = 0; i < 3; ++i) {
        E_MENNY[i]->setText(QStringLiteral("0"));
        L_ROGZITO[i]->clear();
    }
    ui::focusIfPossible(E_ARUKOD);
}

void Tlelfelfm::modositasClick() {
    loadLine();
    focusQuantity();
}

// Reloading the line drops the typed text and turns Insert back into Update, or into Open when the
// list is empty.
void Tlelfelfm::megsemClick() {
    loadLine();
    focusQuantity();
}

void Tlelfelfm::tarolasClick() {
    if (state_ == EditState::Open || warehouse_.empty()) return;
    CountLineEntry line;
    line.warehouse = warehouse_;
    line.mode = mode();
    line.countTimes = countTimes_;
    line.newLine = state_ == EditState::Insert;
    // An existing line is identified by the dataset's ticket and article, not by the edits, which
    // may have been changed. A new line leaves both empty and learns its ticket from the outcome.
    if (!line.newLine) {
        line.ticket = q_lelfel.FieldByName("BIZONYLAT").AsString();
        line.storedArticle = q_lelfel.FieldByName("ARUKOD").AsString();
    }
    line.article = ui::trimmedEditText(E_ARUKOD);
    line.quantityText = quantityEdit()->text().toStdString();
    // Read before readLines, because loadLine overwrites E_BIZONYLAT.
    const std::string shownTicket = ui::trimmedEditText(E_BIZONYLAT);
    const StoreOutcome outcome = StoreCountLine(td_, line);
    // When nothing was stored the edits stay as typed, so the entry can be corrected.
    if (outcome.stored) {
        if (line.newLine) E_BIZONYLAT->setText(ui::qs(outcome.ticket));
        readLines(line.newLine ? outcome.ticket : shownTicket);
        // The next ticket can be typed at once.
        if (!line.newLine) q_lelfel.Next();
    }
    focusQuantity();
}

void Tlelfelfm::torlesClick() {
    if (state_ != EditState::Update || warehouse_.empty()) return;
    const int recNo = q_lelfel.RecNo();
    if (!DeleteCountLine(td_, warehouse_, q_lelfel.FieldByName("BIZONYLAT").AsString(), mode()))
        return;
    readLines({});
    if (!q_lelfel.IsEmpty()) q_lelfel.SetRecNo(std::min(recNo, q_lelfel.RecordCount()));
}

void Tlelfelfm::Ellenrzlista1Click() {
    Tqrlellist& list = CheckList();
    list.Open(warehouse_, mode(), cutoffDate_);
    list.Preview();
}

}  // namespace zerib::stock
