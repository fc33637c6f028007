/*
 * Tells series drafts from issued documents in two forms: a test on a type code in hand, and an
 * SQL condition that is written into query texts wherever they carry the placeholder.
 */
#include "core/taxtypes.h"

#include "platform/text/utf8.h"

namespace zerib::core {

bool IsDraftType(std::string_view code) {
    return text::trim(code) == kSeriesDraftType;
}

std::string VatTypeCondition(std::string_view typeAlias) {
    const std::string a(typeAlias);
    return "(" + a + ".AFAS = 'I' AND " + a + ".KOD <> '" + std::string(kSeriesDraftType) + "')";
}

std::string WithVatTypeCondition(std::string_view sql, std::string_view typeAlias) {
    std::string out(sql);
    const std::string condition = VatTypeCondition(typeAlias);
    // The search resumes behind the inserted condition, so text just put in is never scanned
    // again.
    for (auto at = out.find(kVatTypePlaceholder); at != std::string::npos;
         at = out.find(kVatTypePlaceholder, at + condition.size()))
        out.replace(at, kVatTypePlaceholder.size(), condition);
    return out;
}

}  // namespace zerib::core
