/*
 * Produces balance notice letters for one customer or a customer group, with a text the user can
 * edit before the run. Each showing of the form starts from today's date and a fresh standard
 * text. B_MEGNEZClick copies the fields into the layout, builds the notices, points the layout's
 * query at them and passes the open rows to DeliverLetters. The type choice, check box, progress
 * bar and output buttons come from the LetterControls base, which is filled by the builder shared
 * with the reminder form.
 */
#include "finance/ui/egyenlegkozlofm.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>

#include "core/altproc.h"
#include "core/dat.h"
#include "core/ui/codetablesui.h"
#include "finance/komplevel.h"
#include "finance/ui/qregyenlegkozlo.h"
#include "platform/db/dataset.h"
#include "platform/text/utf8.h"
#include "platform/ui/events.h"
#include "platform/ui/formbuilder.h"
#include "platform/ui/qtext.h"
#include "platform/ui/radiogroup.h"

namespace zerib::finance {

TegyenlegkozloFm::TegyenlegkozloFm(core::Td& td)
    : ui::Form("egyenlegkozloFm"), Notices(td), td_(td) {
    setCaption(kNoticeTitle);
    ui::FormBuilder build(*this);
    const ui::EditStyle moving{ui::CharCase::Normal, false, true};
    // Builds one code field with its picker button and name label. The last three parameters are
    // references to pointers, so the form's own members are set; the panel's name comes from the
    // field's, as in "p_E_UGYFELKOD".
    auto codeRow = [&](const char* label, const char* caption, const char* edit, const char* button,
                       const char* name, QLineEdit*& e, QPushButton*& b, QLabel*& l) {
        e = build.edit(edit, moving);
        e->setMaxLength(7);
        b = build.button(button, "?");
        l = build.make<QLabel>(name);
        build.row(label, caption, build.inLine(std::string("p_") + edit, {e, b, l}));
    };
    codeRow("Label1", " Ügyfélkód:", "E_UGYFELKOD", "B_ugyfel", "l_ugyfel", E_UGYFELKOD, B_ugyfel,
            l_ugyfel);
    codeRow("Label2", " Ügyfélcsoport:", "e_ugycsop", "b_ugycsop", "l_ugycsop", e_ugycsop,
            b_ugycsop, l_ugycsop);
    E_IG = build.edit("E_IG", moving);
    E_IG->setMaxLength(10);
    build.row("Label3", " Dátum:", E_IG);
    mrizsa = build.make<QPlainTextEdit>("mrizsa");
    // The signature lines are placed by their blanks: the text shows as it prints.
    mrizsa->setLineWrapMode(QPlainTextEdit::NoWrap);
    mrizsa->setMinimumWidth(560);
    // The builder returns a plain set of pointers, which is assigned to this form's LetterControls
    // part alone. The text box must exist by now, because it is placed between the check box and
    // the progress bar.
    static_cast<LetterControls&>(*this) =
        BuildLetterControls(build, *this, "Típus:", kNoticeTypeItems, mrizsa,
                            [this](LetterOutput output) { B_MEGNEZClick(output); });
    ui::onClick(B_ugyfel,
                [this](QObject*) { pick("UGYFEL", " where vevo = 'I' ", E_UGYFELKOD, l_ugyfel); });
    ui::onClick(b_ugycsop, [this](QObject*) { pick("SZ_UGYCSOP", "", e_ugycsop, l_ugycsop); });
    WireLetterDate(E_IG);
}

TegyenlegkozloFm::~TegyenlegkozloFm() = default;

// Copies the picked code into the field and the row's NEV into the label beside it. A cancelled
// pick leaves both alone; without a row, just the code changes.
void TegyenlegkozloFm::pick(const char* table, const char* filter, QLineEdit* code, QLabel* name) {
    if (!core::PickFromTable(td_, table, {filter, {}}, "", false, "", "")) return;
    code->setText(ui::qs(core::PickedValue(td_)));
    if (db::Dataset* row = core::PickedRow(td_))
        name->setText(ui::qs(row->FieldByName("NEV").AsString()));
}

void TegyenlegkozloFm::FormShow() {
    ShowMakerControls(td_, CB_ellenoriz, B_letarol);
    Notices.Forget();
    Gauge1->setValue(0);
    if (!QR_egyenlegkozlo) QR_egyenlegkozlo = std::make_unique<TQR_egyenlegkozlo>(td_);
    const std::string today = core::TodayText();
    E_IG->setText(ui::qs(today));
    std::string text;
    // The newline goes in front of a line once there is text, so lines A, B and C give "A\nB\nC"
    // with no newline at the end.
    for (const std::string& line : NoticeText(OwnCompany(td_).Varos, today))
        text += (text.empty() ? "" : "\n") + line;
    mrizsa->setPlainText(ui::qs(text));
}

void TegyenlegkozloFm::FormClose(ui::CloseAction&) {
    if (QR_egyenlegkozlo) QR_egyenlegkozlo->q_lista.Close();
}

void TegyenlegkozloFm::B_MEGNEZClick(LetterOutput output) {
    if (!QR_egyenlegkozlo) QR_egyenlegkozlo = std::make_unique<TQR_egyenlegkozlo>(td_);
    TQR_egyenlegkozlo& layout = *QR_egyenlegkozlo;
    Gauge1->setValue(0);
    LetterSelection s;
    s.Date = ui::editText(E_IG);
    s.CustomerCode = ui::editText(E_UGYFELKOD);
    s.Group = ui::editText(e_ugycsop);
    s.Check = CB_ellenoriz->isChecked();
    // A date field that is empty or holds just blanks puts today's date in the heading, while the
    // selection keeps the field's text as typed.
    const std::string date = text::trim(s.Date).empty() ? core::TodayText() : text::trim(s.Date);
    layout.L_REM1->caption = NoticeRem1(date);
    layout.M_rizsa->setText(ui::utf8(mrizsa->toPlainText()));
    // Index 0, the choice preselected by the builder, is the detailed letter.
    layout.SetDetailed(RG_TIPUS->itemIndex() == 0);
    // The previous run's rows are closed before the notices are built again.
    layout.q_lista.Close();
    Notices.Build(s, [this](int done, int total) {
        Gauge1->setMaximum(total);
        Gauge1->setValue(done);
        if (done % 10 == 0) QApplication::processEvents();
    });
    layout.q_lista.SQL().Assign(Notices.ReportLines());
    // A group field of blanks counts as no group. Balances are asked for after Build and just when
    // a group is given; otherwise the layout receives false and an empty list.
    const bool group = !text::trim(s.Group).empty();
    layout.SetGroupBalance(
        group, group ? Notices.GroupBalances() : std::vector<std::pair<std::string, double>>{});
    layout.q_lista.Open();
    DeliverLetters(layout, layout.q_lista, output);
}

}  // namespace zerib::finance
