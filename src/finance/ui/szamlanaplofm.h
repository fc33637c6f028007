#pragma once

#include <chrono>
#include <functional>
#include <memory>

#include "finance/szamlanaplo.h"
#include "platform/ui/form.h"

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace zerib::core {
class Td;
}
namespace zerib::ui {
class CheckListBox;
}

namespace zerib::finance {

class Tqrszamlanaplo;

// "Időszaki számla forgalmi napló": chooses the period, the invoice-number range, the types,
// sites and payment modes of the invoice journal, and prints, previews or stores it.
class Tszamlanaplofm : public ui::Form {
    Q_OBJECT
  public:
    explicit Tszamlanaplofm(core::Td& td);
    ~Tszamlanaplofm() override;

    // Today; a test fixes it.
    std::function<std::chrono::year_month_day()> Today;

    // Stores, prints or previews by the button that sent it.
    void b_previewClick(QObject* sender);
    void rb_szallitoClick();
    NaploChoice Choices() const;
    Tqrszamlanaplo& qrszamlanaplo();
    InvoiceJournal& Journal() { return journal_; }

    QLineEdit *e_datumtol, *e_datumig, *e_szlatol, *e_szlaig;
    QPushButton *b_tol, *b_ig;
    ui::CheckListBox *clb_tipus, *clb_thely, *clb_fizmod;
    QRadioButton *rb_szallito, *rb_vevo;
    QPushButton *b_thelymind, *b_thelysem, *b_fizmodmind, *b_fizmodsem;
    QPushButton *B_LETAROL, *b_print, *b_preview, *b_vissza;
    QPlainTextEdit* Memo1;

  protected:
    void FormCreate() override;
    void FormShow() override;
    void FormClose(ui::CloseAction& action) override;

  private:
    core::Td& td_;
    NaploLists lists_;
    InvoiceJournal journal_;
    std::unique_ptr<Tqrszamlanaplo> layout_;
};

}  // namespace zerib::finance
