/*
 * Decides for each control of the line entry panel whether it is hidden, read-only or editable.
 * LinePanelFor starts from the SorvezerloRow, or from fixed defaults when there is none, and then
 * applies the company's price right on top of either. The gross price has a source of its own, the
 * afasCode argument, which is the kind of value SorvezerloAfas reads from the query.
 */
#include "bizfel.h"

#include <algorithm>

#include "core/menujog.h"
#include "platform/text/utf8.h"

namespace zerib::documents {

namespace {

using masterdata::LineControl;
using masterdata::LineControlState;
using masterdata::SorvezerloRow;

constexpr LineControl kHidden{LineControlState::Hidden, ""};
constexpr LineControlState kEditable = LineControlState::Editable;
constexpr LineControlState kReadOnly = LineControlState::ReadOnly;

// Tells a missing column from an empty one, which code() cannot, as it gives an empty text for
// both.
bool hasColumn(const SorvezerloRow& row, std::string_view column) {
    return std::any_of(row.codes.begin(), row.codes.end(),
                       [column](const auto& code) { return code.first == column; });
}

std::string code(const SorvezerloRow& row, std::string_view column) {
    for (const auto& [name, value] : row.codes)
        if (name == column) return text::trim(value.value_or(""));
    return {};
}

// An empty or unknown code comes out read-only, not hidden.
LineControl byCode(const std::string& value) {
    if (value == "N") return kHidden;
    return {value == "E" ? kEditable : kReadOnly, ""};
}

bool shown(const LineControl& control) {
    return control.state != LineControlState::Hidden;
}

// Without a row of its own a type gets the panel of an ordinary sale.
LinePanel defaultPanel(const LinePanelContext& ctx) {
    LinePanel panel;
    panel.article = {kEditable, ""};
    panel.name1 = panel.name2 = {kReadOnly, ""};
    panel.warehouse = {kEditable, ""};
    panel.quantity = {kEditable, ""};
    panel.price = panel.discountPct = {kEditable, "E"};
    panel.grossPrice = {ctx.edition == "SUMPIK" ? kEditable : kReadOnly, ""};
    panel.discountAmount = {kReadOnly, ""};
    // The scanner alone decides here, while rowPanel also asks for barcodeTable.
    panel.barcode = ctx.barcodeScanner ? LineControl{kEditable, ""} : kHidden;
    return panel;
}

LinePanel rowPanel(const SorvezerloRow& row, const std::optional<std::string>& afasCode,
                   const LinePanelContext& ctx) {
    const auto control = [&](std::string_view column) {
        return masterdata::LinePanelControl(row, column, ctx.userRights);
    };
    LinePanel panel;
    panel.article = control("CIKK");
    // Without columns of their own the names show with the article code, never typed into.
    const LineControl namesByArticle = shown(panel.article) ? LineControl{kReadOnly, ""} : kHidden;
    panel.name1 = hasColumn(row, "CIKKNEV") ? control("CIKKNEV") : namesByArticle;
    panel.name2 = hasColumn(row, "CIKKNEV2") ? control("CIKKNEV2") : namesByArticle;
    panel.warehouse = control("RAKTAR");
    panel.quantity = control("MENNYISEG");
    panel.price = control("AR");
    panel.grossLabel = code(row, "AR") != "N";
    // A code that is present decides even when empty, which makes the price read-only; without one
    // the edition decides. Hiding by AR comes before both, so AR "N" with an afasCode of "E" still
    // shows no gross price.
    if (afasCode) {
        const LineControl gross = byCode(text::trim(*afasCode));
        panel.grossPrice = panel.grossLabel ? gross : kHidden;
    } else {
        panel.grossPrice = panel.grossLabel
                               ? LineControl{ctx.edition == "SUMPIK" ? kEditable : kReadOnly, ""}
                               : kHidden;
    }
    panel.discountPct = control("ENGEDMENY");
    panel.discountAmount = control("ENGERT");
    // One label serves both discount controls, so it goes only when both are hidden.
    panel.discountLabel = shown(panel.discountPct) || shown(panel.discountAmount);
    panel.barcode = ctx.barcodeScanner && ctx.barcodeTable ? control("EAN") : kHidden;
    panel.makerCode = control("GYARIKOD");
    panel.supplierCode = control("SZKOD");
    panel.partnerCode = control("PARTNERKOD");
    panel.lineComment = ctx.hasLineComments ? control("SORKOMMENT") : kHidden;
    return panel;
}

}  // namespace

LinePanel LinePanelFor(const std::optional<SorvezerloRow>& row,
                       const std::optional<std::string>& afasCode, const LinePanelContext& ctx) {
    // The price right is applied after the panel is built, so it binds the defaults too. It can
    // only take editing away: a hidden or read-only price stays as it is.
    LinePanel panel = row ? rowPanel(*row, afasCode, ctx) : defaultPanel(ctx);
    // The company may keep price changes to the users holding its price right.
    if (!text::trim(ctx.priceEditRight).empty() && panel.price.state == kEditable &&
        !core::HasRight(text::trim(ctx.priceEditRight), ctx.userRights))
        panel.price.state = kReadOnly;
    return panel;
}

std::optional<std::string> SorvezerloAfas(const db::Query& q_sorvezerlo) {
    // The field is looked up only on an active query. An inactive query, a missing column or an
    // empty result gives no code, which rowPanel treats differently from an empty one.
    const db::Field* afas = q_sorvezerlo.Active() ? q_sorvezerlo.FindField("AFAS") : nullptr;
    if (!afas || q_sorvezerlo.IsEmpty()) return std::nullopt;
    return afas->AsString();
}

}  // namespace zerib::documents
