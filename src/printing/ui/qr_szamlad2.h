#pragma once

#include "printing/ui/qr_szamlad2body.h"

namespace zerib::printing {

// The foreign-currency invoice (EBD) and its return (VBD) of documents stored from 5.6.13.8
// and below 5.7.9.0: a return, correction or cancellation titled as a document of equal
// standing, and the copy marking.
class Tqrszamlad2 : public CurrencyInvoiceBody {
  public:
    static constexpr const char* ClassName = "Tqrszamlad2";
    explicit Tqrszamlad2(core::Td& td);

  protected:
    void setUpTitles() override;
    std::vector<std::string> remarkLines(const InvoiceNotes& notes) override;
    void setUpCopies() override;
};

}  // namespace zerib::printing
