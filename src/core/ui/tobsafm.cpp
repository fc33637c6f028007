/*
 * Shows a dataset as text and offers printing, saving to a text file and export as a table.
 * ShowInTextViewer stores the query and title in the form and then shows it; FormShow turns them
 * into text through FillFromDataSet. Printing and text saving work on the viewer's content, while
 * the table export goes back to the query itself.
 */
#include "tobsafm.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <optional>

#include "core/dataexport.h"
#include "core/tobsa.h"
#include "platform/text/utf8.h"
#include "platform/ui/application.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/events.h"
#include "platform/ui/formbuilder.h"
#include "platform/ui/textviewer.h"

namespace zerib::core {

Ttobsafm::Ttobsafm() : ui::Form("tobsafm") {
    setCaption("RichEdit megjelenítő");
    ui::FormBuilder build(*this);
    b_vissza = build.button("b_vissza", "Vissza");
    b_tablaba = build.button("b_tablaba", "Letárol táblába");
    b_szovegbe = build.button("b_szovegbe", "Letárol szövegfájlba");
    b_nyomtat = build.button("b_nyomtat", "Nyomtat");
    b_betu = build.button("b_betu", "Betű beállítás");
    b_nyomtbeall = build.button("b_nyomtbeall", "Nyomtatás beállítás");
    build.buttonBar({b_vissza, b_tablaba, b_szovegbe, b_nyomtat, b_betu, b_nyomtbeall}, false)
        ->addStretch();
    re1 = build.make<ui::RichTextViewer>("re1");
    build.column()->addWidget(re1, 1);
    resize(820, 560);
}

void Ttobsafm::FormCreate() {
    ui::onClick(b_vissza, [this](QObject*) { close(); });
    ui::onClick(b_tablaba, [this](QObject*) { b_tablabaClick(); });
    ui::onClick(b_szovegbe, [this](QObject*) { b_szovegbeClick(); });
    // The lambda holds the form, not the title, so ListTitle is read at the click and the title
    // set for the latest showing is printed.
    ui::onClick(b_nyomtat, [this](QObject*) { re1->print(ListTitle); });
    ui::onClick(b_betu, [this](QObject*) { re1->chooseFont(); });
    ui::onClick(b_nyomtbeall, [this](QObject*) { re1->printerSetup(); });
    setBackButton(b_vissza);
}

void Ttobsafm::FormShow() {
    // Without a query the viewer is emptied, so no text of an earlier showing remains.
    re1->setText(SourceQuery ? FillFromDataSet(*SourceQuery, ListTitle) : std::string());
}

void Ttobsafm::b_tablabaClick() {
    // Reads the dataset again through the stored pointer, so the query must still exist at the
    // click, not just while the text was being filled.
    if (SourceQuery) ExportDataSetToExcel(*SourceQuery, "", 0, false, true, "");
}

void Ttobsafm::b_szovegbeClick() {
    ui::FileDialogOptions options;
    options.title = TextViewerSaveTitle;
    options.filter = TextViewerSaveFilter;
    options.overwritePrompt = true;
    const std::optional<ui::FileChoice> choice = ui::dialogs().saveFile(options);
    if (!choice) return;
    // The final name is made from the chosen path and the pattern of the filter line selected in
    // the dialog, so the filter choice takes part in naming the file.
    re1->saveToFile(
        SavedTextFileName(choice->path, FilterLinePattern(options.filter, choice->filterIndex)));
}

void ShowInTextViewer(db::Dataset& Query, std::string_view Title, bool Modal) {
    Ttobsafm& viewer = ui::forms().get<Ttobsafm>();
    // Query and title must be in place before either show call, because FormShow reads them. Only
    // the address is kept: after a non-modal showing this function returns with the window still
    // open, so the caller's query has to live on beyond the call.
    viewer.SourceQuery = &Query;
    viewer.ListTitle = text::trim(Title);
    if (Modal)
        viewer.showModal();
    else
        viewer.showNonModal();
}

}  // namespace zerib::core
