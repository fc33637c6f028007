/*
 * Builds the window in a fixed order: the statements go into the two queries, the tabs and their
 * controls are created, and wireEvents comes last because its handlers are attached to those
 * controls. Nothing is read from the database here; the queries are opened when the window is
 * shown. The reservation grid and the line grid each hang on a data source bound to one of the
 * form's own queries.
 */
#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/dat.h"
#include "platform/text/utf8.h"
#include "platform/ui/controls.h"
#include "platform/ui/datasource.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/formbuilder.h"
#include "platform/ui/qtext.h"
#include "stock/ui/kitarbetarfm.h"

// The window's controls; the behaviour is in kitarbetarfm.cpp.
namespace zerib::stock {

namespace {

QLabel* heading(ui::FormBuilder& build, const char* name, const char* caption, QWidget* parent) {
    QLabel* label = build.label(name, caption, parent);
    ui::setBold(label, true);
    return label;
}

// Reservations holding serial-numbered goods and the lines of such goods stand out.
void serialRowsStandOut(ui::DBGrid* grid, const char* field, bool numeric) {
    // The lambda keeps the field pointer, not a copy of the text, so the name must outlive the
    // grid; both callers pass string literals. With numeric set, a value of 2 is drawn bold dark
    // blue and 0 plain black; without it, the trimmed text has to be exactly "I".
    grid->setOnDrawCell([field, numeric](QObject*, const ui::GridRow& row, int,
                                         ui::CellStyle& style) {
        const db::Value value = row.value(field);
        const bool serial = numeric ? value.asDouble() > 0 : text::trim(value.asString()) == "I";
        style.textColor = serial ? QColor(Qt::darkBlue) : QColor(Qt::black);
        style.bold = serial;
    });
}

}  // namespace

Tkitarbetarfm::Tkitarbetarfm(core::Td& td)
    : ui::Form("kitarbetarfm"),
      q_forgfej(td.db1, "q_forgfej"),
      q_forgsor(td.db1, "q_forgsor"),
      td_(td) {
    setCaption("Raktári műveletek");
    std::vector<std::string> documents = ReservationDocumentsStatement();
    // True agrees with the initial tick of cb_gysz set in buildIssuingTab; readDocuments later
    // sets the same condition again from the check box.
    SetSerialOnly(documents, true);
    q_forgfej.SQL().Assign(std::move(documents));
    q_forgsor.SQL().SetText(ReservationLinesSql);

    ui::FormBuilder build(*this);
    pc_main = build.make<QTabWidget>("pc_main");
    ts_be = build.make<QWidget>("ts_be");
    auto* storing = new QVBoxLayout(ts_be);
    storing->addWidget(heading(build, "l_bevet", "ÁRU BEVÉTELEZÉSE", ts_be));
    storing->addStretch(1);
    ts_ki = build.make<QWidget>("ts_ki");
    pc_main->addTab(ts_be, QStringLiteral("Betárolás"));
    pc_main->addTab(ts_ki, QStringLiteral("Kitárolás"));
    buildIssuingTab(build, ts_ki);
    build.column()->addWidget(pc_main, 1);
    // Must follow buildIssuingTab: the control pointers have no value before it, and the query
    // events write to labels made there.
    wireEvents();
    resize(900, 620);
}

Tkitarbetarfm::~Tkitarbetarfm() = default;

// Fills the grid layout from top to bottom: rows 0 to 2 hold the title, filter and documents, rows
// 3 and 4 the lines, row 5 the chosen article and row 6 the scan panel. The tables and the panel
// span both columns.
void Tkitarbetarfm::buildIssuingTab(ui::FormBuilder& build, QWidget* tab) {
    auto* grid = new QGridLayout(tab);
    grid->addWidget(heading(build, "l_kiad", "ÁRU KIADÁSA", tab), 0, 0);
    cb_gysz = build.make<QCheckBox>("cb_gysz");
    cb_gysz->setText(QStringLiteral("Csak ha gyáriszámra nyilvántartott termék is van rajta"));
    cb_gysz->setChecked(true);
    grid->addWidget(cb_gysz, 0, 1);
    grid->addWidget(heading(build, "l_biz", "BIZONYLATOK", tab), 1, 0);
    l_bizdb = build.label("l_bizdb", "", tab);
    grid->addWidget(l_bizdb, 1, 1);
    ds_forgfej = new ui::DataSource(this, "ds_forgfej");
    ds_forgfej->setDataSet(&q_forgfej);
    g_forgfej = build.grid("g_forgfej", ds_forgfej,
                           {{"BIZONYLAT", "Bizonylat", 90},
                            {"VERZIO", "#", 30},
                            {"UGYFELNEV", "Ügyfél", 220},
                            {"TELJKELT", "Telj.kelt", 80},
                            {"GYSZDB", "Gy.sz. termék db", 100}},
                           true);
    serialRowsStandOut(g_forgfej, "GYSZDB", true);
    grid->addWidget(g_forgfej, 2, 0, 1, 2);
    grid->addWidget(heading(build, "l_tet", "TERMÉKEK", tab), 3, 0);
    l_tetdb = build.label("l_tetdb", "", tab);
    grid->addWidget(l_tetdb, 3, 1);
    ds_forgsor = new ui::DataSource(this, "ds_forgsor");
    ds_forgsor->setDataSet(&q_forgsor);
    g_forgsor = build.grid("g_forgsor", ds_forgsor,
                           {{"GYARISZAMOS", "Kell?", 40},
                            {"MENNYISEG", "Db.", 50},
                            {"ARUKOD", "Árukód", 110},
                            {"NEV", "Megnevezés", 220},
                            {"NEV2", "Megnevezés 2", 160}},
                           true);
    serialRowsStandOut(g_forgsor, "GYARISZAMOS", false);
    grid->addWidget(g_forgsor, 4, 0, 1, 2);
    l_termek = build.label("l_termek", "", tab);
    ui::setBold(l_termek, true);
    grid->addWidget(l_termek, 5, 0, 1, 2);

    // The scanning controls sit in one panel so that readDocuments can enable or disable them with
    // a single call. The article label above stays outside it.
    p_olvas = build.make<QWidget>("p_olvas");
    auto* scan = new QGridLayout(p_olvas);
    scan->setContentsMargins(0, 0, 0, 0);
    b_indul = build.button("b_indul", "Vonalkódok leolvasása", p_olvas);
    l_beodb = build.label("l_beodb", "0", p_olvas);
    // The code is taken when this edit loses the focus, not on each typed character.
    e_vonalkod = build.edit("e_vonalkod", {.moveFocus = true}, p_olvas);
    b_vege = build.button("b_vege", "Befejezés", p_olvas);
    m_log = build.make<QPlainTextEdit>("m_log");
    m_log->setReadOnly(true);
    scan->addWidget(b_indul, 0, 0);
    scan->addWidget(l_beodb, 0, 1);
    scan->addWidget(e_vonalkod, 1, 0, 1, 2);
    scan->addWidget(b_vege, 2, 0);
    // m_log is made without naming a parent; adding it to this layout makes it a child of p_olvas,
    // so it is disabled along with the panel.
    scan->addWidget(m_log, 3, 0, 1, 2);
    grid->addWidget(p_olvas, 6, 0, 1, 2);
    // Extra height is shared equally by the two tables in rows 2 and 4; the other rows get no
    // stretch.
    grid->setRowStretch(2, 1);
    grid->setRowStretch(4, 1);
}

}  // namespace zerib::stock
