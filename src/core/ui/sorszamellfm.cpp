/*
 * Shows a grid of number counters beside a read-only text pane and runs a gap check whose lines go
 * into that pane. Creation ties the grid's data source to the query, each showing fills the query
 * through OpenYearsCounters, and the button streams the output of CheckCounterGaps. The check gets
 * td_ alone, so the row selected in the grid does not narrow it.
 */
#include "sorszamellfm.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>

#include "core/dat.h"
#include "core/sorszamell.h"
#include "platform/ui/application.h"
#include "platform/ui/controls.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/events.h"
#include "platform/ui/formbuilder.h"
#include "platform/ui/qtext.h"

namespace zerib::core {

Tsorszamellfm::Tsorszamellfm(Td& td)
    : ui::Form("sorszamellfm"), td_(td), q_sorszamok(td.db1, "q_sorszamok"), ds_sorszamok(this) {
    setCaption("Sorszámok ellenőrzése");
    ui::FormBuilder build(*this);
    b_indul = build.button("b_indul", "Indul");
    build.buttonBar({b_indul}, false)->addStretch();

    auto* body = new QHBoxLayout;
    g_sorszam = build.grid("g_sorszam", &ds_sorszamok,
                           {{"FAJTA", "Sorszám", 90},
                            {"ELSO", "Első", 60},
                            {"UTOLSO", "Utolsó", 60},
                            {"TELEPHELY", "Telephely", 70}},
                           true);
    m_eredmeny = build.make<QPlainTextEdit>("m_eredmeny");
    m_eredmeny->setReadOnly(true);
    ui::setFixedWidthFont(m_eredmeny);
    // The stretch factors share the width 2 to 3: of 760 pixels about 304 go to the grid and 456
    // to the pane, less margins and spacing.
    body->addWidget(g_sorszam, 2);
    body->addWidget(m_eredmeny, 3);
    build.column()->addLayout(body);
    resize(760, 460);
}

void Tsorszamellfm::FormCreate() {
    ds_sorszamok.setDataSet(&q_sorszamok);
    ui::onClick(b_indul, [this](QObject*) { b_indulClick(); });
}

void Tsorszamellfm::FormShow() {
    OpenYearsCounters(td_, q_sorszamok);
}

void Tsorszamellfm::b_indulClick() {
    b_indul->setEnabled(false);
    // The destructor enables the button on every way out, so a check that throws does not leave it
    // disabled.
    struct Enable {
        QPushButton* button;
        ~Enable() { button->setEnabled(true); }
    } enableAfterwards{b_indul};
    m_eredmeny->clear();
    CheckCounterGaps(td_, [this](const std::string& line) {
        m_eredmeny->appendPlainText(ui::qs(line));
        // The check runs inside the click handler, so pending events are handled after each line
        // to let the pane repaint. Clicks are delivered here too, which is why the button is
        // disabled first.
        ui::Application::processMessages();
    });
}

}  // namespace zerib::core
