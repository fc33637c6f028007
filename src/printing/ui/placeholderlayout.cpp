/*
 * Prints a single sheet with two text lines, the report title and the document's key. A table row
 * gives the class name, the way of counting and whether the version is part of the key, and
 * registration turns the row into a factory. The base class receives the version and counting
 * flags at construction; the header query is opened only when a print starts, after the print
 * routine has set the document fields.
 */
#include "printing/ui/placeholderlayout.h"

#include "core/dat.h"
#include "printing/layoutframe.h"
#include "printing/ui/layoutregistry.h"

namespace zerib::printing {

namespace {

struct Stand {
    const char* className;
    Counting counting;
    bool byVersion;
};

constexpr Counting kNone = Counting::None;
constexpr Counting kEvery = Counting::EveryVersion;

constexpr Stand kStands[] = {
    {"Tqrexporta", kNone, true},
};

}  // namespace

PlaceholderLayout::PlaceholderLayout(core::Td& td_, std::string className, Counting counting,
                                     bool byVersion)
    : DocumentLayout(td_, std::move(className), {byVersion, counting == Counting::EveryVersion}),
      q_forgfej(td.db1, "q_forgfej"),
      counting_(counting) {
    q_forgfej.SQL().Assign(HeaderRowSql(docKey()));
    setDataSource(q_forgfej);
    report::Band& detail = addBand(report::BandType::Detail, "DetailBand1", 40);
    qrl_cim_ = &detail.addLabel("qrl_cim", {0, 0, 700, 18}, "");
    qrl_kulcs_ = &detail.addLabel("qrl_kulcs", {0, 20, 700, 18}, "");
}

void PlaceholderLayout::QuickRepBeforePrint() {
    openByDocKey(q_forgfej);
    qrl_cim_->caption = title;
    // Type A, number 12, version 3 reads "A 12/3" when the layout selects by version, otherwise "A
    // 12".
    qrl_kulcs_->caption = DocTypeCode + " " + DocNumber +
                          (selectsByVersion() ? "/" + std::to_string(DocVersion) : "");
}

void PlaceholderLayout::QuickRepAfterPrint() {
    // Only PrintedVersion is raised here; EveryVersion went to the base class as a constructor
    // flag. A preview raises nothing here.
    if (counting_ == Counting::PrintedVersion && !IsPreview)
        RaiseVersionPrintCounter(td, DocTypeCode, DocNumber, DocVersion);
    DocumentLayout::QuickRepAfterPrint();
}

void PlaceholderLayout::closeQueries() {
    q_forgfej.Close();
}

void RegisterPlaceholderLayouts() {
    for (const Stand& stand : kStands)
        LayoutRegistry::registerClass(stand.className, [stand](core::Td& td) {
            return std::make_unique<PlaceholderLayout>(td, stand.className, stand.counting,
                                                       stand.byVersion);
        });
}

}  // namespace zerib::printing
