/*
 * Builds the dialog that exports the web shop's product and category lists and turns its fields
 * into one export run. The two group fields form a filter which both the article count and the run
 * read, so the two work from the same codes. Showing the form fills blank file names with dated
 * defaults and refreshes the count, and a picked group code refreshes it again. The start button
 * gathers the fields into a request, hands it to RunWebExport together with the form's work table,
 * and shows what the run reports back.
 */
#include "exchange/ui/weblistagfm.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

#include <optional>

#include "core/altproc.h"
#include "core/apphooks.h"
#include "core/dat.h"
#include "core/dataexport.h"
#include "core/ui/docroutinesui.h"
#include "core/ui/formcatalog.h"
#include "core/usermessage.h"
#include "exchange/weblista.h"
#include "platform/text/utf8.h"
#include "platform/ui/controls.h"
#include "platform/ui/events.h"
#include "platform/ui/formbuilder.h"
#include "platform/ui/progress.h"
#include "platform/ui/qtext.h"

namespace zerib::exchange {

// The work table object is made once with the form, so it remembers between runs whether it has
// been filled.
TweblistaGFm::TweblistaGFm(core::Td& td)
    : ui::Form("weblistaGFm"), td_(td), table_(std::make_unique<WebListWorkTable>(td)) {
    setCaption(WeblistaCaption);
    ui::FormBuilder build(*this);
    build.column()->addWidget(build.label("Label1", WeblistaOverwriteText));
    cb_product = build.make<QCheckBox>("cb_product");
    cb_product->setText(ui::qs(" Termékek adatai kellenek"));
    cb_product->setChecked(true);
    e_product = build.edit("e_product");
    b_product = build.button("b_product", "&Tallóz");
    build.column()->addWidget(cb_product);
    build.column()->addWidget(build.inLine("p_product", {e_product, b_product}));
    cb_category = build.make<QCheckBox>("cb_category");
    cb_category->setText(ui::qs(" Termék csoport adatok kellenek"));
    e_category = build.edit("e_category");
    b_category = build.button("b_category", "&Tallóz");
    build.column()->addWidget(cb_category);
    build.column()->addWidget(build.inLine("p_category", {e_category, b_category}));

    e_cikkcsop = build.edit("e_cikkcsop", {ui::CharCase::Upper});
    ui::setHint(e_cikkcsop, "SZ_ACSOP1", false);
    b_arucsop = build.button("b_arucsop", "?");
    build.row("Label2", " Áru csoportok: ", build.inLine("p_cikkcsop", {e_cikkcsop, b_arucsop}));
    e_focsop = build.edit("e_focsop", {ui::CharCase::Upper});
    ui::setHint(e_focsop, "SZ_AFOCSOP", false);
    b_focsop = build.button("b_focsop", "?");
    build.row("Label3", " Áru főcsoportok: ", build.inLine("p_focsop", {e_focsop, b_focsop}));
    e_nagykepeloke = build.edit("e_nagykepeloke");
    e_nagykepeloke->setText(ui::qs(WeblistaLargePicturePrefix));
    build.row("Label4", "Nagy kép előke", e_nagykepeloke);
    e_kiskepeloke = build.edit("e_kiskepeloke");
    e_kiskepeloke->setText(ui::qs(WeblistaSmallPicturePrefix));
    build.row("Label5", "Kis kép előke", e_kiskepeloke);
    l_arudb = build.make<QLabel>("l_arudb");
    build.column()->addWidget(l_arudb);
    pb_product = build.make<QProgressBar>("pb_product");
    build.column()->addWidget(pb_product);

    b_indul = build.button("b_indul", "&Indul");
    b_vissza = build.button("b_vissza", "&Vissza");
    b_db = build.button("b_db", "db");
    // Hidden and left out of the button bar; FormShow and pick call its handler directly to
    // refresh the count.
    b_db->hide();
    build.buttonBar({b_indul, b_vissza});
    setBackButton(b_vissza);

    ui::onClick(b_product, [this](QObject*) { browse(e_product); });
    ui::onClick(b_category, [this](QObject*) { browse(e_category); });
    ui::onClick(b_arucsop, [this](QObject*) { pick(e_cikkcsop); });
    ui::onClick(b_focsop, [this](QObject*) { pick(e_focsop); });
    ui::onClick(b_db, [this](QObject*) { b_dbClick(); });
    ui::onClick(b_indul, [this](QObject*) { b_indulClick(); });
    ui::onClick(b_vissza, [this](QObject*) { close(); });
    resize(560, 360);
}

// Defined here, where WebListWorkTable is a complete type: the header only declares it, and the
// unique_ptr needs the full type to delete it.
TweblistaGFm::~TweblistaGFm() = default;

WebListFilter TweblistaGFm::filter() const {
    return {ui::editText(e_cikkcsop), ui::editText(e_focsop)};
}

// Only blank names are replaced, so a name chosen earlier survives showing the form again. On
// 2024.05.07 the product default is Product_Export_2024_05_07.
void TweblistaGFm::FormShow() {
    const std::string today = core::TodayText();
    if (ui::editText(e_product).empty()) e_product->setText(ui::qs(WebProductDefaultName(today)));
    if (ui::editText(e_category).empty())
        e_category->setText(ui::qs(WebCategoryDefaultName(today)));
    b_dbClick();
}

void TweblistaGFm::b_dbClick() {
    l_arudb->setText(ui::qs(WebArticleCountText(WebArticleCount(td_, filter()))));
}

void TweblistaGFm::browse(QLineEdit* edit) {
    std::string name;
    core::AskExportFileName(ui::editText(edit), 1, name);
    edit->setText(ui::qs(name));
}

// The count follows a successful pick; codes typed by hand reach the label at the next pick or
// show.
void TweblistaGFm::pick(QLineEdit* edit) {
    if (core::PickCodeIntoEdit(td_, edit, true, false)) b_dbClick();
}

void TweblistaGFm::b_indulClick() {
    if (!cb_product->isChecked() && !cb_category->isChecked()) return;
    // Answers count from 0, so anything but "Igen" ends here, before the work table or a file is
    // touched.
    if (core::AskChoice(WeblistaQuestion, 0, {"Igen", "Nem"}) != 0) return;
    WebExportRequest request;
    request.Products = cb_product->isChecked();
    request.ProductFile = ui::editText(e_product);
    request.Categories = cb_category->isChecked();
    request.CategoryFile = ui::editText(e_category);
    request.Filter = filter();
    request.Prefixes = {ui::editText(e_nagykepeloke), ui::editText(e_kiskepeloke)};
    // Empty until begin supplies the row count. The step callback dereferences it, so begin has to
    // come first, which FillProducts ensures even for zero rows. It is declared outside the
    // callbacks because both hold it by reference for the whole run.
    std::optional<ui::LoopProgress> loop;
    const ExportProgress progress{[this, &loop](int total) {
                                      pb_product->setValue(0);
                                      loop.emplace(pb_product, total, 10);
                                  },
                                  [&loop] { loop->step(); }};
    WebExportResult result;
    try {
        result = RunWebExport(*table_, request, progress);
    } catch (...) {
        // A failed run ends here, with the bar left where it stopped.
        core::ReportException(nullptr, std::current_exception());
        return;
    }
    // Categories written from an already filled table never call begin, so the bar is moved to its
    // end here whichever lists were written.
    pb_product->setValue(pb_product->maximum());
    if (!result.Refused.empty()) return core::showUserMessage(result.Refused);
    for (const std::string& message : result.Messages) core::showUserMessage(message);
    b_vissza->setFocus();
}

void RegisterWebListForm() {
    core::RegisterFormClass<TweblistaGFm>("TweblistaGFm");
}

}  // namespace zerib::exchange
