#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/db/query.h"
#include "platform/ui/form.h"
#include "printing/ui/printdispatch.h"

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QMenuBar;
class QPushButton;
class QWidget;

namespace zerib::core {
class Td;
}
namespace zerib::documents {
class DocumentPrintingInstallation;
}
namespace zerib::ui {
class RadioGroup;
}

namespace zerib::printing {

// The print dialog of a stored document: the copies and the options that fit the document
// type and the company edition, then the print routine. Made at start-up and kept, so its
// options keep their last state; the print routine reads them also when it is called
// directly.
class Tprintpldfm : public ui::Form {
    Q_OBJECT
  public:
    // matrixForm: the dot-matrix form; by default the session's.
    explicit Tprintpldfm(core::Td& td, std::function<Tmatrixfm&()> matrixForm = {});
    ~Tprintpldfm() override;

    // ---- set by the callers
    std::string DocTypeCode;
    std::string DocNumber;
    int DocVersion = 0;
    bool PreviewOnly = false;
    int CopyCount = 2;

    // Prints or previews the document (CopyCount copies, one preview); CopyCount after the
    // run, -1 for an empty type.
    int PrintDocument(const std::string& type, const std::string& number, bool preview,
                      int version);
    // Looks up the cash item that settles the document and offers its voucher.
    void penztarbizkeres(const std::string& type, const std::string& number);
    // The copies the last showing printed (0 for a preview or none).
    int PrintedCopies() const { return printedCopies_; }
    const std::string& PrintedDocVersion() const { return dispatcher_.PrintedDocVersion(); }
    PrintDispatcher& dispatcher() { return dispatcher_; }
    // Keeps the registration of the printing services for as long as the dialog lives.
    void keepInstallation(std::unique_ptr<documents::DocumentPrintingInstallation> installation);
    // The options as the print routine reads them.
    PrintOptions options() const;

    db::Query q_forgfej;
    db::Query q_ugyfel;
    db::Query q_sz_biztip;

    QLineEdit* e_pld;
    QPushButton *b_plus, *b_minus, *b_nyomtat, *b_vissza;
    QCheckBox *cb_ar, *cb_eng, *cb_szkod, *cb_penztarbiz, *cb_sorkomment, *cb_komszal, *cb_forintos;
    ui::RadioGroup* rg_sorrend;
    QWidget *p_ar, *p_eng, *p_szkod, *p_penztar, *p_sorkomment, *p_komszal, *p_forintos, *p_sorrend;
    QLabel *l_tip, *l_biz, *l_ptipus, *l_pbizonylat;
    QMenuBar* almenu;
    QAction *Nyomtatbelltsok1, *Indul1, *Kpernyre1, *Nyomtatra1, *Vissza1;

  protected:
    void FormCreate() override;
    void FormShow() override;
    void FormClose(ui::CloseAction& action) override;

  private:
    void build();
    void showCopies();
    void showOptions();
    void printAction(bool preview);
    void stepCopies(int step);

    core::Td& td_;
    PrintDispatcher dispatcher_;
    int printedCopies_ = 0;
    std::unique_ptr<documents::DocumentPrintingInstallation> installation_;
};

}  // namespace zerib::printing
