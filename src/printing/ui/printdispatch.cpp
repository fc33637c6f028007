#include "printing/ui/printdispatch.h"

#include <stdexcept>

#include "core/apphooks.h"
#include "core/dat.h"
#include "core/usermessage.h"
#include "platform/text/utf8.h"
#include "printing/ui/layoutoptions.h"
#include "printing/ui/matrixfm.h"
#include "printing/ui/matrixinvoicefm.h"
#include "printing/ui/matrixnotefm.h"
#include "printing/ui/placeholderlayout.h"
#include "printing/voucherprint.h"

namespace zerib::printing {

PrintDispatcher::PrintDispatcher(core::Td& td, db::Query& header,
                                 std::function<Tmatrixfm&()> matrixForm)
    : td_(td),
      header_(header),
      matrixForm_(std::move(matrixForm)),
      layouts_(td),
      q_printCount_(td.db1, "q_forgfej"),
      q_versionCount_(td.db1, "q_forgfej"),
      q_currentVersion_(td.db1, "q_verzio") {
    RegisterPlaceholderLayouts();
    q_printCount_.SQL().Assign({kPrintCountByNumberSql});
    q_versionCount_.SQL().Assign({kPrintCountByVersionSql});
    q_currentVersion_.SQL().Assign({kCurrentVersionSql});
}

void PrintDispatcher::OpenHeader(const std::string& type, const std::string& number, int version) {
    if (version <= 0) {
        core::Td::OpenQueryParams(q_currentVersion_, {"tipus", "bizonylat"}, false, {type, number});
        version = static_cast<int>(q_currentVersion_.Fields(0).AsInteger());
        q_currentVersion_.Close();
    }
    version_ = version;
    core::Td::OpenQueryParams(header_, {"tipus", "bizonylat", "verzio"}, false,
                              {type, number, version});
    printedDocVersion_ = header_.FieldByName("VERSION").AsString();
}

DispatchContext PrintDispatcher::context(const std::string& type,
                                         const PrintOptions& options) const {
    return {.type = type,
            .storedVersion = printedDocVersion_,
            .currency = text::trim(header_.FieldByName("DEVIZANEM").AsString()),
            .edition = text::trim(td_.CegValue("KOD")),
            .programVersion = td_.ProgramVersion,
            .matrixPrinting = td_.MatrixPrinting,
            .pricesChecked = options.prices,
            .customerGetsPicking = options.customerGetsPicking};
}

int PrintDispatcher::PrintDocument(const std::string& type, const std::string& number, bool preview,
                                   int version, int copyCount, const PrintOptions& options) {
    if (type.empty()) return -1;
    if (options.cashVoucher) EnsureCashVoucherForm(td_);
    const int passes = preview ? 1 : copyCount;
    for (int copy = 1; copy <= passes; ++copy) {
        OpenHeader(type, number, version);
        const DispatchRow* row = ChooseDispatch(context(type, options));
        if (!row) {
            core::showUserMessage(UnhandledTypeMessage(type));
            continue;
        }
        // A copy the user did not let out (no printer, and neither a file nor the preview
        // chosen) ends the job: the copies after it and the voucher are not wanted either.
        if (!printPass(*row, type, number, preview, copy, copyCount, options)) break;
    }
    return copyCount;
}

PrintDispatcher::ClaimGuard::~ClaimGuard() {
    layout.ClaimedCount = nullptr;
    layout.ClaimCopy = nullptr;
    // On the way out of a failed print: the copy that did not go out is taken back; what
    // failed is reported by the print.
    try {
        counter.finish();
    } catch (...) {
    }
}

bool PrintDispatcher::printPass(const DispatchRow& row, const std::string& type,
                                const std::string& number, bool preview, int copy, int copyCount,
                                const PrintOptions& options) {
    std::string className = row.layout;
    if (row.action == DispatchAction::Skip) return true;
    if (row.action == DispatchAction::Quote) {
        if (td_.QuoteWithPictures == "I")
            className = QuoteLayout(
                core::AskChoice(kQuoteQuestion, 0, QuoteButtons(td_.QuoteWithDescriptions == "I")));
        else
            className = QuoteLayout(0);
        if (className.empty()) return true;
    }
    DocumentLayout& layout = layoutOf(className);
    // A printed copy is counted once its sheet is made, before it goes out (see CopyCounter):
    // a second workstation printing the same document meanwhile waits, and prints the next
    // copy. Inside a transaction of the session the copy is raised in it, as the layout raises
    // it: the counter's connection would neither see nor be let at what that transaction holds.
    const bool claims = !preview && row.action != DispatchAction::Matrix && layout.countsCopies() &&
                        !td_.db1.activeTransaction();
    ClaimGuard guard{counter_, layout};
    if (claims) {
        layout.ClaimedCount = &counter_;
        layout.ClaimCopy = [this, &row, &type, &number, copy, &layout] {
            return claimCopy(row, type, number, copy, layout);
        };
    }
    layout.DocTypeCode = type;
    layout.DocNumber = number;
    const auto sets = [&row](unsigned field) { return (row.fields & field) != 0; };
    if (sets(SetsDocVersion)) layout.DocVersion = version_;
    if (sets(SetsCopyCount)) layout.CopyCount = copyCount;
    if (sets(SetsPreviousPrintCount))
        layout.PreviousPrintCount = previousPrintCount(row, type, number, copy);
    if (sets(SetsIsPreview)) layout.IsPreview = preview;
    if (sets(SetsShowDiscount)) layout.ShowDiscount = options.discount;
    if (sets(SetsShowSupplierCodes)) layout.ShowSupplierCodes = options.supplierCodes;
    switch (row.prices) {
        case PricesFrom::NotSet:
            break;
        case PricesFrom::Dialog:
            layout.ShowPrices = !options.dialogVisible || options.prices;
            break;
        case PricesFrom::CheckBox:
            layout.ShowPrices = options.prices;
            break;
        case PricesFrom::Always:
            layout.ShowPrices = true;
            break;
    }
    if (auto* extra = dynamic_cast<ExtraLayoutFields*>(&layout)) {
        if (sets(SetsShowForintPrices)) extra->ShowForintPrices = options.forintPrices;
        if (sets(SetsSortOrder)) extra->LineOrder = options.sortOrder;
        if (sets(SetsShowLineComments))
            extra->ShowLineComments = td_.HasLineComments && options.lineComments;
    }
    if (row.title) layout.title = row.title(context(type, options));

    if (row.action == DispatchAction::Matrix) {
        printMatrix(layout, preview, options);
        return true;
    }
    if (preview) {
        layout.Preview(true);
        return true;
    }
    const report::RunResult printed = layout.Print();
    // A copy that did not go out (cancelled, no pages) is not counted.
    layout.ClaimedCount = nullptr;
    counter_.finish();
    if (printed == report::RunResult::Cancelled) return false;
    // The voucher box keeps its check after the dialog closed the cash item; without an item
    // there is no voucher to print.
    db::Query& cash = td_.q_penzugy;
    if (row.voucher && copy == copyCount && options.cashVoucher && cash.Active() && !cash.IsEmpty())
        PrintCashVoucher(td_, td_.q_penzugy.FieldByName("PTIPUS").AsString(),
                         td_.q_penzugy.FieldByName("PBIZONYLAT").AsString(),
                         td_.q_penzugy.FieldByName("PENZTARKOD").AsString(), true);
    return true;
}

void PrintDispatcher::printMatrix(DocumentLayout& layout, bool preview,
                                  const PrintOptions& options) {
    Tmatrixfm& matrix = matrixForm_();
    InstallMatrixInvoiceBuilders(matrix, td_);
    // The note and list texts take the dialog's two boxes as it holds them.
    InstallMatrixNoteBuilders(matrix, td_, {options.prices, options.discount});
    const std::string date = header_.FieldByName("BIZKELT").AsString();
    for (;;) {
        matrix.PrintMatrixDocument(layout.DocTypeCode, layout.DocNumber, version_, preview, date);
        if (preview) return;
        if (core::AskChoice("Sikeres volt a nyomtatás?") == 0) break;
    }
    // Confirmed: one printed copy, counted as the layout counts a page print.
    layout.IsPreview = false;
    layout.QuickRepAfterPrint();
}

bool PrintDispatcher::claimCopy(const DispatchRow& row, const std::string& type,
                                const std::string& number, int copy, DocumentLayout& layout) {
    const CopyCounter::Counted counted = counter_.claim(type, number, version_);
    // The sheet was made from the rows as they stood before this claim, which holds them
    // now: it stands when the counts it read are the claim's less this copy.
    const db::Field* before = header_.FindField("NYOMTPELD");
    const bool header = before && before->AsInteger() + 1 == counted.ofVersion;
    const int stored =
        (row.header == HeaderQuery::ByNumber ? counted.firstOfNumber : counted.ofVersion) - 1;
    const bool previous = (row.fields & SetsPreviousPrintCount) == 0 ||
                          layout.PreviousPrintCount == stored - copy;
    if (header && previous) return true;
    // Another workstation counted a copy meanwhile: the sheet is made again with it.
    OpenHeader(type, number, version_);
    if ((row.fields & SetsPreviousPrintCount) != 0) layout.PreviousPrintCount = stored - copy;
    return false;
}

int PrintDispatcher::previousPrintCount(const DispatchRow& row, const std::string& type,
                                        const std::string& number, int copy) {
    db::Query* counter = &header_;
    if (row.header == HeaderQuery::ByNumber) {
        core::Td::OpenQueryParams(q_printCount_, {"tipus", "bizonylat"}, false, {type, number});
        counter = &q_printCount_;
    } else if (row.header == HeaderQuery::ByVersion) {
        core::Td::OpenQueryParams(q_versionCount_, {"tipus", "bizonylat", "verzio"}, false,
                                  {type, number, version_});
        counter = &q_versionCount_;
    }
    const int stored = static_cast<int>(counter->FieldByName("NYOMTPELD").AsInteger());
    if (counter != &header_) counter->Close();
    return stored - copy;
}

DocumentLayout& PrintDispatcher::layoutOf(const std::string& className) {
    DocumentLayout* layout = layouts_.layout(className);
    // Every class of the tables has a layout or its stand-in; a missing one is a fault here.
    if (!layout) throw std::logic_error("Nincs ilyen bizonylatkép: " + className);
    return *layout;
}

void PrintDispatcher::PrinterSetup(const std::string& type) {
    DispatchContext c = context(type, {});
    bool pictureQuote = false;
    if (SetupAsksPictureQuote(type, td_.QuoteWithPictures == "I"))
        pictureQuote = core::AskChoice(kPictureQuoteQuestion) == 0;
    const std::string className = SetupLayout(c, pictureQuote);
    if (className.empty()) {
        core::showUserMessage(SetupRefusal(type));
        return;
    }
    layoutOf(className).PrinterSetup();
}

}  // namespace zerib::printing
