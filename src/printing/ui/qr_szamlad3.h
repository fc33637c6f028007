#pragma once

#include "printing/ui/qr_szamlad2body.h"

namespace zerib::printing {

// The foreign-currency invoice (EBD) and its return (VBD) of documents stored from 5.7.9.0 on:
// titled by how the document is issued, the number of a cancelled correction, the delivery
// address with its name, and no copy marking.
class Tqrszamlad3 : public CurrencyInvoiceBody {
  public:
    static constexpr const char* ClassName = "Tqrszamlad3";
    explicit Tqrszamlad3(core::Td& td);

    report::Label *qrl_stornozott, *qrl_stornozottszam;

  protected:
    void setUpTitles() override;
    std::vector<std::string> remarkLines(const InvoiceNotes& notes) override;
    void setUpCopies() override;
};

}  // namespace zerib::printing
