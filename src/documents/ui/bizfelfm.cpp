#include "bizfelfm.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

#include "core/dat.h"
#include "masterdata/ui/vezerlopanel.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/dbnavigator.h"
#include "platform/ui/formbuilder.h"
#include "platform/ui/scrollbox.h"

namespace zerib::documents {

Tbizfelfm::Tbizfelfm(core::Td& td)
    : ui::Form("bizfelfm"),
      q_forgfej(td.db1, "q_forgfej"),
      q_forgsor(td.db1, "q_forgsor"),
      q_sz_biztip(td.db1, "q_sz_biztip"),
      q_vezerlo(td.db1, "q_vezerlo"),
      q_sorvezerlo(td.db1, "q_sorvezerlo"),
      q_sz_arforma(td.db1, "q_sz_arforma"),
      td_(td),
      ds_forgfej(this, "ds_forgfej"),
      ds_forgsor(this, "ds_forgsor") {
    bindMode("DocTypeCode", &DocTypeCode);
    bindMode("BaseDocNumbers", &BaseDocNumbers);
    bindMode("BaseDocTypeCode", &BaseDocTypeCode);
    bindMode("ControlModule", &ControlModule);
    bindMode("IsNewDocument", &IsNewDocument);
    bindMode("IncludeDerivedDocs", &IncludeDerivedDocs);
    bindMode("TempDocNumber", &TempDocNumber);
    bindMode("EntryInProgress", &EntryInProgress);
    bindMode("CreatedDocNumber", &CreatedDocNumber);
    bindMode("CustomerGroup", &CustomerGroup);

    setCaption("Bizonylatok felvitele");
    q_forgfej.SQL().Assign({kSelectHeader});
    q_forgsor.SQL().Assign(kSelectLines);
    q_sz_biztip.SQL().Assign({kSelectDocType});
    q_vezerlo.SQL().Assign({kSelectVezerlo});
    q_sorvezerlo.SQL().Assign({kSelectSorvezerlo});
    q_sz_arforma.SQL().Assign({kSelectPriceForm});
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
    Splitter1->addWidget(header);
    Splitter1->addWidget(p_sorok);
    Splitter1->setStretchFactor(0, 2);
    Splitter1->setStretchFactor(1, 3);
    build.column()->addWidget(Splitter1, 1);
    resize(1000, 720);
}

void Tbizfelfm::buildHeaderArea(ui::FormBuilder& build, QWidget* parent) {
    auto* row = new QHBoxLayout(parent);
    row->setContentsMargins(0, 0, 0, 0);
    sb_fej = ui::named(new ui::ScrollBox(parent), "sb_fej");
    row->addWidget(sb_fej, 3);
    auto* side = new QVBoxLayout;
    buildDebtPanel(build, parent);
    side->addWidget(p_tartozas);
    p_fizetendo = build.make<QWidget>("p_fizetendo", parent);
    auto* payable = new QVBoxLayout(p_fizetendo);
    payable->addWidget(build.label("l_fizetendo", "Fizetendő:", p_fizetendo));
    payable->addWidget(build.label("l_fizetendoossz", "", p_fizetendo));
    side->addWidget(p_fizetendo);
    side->addStretch(1);
    row->addLayout(side, 1);
}

void Tbizfelfm::buildDebtPanel(ui::FormBuilder& build, QWidget* parent) {
    p_tartozas = build.make<QWidget>("p_tartozas", parent);
    auto* grid = new QGridLayout(p_tartozas);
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
    grid->addWidget(l_csakkp, 5, 0, 1, 4);
}

void Tbizfelfm::buildLineArea(ui::FormBuilder& build, QWidget* parent) {
    auto* column = new QVBoxLayout(parent);
    column->setContentsMargins(0, 0, 0, 0);
    p_sor = build.make<QWidget>("p_sor", parent);
    buildLineInput(build, p_sor);
    column->addWidget(p_sor);
    p_keszlet = build.make<QWidget>("p_keszlet", parent);
    p_nevek = build.make<QWidget>("p_nevek", parent);
    p_sorduma = build.make<QWidget>("p_sorduma", parent);
    for (QWidget* hidden : {p_keszlet, p_nevek, p_sorduma}) {
        hidden->hide();
        column->addWidget(hidden);
    }
    auto* tools = new QHBoxLayout;
    nav_sor = build.make<ui::DBNavigator>("nav_sor", parent);
    tools->addWidget(nav_sor);
    tools->addWidget(build.label("l_keres", "Keresés:", parent));
    e_keres = build.edit("e_keres", {}, parent);
    tools->addWidget(e_keres, 1);
    column->addLayout(tools);
    auto* lines = new QHBoxLayout;
    g_sorok = build.make<ui::DBGrid>("g_sorok", parent);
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
    p_osszesen = build.make<QWidget>("p_osszesen", parent);
    auto* totals = new QVBoxLayout(p_osszesen);
    totals->addWidget(build.label("l_nettocim", "Nettó:", p_osszesen));
    totals->addWidget(build.label("l_afacim", "ÁFA:", p_osszesen));
    totals->addWidget(build.label("l_bruttocim", "Bruttó:", p_osszesen));
    totals->addStretch(1);
    lines->addWidget(p_osszesen);
    column->addLayout(lines, 1);
}

}  // namespace zerib::documents
