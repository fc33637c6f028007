/*
 * Builds a small document layout that exercises the shared frame of printed documents: logo, copy
 * marks, unfinished mark, closing texts and credit line. The constructor sets the SQL and places
 * the elements, leaving the changing captions empty. Before printing, QuickRepBeforePrint opens
 * the three queries by document key and fills or hides those elements; closeQueries closes the
 * queries again.
 */
#include "framelayout.h"

#include "core/dat.h"
#include "printing/layoutframe.h"

namespace zerib::test {

using namespace printing;

FrameLayout::FrameLayout(core::Td& td_, bool selectsByVersion)
    : DocumentLayout(td_, "Tqrframe", {selectsByVersion, true}),
      q_forgfej(td.db1, "q_forgfej"),
      q_forgsor(td.db1, "q_forgsor"),
      q_forgfejduma(td.db1, "q_forgfejduma") {
    // One key shapes all three queries, so header, lines and long text are selected by version
    // together or not at all.
    const DocKey key{.byVersion = selectsByVersion};
    q_forgfej.SQL().Assign(HeaderRowSql(key));
    // The order by TETELSOR makes the lines print in document order; SQL promises none without it.
    q_forgsor.SQL().Assign(
        {"SELECT * FROM FORGSOR WHERE " + DocKeyCondition(key), "ORDER BY TETELSOR"});
    q_forgfejduma.SQL().Assign(LongTextSql(key));
    // The line rows drive the report, so the fields of the detail band read from q_forgsor.
    setDataSource(q_forgsor);

    report::Band& header = addBand(report::BandType::PageHeader, "PageHeaderBand1", 70);
    i_logo = &header.addImage("i_logo", {0, 0, 50, 50});
    qrl_masolat = &header.addLabel("qrl_masolat", {300, 0, 100, 18}, "MÁSOLAT");
    qrl_peldany = &header.addLabel("qrl_peldany", {450, 0, 110, 18}, "Példány:");
    auto& count = header.addDataField("qrdb_nyomtpeld", {565, 0, 30, 18}, "NYOMTPELD");
    // The print count belongs to the header, not to the lines, so this field gets a source of its
    // own.
    count.source = &headerRows_;
    auto& per = header.addLabel("qrl_per", {600, 0, 10, 18}, "/");
    qrl_printpld = &header.addLabel("qrl_printpld", {615, 0, 30, 18}, "");

    report::Band& titleBand = addBand(report::BandType::Title, "TitleBand1", 40);
    qrl_sumpld = &titleBand.addLabel("qrl_sumpld", {0, 0, 400, 18}, "");
    qrl_nemvegleges = &titleBand.addLabel("qrl_nemvegleges", {0, 20, 300, 18}, kUnfinishedDocText);
    // These elements are shown or hidden as one. An element added to the copy count must join this
    // list, or it stays on the page when the block is hidden.
    copyBlock_ = {qrl_peldany, &count, &per, qrl_printpld, qrl_sumpld};

    report::Band& detail = addBand(report::BandType::Detail, "DetailBand1", 18);
    detail.addDataField("qrdb_arukod", {0, 0, 100, 16}, "ARUKOD");
    detail.addDataField("qrdb_mennyiseg", {110, 0, 80, 16}, "MENNYISEG");

    report::Band& summary = addBand(report::BandType::Summary, "SummaryBand1", 20);
    QRMemo1 = &summary.addMemo("QRMemo1", {0, 0, 700, 16});
    QRMemo1->stretch = true;
    // Lies in the same place as QRMemo1 and starts hidden; fillSummaryTexts receives both memos
    // before printing.
    QRMemo2 = &summary.addMemo("QRMemo2", {0, 0, 700, 16});
    QRMemo2->visible = false;
    qrl_program = &summary.addChild("ChildBand2", 18).addLabel("qrl_program", {0, 0, 300, 16}, "");
}

void FrameLayout::QuickRepBeforePrint() {
    // The queries open first because the code below reads NYOMTPELD and DUMA from them.
    openByDocKey(q_forgfej);
    openByDocKey(q_forgsor);
    openByDocKey(q_forgfejduma);

    const LogoSize size = configuredLogoSize ? ConfiguredLogoSize(td.LogoHeight, td.LogoAspectRatio)
                                             : FixedHeightLogoSize(td.LogoAspectRatio);
    loadLogo(*i_logo, size);

    // The block is worked out once from the stored print count, the previous count, the copies and
    // the document type; the lines below only carry its results to the elements.
    const CopyBlock block =
        CopyBlockOf(static_cast<int>(q_forgfej.FieldByName("NYOMTPELD").AsInteger()),
                    PreviousPrintCount, CopyCount, DocTypeCode, td.PrintCopies);
    qrl_masolat->visible = block.copyMark;
    for (report::Element* e : copyBlock_) e->visible = block.shown;
    qrl_peldany->caption = block.countCaption;
    qrl_printpld->caption = block.copyCountCaption;
    qrl_sumpld->caption = block.copiesLine;
    qrl_nemvegleges->visible = IsUnfinishedDocNumber(DocNumber);
    qrl_program->caption = CreditLine(td);

    // A document without long text has no row here, so the field is read only when there is one.
    const std::string longText =
        q_forgfejduma.IsEmpty() ? "" : q_forgfejduma.FieldByName("DUMA").AsString();
    // The preview lines are passed in a preview only; a real print gets an empty list.
    fillSummaryTexts(*QRMemo1, *QRMemo2, longText,
                     IsPreview ? PreviewLines() : std::vector<std::string>{});
}

void FrameLayout::closeQueries() {
    q_forgfej.Close();
    q_forgsor.Close();
    q_forgfejduma.Close();
}

}  // namespace zerib::test
