/*
 * Builds the document entry window and prepares its queries without opening them. The constructor
 * registers the mode fields, sets the SQL texts, ties the data sources to their queries and then
 * builds the widgets: the menu bar, and a splitter with the header area above the line area. Each
 * area builder calls the builders of its smaller panels, which store the widgets needed later in
 * members of the form. Those members are mostly uninitialised pointers until their builder has
 * run, so a panel has to be built before it is placed in a layout.
 */
#include "bizfelfm.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

#include <tuple>

#include "core/dat.h"
#include "documents/bizfellimits.h"
#include "documents/bizfelstore.h"
#include "masterdata/ui/vezerlopanel.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/dbnavigator.h"
#include "platform/ui/formbuilder.h"
#include "platform/ui/qtext.h"
#include "platform/ui/scrollbox.h"

namespace zerib::documents {

// The members above td_ in the class are initialised before it, so they take the parameter td.
// Moving a member in the class changes this order, whatever the list here says.
Tbizfelfm::Tbizfelfm(core::Td& td)
    : ui::Form("bizfelfm"),
      priceQueries(td),
      q_rkeszlet(td.db1, "q_rkeszlet"),
      q_sz_fizmod(td.db1, "q_sz_fizmod"),
      q_kpsnev(td.db1, "q_kpsnev"),
      q_forgfej(td.db1, "q_forgfej"),
      q_forgsor(td.db1, "q_forgsor"),
      q_sz_biztip(td.db1, "q_sz_biztip"),
      q_vezerlo(td.db1, "q_vezerlo"),
      q_sorvezerlo(td.db1, "q_sorvezerlo"),
      q_sz_arforma(td.db1, "q_sz_arforma"),
      td_(td),
      ds_forgfej(this, "ds_forgfej"),
      ds_forgsor(this, "ds_forgsor"),
      ds_kpsnev(this, "ds_kpsnev"),
      ds_rkeszlet(this, "ds_rkeszlet"),
      q_arupvezerlo(td.db1, "q_arupvezerlo"),
      q_aruean(td.db1, "q_aruean"),
      d2_(td),
      q_forgfej1(td.db1, "q_forgfej1"),
      q_forgsor1(td.db1, "q_forgsor1") {
    // Each call pairs a name with the address of a member. The names are plain strings, so
    // renaming a member does not rename them.
    bindMode("DocTypeCode", &DocTypeCode);
    bindMode("BaseDocNumbers", &BaseDocNumbers);
    bindMode("BaseDocTypeCode", &BaseDocTypeCode);
    bindMode("ControlModule", &ControlModule);
    bindMode("IsNewDocument", &IsNewDocument);
    bindMode("IncludeDerivedDocs", &IncludeDerivedDocs);
    bindMode("CollectiveInvoice", &CollectiveInvoice);
    bindMode("TempDocNumber", &TempDocNumber);
    bindMode("EntryInProgress", &EntryInProgress);
    bindMode("CreatedDocNumber", &CreatedDocNumber);
    bindMode("CustomerGroup", &CustomerGroup);

    setCaption("Bizonylatok felvitele");
    // Just the texts are set here. Which type and document to read is known at a showing, when the
    // mode fields are filled.
    q_forgfej.SQL().Assign({kSelectHeader});
    q_forgsor.SQL().Assign(kSelectLines);
    q_sz_biztip.SQL().Assign({kSelectDocType});
    q_vezerlo.SQL().Assign({kSelectVezerlo});
    q_sorvezerlo.SQL().Assign({kSelectSorvezerlo});
    q_sz_arforma.SQL().Assign({kSelectPriceForm});
    q_arupvezerlo.SQL().Assign({kSelectLineCopyMap});
    q_sz_fizmod.SQL().Assign({kSelectPayMode});
    q_rkeszlet.SQL().Assign(kSelectStockPanel);
    ds_rkeszlet.setDataSet(&q_rkeszlet);
    q_aruean.SQL().Assign({kSelectArticleBarcodes});
    // Tied before the widgets exist, as buildLineArea and buildStockPanel give these sources to
    // their grids.
    ds_forgfej.setDataSet(&q_forgfej);
    ds_forgsor.setDataSet(&q_forgsor);

    ui::FormBuilder build(*this);
    almenu = ui::named(new QMenuBar(this), "almenu");
    setMenuBar(almenu);
    buildMenu();
    Splitter1 = build.make<QSplitter>("Splitter1");
    Splitter1->setOrientation(Qt::Vertical);
    auto* header = build.make<QWidget>("p_fej", Splitter1);
    buildHeaderArea(build, header);
    p_sorok = build.make<QWidget>("p_sorok", Splitter1);
    buildLineArea(build, p_sorok);
    // The order of adding gives the indexes used below: 0 for the header, 1 for the lines. Qt
    // multiplies a stretch factor by the widget's initial size, so 2 and 3 favour the lines but
    // are not an exact ratio of heights.
    Splitter1->addWidget(header);
    Splitter1->addWidget(p_sorok);
    Splitter1->setStretchFactor(0, 2);
    Splitter1->setStretchFactor(1, 3);
    build.column()->addWidget(Splitter1, 1);
    resize(1000, 720);
}

// Puts the header's scroll box on the left and the debt and payable panels on the right, sharing
// the width 3 to 1. The scroll box stays empty here, because its edits depend on the ControlModule
// of the document.
void Tbizfelfm::buildHeaderArea(ui::FormBuilder& build, QWidget* parent) {
    auto* row = new QHBoxLayout(parent);
    row->setContentsMargins(0, 0, 0, 0);
    sb_fej = ui::named(new ui::ScrollBox(parent), "sb_fej");
    row->addWidget(sb_fej, 3);
    auto* side = new QVBoxLayout;
    // Sets p_tartozas, so it has to come before the panel is added to the layout.
    buildDebtPanel(build, parent);
    side->addWidget(p_tartozas);
    p_fizetendo = build.make<QWidget>("p_fizetendo", parent);
    auto* payable = new QGridLayout(p_fizetendo);
    payable->addWidget(build.label("l_fizetendocim", "FIZETENDŐ:", p_fizetendo), 0, 0, 1, 2);
    l_drovik = build.label("l_drovik", "", p_fizetendo);
    // Starts from the label's own font, so the amount grows with it: 9 points become 18.
    QFont large = l_drovik->font();
    large.setPointSize(large.pointSize() * 2);
    large.setBold(true);
    l_drovik->setFont(large);
    l_drovik->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    payable->addWidget(l_drovik, 1, 0, 1, 2);
    payable->addWidget(build.label("l_havikpcim", "Havi KP eddig:", p_fizetendo), 2, 0);
    l_havikp = build.label("l_havikp", "0", p_fizetendo);
    payable->addWidget(l_havikp, 2, 1);
    payable->addWidget(build.label("l_kpsumcim", "Havi KP összesen", p_fizetendo), 3, 0);
    l_kpsum = build.label("l_kpsum", "", p_fizetendo);
    payable->addWidget(l_kpsum, 3, 1);
    side->addWidget(p_fizetendo);
    side->addStretch(1);
    row->addLayout(side, 1);
}

// Lays out a grid of four columns. Rows 1 and 2 hold two overdue limits, each with its days,
// maximum and amount; the total, the credit limit and the cash-only notice follow in rows 3 to 5.
void Tbizfelfm::buildDebtPanel(ui::FormBuilder& build, QWidget* parent) {
    p_tartozas = build.make<QWidget>("p_tartozas", parent);
    auto* grid = new QGridLayout(p_tartozas);
    // Returns the label, so that those with changing content can be kept in members; the result is
    // dropped for fixed captions.
    const auto add = [&](const char* name, const char* caption, int r, int c) {
        QLabel* label = build.label(name, caption, p_tartozas);
        grid->addWidget(label, r, c);
        return label;
    };
    add("l_tartozascim", "Lejárt tartozás", 0, 0);
    add("l_napon", "napon túl", 0, 1);
    add("l_maximum", "maximum", 0, 2);
    add("l_osszeg", "összeg", 0, 3);
    l_tartnap1 = add("l_tartnap1", "", 1, 1);
    l_tartft1 = add("l_tartft1", "", 1, 2);
    l_tartozas1 = add("l_tartozas1", "", 1, 3);
    l_tartnap2 = add("l_tartnap2", "", 2, 1);
    l_tartft2 = add("l_tartft2", "", 2, 2);
    l_tartozas2 = add("l_tartozas2", "", 2, 3);
    add("l_osszes", "Összes tartozás", 3, 0);
    l_tartozasossz = add("l_tartozasossz", "", 3, 3);
    l_hitelkeret = add("l_hitelkeret", "Hitelkeret", 4, 0);
    l_hitelkeretossz = add("l_hitelkeretossz", "", 4, 3);
    l_csakkp = add("l_csakkp", "Az ügyfél csak készpénzért vásárolhat!", 5, 0);
    // The label already sits in a single cell from add. Qt moves it to this span of four columns,
    // so the long sentence does not widen the first column.
    grid->addWidget(l_csakkp, 5, 0, 1, 4);
}

// Stacks the area from top to bottom: the line input, four panels hidden at first, the search
// tools, then the grid with the totals beside it.
void Tbizfelfm::buildLineArea(ui::FormBuilder& build, QWidget* parent) {
    auto* column = new QVBoxLayout(parent);
    column->setContentsMargins(0, 0, 0, 0);
    p_sorinput = build.make<QWidget>("p_sorinput", parent);
    buildLineInput(build, p_sorinput);
    column->addWidget(p_sorinput);
    p_keszlet = build.make<QWidget>("p_keszlet", parent);
    buildStockPanel(build, p_keszlet);
    p_nevek = build.make<QWidget>("p_nevek", parent);
    buildCommentPanel(build, parent);
    buildCashNamePanel(build, parent);
    // The list copies the pointers, so all four panels must exist by now; p_kpsnev starts as null
    // and depends on buildCashNamePanel. A hidden widget takes no room in a Qt layout, so the grid
    // moves down just while one of them is shown.
    for (QWidget* hidden : {p_keszlet, p_nevek, p_forgsorduma, p_kpsnev}) {
        hidden->hide();
        column->addWidget(hidden);
    }
    auto* tools = new QHBoxLayout;
    nav_sor = build.make<ui::DBNavigator>("nav_sor", parent);
    tools->addWidget(nav_sor);
    tools->addWidget(build.label("l_keres", "Keresés:", parent));
    e_arukodkeres = build.edit("e_arukodkeres", {}, parent);
    tools->addWidget(e_arukodkeres, 1);
    cb_filter = build.make<QCheckBox>("cb_filter", parent);
    cb_filter->setText(ui::qs("szűr"));
    tools->addWidget(cb_filter);
    column->addLayout(tools);
    auto* lines = new QHBoxLayout;
    // The object name differs from the member: a search by name has to ask for DBGrid1, not
    // g_sorok.
    g_sorok = build.make<ui::DBGrid>("DBGrid1", parent);
    // The list type is spelled out because C++ cannot deduce one from nested braces. The first
    // text of each entry is the field name, so it has to match a column that kSelectLines returns.
    for (const ui::ColumnSpec& spec :
         std::initializer_list<ui::ColumnSpec>{{"TETELSOR", "Sor", 40},
                                               {"ARUKOD", "Cikkszám", 100},
                                               {"ARUNEV", "Megnevezés", 220},
                                               {"RAKTAR", "Raktár", 50},
                                               {"MENNYISEG", "Mennyiség", 80},
                                               {"INPUTAR", "Ár", 80},
                                               {"ENGEDMENY", "Eng.%", 50},
                                               {"NETTO", "Nettó", 90},
                                               {"AFA", "ÁFA", 80},
                                               {"BRUTTO", "Bruttó", 90},
                                               {"PARUKOD", "Száll.kód", 90},
                                               {"KOMMENT", "Megj.", 120},
                                               {"NETTOAR2", "Akc.dev", 70}})
        g_sorok->addColumn(spec.field, spec.title, spec.width);
    g_sorok->setDataSource(&ds_forgsor);
    lines->addWidget(g_sorok, 1);
    buildTotalsPanel(build, parent);
    lines->addWidget(p_osszesen);
    column->addLayout(lines, 1);
}

// Fills a panel the caller has made, unlike buildCommentPanel and buildTotalsPanel, which make
// their own and store it.
void Tbizfelfm::buildStockPanel(ui::FormBuilder& build, QWidget* panel) {
    auto* column = new QVBoxLayout(panel);
    auto* top = new QHBoxLayout;
    top->addWidget(build.label("l_keszlet", "Szabad készlet raktáranként", panel), 1);
    cb_mind = build.make<QCheckBox>("cb_mind", panel);
    cb_mind->setText(ui::qs("&Minden raktár készlete látszik"));
    top->addWidget(cb_mind);
    // The pointer is not kept, so the object name is the button's handle afterwards; b_dumatarol
    // and b_dumamegsem are made the same way.
    top->addWidget(build.button("b_keszletx", "X", panel));
    column->addLayout(top);
    DBGrid2 = build.make<ui::DBGrid>("DBGrid2", panel);
    for (const ui::ColumnSpec& spec :
         std::initializer_list<ui::ColumnSpec>{{"RAKTAR", "Rakt.", 40},
                                               {"NEV", "Név", 160},
                                               {"RAKTARON", "Raktáron", 80},
                                               {"FOGLALVA", "Foglalt", 80},
                                               {"SZABAD", "Szabad", 80},
                                               {"SZ_RENDELT", "Száll.rend.", 80},
                                               {"V_RENDELT", "Vevő rend.", 80}})
        DBGrid2->addColumn(spec.field, spec.title, spec.width);
    DBGrid2->setDataSource(&ds_rkeszlet);
    DBGrid2->setMinimumHeight(90);
    column->addWidget(DBGrid2);
}

void Tbizfelfm::buildCommentPanel(ui::FormBuilder& build, QWidget* parent) {
    p_forgsorduma = build.make<QWidget>("p_forgsorduma", parent);
    auto* row = new QHBoxLayout(p_forgsorduma);
    row->addWidget(build.label("l_forgsorduma", "A sorhoz fűzött megjegyzés:", p_forgsorduma));
    e_forgsorduma = build.edit("e_forgsorduma", {}, p_forgsorduma);
    // Qt applies the limit to text set by code as well: anything after 254 characters is cut off.
    e_forgsorduma->setMaxLength(254);
    row->addWidget(e_forgsorduma, 1);
    row->addWidget(build.button("b_dumatarol", "Tárol", p_forgsorduma));
    row->addWidget(build.button("b_dumamegsem", "Mégsem", p_forgsorduma));
}

void Tbizfelfm::buildTotalsPanel(ui::FormBuilder& build, QWidget* parent) {
    p_osszesen = build.make<QWidget>("p_osszesen", parent);
    auto* grid = new QGridLayout(p_osszesen);
    int r = 0;
    // Adds a caption and its amount as one grid row. r is raised after the second addWidget, so
    // both land in the same row: the first call fills row 0 and leaves r at 1.
    const auto row = [&](const char* captionName, const char* caption, const char* name) {
        QLabel* title = build.label(captionName, caption, p_osszesen);
        QLabel* amount = build.label(name, "", p_osszesen);
        amount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(title, r, 0);
        grid->addWidget(amount, r++, 1);
        return std::pair{title, amount};
    };
    // std::tie keeps the caption as well as the amount, for the three rows whose caption has a
    // member of its own; the others take just .second.
    std::tie(l_sumlistasz, l_lista) = row("l_sumlistasz", "Listaár. dev.", "l_lista");
    l_listaft = row("l_listaftsz", "Listaár Ft:", "l_listaft").second;
    l_sumeng = row("l_sumengsz", "Engedmény:", "l_sumeng").second;
    l_netto = row("l_nettocim", "Nettó:", "l_netto").second;
    l_afa = row("l_afacim", "ÁFA:", "l_afa").second;
    l_brutto = row("l_bruttocim", "Bruttó:", "l_brutto").second;
    l_sumveg = row("l_sumvegsz", "Végérték:", "l_sumveg").second;
    std::tie(l_szumbruttosz, l_szumbrutto) = row("l_szumbruttosz", "Összesen:", "l_szumbrutto");
    std::tie(l_fizetendosz, l_fizetendo) = row("l_fizetendosz", "Fizetendő:", "l_fizetendo");
    // After nine rows r is 9, an empty row below the last one. It takes the spare height, which
    // keeps the amounts together at the top.
    grid->setRowStretch(r, 1);
}

}  // namespace zerib::documents
