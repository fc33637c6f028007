#pragma once

#include <string>

#include "core/docentry.h"
#include "platform/ui/form.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace zerib::core {
class Td;
}

namespace zerib::exchange {

// "Más programból származó bizonylat bekonvertálása": the customer, warehouse and pricing of a
// partner's file pair checked before it becomes a document of ours in the entry form.
class Treadzeribfm : public ui::Form {
    Q_OBJECT
  public:
    explicit Treadzeribfm(core::Td& td);

    // Set before the form is shown: the header file, the partner's type in it, our type, the
    // entry form's control module and whether the type is converted (a partner's file); what
    // the document made consumes of its sources, handed to the entry form for its store.
    std::string FileName, PartnerDocType, DocTypeCode, ControlModule;
    bool ConvertType = true;
    core::SourceConsumption Consume;
    // The number of the document made, "-" when none; empty when the window was closed.
    std::string ResultNumber;

    void b_indulClick();
    void b_megsemClick();
    void b_ugyfelClick();
    void b_arszintClick();
    void b_raktarClick();
    void b_raktararClick();
    void cb_ujcikkClick();

    QLineEdit *e_ugyfel, *e_ugyfelnev, *e_ugyfelirsz, *e_ugyfelvaros, *e_ugyfelutca;
    QLineEdit *e_raktar, *e_raktarnev, *e_arforma, *e_arformanev, *e_raktarar, *e_raktararnev;
    QPushButton *b_ugyfel, *b_raktar, *b_arszint, *b_raktarar, *b_indul, *b_megsem;
    QCheckBox *cb_ujcikk, *cb_inputar;
    QLabel *l_kimarad, *l_tipugyf, *l_tipitt, *l_helyes, *l_filename;
    QWidget* p_arszint;

  protected:
    void FormShow() override;

  private:
    core::Td& td_;
    bool ownPriceLevel_ = false;
};

// Picks a partner's header file of the type our type is made from and converts it on the
// import form, the entry's store writing what Consume consumes in its own transaction; the
// number of the document made, "-" when none.
std::string ImportPartnerDocument(core::Td& td, const std::string& DocType,
                                  const std::string& ControlModule, bool ConvertType,
                                  const core::SourceConsumption& Consume = {});

// Registers "Treadzeribfm" and the import behind the documents' data-exchange interface.
void RegisterPartnerImport();

}  // namespace zerib::exchange
