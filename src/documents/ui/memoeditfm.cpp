/*
 * Edits the long text of one document version in a dialog with a memo, OK and Cancel. Prepare puts
 * the base and the edited document keys into mode fields, with versions as text. FormShow turns
 * those fields back into keys, asks for the starting text and fills the memo. OK stores the memo's
 * lines under the edited key, and Confirmed tells the opener afterwards which way the dialog
 * ended.
 */
#include "memoeditfm.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringList>

#include "core/altproc.h"
#include "documents/bizfeltexts.h"
#include "platform/ui/events.h"
#include "platform/ui/formbuilder.h"
#include "platform/ui/qtext.h"

namespace zerib::documents {

namespace {

// A version text that does not parse as a number, such as an empty field, counts as version 1.
int versionOf(const std::string& text) {
    return static_cast<int>(core::ParseNumberDef(text, 1));
}

}  // namespace

Tmemoeditfm::Tmemoeditfm(core::Td& td) : ui::Form("memoeditfm"), td_(td) {
    ui::FormBuilder build = ui::FormBuilder::dialog(*this, "Hosszú szövegek bevitele");
    Label2 = build.label("Label2", "");
    Label1 = build.label("Label1", "");
    build.column()->addWidget(Label2);
    build.column()->addWidget(Label1);
    Memo1 = build.make<QPlainTextEdit>("Memo1");
    build.column()->addWidget(Memo1, 1);
    b_oke = build.button("b_oke", "&OK, tároljuk");
    b_megsem = build.button("b_megsem", "&Mégsem");
    build.buttonBar({b_oke, b_megsem});
    bindMode("BaseDocTypeCode", &BaseDocTypeCode);
    bindMode("BaseDocNumber", &BaseDocNumber);
    bindMode("BaseDocVersion", &BaseDocVersion);
    bindMode("DocTypeCode", &DocTypeCode);
    bindMode("DocNumber", &DocNumber);
    bindMode("DocVersion", &DocVersion);
    bindMode("IsNewDocument", &IsNewDocument);
    bindMode("Confirmed", &Confirmed);
    ui::onClick(b_oke, [this](QObject*) { b_okeClick(); });
    ui::onClick(b_megsem, [this](QObject*) { b_megsemClick(); });
    resize(560, 400);
}

void Tmemoeditfm::Prepare(const LongTextKey& base, const LongTextKey& edited,
                          const std::string& caption, bool isNewDocument) {
    // FormShow keeps a non-empty memo when it is only offered a closing text, so the previous
    // document's text has to go here.
    Memo1->clear();
    BaseDocTypeCode = base.tipus;
    BaseDocNumber = base.bizonylat;
    BaseDocVersion = std::to_string(base.verzio);
    DocTypeCode = edited.tipus;
    DocNumber = edited.bizonylat;
    DocVersion = std::to_string(edited.verzio);
    setCaption(caption);
    IsNewDocument = isNewDocument;
    Confirmed = false;
}

void Tmemoeditfm::FormShow() {
    Label2->setText(
        ui::qs("Régi: " + BaseDocTypeCode + " " + BaseDocNumber + " / " + BaseDocVersion));
    Label1->setText(ui::qs("  Új: " + DocTypeCode + " " + DocNumber + " / " + DocVersion));
    const LongTextStart start =
        StartingLongText(td_, {DocTypeCode, DocNumber, versionOf(DocVersion)},
                         {BaseDocTypeCode, BaseDocNumber, versionOf(BaseDocVersion)});
    // Kept until OK, where it tells StoreLongText whether the edited key already had a text.
    stored_ = start.stored;
    // Without a stored text a text already in the memo stays; the closing text only fills
    // an empty one.
    if (!start.endText || Memo1->toPlainText().isEmpty()) {
        QStringList lines;
        for (const std::string& line : start.lines) lines << ui::qs(line);
        Memo1->setPlainText(lines.join('\n'));
    }
}

void Tmemoeditfm::b_okeClick() {
    Confirmed = true;
    std::vector<std::string> lines;
    const QString text = Memo1->toPlainText();
    // Splitting an empty text would give one empty line, so an empty memo is passed as no lines.
    // Blank lines inside a text are kept: "a", blank, "b" gives three.
    if (!text.isEmpty())
        for (const QString& line : text.split('\n')) lines.push_back(ui::utf8(line));
    StoreLongText(td_, {DocTypeCode, DocNumber, versionOf(DocVersion)}, lines, stored_);
    stored_ = true;
    close();
}

void Tmemoeditfm::b_megsemClick() {
    Confirmed = false;
    close();
}

}  // namespace zerib::documents
