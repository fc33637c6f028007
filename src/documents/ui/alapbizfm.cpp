/*
 * Lets the user pick base documents from three chained lists: document types, the headers of the
 * type, and the lines of the header. Each detail query has the list above it as its master, which
 * fixes the order of closing and opening. FormShow resets the choice and opens the lists, the
 * check boxes rewrite two lines of the header SQL and run it again, and OK copies the marked rows
 * into the result fields. All four queries move together between the main connection and the
 * second one.
 */
#include "alapbizfm.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

#include "core/apphooks.h"
#include "core/dat.h"
#include "core/yearfiles.h"
#include "documents/alapbiz.h"
#include "platform/text/utf8.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/events.h"
#include "platform/ui/formbuilder.h"
#include "platform/ui/radiogroup.h"

namespace zerib::documents {

namespace {

constexpr const char* kCaption = "Alapbizonylat kiválasztása";

// Goes through QString, so accented letters are raised too, which a byte-by-byte conversion of
// UTF-8 would miss.
std::string upper(const std::string& text) {
    return ui::utf8(ui::qs(text).toUpper());
}

}  // namespace

// The queries take the parameter td, not td_: members are initialised in the order the class
// declares them, and td_ comes after the queries. Nothing is opened here; FormShow does that.
Talapbizfm::Talapbizfm(core::Td& td)
    : ui::Form("alapbizfm"),
      q_sz_biztip(td.db1, "q_sz_biztip"),
      q_forgfejalapbiz(td.db1, "q_forgfejalapbiz"),
      q_forgsoralapbiz(td.db1, "q_forgsoralapbiz"),
      q_forgsor1(td.db1, "q_forgsor1"),
      td_(td),
      ds_sz_biztip(this),
      ds_forgfejalapbiz(this),
      ds_forgsoralapbiz(this) {
    ui::FormBuilder build = ui::FormBuilder::dialog(*this, kCaption);
    auto* lists = new QHBoxLayout;
    build.column()->addLayout(lists, 1);
    auto* types = new QVBoxLayout;
    lists->addLayout(types);
    e_tipus = build.edit("e_tipus", {ui::CharCase::Upper});
    e_tipus->setMaxLength(3);
    types->addWidget(e_tipus);
    types->addWidget(build.grid("g_biztip", &ds_sz_biztip,
                                {{"KOD", "Kód", 40}, {"NEV", "Bizonylat fajta", 160}}, true));
    auto* headers = new QVBoxLayout;
    lists->addLayout(headers, 1);
    e_keres = build.edit("e_keres");
    headers->addWidget(e_keres);
    g_forgfej = build.grid("g_forgfej", &ds_forgfejalapbiz,
                           {{"BIZONYLAT", "Bizonylat", 90},
                            {"VERZIO", "#", 25},
                            {"ALAPBIZSZ", "Alapbiz.", 90},
                            {"TELJKELT", "Telj.kelte", 80},
                            {"SZAMLAKELT", "Számla kelte", 80},
                            {"UGYFELNEV", "Ügyfél", 180},
                            {"BRUTTO", "Bruttó", 90},
                            {"AKTIV", "Akt.", 30},
                            {"KOMMENT", "Megjegyzés", 160}},
                           true);
    g_forgfej->setMultiSelect(true);
    headers->addWidget(g_forgfej, 1);
    build.column()->addWidget(build.grid("g_forgsor", &ds_forgsoralapbiz,
                                         {{"TETELSOR", "Sor", 40},
                                          {"ARUKOD", "Cikkszám", 100},
                                          {"ARUNEV", "Megnevezés", 220},
                                          {"MENNYISEG", "Mennyiség", 70},
                                          {"NETTOAR", "Nettó ár", 80}},
                                         true));
    buildOptions(build);
    e_masik = build.edit("e_masik");
    auto* b_dbvalaszt = build.button("b_dbvalaszt", "?");
    auto* b_masik = build.button("b_masik", "OK");
    auto* b_zerib = build.button("b_zerib", "Vissza az aktuális adatbázisra");
    build.buttonBar({e_masik, b_dbvalaszt, b_masik, b_zerib}, false);
    auto* b_ok = build.button("b_ok", "&OK (Kiválaszt)");
    auto* b_vissza = build.button("b_vissza", "&Vissza (nem választ ki)");
    build.buttonBar({b_ok, b_vissza});
    setBackButton(b_vissza);

    q_sz_biztip.SQL().SetText(kChoiceTypes);
    // Kept as separate lines because cb_egypaliClick swaps the ones at kChoiceFilterLine and
    // kChoiceVersionLine. A line added or removed above them in ChoiceHeaderLines has to be
    // matched in those indexes.
    q_forgfejalapbiz.SQL().Assign(ChoiceHeaderLines());
    q_forgfejalapbiz.SetMasterSource(&q_sz_biztip);
    q_forgsoralapbiz.SQL().SetText(kChoiceLines);
    q_forgsoralapbiz.SetMasterSource(&q_forgfejalapbiz);
    q_forgsor1.SQL().SetText(kChoiceCopyLines);
    for (db::Query* q : {&q_forgfejalapbiz, &q_forgsoralapbiz, &q_forgsor1})
        q->BeforeOpen = [this](db::Dataset& rows) { td_.sizeDocNumberField(rows); };
    ds_sz_biztip.setDataSet(&q_sz_biztip);
    ds_forgfejalapbiz.setDataSet(&q_forgfejalapbiz);
    ds_forgsoralapbiz.setDataSet(&q_forgsoralapbiz);

    ui::onClick(b_ok, [this](QObject*) { b_okClick(); });
    ui::onClick(b_vissza, [this](QObject*) { b_visszaClick(); });
    for (QCheckBox* box : {cb_egypali, cb_aktiv, cb_utolsoverzio, cb_komment, cb_vegkomment})
        ui::onClick(box, [this](QObject*) { cb_egypaliClick(); });
    connect(e_keres, &QLineEdit::textChanged, this, [this] { e_keresChange(); });
    connect(e_tipus, &QLineEdit::textChanged, this, [this] { e_tipusChange(); });
    ui::onClick(b_zerib, [this](QObject*) { b_zeribClick(); });
    ui::onClick(b_masik, [this](QObject*) { b_masikClick(); });
    ui::onClick(b_dbvalaszt, [this](QObject*) { b_dbvalasztClick(); });
    resize(860, 640);
}

// The form outlives a showing, so these settings stay as the user left them. FormShow itself
// resets just rg_sor and, without a customer, cb_egypali.
void Talapbizfm::buildOptions(ui::FormBuilder& build) {
    auto box = [&build](const char* name, const char* caption) {
        QCheckBox* check = build.make<QCheckBox>(name);
        check->setText(ui::qs(caption));
        return check;
    };
    cb_egypali = box("cb_egypali", "Csak a megadott &partner bizonylatait lássuk");
    cb_aktiv = box("cb_aktiv", "Csak az &aktív bizonylatokat látjuk ");
    cb_utolsoverzio = box("cb_utolsoverzio", "Csak az &utolsó verziót látjuk ");
    cb_fejatir = box("cb_fejatir", "&Felülírjuk a partner adatait a most kiválasztottal");
    cb_komment = box("cb_komment", "Átvesszük az &eredeti megjegyzést");
    cb_vegkomment = box("cb_vegkomment", "Átvesszük a bizonylat végi megjegyzést");
    // Makes a group of two choices with the first preselected. The index carries the meaning: in
    // rg_sor 0 deletes the lines already entered and 1 appends to them.
    auto group = [&build](const char* name, const char* caption, const char* first,
                          const char* second) {
        auto* radios = build.make<ui::RadioGroup>(name);
        radios->setTitle(ui::qs(caption));
        radios->setItems({first, second});
        radios->setItemIndex(0);
        return radios;
    };
    rg_sor = group("rg_sor", " Az elkezdett &bizonylat  ", "&Meglevő sorait töröljük",
                   "&Soraihoz hozzáfűzünk");
    rg_aktar = group("rg_aktar", " Az árakat ", "&Aktualizáljuk ", "&Megtartjuk");
    rg_engplus = group("rg_engplus", " A plusz engedményt ", "&Nem vesszük át ", "&Átvesszük");
    rg_soreng = group("rg_soreng", " A sor engedményeket  ", "&Nullázzuk", "&Megtartjuk");
    auto* options = new QHBoxLayout;
    auto* checks = new QVBoxLayout;
    for (QCheckBox* check :
         {cb_egypali, cb_aktiv, cb_utolsoverzio, cb_fejatir, cb_komment, cb_vegkomment})
        checks->addWidget(check);
    options->addLayout(checks);
    for (ui::RadioGroup* radios : {rg_sor, rg_aktar, rg_engplus, rg_soreng})
        options->addWidget(radios);
    build.column()->addLayout(options);
}

// The type query stands for all four, since switchLists moves them together. b_masikClick compares
// the address of the result.
db::Connection& Talapbizfm::listConnection() const {
    return q_sz_biztip.connection();
}

void Talapbizfm::FormShow() {
    if (e_masik->text().isEmpty()) e_masik->setText(ui::qs(td_.DatabasePath));
    if (td_.DocNumberWidth > 0) e_keres->setMaxLength(td_.DocNumberWidth);
    // Stays false when the window is closed without either button. The last selection is not
    // cleared here, so Confirmed has to be read before SelectedDocs.
    Confirmed = false;
    const bool customer = !CustomerCode.empty();
    cb_egypali->setEnabled(customer);
    cb_fejatir->setEnabled(customer);
    if (!customer) cb_egypali->setChecked(false);
    reopenLists();
    // Appending is preset at each showing. A document without lines has nothing to delete, so the
    // group is then locked on that value.
    rg_sor->setItemIndex(1);
    rg_sor->setEnabled(DocHasLines);
    e_keresChange();
    e_tipusChange();
}

// Closes the details before their masters and opens in the opposite order, so each detail opens
// against a master already open.
void Talapbizfm::reopenLists() {
    q_forgsoralapbiz.Close();
    q_forgfejalapbiz.Close();
    q_sz_biztip.Close();
    q_sz_biztip.Open();
    q_sz_biztip.Locate("KOD", DocTypeCode);
    // Opens the header list, after setting its filter lines and the customer parameter from the
    // current boxes.
    cb_egypaliClick();
    q_forgsoralapbiz.Open();
}

void Talapbizfm::cb_egypaliClick() {
    q_forgfejalapbiz.Close();
    const bool customerOnly = cb_egypali->isChecked() && !CustomerCode.empty();
    q_forgfejalapbiz.SQL().SetStrings(kChoiceFilterLine,
                                      ChoiceFilterLine(customerOnly, cb_aktiv->isChecked()));
    q_forgfejalapbiz.SQL().SetStrings(kChoiceVersionLine,
                                      ChoiceVersionLine(cb_utolsoverzio->isChecked()));
    // Set after the SQL text. The filter line was built from the same customerOnly flag, so the
    // text and its parameter stay in step.
    if (customerOnly) q_forgfejalapbiz.ParamByName("ugyfelkod").SetAsString(CustomerCode);
    q_forgfejalapbiz.Open();
    // The marks are bookmarks of the result just closed and would not fit the new rows.
    g_forgfej->clearSelectedRows();
}

void Talapbizfm::e_keresChange() {
    const std::string number = ui::utf8(e_keres->text());
    if (!number.empty() && q_forgfejalapbiz.Active())
        q_forgfejalapbiz.Locate("BIZONYLAT", number, {true, true});
}

void Talapbizfm::e_tipusChange() {
    const std::string type = ui::utf8(e_tipus->text());
    if (type.size() == 3 && q_sz_biztip.Active()) q_sz_biztip.Locate("KOD", type, {true, true});
}

// Takes the marked rows, or the current row when none is marked. An empty list gives nothing:
// Confirmed is then true with SelectedDocs empty, which the opener has to allow for.
void Talapbizfm::b_okClick() {
    std::vector<std::string> numbers;
    SelectedDocs.clear();
    auto choose = [&] {
        if (q_forgfejalapbiz.IsEmpty()) return;
        const DocKey key{text::trim(q_forgfejalapbiz.FieldByName("TIPUS").AsString()),
                         text::trim(q_forgfejalapbiz.FieldByName("BIZONYLAT").AsString()),
                         static_cast<int>(q_forgfejalapbiz.FieldByName("VERZIO").AsInteger())};
        numbers.push_back(key.bizonylat);
        SelectedDocs.push_back(key);
    };
    const std::vector<db::Bookmark> marks = g_forgfej->selectedRows(ui::SelectionOrder::Marked);
    if (marks.empty()) {
        choose();
    } else {
        // Visiting the marked rows moves the cursor; this bookmark puts it back where the user
        // left it.
        const db::Bookmark current = q_forgfejalapbiz.GetBookmark();
        for (db::Bookmark mark : marks) {
            q_forgfejalapbiz.GotoBookmark(mark);
            choose();
        }
        q_forgfejalapbiz.GotoBookmark(current);
    }
    // Made from the numbers alone: two marked versions of one document pass the same number twice,
    // while SelectedDocs tells them apart by VERZIO.
    SelectedDocList = SelectedDocListText(numbers);
    Confirmed = true;
    setModalResult(ui::ModalResult::Ok);
    close();
}

void Talapbizfm::b_visszaClick() {
    Confirmed = false;
    SelectedDocList.clear();
    SelectedDocs.clear();
    setModalResult(ui::ModalResult::Cancel);
    close();
}

// q_forgsor1 moves along but stays closed, as reopenLists does not open it; its next opening then
// reads the database the lists show.
void Talapbizfm::switchLists(db::Connection& connection) {
    for (db::Query* q : {&q_forgsor1, &q_forgsoralapbiz, &q_forgfejalapbiz, &q_sz_biztip}) {
        q->Close();
        q->SetConnection(connection);
    }
    reopenLists();
}

// The other database is opened on the second connection. When it cannot be opened, the lists
// stay where they were: on the main database, or on the other database they showed before,
// which the attempt had to let go of and which is taken up again.
void Talapbizfm::b_masikClick() {
    const std::string path = ui::utf8(e_masik->text());
    const bool onOther = &listConnection() == &td_.regi;
    // The new path is opened on td_.regi, the connection these queries are using, so they are
    // closed first. Lists on the main database stay open during the attempt.
    if (onOther)
        for (db::Query* q : {&q_forgsor1, &q_forgsoralapbiz, &q_forgfejalapbiz, &q_sz_biztip})
            q->Close();
    std::string refusal;
    if (!core::ConnectPreviousYearDb(td_, path, &refusal)) {
        core::ShowErrorText(refusal.empty() ? "Másik adatbázis nem érhető el (" + path + ")"
                                            : refusal);
        // otherPath_ still holds the last path that opened. If that one cannot be opened again
        // either, the lists fall back to the main database.
        if (onOther) switchLists(core::ConnectPreviousYearDb(td_, otherPath_) ? td_.regi : td_.db1);
        if (&listConnection() == &td_.db1) setCaption(kCaption);
        return;
    }
    // Stored after the success, because a later failed attempt returns to this path.
    otherPath_ = path;
    switchLists(td_.regi);
    setCaption(std::string("Alapbizonylat kiválasztása innen:") + path);
}

void Talapbizfm::b_dbvalasztClick() {
    ui::FileDialogOptions options;
    options.title = "Adja meg a megnyitandó fő Interbase adatbázis nevét!";
    options.filter = "GDB files (*.gdb)|*.GDB";
    options.defaultExtension = "GDB";
    options.fileName = ui::utf8(e_masik->text());
    const std::optional<ui::FileChoice> chosen = ui::dialogs().openFile(options);
    if (!chosen || upper(chosen->path) == upper(options.fileName)) return;
    e_masik->setText(ui::qs(chosen->path));
    // b_masikClick takes the path from e_masik, so the text has to be set before this call.
    b_masikClick();
}

// Leaves td_.regi and otherPath_ as they are; b_masikClick returns to otherPath_ just when the
// lists were on the other database.
void Talapbizfm::b_zeribClick() {
    e_masik->setText(ui::qs(td_.DatabasePath));
    switchLists(td_.db1);
    setCaption(kCaption);
}

}  // namespace zerib::documents
