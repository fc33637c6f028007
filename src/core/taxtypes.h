#pragma once

#include <string>
#include <string_view>

// Which stored documents count as invoices in the tax figures. A series draft is written with
// the switches of the invoice it will become (customer side, VAT, VAT month) so that its lines
// are priced as that invoice's will be, so the type's row cannot tell it from an invoice; it is
// not one, and every tax figure and list (VAT return, VAT listing, audit export, online
// reporting) leaves it out by this one rule.
namespace zerib::core {

// The series draft's type code.
inline constexpr std::string_view kSeriesDraftType = "EB0";

// Whether documents of the type are drafts rather than issued documents.
bool IsDraftType(std::string_view code);

// The SQL condition, on the alias of a joined SZ_BIZTIP row, true for the types whose
// documents are VAT documents of the tax figures: "(<a>.AFAS = 'I' AND <a>.KOD <> 'EB0')".
std::string VatTypeCondition(std::string_view typeAlias);

// The placeholder a tax query names the condition by, and the query with every placeholder
// replaced by the condition on the alias.
inline constexpr std::string_view kVatTypePlaceholder = "%VATTYPE%";
std::string WithVatTypeCondition(std::string_view sql, std::string_view typeAlias);

}  // namespace zerib::core
