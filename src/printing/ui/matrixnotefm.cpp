/*
 * Connects the delivery note and picking list builders to the dot-matrix form, and also builds one
 * picking list from several documents. Either way the text goes into the form's text model and the
 * closing texts into Memo2.
 */
#include "printing/ui/matrixnotefm.h"

#include <QPlainTextEdit>
#include <QStringList>

#include "platform/ui/qtext.h"
#include "printing/matrixdelivery.h"
#include "printing/ui/matrixfm.h"

namespace zerib::printing {

namespace {

void showMemo(Tmatrixfm& form, const std::vector<std::string>& memo) {
    QStringList lines;
    for (const std::string& line : memo) lines << ui::qs(line);
    form.Memo2->setPlainText(lines.join('\n'));
}

// The builder of one kind with the choices it was installed with; the form's own key fields
// name the document.
struct NoteBuilder {
    core::Td* td;
    MatrixBuilder kind;
    MatrixPrintChoices choices;

    // The choices are those stored at installation, while the document key is read from the form
    // at each call.
    void operator()(Tmatrixfm& form) const {
        std::vector<std::string> memo;
        const MatrixText& t = form.Text;
        if (kind == MatrixBuilder::DeliveryNote)
            BuildDeliveryNote(*td, form.Text, choices, memo);
        else
            BuildPickingList(*td, form.Text,
                             PickingListCondition({{t.DocTypeCode, t.DocNumber, t.DocVersion}}),
                             choices, memo);
        showMemo(form, memo);
    }
};

}  // namespace

void InstallMatrixNoteBuilders(Tmatrixfm& form, core::Td& td, const MatrixPrintChoices& choices) {
    for (MatrixBuilder kind : {MatrixBuilder::DeliveryNote, MatrixBuilder::PickingList}) {
        const auto found = form.Builders.find(kind);
        // target<NoteBuilder>() is null when the stored callable is of another type, which marks a
        // builder set elsewhere.
        if (found != form.Builders.end() && !found->second.target<NoteBuilder>()) continue;
        form.Builders[kind] = NoteBuilder{&td, kind, choices};
    }
}

// keys must hold at least one document, because the first one supplies the type and number.
void BuildPickingListInto(Tmatrixfm& form, core::Td& td, const std::vector<PickingDocKey>& keys,
                          bool preview, const MatrixPrintChoices& choices) {
    const std::string where = PickingListCondition(keys);
    MatrixText& text = form.Text;
    text.DocTypeCode = keys.front().type;
    text.DocNumber = keys.front().number;
    text.DocNumberList.clear();
    for (const PickingDocKey& key : keys)
        text.DocNumberList += (text.DocNumberList.empty() ? "" : ",") + key.number;
    // A version belongs to a single document, so several get -1: numbers 12 and 15 give the list
    // "12,15" and version -1.
    text.DocVersion = keys.size() > 1 ? -1 : keys.front().version;
    text.IsPreview = preview;
    std::vector<std::string> memo;
    BuildPickingList(td, text, where, choices, memo);
    showMemo(form, memo);
}

}  // namespace zerib::printing
