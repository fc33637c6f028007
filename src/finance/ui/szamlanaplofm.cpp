/*
 * Collects the conditions of the invoice journal, runs it and sends the result to export, printer
 * or preview. FormShow reloads the lists and resets the dates and the side, and the three output
 * buttons all end in b_previewClick, which gathers the choices, runs the journal and only then
 * picks the output by sender. The check lists hold no keys: row i of a list is entry i of its
 * vector in lists_, so the two must be filled together. The report layout is made on first use and
 * reads the same result rows that the export gets.
 */
#include "finance/ui/szamlanaplofm.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include <string>
#include <vector>

#include "core/dat.h"
#include "core/dataexport.h"
#include "core/ui/getdatumfm.h"
#include "core/usermessage.h"
#include "finance/ui/qrszamlanaplo.h"
#include "platform/report/reportpreview.h"
#include "platform/report/reportprinter.h"
#include "platform/text/datetimeformat.h"
#include "platform/text/utf8.h"
#include "platform/ui/checklistbox.h"
#include "platform/ui/events.h"
#include "platform/ui/formbuilder.h"
#include "platform/ui/qtext.h"

namespace zerib::finance {

namespace {

std::string trimmed(const QLineEdit* edit) {
    return text::trim(ui::utf8(edit->text()));
}

void fill(ui::CheckListBox* list, const std::vector<NaploLine>& lines) {
    list->clear();
    for (const NaploLine& line : lines) list->addLine(line.Text, line.Entry.Ticked);
}

void tickEvery(ui::CheckListBox* list, bool ticked) {
    for (int i = 0; i < list->count(); ++i) list->setChecked(i, ticked);
}

// The lines' entries with the ticks the list shows.
std::vector<NaploEntry> ticked(const ui::CheckListBox* list, const std::vector<NaploLine>& lines) {
    std::vector<NaploEntry> entries;
    // The loop goes by the lines, not by the list, so the list must hold a row for each line in
    // the same order, as fill() leaves it. Only the copies take the list's ticks; the lines keep
    // the ones they were read with.
    for (std::size_t i = 0; i < lines.size(); ++i) {
        entries.push_back(lines[i].Entry);
        entries.back().Ticked = list->checked(static_cast<int>(i));
    }
    return entries;
}

}  // namespace

Tszamlanaplofm::Tszamlanaplofm(core::Td& td)
    : ui::Form("szamlanaplofm"), Today(text::today), td_(td), journal_(td) {
    setCaption(kSzamlanaploCaption);
    ui::FormBuilder build(*this);
    e_datumtol = build.edit("e_datumtol");
    e_datumig = build.edit("e_datumig");
    b_tol = build.button("b_tol", "Dátum");
    b_ig = build.button("b_ig", "Dátum");
    for (QLineEdit* date : {e_datumtol, e_datumig}) {
        // Ten characters are the length of a date as FormShow writes it, such as 2024.03.15.
        date->setMaxLength(10);
        date->setMaximumWidth(120);
    }
    build.row("Label1", " Időszak kezdete:", build.inLine("p_tol", {e_datumtol, b_tol}));
    build.row("Label2", " Időszak vége:", build.inLine("p_ig", {e_datumig, b_ig}));
    e_szlatol = build.edit("e_szlatol");
    e_szlaig = build.edit("e_szlaig");
    build.row("Label3", " Számlaszámtól:", e_szlatol);
    build.row("Label4", " Számlaszámig:", e_szlaig);

    clb_tipus = build.make<ui::CheckListBox>("clb_tipus");
    rb_szallito = build.make<QRadioButton>("rb_szallito");
    rb_szallito->setText(ui::qs("&Szállítói számlák"));
    rb_vevo = build.make<QRadioButton>("rb_vevo");
    rb_vevo->setText(ui::qs("&Vevő számlák"));
    build.row("Label5", " Bizonylatfajták", clb_tipus);
    build.column()->addWidget(build.inLine("p_oldal", {rb_szallito, rb_vevo}));
    clb_thely = build.make<ui::CheckListBox>("clb_thely");
    b_thelymind = build.button("b_thelymind", "Mind");
    b_thelysem = build.button("b_thelysem", "Egyik sem");
    build.row("Label6",
              " Telephelyek:", build.inLine("p_thely", {clb_thely, b_thelymind, b_thelysem}));
    clb_fizmod = build.make<ui::CheckListBox>("clb_fizmod");
    b_fizmodmind = build.button("b_fizmodmind", "Mind");
    b_fizmodsem = build.button("b_fizmodsem", "Egyik sem");
    build.row("Label7", " Fizetési módok:",
              build.inLine("p_fizmod", {clb_fizmod, b_fizmodmind, b_fizmodsem}));
    // This box stays hidden; b_previewClick puts the condition line of the last successful run
    // into it.
    Memo1 = build.make<QPlainTextEdit>("Memo1");
    Memo1->setReadOnly(true);
    Memo1->hide();

    B_LETAROL = build.button("B_LETAROL", "Le&tárol");
    b_print = build.button("b_print", "&Nyomtatóra");
    b_preview = build.button("b_preview", "&Képernyőre");
    b_vissza = build.button("b_vissza", "&Vissza");
    build.buttonBar({B_LETAROL, b_print, b_preview, b_vissza});
    setBackButton(b_vissza);
}

// Defined here because the header only forward-declares Tqrszamlanaplo, and the unique_ptr needs
// the full type to delete it.
Tszamlanaplofm::~Tszamlanaplofm() = default;

void Tszamlanaplofm::FormCreate() {
    // Each handler copies its edit pointer, since the loop variables are gone by the time a button
    // is clicked.
    for (auto [button, edit] : {std::pair{b_tol, e_datumtol}, std::pair{b_ig, e_datumig}})
        ui::onClick(button, [edit](QObject*) {
            edit->setText(ui::qs(core::PickDate(ui::utf8(edit->text()))));
        });
    // Both buttons share one handler, which reads the checked state itself and so needs no sender.
    for (QRadioButton* side : {rb_szallito, rb_vevo})
        ui::onClick(side, [this](QObject*) { rb_szallitoClick(); });
    ui::onClick(b_thelymind, [this](QObject*) { tickEvery(clb_thely, true); });
    ui::onClick(b_thelysem, [this](QObject*) { tickEvery(clb_thely, false); });
    ui::onClick(b_fizmodmind, [this](QObject*) { tickEvery(clb_fizmod, true); });
    ui::onClick(b_fizmodsem, [this](QObject*) { tickEvery(clb_fizmod, false); });
    for (QPushButton* button : {B_LETAROL, b_print, b_preview})
        ui::onClick(button, [this](QObject* sender) { b_previewClick(sender); });
    ui::onClick(b_vissza, [this](QObject*) { close(); });
}

void Tszamlanaplofm::FormShow() {
    // The lists are read again at each showing, so ticks left from an earlier showing give way to
    // those that come with the entries.
    lists_ = ReadNaploLists(td_);
    fill(clb_tipus, lists_.Types);
    fill(clb_thely, lists_.Sites);
    fill(clb_fizmod, lists_.PaymentModes);
    // Neither side is chosen at first.
    for (QRadioButton* side : {rb_szallito, rb_vevo}) {
        // Qt does not let the checked button of an exclusive group be unchecked, so the exclusion
        // is lifted for the reset and then restored, or both sides could later be chosen together.
        side->setAutoExclusive(false);
        side->setChecked(false);
        side->setAutoExclusive(true);
    }
    const std::string today = text::formatDateTime("yyyy.mm.dd", Today());
    e_datumtol->setText(ui::qs(today));
    e_datumig->setText(ui::qs(today));
    journal_.Forget();
}

void Tszamlanaplofm::FormClose(ui::CloseAction&) {
    // The layout, if already made, outlives this closing and goes on referring to the same Rows()
    // at the next showing, so the query is closed here but not replaced.
    journal_.Rows().Close();
    journal_.Forget();
}

// Works on a copy of the ticks: TickSideTypes adjusts it by the type codes of the chosen side, or
// by an empty code list when neither side is chosen, and the result is written back row by row.
void Tszamlanaplofm::rb_szallitoClick() {
    std::vector<NaploEntry> types = ticked(clb_tipus, lists_.Types);
    const bool supplier = rb_szallito->isChecked();
    if (supplier || rb_vevo->isChecked())
        TickSideTypes(types, SideTypeCodes(lists_.Types, supplier));
    else
        TickSideTypes(types, {});
    for (std::size_t i = 0; i < types.size(); ++i)
        clb_tipus->setChecked(static_cast<int>(i), types[i].Ticked);
}

// The values go by position, so their order must follow NaploChoice. The dates are trimmed, while
// the two invoice numbers are passed with their spaces as typed.
NaploChoice Tszamlanaplofm::Choices() const {
    return {trimmed(e_datumtol),
            trimmed(e_datumig),
            ui::utf8(e_szlatol->text()),
            ui::utf8(e_szlaig->text()),
            ticked(clb_tipus, lists_.Types),
            ticked(clb_thely, lists_.Sites),
            ticked(clb_fizmod, lists_.PaymentModes)};
}

Tqrszamlanaplo& Tszamlanaplofm::qrszamlanaplo() {
    // The layout keeps a reference to the journal's rows. In the class layout_ is declared after
    // journal_, so it is destroyed first and the reference never outlives the rows.
    if (!layout_) layout_ = std::make_unique<Tqrszamlanaplo>(td_, journal_.Rows());
    return *layout_;
}

void Tszamlanaplofm::b_previewClick(QObject* sender) {
    const NaploChoice choice = Choices();
    // An empty text means that the journal ran. A refusal is shown and ends the click, so neither
    // the condition nor the rows are used after a refused run.
    if (const std::string refused = journal_.Run(choice); !refused.empty()) {
        core::showUserMessage(refused);
        return;
    }
    const NaploCondition& condition = journal_.Condition();
    Memo1->setPlainText(ui::qs(condition.Line));
    // Storing needs no report, so it returns before a layout is made. Below, b_print prints and
    // any other sender gets the preview.
    if (sender == B_LETAROL) {
        std::string saved;
        core::ExportDataSet(journal_.Rows(), "", false, false, true, saved);
        return;
    }
    Tqrszamlanaplo& layout = qrszamlanaplo();
    // The header data has to be set before printing or showing, because the layout is reused and
    // would otherwise still carry the previous run's period and conditions.
    layout.SetRun(choice.From, choice.To, rb_szallito->isChecked(), NaploConditionText(condition));
    if (sender == b_print)
        layout.printer().print();
    else
        layout.preview().show(true);
}

}  // namespace zerib::finance
