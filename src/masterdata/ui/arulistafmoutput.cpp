/*
 * Turns the finished work table into a print, a preview, a saved table, a picture sheet or
 * dot-matrix labels. runOutput has prices and stock filled in, opens the result in q_aru and then
 * tries the ways out in a fixed order: the exports first, then matrix labels, then the registered
 * layout, and the text viewer last. The result stays open afterwards, because the layouts read it
 * through the form.
 */
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QString>

#include <optional>

#include "arulistafm.h"
#include "arulistafmprinting.h"
#include "core/dat.h"
#include "core/dataexport.h"
#include "core/ui/tobsafm.h"
#include "core/usermessage.h"
#include "masterdata/arulistaoutput.h"
#include "platform/db/statement.h"
#include "platform/ui/qtext.h"
#include "platform/ui/radiogroup.h"

namespace zerib::masterdata {

namespace {

// Indexed by the chosen item of rg_tipus, so the order must match the items of that group.
constexpr const char* kLayouts[] = {"Tqrarulista", "Tqrarulistap", "Tqrarucimke"};

// Translates the object name of a menu item. An unknown or empty name gives no value, and
// runOutput then ends without a message.
std::optional<ListOutput> outputOf(const QString& item) {
    if (item == "Nyomtatora") return ListOutput::Printer;
    if (item == "Kepernyore") return ListOutput::Screen;
    if (item == "Tarolastablaba") return ListOutput::Table;
    if (item == "kepestar") return ListOutput::PictureSheet;
    return std::nullopt;
}

}  // namespace

void Tarulistafm::runOutput(const QString& item) {
    const std::optional<ListOutput> chosen = outputOf(item);
    if (!chosen) return;
    const ListOutput output = *chosen;
    // Checked before the fill, so that no prices and stock are worked out for nothing.
    const bool empty = WorkTableIsEmpty(td_, list_.WorkTable());
    if (empty) {
        core::showUserMessage(kNoMatchingRowsMessage);
        return;
    }
    // Has to run before the query, which is given the stock choice and works on the table that is
    // filled here.
    FillPricesAndStock();
    const auto kind = static_cast<ListKind>(rg_tipus->itemIndex());
    q_aru.Close();
    q_aru.SQL().Assign(ResultQueryLines(list_.WorkTable(), kind, output, rg_keszlet->itemIndex(),
                                        rg_sorrend->itemIndex()));
    q_aru.Open();
    // The work table had rows, but the stock choice can still drop them all, for example when only
    // positive stock is wanted.
    if (q_aru.IsEmpty()) {
        core::showUserMessage(kNoMatchingRowsMessage);
        return;
    }
    if (output == ListOutput::Table) {
        std::string saved;
        core::ExportDataSet(q_aru, "", false, kind == ListKind::Own, true, saved);
        return;
    }
    // Labels have no picture sheet: with them this choice runs on to the branches below, where
    // everything but Screen is printed.
    if (output == ListOutput::PictureSheet && kind != ListKind::Labels) {
        core::ExportDataSetToExcel(q_aru, "", 0, false, true,
                                   std::to_string(q_aru.FieldIndexByName("KEPNEV")));
        return;
    }
    const bool screen = output == ListOutput::Screen;
    if (kind == ListKind::Labels && td_.MatrixPrinting) {
        BuildMatrixLabels(!screen);
        return;
    }
    const char* layout = kLayouts[static_cast<int>(kind)];
    // While no layout is registered the function is empty, which tests as false, and the rows go
    // to the text viewer.
    if (const auto& print = articleListPrinting().Layout) {
        print(layout, *this, layoutOptions(), screen ? LayoutAction::Preview : LayoutAction::Print);
        return;
    }
    core::ShowInTextViewer(q_aru, rg_tipus->item(rg_tipus->itemIndex()), false);
}

void Tarulistafm::BuildMatrixLabels(bool printNow) {
    // A column count that LabelsAcross does not accept stops the labels and puts the user back
    // into that field.
    const std::optional<int> across = LabelsAcross(ui::utf8(e_cimkeoszlop->text()));
    if (!across) {
        core::showUserMessage(kBadLabelColumnsMessage);
        e_cimkeoszlop->setFocus();
        return;
    }
    const ArticleListPrinting& printing = articleListPrinting();
    if (!printing.MatrixLabels) return;
    // Calling an empty std::function would throw, so without a registered MatrixCode each control
    // word becomes an empty text.
    const auto code = [&printing](const char* word) {
        return printing.MatrixCode ? printing.MatrixCode(word) : std::string();
    };
    printing.MatrixLabels(MatrixLabelLines(LabelRows(q_aru), *across, code), printNow);
}

// Opens no result of its own, so the set-up must not count on rows in q_aru.
void Tarulistafm::NyomtatobeallitasClick() {
    if (const auto& layout = articleListPrinting().Layout)
        layout(kLayouts[rg_tipus->itemIndex()], *this, layoutOptions(), LayoutAction::PrinterSetup);
}

// Copies the controls as they stand at the call, so a change made after the run shows in the next
// layout that starts.
ArticleListOptions Tarulistafm::layoutOptions() const {
    ArticleListOptions options;
    options.stockFilter = rg_keszlet->itemIndex();
    options.stockFilterCaption = rg_keszlet->item(options.stockFilter);
    options.prices = cb_arak->isChecked();
    options.minimumPrice = cb_minimalar->isChecked();
    options.priceDate = ui::utf8(e_mikori->text());
    options.stock = cb_keszlet->isChecked();
    options.priceKind = rg_Ar->itemIndex();
    options.customerLine = cb_ugyfel->isChecked();
    options.customer = ui::utf8(e_ugyfel->text());
    options.customerName = ui::utf8(e_ugyfelnev->text());
    options.heading = ui::utf8(m_fej->toPlainText());
    options.order = rg_sorrend->itemIndex();
    options.labelColumns = ui::utf8(e_cimkeoszlop->text());
    options.labelRows = ui::utf8(e_cimkesor->text());
    return options;
}

}  // namespace zerib::masterdata
