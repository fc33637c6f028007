/*
 * Asks for a completion period, a purchase limit and discount types, and lists the customers who
 * bought no more than that limit. FormCreate wires the keys and buttons, FormShow fills empty
 * dates, and b_indulClick does the run. The filter of the last successful query is kept in last_,
 * next to the still open q_nemvevo, and together they decide whether a run has to query again.
 */
#include "reports/ui/nemvevofm.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/altproc.h"
#include "core/dat.h"
#include "core/ui/codetablesui.h"
#include "core/ui/getdatumfm.h"
#include "core/ui/tobsafm.h"
#include "platform/ui/events.h"
#include "platform/ui/formbuilder.h"
#include "platform/ui/qtext.h"

namespace zerib::reports {

Tnemvevofm::Tnemvevofm(core::Td& td)
    : ui::Form("nemvevofm"), q_nemvevo(td.db1, "q_nemvevo"), td_(td) {
    setCaption(kNemvevoCaption);
    ui::FormBuilder build(*this);
    // Edit and button come in as references to the member pointers, because the helper creates
    // both controls and stores them there.
    const auto dated = [&build](const char* name, const char* caption, QLineEdit*& edit,
                                QPushButton*& button) {
        edit = build.edit(std::string("e_") + name);
        button = build.button(std::string("b_") + name, "Dátum");
        build.row(std::string("l_") + name, caption,
                  build.inLine(std::string("p_") + name, {edit, button}));
    };
    dated("datumtol", " Teljesítés keltétől: ", e_datumtol, b_datumtol);
    dated("datumig", " Teljesítés keltéig: ", e_datumig, b_datumig);
    e_ertek = build.edit("e_ertek");
    e_ertek->setText("0");
    build.row("l_ertek",
              " Értékhatár:", build.inLine("p_ertek", {build.label("l_kisebb", "<="), e_ertek}));
    e_engtip = build.edit("e_engtip");
    b_eng_tip = build.button("b_eng_tip", "?");
    build.row("l_engtip", " Engedménytípus(ok)", build.inLine("p_engtip", {e_engtip, b_eng_tip}));
    l_db = build.label("l_db", "0");
    build.column()->addWidget(l_db);
    b_indul = build.button("b_indul", "Indul");
    b_vissza = build.button("b_vissza", "Vissza");
    build.buttonBar({b_indul, b_vissza});
}

void Tnemvevofm::FormCreate() {
    for (QWidget* field :
         std::initializer_list<QWidget*>{e_datumtol, e_datumig, e_ertek, e_engtip}) {
        ui::moveFocusWithKeys(field, true);
        // Escape closes the form from any of the four input fields. The key arrives by reference
        // and is zeroed first, marking it as dealt with.
        ui::onKeyDown(field, [this](QObject*, int& key, Qt::KeyboardModifiers) {
            if (key != Qt::Key_Escape) return;
            key = 0;
            close();
        });
    }
    for (auto [button, edit] : {std::pair{b_datumtol, e_datumtol}, std::pair{b_datumig, e_datumig}})
        ui::onClick(button, [edit](QObject*) {
            edit->setText(ui::qs(core::PickDate(ui::utf8(edit->text()))));
        });
    ui::onClick(b_eng_tip, [this](QObject*) {
        // The picked code replaces the whole field and gets a comma after it: picking A and then B
        // leaves "B,". Several types are entered by typing.
        if (core::PickFromTable(td_, "SZ_ENGTIP", {}, "", false, "", "KOD"))
            e_engtip->setText(ui::qs(core::PickedValue(td_) + ","));
    });
    ui::onClick(b_indul, [this](QObject*) { b_indulClick(); });
    ui::onClick(b_vissza, [this](QObject*) { close(); });
}

// Only empty dates are filled, so a period the user entered survives closing and showing the form
// again. With working year 2024 the start becomes 2024.01.01.
void Tnemvevofm::FormShow() {
    if (e_datumtol->text().isEmpty()) e_datumtol->setText(ui::qs(td_.WorkingYear + ".01.01"));
    if (e_datumig->text().isEmpty()) e_datumig->setText(ui::qs(core::TodayText()));
}

void Tnemvevofm::b_indulClick() {
    if (e_ertek->text().trimmed().isEmpty()) e_ertek->setText("0");
    NemvevoFilter filter;
    filter.DateFrom = ui::utf8(e_datumtol->text());
    filter.DateTo = ui::utf8(e_datumig->text());
    filter.Limit = NemvevoLimit(ui::utf8(e_ertek->text()));
    filter.DiscountTypes = ui::utf8(e_engtip->text());
    // The parsed limit is written back, so the field shows the value the run really uses.
    e_ertek->setText(ui::qs(NemvevoLimitText(filter.Limit)));
    // Query when there is no kept result or when some value differs from the filter that produced
    // it.
    lastRunQueried_ = !last_ || !(*last_ == filter);
    if (lastRunQueried_) {
        // Forgotten before the query and set again only after it has opened and been counted. If
        // Open throws, last_ stays empty and the next run queries again instead of showing rows
        // that do not belong to the filter.
        last_.reset();
        AssignStockListStatement(q_nemvevo, NemvevoStatement(filter));
        q_nemvevo.Open();
        l_db->setText(QString::number(q_nemvevo.RecordCount()));
        last_ = filter;
    }
    core::ShowInTextViewer(q_nemvevo, NemvevoTitle(filter), true);
}

}  // namespace zerib::reports
