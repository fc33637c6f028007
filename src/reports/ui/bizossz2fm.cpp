/*
 * Totals stored document lines in a chosen breakdown and prints or stores the result. The opener's
 * mode fields are turned into the offered document types and locked controls when the form is
 * shown, so FormShow has to run before Filter can give meaningful type flags. Filter joins the
 * controls with the columns and tables remembered from the condition dialogs, and the run, the
 * layout headings and the workbook completion each read it afresh. BuildResult opens q_bizossz,
 * from which either a layout picked by breakdown or the export takes its rows.
 */
#include "reports/ui/bizossz2fm.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "core/altproc.h"
#include "core/codetables.h"
#include "core/customerlookups.h"
#include "core/dat.h"
#include "core/dataexport.h"
#include "core/ui/codetablesui.h"
#include "core/ui/docroutinesui.h"
#include "core/usermessage.h"
#include "masterdata/ui/tablefilterdialog.h"
#include "masterdata/ui/torzsbrindelfm.h"
#include "platform/db/errors.h"
#include "platform/text/utf8.h"
#include "platform/ui/application.h"
#include "platform/ui/events.h"
#include "platform/ui/formbuilder.h"
#include "platform/ui/qtext.h"

namespace zerib::reports {

Tbizossz2fm::Tbizossz2fm(core::Td& td)
    : ReportForm(td, "bizossz2fm", "Bizonylat összesítő (új)"), q_bizossz(td.db1, "q_bizossz") {
    bindMode("DocTypeCode", &DocTypeCode);
    bindMode("DocTypeFilter", &DocTypeFilter);
    bindMode("TitleText", &TitleText);
    bindMode("CustomerCode", &CustomerCode);
    bindMode("CustomerNameShown", &CustomerNameShown);
    buildFilters();
    // The position in this list is the Bizossz2Layout value, from 0 for the empty slot to 10. A
    // change in the order or number of the enumerators has to be made here too, or a breakdown
    // would come out in another one's layout.
    layouts_ = {nullptr,
                &KeepLayout<Tqrbizosszb2>(td),
                &KeepLayout<Tqrifu>(td),
                &KeepLayout<Tqrifuc>(td),
                &KeepLayout<Tqrifc>(td),
                &KeepLayout<Tqrifcs>(td),
                &KeepLayout<Tqrifvtsz>(td),
                &KeepLayout<Tqrifucsop>(td),
                &KeepLayout<Tqrifucs>(td),
                &KeepLayout<Tqrifucsuc>(td),
                &KeepLayout<Tqrifucsc>(td)};
}

void Tbizossz2fm::buildFilters() {
    ui::FormBuilder& build = Builder();
    Label7 = build.label("Label7", "");
    QFont bold = Label7->font();
    bold.setBold(true);
    Label7->setFont(bold);
    build.column()->addWidget(Label7);
    e_datumtol = AddDateEdit("e_datumtol", " Teljesítés -tól:");
    e_datumig = AddDateEdit("e_datumig", " Teljesítés -ig:");
    e_szamlakelttol = AddDateEdit("e_szamlakelttol", " Számla kelte -tól:");
    e_szamlakeltig = AddDateEdit("e_szamlakeltig", " Számla kelte -ig:");
    e_biztips = AddCodeEdit("e_biztips", " Bizonylattípusok:", "SZ_BIZTIP", 3, true);
    // The handler reads cb_ugyfelaktiv at the moment of picking, through this, so the check box
    // may be created after the edit. The article picker below relies on the same thing with
    // cb_aruaktiv.
    e_ugyfel = AddCodeEdit("e_ugyfel", " Ügyfél:", "UGYFEL", 7, false, [this](QLineEdit* edit) {
        if (core::PickCodeIntoEdit(td_, edit, false, cb_ugyfelaktiv->isChecked()))
            showCustomerName();
    });
    cb_ugyfelaktiv = build.make<QCheckBox>("cb_ugyfelaktiv");
    cb_ugyfelaktiv->setText(ui::qs("Aktívak"));
    cb_ugyfelaktiv->setChecked(true);
    build.row("l_ugyfelaktiv", "", cb_ugyfelaktiv);
    ui::onExit(e_ugyfel, [this](QObject*, QWidget*) { ugyfelExit(); });
    e_ugyfelnev = build.edit("e_ugyfelnev");
    e_ugyfelnev->setReadOnly(true);
    build.row("l_ugyfelnev", "", e_ugyfelnev);
    e_ugyfelbrindi = AddFilterEdit("e_ugyfelbrindi", " Több ügyfél feltétele:", [this](QLineEdit*) {
        askCustomerCondition();
    });
    e_ugycsop = AddCodeEdit("e_ugycsop", " Ügyfélcsoportok:", "SZ_UGYCSOP", 7, true);
    const auto pickArticle = [this](QLineEdit* edit) {
        core::PickCodeIntoEdit(td_, edit, false, cb_aruaktiv->isChecked());
    };
    e_cikktol = AddCodeEdit("e_cikktol", " Cikktől:", "ARU", 15, false, pickArticle);
    e_cikkig = AddCodeEdit("e_cikkig", " Cikkig:", "ARU", 15, false, pickArticle);
    cb_aruaktiv = build.make<QCheckBox>("cb_aruaktiv");
    cb_aruaktiv->setText(ui::qs("Aktívak"));
    cb_aruaktiv->setChecked(true);
    build.row("l_aruaktiv", "", cb_aruaktiv);
    e_cikkcsop = AddCodeEdit("e_cikkcsop", " Árucsoportok:", "SZ_ACSOP1", 7, true);
    e_cikkcsop2 = AddCodeEdit("e_cikkcsop2", " Árucsoportok 2:", "SZ_ACSOP2", 7, true);
    e_cikkcsop3 = AddCodeEdit("e_cikkcsop3", " Árucsoportok 3:", "SZ_ACSOP3", 7, true);
    e_cikkbrindi = AddFilterEdit("e_cikkbrindi",
                                 " Cikk feltétele:", [this](QLineEdit*) { askArticleCondition(); });
    e_cikkbrindi->setToolTip(ui::qs("A típusokat válassza el vesszővel!"));
    e_telephely = AddFilterEdit("e_telephely", " Telephely:");
    e_raktar = AddCodeEdit("e_raktar", " Raktárak:", "SZ_RAKTAR", 3, true);
    e_fizmod = AddCodeEdit("e_fizmod", " Fizetési módok:", "SZ_FIZMOD", 3, true,
                           [this](QLineEdit* edit) { pickPaymentMethod(edit); });
    b_forgfejbrindi = build.button("b_forgfejbrindi", " + adatok a bizonylatról");
    ui::onClick(b_forgfejbrindi, [this](QObject*) { askHeaderColumns(); });
    build.column()->addWidget(b_forgfejbrindi);
    e_ev = build.edit("e_ev");
    e_ev->setReadOnly(true);
    build.row("l_ev", " Év:", e_ev);
    cb_storno = build.make<QCheckBox>("cb_storno");
    cb_storno->setText(ui::qs("Kellenek a stornók is"));
    cb_inaktiv = build.make<QCheckBox>("cb_inaktiv");
    cb_inaktiv->setText(ui::qs("Kellenek az inaktívak is"));
    cb_ean = build.make<QCheckBox>("cb_ean");
    cb_ean->setText(ui::qs("EAN kód (csak 8. bontás)"));
    cb_parukod = build.make<QCheckBox>("cb_parukod");
    cb_parukod->setText(ui::qs("Partneri kód kell"));
    build.column()->addWidget(
        build.inLine("p_opciok", {cb_storno, cb_inaktiv, cb_ean, cb_parukod}));
    rg_ar = build.make<QComboBox>("rg_ar");
    rg_ar->addItems({ui::qs("Tényleges (nettó)"), ui::qs("Törzs deviza besz. ár")});
    build.row("l_ar", " Árfajta ", rg_ar);
    rg_bontas = build.make<QComboBox>("rg_bontas");
    // Stops at the first breakdown that is not built instead of skipping it, because the combo box
    // index is used as the breakdown number everywhere else. If number 5 were not built, 0 to 4
    // would be offered and 6 would not; skipping would put 6 at index 5.
    for (int b = 0; b < kBizossz2BreakdownCount && Bizossz2BreakdownBuilt(b); ++b)
        rg_bontas->addItem(ui::qs(kBizossz2Captions[static_cast<std::size_t>(b)]));
    build.row("l_bontas", " Bontás ", rg_bontas);
    l_recno = build.label("l_recno", "");
    build.column()->addWidget(l_recno);
    SetBreakdown(rg_bontas);
}

void Tbizossz2fm::FormShow() {
    ReportForm::FormShow();
    e_ev->setText(ui::qs(td_.WorkingYear));
    setCaption(TitleText);
    // The default period works on these two texts in place, so whatever it leaves in them is
    // written back to the edits.
    std::string from = ui::utf8(e_datumtol->text()), to = ui::utf8(e_datumig->text());
    Bizossz2DefaultPeriod(from, to, td_.WorkingYear, core::TodayText());
    e_datumtol->setText(ui::qs(from));
    e_datumig->setText(ui::qs(to));

    // A customer preset by the opener fixes the selection: its code and name are filled in, and
    // the customer, customer condition and customer group controls are disabled below.
    const bool free = CustomerCode.empty();
    if (!free) {
        e_ugyfel->setText(ui::qs(CustomerCode));
        e_ugyfelnev->setText(ui::qs(CustomerNameShown));
    }
    // The form lives for the whole session, so a condition from an earlier showing is dropped
    // together with its columns. With a preset customer the user could not remove it, as the edit
    // is locked.
    e_ugyfelbrindi->clear();
    customerColumns_.clear();
    // The picker buttons are found by name and may come back null, hence the test before each is
    // enabled or disabled.
    for (QWidget* w : std::initializer_list<QWidget*>{
             findChild<QPushButton*>("b_e_ugyfel"), e_ugyfel, e_ugyfelbrindi, e_ugycsop,
             findChild<QPushButton*>("b_e_ugycsop"), findChild<QPushButton*>("b_e_ugyfelbrindi")})
        if (w) w->setEnabled(free);

    types_ = Bizossz2TypesOf(td_.db1, DocTypeCode, DocTypeFilter, TitleText);
    Label7->setText(ui::qs(types_.Heading));
    e_biztips->setText(ui::qs(types_.TypeList));
    cb_inaktiv->setVisible(types_.InactiveOption);
    // Filter reads the box whether it is visible or not, so a tick left from another set of types
    // would go on applying while hidden.
    if (!types_.InactiveOption) cb_inaktiv->setChecked(false);

    // The price kind and the partner code option are shown for a single company code. While q_ceg
    // is not open, both stay hidden.
    const bool drovik = td_.q_ceg.Active() && td_.q_ceg.FieldByName("KOD").AsString() == "DROVIK";
    rg_ar->setVisible(drovik);
    if (QLabel* caption = findChild<QLabel*>("l_ar")) caption->setVisible(drovik);
    cb_parukod->setVisible(drovik);
    int length = 0;
    bool notNull = false;
    std::string type;
    // Only the returned yes or no matters here; the length, nullability and type are filled
    // because the call asks for them. Without the column the edit is emptied as well as disabled,
    // since Filter also reads disabled edits.
    const bool third = td_.ColumnInfo("ARU", "CSOPORT3", length, notNull, type);
    e_cikkcsop3->setEnabled(third);
    if (!third) e_cikkcsop3->clear();
}

void Tbizossz2fm::ugyfelExit() {
    if (ui::trimmedEditText(e_ugyfel).empty()) {
        e_ugyfelnev->clear();
        return;
    }
    // A known code short-circuits the picker. After a pick the code is looked up again, because
    // the name below comes from td_.q_szotvan, which has to stand on the picked customer and not
    // on the failed first lookup.
    if (!core::CodeExists(td_, ui::trimmedEditText(e_ugyfel), "UGYFEL", "KOD", false) &&
        !(core::PickCodeIntoEdit(td_, e_ugyfel, false, cb_ugyfelaktiv->isChecked()) &&
          core::CodeExists(td_, ui::trimmedEditText(e_ugyfel), "UGYFEL", "KOD", false)))
        return;
    e_ugyfelnev->setText(ui::qs(td_.q_szotvan.FieldByName("NEV").AsString()));
}

void Tbizossz2fm::showCustomerName() {
    if (core::CodeExists(td_, ui::trimmedEditText(e_ugyfel), "UGYFEL", "KOD", false))
        e_ugyfelnev->setText(ui::qs(td_.q_szotvan.FieldByName("NEV").AsString()));
}

void Tbizossz2fm::pickPaymentMethod(QLineEdit* edit) {
    if (!core::PickFromTable(td_, "SZ_FIZMOD", {}, "", false, "", "")) return;
    // Each code is stored with a trailing comma, so the next one can simply be joined on: picking
    // 02 into an empty edit gives "02,", and then 05 gives "02,05,".
    const std::string code = core::PickedValue(td_) + ",";
    const std::string list = ui::utf8(edit->text());
    if (list.find(code) == std::string::npos) edit->setText(ui::qs(list + code));
}

void Tbizossz2fm::askCustomerCondition() {
    std::string where, columns, order;
    // The dialog's yes or no is not looked at: whatever it leaves in the strings, which start
    // empty, replaces both the condition shown and the columns kept, so the two stay a matching
    // pair.
    masterdata::AskTableFilter(td_, "UGYFEL", where, columns, order);
    const Bizossz2DialogAnswer answer = Bizossz2CustomerAnswer(where, columns);
    e_ugyfelbrindi->setText(ui::qs(answer.Condition));
    customerColumns_ = answer.Columns;
}

void Tbizossz2fm::askArticleCondition() {
    std::string where, columns, order;
    const bool accepted = masterdata::AskTableFilter(td_, "ARU", where, columns, order);
    // The table list is a member of the dialog form and not one of the returned strings, so it has
    // to be fetched separately. It is taken only after an accepted answer; otherwise it could
    // belong to an earlier use of the dialog.
    const std::string tables =
        accepted ? ui::forms().get<masterdata::Ttorzsbrindelfm>(td_).TableList : "";
    const Bizossz2DialogAnswer answer = Bizossz2ArticleAnswer(where, columns, tables);
    e_cikkbrindi->setText(ui::qs(answer.Condition));
    articleColumns_ = answer.Columns;
    articleTables_ = answer.Tables;
}

void Tbizossz2fm::askHeaderColumns() {
    std::string where, columns, order;
    // Only the chosen columns are used. A condition or an order given in this dialog has no effect
    // on the result.
    masterdata::AskTableFilter(td_, "FORGFEJ", where, columns, order);
    headerColumns_ = Bizossz2HeaderColumns(columns);
}

Bizossz2Filter Tbizossz2fm::Filter() const {
    Bizossz2Filter f;
    f.Year = ui::trimmedEditText(e_ev);
    f.DateFrom = ui::trimmedEditText(e_datumtol);
    f.DateTo = ui::trimmedEditText(e_datumig);
    f.InvoiceDateFrom = ui::trimmedEditText(e_szamlakelttol);
    f.InvoiceDateTo = ui::trimmedEditText(e_szamlakeltig);
    f.TypeList = ui::trimmedEditText(e_biztips);
    f.DocTypeCode = DocTypeCode;
    f.Customer = ui::trimmedEditText(e_ugyfel);
    f.CustomerCondition = ui::trimmedEditText(e_ugyfelbrindi);
    f.CustomerGroups = ui::trimmedEditText(e_ugycsop);
    f.ArticleFrom = ui::trimmedEditText(e_cikktol);
    f.ArticleTo = ui::trimmedEditText(e_cikkig);
    f.ArticleGroups1 = ui::trimmedEditText(e_cikkcsop);
    f.ArticleGroups2 = ui::trimmedEditText(e_cikkcsop2);
    f.ArticleGroups3 = ui::trimmedEditText(e_cikkcsop3);
    f.Warehouses = ui::trimmedEditText(e_raktar);
    f.Site = ui::trimmedEditText(e_telephely);
    f.PaymentMethods = ui::trimmedEditText(e_fizmod);
    f.ArticleCondition = ui::trimmedEditText(e_cikkbrindi);
    f.CustomerColumns = customerColumns_;
    f.ArticleColumns = articleColumns_;
    f.HeaderColumns = headerColumns_;
    f.Storno = cb_storno->isChecked();
    f.Inactive = cb_inaktiv->isChecked();
    f.Ean = cb_ean->isChecked();
    f.PartnerCodesChecked = cb_parukod->isChecked();
    // isHidden tells whether the combo box itself was hidden in FormShow. isVisible would also be
    // false whenever the form around it is not on screen, and would then lose the price kind.
    f.PriceKindShown = !rg_ar->isHidden();
    f.PriceKind = rg_ar->currentIndex();
    // These two flags come from the last FormShow and not from the type list in the edit, so
    // editing e_biztips does not change them.
    f.CustomerTypesOffered = types_.CustomerTypes;
    f.SupplierTypesOffered = types_.SupplierTypes;
    f.Breakdown = rg_bontas->currentIndex();
    // Normalizing comes before the article tables are worked out, because that step takes the
    // filter as its input. It also gets the database connection, so Filter is more than a plain
    // read of the controls.
    f = Bizossz2Normalized(f);
    f.ArticleTables = Bizossz2ArticleTablesOf(td_.db1, f, articleTables_);
    return f;
}

ReportRunValues Tbizossz2fm::CurrentValues() const {
    return Bizossz2RunValues(Filter());
}

void Tbizossz2fm::BuildResult() {
    const Bizossz2Filter filter = Filter();
    const Bizossz2Flags flags = Bizossz2FlagsOf(filter);
    // The list purchase price cannot be produced without the article tables. Like the refusals
    // below, this is decided before q_bizossz is touched, so a refused run keeps the last good
    // result.
    if (flags.ListPurchasePrice && !flags.ArticleTables) {
        core::showUserMessage(kBizossz2PriceNeedsArticles);
        throw SilentAbort();
    }
    // Both checks are evaluated when the list is built, before the loop starts, so the condition
    // is checked even if the columns are already refused. Only the first non-empty message is
    // shown.
    for (const std::string& refusal :
         {Bizossz2ArticleColumnsRefusal(filter), Bizossz2ConditionRefusal(td_, filter)})
        if (!refusal.empty()) {
            core::showUserMessage(refusal);
            throw SilentAbort();
        }
    AssignBizossz2Statement(q_bizossz, BuildBizossz2Statement(filter));
    q_bizossz.Open();
}

report::Report& Tbizossz2fm::CurrentLayout() {
    // Several breakdowns can share one layout, so the index is mapped first. The subscript is
    // unchecked: the mapping has to stay within the list filled in the constructor.
    Tqrbizossz* layout = layouts_[std::size_t(Bizossz2LayoutOf(rg_bontas->currentIndex()))];
    if (!layout) {
        // The breakdowns without a layout of their own can only be stored.
        core::showUserMessage(kBizossz2StoreOnly);
        throw SilentAbort();
    }
    return *layout;
}

void Tbizossz2fm::BeforeOutput(report::Report& output) {
    // Holds because CurrentLayout hands out nothing but Tqrbizossz objects; any other report would
    // raise std::bad_cast here.
    Tqrbizossz& layout = dynamic_cast<Tqrbizossz&>(output);
    const Bizossz2Filter filter = Filter();
    // The layouts are kept between outputs, so everything that depends on the run is set again
    // each time, before the statement is handed over.
    layout.Breakdown = filter.Breakdown;
    layout.SupplierFacing = filter.SupplierTypesOffered;
    layout.title = ui::utf8(Label7->text());
    std::string madeBy;
    core::UserDisplayName(td_, td_.LoginUserName, true, madeBy);
    layout.MadeBy = madeBy;
    layout.SetHeaderTexts(Bizossz2HeaderTextsOf(filter, ui::trimmedEditText(e_ugyfelnev)));
    HandStatementTo(q_bizossz, layout.q_bizossz);
}

void Tbizossz2fm::StoreResult() {
    // The rows are needed for the count and the export, so a closed query is run again with the
    // statement it already holds.
    if (!q_bizossz.Active()) q_bizossz.Open();
    l_recno->setText(ui::qs(std::to_string(q_bizossz.RecordCount()) + " tétel"));
    std::string saved;
    core::ExportDataSet(q_bizossz, {}, true, true, false, saved);
    // Anything other than a workbook name ends here, as there is no file to complete or to open.
    if (!Bizossz2IsWorkbookName(saved)) return;
    const Bizossz2Filter filter = Filter();
    const Bizossz2Flags flags = Bizossz2FlagsOf(filter);
    // The list purchase price is added to the saved file afterwards, from the same rows and the
    // filter's end date. The callback keeps the window responding during that work.
    if (flags.ListPurchasePrice && flags.ArticleTables)
        Bizossz2CompleteWorkbook(td_, saved, q_bizossz, flags.PartnerCodes, filter.DateTo,
                                 [] { QApplication::processEvents(); });
    core::OfferToOpenWorkbook(saved);
}

void Tbizossz2fm::ClearFilters() {
    // A customer preset by the opener stays: its controls are locked for this opening.
    const bool presetCustomer = !CustomerCode.empty();
    for (QLineEdit* edit : {e_cikktol, e_cikkig, e_cikkcsop, e_cikkcsop2, e_cikkcsop3, e_telephely,
                            e_raktar, e_ugyfelbrindi, e_ugycsop, e_cikkbrindi, e_fizmod})
        edit->clear();
    // The name is only a companion of the code, so the two are emptied together or not at all.
    if (!presetCustomer) {
        e_ugyfel->clear();
        e_ugyfelnev->clear();
    }
}

}  // namespace zerib::reports
