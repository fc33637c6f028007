/*
 * Connects the invoice and receipt text builders to the dot-matrix form and copies the end text
 * each one returns into Memo2.
 */
#include "printing/ui/matrixinvoicefm.h"

#include <QPlainTextEdit>
#include <QStringList>

#include "platform/ui/qtext.h"
#include "printing/matrixinvoice.h"
#include "printing/ui/matrixfm.h"

namespace zerib::printing {

namespace {

using Build = void (*)(core::Td&, MatrixText&, std::vector<std::string>&);

std::function<void(Tmatrixfm&)> builder(core::Td& td, Build build) {
    // td is held by reference, so it must outlive the form's builders; the form comes in with each
    // call.
    return [&td, build](Tmatrixfm& form) {
        std::vector<std::string> endText;
        build(td, form.Text, endText);
        QStringList lines;
        for (const std::string& line : endText) lines << ui::qs(line);
        form.Memo2->setPlainText(lines.join('\n'));
    };
}

}  // namespace

void InstallMatrixInvoiceBuilders(Tmatrixfm& form, core::Td& td) {
    form.Builders.try_emplace(MatrixBuilder::Invoice, builder(td, BuildMatrixInvoice));
    form.Builders.try_emplace(MatrixBuilder::Receipt, builder(td, BuildMatrixReceipt));
}

}  // namespace zerib::printing
