#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/report/datasource.h"
#include "platform/report/report.h"

namespace zerib::report::test {

// An invoice-like layout written the way the program's layouts are: every kind of band and
// element, events that hide bands and rewrite texts, totals built from the printed text.
class SampleInvoice : public Report {
  public:
    // Rows of TIPUS, DEVIZANEM, NEV, NEV2, MENNYISEG, NETTOAR, AFASZORZO, EAN.
    static RowSet lines(int count);

    explicit SampleInvoice(DataSource& lines);

    // Set by the caller before each run.
    bool isPreview = false;
    std::string comment;  // the notes band prints it, and only when there is one
    std::filesystem::path logoFile;
    double logoAspectRatio = 2;

    // What the events saw.
    int afterPrintRuns = 0;
    double printedNet = 0;  // the net line values as printed, read back

    Image* i_logo;
    Memo* m_comment;
    Label* qrl_fizetendo;
    Memo* QRMemo1;
    Memo* m_devizak;

  private:
    void QuickRepBeforePrint();
};

}  // namespace zerib::report::test
