#pragma once

#include <string>

#include "core/modefields.h"
#include "platform/db/query.h"
#include "reports/bizossz2.h"
#include "reports/ui/qrbizossz.h"
#include "reports/ui/reportfm.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace zerib::reports {

// "Bizonylat összesítő (új)": the lines of the stored documents of the offered types totalled
// in the chosen breakdown. One instance for the session; the menu, the document lists and the
// customer forms set its mode fields before showing it.
class Tbizossz2fm : public ReportForm, public core::ModeFields {
    Q_OBJECT
  public:
    explicit Tbizossz2fm(core::Td& td);

    // Mode fields, set by the opener.
    std::string DocTypeCode;
    std::string DocTypeFilter;
    std::string TitleText;
    std::string CustomerCode;
    std::string CustomerNameShown;

    // The filters as they stand, read for a run.
    Bizossz2Filter Filter() const;

    db::Query q_bizossz;  // the result of the last run that built
    // The kept layout of a family of breakdowns.
    Tqrbizossz& Layout(Bizossz2Layout kind) const { return *layouts_.at(std::size_t(kind)); }

    QLineEdit *e_datumtol, *e_datumig, *e_szamlakelttol, *e_szamlakeltig, *e_biztips, *e_ev;
    QLineEdit *e_ugyfel, *e_ugyfelnev, *e_ugyfelbrindi, *e_ugycsop;
    QLineEdit *e_cikktol, *e_cikkig, *e_cikkcsop, *e_cikkcsop2, *e_cikkcsop3, *e_cikkbrindi;
    QLineEdit *e_telephely, *e_raktar, *e_fizmod;
    QCheckBox *cb_storno, *cb_inaktiv, *cb_ean, *cb_parukod, *cb_ugyfelaktiv, *cb_aruaktiv;
    QPushButton* b_forgfejbrindi;
    QComboBox *rg_ar, *rg_bontas;
    QLabel *Label7, *l_recno;

  protected:
    void FormShow() override;
    ReportRunValues CurrentValues() const override;
    void BuildResult() override;
    db::Query& ResultRows() override { return q_bizossz; }
    report::Report& CurrentLayout() override;
    // Stores the rows, completes a workbook with the list purchase price and offers to open it.
    void StoreResult() override;
    // Empties the customer, article, group, site, warehouse and payment filters; the dates,
    // the types, the options and the breakdown stay.
    void ClearFilters() override;
    void BeforeOutput(report::Report& layout) override;

  private:
    void buildFilters();
    // Leaving the customer edit: a known code shows its name, an unknown one opens the
    // picker, a blank one empties the name.
    void ugyfelExit();
    // The picked or typed customer's name beside its code.
    void showCustomerName();
    // Payment methods from their table, appended unless listed.
    void pickPaymentMethod(QLineEdit* edit);
    // The condition dialogs: over the customers, the articles, the header's columns.
    void askCustomerCondition();
    void askArticleCondition();
    void askHeaderColumns();
    // What the dialogs answered: the extra output columns and the articles' further tables.
    std::string customerColumns_, articleColumns_, articleTables_, headerColumns_;
    Bizossz2Types types_;
    // The layouts, made once and kept, by Bizossz2Layout (None has none).
    std::vector<Tqrbizossz*> layouts_;
};

}  // namespace zerib::reports
